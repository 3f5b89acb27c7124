// The fake player's requests and clock.
#include "tests/support/FakeAudioPlayer.h"

// Imitates a player without threads or sound: requests are recorded, and time passes only when a
// test calls Advance. State changes go through Report, except a failed open, which sets the
// stopped state without calling the handler.
TFakeAudioPlayer *TFakeAudioPlayer::Current = nullptr;

TFakeAudioPlayer::TFakeAudioPlayer()
{
    Current = this;
}

TFakeAudioPlayer::~TFakeAudioPlayer()
{
    // A newer fake may have taken the place already; it must stay registered.
    if (Current == this)
        Current = nullptr;
}

bool TFakeAudioPlayer::Open(const QString &fileName)
{
    Opened << fileName;
    if (FailingFiles.contains(fileName)) {
        FLastError = FailMessage;
        FFileName.clear();
        FState = psStop;
        return false;
    }
    FFileName = fileName;
    FDuration = FileDuration;
    FPosition = 0;
    FLastSeek = 0;
    FStopPosition.reset();
    Report(psPause);
    return true;
}

void TFakeAudioPlayer::Stop()
{
    ++Stops;
    Report(psStop);
}

void TFakeAudioPlayer::Pause()
{
    if (!FFileName.isEmpty())
        Report(psPause);
}

void TFakeAudioPlayer::Resume()
{
    if (!FFileName.isEmpty())
        Report(psResume);
}

void TFakeAudioPlayer::Seek(int64_t position)
{
    Seeks << position;
    FLastSeek = position;
}

void TFakeAudioPlayer::Advance(int64_t microseconds)
{
    if (FState != psPlay && FState != psResume)
        return;
    const int64_t end = FStopPosition.value_or(FDuration);
    // A seek ahead of the position takes effect here: from 1,000,000 with a seek to 5,000,000,
    // advancing 2,000,000 at speed 1.5 gives 8,000,000.
    FPosition = std::max(FPosition, FLastSeek) + int64_t(double(microseconds) * Speed);
    if (FPosition >= end) {
        FPosition = end;
        Report(psEnd);
    }
}

void TFakeAudioPlayer::Report(TPlayState state)
{
    // Set first, so a handler that asks for State() sees the new one.
    FState = state;
    if (FHandler)
        FHandler(state);
}
