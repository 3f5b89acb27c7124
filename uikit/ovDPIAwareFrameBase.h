// The base of every embedded panel: keeps its DPI in step with the window it is placed in.
#pragma once

#include "uikit/ovScaleUtils.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

class QWindow;

// The private event that runs FixAlignment of a frame; no part of the library posts it, descendants may.
QEvent::Type FrameFixAlignmentEvent();

// A panel placed inside windows; when it is moved into a container of another DPI it rescales and tells its
// descendant through ScaleChanged and FixAlignment. A move of its window to a screen of another scale reaches it
// as ScaleChanged(m, m), so that it re-picks its bitmaps for the new devicePixelRatio().
class TovDPIAwareFrame_Base : public QWidget, public IovControlDPI
{
    Q_OBJECT

public:
    explicit TovDPIAwareFrame_Base(QWidget *owner = nullptr);

    int CurrentPixelsPerInch() const { return FPixelsPerInch; }
    bool HighContrast() const { return FHighContrast; }

    // Rescales the frame from d to m pixels per inch (its font and DPI), then ScaleChanged(m, d) and
    // FixAlignment.
    void ChangeScale(int m, int d) override;
    int ControlDPI() const override { return FPixelsPerInch; }
    // ChangeScale to newPPI from the current DPI; nothing when they are equal.
    void ScaleForPPI(int newPPI);
    // Reports a changed devicePixelRatio() as ScaleChanged(m, m) once; nothing when the ratio is the one last
    // seen. The window base calls it for the frames inside it; the frame also watches its own window.
    void ScreenScaleMayHaveChanged();

protected:
    // The frame was rescaled from d to m pixels per inch.
    virtual void ScaleChanged(int m, int d);
    virtual void FixAlignment() {}
    virtual void HighContrastChanged() {}

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FollowParentDPI();
    void WatchWindowScreen();
    void UpdateHighContrast();

    int FPixelsPerInch;
    bool FHighContrast;
    qreal FLastDevicePixelRatio = 0;
    QPointer<QWindow> FWatchedWindow;
};

// The nearest frame among the control's parents (the control itself not included), or null.
TovDPIAwareFrame_Base *GetParentFrame(const QWidget *control);
// Calls ScreenScaleMayHaveChanged of every frame inside root (not inside other windows).
void NotifyFramesOfScreenScale(QWidget *root);
