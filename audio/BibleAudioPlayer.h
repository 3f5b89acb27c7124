// The program's one audio player: BAP_ procedures over process-wide state that every panel shares, and the
// subscribers told about its changes. Main thread only, except where a note says otherwise.
#pragma once

#include "audio/LXAudioPlayer.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>

class QObject;
class QWidget;
class TLXBibleModule;
class TLXChapterAudioData;

// The current play request.
struct TBAP_PlayInfo
{
    int32_t Book = 0;
    int32_t Chapter = 0;
    int32_t Verse = 0;
    // Global verse number of verse 1 of the chapter.
    int32_t ChapterFirstVerse = 0;
    int32_t StartVerse = 0;
    // -1 for none.
    int32_t EndVerse = 0;
    // The caller's own value, returned unchanged (-1 when it has none).
    int32_t CallerIndex = 0;
    bool ToChapterEnd = false;
    bool CallerFlag = false;
    bool Stopped = false;
    // The panel that started the playback; panels compare it with themselves.
    QPointer<QObject> View;
};

struct TBAP_Status
{
    int32_t DurationSec = -1;
    int32_t PositionSec = -1;
    bool Valid = false;
    QPointer<QObject> View;
};

// Why subscribers are called: playback started or its state changed; the file or the stop position was reached;
// the audio set-up changed (player made, audio Bible set, speed changed).
enum TBAP_AudioUpdate { auPlayChange, auEndOfStream, auSysChange };
using TBAP_AudioUpdateEvent = std::function<void(TBAP_AudioUpdate audioUpdate)>;

// The offered speeds in percent, ascending.
inline constexpr std::array<int32_t, 5> BAP_SpeedTable = {90, 100, 110, 120, 130};
// PendingSeekPTS when no seek is pending.
inline constexpr int64_t BAP_NoPendingSeek = std::numeric_limits<int64_t>::max();

// --- set-up and subscription
// Frees any player; with both arguments makes the player (main is the parent of error boxes). Without a player
// (the audio libraries missing) the audio stays off: BAP_HasAudio is False.
void BAP_InitPlayer(QWidget *main, const TLXBibleModule *workBible);
void BAP_FreePlayer();
// Stops, makes audio the active audio Bible (not owned; null for none) and notifies auSysChange.
void BAP_SetChapterAudio(const TLXChapterAudioData *audio);
const TLXChapterAudioData *BAP_GetChapterAudio();
// One handler per owner: a second subscription of the same owner is ignored.
void BAP_AddAudioUpdateHandler(const void *owner, TBAP_AudioUpdateEvent handler);
void BAP_RemoveAudioUpdateHandler(const void *owner);
void BAP_NotifySysChange();

// --- starting and controlling playback (verses are global verse numbers)
void BAP_PlayVerse(int32_t startVerse, bool toChapterEnd, QObject *view, bool fromChapterStart, int32_t endVerse,
                   int32_t callerIndex, bool callerFlag);
void BAP_PlayChapter(int32_t book, int32_t chapter, QObject *view);
void BAP_PlayChapterOfVerse(int32_t verse, QObject *view);
void BAP_Pause();
void BAP_Resume();
void BAP_Stop();
void BAP_Reset();
void BAP_SeekToMS(int64_t ms);
bool BAP_StepForward();
// True when the open file is at least 5,000 ms long, whether or not a step was made.
bool BAP_StepBack();
bool BAP_CanStepForward();
void BAP_ClearToChapterEnd();

// --- queries (cheap; panels call them on every tick)
bool BAP_HasAudio();
bool BAP_HasVerseTiming();
bool BAP_IsOpen();
bool BAP_IsPlaying();
bool BAP_IsPaused();
bool BAP_IsStopped();
bool BAP_IsPlayingChapterAudio();
TBAP_PlayInfo BAP_GetPlayInfo();
TBAP_Status BAP_GetStatus();
int64_t BAP_GetPositionMS();
int64_t BAP_GetDurationMS();
float BAP_GetProgressFraction();
float BAP_GetSegmentProgressFraction();
// With verse timing the verse within the chapter, else the estimated global verse (BAP_EstimateCurrentVerse).
void BAP_GetCurrentVerse(int32_t leadMS, int32_t &verse, float &posPct);
// The global verse being read, estimated from the typical verse positions; -1 and 0.5 without an open file.
void BAP_EstimateCurrentVerse(int32_t &verse, float &posPct);
bool BAP_UseContinuousScroll();
// Keeps the screen saver and sleep away while playing with DisableScreenSaver, and lets them back otherwise.
void BAP_KeepAwake();

// --- speed
float BAP_GetPlaybackSpeed();
void BAP_SetPlaybackSpeed(double factor);
void BAP_NextPlaybackSpeed();
void BAP_ApplyPlaybackSpeed();
// False while the player cannot change the tempo: the speed stays 100 %.
bool BAP_SpeedAvailable();

// --- seams and state for tests and the shell
// The factory BAP_InitPlayer uses; the default makes our FFmpeg player. Returns the factory it replaces.
TLXAudioPlayerFactory BAP_SetPlayerFactory(TLXAudioPlayerFactory factory);
// The typical verse starts as fractions of their chapters (31,102 values) used without verse timing; the default is
// our reading-time table. Null restores the default. Returns the table it replaces.
const float *BAP_SetVerseFractions(const float *fractions);
// The screen-saver inhibition: asked to hold (true) or release (false) it; the default talks to the desktop's
// org.freedesktop.ScreenSaver service over D-Bus. Returns the hook it replaces.
using TBAP_InhibitHook = std::function<void(bool inhibit)>;
TBAP_InhibitHook BAP_SetInhibitHook(TBAP_InhibitHook hook);
// Output device for the next file; empty for the system's default.
extern QString AudioDeviceName;
// The player itself, for tests that drive a fake; null without a player.
TLXAudioPlayer *BAP_Player();
int64_t BAP_PendingSeekPTS();
