// The BAP_ procedures: play requests, positions and verses, stepping, speed, and the subscribers.
#include "audio/BibleAudioPlayer.h"

#include "audio/LXChapterAudio.h"
#include "audio/LXFFmpegAudioPlayer.h"
#include "audio/LXScreenSaverInhibit.h"
#include "audio/ReadingTimeTable.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <vector>

// Drives a single player object from one process-wide state, S. A play request resolves a verse to
// its chapter and audio file, opens the file if needed, turns the verse into start and stop
// positions, then seeks, resumes and notifies the subscribers. Positions come from the verse
// timing when the audio has it, and otherwise from typical verse fractions of the file's duration.
// The player counts in microseconds, the verse timing in milliseconds. BAP_InitPlayer must run
// before BAP_SetChapterAudio, because making a player clears the audio Bible, and requests play
// nothing until both are set.
QString AudioDeviceName;

namespace {

struct TSubscriber
{
    const void *Owner;
    TBAP_AudioUpdateEvent Handler;
};

struct TPlayerState
{
    std::unique_ptr<TLXAudioPlayer> Player;
    // Set last in BAP_InitPlayer and cleared in BAP_FreePlayer; while it is true, Player and
    // WorkBible are not null, and the BAP_ procedures rely on that.
    bool PlayerReady = false;
    const TLXChapterAudioData *ChapterAudio = nullptr;
    bool HasChapterAudio = false;
    const TLXBibleModule *WorkBible = nullptr;
    QPointer<QWidget> Main;
    TBAP_PlayInfo PlayInfo;
    // Target of the last seek in microseconds, kept until the player's position reaches it; see
    // CurrentPTS.
    int64_t PendingSeekPTS = BAP_NoPendingSeek;
    int32_t PlaybackSpeed = 100;
    // Changes whenever a player is made or freed, so that a state change queued by an earlier player is dropped.
    uint64_t PlayerGeneration = 0;
    // Outlives the player: BAP_FreePlayer leaves the subscriptions and the chosen speed alone.
    std::vector<TSubscriber> Subscribers;
    // The verse count of the chapter of PlayInfo, asked of the Bible once per chapter: the panels poll every 50 ms.
    int32_t CountedChapter = -1;
    int32_t ChapterVerses = 0;
    bool Notifying = false;
    // What the inhibit hook was last told, so that it is called on changes only.
    bool Inhibited = false;
};

TPlayerState S;
// Re-entry guard of BAP_PlayVerse: a second request while the first one waits (in its error box or in the
// player's stop) returns at once.
std::atomic<int64_t> playVerseDepth{0};
TLXAudioPlayerFactory playerFactory = [] { return MakeFFmpegAudioPlayer(); };
const float *fractionOverride = nullptr;
TBAP_InhibitHook inhibitHook = [](bool inhibit) { InhibitScreenSaver(inhibit); };

const float *Fractions()
{
    return fractionOverride ? fractionOverride : ReadingTimeVerseFractions().data();
}

// The table is indexed from 0, so Fraction(v - 1) is where global verse v starts and Fraction(v)
// is where the next verse starts. An index outside the table gives 1.0, the end of the chapter.
float Fraction(int32_t index)
{
    return index >= 0 && index < BibleVerseCount ? Fractions()[index] : 1.0f;
}

bool FileLoaded()
{
    return S.Player && !S.Player->FileName().isEmpty();
}

bool StateIn(std::initializer_list<TPlayState> states)
{
    return S.Player && std::find(states.begin(), states.end(), S.Player->State()) != states.end();
}

bool PlayingOrResumed()
{
    return S.PlayerReady && FileLoaded() && StateIn({psPlay, psResume});
}

void NotifyAudioUpdate(TBAP_AudioUpdate reason)
{
    // A notification raised inside a handler is dropped, not queued.
    if (S.Notifying)
        return;
    S.Notifying = true;
    // The destructor clears the mark even when a handler throws; otherwise all later notifications
    // would be dropped.
    struct TClearMark
    {
        ~TClearMark() { S.Notifying = false; }
    } clearMark;
    // The loop runs over a copy, so a handler may subscribe or unsubscribe without invalidating
    // the iteration. Such a change counts from the next notification.
    const std::vector<TSubscriber> subscribers = S.Subscribers;
    for (const TSubscriber &subscriber : subscribers)
        subscriber.Handler(reason);
}

// The player's state changes arrive on its threads; they are handled later on the main thread.
void OnPlayerStateChange(uint64_t generation, TPlayState state)
{
    const bool end = state == psEnd;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [generation, end] {
            // Compared on the main thread, where the generation is also changed, so no lock is
            // needed.
            if (generation != S.PlayerGeneration || !S.Player)
                return;
            NotifyAudioUpdate(end ? auEndOfStream : auPlayChange);
            BAP_KeepAwake();
        },
        Qt::QueuedConnection);
}

int64_t CurrentPTS()
{
    const int64_t position = S.Player->CurrentPosition();
    // Tested first because the marker is the largest int64_t: the comparison below would otherwise
    // take it for a target that is still ahead.
    if (S.PendingSeekPTS == BAP_NoPendingSeek)
        return position;
    // Until the seek has taken effect the position stays at its target rather than jumping back.
    if (position < S.PendingSeekPTS)
        return S.PendingSeekPTS;
    // Once the target has been reached, the pending seek is forgotten and later calls report the
    // player's own position.
    S.PendingSeekPTS = BAP_NoPendingSeek;
    return position;
}

int32_t ChapterVerseCount()
{
    // The chapter's first global verse identifies the chapter across all books. BAP_FreePlayer
    // resets the key to -1, since the next Bible may count its verses differently.
    if (S.CountedChapter != S.PlayInfo.ChapterFirstVerse) {
        S.ChapterVerses = S.WorkBible->GetMaxVerse(S.PlayInfo.Book, S.PlayInfo.Chapter);
        S.CountedChapter = S.PlayInfo.ChapterFirstVerse;
    }
    return S.ChapterVerses;
}

void ShowPlayError(const QString &text)
{
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // Playback goes on to the next chapter by itself: its error comes while the user may be typing.
    request.Unasked = true;
    ovMessageBox(S.Main, request);
}

// Opens file unless it is open already and playing or paused; returns the error text for the user.
QString OpenChapterFile(const QString &file)
{
    // A stopped player is opened again even for the same file; a playing or paused one only needs
    // the seek that follows.
    if (S.Player->FileName() == file && S.Player->State() != psStop)
        return {};
    if (!QFileInfo(file).isFile())
        return QStringLiteral("Error playing audio. File not found: ") + file +
               QStringLiteral("\nThe file may have been moved since configuring the audio Bible. Please select "
                              "\"Configure Audio Bibles\" from the File menu to link audio files.");
    try {
        S.Player->Stop();
        S.Player->SetAudioDevice(AudioDeviceName);
        if (!S.Player->Open(file))
            throw Exception(QStringLiteral("Unable to open file \"%1\": %2").arg(file, S.Player->LastErrorMessage()));
    } catch (const std::exception &e) {
        // Exceptions become text here, so that PlayRequest has one place that shows errors, after
        // the attempt is over.
        return QStringLiteral("Error loading audio file: ") + file + QLatin1Char('\n') + QString::fromUtf8(e.what());
    }
    return {};
}

// Start and stop of the request in milliseconds of the chapter file; no stop plays to the end.
void PlaceStartAndStop(int32_t startVerse, bool fromChapterStart, int32_t endVerse, int64_t &start,
                       std::optional<int64_t> &stop)
{
    const TBAP_PlayInfo &info = S.PlayInfo;
    if (S.ChapterAudio->HasVerseTiming()) {
        // A verse that starts within its first 70 ms would otherwise seek before the file.
        if (!fromChapterStart)
            start = std::max<int64_t>(0, S.ChapterAudio->GetVerseStartPosMS(startVerse) - 70);
        if (!info.ToChapterEnd) {
            // An end verse that is not after the start, such as -1, plays the start verse alone.
            // An end in another chapter is replaced by verse 255 of this one, as the file covers
            // no further chapter.
            int32_t last = startVerse;
            if (endVerse > startVerse) {
                const TLXVerseReference end = S.WorkBible->Reference(endVerse);
                last = end.Book == info.Book && end.Chapter == info.Chapter
                           ? endVerse
                           : S.WorkBible->GetVerseNum(info.Book, info.Chapter, 255);
            }
            stop = S.ChapterAudio->GetVerseEndPosMS(last);
            // The stop comes 140 ms before the verse's end, to keep the next verse from being
            // heard: an end at 15,000 ms stops at 14,860. The chapter's last verse has no
            // successor and plays out in full.
            if (!S.WorkBible->VerseIsLastInChapter(last))
                *stop -= 140;
        }
    } else if (!fromChapterStart) {
        const int64_t duration = S.Player->Duration() / 1000;
        const int64_t verses = std::max<int64_t>(1, ChapterVerseCount());
        // The typical fraction is applied to the duration less 2 s, then moved back by a sixth of
        // an average verse, because starting a little early loses no words. With 62,000 ms, 20
        // verses and a fraction of 0.5 this is 30,000 - 516 = 29,484 ms. No stop is set on this
        // path: PlayRequest forces ToChapterEnd without verse timing.
        start = Round(double(duration - 2000) * double(Fraction(startVerse - 1))) - duration / verses / 6;
        start = std::max<int64_t>(0, start);
    }
}

// Fills PlayInfo before anything is opened, because PlaceStartAndStop and ChapterVerseCount read
// the chapter from it. Needs a ready player and an audio Bible, which BAP_PlayVerse checks.
void PlayRequest(int32_t startVerse, bool toChapterEnd, QObject *view, bool fromChapterStart, int32_t endVerse,
                 int32_t callerIndex, bool callerFlag)
{
    TBAP_PlayInfo &info = S.PlayInfo;
    info.View = view;
    S.WorkBible->GetReference(startVerse, info.Book, info.Chapter, info.Verse);
    info.ChapterFirstVerse = S.WorkBible->GetVerseNum(info.Book, info.Chapter, 1);
    info.ToChapterEnd = toChapterEnd || !S.ChapterAudio->HasVerseTiming();
    info.StartVerse = startVerse;
    info.EndVerse = endVerse;
    info.CallerIndex = callerIndex;
    info.CallerFlag = callerFlag;
    info.Stopped = false;

    const QString file = S.ChapterAudio->GetVerseAudioFile(startVerse, *S.WorkBible);
    QString error = OpenChapterFile(file);
    if (error.isEmpty()) {
        try {
            int64_t start = 0;
            std::optional<int64_t> stop;
            // Must follow the opening of the file: without verse timing the start is computed from
            // the duration of the file that is open.
            PlaceStartAndStop(startVerse, fromChapterStart, endVerse, start, stop);
            // An empty stop is passed on too, so that the stop of an earlier request on the same
            // open file does not end this one.
            S.Player->SetStopPosition(stop ? std::optional<int64_t>(*stop * 1000) : std::nullopt);
            S.Player->Seek(start * 1000);
            S.PendingSeekPTS = start * 1000;
            BAP_Resume();
            // Applied for each request, as BAP_InitPlayer cannot pass the speed to a player that
            // is not ready yet.
            BAP_ApplyPlaybackSpeed();
        } catch (const std::exception &e) {
            error = QStringLiteral("Error initializing audio playback: ") + file + QLatin1Char('\n') +
                    QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty())
        ShowPlayError(error);
}

// Moves within the open file and records the target, so that position queries made straight
// afterwards already report it.
void SeekPlayer(int64_t target)
{
    S.PendingSeekPTS = target;
    S.Player->Seek(target);
}

// The estimated length of the verse being read, in microseconds; the estimate's global verse in verse.
int64_t EstimatedVerseLength(int32_t &verse)
{
    float posPct = 0;
    BAP_EstimateCurrentVerse(verse, posPct);
    // The first verse counts from 0 and the last one up to 1, whatever the table says, so the
    // lengths of a chapter's verses add up to the whole file. In an 80 s file, a verse from 0.25
    // to 0.375 is 10,000,000 microseconds long.
    const int32_t number = verse - S.PlayInfo.ChapterFirstVerse + 1;
    const float next = number < ChapterVerseCount() ? Fraction(verse) : 1.0f;
    const float own = number != 1 ? Fraction(verse - 1) : 0.0f;
    return Round(double(S.Player->Duration()) * double(next - own));
}

// A paused or stopped player does not step; the step functions then return False.
bool CanStep()
{
    return BAP_HasAudio() && FileLoaded() && StateIn({psPlay, psResume});
}

} // namespace

void BAP_InitPlayer(QWidget *main, const TLXBibleModule *workBible)
{
    S.PendingSeekPTS = BAP_NoPendingSeek;
    BAP_FreePlayer();
    if (!main || !workBible)
        return;
    S.Player = playerFactory ? playerFactory() : nullptr;
    if (!S.Player)
        return;
    // Read after BAP_FreePlayer has raised it, so the callback carries the number of this player
    // and not of the one before.
    const uint64_t generation = S.PlayerGeneration;
    S.Player->SetOnStateChange([generation](TPlayState state) { OnPlayerStateChange(generation, state); });
    S.Player->SetAudioDevice(AudioDeviceName);
    // PlayerReady is still false, so this updates the play bars and notifies without touching the
    // player's tempo.
    BAP_ApplyPlaybackSpeed();
    S.WorkBible = workBible;
    S.Main = main;
    S.PlayerReady = true;
}

void BAP_FreePlayer()
{
    S.PendingSeekPTS = BAP_NoPendingSeek;
    S.PlayInfo = TBAP_PlayInfo();
    S.PlayerReady = false;
    S.HasChapterAudio = false;
    S.ChapterAudio = nullptr;
    S.WorkBible = nullptr;
    S.CountedChapter = -1;
    // State changes still queued by the old player now carry an outdated number and are ignored
    // when they arrive.
    ++S.PlayerGeneration;
    S.Player.reset();
    // Without a player BAP_IsPlaying is false, so an inhibition still held is released here.
    BAP_KeepAwake();
}

void BAP_SetChapterAudio(const TLXChapterAudioData *audio)
{
    // Playback stops before the pointer is replaced, so the old audio Bible is not left playing
    // under the timing of the new one. The object must outlive its use here.
    BAP_Stop();
    S.ChapterAudio = audio;
    S.HasChapterAudio = audio != nullptr;
    NotifyAudioUpdate(auSysChange);
}

const TLXChapterAudioData *BAP_GetChapterAudio()
{
    return S.ChapterAudio;
}

void BAP_AddAudioUpdateHandler(const void *owner, TBAP_AudioUpdateEvent handler)
{
    for (const TSubscriber &subscriber : S.Subscribers)
        if (subscriber.Owner == owner)
            return;
    S.Subscribers.push_back({owner, std::move(handler)});
}

void BAP_RemoveAudioUpdateHandler(const void *owner)
{
    std::erase_if(S.Subscribers, [owner](const TSubscriber &subscriber) { return subscriber.Owner == owner; });
}

void BAP_NotifySysChange()
{
    NotifyAudioUpdate(auSysChange);
}

void BAP_PlayVerse(int32_t startVerse, bool toChapterEnd, QObject *view, bool fromChapterStart, int32_t endVerse,
                   int32_t callerIndex, bool callerFlag)
{
    S.PendingSeekPTS = BAP_NoPendingSeek;
    int64_t idle = 0;
    if (!playVerseDepth.compare_exchange_strong(idle, 1))
        return;
    {
        // Releases the guard at the end of this block, also after an exception. The notification
        // comes later, so a handler may itself start a playback.
        struct TRelease
        {
            ~TRelease() { playVerseDepth.fetch_sub(1); }
        } release;
        if (S.PlayerReady && S.HasChapterAudio)
            PlayRequest(startVerse, toChapterEnd, view, fromChapterStart, endVerse, callerIndex, callerFlag);
    }
    // Sent whether or not anything was played, so that panels also refresh after an error or
    // without audio.
    NotifyAudioUpdate(auPlayChange);
}

void BAP_PlayChapter(int32_t book, int32_t chapter, QObject *view)
{
    // Starting from the chapter start puts the position at 0 rather than at verse 1, so anything
    // recorded before that verse is heard.
    if (S.PlayerReady)
        BAP_PlayVerse(S.WorkBible->GetVerseNum(book, chapter, 1), true, view, true, -1, -1, false);
}

void BAP_PlayChapterOfVerse(int32_t verse, QObject *view)
{
    if (!S.PlayerReady)
        return;
    const TLXVerseReference ref = S.WorkBible->Reference(verse);
    BAP_PlayChapter(ref.Book, ref.Chapter, view);
}

void BAP_Pause()
{
    if (S.PlayerReady)
        S.Player->Pause();
}

void BAP_Resume()
{
    if (S.PlayerReady && S.HasChapterAudio && FileLoaded()) {
        S.PlayInfo.Stopped = false;
        S.Player->Resume();
    }
}

void BAP_Stop()
{
    S.PendingSeekPTS = BAP_NoPendingSeek;
    if (S.PlayerReady && BAP_IsOpen()) {
        // Set in this function alone, which lets readers of PlayInfo tell a requested stop from a
        // file that ran to its end.
        S.PlayInfo.Stopped = true;
        S.Player->Stop();
    }
}

void BAP_Reset()
{
    if (!S.PlayerReady)
        return;
    // Cleared before stopping: the other way round would wipe the Stopped mark that BAP_Stop sets.
    S.PlayInfo = TBAP_PlayInfo();
    BAP_Stop();
}

void BAP_SeekToMS(int64_t ms)
{
    if (!BAP_HasAudio() || !FileLoaded())
        return;
    SeekPlayer(ms * 1000);
    // A free seek turns the request into one for the whole chapter. The old stop position belonged
    // to a verse range that the new position may lie beyond.
    S.Player->SetStopPosition(std::nullopt);
    TBAP_PlayInfo &info = S.PlayInfo;
    info.Verse = 1;
    info.StartVerse = info.ChapterFirstVerse;
    info.EndVerse = -1;
    info.ToChapterEnd = true;
    info.Stopped = false;
}

bool BAP_StepForward()
{
    if (!CanStep())
        return false;
    const TBAP_PlayInfo info = S.PlayInfo;
    if (BAP_HasVerseTiming()) {
        int32_t verse = 0;
        float posPct = 0;
        // The 50 ms lead makes a verse that has just been started count as current; see
        // BAP_GetCurrentVerse. The result is the number within the chapter, not a global verse.
        BAP_GetCurrentVerse(50, verse, posPct);
        if (verse + 1 > ChapterVerseCount())
            return false;
        BAP_PlayVerse(S.WorkBible->GetVerseNum(info.Book, info.Chapter, verse + 1), true, info.View, false, -1, -1,
                      false);
        return true;
    }
    int32_t verse = 0;
    const int64_t length = EstimatedVerseLength(verse);
    // Without timing the step is a distance, not a verse start: the length of the current verse is
    // added to the position. A target at or past the end makes no seek and returns False.
    const int64_t target = CurrentPTS() + length;
    if (target >= S.Player->Duration())
        return false;
    SeekPlayer(target);
    return true;
}

bool BAP_StepBack()
{
    if (!CanStep())
        return false;
    const TBAP_PlayInfo info = S.PlayInfo;
    const bool longEnough = S.Player->Duration() / 1000 >= 5000;
    if (BAP_HasVerseTiming()) {
        int32_t verse = 0;
        float posPct = 0;
        BAP_GetCurrentVerse(50, verse, posPct);
        // In verse 1 there is nothing before it in this chapter, so the chapter starts again from
        // the beginning of the file.
        if (verse - 1 > 0)
            BAP_PlayVerse(S.WorkBible->GetVerseNum(info.Book, info.Chapter, verse - 1), true, info.View, false, -1, -1,
                          false);
        else
            BAP_PlayVerse(info.ChapterFirstVerse, true, info.View, true, -1, -1, false);
        return longEnough;
    }
    int32_t verse = 0;
    const int64_t length = EstimatedVerseLength(verse);
    SeekPlayer(std::max<int64_t>(0, CurrentPTS() - length));
    return longEnough;
}

bool BAP_CanStepForward()
{
    if (!CanStep())
        return false;
    if (BAP_HasVerseTiming()) {
        int32_t verse = 0;
        float posPct = 0;
        BAP_GetCurrentVerse(50, verse, posPct);
        return verse < ChapterVerseCount();
    }
    // Without timing, stepping is offered until 5 s before the end: in a 60,000 ms file up to
    // 54,999 ms.
    return CurrentPTS() / 1000 < S.Player->Duration() / 1000 - 5000;
}

void BAP_ClearToChapterEnd()
{
    S.PlayInfo.ToChapterEnd = false;
}

bool BAP_HasAudio()
{
    return S.PlayerReady && S.HasChapterAudio;
}

bool BAP_HasVerseTiming()
{
    return BAP_HasAudio() && S.ChapterAudio->HasVerseTiming();
}

bool BAP_IsOpen()
{
    return FileLoaded() && StateIn({psPlay, psPause, psResume});
}

bool BAP_IsPlaying()
{
    return PlayingOrResumed();
}

bool BAP_IsPaused()
{
    return S.PlayerReady && FileLoaded() && StateIn({psPause});
}

bool BAP_IsStopped()
{
    return S.PlayerReady && FileLoaded() && StateIn({psStop});
}

bool BAP_IsPlayingChapterAudio()
{
    return S.HasChapterAudio && PlayingOrResumed();
}

TBAP_PlayInfo BAP_GetPlayInfo()
{
    if (!BAP_HasAudio())
        return {};
    // Panels poll this, so a change of DisableScreenSaver takes effect during playback without a
    // notification.
    BAP_KeepAwake();
    return S.PlayInfo;
}

TBAP_Status BAP_GetStatus()
{
    TBAP_Status status;
    // Other states, such as the end of the stream, leave the status invalid with -1 for both
    // times.
    if (!BAP_HasAudio() || !FileLoaded() || !StateIn({psPlay, psPause, psResume, psStop}))
        return status;
    status.DurationSec = int32_t(S.Player->Duration() / 1000000);
    status.PositionSec = S.Player->State() == psStop ? 0 : int32_t(CurrentPTS() / 1000000);
    status.Valid = true;
    status.View = S.PlayInfo.View;
    BAP_KeepAwake();
    return status;
}

int64_t BAP_GetPositionMS()
{
    return BAP_HasAudio() && BAP_IsOpen() ? CurrentPTS() / 1000 : 0;
}

int64_t BAP_GetDurationMS()
{
    return BAP_HasAudio() && FileLoaded() ? S.Player->Duration() / 1000 : 0;
}

float BAP_GetProgressFraction()
{
    if (!BAP_HasAudio() || !BAP_IsOpen())
        return 0;
    const int64_t duration = S.Player->Duration();
    return duration > 0 ? float(double(CurrentPTS()) / double(duration)) : 0.0f;
}

float BAP_GetSegmentProgressFraction()
{
    if (!BAP_HasAudio() || !BAP_IsOpen())
        return 0;
    const int64_t seek = S.Player->LastSeekPosition();
    // Measures the requested part, not the file: after a seek to 10 s with a stop at 30 s, a
    // position of 15 s gives 0.25. Without a stop the part runs to the file's end.
    const int64_t stop = S.Player->StopPosition().value_or(S.Player->Duration());
    return stop > seek ? float(double(CurrentPTS() - seek) / double(stop - seek)) : 0.0f;
}

void BAP_GetCurrentVerse(int32_t leadMS, int32_t &verse, float &posPct)
{
    if (!BAP_HasVerseTiming() || !BAP_IsOpen()) {
        BAP_EstimateCurrentVerse(verse, posPct);
        return;
    }
    // A positive lead also makes up for the 70 ms early start. Verse 5 at 12,000 ms begins playing
    // at 11,930; adding 50 + 70 gives 12,050, which is in verse 5, where the bare position would
    // still name verse 4. A zero or negative lead is used as it is.
    const int64_t position = CurrentPTS() / 1000 + (leadMS > 0 ? leadMS + 70 : leadMS);
    verse = S.ChapterAudio->GetVerseForMillisecondsOffset(int32_t(position), S.PlayInfo.ChapterFirstVerse,
                                                          ChapterVerseCount(), posPct);
}

void BAP_EstimateCurrentVerse(int32_t &verse, float &posPct)
{
    if (!BAP_HasAudio() || !BAP_IsOpen()) {
        verse = -1;
        posPct = 0.5f;
        return;
    }
    const int64_t duration = S.Player->Duration();
    const float f = duration > 0 ? float(CurrentPTS()) / float(duration) : 0.0f;
    const int32_t first = S.PlayInfo.ChapterFirstVerse;
    const int32_t last = first + ChapterVerseCount() - 1;
    verse = first;
    // Advances while the position is past the start of the next verse. With first verse 101 and
    // later starts at 0.3 and 0.7, a position of 0.5 passes 0.3 but not 0.7, giving verse 102, and
    // posPct is (0.5 - 0.3) / 0.4 = 0.5.
    while (verse < last && f > Fraction(verse))
        ++verse;
    const float own = verse == first ? 0.0f : Fraction(verse - 1);
    const float next = verse < last ? Fraction(verse) : 1.0f;
    posPct = next > own ? (f - own) / (next - own) : 0.0f;
}

bool BAP_UseContinuousScroll()
{
    return ScrollAudioVerse && (ForceContinuousScroll || !BAP_HasVerseTiming());
}

void BAP_KeepAwake()
{
    const bool wanted = BAP_IsPlaying() && DisableScreenSaver;
    // The polled queries come through here as well, so the hook must not be called while nothing
    // has changed.
    if (wanted == S.Inhibited)
        return;
    S.Inhibited = wanted;
    if (inhibitHook)
        inhibitHook(wanted);
}

float BAP_GetPlaybackSpeed()
{
    return float(S.PlaybackSpeed) / 100.0f;
}

void BAP_SetPlaybackSpeed(double factor)
{
    // Rounded to whole percent first, so that floating-point noise does not miss the table: 1.1
    // finds 110. A speed that is not offered, such as 1.25, falls back to 100.
    const int64_t percent = Round(factor * 100.0);
    const bool offered = std::find(BAP_SpeedTable.begin(), BAP_SpeedTable.end(), percent) != BAP_SpeedTable.end();
    S.PlaybackSpeed = offered ? int32_t(percent) : 100;
    BAP_ApplyPlaybackSpeed();
}

void BAP_NextPlaybackSpeed()
{
    // Takes the first entry above the current speed and wraps at the end: 100 goes to 110, and 130
    // to 90.
    const auto next = std::upper_bound(BAP_SpeedTable.begin(), BAP_SpeedTable.end(), S.PlaybackSpeed);
    S.PlaybackSpeed = next == BAP_SpeedTable.end() ? BAP_SpeedTable.front() : *next;
    BAP_ApplyPlaybackSpeed();
}

void BAP_ApplyPlaybackSpeed()
{
    // Falls back before the bars are told, so that they show the speed that is really used.
    if (S.PlaybackSpeed < 50 || !BAP_SpeedAvailable())
        S.PlaybackSpeed = 100;
    SetPlayBarsSpeed(BAP_GetPlaybackSpeed());
    SetPlayBarsSpeedEnabled(BAP_SpeedAvailable());
    if (S.Player && S.PlayerReady)
        S.Player->SetSpeed(S.PlaybackSpeed / 100.0);
    NotifyAudioUpdate(auSysChange);
}

bool BAP_SpeedAvailable()
{
    // Without a player the speed counts as available, so a speed chosen early is kept until a
    // player exists to judge it.
    return !S.Player || S.Player->SpeedSupported();
}

TLXAudioPlayerFactory BAP_SetPlayerFactory(TLXAudioPlayerFactory factory)
{
    return std::exchange(playerFactory, std::move(factory));
}

const float *BAP_SetVerseFractions(const float *fractions)
{
    return std::exchange(fractionOverride, fractions);
}

TBAP_InhibitHook BAP_SetInhibitHook(TBAP_InhibitHook hook)
{
    return std::exchange(inhibitHook, std::move(hook));
}

TLXAudioPlayer *BAP_Player()
{
    return S.Player.get();
}

int64_t BAP_PendingSeekPTS()
{
    return S.PendingSeekPTS;
}
