// Auto-hidden panels of the docking site: their side bars, tabs, sliding out and back, pinning.
#include "shell/LXDockAutoHide.h"

#include "shell/LXDockTitleBar.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDockWidget>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

#include <algorithm>

namespace {

// The mouse has to rest on a tab this long before its panel slides out, so crossing the bar on the
// way elsewhere opens nothing.
constexpr int HoverDelayMs = 300;
// While a panel is out through hovering, the mouse position is looked up at this interval.
constexpr int LeaveCheckMs = 300;
constexpr int SlideMs = 120;
constexpr int TabPadding = 8;
constexpr int MinimumExtent = 120;
// A share of the site's width for left and right panels, of its height for top and bottom ones.
constexpr int MaximumExtentPercent = 80;

bool IsVerticalSide(TAutoHideSide side)
{
    return side == TAutoHideSide::Left || side == TAutoHideSide::Right;
}

Qt::DockWidgetArea AreaOf(TAutoHideSide side)
{
    switch (side) {
    case TAutoHideSide::Top:
        return Qt::TopDockWidgetArea;
    case TAutoHideSide::Right:
        return Qt::RightDockWidgetArea;
    case TAutoHideSide::Bottom:
        return Qt::BottomDockWidgetArea;
    case TAutoHideSide::Left:
        break;
    }
    return Qt::LeftDockWidgetArea;
}

// Screen coordinates, to be compared with QCursor::pos(): the panel and its tab have different
// parents.
QRect RectOnScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The widget lies in the panel, also across windows (pop-ups and floating parts of it).
bool InsidePanel(const QWidget *widget, const QDockWidget *dock)
{
    // A null widget gives false, which CheckMouseLeft relies on when no widget has the focus.
    for (const QWidget *each = widget; each; each = each->parentWidget())
        if (each == dock)
            return true;
    return false;
}

} // namespace

QString AutoHideSideName(TAutoHideSide side)
{
    switch (side) {
    case TAutoHideSide::Top:
        return QStringLiteral("Top");
    case TAutoHideSide::Right:
        return QStringLiteral("Right");
    case TAutoHideSide::Bottom:
        return QStringLiteral("Bottom");
    case TAutoHideSide::Left:
        break;
    }
    return QStringLiteral("Left");
}

// Left is not looked for by name: it is the answer for "Left" as well as for an empty or unknown
// name.
TAutoHideSide AutoHideSideFromName(const QString &name)
{
    for (TAutoHideSide side : {TAutoHideSide::Top, TAutoHideSide::Right, TAutoHideSide::Bottom})
        if (name.compare(AutoHideSideName(side), Qt::CaseInsensitive) == 0)
            return side;
    return TAutoHideSide::Left;
}

// Compares the gap between each panel edge and the same edge of the site; QRect's right and bottom
// are the last pixel inside, hence the -1. On a tie the earlier entry wins: a panel of 200 x 600
// at (0, 0) in a site of 1000 x 600 has the gaps 0, 800, 0 and 0, and goes to the left, not to the
// top or bottom.
TAutoHideSide NearestSide(const QRect &panel, const QSize &site)
{
    const std::pair<TAutoHideSide, int> distances[] = {
        {TAutoHideSide::Left, panel.left()},
        {TAutoHideSide::Right, site.width() - 1 - panel.right()},
        {TAutoHideSide::Top, panel.top()},
        {TAutoHideSide::Bottom, site.height() - 1 - panel.bottom()},
    };
    const auto nearest = std::min_element(std::begin(distances), std::end(distances),
                                          [](const auto &a, const auto &b) { return a.second < b.second; });
    return nearest->first;
}

// --- the tab

TLXAutoHideTab::TLXAutoHideTab(QDockWidget *dock, TAutoHideSide side, QWidget *parent)
    : QAbstractButton(parent), FDock(dock), FSide(side), FHoverDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("AutoHideTab_") + dock->objectName());
    // A tab that took the focus would look to FocusChanged like a move to another part of the main
    // window, and the panel that is out would slide back.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setToolTip(DockCaptionText(dock->windowTitle()));
    FHoverDelay->setSingleShot(true);
    FHoverDelay->setInterval(HoverDelayMs);
    connect(FHoverDelay, &QTimer::timeout, this, [this]() {
        if (OnHover)
            OnHover();
    });
    setSizePolicy(Vertical() ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  Vertical() ? QSizePolicy::Preferred : QSizePolicy::Fixed);
}

void TLXAutoHideTab::SetOut(bool value)
{
    if (FOut == value)
        return;
    FOut = value;
    update();
}

QSize TLXAutoHideTab::sizeHint() const
{
    const QString caption = DockCaptionText(FDock->windowTitle());
    // The padding counts twice along the bar and once across it: a caption 60 wide in a font 16
    // high needs 76 by 24, turned to 24 by 76 on a vertical side.
    const int along = fontMetrics().horizontalAdvance(caption) + 2 * TabPadding;
    const int across = fontMetrics().height() + TabPadding;
    return Vertical() ? QSize(across, along) : QSize(along, across);
}

void TLXAutoHideTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = QApplication::palette();
    const bool marked = FOut || FHovered;
    painter.fillRect(rect(), marked ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
    painter.setPen(palette.color(QPalette::Mid));
    // One pixel less each way, because a one-pixel outline is drawn on the far side of the
    // rectangle's width and height.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(marked ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::ButtonText));
    const QString caption = DockCaptionText(FDock->windowTitle());
    if (Vertical()) {
        // Read from the top down, as the caption of a panel lying on its side.
        painter.translate(width(), 0);
        painter.rotate(90);
        // After the move to the top right corner and the quarter turn, x runs down the tab and y
        // runs to the left, so width and height change places.
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, caption);
    } else {
        painter.drawText(rect(), Qt::AlignCenter, caption);
    }
}

void TLXAutoHideTab::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    FHovered = true;
    FHoverDelay->start();
    update();
}

void TLXAutoHideTab::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    FHovered = false;
    // A mouse that leaves before the delay is over cancels the pending slide.
    FHoverDelay->stop();
    update();
}

// --- the side bar

TLXAutoHideSideBar::TLXAutoHideSideBar(TAutoHideSide side, QWidget *parent) : QWidget(parent), FSide(side)
{
    setObjectName(QStringLiteral("AutoHideSideBar") + AutoHideSideName(side));
    FTabs = new QBoxLayout(IsVerticalSide(side) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    FTabs->setContentsMargins(2, 2, 2, 2);
    FTabs->setSpacing(3);
    // The stretch keeps the tabs together at the start of the bar. It has to stay the last item:
    // AddTab inserts before it and RemoveTab counts it.
    FTabs->addStretch(1);
    setSizePolicy(IsVerticalSide(side) ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  IsVerticalSide(side) ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    hide();
}

void TLXAutoHideSideBar::AddTab(TLXAutoHideTab *tab)
{
    tab->setParent(this);
    // With two tabs and the stretch the count is 3, so the new tab goes in at index 2, behind the
    // tabs and before the stretch.
    FTabs->insertWidget(FTabs->count() - 1, tab);
    tab->show();
    show();
}

void TLXAutoHideSideBar::RemoveTab(TLXAutoHideTab *tab)
{
    FTabs->removeWidget(tab);
    // One item left is the stretch alone: an empty bar takes no room.
    if (FTabs->count() <= 1)
        hide();
}

void TLXAutoHideSideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = QApplication::palette();
    painter.fillRect(rect(), palette.color(QPalette::Window));
    painter.setPen(palette.color(QPalette::Mid));
    // A line along the edge that meets the panels.
    switch (FSide) {
    case TAutoHideSide::Left:
        painter.drawLine(rect().topRight(), rect().bottomRight());
        break;
    case TAutoHideSide::Right:
        painter.drawLine(rect().topLeft(), rect().bottomLeft());
        break;
    case TAutoHideSide::Top:
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
        break;
    case TAutoHideSide::Bottom:
        painter.drawLine(rect().topLeft(), rect().topRight());
        break;
    }
}

// --- the manager

TLXDockAutoHide::TLXDockAutoHide(QMainWindow *site, QGridLayout *grid)
    : FSite(site), FSlide(new QPropertyAnimation(this)), FLeaveCheck(new QTimer(this))
{
    QWidget *host = grid->parentWidget();
    // A grid of three by three cells: the top and bottom bars span the full width, the left and
    // right ones stand in the middle row, and no bar takes the centre cell.
    const struct
    {
        TAutoHideSide Side;
        int Row, Column, RowSpan, ColumnSpan;
    } places[] = {
        {TAutoHideSide::Top, 0, 0, 1, 3},
        {TAutoHideSide::Left, 1, 0, 1, 1},
        {TAutoHideSide::Right, 1, 2, 1, 1},
        {TAutoHideSide::Bottom, 2, 0, 1, 3},
    };
    for (const auto &place : places) {
        auto *bar = new TLXAutoHideSideBar(place.Side, host);
        grid->addWidget(bar, place.Row, place.Column, place.RowSpan, place.ColumnSpan);
        FBars[place.Side] = bar;
    }
    // One animation serves all panels, with its target changed for each slide. Only one panel can
    // be moving at a time, so a running slide has to be settled before another starts.
    FSlide->setPropertyName("geometry");
    FSlide->setDuration(SlideMs);
    FSlide->setEasingCurve(QEasingCurve::OutCubic);
    connect(FSlide, &QPropertyAnimation::finished, this, [this]() {
        // Slid back: the panel goes out of sight unless it was called out again meanwhile.
        auto *dock = qobject_cast<QDockWidget *>(FSlide->targetObject());
        if (dock && dock != FOut && IsAutoHidden(dock))
            dock->hide();
    });
    FLeaveCheck->setInterval(LeaveCheckMs);
    connect(FLeaveCheck, &QTimer::timeout, this, &TLXDockAutoHide::CheckMouseLeft);
    connect(qApp, &QApplication::focusChanged, this, &TLXDockAutoHide::FocusChanged);
    FSite->installEventFilter(this);
}

TLXDockAutoHide::~TLXDockAutoHide()
{
    for (TEntry &entry : FEntries)
        if (entry.Dock)
            entry.Dock->removeEventFilter(this);
}

void TLXDockAutoHide::SetEnabled(bool value)
{
    // Switching off pins each hidden panel back into the site; switching on moves nothing.
    FEnabled = value;
    if (!value)
        PinAll();
}

TLXDockAutoHide::TEntry *TLXDockAutoHide::Find(const QDockWidget *dock)
{
    // The null test keeps a null argument from matching an entry whose own Dock has become null.
    const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                                 [dock](const TEntry &entry) { return dock && entry.Dock == dock; });
    return it == FEntries.end() ? nullptr : &*it;
}

const TLXDockAutoHide::TEntry *TLXDockAutoHide::Find(const QDockWidget *dock) const
{
    return const_cast<TLXDockAutoHide *>(this)->Find(dock);
}

bool TLXDockAutoHide::IsAutoHidden(const QDockWidget *dock) const
{
    return Find(dock) != nullptr;
}

TAutoHideSide TLXDockAutoHide::SideOf(const QDockWidget *dock) const
{
    const TEntry *entry = Find(dock);
    // Left is also the answer for a panel that is not auto-hidden; IsAutoHidden tells the two
    // apart.
    return entry ? entry->Side : TAutoHideSide::Left;
}

QSize TLXDockAutoHide::DockedSize(const QDockWidget *dock) const
{
    const TEntry *entry = Find(dock);
    return entry ? entry->Docked : QSize();
}

TLXAutoHideTab *TLXDockAutoHide::TabOf(const QDockWidget *dock) const
{
    const TEntry *entry = Find(dock);
    return entry ? entry->Tab : nullptr;
}

TLXAutoHideSideBar *TLXDockAutoHide::SideBar(TAutoHideSide side) const
{
    return FBars.at(side);
}

std::vector<QDockWidget *> TLXDockAutoHide::Panels() const
{
    // A separate list, so that PinAll and ForgetAll can walk it while each step removes an entry
    // from FEntries.
    std::vector<QDockWidget *> panels;
    for (const TEntry &entry : FEntries)
        if (entry.Dock)
            panels.push_back(entry.Dock);
    return panels;
}

void TLXDockAutoHide::AutoHide(QDockWidget *dock)
{
    // A floating panel has no place in the site to measure a nearest side from; it needs the
    // overload that is told the side.
    if (!dock || dock->isFloating() || IsAutoHidden(dock))
        return;
    AutoHide(dock, NearestSide(QRect(dock->mapTo(FSite, QPoint(0, 0)), dock->size()), FSite->size()));
}

void TLXDockAutoHide::AutoHide(QDockWidget *dock, TAutoHideSide side, QSize docked)
{
    if (!dock || IsAutoHidden(dock))
        return;
    if (FOut)
        SlideIn(FOut);
    // Docked, its size across the side is how far it slides out; a floating one brings the size it had out. A site
    // not laid out yet (a layout just restored) has no size to measure: it slides out as far as the size it had
    // docked then, or a third of the site.
    int extent = 0;
    // Only a size handed in by the caller is marked as kept, and only such a size does Pin ask for
    // again.
    const bool kept = !docked.isEmpty();
    if (FSite->isVisible() && (dock->isVisible() || dock->isFloating())) {
        // Carries out pending layout changes first, so the size read next is the current one.
        if (QLayout *layout = FSite->layout(); layout && !dock->isFloating())
            layout->activate();
        // A docked panel of 260 by 600 gets 260 on the left and 600 at the bottom. Where neither
        // branch applies the extent stays 0, which OutRect turns into a third of the site.
        extent = IsVerticalSide(side) ? dock->width() : dock->height();
        if (!kept)
            docked = dock->isFloating() ? QSize() : dock->size();
    } else if (kept) {
        extent = IsVerticalSide(side) ? docked.width() : docked.height();
    }
    // As a window of its own the panel would be placed in screen coordinates, while OutRect and
    // CollapsedRect give coordinates within the site.
    if (dock->isFloating())
        dock->setFloating(false);
    // Out of the layout, which keeps its empty slot; the panel stays a child of the site, hidden.
    FSite->removeDockWidget(dock);
    auto *tab = new TLXAutoHideTab(dock, side, FBars[side]);
    connect(tab, &QAbstractButton::clicked, this, [this, dock]() { SlideOut(dock, true); });
    tab->OnHover = [this, dock]() {
        if (FOut != dock) {
            SlideOut(dock, false);
            // Set after SlideOut, which clears the hover flag and stops the timer; the other way
            // round the panel would not go back when the mouse leaves.
            FOutByHover = true;
            FLeaveCheck->start();
        }
    };
    FBars[side]->AddTab(tab);
    FEntries.push_back({dock, side, tab, extent, docked, kept});
    dock->installEventFilter(this);
    connect(dock, &QObject::destroyed, this, [this, dock]() { Remove(dock); });
    Changed(dock);
}

// Takes away the entry, its tab and any slide of the panel, but does not dock, show or hide the
// panel: Pin and Forget do that afterwards. It also answers the panel's destruction.
void TLXDockAutoHide::Remove(QDockWidget *dock)
{
    const auto it = std::find_if(FEntries.begin(), FEntries.end(),
                                 [dock](const TEntry &entry) { return entry.Tab->Dock() == dock; });
    if (it == FEntries.end())
        return;
    // Copied out first, because erasing the entry makes the iterator invalid.
    TLXAutoHideTab *tab = it->Tab;
    const TAutoHideSide side = it->Side;
    FEntries.erase(it);
    FBars[side]->RemoveTab(tab);
    tab->deleteLater();
    tab->hide();
    if (FOut == dock)
        FOut = nullptr;
    // A slide left running would go on setting the geometry of a panel that the site's layout is
    // about to place.
    if (FSlide->targetObject() == dock) {
        FSlide->stop();
        FSlide->setTargetObject(nullptr);
    }
    // A later AutoHide connects again; without this the panel would collect one connection for
    // each round.
    disconnect(dock, &QObject::destroyed, this, nullptr);
    dock->removeEventFilter(this);
}

void TLXDockAutoHide::Pin(QDockWidget *dock)
{
    if (!IsAutoHidden(dock))
        return;
    // Side and kept size are read before Remove, which destroys the entry they come from.
    const TAutoHideSide side = SideOf(dock);
    const TEntry *entry = Find(dock);
    const QSize kept = entry->Kept ? entry->Docked : QSize();
    FinishSlide();
    Remove(dock);
    Redock(dock, side);
    dock->show();
    dock->raise();
    if (!kept.isEmpty())
        SizeEmptyPlace(dock, kept);
    Changed(dock);
}

void TLXDockAutoHide::ActivateLayouts()
{
    // From the outside in: the host's layout gives the site its size, and the site's layout then
    // shares that out among the panels.
    if (QWidget *host = FSite->parentWidget(); host && host->layout())
        host->layout()->activate();
    if (QLayout *layout = FSite->layout())
        layout->activate();
}

// Steps towards the target over several passes; -1 in a dimension leaves it alone. With a width of
// 200 and a target of 300 the first pass asks for 200 + 2 * 100 = 400. If the site then grants
// 350, the next pass asks for 350 - 2 * 50 = 250. It ends on an exact match or after eight passes.
void TLXDockAutoHide::ResizePinned(QPointer<QDockWidget> dock, QSize target, int attempt)
{
    constexpr int Attempts = 8;
    if (!dock || IsAutoHidden(dock) || FSite->dockWidgetArea(dock) == Qt::NoDockWidgetArea || attempt >= Attempts)
        return;
    ActivateLayouts();
    // The site shares a resize out among its nested columns and rows: what is still missing is asked for twice
    // over, until the panel has its size.
    const int missingWidth = target.width() < 0 ? 0 : target.width() - dock->width();
    const int missingHeight = target.height() < 0 ? 0 : target.height() - dock->height();
    if (missingWidth == 0 && missingHeight == 0)
        return;
    if (missingWidth != 0)
        FSite->resizeDocks({dock.data()}, {dock->width() + 2 * missingWidth}, Qt::Horizontal);
    if (missingHeight != 0)
        FSite->resizeDocks({dock.data()}, {dock->height() + 2 * missingHeight}, Qt::Vertical);
    // Goes through the event loop, so the site can lay itself out before the panel is measured
    // again.
    QTimer::singleShot(0, this, [this, dock, target, attempt]() { ResizePinned(dock, target, attempt + 1); });
}

void TLXDockAutoHide::SizeEmptyPlace(QDockWidget *dock, const QSize &docked)
{
    if (FSite->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
        return;
    if (QLayout *layout = FSite->layout())
        layout->activate();
    // A column (or row) of panels that the panel shares with none docked now was left empty.
    const QRect place = dock->geometry();
    bool columnShared = false;
    bool rowShared = false;
    for (QDockWidget *other : FSite->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == dock || other->isHidden() || other->isFloating() || IsAutoHidden(other) ||
            FSite->dockWidgetArea(other) == Qt::NoDockWidgetArea)
            continue;
        const QRect each = other->geometry();
        // Two spans overlap when each begins before the other ends. With this panel at x 0 to 199,
        // another at 150 to 399 shares its column, and one at 200 to 399 does not.
        columnShared = columnShared || (each.left() <= place.right() && place.left() <= each.right());
        rowShared = rowShared || (each.top() <= place.bottom() && place.top() <= each.bottom());
    }
    // With visible neighbours in both directions no empty column or row is left to size, and their
    // sizes are not disturbed.
    if (columnShared && rowShared)
        return;
    // Sized once the site is laid out again without the side bar the panel leaves (and with the panels pinned
    // along with it).
    const QSize target(columnShared ? -1 : docked.width(), rowShared ? -1 : docked.height());
    // The QPointer becomes null if the panel is destroyed before the timer fires, and ResizePinned
    // then does nothing.
    QTimer::singleShot(0, this,
                       [this, pinned = QPointer<QDockWidget>(dock), target]() { ResizePinned(pinned, target, 0); });
}

void TLXDockAutoHide::PinAll()
{
    for (QDockWidget *dock : Panels())
        Pin(dock);
}

void TLXDockAutoHide::Forget(QDockWidget *dock)
{
    if (!IsAutoHidden(dock))
        return;
    const TAutoHideSide side = SideOf(dock);
    FinishSlide();
    Remove(dock);
    dock->hide();
    Redock(dock, side);
    // Hidden once more, so the panel ends up hidden whatever docking did to its visibility.
    dock->hide();
    Changed(dock);
}

void TLXDockAutoHide::ForgetAll()
{
    for (QDockWidget *dock : Panels())
        Forget(dock);
}

void TLXDockAutoHide::Redock(QDockWidget *dock, TAutoHideSide side)
{
    // The site looks for the panel's empty slot by its object name; only when it has none is the
    // panel added to the area of its side.
    if (!FSite->restoreDockWidget(dock))
        FSite->addDockWidget(AreaOf(side), dock);
}

bool TLXDockAutoHide::RestoreSiteState(const QByteArray &state, int version)
{
    FinishSlide();
    // The site restores the panels it finds by name: under other names for the while, the auto-hidden ones stay out
    // of it, and their places in the stream stay empty slots with the sizes they had.
    const std::vector<QDockWidget *> panels = Panels();
    std::vector<QString> names;
    for (QDockWidget *dock : panels) {
        names.push_back(dock->objectName());
        dock->setObjectName(names.back() + QStringLiteral("#AutoHidden"));
    }
    const bool restored = FSite->restoreState(state, version);
    // The names go back whether or not the restore worked, since a later Redock finds a panel's
    // slot by its name.
    for (size_t i = 0; i < panels.size(); ++i)
        panels[i]->setObjectName(names[i]);
    return restored;
}

QRect TLXDockAutoHide::OutRect(const TEntry &entry) const
{
    // In the site's own coordinates: the panel is a child of the site.
    const QRect site(QPoint(0, 0), FSite->size());
    const int length = IsVerticalSide(entry.Side) ? site.width() : site.height();
    // In a site 1200 wide the largest extent is 960: 260 stays, 1100 becomes 960, 50 becomes 120
    // and an unknown 0 becomes 400. In a site 100 wide 80 percent is less than the minimum, and
    // the maximum is raised to 120 to keep the clamp's bounds in order.
    const int largest = std::max(MinimumExtent, length * MaximumExtentPercent / 100);
    const int extent = entry.Extent > 0 ? std::clamp(entry.Extent, MinimumExtent, largest) : length / 3;
    switch (entry.Side) {
    case TAutoHideSide::Left:
        return {site.left(), site.top(), extent, site.height()};
    case TAutoHideSide::Right:
        // The +1 makes up for QRect's right being the last pixel: in a site 1200 wide an extent of
        // 260 starts at 940.
        return {site.right() + 1 - extent, site.top(), extent, site.height()};
    case TAutoHideSide::Top:
        return {site.left(), site.top(), site.width(), extent};
    case TAutoHideSide::Bottom:
        return {site.left(), site.bottom() + 1 - extent, site.width(), extent};
    }
    return site;
}

// The start of a slide out and the end of a slide back: a strip one pixel thick on the panel's own
// edge of the site.
QRect TLXDockAutoHide::CollapsedRect(const TEntry &entry) const
{
    QRect rect = OutRect(entry);
    switch (entry.Side) {
    case TAutoHideSide::Left:
        rect.setWidth(1);
        break;
    case TAutoHideSide::Right:
        rect.setLeft(rect.right());
        break;
    case TAutoHideSide::Top:
        rect.setHeight(1);
        break;
    case TAutoHideSide::Bottom:
        rect.setTop(rect.bottom());
        break;
    }
    return rect;
}

void TLXDockAutoHide::SlideOut(QDockWidget *dock, bool focus)
{
    TEntry *entry = Find(dock);
    if (!entry)
        return;
    if (FOut && FOut != dock)
        SlideIn(FOut);
    // A panel that is already out does not slide again. A click on its tab only clears the hover
    // flag, so it no longer goes back when the mouse leaves.
    const bool wasOut = FOut == dock && dock->isVisible();
    FOutByHover = false;
    FLeaveCheck->stop();
    if (!wasOut) {
        // If SlideIn has just started to send another panel back, this ends that slide and hides
        // the other panel at once, as the animation is needed here.
        FinishSlide();
        // While this is set, FocusChanged and the event filter do not react to the focus and
        // visibility changes made here.
        FSliding = true;
        FOut = dock;
        entry->Tab->SetOut(true);
        FSlide->setTargetObject(dock);
        FSlide->setStartValue(CollapsedRect(*entry));
        FSlide->setEndValue(OutRect(*entry));
        // Placed on the strip before it is shown, so it does not flash up at its former place.
        dock->setGeometry(CollapsedRect(*entry));
        dock->show();
        dock->raise();
        FSlide->start();
        FSliding = false;
    }
    // Hovering leaves the keyboard focus where it is; a click on the tab brings it into the panel.
    if (focus) {
        dock->activateWindow();
        if (QWidget *content = dock->widget())
            TrySetFocus(content);
    }
}

void TLXDockAutoHide::SlideIn(QDockWidget *dock)
{
    TEntry *entry = Find(dock);
    if (!entry || FOut != dock)
        return;
    // Cleared before the slide starts: the finished handler and FinishSlide take a target that is
    // not FOut as going back, and hide it.
    FOut = nullptr;
    FOutByHover = false;
    FLeaveCheck->stop();
    entry->Tab->SetOut(false);
    if (!dock->isVisible())
        return;
    // Takes over a size changed while the panel was out. In the middle of a slide the current size
    // is only a step on the way and is not kept.
    if (FSlide->state() != QAbstractAnimation::Running)
        entry->Extent = IsVerticalSide(entry->Side) ? dock->width() : dock->height();
    // Its own slide is just stopped, so it turns back from where it is. FinishSlide would hide it
    // at once, as FOut is already cleared.
    if (FSlide->targetObject() == dock)
        FSlide->stop();
    else
        FinishSlide();
    FSlide->setTargetObject(dock);
    FSlide->setStartValue(dock->geometry());
    FSlide->setEndValue(CollapsedRect(*entry));
    FSlide->start();
}

void TLXDockAutoHide::FinishSlide()
{
    if (FSlide->state() != QAbstractAnimation::Running)
        return;
    // Stopping an animation early does not emit finished, so the end state is set by hand below:
    // full size for the panel that is out, hidden for one going back.
    FSlide->stop();
    auto *dock = qobject_cast<QDockWidget *>(FSlide->targetObject());
    if (!dock || !IsAutoHidden(dock))
        return;
    if (dock == FOut)
        dock->setGeometry(FSlide->endValue().toRect());
    else
        dock->hide();
}

void TLXDockAutoHide::MarkOut(QDockWidget *dock)
{
    // Shown some other way (a command that shows the panel): it is out as if slid out.
    TEntry *entry = Find(dock);
    // The entry has to exist: the event filter calls this only after it has found the panel to be
    // auto-hidden.
    if (FOut && FOut != dock)
        SlideIn(FOut);
    FOut = dock;
    FOutByHover = false;
    entry->Tab->SetOut(true);
    dock->setGeometry(OutRect(*entry));
    dock->raise();
}

void TLXDockAutoHide::FocusChanged(QWidget *, QWidget *now)
{
    QDockWidget *out = FOut;
    // A null widget means that the focus left the program altogether; the panel stays out then.
    if (!out || !now || FSliding)
        return;
    if (InsidePanel(now, out)) {
        // Once the focus is in the panel, the mouse no longer decides: it stays until the focus
        // moves elsewhere in the main window.
        FOutByHover = false;
        return;
    }
    // Only a move to another part of the main window sends it back; a dialog of its own does not.
    if (now->window() == FSite->window())
        SlideIn(out);
}

void TLXDockAutoHide::CheckMouseLeft()
{
    QDockWidget *out = FOut;
    if (!out || !FOutByHover) {
        FLeaveCheck->stop();
        return;
    }
    if (InsidePanel(QApplication::focusWidget(), out)) {
        FOutByHover = false;
        FLeaveCheck->stop();
        return;
    }
    const QPoint cursor = QCursor::pos();
    const TEntry *entry = Find(out);
    // The tab counts as part of the panel, since the mouse is still resting there when the hover
    // slide begins.
    if (RectOnScreen(out).contains(cursor) || RectOnScreen(entry->Tab).contains(cursor))
        return;
    SlideIn(out);
}

void TLXDockAutoHide::Changed(QDockWidget *dock)
{
    // AutoHide, Pin and Forget call this last, so the listener sees the finished state.
    if (OnChanged)
        OnChanged(dock);
}

bool TLXDockAutoHide::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FSite) {
        // The site resized: a panel that is out keeps lying along its whole side.
        if (event->type() == QEvent::Resize && FOut && FSlide->state() != QAbstractAnimation::Running)
            if (const TEntry *entry = Find(FOut))
                FOut->setGeometry(OutRect(*entry));
        return QObject::eventFilter(watched, event);
    }
    auto *dock = qobject_cast<QDockWidget *>(watched);
    if (!dock || !IsAutoHidden(dock))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
        // SlideOut sets FOut before it shows the panel, so only a show from elsewhere gets here.
        if (FOut != dock && !FSliding)
            MarkOut(dock);
        break;
    case QEvent::Hide:
        // Hidden from elsewhere: the state is cleared without a slide. When a slide back hides the
        // panel, FOut no longer names it and this is passed over.
        if (FOut == dock && !FSliding) {
            FOut = nullptr;
            Find(dock)->Tab->SetOut(false);
        }
        break;
    case QEvent::Close: {
        // Closed by its close button: it leaves its side bar and stays docked where it was, hidden.
        QPointer<QDockWidget> closing = dock;
        // Waits until the close event has been dealt with: a close can be refused, and only a
        // panel that is really out of sight then is forgotten.
        QTimer::singleShot(0, this, [this, closing]() {
            if (closing && !closing->isVisible())
                Forget(closing);
        });
        break;
    }
    case QEvent::WindowTitleChange:
        if (TLXAutoHideTab *tab = TabOf(dock)) {
            tab->setToolTip(DockCaptionText(dock->windowTitle()));
            // The tab's size follows its caption, so the side bar has to lay its tabs out again.
            tab->updateGeometry();
            tab->update();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
