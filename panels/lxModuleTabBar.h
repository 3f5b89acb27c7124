// The module tab strip of the panels: one row with scroll buttons or several rows, tabs that are hidden and shown
// without ever moving the selection, a right press that never selects, and tabs of one of five shapes, with the tab
// under the mouse marked, painted through the main window's tab helper when it is set.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QColor>
#include <QPainterPath>
#include <QTabBar>

class QStyleOptionTab;
class QStylePainter;

#include <optional>
#include <vector>

// The outline of the tabs: square, the side away from the first tab slanted, both sides slanted, the first corner cut
// off, or both corners rounded. The strip's tabs stand on its lower edge.
enum TRzTabStyle { tsSquareCorners, tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners };

class TlxModuleTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TlxModuleTabBar(QWidget *parent = nullptr);

    // The selected tab as the panel sees it: -1 for none. It may be a hidden tab (until the panel selects another);
    // Qt's own current index then points at a visible tab but the panel's stays.
    int TabIndex() const { return FTabIndex; }
    // Selects the tab (-1: none) and emits TabChange when it differs from the selected one.
    void SetTabIndex(int index);
    // Shows or hides a tab; never selects another tab and never emits TabChange.
    void SetTabVisibleKeepSelection(int index, bool visible);
    // Removes every tab without a tab change; no tab is selected afterwards.
    void ClearTabs();
    int AddModuleTab(const QString &caption);

    // The colour the tab is drawn in (the panels' correspondence colours); tabs start in the inactive colour.
    TColor TabColor(int index) const;
    void SetTabColor(int index, TColor color);
    // While the right button is down on the strip.
    bool DoingRightClick() const { return FDoingRightClick; }

    // With the main window's tab helper the strip paints its tabs itself: each tab's outline in TabStyle, filled by
    // the helper, the tab under the mouse with a bar of HotTrackColor along its top (none while that is invalid),
    // and the edge of the page below the tabs, open under the selected tab.
    void SetTabStyle(TRzTabStyle style);
    TRzTabStyle TabStyle() const { return FTabStyle; }
    void SetHotTrackColor(const QColor &color);
    QColor HotTrackColor() const { return FHotTrackColor; }
    // Every tab this high (touch-size tabs); 0: as high as its font asks.
    void SetFixedTabHeight(int height);
    int FixedTabHeight() const { return FFixedTabHeight; }
    // The visible tab under the mouse; -1 for none.
    int HotTab() const { return FHotTab; }
    // The tab colours the strip is painted in: the settings' TabColors, unless a sample of other colours was set.
    const TLXTabColors &StripColors() const;
    void SetSampleColors(const TLXTabColors &colors);
    // A tab's outline in rect, open at the bottom: from the lower left corner round the top to the lower right one.
    static QPainterPath TabOutline(TRzTabStyle style, const QRectF &rect);
    // How far a slanted side reaches in, for a tab of that height.
    static int SlantWidth(int tabHeight);

    // Several rows: the tabs wrap onto as many rows as the strip's width needs, and the strip grows to show them all.
    // With rotation the row of the selected tab always moves to the bottom, next to the page; without it the rows keep
    // their order. One row: Qt's row with scroll buttons.
    void SetRowMode(bool multiLine, bool rotateRows);
    bool MultiLine() const { return FMultiLine; }
    bool RotateRows() const { return FRotateRows; }
    // The visible tabs by rows as they are shown, top row first (one row when not multi-line).
    std::vector<std::vector<int>> Rows() const;
    // The rectangle of a visible tab and the visible tab at a point, in the strip's own layout; empty and -1 otherwise.
    QRect TabRect(int index) const;
    int TabAt(const QPoint &pos) const;
    // The width the tab asks for in its font.
    int TabWidth(int index) const { return tabSizeHint(index).width(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // The selection changed by a left click, a key or SetTabIndex.
    void TabChange(int index);
    // A right press on the strip, at a tab (-1: outside every tab), in global coordinates.
    void RightPressed(int index, const QPoint &globalPos);
    // A left press on the strip's free area or on a tab, before any selection.
    void LeftPressed();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tabLayoutChange() override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    QSize tabSizeHint(int index) const override;

private:
    void QtCurrentChanged(int index);
    // Qt's current index follows FTabIndex while that tab is visible.
    void SyncQtCurrent();
    // The selected tab the rows rotate to: the panel's when visible, else Qt's current tab.
    int ShownSelection() const;
    // The rows for a width, top row first, rotated when the mode asks for it.
    std::vector<std::vector<int>> RowsForWidth(int width) const;
    int RowHeight() const;
    // The strip's height changes with its rows: the layout is asked again when their number changed.
    void CheckRowCount();
    void PaintTab(QStylePainter &painter, QStyleOptionTab &option, int index, bool bottomRow);
    // The page's edge along the strip's foot, left open under the selected tab when that stands on the foot.
    void PaintPaneEdge(QPainter &painter, const std::vector<std::vector<int>> &rows);
    void SetHotTab(int index);
    // The fixed tab height, else the height of the tallest visible tab.
    int UniformTabHeight() const;
    // Qt measures the tabs again (their sizes depend on the shape and the fixed height).
    void RelayoutTabs();

    int FTabIndex = -1;
    // Set while the strip changes Qt's current index itself: such changes are no tab change.
    bool FInternalChange = false;
    bool FDoingRightClick = false;
    std::vector<TColor> FColors;
    bool FMultiLine = false;
    bool FRotateRows = false;
    int FShownRowCount = 1;
    TRzTabStyle FTabStyle = tsSquareCorners;
    QColor FHotTrackColor;
    int FFixedTabHeight = 0;
    int FHotTab = -1;
    std::optional<TLXTabColors> FSampleColors;
};
