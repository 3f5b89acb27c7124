// The module tab strip of the panels: one row with scroll buttons or several rows, tabs that are hidden and shown
// without ever moving the selection, a right press that never selects, and painting through the main window's tab
// helper when it is set.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QTabBar>

class QStyleOptionTab;
class QStylePainter;

#include <vector>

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
    void PaintTab(QStylePainter &painter, QStyleOptionTab &option, int index);

    int FTabIndex = -1;
    // Set while the strip changes Qt's current index itself: such changes are no tab change.
    bool FInternalChange = false;
    bool FDoingRightClick = false;
    std::vector<TColor> FColors;
    bool FMultiLine = false;
    bool FRotateRows = false;
    int FShownRowCount = 1;
};
