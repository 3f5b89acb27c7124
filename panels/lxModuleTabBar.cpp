// The module tab strip of the panels.
#include "panels/lxModuleTabBar.h"

#include "contracts/lxIntf_RzTabHelper.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// The hot-tracked tab's bar along its top.
constexpr int HotBarHeight = 3;

// Sets the flag for its life, restoring the previous value.
class TFlagGuard
{
public:
    // The old value is restored, not simply false, so guards can nest: AddModuleTab holds one
    // while SyncQtCurrent sets and leaves its own.
    explicit TFlagGuard(bool &flag) : FFlag(flag), FOld(std::exchange(flag, true)) {}
    ~TFlagGuard() { FFlag = FOld; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

} // namespace

// Two selections are kept side by side: FTabIndex is the panel's and may name a hidden tab or none
// (-1), while Qt's current tab follows it where it can. FInternalChange is set while the strip
// itself causes Qt's changes, so that these are not taken for choices of the user.
TlxModuleTabBar::TlxModuleTabBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(true);
    setExpanding(false);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::TabFocus);
    // The tab under the mouse is painted hot.
    setAttribute(Qt::WA_Hover);
    // Qt sends this signal for changes made by the program as well as by the user; the handler
    // sorts them by FInternalChange.
    connect(this, &QTabBar::currentChanged, this, &TlxModuleTabBar::QtCurrentChanged);
}

// An index outside the strip clears the selection. TabChange is sent for selections by the program
// too, last of all, so that its receivers find index and painting state already changed.
void TlxModuleTabBar::SetTabIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (index == FTabIndex)
        return;
    FTabIndex = index;
    SyncQtCurrent();
    update();
    Q_EMIT TabChange(index);
}

void TlxModuleTabBar::SetTabVisibleKeepSelection(int index, bool visible)
{
    if (index < 0 || index >= count() || isTabVisible(index) == visible)
        return;
    {
        // When its current tab is hidden Qt moves on to a neighbour, and the guard keeps that move
        // from becoming the panel's selection.
        TFlagGuard guard(FInternalChange);
        setTabVisible(index, visible);
    }
    // Example: tab 2 is selected and gets hidden, so Qt's current tab becomes another one while
    // FTabIndex stays 2. Once tab 2 is shown again, this call brings Qt back to it.
    SyncQtCurrent();
}

// The selection is dropped without a TabChange; a caller that needs to react to an empty strip has
// to do so itself.
void TlxModuleTabBar::ClearTabs()
{
    {
        TFlagGuard guard(FInternalChange);
        // Removing from the end leaves the indexes of the remaining tabs as they are.
        while (count() > 0)
            removeTab(count() - 1);
    }
    FColors.clear();
    FTabIndex = -1;
}

int TlxModuleTabBar::AddModuleTab(const QString &caption)
{
    TFlagGuard guard(FInternalChange);
    const int index = addTab(caption);
    // FColors runs parallel to the tabs, one colour per index, so tabs have to be added through
    // this method.
    FColors.push_back(TabColors.RzTabsInactiveColor);
    // Qt selects the first tab added; the panel selects by itself.
    SyncQtCurrent();
    return index;
}

TColor TlxModuleTabBar::TabColor(int index) const
{
    // The fallback also serves a tab that Qt has just inserted and whose colour is not yet stored.
    return index >= 0 && index < static_cast<int>(FColors.size()) ? FColors[static_cast<size_t>(index)]
                                                                  : TabColors.RzTabsInactiveColor;
}

void TlxModuleTabBar::SetTabColor(int index, TColor color)
{
    if (index < 0 || index >= static_cast<int>(FColors.size()) || FColors[static_cast<size_t>(index)] == color)
        return;
    FColors[static_cast<size_t>(index)] = color;
    update();
}

void TlxModuleTabBar::QtCurrentChanged(int index)
{
    // Changes that the strip caused itself end here, without touching FTabIndex or sending
    // TabChange.
    if (FInternalChange)
        return;
    // A click or a key of the user: that is a selection of the panel.
    if (FMultiLine)
        update();
    if (index == FTabIndex)
        return;
    FTabIndex = index;
    Q_EMIT TabChange(index);
}

void TlxModuleTabBar::SyncQtCurrent()
{
    TFlagGuard guard(FInternalChange);
    if (FTabIndex >= 0 && FTabIndex < count() && isTabVisible(FTabIndex))
        setCurrentIndex(FTabIndex);
}

void TlxModuleTabBar::mousePressEvent(QMouseEvent *event)
{
    const int hit = TabAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A right click reports the tab under the mouse, or -1 beside the tabs, and does not
        // select it. Qt's own handler is not called.
        FDoingRightClick = true;
        event->accept();
        Q_EMIT RightPressed(hit, event->globalPosition().toPoint());
        return;
    }
    // Sent before the selection changes, and also for a click beside the tabs.
    if (event->button() == Qt::LeftButton)
        Q_EMIT LeftPressed();
    if (FMultiLine && event->button() == Qt::LeftButton) {
        // Qt's hit test knows only its own row; the rows select here.
        event->accept();
        // No guard is held, so the change passes through QtCurrentChanged like any choice of the
        // user and sends TabChange from there.
        if (hit >= 0 && hit != currentIndex())
            setCurrentIndex(hit);
    } else {
        QTabBar::mousePressEvent(event);
    }
    // Qt's current tab stands in for a hidden selected one: a click on it selects it, though Qt sees no change.
    if (event->button() == Qt::LeftButton && hit >= 0 && hit == currentIndex() && hit != FTabIndex) {
        // Example: tab 3 is selected but hidden and Qt stands on tab 2. A click on tab 2 changes
        // nothing for Qt, so the step from 3 to 2 is made here. After an ordinary click FTabIndex
        // already equals the hit tab, and TabChange is not sent twice.
        FTabIndex = hit;
        update();
        Q_EMIT TabChange(hit);
    }
}

void TlxModuleTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt was not told of the right press, so it is not told of the release either.
    if (event->button() == Qt::RightButton) {
        FDoingRightClick = false;
        event->accept();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void TlxModuleTabBar::showEvent(QShowEvent *event)
{
    QTabBar::showEvent(event);
    // Qt reports a new size only for tabs changed while the strip is visible. Tabs added or shown before (a panel
    // filled before its window appears) would keep the size the layout measured earlier, an empty strip's.
    updateGeometry();
}

void TlxModuleTabBar::paintEvent(QPaintEvent *event)
{
    // A single row without the helper is left to Qt entirely; the code below serves the helper's
    // look and the multi-row strip.
    if (!RzTabHelperIntf && !FMultiLine) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    if (RzTabHelperIntf) {
        bool handled = false;
        // The strip's place in its panel, as the helper measures the page's outline from it.
        RzTabHelperIntf->DrawTabControlBackground(this, &painter, rect(), geometry(), handled);
    }
    // In single-row mode this is one row with the visible tabs, so one loop serves both modes.
    const std::vector<std::vector<int>> rows = Rows();
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<int> &row = rows[r];
        for (size_t place = 0; place < row.size(); ++place) {
            const int i = row[place];
            QStyleOptionTab option;
            initStyleOption(&option, i);
            // Qt's option places the tab in a single row. Both its rectangle and its position
            // among its neighbours must come from the rows, as styles may shape the outer tabs of
            // a row differently.
            if (FMultiLine) {
                option.rect = TabRect(i);
                option.position = row.size() == 1           ? QStyleOptionTab::OnlyOneTab
                                  : place == 0              ? QStyleOptionTab::Beginning
                                  : place + 1 == row.size() ? QStyleOptionTab::End
                                                            : QStyleOptionTab::Middle;
            }
            // Hot state comes from FHotTab, because Qt's own tracking knows just the single row.
            if (i == FHotTab)
                option.state |= QStyle::State_MouseOver;
            else
                option.state &= ~QStyle::State_MouseOver;
            if (option.rect.intersects(event->rect()))
                PaintTab(painter, option, i, r + 1 == rows.size());
        }
    }
    // Drawn after the tabs, so that they do not paint over the line.
    if (RzTabHelperIntf)
        PaintPaneEdge(painter, rows);
}

void TlxModuleTabBar::PaintTab(QStylePainter &painter, QStyleOptionTab &option, int index, bool bottomRow)
{
    QFont font = this->font();
    // The selected tab is bold whatever the strip's own weight.
    font.setBold(font.bold() || index == FTabIndex);
    painter.setFont(font);
    // Without the helper the style draws shape and caption together, and the outline and colours
    // below do not apply.
    if (!RzTabHelperIntf) {
        painter.drawControl(QStyle::CE_TabBarTab, option);
        return;
    }
    // The tab's full area is kept apart because option.rect is narrowed for the caption further
    // down.
    const QRect area = option.rect;
    const bool selected = index == FTabIndex;
    // The selected tab reaches one pixel further down, over the page's edge, when it stands on it.
    const QPainterPath outline = TabOutline(FTabStyle, area.adjusted(0, 0, 0, selected && bottomRow ? 1 : 0));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, FTabStyle != tsSquareCorners);
    // The helper and the hot bar fill plain rectangles; the clip cuts them to the tab's shape. It
    // is lifted before the outline is drawn, as it would shave off part of the line.
    painter.setClipPath(outline);
    RzTabHelperIntf->DrawTabBackground(this, &painter, area, index);
    if (index == FHotTab && FHotTrackColor.isValid())
        painter.fillRect(QRect(area.left(), area.top(), area.width(), HotBarHeight), FHotTrackColor);
    painter.setClipping(false);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    // Lines on pixel centres, so that the outline lies inside the tab.
    painter.drawPath(TabOutline(FTabStyle, QRectF(area).adjusted(0.5, 0.5, -0.5, selected && bottomRow ? 1 : 0)));
    painter.restore();

    QColor textColor = ColorFromTColor(StripColors().RzTabsTextColor);
    bool textHandled = false;
    RzTabHelperIntf->GetTabTextColor(this, index, shape(), textColor, textHandled);
    // The helper may have written to textColor without claiming the answer; its value is then
    // discarded.
    if (!textHandled)
        textColor = ColorFromTColor(StripColors().RzTabsTextColor);
    option.palette.setColor(QPalette::WindowText, textColor);
    option.palette.setColor(QPalette::ButtonText, textColor);
    // The caption keeps clear of slanted sides.
    const int slant = SlantWidth(area.height());
    // At a height of 24 the slant is 12: a single slant takes 12 pixels off the right, a double
    // slant 12 off each side. tabSizeHint has added the same amount to the width.
    if (FTabStyle == tsSingleSlant)
        option.rect.adjust(0, 0, -slant, 0);
    else if (FTabStyle == tsDoubleSlant)
        option.rect.adjust(slant, 0, -slant, 0);
    painter.drawControl(QStyle::CE_TabBarTabLabel, option);
}

// Draws the page's edge along the strip's last pixel row, with a gap under the selected tab so
// that tab and page look joined.
void TlxModuleTabBar::PaintPaneEdge(QPainter &painter, const std::vector<std::vector<int>> &rows)
{
    const int y = height() - 1;
    // Starting both ends at the strip's width means no gap: the first line then covers the full
    // width and the second is left out.
    int openFrom = width();
    int openTo = width();
    if (!rows.empty()) {
        const std::vector<int> &foot = rows.back();
        // A selected tab in a higher row does not touch the page, and a hidden one is in no row;
        // both leave the line whole.
        if (std::find(foot.begin(), foot.end(), FTabIndex) != foot.end()) {
            const QRect selected = TabRect(FTabIndex);
            // In a strip 300 wide with the selected tab at 50 and 80 wide, right() is 129. The gap
            // runs from 51 to 129 and the lines cover 0 to 50 and 130 to 299, so the tab's own
            // side lines meet the edge.
            openFrom = selected.left() + 1;
            openTo = selected.right();
        }
    }
    painter.save();
    painter.setPen(palette().color(QPalette::Mid));
    if (openFrom > 0)
        painter.drawLine(0, y, openFrom - 1, y);
    if (openTo + 1 < width())
        painter.drawLine(openTo + 1, y, width() - 1, y);
    painter.restore();
}

// --- shapes, hot tracking and touch size

int TlxModuleTabBar::SlantWidth(int tabHeight)
{
    // Half the height, but at least 3: a tab 24 high gets 12, one 4 high gets 3.
    return std::max(3, tabHeight / 2);
}

// The path goes clockwise from the bottom left to the bottom right and is not closed. Drawn as a
// line it leaves the foot open towards the page; used as a clip it is closed by a straight line.
QPainterPath TlxModuleTabBar::TabOutline(TRzTabStyle style, const QRectF &rect)
{
    const qreal left = rect.left();
    const qreal right = rect.right();
    const qreal top = rect.top();
    const qreal bottom = rect.bottom();
    const qreal slant = SlantWidth(qRound(rect.height()));
    // Bounded by the width as well, so that the corners of a narrow tab do not meet: at a height
    // of 24 a tab 100 wide gets 8, one 20 wide gets 5.
    const qreal corner = std::min<qreal>(rect.height() / 3, rect.width() / 4);
    QPainterPath path(QPointF(left, bottom));
    switch (style) {
    case tsSingleSlant:
        path.lineTo(left, top);
        path.lineTo(right - slant, top);
        break;
    case tsDoubleSlant:
        path.lineTo(left + slant, top);
        path.lineTo(right - slant, top);
        break;
    case tsCutCorner:
        path.lineTo(left, top + corner);
        path.lineTo(left + corner, top);
        path.lineTo(right, top);
        break;
    case tsRoundCorners: {
        const qreal radius = std::min<qreal>(corner, 6);
        path.lineTo(left, top + radius);
        // Qt counts angles anticlockwise from the right, so 180 is the left end of the circle and
        // a sweep of -90 runs clockwise to its top. The second arc goes on from the top to the
        // right side.
        path.arcTo(QRectF(left, top, 2 * radius, 2 * radius), 180, -90);
        path.lineTo(right - radius, top);
        path.arcTo(QRectF(right - 2 * radius, top, 2 * radius, 2 * radius), 90, -90);
        break;
    }
    case tsSquareCorners:
        path.lineTo(left, top);
        path.lineTo(right, top);
        break;
    }
    path.lineTo(right, bottom);
    return path;
}

void TlxModuleTabBar::SetTabStyle(TRzTabStyle style)
{
    if (style == FTabStyle)
        return;
    FTabStyle = style;
    // The slanted sides add to the tab's width, so a new style needs a new layout, not just
    // painting.
    RelayoutTabs();
}

void TlxModuleTabBar::SetHotTrackColor(const QColor &color)
{
    FHotTrackColor = color;
    update();
}

void TlxModuleTabBar::SetFixedTabHeight(int height)
{
    // Zero, and any negative height raised to it, means that the height is measured from the tabs.
    height = std::max(0, height);
    if (height == FFixedTabHeight)
        return;
    FFixedTabHeight = height;
    RelayoutTabs();
}

void TlxModuleTabBar::RelayoutTabs()
{
    // Qt measures its tabs again after a font change only.
    QEvent change(QEvent::FontChange);
    // The event goes straight to the base class: the layout is renewed although the font is the
    // same.
    QTabBar::changeEvent(&change);
    FShownRowCount = static_cast<int>(Rows().size());
    updateGeometry();
    update();
}

int TlxModuleTabBar::UniformTabHeight() const
{
    if (FFixedTabHeight > 0)
        return FFixedTabHeight;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        // The base class is asked by name. The strip's own tabSizeHint takes its height from this
        // method, and calling it here would never end.
        if (isTabVisible(i))
            height = std::max(height, QTabBar::tabSizeHint(i).height());
    }
    return height;
}

QSize TlxModuleTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    // One height for all tabs, so that their shapes match.
    size.setHeight(UniformTabHeight());
    // Room for the caption in bold, as the selected tab shows it, and for slanted sides beside it.
    QFont bold = font();
    bold.setBold(true);
    const QString caption = tabText(index);
    // Example: a caption 60 wide, 66 in bold, on a tab 24 high with a double slant gains 6 for the
    // bold type and 24 for the sides. The maximum keeps a font whose bold is narrower from
    // shrinking the tab.
    size.rwidth() +=
        std::max(0, QFontMetrics(bold).horizontalAdvance(caption) - QFontMetrics(font()).horizontalAdvance(caption));
    const int slants = FTabStyle == tsSingleSlant ? 1 : FTabStyle == tsDoubleSlant ? 2 : 0;
    size.rwidth() += slants * SlantWidth(size.height());
    return size;
}

const TLXTabColors &TlxModuleTabBar::StripColors() const
{
    // Sample colours apply to this strip alone and take precedence over the program's colours.
    // TabColor does not ask here; its fallback stays the program's inactive colour.
    return FSampleColors ? *FSampleColors : TabColors;
}

void TlxModuleTabBar::SetSampleColors(const TLXTabColors &colors)
{
    FSampleColors = colors;
    update();
}

void TlxModuleTabBar::SetHotTab(int index)
{
    // Hovering calls this for each mouse move, so the strip is repainted only when the hot tab
    // changes.
    if (index == FHotTab)
        return;
    FHotTab = index;
    update();
}

// --- rows

void TlxModuleTabBar::SetRowMode(bool multiLine, bool rotateRows)
{
    if (multiLine == FMultiLine && rotateRows == FRotateRows)
        return;
    FMultiLine = multiLine;
    FRotateRows = rotateRows;
    // Scroll buttons belong to the single row; with several rows the tabs wrap instead.
    setUsesScrollButtons(!multiLine);
    FShownRowCount = static_cast<int>(Rows().size());
    updateGeometry();
    update();
}

int TlxModuleTabBar::ShownSelection() const
{
    // If the selected tab is hidden, Qt's current one decides which row goes to the bottom.
    if (FTabIndex >= 0 && FTabIndex < count() && isTabVisible(FTabIndex))
        return FTabIndex;
    return currentIndex();
}

int TlxModuleTabBar::RowHeight() const
{
    return UniformTabHeight();
}

std::vector<std::vector<int>> TlxModuleTabBar::RowsForWidth(int width) const
{
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const int tabWidth = tabSizeHint(i).width();
        // Example: at a width of 200, tabs of 90, 80, 60 and 150 give the rows 90+80, 60 and 150.
        // A tab wider than the strip still gets a row of its own. In single-row mode the width is
        // ignored and one row takes them all.
        if (rows.empty() || (FMultiLine && !rows.back().empty() && used + tabWidth > width)) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += tabWidth;
    }
    if (!FRotateRows || rows.size() < 2)
        return rows;
    // The row of the selected tab goes to the bottom; the rows after it come first, in their order.
    const int selected = ShownSelection();
    const auto selectedRow = std::find_if(rows.begin(), rows.end(), [selected](const std::vector<int> &row) {
        return std::find(row.begin(), row.end(), selected) != row.end();
    });
    // Rows A, B, C with the selection in A become B, C, A; with the selection in C they stay as
    // they are. The order of tabs inside a row does not change.
    if (selectedRow != rows.end())
        std::rotate(rows.begin(), selectedRow + 1, rows.end());
    return rows;
}

std::vector<std::vector<int>> TlxModuleTabBar::Rows() const
{
    return RowsForWidth(width());
}

QRect TlxModuleTabBar::TabRect(int index) const
{
    // An empty rectangle contains no point, so such an index can never be hit.
    if (index < 0 || index >= count() || !isTabVisible(index))
        return QRect();
    if (!FMultiLine)
        return tabRect(index);
    const std::vector<std::vector<int>> rows = Rows();
    const int height = RowHeight();
    for (size_t r = 0; r < rows.size(); ++r) {
        int x = 0;
        for (const int i : rows[r]) {
            const int tabWidth = tabSizeHint(i).width();
            // The place depends on the rows after their rotation: in the second row from the top
            // of a strip with tabs 24 high, y is 24.
            if (i == index)
                return QRect(x, static_cast<int>(r) * height, tabWidth, height);
            x += tabWidth;
        }
    }
    return QRect();
}

int TlxModuleTabBar::TabAt(const QPoint &pos) const
{
    if (!FMultiLine)
        return tabAt(pos);
    for (const std::vector<int> &row : Rows()) {
        for (const int i : row) {
            if (TabRect(i).contains(pos))
                return i;
        }
    }
    return -1;
}

bool TlxModuleTabBar::hasHeightForWidth() const
{
    return FMultiLine;
}

int TlxModuleTabBar::heightForWidth(int width) const
{
    // The height is worked out for the width the layout proposes, which can differ from the
    // present one; hence RowsForWidth instead of Rows.
    if (!FMultiLine)
        return QTabBar::sizeHint().height();
    const auto rows = static_cast<int>(RowsForWidth(width).size());
    // With no visible tab there is no row to measure, and Qt's own height keeps the strip from
    // collapsing to 0 here.
    return rows == 0 ? QTabBar::sizeHint().height() : rows * RowHeight();
}

QSize TlxModuleTabBar::sizeHint() const
{
    const QSize hint = QTabBar::sizeHint();
    if (!FMultiLine)
        return hint;
    // Before the first layout the width can be 0, which would put each tab in a row of its own;
    // the hinted width is used then.
    return {hint.width(), heightForWidth(width() > 0 ? width() : hint.width())};
}

QSize TlxModuleTabBar::minimumSizeHint() const
{
    if (!FMultiLine)
        return QTabBar::minimumSizeHint();
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        if (isTabVisible(i))
            widest = std::max(widest, tabSizeHint(i).width());
    }
    // Never narrower than its widest tab, and tall enough for the rows of its width.
    return {widest, sizeHint().height()};
}

void TlxModuleTabBar::CheckRowCount()
{
    if (!FMultiLine)
        return;
    const auto rows = static_cast<int>(Rows().size());
    // The layout is told only when the number of rows has changed. This runs on each resize, and
    // telling it every time would ask for a new layout in answer to the last one.
    if (rows != FShownRowCount) {
        FShownRowCount = rows;
        updateGeometry();
    }
    update();
}

void TlxModuleTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    CheckRowCount();
}

void TlxModuleTabBar::tabLayoutChange()
{
    // Qt calls this when its tabs are laid out anew, for instance after one is added or its
    // caption changes, and that can alter the rows without any resize.
    QTabBar::tabLayoutChange();
    CheckRowCount();
}

bool TlxModuleTabBar::event(QEvent *event)
{
    // Qt would look for the tab in its single row, so with several rows the tool tip is found and
    // shown here and the event ends.
    if (FMultiLine && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = TabAt(help->pos());
        if (index >= 0 && !tabToolTip(index).isEmpty())
            QToolTip::showText(help->globalPos(), tabToolTip(index), this, TabRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    // Hover events still go on to Qt afterwards; the strip just notes the tab under the mouse,
    // found by its own hit test in either mode.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove)
        SetHotTab(TabAt(static_cast<QHoverEvent *>(event)->position().toPoint()));
    else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave)
        SetHotTab(-1);
    return QTabBar::event(event);
}
