// The base of every embedded panel: keeps its DPI in step with the window it is placed in.
#pragma once

#include <QWidget>

// A panel placed inside windows; when it is moved into a container of another DPI it rescales and tells its
// descendant through ScaleChanged and FixAlignment.
class TovDPIAwareFrame_Base : public QWidget
{
    Q_OBJECT

public:
    explicit TovDPIAwareFrame_Base(QWidget *AOwner = nullptr);

    int CurrentPixelsPerInch() const { return FPixelsPerInch; }
    bool HighContrast() const { return FHighContrast; }

    // Rescales the frame from D to M pixels per inch (its font and DPI), then ScaleChanged(M, D) and
    // FixAlignment.
    void ChangeScale(int M, int D);
    // ChangeScale to NewPPI from the current DPI; nothing when they are equal.
    void ScaleForPPI(int NewPPI);

protected:
    // The frame was rescaled from D to M pixels per inch.
    virtual void ScaleChanged(int M, int D);
    virtual void FixAlignment() {}
    virtual void HighContrastChanged() {}

    bool event(QEvent *Event) override;

private:
    void FollowParentDPI();
    void UpdateHighContrast();

    int FPixelsPerInch;
    bool FHighContrast;
};
