// The module tab strip of the panels: one row with scroll buttons, tabs that are hidden and shown without ever moving
// the selection, a right press that never selects, and painting through the main window's tab helper when it is set.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QTabBar>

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

Q_SIGNALS:
    // The selection changed by a left click, a key or SetTabIndex.
    void TabChange(int index);
    // A right press on the strip, at a tab (-1: outside every tab), in global coordinates.
    void RightPressed(int index, const QPoint &globalPos);
    // A left press on the strip's free area or on a tab, before any selection.
    void LeftPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void QtCurrentChanged(int index);
    // Qt's current index follows FTabIndex while that tab is visible.
    void SyncQtCurrent();

    int FTabIndex = -1;
    // Set while the strip changes Qt's current index itself: such changes are no tab change.
    bool FInternalChange = false;
    bool FDoingRightClick = false;
    std::vector<TColor> FColors;
};
