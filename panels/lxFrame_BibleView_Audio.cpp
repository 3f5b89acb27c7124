// The Bible panel's chapter audio: the play bar and its timer, following the verse being read in the page, the play
// items of the context menu, the verses' play buttons and playing on into the next chapter.
#include "panels/lxFrame_BibleView.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One tick each 50 ms gives about twenty calls of UpdateAudioState a second, so whatever runs from
// there must compare with the last state first and touch the page only when something has changed.
constexpr int AudioTimerMs = 50;
// How far ahead of the audio the mark moves while a chapter plays to its end: the time the page needs to scroll.
constexpr int32_t AudioMarkLeadMS = 50;
constexpr int32_t AudioScrollLeadMS = 400;

// The button is read live on every update, so no press or release has to be tracked; a release is
// noticed at the next tick.
bool LeftButtonDown()
{
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

} // namespace

// --- set-up

void TFrameBibleView::CreateAudio()
{
    ToolBarAudio = new TlxBibleAudioPlayBar(this);
    ToolBarAudio->setObjectName(QStringLiteral("ToolBarAudio"));
    ToolBarAudio->SetBorderEdges({beRight, beBottom, beLeft});
    ToolBarAudio->setVisible(BAP_HasAudio());
    FLayout->addWidget(ToolBarAudio);
    TimerAudio = new QTimer(this);
    TimerAudio->setInterval(AudioTimerMs);
    // The timer is created stopped. AudioUpdate starts it when this panel's audio begins to play
    // and stops it otherwise.
    connect(TimerAudio, &QTimer::timeout, this, &TFrameBibleView::UpdateAudioState);
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickPlay, this, &TFrameBibleView::AudioBarPlay);
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickStop, this, &TFrameBibleView::AudioBarStop);
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickPrev, this, &TFrameBibleView::AudioBarPrev);
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickNext, this, &TFrameBibleView::AudioBarNext);
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickSpeed, this, [] { BAP_NextPlaybackSpeed(); });
    connect(ToolBarAudio, &TlxBibleAudioPlayBar::OnClickMeter, this, &TFrameBibleView::AudioBarMeter);

    // This action must exist before CreateAudioMenuItems puts it into the context menu and before
    // UpdateAudioState enables or disables it.
    ActionPlayChapter = new QAction(QStringLiteral("Play Chapter Audio"), this);
    ActionPlayChapter->setObjectName(QStringLiteral("ActionPlayChapter"));
    ActionPlayChapter->setEnabled(BAP_HasAudio());
    connect(ActionPlayChapter, &QAction::triggered, this, &TFrameBibleView::DoPlayChapterAudio);
    // The handler captures the panel and is registered under the panel's pointer, so DestroyAudio
    // has to remove it with the same pointer before the panel goes away.
    BAP_AddAudioUpdateHandler(this, [this](TBAP_AudioUpdate audioUpdate) { AudioUpdate(audioUpdate); });
}

// The handler is removed first, so that the resets below cannot call back into a panel that is
// being taken down. StopOwnAudio ends running or paused audio and the timer; the second call also
// clears the mark and resets the player if it still names this panel as its view.
void TFrameBibleView::DestroyAudio()
{
    BAP_RemoveAudioUpdateHandler(this);
    StopOwnAudio();
    ClearAudioIfPlayedBySelf();
}

void TFrameBibleView::CreateAudioMenuItems(QMenu *menu)
{
    auto *playMenu = new QMenu(QStringLiteral("Play Audio"), menu);
    PlayAudio1 = menu->addMenu(playMenu);
    PlayAudio1->setObjectName(QStringLiteral("PlayAudio1"));
    PUPlayVerse = playMenu->addAction(QStringLiteral("Play Verse Audio"));
    PUPlayVerse->setObjectName(QStringLiteral("PUPlayVerse"));
    PUPlayVerseContinuous = playMenu->addAction(QStringLiteral("Play Chapter Starting From Verse"));
    PUPlayVerseContinuous->setObjectName(QStringLiteral("PUPlayVerseContinuous"));
    playMenu->addAction(ActionPlayChapter);
    // The verses come from the right-click range at the moment of the click. The first false keeps
    // playback from running on to the chapter's end, and the range's last verse is passed as the
    // end.
    connect(PUPlayVerse, &QAction::triggered, this, [this] {
        if (BAP_HasAudio())
            BAP_PlayVerse(FRightClickCopyRange.First, false, this, false, FRightClickCopyRange.Last, -1, false);
    });
    // The start verse is the number that PrepareAudioMenuItems stored in the action, so that
    // method must run before the menu is shown. Without it the data is empty and toInt gives 0.
    connect(PUPlayVerseContinuous, &QAction::triggered, this, [this] {
        if (BAP_HasAudio())
            BAP_PlayVerse(PUPlayVerseContinuous->data().toInt(), true, this, false, -1, -1, false);
    });
}

// Playing just the chosen verses needs verse timing, so that item is hidden without it. Playing on
// from a verse stays available with any audio, but its text then says the start is estimated:
// "Play Audio from John 3:16 (Estimated) to End".
void TFrameBibleView::PrepareAudioMenuItems(int clicked, const QString &ref, const QString &refs)
{
    const bool audio = BAP_HasAudio();
    const bool timing = BAP_HasVerseTiming();
    PlayAudio1->setVisible(audio);
    ActionPlayChapter->setEnabled(audio);
    PUPlayVerse->setText(QStringLiteral("Play Audio for ") + refs);
    PUPlayVerse->setData(clicked);
    PUPlayVerse->setVisible(timing);
    PUPlayVerseContinuous->setText(timing ? QStringLiteral("Play Audio from ") + ref + QStringLiteral(" to End")
                                          : QStringLiteral("Play Audio from ") + ref +
                                                QStringLiteral(" (Estimated) to End"));
    PUPlayVerseContinuous->setData(clicked);
    PUPlayVerseContinuous->setVisible(audio);
}

// --- commands

bool TFrameBibleView::OwnsAudio() const
{
    // The panels share one player, which records the view it plays for. Most commands and marks
    // here depend on this test, so that one panel does not act on the audio of another.
    return BAP_GetPlayInfo().View == static_cast<const QObject *>(this);
}

bool TFrameBibleView::AudioTimerActive() const
{
    return TimerAudio->isActive();
}

void TFrameBibleView::DoPlayChapterAudio()
{
    if (BAP_HasAudio())
        BAP_PlayChapterOfVerse(CurrentVerseRange().First, this);
}

// The mark is removed whoever owns the audio, but the player is reset only if it belongs to this
// panel. Unlike StopOwnAudio, this also resets a player that is neither playing nor paused.
void TFrameBibleView::ClearAudioIfPlayedBySelf()
{
    if (FLastHighlightedVerseAudio > 0) {
        FFrameResourceView1->HighlightVerseAudio(0, false, false, false);
        FLastHighlightedVerseAudio = 0;
    }
    if (BAP_HasAudio() && OwnsAudio())
        BAP_Reset();
}

// The timer stops in every case, even when the audio belongs to another panel and is left alone.
// The mark on the page stays; clearing it is the work of ClearAudioIfPlayedBySelf.
void TFrameBibleView::StopOwnAudio()
{
    if (BAP_HasAudio() && OwnsAudio() && (BAP_IsPlaying() || BAP_IsPaused()))
        BAP_Reset();
    TimerAudio->stop();
}

bool TFrameBibleView::AudioScrolling() const
{
    return BAP_IsPlaying() && ScrollAudioVerse && OwnsAudio();
}

void TFrameBibleView::VersePlayAudio(int index, bool shiftClicked)
{
    if (!BAP_HasAudio())
        return;
    // A click on the verse being read stops the audio, so the play button works as a toggle. The
    // lead is 0 here because the verse being heard counts, not the one the mark may already have
    // moved on to. The player reports the verse within its chapter, hence the comparison by book,
    // chapter and verse instead of by index.
    if (BAP_IsPlaying() && OwnsAudio() && ReferenceBible) {
        const TBAP_PlayInfo info = BAP_GetPlayInfo();
        int32_t book = 0, chapter = 0, verse = 0;
        ReferenceBible->GetReference(index, book, chapter, verse);
        int32_t current = 0;
        float fraction = 0;
        BAP_GetCurrentVerse(0, current, fraction);
        if (book == info.Book && chapter == info.Chapter && current == verse) {
            BAP_Reset();
            return;
        }
    }
    // Set before playback starts, so that it is already in place when the first highlight arrives.
    FFrameResourceView1->ForceSmoothScrollOnNextAudioHilight = true;
    // A plain click reads on to the end of the chapter; a click with Shift reads this verse alone.
    BAP_PlayVerse(index, !shiftClicked, this, false, -1, -1, false);
}

// Pause and resume apply to this panel's own audio only. If another panel is playing or paused,
// the last branch starts the current chapter here and the player changes hands.
void TFrameBibleView::AudioBarPlay()
{
    if (BAP_IsPlaying() && OwnsAudio()) {
        BAP_Pause();
    } else if (BAP_IsPaused() && OwnsAudio()) {
        BAP_Resume();
        // Forgetting the last mark makes the next update highlight the verse again, even if it is
        // the one that was marked before the pause.
        FLastHighlightedVerseAudio = 0;
    } else {
        DoPlayChapterAudio();
        return;
    }
    UpdateAudioState();
}

void TFrameBibleView::AudioBarStop()
{
    // Running audio can be stopped from any panel's bar, but paused audio only from the panel that
    // owns it.
    if (BAP_IsPlaying() || (BAP_IsPaused() && OwnsAudio())) {
        BAP_Stop();
        UpdateAudioState();
    }
}

void TFrameBibleView::AudioBarPrev()
{
    // Stepping within the current audio is tried first; only when the player cannot step back does
    // the panel change the chapter, and then only if playing through chapters is switched on.
    if (!BAP_StepBack() && BAP_HasAudio() && PlayThroughChapters)
        PlayPreviousChapterAudio();
}

void TFrameBibleView::AudioBarNext()
{
    if (!BAP_StepForward() && BAP_HasAudio() && PlayThroughChapters)
        PlayNextChapterAudio();
}

// Seeking is allowed only while the page shows the chapter being played. On another chapter the
// bar is empty, and a position on it would have no meaning. UpdateAudioState uses the same
// comparison of first verses before it shows progress.
void TFrameBibleView::AudioBarMeter(int32_t newAudioProgress)
{
    if (BAP_GetDurationMS() > 0 && OwnsAudio() && BAP_GetPlayInfo().ChapterFirstVerse == CurrentVerseRange().First) {
        BAP_SeekToMS(newAudioProgress);
        UpdateAudioState();
    }
}

void TFrameBibleView::PlayNextChapterAudio()
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible || FVerseList.empty())
        return;
    // Verses are numbered through the whole Bible, so the number after the last one shown starts
    // the next chapter: a list ending at 31 leads to 32.
    const int next = FVerseList.back() + 1;
    // At most the last verse: past it there is no chapter to play.
    if (next > bible->NumberOfVerses())
        return;
    // The page is about to change, so the old mark is forgotten and the first verse reported for
    // the new chapter is highlighted afresh.
    FLastHighlightedVerseAudio = 0;
    BAP_PlayChapterOfVerse(next, this);
    GoToVerse(next, false, true, false, true, false, false);
}

void TFrameBibleView::PlayPreviousChapterAudio()
{
    if (FVerseList.empty())
        return;
    const int prev = FVerseList.front() - 1;
    if (prev < 1)
        return;
    FLastHighlightedVerseAudio = 0;
    // With timing, going back starts at the last verse of the previous chapter: a list beginning
    // at 32 plays from 31 to that chapter's end. Without timing the previous chapter is played
    // from its beginning.
    if (BAP_HasVerseTiming())
        BAP_PlayVerse(prev, true, this, false, -1, -1, false);
    else
        BAP_PlayChapterOfVerse(prev, this);
    GoToVerse(prev, false, true, false, true, false, false);
}

// --- following the player

void TFrameBibleView::AudioUpdate(int audioUpdate)
{
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    if (audioUpdate == auEndOfStream) {
        // Only a stream of this panel that ran to the chapter's end without being stopped leads
        // on. A single verse, a stopped chapter or another panel's audio ends here.
        if (info.View == static_cast<QObject *>(this) && info.ToChapterEnd && !info.Stopped) {
            if (PlayThroughChapters)
                PlayNextChapterAudio();
            else
                BAP_ClearToChapterEnd();
        }
        return;
    }
    // When another panel takes over the player, this panel's timer stops, but the update below
    // still runs once so that the bar can show that audio is playing elsewhere.
    if (info.View == static_cast<QObject *>(this) && BAP_IsPlaying())
        TimerAudio->start();
    else
        TimerAudio->stop();
    UpdateAudioState();
}

void TFrameBibleView::UpdateAudioState()
{
    // A nested call returns at once, for example one that comes through AudioUpdate while this one
    // is running. The guard puts the flag back on every way out.
    if (FUpdatingAudio)
        return;
    const QScopedValueRollback<bool> guard(FUpdatingAudio, true);
    TFrameResourceView *view = FFrameResourceView1;
    if (!BAP_HasAudio()) {
        ToolBarAudio->hide();
        ActionPlayChapter->setEnabled(false);
        // Read before the handler is dropped, because the page as it is now decides whether a
        // redraw is needed. The page is reloaded only if it has buttons or a mark to lose, so
        // repeated updates without audio do not reload it again and again.
        const bool hadButtons = view->HasAudioLinks();
        view->SetOnBibleVersePlayAudioEvent(nullptr);
        if (Verse() > 0 && (hadButtons || FLastHighlightedVerseAudio > 0)) {
            FLastHighlightedVerseAudio = 0;
            Reload(true);
        }
    } else {
        const bool owner = OwnsAudio();
        ToolBarAudio->show();
        ActionPlayChapter->setEnabled(true);
        ToolBarAudio->SetStepEnabled(BAP_HasVerseTiming());
        const bool busy = BAP_IsPlaying() || BAP_IsPaused();
        // Another panel's audio is shown as psPlayingOther whether it is playing or paused; only
        // the owner's bar tells the two apart.
        ToolBarAudio->SetPlaying(owner  ? (BAP_IsPlaying()  ? psPlaying
                                           : BAP_IsPaused() ? psPaused
                                                            : psStopped)
                                 : busy ? psPlayingOther
                                        : psStopped);
        // While the page is still loading the marks are left alone and the last marked verse is
        // unchanged, so a later update sets the mark.
        if (view->IsLoaded())
            UpdateAudioMarks(LeftButtonDown());
        const TBAP_Status status = BAP_GetStatus();
        // If the user moves to another chapter while the audio goes on, the first verses differ
        // and the bar is cleared instead of showing progress for a chapter that is not on the
        // page.
        if (status.DurationSec > 0 && status.Valid && status.View == static_cast<QObject *>(this) &&
            BAP_GetPlayInfo().ChapterFirstVerse == CurrentVerseRange().First)
            ToolBarAudio->SetAudioProgress(int32_t(BAP_GetPositionMS()), int32_t(BAP_GetDurationMS()),
                                           BAP_IsPlayingChapterAudio() || PlayThroughChapters,
                                           BAP_CanStepForward() || PlayThroughChapters);
        else
            ToolBarAudio->Clear();
        UpdateVersePlayButtons();
    }
    // A hidden panel gives up its own audio and its mark. Without a main form, or while docking is
    // not valid, being hidden does not end playback.
    if (!isVisible() && MainFormIntf && MainFormIntf->DockingValid())
        ClearAudioIfPlayedBySelf();
}

void TFrameBibleView::UpdateAudioMarks(bool left)
{
    TFrameResourceView *view = FFrameResourceView1;
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    const bool owner = info.View == static_cast<QObject *>(this);
    const bool continuous = BAP_UseContinuousScroll();
    int32_t v = 0;
    float fraction = 0;
    if (BAP_HasVerseTiming() && owner && (ScrollAudioVerse || HilightAudioVerse)) {
        // The mark runs ahead only when playing to the chapter's end: 50 ms with continuous
        // scrolling, otherwise 50 + 400 = 450 ms, so at 10,000 ms the verse for 10,450 ms is
        // marked. For chosen verses the lead is 0.
        const int32_t lead = info.ToChapterEnd ? AudioMarkLeadMS + (continuous ? 0 : AudioScrollLeadMS) : 0;
        BAP_GetCurrentVerse(lead, v, fraction);
        if (v >= 1) {
            // The player counts verses from 1 within the chapter, the page by running number:
            // verse 5 of a chapter whose first verse is 32 becomes 5 + 32 - 1 = 36.
            v += info.ChapterFirstVerse - 1;
            // The mark is kept inside the range being played, at the top of its first verse or the
            // bottom of its last. An end of 0 or less means there is no end limit.
            if (v < info.StartVerse) {
                v = info.StartVerse;
                fraction = 0;
            } else if (info.EndVerse > 0 && v > info.EndVerse) {
                v = info.EndVerse;
                fraction = 1;
            }
        } else {
            v = 0;
        }
        if (v != FLastHighlightedVerseAudio) {
            // With continuous scrolling the page is moved further down on every tick, so the
            // highlight itself must not scroll as well.
            const bool scroll = info.ToChapterEnd && !continuous && ScrollAudioVerse && !left;
            view->HighlightVerseAudio(v, scroll, false, !HilightAudioVerse);
            // With the button down the page is not scrolled: the mark is set again once it is released.
            if (!(left && ScrollAudioVerse))
                FLastHighlightedVerseAudio = v;
        }
    } else if (FLastHighlightedVerseAudio > 0) {
        FLastHighlightedVerseAudio = 0;
        view->HighlightVerseAudio(0, false, false, false);
    }
    // Continuous scrolling pauses while the left button is held, so the page does not move under
    // the user's hand. Paragraph mode scrolls by the share of the audio played, the verse view by
    // the verse and the fraction of it already read, estimated if there is no timing.
    if (!left && continuous && BAP_IsPlaying() && owner && info.ToChapterEnd) {
        if (view->BibleViewProperties().ParaMode) {
            const float progress = BAP_GetProgressFraction();
            if (progress > 0)
                view->ScrollMidToPercent(progress);
        } else if (BAP_HasVerseTiming()) {
            view->ScrollVerseMiddlePct(v, fraction, false);
        } else {
            int32_t estimated = 0;
            float estimatedFraction = 0;
            BAP_EstimateCurrentVerse(estimated, estimatedFraction);
            view->ScrollVerseMiddlePct(estimated, estimatedFraction, false);
        }
    }
}

void TFrameBibleView::UpdateVersePlayButtons()
{
    TFrameResourceView *view = FFrameResourceView1;
    const bool timing = BAP_HasVerseTiming();
    // The page offers play buttons while the view has a handler for them, so the handler follows the timing.
    if (timing && !view->OnBibleVersePlayAudioEvent())
        view->SetOnBibleVersePlayAudioEvent([this](int index, bool shift) { VersePlayAudio(index, shift); });
    else if (!timing && view->OnBibleVersePlayAudioEvent())
        view->SetOnBibleVersePlayAudioEvent(nullptr);
    // The handler is already set above, so a page loaded later finds it. Only a page that is there
    // can be compared with the settings below.
    if (FLastSetVerse <= 0 || !view->IsLoaded())
        return;
    // This runs on every tick, so the page is reloaded only when its buttons disagree with the
    // timing and the option. Paragraph mode never triggers a reload to add buttons.
    const bool hasButtons = view->HasAudioLinks();
    if (timing && IncludePlayButtonOnVerseBibleView && !hasButtons && !view->BibleViewProperties().ParaMode)
        Reload(true);
    else if (hasButtons && (!timing || !IncludePlayButtonOnVerseBibleView))
        Reload(true);
}

void TFrameBibleView::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    UpdateAudioState();
}

void TFrameBibleView::hideEvent(QHideEvent *event)
{
    TovDPIAwareFrame_Base::hideEvent(event);
    // The panel no longer counts as visible after an ordinary hide, so the check at the end of
    // UpdateAudioState can release its audio.
    UpdateAudioState();
}
