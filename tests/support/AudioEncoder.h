// Writes compressed audio files for tests (mp3 through libmp3lame, wma through wmav2), with FFmpeg linked directly.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// Encodes mono 16-bit samples at sampleRate into fileName with the named encoder; the container follows the file's
// extension. Returns the failure's text, empty on success.
QString EncodeAudioFile(const QString &fileName, const std::vector<int16_t> &samples, int sampleRate,
                        const char *encoderName);
