// The module tab strip of the panels: one tab per module, shown and hidden but never removed, painted in the
// program's colours through the main window's tab helper.
#pragma once

#include <QColor>
#include <QPoint>
#include <QTabBar>

// One row with scroll buttons (the current tab in bold). Differences from QTabBar that the panels rely on:
// - SetTabShown never moves the selection, not even when the selected tab is hidden (QTabBar would select the next
//   visible tab and report it); the selected tab may therefore be a hidden one;
// - TabSelected reports every change of the selected tab except those of SetTabShown: a click, a key, the wheel or
//   setCurrentIndex by the owner;
// - a right press never selects; the right release over a tab reports TabRightClicked;
// - while RzTabHelperIntf is set, it paints the strip's background, each tab's background and (when it handles it)
//   the text colour. A tab's own colour rides in its tabData as a QColor, where the helper reads it.
class TLXModuleTabBar : public QTabBar
{
    Q_OBJECT

public:
    explicit TLXModuleTabBar(QWidget *parent);

    void SetTabShown(int Index, bool Shown);
    QColor TabColor(int Index) const;
    void SetTabColor(int Index, const QColor &Color);
    // The right mouse button went down on the strip and has not been released.
    bool DoingRightClick() const { return FDoingRightClick; }
    // The rectangle handed to the helper as the panel's bounds; the parent's rectangle when unset.
    void SetBoundsWidget(QWidget *Widget) { FBoundsWidget = Widget; }

Q_SIGNALS:
    void TabSelected(int Index);
    void TabRightClicked(int Index, const QPoint &GlobalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QSize tabSizeHint(int index) const override;

private:
    void CurrentIndexChanged(int Index);

    bool FDoingRightClick = false;
    bool FKeepingSelection = false;
    QWidget *FBoundsWidget = nullptr;
};
