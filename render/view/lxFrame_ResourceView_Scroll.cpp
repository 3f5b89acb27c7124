// Positions of the page: scroll setters, eased scrolling with its jump rule, the verse at the top, words and
// bookmarks, verse-list sync, scrolling to anchors, elements, hits and verses, and the position queries.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_MainForm.h"
#include "render/text/LXHtmlText.h"
#include "settings/LXSettings.h"
#include "uikit/ovTimer.h"

#include <QComboBox>
#include <QLocale>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>

namespace {

// Verse 5 has the container id Zlxbidvctnr5. Scrolling by verse works only while the ids in the
// page are built the same way.
const QString ContainerPrefix = QStringLiteral("Zlxbidvctnr");
// SetScrollBookmark spells this prefix out again in its pattern. Both must change together, or the
// marks written here no longer parse and lead to the top of the page.
const QString BookmarkPrefix = QStringLiteral("_LXBmark1_");

} // namespace

QString TFrameResourceView::VerseContainerID(int verse) const
{
    return ContainerPrefix + QString::number(verse);
}

// The gate for the setters below. When it is false they store the wish in an OnIdle member and
// call IdleUpdate, and a newer wish of the same kind replaces the older one. The browser pointer
// is tested before it is used, so callers may rely on it being set after a true answer.
bool TFrameResourceView::ReadyForScrolling() const
{
    return FLoaded && FBrowserFrame && FBrowserFrame->PageReady() && FBrowserFrame->BeenSizedVisible();
}

// --- eased scrolling

void TFrameResourceView::SetPosition(int value, bool allowEased)
{
    SetScrollPos(value, allowEased, false);
}

void TFrameResourceView::SetScrollPos(int value, bool allowEased, bool fast)
{
    if (!ReadyForScrolling()) {
        StopSmoothScroll();
        FSetScrollPosOnIdle = value;
        FSetScrollPosOnIdleAllowEased = allowEased;
        IdleUpdate();
        return;
    }
    // Cleared before scrolling because Position() reports a waiting value first; left in place, it
    // would hide the real position.
    FSetScrollPosOnIdle = -1;
    // A hidden view jumps, since nobody would see the animation.
    if (allowEased && isVisible()) {
        StartEasedScroll(value, fast);
        return;
    }
    StopSmoothScroll();
    FBrowserFrame->Send(QStringLiteral("scroll"), {{QStringLiteral("y"), value}, {QStringLiteral("duration"), 0}});
}

void TFrameResourceView::StartEasedScroll(int target, bool fast)
{
    // The target is given twice: as the y argument for the page, and as a number that
    // SendEasedScroll can limit to the page's height.
    SendEasedScroll(QStringLiteral("scroll"), {{QStringLiteral("y"), target}}, target, fast);
}

void TFrameResourceView::ScrollToElement(const QString &id, const QString &align, bool allowEased, bool fast)
{
    const QVariantMap args{{QStringLiteral("id"), id}, {QStringLiteral("align"), align}};
    if (allowEased && isVisible()) {
        // The element's place is not known here, so -1 tells SendEasedScroll to leave out the
        // limit and the y argument.
        SendEasedScroll(QStringLiteral("scrollToElement"), args, -1, fast);
        return;
    }
    StopSmoothScroll();
    QVariantMap jump = args;
    jump.insert(QStringLiteral("duration"), 0);
    FBrowserFrame->Send(QStringLiteral("scrollToElement"), jump);
}

// Sends one scroll command with a duration and a token. A target of -1 means the page finds the
// place itself. When the page's dimensions cannot be had, nothing is sent and only the time of the
// request is noted.
void TFrameResourceView::SendEasedScroll(const QString &command, QVariantMap args, int target, bool fast)
{
    const int64_t now = TovTimer::GetTickCount();
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (FLoaded && FBrowserFrame && FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos)) {
        // Keeps the target within the scrollable range: in a page 5000 high with a window of 800,
        // a target of 4900 becomes 4200. A page shorter than the window gives 0.
        if (target >= 0)
            target = std::min(target, std::max(0, docSize.height() - clientSize.height()));
        // Ends the previous animation and drops its midway callback before the progress record is
        // filled again.
        StopSmoothScroll();
        int duration = 0;
        // Requests less than 100 ms apart (held keys, fast wheel turns) jump instead of queueing animations.
        if (now - FLastSmoothScrollTime >= 100) {
            duration = fast ? 200 : 400;
            FSmoothScrollingProgress.Easing.Init(scrollPos.y(), std::max(target, 0), duration, etQuartEaseInOut);
            FSmoothScrollingProgress.Scrolling = true;
        }
        args.insert(QStringLiteral("duration"), duration);
        // The token rises for jumps too, so late notices from an earlier animation no longer match
        // and EaseNotified ignores them.
        args.insert(QStringLiteral("token"), ++FSmoothScrollingProgress.Token);
        // Replaces the y already in the arguments with the limited value.
        if (target >= 0)
            args.insert(QStringLiteral("y"), target);
        FBrowserFrame->Send(command, args);
    }
    // Noted for jumps as well, so the 100 ms count from the last request and not from the last
    // animation. Requests at 0, 50 and 120 ms give one animation and two jumps.
    FLastSmoothScrollTime = now;
}

void TFrameResourceView::StopSmoothScroll()
{
    // The midway callback is dropped even when no animation is running; the stop command goes out
    // only when one is.
    FSmoothScrollingProgress.AudioElementHighlightOnMid = nullptr;
    if (!FSmoothScrollingProgress.Scrolling)
        return;
    FSmoothScrollingProgress.Scrolling = false;
    if (FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("stopEase"));
}

void TFrameResourceView::EaseNotified(const QString &name, int token)
{
    // Notices of a replaced or stopped animation end here.
    if (token != FSmoothScrollingProgress.Token || !FSmoothScrollingProgress.Scrolling)
        return;
    if (FSmoothScrollingProgress.AudioElementHighlightOnMid) {
        // Moved out and cleared before the call, so that it runs once and a callback set by onMid
        // itself is not wiped afterwards. Any notice that passes the test above triggers it, the
        // final one included.
        const std::function<void()> onMid = std::move(FSmoothScrollingProgress.AudioElementHighlightOnMid);
        FSmoothScrollingProgress.AudioElementHighlightOnMid = nullptr;
        onMid();
    }
    if (name == QLatin1String("easeDone")) {
        FSmoothScrollingProgress.Scrolling = false;
        IdleUpdate();
        Q_EMIT AnimationFinished();
    }
}

// --- verses, words and bookmarks

void TFrameResourceView::SetTopVerse(int value, bool allowEased)
{
    if (!ReadyForScrolling()) {
        FSetTopVerseOnIdle = value;
        FSetTopVerseOnIdleAllowEased = allowEased;
        IdleUpdate();
        return;
    }
    // -1 means that no verse is waiting. TopVerse() reports a waiting verse first, so it must be
    // cleared once the scroll is sent.
    FSetTopVerseOnIdle = -1;
    ScrollToElement(VerseContainerID(value), QStringLiteral("top"), allowEased, false);
}

void TFrameResourceView::SetFirstWordIndexVisible(int value)
{
    if (!ReadyForScrolling()) {
        FSetFirstWordIndexVisibleOnIdle = value;
        IdleUpdate();
        return;
    }
    FSetFirstWordIndexVisibleOnIdle = -1;
    if (!FCurrentSource.isEmpty())
        FBrowserFrame->Send(QStringLiteral("firstWord"), {{QStringLiteral("index"), value}});
}

int TFrameResourceView::FirstWordIndexVisible() const
{
    // A waiting index is reported as if it were already in place, so a caller that reads just
    // after setting gets its own value back.
    if (FSetFirstWordIndexVisibleOnIdle >= 0)
        return FSetFirstWordIndexVisibleOnIdle;
    if (!FLoaded || !FBrowserFrame || FCurrentSource.isEmpty())
        return 0;
    return FBrowserFrame->State().FirstWord;
}

QString TFrameResourceView::ScrollBookmark() const
{
    // A mark still waiting for the page is returned unchanged, so saving the place before the page
    // is ready does not lose it.
    if (!FSetScrollBookmarkOnIdle.isEmpty())
        return FSetScrollBookmarkOnIdle;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->PageReady())
        return QString();
    const int top = FBrowserFrame->State().ScrollPos.y();
    const int height = FBrowserFrame->State().DocSize.height();
    if (top <= 0 || height <= 0)
        return QString();
    // The fraction in single precision, written with the user's decimal separator; no text-range part.
    const float fraction = static_cast<float>(top) / static_cast<float>(height);
    // A top of 1200 in a page 4800 high gives _LXBmark1_0.25_, or 0,25 where the locale writes a
    // comma. At the very top the result is the empty string instead.
    return BookmarkPrefix + QLocale().toString(static_cast<double>(fraction), 'g', 15) + u'_';
}

void TFrameResourceView::SetScrollBookmark(const QString &value)
{
    if (!ReadyForScrolling()) {
        FSetScrollBookmarkOnIdle = value;
        IdleUpdate();
        return;
    }
    FSetScrollBookmarkOnIdle.clear();
    // The first group takes digits, commas and periods up to the next underscore; the second takes
    // the rest, line breaks included.
    static const QRegularExpression pattern(QStringLiteral("\\A_LXBmark1_([,.\\d]+)_(.*)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    double fraction = 0;
    QString mark = value;
    const QRegularExpressionMatch match = pattern.match(value);
    if (match.hasMatch()) {
        bool ok = false;
        // Accepts marks written under either decimal separator: 0,25 and 0.25 both give 0.25. Text
        // that does not convert counts as 0.
        fraction = match.captured(1).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fraction = 0;
        mark = match.captured(2);
    }
    // A text-range part cannot be placed in this browser: it takes the path of a mark that did not fit the page. The
    // page measures its height when it moves, once it is laid out and shown.
    StopSmoothScroll();
    // A value that does not match the pattern still gets here, with fraction 0, and so goes to the
    // top.
    FBrowserFrame->Send(QStringLiteral("scrollFraction"), {{QStringLiteral("fraction"), fraction}});
}

void TFrameResourceView::SetActiveVerse(int value)
{
    if (!ReadyForScrolling()) {
        FSetActiveVerseOnIdle = value;
        IdleUpdate();
        return;
    }
    FSetActiveVerseOnIdle = -1;
    // Remembered even when highlighting is off, because TopVerse() and HotVerse() fall back on it.
    FLastActiveVerse = value;
    if (HighlightActiveVerse)
        SetActiveVerseHighlight(value);
    if (MainFormIntf)
        MainFormIntf->AfterResourceDocumentUpdate();
}

// Finds the row that holds the verse, loads its page of the list if another one is shown, and
// leaves the scrolling to an idle pass. Returns false, with no scroll asked for, when the view
// shows no verse list or no row fits.
bool TFrameResourceView::VerseListSync(int verseNum, bool allowEased, bool animateHighlightOut)
{
    if (FResourceTextType != rttVerseList || FBibleTextVerseList.empty())
        return false;
    StopHighlightOut();
    int index = -1;
    // Range ends are used only when there is one for each verse; otherwise rows match by their
    // exact verse.
    const bool withRanges = FBibleTextProxRangeList.size() == FBibleTextVerseList.size();
    // Stops at the first match, so a verse listed twice leads to its first row.
    for (size_t i = 0; i < FBibleTextVerseList.size() && index < 0; ++i) {
        const int verse = FBibleTextVerseList[i];
        // A row starting at 100 with range end 105 also matches verse 103. An end of 0 means no
        // range, and only verse 100 matches.
        const int rangeEnd = withRanges ? FBibleTextProxRangeList[i] : 0;
        if (verse == verseNum || (withRanges && verse <= verseNum && rangeEnd != 0 && rangeEnd >= verseNum))
            index = static_cast<int>(i);
    }
    if (index < 0)
        return false;
    const bool pageChosen = FPageSelector && FPageSelector->currentIndex() >= 0;
    if (!pageChosen || index < NextPrev.First || index > NextPrev.Last) {
        // Rounds down to the start of the row's page: with 50 rows to a page, index 120 gives 100.
        NextPrev.First = (index / VerseListPageSize) * VerseListPageSize;
        LoadVerses(FBibleTextVerseList, FBibleTextProxRangeList, FLAsVerseList, ResultHighlightData(), false);
    }
    // The row's own verse is the target, not the one asked for, since the row is found under its
    // first verse: 103 within 100 to 105 scrolls to 100. It is set after LoadVerses so that the
    // load cannot undo it.
    FScrollVerseOnIdle = FBibleTextVerseList[index];
    FScrollVerseOnIdleAllowEased = allowEased;
    FAnimateHighlightOut = animateHighlightOut;
    IdleUpdate();
    return true;
}

void TFrameResourceView::ScrollToVerse(int verse, bool allowEased, bool animateHighlightOut)
{
    // Another verse than the one that waits for the page (the idle pass asks again for that one) is the newest wish:
    // it decides where the page stands and which verse is active, not a verse for the top or an active verse asked
    // before it that still wait for the page (a tab change keeps the old page's verses that way, and a link's verse
    // follows it).
    if (verse != FScrollVerseOnIdle) {
        FSetTopVerseOnIdle = -1;
        FSetActiveVerseOnIdle = -1;
    }
    // Read before the new wish is merged in, so a fade asked for by VerseListSync still counts
    // when the later call does not ask for one.
    const bool fade = FAnimateHighlightOut;
    FAnimateHighlightOut = fade || animateHighlightOut;
    if (!ReadyForScrolling()) {
        FScrollVerseOnIdle = verse;
        FScrollVerseOnIdleAllowEased = allowEased;
        IdleUpdate();
        return;
    }
    FScrollVerseOnIdle = -1;
    FLastActiveVerse = verse;
    if (HighlightActiveVerse || animateHighlightOut || fade)
        SetActiveVerseHighlight(verse);
    // A verse for the top asked after this verse (and waiting with it for the page) decides where the page stands.
    if (FSetTopVerseOnIdle != -1)
        return;
    // The first verse goes to position 0 and not to its container, so that whatever stands above
    // it on the page is shown too.
    if (!FBibleTextVerseList.empty() && verse == FBibleTextVerseList.front())
        SetScrollPos(0, allowEased, false);
    else
        ScrollToElement(VerseContainerID(verse), QStringLiteral("top"), allowEased, false);
}

// --- anchors, elements, hits and fractions

void TFrameResourceView::PositionToNamedAnchor(QString anchor)
{
    // With or without the leading # the same anchor is meant, and the waiting name is stored
    // without it.
    if (anchor.startsWith(u'#'))
        anchor.remove(0, 1);
    if (!ReadyForScrolling()) {
        FScrollAnchorOnIdle = anchor;
        IdleUpdate();
        return;
    }
    FScrollAnchorOnIdle.clear();
    // The answers arrive later, when the view may already be gone; the guarded pointer then reads
    // as null.
    const QPointer<TFrameResourceView> self(this);
    // Returns whether the anchor was found, a negative top meaning it was not. The first answer
    // uses this to decide on a second try.
    const auto scrollTo = [self](const QVariant &top) {
        if (self && top.toInt() >= 0)
            self->SetScrollPos(top.toInt(), true, false);
        return self && top.toInt() >= 0;
    };
    FBrowserFrame->Send(
        QStringLiteral("anchorTop"), {{QStringLiteral("name"), anchor}}, [self, scrollTo, anchor](const QVariant &top) {
            if (scrollTo(top) || !self || !self->FBrowserFrame)
                return;
            // Second try with the # put back, for pages that have it in the anchor's name. If this
            // fails too, the page stays where it is.
            self->FBrowserFrame->Send(QStringLiteral("anchorTop"), {{QStringLiteral("name"), u'#' + anchor}}, scrollTo);
        });
}

void TFrameResourceView::ScrollIDIntoView(const QString &id)
{
    if (!ReadyForScrolling()) {
        FScrollIDOnIdle = id;
        IdleUpdate();
        return;
    }
    FScrollIDOnIdle.clear();
    ScrollElementToMiddle(id, false);
}

void TFrameResourceView::ScrollElementToMiddle(const QString &id, bool eased)
{
    if (!FBrowserFrame)
        return;
    // True animates even in a hidden view. False does not mean a jump: it goes through
    // ScrollToElement, which animates when the view is visible and jumps otherwise.
    if (eased) {
        SendEasedScroll(QStringLiteral("scrollToElement"),
                        {{QStringLiteral("id"), id}, {QStringLiteral("align"), QStringLiteral("middle")}}, -1, false);
        return;
    }
    ScrollToElement(id, QStringLiteral("middle"), true, false);
}

void TFrameResourceView::ScrollIDToTop(const QString &id)
{
    // Always carried out by an idle pass, after whatever the caller does next.
    if (FScrollIDToTopOnIdle.isEmpty() || !ReadyForScrolling()) {
        // With nothing waiting, a call only stores the id. The scroll takes place when the method
        // is called again while an id waits and the page is ready.
        FScrollIDToTopOnIdle = id;
        IdleUpdate();
        return;
    }
    FScrollIDToTopOnIdle.clear();
    ScrollToElement(id, QStringLiteral("top"), false, false);
}

void TFrameResourceView::ScrollToKey(TRscScrollKeyDirection direction)
{
    if (!FLoaded || !FBrowserFrame || FKeyCount <= 0)
        return;
    // Steps through the hits and wraps at both ends: with three hits, down from 2 goes to 0 and up
    // from 0 goes to 2.
    FLastScrolledKey += direction == skdDown ? 1 : -1;
    if (FLastScrolledKey < 0)
        FLastScrolledKey = FKeyCount - 1;
    else if (FLastScrolledKey >= FKeyCount)
        FLastScrolledKey = 0;
    const QString id = KeyHighlightID(FLastScrolledKey);
    ScrollIDIntoView(id);
    // The hit becomes the selection.
    FBrowserFrame->Send(QStringLiteral("selectElement"), {{QStringLiteral("id"), id}});
}

void TFrameResourceView::ApplyMiddleScroll(int pos, int currentPos)
{
    // The same position asked twice in a row is ignored, even if the reader has scrolled away in
    // between.
    if (pos == FLastScrollPctPos)
        return;
    // Moves of one or two pixels are not worth an animation: from 500, a target of 502 jumps and
    // 503 is eased.
    if (std::abs(pos - currentPos) > 2) {
        StartEasedScroll(pos, false);
    } else {
        StopSmoothScroll();
        FBrowserFrame->Send(QStringLiteral("scroll"), {{QStringLiteral("y"), pos}, {QStringLiteral("duration"), 0}});
    }
    FLastScrollPctPos = pos;
}

void TFrameResourceView::ScrollMidToPercent(float scrollPct)
{
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos))
        return;
    // scrollPct is a fraction of the page's height, and that point is put in the middle of the
    // window. With a height of 4000, a window of 800 and 0.5 the result is 2000 - 400 = 1600; near
    // the top it stops at 0.
    const int pos = std::max(0, static_cast<int>(std::nearbyint(docSize.height() * static_cast<double>(scrollPct))) -
                                    clientSize.height() / 2);
    ApplyMiddleScroll(pos, scrollPos.y());
}

void TFrameResourceView::ScrollVerseMiddlePct(int verse, float versePos, bool asVerseList)
{
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->PageReady())
        return;
    // Rows of a verse list are looked up by class, verses of a Bible page by their container id.
    const QVariantMap args =
        asVerseList ? QVariantMap{{QStringLiteral("cls"), QStringLiteral("Wlxvli") + QString::number(verse)}}
                    : QVariantMap{{QStringLiteral("id"), VerseContainerID(verse)}};
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("elementRect"), args, [self, versePos](const QVariant &result) {
        if (!self || !self->FBrowserFrame || !result.isValid() || result.isNull())
            return;
        const QVariantMap rect = result.toMap();
        const TLXPageState &state = self->FBrowserFrame->State();
        // The rectangle is measured from the top of the window, so the scroll position is added to
        // get a place in the page.
        const int top =
            static_cast<int>(std::nearbyint(rect.value(QStringLiteral("y")).toDouble())) + state.ScrollPos.y();
        // versePos is the fraction of the verse's height to centre on. With y 300, scroll 1000,
        // height 40, versePos 0.5 and a window of 600, the position is 1300 + 20 - 300 = 1020.
        const int pos =
            std::max(0, top + static_cast<int>(std::nearbyint(versePos * rect.value(QStringLiteral("h")).toDouble())) -
                            state.ClientSize.height() / 2);
        self->ApplyMiddleScroll(pos, self->Position());
    });
}

void TFrameResourceView::ScrollLineOrPage(bool up, bool page)
{
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos))
        return;
    // Lengths in the page's own pixels: a line is 70 screen pixels at the current zoom.
    const int step =
        page ? std::max(clientSize.height() - 20, 20) : static_cast<int>(std::nearbyint(70 / GetBrowserZoomFactor()));
    // A page step leaves 20 pixels of the old view in sight, 780 for a window of 800. A line step
    // is 35 at zoom 2 and 140 at zoom 0.5, so it looks equally long on screen.
    SetScrollPos(scrollPos.y() + (up ? -step : step), true, true);
}

// --- zoom and point queries

double TFrameResourceView::GetBrowserZoomFactor()
{
    // The factor is remembered, so that the last known one can be given while no page is loaded.
    if (FLoaded && FBrowserFrame)
        FLastZoomFactor = FBrowserFrame->ZoomFactor();
    return FLastZoomFactor;
}

int TFrameResourceView::GetBrowserZoomPct()
{
    if (!FLoaded)
        return FLastZoomPct;
    FLastZoomPct = static_cast<int>(std::nearbyint(GetBrowserZoomFactor() * 100));
    return FLastZoomPct;
}

int TFrameResourceView::GetRealZoomPct()
{
    if (FLoaded && isVisible() && FBrowserFrame)
        return GetBrowserZoomPct();
    return GlobalZoomPct;
}

QPoint TFrameResourceView::ScalePointToZoom(const QPoint &point)
{
    // Screen pixels become the page's pixels: divided by the zoom.
    const int pct = std::max(1, GetBrowserZoomPct());
    // Multiplied before dividing, so the integer division loses less: 300 at 150 percent gives
    // 200. The lower limit of 1 on the percentage rules out a division by zero.
    return QPoint(point.x() * 100 / pct, point.y() * 100 / pct);
}

int TFrameResourceView::Position() const
{
    // A waiting position counts as the current one. RenderProcessGone relies on this to bring the
    // reader back to the right place in a new browser.
    if (FSetScrollPosOnIdle >= 0)
        return FSetScrollPosOnIdle;
    if (!FLoaded || !FBrowserFrame)
        return 0;
    return FBrowserFrame->ScrollPos().y();
}

int TFrameResourceView::TopVerse() const
{
    if (FResourceTextType != rttBible && FResourceTextType != rttVerseList)
        return -1;
    if (FSetTopVerseOnIdle >= 0)
        return FSetTopVerseOnIdle;
    // The page's own report comes first; when it has none, the last active verse stands in. A
    // verse still waiting has already been returned above.
    const int top = FLoaded && FBrowserFrame && FBrowserFrame->PageReady() ? FBrowserFrame->State().TopVerse : -1;
    return top != -1 ? top : FLastActiveVerse;
}

int TFrameResourceView::HotVerse() const
{
    const int hover = FLoaded && FBrowserFrame ? FBrowserFrame->State().HoverVerse : -1;
    return hover != -1 ? hover : FLastActiveVerse;
}

bool TFrameResourceView::WordAtPosIsHighlightSpan(int screenX, int screenY) const
{
    // The page reports the word span under the mouse; other points cannot be asked synchronously.
    if (!FLoaded || !FBrowserFrame || QPoint(screenX, screenY) != LastMouseScreenPos)
        return false;
    // Valid only for the point where the mouse was last seen, which is why other points were
    // answered with false.
    return FBrowserFrame->State().HoverWordSpan;
}
