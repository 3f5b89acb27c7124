// Auto-hide for the docking controls of the main window's docking site. An unpinned panel collapses to a tab on a
// side bar along the edge of the site nearest to it; hovering or clicking the tab slides the panel out over the other
// panels, and it slides back when the focus goes to another part of the window (or, opened by hovering, when the
// mouse leaves it without having taken the focus). Pinning docks the panel where it was.
//
// While auto-hidden, a panel is taken out of the site's layout but stays a child of the site: the layout keeps an
// empty slot where it was docked, so pinning docks it there again. Slid out, the docking control itself lies over the
// other panels along its side of the site, inside the main window and never a window of its own, and everything that
// looks into the docking control still finds its content.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QBoxLayout;
class QDockWidget;
class QGridLayout;
class QMainWindow;
class QPropertyAnimation;
class QTimer;

enum class TAutoHideSide { Left, Top, Right, Bottom };

// The side's stored name ("Left", "Top", "Right", "Bottom") and back; an unknown name gives Left.
QString AutoHideSideName(TAutoHideSide side);
TAutoHideSide AutoHideSideFromName(const QString &name);
// The side of the site nearest to a rectangle inside it; ties go to Left, Right, Top, Bottom in that order.
TAutoHideSide NearestSide(const QRect &panel, const QSize &site);

// The tab of one auto-hidden panel: its caption, written along the side bar.
class TLXAutoHideTab : public QAbstractButton
{
    Q_OBJECT

public:
    TLXAutoHideTab(QDockWidget *dock, TAutoHideSide side, QWidget *parent);
    QDockWidget *Dock() const { return FDock; }
    void SetOut(bool value);
    QSize sizeHint() const override;

    std::function<void()> OnHover;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool Vertical() const { return FSide == TAutoHideSide::Left || FSide == TAutoHideSide::Right; }

    QDockWidget *FDock;
    TAutoHideSide FSide;
    bool FOut = false;
    bool FHovered = false;
    QTimer *FHoverDelay;
};

// One edge of the site: the tabs of the panels auto-hidden to it; hidden while it has none.
class TLXAutoHideSideBar : public QWidget
{
    Q_OBJECT

public:
    TLXAutoHideSideBar(TAutoHideSide side, QWidget *parent);
    TAutoHideSide Side() const { return FSide; }
    void AddTab(TLXAutoHideTab *tab);
    void RemoveTab(TLXAutoHideTab *tab);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TAutoHideSide FSide;
    QBoxLayout *FTabs;
};

class TLXDockAutoHide : public QObject
{
    Q_OBJECT

public:
    // The side bars go into the grid around the site, which sits in its cell (1, 1).
    TLXDockAutoHide(QMainWindow *site, QGridLayout *grid);
    ~TLXDockAutoHide() override;

    // Off pins every auto-hidden panel back.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);

    bool IsAutoHidden(const QDockWidget *dock) const;
    // Unpins a docked panel to the edge nearest to it, or to the side given.
    void AutoHide(QDockWidget *dock);
    // docked: the size the panel had docked, kept from an earlier session. Within a session an empty slot keeps the
    // panel's size, but a column (or row) of panels that all of them left keeps no size of its own in a layout
    // restored at start-up: pinning the panel back into such a column gives it the panel's width (or height) again.
    void AutoHide(QDockWidget *dock, TAutoHideSide side, QSize docked = QSize());
    // Docks the panel where it was and shows it.
    void Pin(QDockWidget *dock);
    void PinAll();
    // Drops the panel from its side bar without showing it (it is being hidden or the arrangement rebuilt); it is
    // left docked and hidden.
    void Forget(QDockWidget *dock);
    void ForgetAll();
    // Restores the site's layout from a stream of its own; the auto-hidden panels stay on their side bars, their
    // places in the stream kept for pinning.
    bool RestoreSiteState(const QByteArray &state, int version);

    // Slides the panel out; with focus it also takes the keyboard focus.
    void SlideOut(QDockWidget *dock, bool focus);
    void SlideIn(QDockWidget *dock);
    // The panel slid out now, or null.
    QDockWidget *OutPanel() const { return FOut; }
    TAutoHideSide SideOf(const QDockWidget *dock) const;
    // The size the panel had docked when it was unpinned (or the one given then); empty when not known.
    QSize DockedSize(const QDockWidget *dock) const;
    TLXAutoHideTab *TabOf(const QDockWidget *dock) const;
    TLXAutoHideSideBar *SideBar(TAutoHideSide side) const;
    // The auto-hidden panels in the order they were unpinned.
    std::vector<QDockWidget *> Panels() const;

    // A panel was unpinned or pinned: its caption bar and features change.
    std::function<void(QDockWidget *dock)> OnChanged;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TEntry
    {
        QPointer<QDockWidget> Dock;
        TAutoHideSide Side;
        TLXAutoHideTab *Tab;
        int Extent;
        QSize Docked;
        // Docked came from an earlier session.
        bool Kept;
    };

    TEntry *Find(const QDockWidget *dock);
    const TEntry *Find(const QDockWidget *dock) const;
    QRect OutRect(const TEntry &entry) const;
    QRect CollapsedRect(const TEntry &entry) const;
    void Remove(QDockWidget *dock);
    // Docks the panel in the place its layout kept, or along its side when the place is gone.
    void Redock(QDockWidget *dock, TAutoHideSide side);
    // Gives a panel that came back into a column (or row) of panels left empty its width (or height) again.
    void SizeEmptyPlace(QDockWidget *dock, const QSize &docked);
    // Resizes the pinned panel toward target (a negative side: as it is), a step at a time as the site is laid out.
    void ResizePinned(QPointer<QDockWidget> dock, QSize target, int attempt);
    // Lays out the window around the site and the site now.
    void ActivateLayouts();
    void FocusChanged(QWidget *old, QWidget *now);
    void CheckMouseLeft();
    void MarkOut(QDockWidget *dock);
    // Ends a slide at once: a panel sliding back goes out of sight, one sliding out stands in its place.
    void FinishSlide();
    void Changed(QDockWidget *dock);

    QMainWindow *FSite;
    std::map<TAutoHideSide, TLXAutoHideSideBar *> FBars;
    std::vector<TEntry> FEntries;
    bool FEnabled = false;
    QPointer<QDockWidget> FOut;
    bool FOutByHover = false;
    bool FSliding = false;
    QPropertyAnimation *FSlide;
    QTimer *FLeaveCheck;
};
