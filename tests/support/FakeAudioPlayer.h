// A player for logic tests: no sound, a clock the test moves, every request recorded, failures on demand.
#pragma once

#include "audio/LXAudioPlayer.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>

class TFakeAudioPlayer : public TLXAudioPlayer
{
public:
    TFakeAudioPlayer();
    ~TFakeAudioPlayer() override;

    void SetOnStateChange(TStateChangeHandler handler) override { FHandler = std::move(handler); }
    void SetAudioDevice(const QString &name) override { DeviceName = name; }
    bool Open(const QString &fileName) override;
    QString LastErrorMessage() const override { return FLastError; }
    void Stop() override;
    void Pause() override;
    void Resume() override;
    void Seek(int64_t position) override;
    void SetStopPosition(std::optional<int64_t> position) override { FStopPosition = position; }
    std::optional<int64_t> StopPosition() const override { return FStopPosition; }
    void SetSpeed(double factor) override { Speed = factor; }
    bool SpeedSupported() const override { return SupportsSpeed; }
    TPlayState State() const override { return FState; }
    QString FileName() const override { return FFileName; }
    int64_t Duration() const override { return FDuration; }
    int64_t CurrentPosition() const override { return FPosition; }
    int64_t LastSeekPosition() const override { return FLastSeek; }

    // --- the test's controls
    // The duration every opened file has (microseconds).
    int64_t FileDuration = 300'000'000;
    // Files whose opening fails with this message.
    QSet<QString> FailingFiles;
    QString FailMessage = QStringLiteral("Invalid data found when processing input");
    bool SupportsSpeed = true;
    // The position the player reports, as if the device had played up to there; no state change.
    void SetPosition(int64_t position) { FPosition = position; }
    // Plays on: the position moves by microseconds (at the speed); reaching the stop position or the end reports
    // psEnd through the handler, as the real player does from its thread.
    void Advance(int64_t microseconds);
    // Reports a state through the handler, as the real player's threads do.
    void Report(TPlayState state);

    // --- what was asked
    QStringList Opened;
    QList<int64_t> Seeks;
    int Stops = 0;
    double Speed = 1.0;
    QString DeviceName;
    // The fake that lives now, if any (one at a time).
    static TFakeAudioPlayer *Current;

private:
    TStateChangeHandler FHandler;
    TPlayState FState = psStop;
    QString FFileName;
    QString FLastError;
    int64_t FDuration = 0;
    int64_t FPosition = 0;
    int64_t FLastSeek = 0;
    std::optional<int64_t> FStopPosition;
};
