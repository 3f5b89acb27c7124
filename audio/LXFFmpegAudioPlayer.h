// Our audio player on FFmpeg (decoding, resampling to 16-bit stereo), SoundTouch (tempo with the pitch kept) and
// SDL2 (the output device), and the duration of a file measured with FFmpeg.
#pragma once

#include "audio/LXAudioPlayer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// The player, or null (the reason logged once) when FFmpeg or SDL2 cannot be loaded.
std::unique_ptr<TLXAudioPlayer> MakeFFmpegAudioPlayer();

// Measures the length of an audio file in microseconds by opening it with FFmpeg (local regular files only).
// False with the reason in error when the file cannot be opened or has no audio stream.
bool ReadAudioFileDuration(const QString &fileName, int64_t &duration, QString &error);

// Test seam: every block of interleaved 16-bit stereo frames handed to the output device at sampleRate, on the
// device's thread; a frame count of 0 is never reported. Null stops the tap. Set it while no player plays.
using TLXAudioOutputTap = std::function<void(const int16_t *frames, int frameCount, int sampleRate)>;
void SetAudioOutputTap(TLXAudioOutputTap tap);
