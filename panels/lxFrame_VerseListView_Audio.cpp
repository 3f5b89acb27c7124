// The verse-list panel reads its list aloud: one entry after the other on the program's one player, the entry being
// read marked and kept in sight, the play bar, the play widgets of both views and the read-aloud time of the list.
#include "panels/lxFrame_VerseListView.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/BibleVerseAudioTimes.h"
#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "contracts/lxIntf_MainForm.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

namespace {

// At 1000 / 50 this gives about twenty passes of UpdateAudio a second while the panel's own audio
// is playing, on top of the calls the player makes itself.
constexpr int VerseListAudioTimerMs = 50;

// UpdateAudio asks for this once per pass and hands the answer on, so that following the audio
// doesn't move a view while the user is dragging in it.
bool LeftMouseButtonHeld()
{
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

} // namespace

// The bar and the timer must exist before the update handler is registered in the last step,
// because UpdateAudio uses both without a null check. The timer isn't started here; UpdateAudio
// starts it once this panel is playing.
void TFrameVerseListView::CreateAudio()
{
    ToolbarAudio = new TlxBibleAudioPlayBar(this);
    ToolbarAudio->setObjectName(QStringLiteral("ToolbarAudio"));
    ToolbarAudio->SetBorderEdges({beTop});
    ToolbarAudio->setVisible(BAP_HasVerseTiming());
    // Above the status bar, below the views.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(box->indexOf(RzStatusBarVL), ToolbarAudio);
    TimerAudio = new QTimer(this);
    TimerAudio->setInterval(VerseListAudioTimerMs);
    connect(TimerAudio, &QTimer::timeout, this, &TFrameVerseListView::UpdateAudio);
    connect(ToolbarAudio, &TlxBibleAudioPlayBar::OnClickPlay, this, &TFrameVerseListView::PlayVerseListAudio);
    connect(ToolbarAudio, &TlxBibleAudioPlayBar::OnClickStop, this, [] { BAP_Stop(); });
    connect(ToolbarAudio, &TlxBibleAudioPlayBar::OnClickSpeed, this, [] { BAP_NextPlaybackSpeed(); });
    connect(ToolbarAudio, &TlxBibleAudioPlayBar::OnClickPrev, this, [this] { AudioBarPrevNext(false); });
    connect(ToolbarAudio, &TlxBibleAudioPlayBar::OnClickNext, this, [this] { AudioBarPrevNext(true); });
    // Only the concordance view gets its play handler here. The full view gets its handler from
    // UpdatePlayWidgets, since UpdateAudio takes it away again while there is no verse timing.
    if (FFrameConcordanceView1)
        FFrameConcordanceView1->SetPlayWidgetHandler([this](int line, bool shift) { PlayLineAudio(line, shift); });
    BAP_AddAudioUpdateHandler(this, [this](TBAP_AudioUpdate) { UpdateAudio(); });
}

bool TFrameVerseListView::AudioTimerActive() const
{
    return TimerAudio->isActive();
}

// The sum runs in 64 bits and is capped at INT32_MAX, about 24.8 days in milliseconds, so a very
// long list gives the largest value rather than a negative one. An empty list gives 0.
int32_t TFrameVerseListView::ReadTimeOfEntries() const
{
    int64_t total = 0;
    for (size_t i = 0; i < FVerseList.size(); ++i) {
        int start = 0, end = 0;
        EntryRange(static_cast<int>(i), start, end);
        total += end > 0 ? VerseRangeReadingTimeMS(start, end) : VerseReadingTimeMS(start);
    }
    return static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

// Both results are set to -1 first, so an index outside the list yields start -1, which callers
// test. With a start of 100, a range value of 103 gives 100 and 103, while a range value of 100 or
// 0 gives 100 and -1, a single verse.
void TFrameVerseListView::EntryRange(int listIndex, int &start, int &end) const
{
    start = -1;
    end = -1;
    if (listIndex < 0 || listIndex >= static_cast<int>(FVerseList.size()))
        return;
    const auto i = static_cast<size_t>(listIndex);
    start = FVerseList[i];
    // The range list may be shorter than the verse list, or empty; entries beyond its end count as
    // single verses.
    if (i < FProxRangeList.size() && FProxRangeList[i] > start)
        end = FProxRangeList[i];
}

// --- playing

void TFrameVerseListView::PlayListEntry(int listIndex, bool continueOn)
{
    int start = 0, end = 0;
    EntryRange(listIndex, start, end);
    if (start < 0)
        return;
    // The page is loaded before playing starts, so that the entry can be on the page when
    // UpdateAudio comes to mark it.
    FFrameResourceView1->LoadPageForVerseListIndex(listIndex);
    // The list index and the continue flag travel with the player's state; UpdateAudio reads them
    // back as CallerIndex and CallerFlag to mark the entry and choose the next one.
    BAP_PlayVerse(start, false, this, false, end, listIndex, continueOn);
}

void TFrameVerseListView::PlayVerseListAudio()
{
    // The player is shared, so pause and resume apply only when this panel started the audio. If
    // another view owns it, the button falls through to starting this list.
    const bool owner = BAP_GetPlayInfo().View == static_cast<QObject *>(this);
    if (BAP_IsPlaying() && owner) {
        BAP_Pause();
    } else if (BAP_IsPaused() && owner) {
        BAP_Resume();
    } else if (BAP_HasVerseTiming()) {
        if (ConcordanceView()) {
            // A concordance line stands for one verse, so the range end is passed as -1 and the
            // line number takes the place of the list index.
            const int line = FFrameConcordanceView1->SelectedOrFirstVisibleLine();
            if (line >= 0)
                BAP_PlayVerse(FFrameConcordanceView1->LineVerse(line), false, this, false, -1, line, true);
        } else {
            const int first = FFrameResourceView1->NextPrev.First;
            if (first >= 0 && first < static_cast<int>(FVerseList.size())) {
                // Set before the play call, because marking the entry may follow from it at once.
                FFrameResourceView1->ForceSmoothScrollOnNextAudioHilight = true;
                PlayListEntry(first, true);
            }
        }
    }
}

// A plain click reads on through the list from this entry, while a shift click reads this entry
// alone, as the continue flag is the opposite of shiftClicked.
void TFrameVerseListView::PlayEntryAudio(int listIndex, bool shiftClicked)
{
    if (!BAP_HasAudio())
        return;
    int start = 0, end = 0;
    EntryRange(listIndex, start, end);
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    // A paused entry doesn't count as playing, so clicking it starts it again from its beginning
    // instead of resuming it.
    const bool playingThis =
        BAP_IsPlaying() && info.View == static_cast<QObject *>(this) && info.CallerIndex == listIndex;
    if (start >= 0 && !playingThis) {
        if (!shiftClicked)
            FFrameResourceView1->ForceSmoothScrollOnNextAudioHilight = true;
        BAP_PlayVerse(start, false, this, false, end, listIndex, !shiftClicked);
    } else {
        // A second click on the entry being read stops it.
        BAP_Reset();
    }
}

// Works like PlayEntryAudio, but the index is a concordance line and the range end is always -1.
// Here verse timing is required as well.
void TFrameVerseListView::PlayLineAudio(int line, bool shiftClicked)
{
    if (!BAP_HasAudio() || !BAP_HasVerseTiming() || !FFrameConcordanceView1)
        return;
    const int verse = FFrameConcordanceView1->LineVerse(line);
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    const bool playingThis = BAP_IsPlaying() && info.View == static_cast<QObject *>(this) && info.CallerIndex == line;
    if (verse >= 0 && !playingThis)
        BAP_PlayVerse(verse, false, this, false, -1, line, !shiftClicked);
    else
        BAP_Reset();
}

void TFrameVerseListView::PlayAudioMenuItem()
{
    if (!BAP_HasAudio())
        return;
    // PrepareRightClickMenu stored this number: a line in the concordance view, a list index in
    // the full view. Passing true as the shift argument makes the menu read just that one entry.
    const int tag = PUPlayVerseAudio->data().toInt();
    if (ConcordanceView()) {
        PlayLineAudio(tag, true);
    } else {
        // PlayEntryAudio doesn't load the page itself, unlike PlayListEntry, so it is done here.
        FFrameResourceView1->LoadPageForVerseListIndex(tag);
        PlayEntryAudio(tag, true);
    }
}

int TFrameVerseListView::NextLineOfOtherVerse(int line, bool forward) const
{
    if (!FFrameConcordanceView1)
        return -1;
    const int count = FFrameConcordanceView1->LineCount();
    const int verse = FFrameConcordanceView1->LineVerse(line);
    for (int i = forward ? line + 1 : line - 1; i >= 0 && i < count; i += forward ? 1 : -1)
        if (FFrameConcordanceView1->LineVerse(i) != verse)
            return i;
    return -1;
}

void TFrameVerseListView::AudioBarPrevNext(bool next)
{
    const TBAP_PlayInfo info = BAP_GetPlayInfo();
    if (!BAP_HasAudio() || info.View != static_cast<QObject *>(this))
        return;
    // Each step starts with the continue flag set, so even after a single entry was played the
    // list is read on from the new place.
    const int index = info.CallerIndex;
    if (ConcordanceView()) {
        const int line = NextLineOfOtherVerse(index, next);
        if (line >= 0)
            BAP_PlayVerse(FFrameConcordanceView1->LineVerse(line), false, this, false, -1, line, true);
        return;
    }
    const int target = next ? index + 1 : index - 1;
    // At either end of the list nothing is started and the current entry goes on.
    if (target >= 0 && target < static_cast<int>(FVerseList.size()))
        PlayListEntry(target, true);
}

// --- following the player

void TFrameVerseListView::UpdateAudio()
{
    // The play and reset calls below can bring the player's update handler back into this method.
    // The flag turns such nested calls away, and the rollback clears it on every way out.
    if (FUpdatingAudio)
        return;
    const QScopedValueRollback<bool> guard(FUpdatingAudio, true);
    TBAP_PlayInfo info = BAP_GetPlayInfo();
    bool owner = info.View == static_cast<QObject *>(this);
    // Ticks are needed only while this panel's own audio moves; otherwise the player's update
    // calls are enough.
    if (BAP_IsPlaying() && owner)
        TimerAudio->start();
    else
        TimerAudio->stop();
    const bool concordance = ConcordanceView();
    int index = info.CallerIndex;
    if (BAP_HasVerseTiming()) {
        const bool left = LeftMouseButtonHeld();
        ToolbarAudio->show();
        const bool stopped = !BAP_IsPlaying() && !BAP_IsPaused();
        // Four things must hold to move on: reading was started with the continue flag, this panel
        // owns the audio, the player is neither playing nor paused, and info.Stopped is false,
        // which tells a natural end from a stop.
        if (info.CallerFlag && owner && stopped && !info.Stopped) {
            // The entry was read to its end: the next one follows.
            if (concordance) {
                // Going to the very next line could read the same verse again, so the search is
                // for the next line with another verse.
                index = NextLineOfOtherVerse(index, true);
                if (index >= 0)
                    BAP_PlayVerse(FFrameConcordanceView1->LineVerse(index), false, this, false, -1, index, true);
                else
                    BAP_Reset();
            } else if (index + 1 < static_cast<int>(FVerseList.size())) {
                index = index + 1;
                PlayListEntry(index, true);
            } else {
                index = -1;
                BAP_Reset();
            }
            // The play or reset call changed the player's state, so the copy taken at the start is
            // out of date for the bar and the mark.
            info = BAP_GetPlayInfo();
            owner = info.View == static_cast<QObject *>(this);
        }
        const bool busy = BAP_IsPlaying() || BAP_IsPaused();
        ToolbarAudio->SetPlaying(owner               ? (BAP_IsPlaying()  ? psPlaying
                                                        : BAP_IsPaused() ? psPaused
                                                                         : psStopped)
                                 : info.View && busy ? psPlayingOther
                                                     : psStopped);
        // The index of the last entry decides the bar's next button: with five entries it is 4, so
        // entry 4 has only a previous one and entry 0 only a next one.
        const int last =
            concordance ? FFrameConcordanceView1->LineCount() - 1 : static_cast<int>(FVerseList.size()) - 1;
        if (!owner || !busy)
            ToolbarAudio->Clear();
        else
            ToolbarAudio->SetAudioProgress(0, 0, info.CallerIndex > 0, info.CallerIndex < last);
        MarkAudioEntry(info, info.CallerIndex, owner, owner && busy && (HilightAudioVerse || ScrollAudioVerse), left);
        UpdatePlayWidgets();
    } else {
        // The handler goes first and the reload follows. The other way round, the new page would
        // be built while widgets were still on offer.
        FFrameResourceView1->SetOnBibleVersePlayAudioEvent(nullptr);
        const bool widgets = concordance ? FFrameConcordanceView1->HasPlayWidgets()
                                         : FResourceViewLoaded && FFrameResourceView1->HasAudioLinks();
        if (widgets && !FVerseList.empty())
            Reload(false);
        ToolbarAudio->hide();
    }
    // A hidden panel stops its audio, but only once the main form reports valid docking.
    if (!isVisible() && MainFormIntf && MainFormIntf->DockingValid())
        StopAudio();
}

// FLastHighlightedVerseAudio holds the index already dealt with, so marking and scrolling happen
// once per entry and not at every tick. It goes back to -1 when the mark is cleared.
void TFrameVerseListView::MarkAudioEntry(const TBAP_PlayInfo &info, int index, bool owner, bool active, bool left)
{
    if (ConcordanceView()) {
        if (active && index != FLastHighlightedVerseAudio) {
            if (HilightAudioVerse)
                FFrameConcordanceView1->SetAudioLine(index);
            if (ScrollAudioVerse && !left)
                FFrameConcordanceView1->CenterVerse(info.StartVerse);
            if (!(left && ScrollAudioVerse))
                FLastHighlightedVerseAudio = index;
        } else if (!active && FFrameConcordanceView1->AudioLine() >= 0) {
            FFrameConcordanceView1->SetAudioLine(-1);
            FLastHighlightedVerseAudio = -1;
        }
        return;
    }
    TFrameResourceView *view = FFrameResourceView1;
    if (!view->IsLoaded())
        return;
    const bool continuous = BAP_UseContinuousScroll();
    if (active && index != FLastHighlightedVerseAudio) {
        // An entry is scrolled to only when the list is being read on. Continuous scrolling does
        // its own moving below, so the jump is left out then.
        const bool scroll = info.CallerFlag && !continuous && ScrollAudioVerse && !left;
        view->HighlightVerseAudioInList(index, scroll, false, !HilightAudioVerse);
        // With the button held nothing scrolls: the mark is set again once it is released.
        if (!(left && ScrollAudioVerse))
            FLastHighlightedVerseAudio = index;
    } else if (!active && FLastHighlightedVerseAudio >= 0) {
        view->HighlightVerseAudioInList(-1, false, false, false);
        FLastHighlightedVerseAudio = -1;
    }
    // Unlike the mark, this runs at every pass and moves the view with the fraction of the entry
    // already read. Fractions of exactly 0 and 1 are left out.
    if (continuous && BAP_IsPlaying() && owner && info.CallerFlag && !left) {
        const float fraction = BAP_GetSegmentProgressFraction();
        if (fraction > 0 && fraction < 1)
            view->ScrollVerseMiddlePct(index, fraction, true);
    }
}

void TFrameVerseListView::UpdatePlayWidgets()
{
    // The full view's page offers play widgets while it has a handler for them.
    if (!FFrameResourceView1->OnBibleVersePlayAudioEvent())
        FFrameResourceView1->SetOnBibleVersePlayAudioEvent(
            [this](int listIndex, bool shift) { PlayEntryAudio(listIndex, shift); });
    if (FVerseList.empty())
        return;
    if (ConcordanceView()) {
        const bool has = FFrameConcordanceView1->HasPlayWidgets();
        // The page is reloaded only when its widgets disagree with the settings. Adding them needs
        // both settings, while switching off the general one is enough to remove them.
        if ((ConcordanceViewIncludeWidgets && IncludePlayButtonOnVerseBibleView && !has) ||
            (!IncludePlayButtonOnVerseBibleView && has))
            Reload(false);
        return;
    }
    TFrameResourceView *view = FFrameResourceView1;
    if (!FResourceViewLoaded || !view->IsLoaded())
        return;
    const bool has = view->HasAudioLinks();
    // Pages in ParaMode are left out of the adding test: if such a page has no audio links, it
    // would otherwise be reloaded at every pass.
    if ((IncludePlayButtonOnVerseBibleView && !has && !view->BibleViewProperties().ParaMode) ||
        (!IncludePlayButtonOnVerseBibleView && has))
        Reload(false);
}

void TFrameVerseListView::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    UpdateAudio();
}

void TFrameVerseListView::hideEvent(QHideEvent *event)
{
    TovDPIAwareFrame_Base::hideEvent(event);
    // Qt has already marked the panel as not visible when this event arrives, so the last check in
    // UpdateAudio can stop the audio.
    UpdateAudio();
}
