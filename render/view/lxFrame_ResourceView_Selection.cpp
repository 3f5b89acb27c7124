// The view's own selection: the snapshot the page pushes when the selection settles, the queries that read it,
// extending the selection while the mouse drags (with its auto-scroll), selecting words, verse numbers and hits,
// copying (never through the browser's own copy, which drops the copy markers) and dragging text out.
#include "render/view/lxFrame_ResourceView.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_MainForm.h"
#include "render/text/LXCopyMarkers.h"
#include "render/text/LXEntryHTML.h"
#include "render/view/LXViewSupport.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QWebEngineView>

#include <climits>

// --- the snapshot

TLXSelectionSnapshot TLXSelectionSnapshot::FromPage(const QVariant &value)
{
    const QVariantMap map = value.toMap();
    TLXSelectionSnapshot snapshot;
    snapshot.Exists = map.value(QStringLiteral("exists")).toBool();
    snapshot.Html = map.value(QStringLiteral("html")).toString();
    snapshot.Text = map.value(QStringLiteral("text")).toString();
    snapshot.WordHtml = map.value(QStringLiteral("word")).toString();
    snapshot.InBracket = map.value(QStringLiteral("bracket")).toBool();
    snapshot.FirstListIndex = map.value(QStringLiteral("first"), -1).toInt();
    snapshot.LastListIndex = map.value(QStringLiteral("last"), -1).toInt();
    return snapshot;
}

void TFrameResourceView::SelectionPushed(const QVariant &snapshot)
{
    FSelection = TLXSelectionSnapshot::FromPage(snapshot);
    // The page settles its selection after the input that made it: the main window's copy command looks again.
    if (MainFormIntf)
        MainFormIntf->ViewSelectionChanged();
    Q_EMIT SelectionChanged();
}

bool TFrameResourceView::SelectionExists() const
{
    return FLoaded && FBrowserFrame && FSelection.Exists;
}

QString TFrameResourceView::SelectedTextOf(const TLXSelectionSnapshot &snapshot, bool asHTML, bool keepMarkup) const
{
    if (!snapshot.Exists)
        return QString();
    if (!IsVersePageType(FResourceTextType))
        return asHTML ? snapshot.Html : snapshot.Text;
    QString html = snapshot.Html;
    if (html.isEmpty())
        return QString();
    if (snapshot.InBracket)
        html.prepend(QStringLiteral("<!--lxcopyitalicon-->"));
    html = ApplyCopyMarkers(html, keepMarkup, HexColorText(ColorFromTColor(MiscColors.KeyHilightColor)));
    return asHTML ? html : PlainTextFromHTML(html);
}

QString TFrameResourceView::GetSelectedText(bool asHTML, bool keepMarkup) const
{
    return SelectionExists() ? SelectedTextOf(FSelection, asHTML, keepMarkup) : QString();
}

QString TFrameResourceView::SelText()
{
    return GetSelectedText(false, false);
}

QString TFrameResourceView::SelectedTextRawHTML()
{
    return GetSelectedText(true, false);
}

QString TFrameResourceView::SelectionSpanExpand()
{
    return SelectionExists() ? FSelection.WordHtml : QString();
}

bool TFrameResourceView::GetSelectedVerseListIndexRange(int &firstIndex, int &lastIndex)
{
    firstIndex = -1;
    lastIndex = -1;
    if (!SelectionExists() || FSelection.FirstListIndex < 0)
        return false;
    firstIndex = std::min(FSelection.FirstListIndex, FSelection.LastListIndex);
    lastIndex = std::max(FSelection.FirstListIndex, FSelection.LastListIndex);
    return true;
}

TVerseRangeList TFrameResourceView::GetSelectedVerseRangeList()
{
    TVerseRangeList ranges;
    int first = -1, last = -1;
    if (!GetSelectedVerseListIndexRange(first, last))
        return ranges;
    const int count = static_cast<int>(FBibleTextVerseList.size());
    if (first >= count || last >= count)
        return ranges;
    if (FResourceTextType == rttBible) {
        ranges.push_back({FBibleTextVerseList[first], FBibleTextVerseList[last]});
    } else if (FResourceTextType == rttVerseList) {
        for (int i = first; i <= last; ++i) {
            const int verse = FBibleTextVerseList[i];
            const int end = i < int(FBibleTextProxRangeList.size()) ? FBibleTextProxRangeList[i] : 0;
            ranges.push_back({verse, end != 0 ? end : verse});
        }
    }
    return ranges;
}

// --- the selection's operations

namespace {

// The page reports a selection it made before it answers the command that made it.
TFrameEmbeddedWB::TReplyCallback AfterSelectionReport(std::function<void()> selected)
{
    if (!selected)
        return {};
    return [selected = std::move(selected)](const QVariant &) { selected(); };
}

} // namespace

void TFrameResourceView::SelectAll(std::function<void()> selected)
{
    if (FLoaded && FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("selectAll"), {}, AfterSelectionReport(std::move(selected)));
}

void TFrameResourceView::SelectNone()
{
    ClearCustomSelection();
}

void TFrameResourceView::ClearCustomSelection()
{
    FSelection = TLXSelectionSnapshot();
    if (FLoaded && FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("selectNone"));
}

void TFrameResourceView::SelectWordAtPos(int screenX, int screenY, std::function<void()> selected)
{
    if (!FLoaded || !FBrowserFrame)
        return;
    const QPoint page = ScalePointToZoom(FBrowserFrame->Browser()->mapFromGlobal(QPoint(screenX, screenY)));
    FBrowserFrame->Send(QStringLiteral("selectWordAt"),
                        {{QStringLiteral("x"), page.x()}, {QStringLiteral("y"), page.y()}},
                        AfterSelectionReport(std::move(selected)));
}

void TFrameResourceView::SelectVerseTag(int verse)
{
    if (FBrowserFrame && verse > 0)
        FBrowserFrame->Send(QStringLiteral("selectVerseTag"), {{QStringLiteral("verse"), verse}});
}

void TFrameResourceView::SetCustomSelectionColors(bool focused)
{
    if (!FBrowserFrame || FNoSelectMode)
        return;
    const QPalette colors = QApplication::palette();
    FBrowserFrame->Send(QStringLiteral("selectionColors"),
                        {{QStringLiteral("text"), HexColorText(colors.color(QPalette::HighlightedText))},
                         {QStringLiteral("back"),
                          focused ? HexColorText(colors.color(QPalette::Highlight)) : QStringLiteral("#808080")}});
}

// --- the drag

void TFrameResourceView::ExtendCustomSelection(QPoint point)
{
    if (!FBrowserFrame || FNoSelectMode || !FMouseInput.Selecting || !FLoaded)
        return;
    const int height = FBrowserFrame->Browser()->height();
    // The point may lie up to 50 pixels above or below the view: how far it lies outside sets the scroll speed.
    const int y = std::clamp(point.y(), -50, height + 50);
    const bool outside = y < 0 || y > height;
    // While the mouse is outside, the timer drives the selection.
    if (TimerInputUpdate.isActive() && outside)
        return;
    TimerInputUpdate.stop();
    const QPoint page = ScalePointToZoom(QPoint(point.x(), y));
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    FBrowserFrame->Send(QStringLiteral("extendSelection"), {{QStringLiteral("x"), page.x()},
                                                            {QStringLiteral("y"), page.y()},
                                                            {QStringLiteral("shift"), shift},
                                                            {QStringLiteral("press"), FMouseInput.Press}});
    const int delta = y < 0 ? y : (y > height ? y - height : 0);
    if (delta != 0) {
        SetScrollPos(std::max(0, Position() + delta), false, false);
        TimerInputUpdate.start();
    }
}

void TFrameResourceView::TimerInputUpdateTimer()
{
    TimerInputUpdate.stop();
    if (FLoaded && FBrowserFrame && FMouseInput.Selecting && !FNoSelectMode) {
        const QPoint point = FBrowserFrame->Browser()->mapFromGlobal(MousePos());
        if (point.y() < 0 || point.y() > FBrowserFrame->Browser()->height())
            ExtendCustomSelection(point);
    }
    IdleUpdate();
}

void TFrameResourceView::EndMouseSelection()
{
    if (!FMouseInput.Selecting)
        return;
    FMouseInput.Selecting = false;
    TimerInputUpdate.stop();
    if (FBrowserFrame)
        FBrowserFrame->Send(QStringLiteral("endSelection"), {{QStringLiteral("press"), FMouseInput.Press}});
}

QPoint TFrameResourceView::MousePos() const
{
    return LastMouseScreenPos.x() == INT_MAX ? QCursor::pos() : LastMouseScreenPos;
}

// --- copying

void TFrameResourceView::SmartBibleCopy(bool plainText, bool append, bool copyAll, bool keepMarkup)
{
    if (!FLoaded || !IsVersePageType(FResourceTextType))
        return;
    if (copyAll) {
        const QString html =
            ApplyCopyMarkers(FCurrentSource, keepMarkup, HexColorText(ColorFromTColor(MiscColors.KeyHilightColor)));
        PutOnClipboard(html, plainText, append);
        return;
    }
    // The page's selection as it is when the command arrives, after every command sent before (a select-all, say):
    // without one, nothing is copied.
    if (!FBrowserFrame)
        return;
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("selection"), {}, [self, plainText, append, keepMarkup](const QVariant &value) {
        if (!self)
            return;
        const TLXSelectionSnapshot snapshot = TLXSelectionSnapshot::FromPage(value);
        if (snapshot.Exists)
            self->PutOnClipboard(self->SelectedTextOf(snapshot, true, keepMarkup), plainText, append);
        else
            Q_EMIT self->CopyFinished();
    });
}

void TFrameResourceView::PutOnClipboard(const QString &html, bool plainText, bool append)
{
    QString plain = PlainTextFromHTML(html);
    if (append)
        plain = SafeClipboardGetText() + QStringLiteral("\r\n") + plain;
    if (plainText || append)
        SafeClipboardSetText(plain);
    else
        SafeClipboardSetHTML(plain, html);
    Q_EMIT CopyFinished();
}

void TFrameResourceView::CopyToClipboard()
{
    if (!FLoaded || !FBrowserFrame)
        return;
    if (IsVersePageType(FResourceTextType)) {
        SmartBibleCopy(ForcePlainTextCopy, false, false, false);
        return;
    }
    // The study-click link goes first, so that its element does not enter the copy.
    const QPointer<TFrameResourceView> self(this);
    FBrowserFrame->Send(QStringLiteral("selection"), {{QStringLiteral("clearStudy"), true}},
                        [self](const QVariant &value) {
                            if (!self)
                                return;
                            const TLXSelectionSnapshot snapshot = TLXSelectionSnapshot::FromPage(value);
                            if (snapshot.Exists) {
                                if (snapshot.Html.isEmpty())
                                    SafeClipboardSetText(snapshot.Text);
                                else
                                    SafeClipboardSetHTML(snapshot.Text, snapshot.Html);
                            }
                            Q_EMIT self->CopyFinished();
                        });
    FHoverClickShown = false;
}

void TFrameResourceView::DragSelectedText()
{
    const QString text = GetSelectedText(false, false);
    if (text.isEmpty() || !FBrowserFrame)
        return;
    FMouseInput.Dragging = true;
    auto *drag = new QDrag(FBrowserFrame->Browser());
    auto *mime = new QMimeData;
    mime->setText(text);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
    FMouseInput.Dragging = false;
}
