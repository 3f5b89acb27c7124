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

const QString ContainerPrefix = QStringLiteral("Zlxbidvctnr");
const QString BookmarkPrefix = QStringLiteral("_LXBmark1_");

} // namespace

QString TFrameResourceView::VerseContainerID(int Verse) const
{
    return ContainerPrefix + QString::number(Verse);
}

bool TFrameResourceView::ReadyForScrolling() const
{
    return FLoaded && FBrowserFrame && FBrowserFrame->PageReady() && FBrowserFrame->BeenSizedVisible();
}

// --- eased scrolling

void TFrameResourceView::SetPosition(int Value, bool AllowEased)
{
    SetScrollPos(Value, AllowEased, false);
}

void TFrameResourceView::SetScrollPos(int Value, bool AllowEased, bool Fast)
{
    if (!ReadyForScrolling()) {
        StopSmoothScroll();
        FSetScrollPosOnIdle = Value;
        FSetScrollPosOnIdleAllowEased = AllowEased;
        IdleUpdate();
        return;
    }
    FSetScrollPosOnIdle = -1;
    if (AllowEased && isVisible()) {
        StartEasedScroll(Value, Fast);
        return;
    }
    StopSmoothScroll();
    FBrowserFrame->Send(QStringLiteral("scroll"), {{QStringLiteral("y"), Value}, {QStringLiteral("duration"), 0}});
}

void TFrameResourceView::StartEasedScroll(int Target, bool Fast)
{
    SendEasedScroll(QStringLiteral("scroll"), {{QStringLiteral("y"), Target}}, Target, Fast);
}

void TFrameResourceView::ScrollToElement(const QString &ID, const QString &Align, bool AllowEased, bool Fast)
{
    const QVariantMap args{{QStringLiteral("id"), ID}, {QStringLiteral("align"), Align}};
    if (AllowEased && isVisible()) {
        SendEasedScroll(QStringLiteral("scrollToElement"), args, -1, Fast);
        return;
    }
    StopSmoothScroll();
    QVariantMap jump = args;
    jump.insert(QStringLiteral("duration"), 0);
    FBrowserFrame->Send(QStringLiteral("scrollToElement"), jump);
}

void TFrameResourceView::SendEasedScroll(const QString &Command, QVariantMap Args, int Target, bool Fast)
{
    const int64_t now = TovTimer::GetTickCount();
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (FLoaded && FBrowserFrame && FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos)) {
        if (Target >= 0)
            Target = std::min(Target, std::max(0, docSize.height() - clientSize.height()));
        StopSmoothScroll();
        int duration = 0;
        // Requests less than 100 ms apart (held keys, fast wheel turns) jump instead of queueing animations.
        if (now - FLastSmoothScrollTime >= 100) {
            duration = Fast ? 200 : 400;
            FSmoothScrollingProgress.Easing.Init(scrollPos.y(), std::max(Target, 0), duration, etQuartEaseInOut);
            FSmoothScrollingProgress.Scrolling = true;
        }
        Args.insert(QStringLiteral("duration"), duration);
        Args.insert(QStringLiteral("token"), ++FSmoothScrollingProgress.Token);
        if (Target >= 0)
            Args.insert(QStringLiteral("y"), Target);
        FBrowserFrame->Send(Command, Args);
    }
    FLastSmoothScrollTime = now;
}

void TFrameResourceView::StopSmoothScroll()
{
    FSmoothScrollingProgress.AudioElementHighlightOnMid = nullptr;
    if (!FSmoothScrollingProgress.Scrolling)
        return;
    FSmoothScrollingProgress.Scrolling = false;
    if (FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("stopEase"));
}

void TFrameResourceView::EaseNotified(const QString &Name, int Token)
{
    if (Token != FSmoothScrollingProgress.Token || !FSmoothScrollingProgress.Scrolling)
        return;
    if (FSmoothScrollingProgress.AudioElementHighlightOnMid) {
        const std::function<void()> onMid = std::move(FSmoothScrollingProgress.AudioElementHighlightOnMid);
        FSmoothScrollingProgress.AudioElementHighlightOnMid = nullptr;
        onMid();
    }
    if (Name == QLatin1String("easeDone")) {
        FSmoothScrollingProgress.Scrolling = false;
        IdleUpdate();
        Q_EMIT AnimationFinished();
    }
}

// --- verses, words and bookmarks

void TFrameResourceView::SetTopVerse(int Value, bool AllowEased)
{
    if (!ReadyForScrolling()) {
        FSetTopVerseOnIdle = Value;
        FSetTopVerseOnIdleAllowEased = AllowEased;
        IdleUpdate();
        return;
    }
    FSetTopVerseOnIdle = -1;
    ScrollToElement(VerseContainerID(Value), QStringLiteral("top"), AllowEased, false);
}

void TFrameResourceView::SetFirstWordIndexVisible(int Value)
{
    if (!ReadyForScrolling()) {
        FSetFirstWordIndexVisibleOnIdle = Value;
        IdleUpdate();
        return;
    }
    FSetFirstWordIndexVisibleOnIdle = -1;
    if (!FCurrentSource.isEmpty())
        FBrowserFrame->Send(QStringLiteral("firstWord"), {{QStringLiteral("index"), Value}});
}

int TFrameResourceView::FirstWordIndexVisible() const
{
    if (FSetFirstWordIndexVisibleOnIdle >= 0)
        return FSetFirstWordIndexVisibleOnIdle;
    if (!FLoaded || !FBrowserFrame || FCurrentSource.isEmpty())
        return 0;
    return FBrowserFrame->State().FirstWord;
}

QString TFrameResourceView::ScrollBookmark() const
{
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
    return BookmarkPrefix + QLocale().toString(static_cast<double>(fraction), 'g', 15) + u'_';
}

void TFrameResourceView::SetScrollBookmark(const QString &Value)
{
    if (!ReadyForScrolling()) {
        FSetScrollBookmarkOnIdle = Value;
        IdleUpdate();
        return;
    }
    FSetScrollBookmarkOnIdle.clear();
    static const QRegularExpression pattern(QStringLiteral("\\A_LXBmark1_([,.\\d]+)_(.*)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    double fraction = 0;
    QString mark = Value;
    const QRegularExpressionMatch match = pattern.match(Value);
    if (match.hasMatch()) {
        bool ok = false;
        fraction = match.captured(1).replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fraction = 0;
        mark = match.captured(2);
    }
    // A text-range part cannot be placed in this browser: it takes the path of a mark that did not fit the page. The
    // page measures its height when it moves, once it is laid out and shown.
    StopSmoothScroll();
    FBrowserFrame->Send(QStringLiteral("scrollFraction"), {{QStringLiteral("fraction"), fraction}});
}

void TFrameResourceView::SetActiveVerse(int Value)
{
    if (!ReadyForScrolling()) {
        FSetActiveVerseOnIdle = Value;
        IdleUpdate();
        return;
    }
    FSetActiveVerseOnIdle = -1;
    FLastActiveVerse = Value;
    if (HighlightActiveVerse)
        SetActiveVerseHighlight(Value);
    if (MainFormIntf)
        MainFormIntf->AfterResourceDocumentUpdate();
}

bool TFrameResourceView::VerseListSync(int VerseNum, bool AllowEased, bool AnimateHighlightOut)
{
    if (FResourceTextType != rttVerseList || FBibleTextVerseList.empty())
        return false;
    StopHighlightOut();
    int index = -1;
    const bool withRanges = FBibleTextProxRangeList.size() == FBibleTextVerseList.size();
    for (size_t i = 0; i < FBibleTextVerseList.size() && index < 0; ++i) {
        const int verse = FBibleTextVerseList[i];
        const int rangeEnd = withRanges ? FBibleTextProxRangeList[i] : 0;
        if (verse == VerseNum || (withRanges && verse <= VerseNum && rangeEnd != 0 && rangeEnd >= VerseNum))
            index = static_cast<int>(i);
    }
    if (index < 0)
        return false;
    const bool pageChosen = FPageSelector && FPageSelector->currentIndex() >= 0;
    if (!pageChosen || index < NextPrev.First || index > NextPrev.Last) {
        NextPrev.First = (index / VerseListPageSize) * VerseListPageSize;
        LoadVerses(FBibleTextVerseList, FBibleTextProxRangeList, FLAsVerseList, ResultHighlightData(), false);
    }
    FScrollVerseOnIdle = FBibleTextVerseList[index];
    FScrollVerseOnIdleAllowEased = AllowEased;
    FAnimateHighlightOut = AnimateHighlightOut;
    IdleUpdate();
    return true;
}

void TFrameResourceView::ScrollToVerse(int Verse, bool AllowEased, bool AnimateHighlightOut)
{
    const bool fade = FAnimateHighlightOut;
    FAnimateHighlightOut = fade || AnimateHighlightOut;
    if (!ReadyForScrolling()) {
        FScrollVerseOnIdle = Verse;
        FScrollVerseOnIdleAllowEased = AllowEased;
        IdleUpdate();
        return;
    }
    FScrollVerseOnIdle = -1;
    FLastActiveVerse = Verse;
    if (HighlightActiveVerse || AnimateHighlightOut || fade)
        SetActiveVerseHighlight(Verse);
    if (FSetTopVerseOnIdle != -1)
        return;
    if (!FBibleTextVerseList.empty() && Verse == FBibleTextVerseList.front())
        SetScrollPos(0, AllowEased, false);
    else
        ScrollToElement(VerseContainerID(Verse), QStringLiteral("top"), AllowEased, false);
}

// --- anchors, elements, hits and fractions

void TFrameResourceView::PositionToNamedAnchor(QString Anchor)
{
    if (Anchor.startsWith(u'#'))
        Anchor.remove(0, 1);
    if (!ReadyForScrolling()) {
        FScrollAnchorOnIdle = Anchor;
        IdleUpdate();
        return;
    }
    FScrollAnchorOnIdle.clear();
    const QPointer<TFrameResourceView> self(this);
    const auto scrollTo = [self](const QVariant &top) {
        if (self && top.toInt() >= 0)
            self->SetScrollPos(top.toInt(), true, false);
        return self && top.toInt() >= 0;
    };
    FBrowserFrame->Send(
        QStringLiteral("anchorTop"), {{QStringLiteral("name"), Anchor}}, [self, scrollTo, Anchor](const QVariant &top) {
            if (scrollTo(top) || !self || !self->FBrowserFrame)
                return;
            self->FBrowserFrame->Send(QStringLiteral("anchorTop"), {{QStringLiteral("name"), u'#' + Anchor}}, scrollTo);
        });
}

void TFrameResourceView::ScrollIDIntoView(const QString &ID)
{
    if (!ReadyForScrolling()) {
        FScrollIDOnIdle = ID;
        IdleUpdate();
        return;
    }
    FScrollIDOnIdle.clear();
    ScrollElementToMiddle(ID, false);
}

void TFrameResourceView::ScrollElementToMiddle(const QString &ID, bool Eased)
{
    if (!FBrowserFrame)
        return;
    if (Eased) {
        SendEasedScroll(QStringLiteral("scrollToElement"),
                        {{QStringLiteral("id"), ID}, {QStringLiteral("align"), QStringLiteral("middle")}}, -1, false);
        return;
    }
    ScrollToElement(ID, QStringLiteral("middle"), true, false);
}

void TFrameResourceView::ScrollIDToTop(const QString &ID)
{
    // Always carried out by an idle pass, after whatever the caller does next.
    if (FScrollIDToTopOnIdle.isEmpty() || !ReadyForScrolling()) {
        FScrollIDToTopOnIdle = ID;
        IdleUpdate();
        return;
    }
    FScrollIDToTopOnIdle.clear();
    ScrollToElement(ID, QStringLiteral("top"), false, false);
}

void TFrameResourceView::ScrollToKey(TRscScrollKeyDirection Direction)
{
    if (!FLoaded || !FBrowserFrame || FKeyCount <= 0)
        return;
    FLastScrolledKey += Direction == skdDown ? 1 : -1;
    if (FLastScrolledKey < 0)
        FLastScrolledKey = FKeyCount - 1;
    else if (FLastScrolledKey >= FKeyCount)
        FLastScrolledKey = 0;
    ScrollIDIntoView(KeyHighlightID(FLastScrolledKey));
}

void TFrameResourceView::ApplyMiddleScroll(int Pos, int CurrentPos)
{
    if (Pos == FLastScrollPctPos)
        return;
    if (std::abs(Pos - CurrentPos) > 2) {
        StartEasedScroll(Pos, false);
    } else {
        StopSmoothScroll();
        FBrowserFrame->Send(QStringLiteral("scroll"), {{QStringLiteral("y"), Pos}, {QStringLiteral("duration"), 0}});
    }
    FLastScrollPctPos = Pos;
}

void TFrameResourceView::ScrollMidToPercent(float ScrollPct)
{
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos))
        return;
    const int pos = std::max(0, static_cast<int>(std::nearbyint(docSize.height() * static_cast<double>(ScrollPct))) -
                                    clientSize.height() / 2);
    ApplyMiddleScroll(pos, scrollPos.y());
}

void TFrameResourceView::ScrollVerseMiddlePct(int Verse, float VersePos, bool AsVerseList)
{
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->PageReady())
        return;
    const QVariantMap args =
        AsVerseList ? QVariantMap{{QStringLiteral("cls"), QStringLiteral("Wlxvli") + QString::number(Verse)}}
                    : QVariantMap{{QStringLiteral("id"), VerseContainerID(Verse)}};
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("elementRect"), args, [self, VersePos](const QVariant &result) {
        if (!self || !self->FBrowserFrame || !result.isValid() || result.isNull())
            return;
        const QVariantMap rect = result.toMap();
        const TLXPageState &state = self->FBrowserFrame->State();
        const int top =
            static_cast<int>(std::nearbyint(rect.value(QStringLiteral("y")).toDouble())) + state.ScrollPos.y();
        const int pos =
            std::max(0, top + static_cast<int>(std::nearbyint(VersePos * rect.value(QStringLiteral("h")).toDouble())) -
                            state.ClientSize.height() / 2);
        self->ApplyMiddleScroll(pos, self->Position());
    });
}

void TFrameResourceView::ScrollLineOrPage(bool Up, bool Page)
{
    QSize docSize, clientSize;
    QPoint scrollPos;
    if (!FLoaded || !FBrowserFrame || !FBrowserFrame->GetDimensions(docSize, clientSize, scrollPos))
        return;
    // Lengths in the page's own pixels: a line is 70 screen pixels at the current zoom.
    const int step =
        Page ? std::max(clientSize.height() - 20, 20) : static_cast<int>(std::nearbyint(70 / GetBrowserZoomFactor()));
    SetScrollPos(scrollPos.y() + (Up ? -step : step), true, true);
}

// --- zoom and point queries

double TFrameResourceView::GetBrowserZoomFactor()
{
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

QPoint TFrameResourceView::ScalePointToZoom(const QPoint &Point)
{
    // Screen pixels become the page's pixels: divided by the zoom.
    const int pct = std::max(1, GetBrowserZoomPct());
    return QPoint(Point.x() * 100 / pct, Point.y() * 100 / pct);
}

int TFrameResourceView::Position() const
{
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
    const int top = FLoaded && FBrowserFrame && FBrowserFrame->PageReady() ? FBrowserFrame->State().TopVerse : -1;
    return top != -1 ? top : FLastActiveVerse;
}

int TFrameResourceView::HotVerse() const
{
    const int hover = FLoaded && FBrowserFrame ? FBrowserFrame->State().HoverVerse : -1;
    return hover != -1 ? hover : FLastActiveVerse;
}

bool TFrameResourceView::WordAtPosIsHighlightSpan(int ScreenX, int ScreenY) const
{
    // The page reports the word span under the mouse; other points cannot be asked synchronously.
    if (!FLoaded || !FBrowserFrame || QPoint(ScreenX, ScreenY) != LastMouseScreenPos)
        return false;
    return FBrowserFrame->State().HoverWordSpan;
}

// --- find

bool TFrameResourceView::FindFirst(const QString &FindString)
{
    if (!ReadyForScrolling()) {
        FFindFirstOnIdle = FindString;
        IdleUpdate();
        return true;
    }
    FFindFirstOnIdle.clear();
    FBrowserFrame->Page()->findText(FindString);
    return true;
}
