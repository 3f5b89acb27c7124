// The base of every window of the program: DPI change hooks, deferred layout, paint suspension, forced showing.
#pragma once

#include "platform/Exception.h"
#include "uikit/ovScaleUtils.h"

#include <QColor>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QEventLoop;
class TovPanel_FormCover;
class TovShadowWindow;
enum TovShadowWindowActivation : int;

LX_DECLARE_EXCEPTION(EovPaintDisableError, Exception);

// How a window stands to the program's other windows on the desktop.
enum TovWindowOwnership : int {
    // Kept above its owner's window (the main window when it has none), minimised with it, without a taskbar button
    // of its own: the window manager is told it is a dialog of that window.
    woOwned,
    // Kept above and minimised with its owner's window like woOwned, and an ordinary window with a taskbar button of
    // its own wherever the desktop shows one for a window that belongs to another.
    woOwnedWithTaskbarButton,
    // A window of its own in the window manager's stacking order, as its window flags make it.
    woIndependent
};

// Results of a modal run, with the values the rest of the program stores and compares.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8
};

// The private event that runs a form's FixAlignment (registered once per process).
QEvent::Type FormFixAlignmentEvent();

// True when "Segoe UI" is an installed font family (application fonts included).
bool IsSegoeUIInstalled();
// Makes "Segoe UI" (12 px) the application font, else "Tahoma" (11 px); without either the desktop's UI font
// stays. Called once at program start.
void SetApplicationDefaultFont();

// The window that a window about to run modally blocks first, and so must stay above: the modal window that runs now,
// else the owner's window, else the active window, else the main form; only a showing window other than window
// itself counts. Nothing when none shows.
QWidget *ModalOwnerWindow(const QWidget *window, const QWidget *owner);
// Makes the top-level window, about to run modally, the transient child of ModalOwnerWindow(window, its owner), so
// that the window manager keeps it above that window: at once when it has its native window, else at its show event.
// (X11 carries the hint only for dialog-like window types.)
void KeepAboveBlockedWindow(QWidget &window);

// A top-level window. Descendants override the hooks below; windows are created hidden and owned by owner
// (destroyed with it). Every time it shows, a window of the type Qt::Window, Qt::Dialog or Qt::Tool is kept above its
// owner's window, or the main form's when it has no owner, as its WindowOwnership says; the main form itself is
// independent.
class TovForm_Base : public QWidget, public IovControlDPI
{
    Q_OBJECT

public:
    explicit TovForm_Base(QWidget *owner = nullptr);
    ~TovForm_Base() override;

    // The form's pixels per inch for its 96 DPI design values: 96 unless the form was scaled with ScaleForPPI.
    int CurrentDPI() const { return FCurrentDPI; }
    bool HighContrast() const { return FHighContrast; }
    // While true the form keeps its active look (and its shadow's) when another window takes the activation;
    // a popup sets it on its parent form while it is open.
    bool IgnoreNCActivate() const { return FIgnoreNCActivate; }
    void SetIgnoreNCActivate(bool value) { FIgnoreNCActivate = value; }

    // Nestable suspension of painting; only a visible form stops painting. EnablePaint without a matching
    // DisablePaint raises EovPaintDisableError and leaves the count at zero.
    void DisablePaint();
    void EnablePaint();
    bool PaintDisabled() const { return FPaintDisabled; }

    // Schedules one FixAlignment behind the events already queued; a pending one is replaced, so a burst of
    // scale changes ends in one call.
    void PostFixAlignment();

    // Restores, shows (owner chain first, outermost first) and, with wantActivate, activates the form and
    // queues a focus request.
    virtual void ForceShow(bool wantActivate);
    // ForceShow(true) on the window of control when that window is a TovForm_Base.
    static void ForceShowOwner(QWidget *control);

    // Runs the form application-modal until its ModalResult is set or it is closed (closing gives mrCancel).
    // A stay-on-top form is a normal window while modal and stays on top again afterwards. A plain window runs as a
    // dialog: it stays above the window it blocks (KeepAboveBlockedWindow); afterwards an independent form is a plain
    // window again and any other one is kept above KeptAbove() again.
    virtual int ShowModal();
    int ModalResult() const { return FModalResult; }
    // Setting a result other than mrNone ends a modal run.
    void SetModalResult(int value);
    bool IsModalRunning() const { return FModalLoop != nullptr; }
    // Hides the form while run runs (another window in its place) and shows it again; a modal run of the form goes on
    // meanwhile, where hiding it otherwise ends the run. A hidden form just runs run.
    void HideDuring(const std::function<void()> &run);

    // Scales the form's design to newPPI (size, font, constraints); reports the change once and posts
    // FixAlignment.
    void ScaleForPPI(int newPPI);
    // Scales the form by m / d keeping its size constraints in step (a constraint of 0 or none stays).
    void ChangeScale(int m, int d) override;
    int ControlDPI() const override { return FCurrentDPI; }
    // The default font ("Segoe UI" or "Tahoma", else the desktop's) at the form's CurrentDPI.
    void SetDefaultFont();

    TovShadowWindow *ShadowWindow() const { return FShadowWindow.get(); }

    // woOwned unless the form chose otherwise (in its constructor: it takes effect when the form next shows).
    TovWindowOwnership WindowOwnership() const { return FWindowOwnership; }
    void SetWindowOwnership(TovWindowOwnership value) { FWindowOwnership = value; }
    // The window the form is kept above: its owner's window, else the main form; none for an independent form, the
    // main form itself and a form whose window type the window manager places by itself (popups, tips, splashes).
    QWidget *KeptAbove() const;

    void setVisible(bool visible) override;

    // The cover: a plain panel laid over the whole form whenever it is shown, so that its first layout passes never
    // show, and taken away once the show has been handled. It stays up while the form is hidden. On unless a window
    // switches it off (one that shows a cover of its own, or that paints while the event loop waits).
    bool WantCover() const { return FWantCover; }
    void SetWantCover(bool value) { FWantCover = value; }
    // Lays the cover over the form (made on first use), in front of all its children.
    void ShowCover();
    // The cover's colour; an invalid colour (the default) means the form's own.
    QColor CoverColor() const { return FCoverColor; }
    void SetCoverColor(const QColor &value);
    // The cover, or none before its first use.
    QWidget *CoverPanel() const;

    // The program's main window, which the program sets at start-up: the last resort of ModalOwnerWindow.
    static void SetMainForm(QWidget *form);
    static QWidget *MainForm();

    // Per-class switches: a soft shadow of our own around frameless windows, shown after 200 ms or at once.
    virtual bool WantShadow() const { return true; }
    virtual bool AllowShadowDelay() const { return true; }

protected:
    // The form was rescaled from d to m pixels per inch (ScaleForPPI, ChangeScale); descendants rescale their
    // own 96 DPI design values here. A move to a screen of another scale calls it with m = d = CurrentDPI:
    // Qt keeps the layout in device-independent pixels, so sizes stay, and descendants pick their bitmaps for
    // the new devicePixelRatio().
    virtual void ScaleChanged(int m, int d);
    // Re-runs layout that depends on final sizes; runs once after a burst of scale changes.
    virtual void FixAlignment() {}
    virtual void HighContrastChanged() {}

    // Records a scale change and calls ScaleChanged once per distinct pair, never for an identity pair.
    void ReportScaleChange(int m, int d);
    // Re-reads the high-contrast setting and calls HighContrastChanged when it changed.
    void UpdateHighContrast();

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void HandleScreenScaleChange();
    void AttachShadow();
    void SafeUpdateShadow(TovShadowWindowActivation activation);
    void QueueFocusRequest();
    // The control that had the focus in this window, else the first one in tab order.
    QWidget *FocusTarget();
    void SetStayOnTop(bool value);
    // Gives the form another window type (a Qt::WindowType) and keeps its other flags and its place; the form is hidden
    // afterwards.
    void SetWindowType(Qt::WindowFlags type);
    // Before the form shows: a plain window becomes a dialog of KeptAbove() (keeping its frame buttons), and its native
    // window is made transient for KeptAbove() and typed for the taskbar; the window manager takes both at the map.
    void PrepareOwnership();
    // The native window's part of PrepareOwnership, also for a native window Qt makes anew while the form shows.
    void TellOwnership();
    bool HasWindowManagerFrame() const;

    int FCurrentDPI = LayoutPixelsPerInch;
    TovWindowOwnership FWindowOwnership = woOwned;
    std::pair<int, int> FLastReportedScaleChange{0, 0};
    bool FIgnoreNCActivate = false;
    bool FHighContrast = false;
    int FPaintDisable = 0;
    bool FPaintDisabled = false;
    bool FDestroying = false;
    // True while HideDuring hides the form: the hide does not end its modal run.
    bool FHidingForRun = false;
    int FModalResult = mrNone;
    QEventLoop *FModalLoop = nullptr;
    qreal FLastDevicePixelRatio = 0;
    // A child window of the form, so it is created and destroyed with it; dropped for good after a failure.
    std::unique_ptr<TovShadowWindow> FShadowWindow;

    // Covers the form while it is shown, and queues taking the cover away behind the show.
    void CoverWhileShowing();
    bool FWantCover = true;
    QColor FCoverColor;
    QPointer<TovPanel_FormCover> FBasePanelCover;
};

// The cover of a form: opaque in the form's colour (or the colour it is given), never styled, without a frame.
class TovPanel_FormCover : public QWidget
{
    Q_OBJECT

public:
    explicit TovPanel_FormCover(QWidget *form);
    // Takes the colour, or the form's colour again for an invalid one (the colour of the form's background role).
    void SetColor(const QColor &color);
    // Hides the cover at the next pass of the event loop, ahead of the events queued meanwhile: by then the show has
    // been handled.
    void QueueHide();

protected:
    bool event(QEvent *event) override;
};

// Suspends painting of a form for the life of the guard (DisablePaint, then EnablePaint however the scope ends);
// guards nest like the calls.
class TovPaintSuspension
{
public:
    explicit TovPaintSuspension(TovForm_Base &form) : FForm(form) { FForm.DisablePaint(); }
    ~TovPaintSuspension();
    TovPaintSuspension(const TovPaintSuspension &) = delete;
    TovPaintSuspension &operator=(const TovPaintSuspension &) = delete;

private:
    TovForm_Base &FForm;
};
