// The player the audio Bible drives: a small abstract class over our FFmpeg, SDL2 and SoundTouch player, so that the
// player's logic can run on a fake with a clock of its own.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// psStep is never reported by our players; it stays so that the states keep their order.
enum TPlayState { psPlay, psPause, psResume, psStep, psStop, psEnd };

// Positions and durations are microseconds of the open file. A player plays one file at a time to the end of the
// file or to its stop position, where it reports psEnd and waits.
class TLXAudioPlayer
{
public:
    virtual ~TLXAudioPlayer() = default;

    // Called with every new state, on the player's own threads or on the thread that asked for the change. The
    // handler must not call back into the player.
    using TStateChangeHandler = std::function<void(TPlayState state)>;
    virtual void SetOnStateChange(TStateChangeHandler handler) = 0;

    // The output device for the next Open; empty selects the system's default device.
    virtual void SetAudioDevice(const QString &name) = 0;
    // Closes any open file and opens fileName, paused at its start (psPause). False with LastErrorMessage on
    // failure; the player then has no file.
    virtual bool Open(const QString &fileName) = 0;
    virtual QString LastErrorMessage() const = 0;
    // Stops playback and waits until it has stopped (psStop); the file stays loaded.
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    // Plays on from the current position (psResume).
    virtual void Resume() = 0;
    // Moves playback to position; what was queued for the device before is dropped.
    virtual void Seek(int64_t position) = 0;
    // Where playback ends as at the end of the file; none plays to the end.
    virtual void SetStopPosition(std::optional<int64_t> position) = 0;
    virtual std::optional<int64_t> StopPosition() const = 0;
    // Tempo with the pitch kept; 1 is the recording's own speed.
    virtual void SetSpeed(double factor) = 0;
    // Whether SetSpeed can change the tempo (the time-stretching library is there).
    virtual bool SpeedSupported() const = 0;

    virtual TPlayState State() const = 0;
    // The loaded file; empty when none is.
    virtual QString FileName() const = 0;
    virtual int64_t Duration() const = 0;
    // The file position of what the device has played.
    virtual int64_t CurrentPosition() const = 0;
    virtual int64_t LastSeekPosition() const = 0;
};

// Makes the program's player, or null when audio cannot play here (the reason is in AudioUnavailableReason).
using TLXAudioPlayerFactory = std::function<std::unique_ptr<TLXAudioPlayer>()>;
