// The verses of an entry's link read aloud for the commentary and book panels.
#include "panels/lxLinkedVerseAudio.h"

#include "audio/BibleAudioPlayer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "panels/lxBibleMenuLogic.h"

#include <QAction>
#include <QWidget>

namespace {

constexpr int LinkedAudioTimerMs = 100;

// Both are needed: without verse timing the player could not keep to the verses of a link.
bool HasTimedAudio()
{
    return BAP_HasAudio() && BAP_HasVerseTiming();
}

} // namespace

TLXLinkedVerseAudio::TLXLinkedVerseAudio(QWidget *panel) : QObject(panel), FPanel(panel)
{
    FTimer.setInterval(LinkedAudioTimerMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        if (!FPanel->isVisible())
            Stop();
        // The player is shared, so another view may have taken it over; watching ends then, as it
        // does when nothing plays.
        if (!BAP_IsPlaying() || BAP_GetPlayInfo().View != static_cast<QObject *>(FPanel))
            FTimer.stop();
    });
}

TLXLinkedVerseAudio::~TLXLinkedVerseAudio()
{
    // The panel may already be in its own destruction here, as this object is its child. Stop
    // merely compares the panel's pointer and calls nothing on it.
    Stop();
}

void TLXLinkedVerseAudio::PrepareMenuItem(QAction *item, const TVerseRangeList &linked) const
{
    const bool timing = HasTimedAudio();
    if (timing && !linked.empty() && ReferenceBible)
        item->setText(QStringLiteral("Play Audio for ") +
                      MenuCaptionText(ReferenceBible->ReadableVerseRefs(linked.front(), false, true,
                                                                        DefaultOmitSingleBookChapterNumber)));
    else
        item->setText(QStringLiteral("Play Audio for Verse from this Link"));
    // Without timing the item is hidden; with timing but no verses it stays visible and disabled.
    // A missing reference Bible costs it just the verse names in its caption.
    item->setEnabled(timing && !linked.empty());
    item->setVisible(timing);
}

void TLXLinkedVerseAudio::Play(const TVerseRangeList &linked)
{
    if (!HasTimedAudio() || linked.empty())
        return;
    // For a link to verses 5-7 and 20 the request names 5 as first and 7 as last verse; 20 is not
    // played.
    BAP_PlayVerse(linked.front().First, false, FPanel, false, linked.front().Last, -1, false);
    FTimer.start();
}

void TLXLinkedVerseAudio::Stop()
{
    // The player is reset only if the current request is this panel's, so that hiding one panel
    // does not silence another.
    if (BAP_HasAudio() && BAP_GetPlayInfo().View == static_cast<QObject *>(FPanel) &&
        (BAP_IsPlaying() || BAP_IsPaused()))
        BAP_Reset();
    FTimer.stop();
}
