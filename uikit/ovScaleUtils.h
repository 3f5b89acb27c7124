// Finding the pixels per inch a control is laid out at, and scaling 96 DPI design values to it.
#pragma once

#include <QWidget>

// The pixels per inch of the nearest container above Control (not Control itself) that keeps a DPI: a
// TovForm_Base (its CurrentDPI), a TovDPIAwareFrame_Base or a TovCustomControlWithDPI (their
// CurrentPixelsPerInch), another window (96). Without such a container, and for no control, 96: Qt lays out
// in device-independent pixels on every screen.
int GetControlDPI(const QWidget *Control);
// Value, designed at 96 DPI, scaled to GetControlDPI(Control).
int ScaleForControl(int Value, const QWidget *Control);

// Passes a rescale of Root from D to M pixels per inch on to the DPI-keeping controls inside it (frames and
// TovCustomControlWithDPI; their own insides follow them).
void ScaleChildControls(QWidget *Root, int M, int D);

// A custom control that follows the DPI of the container it is placed in.
class TovCustomControlWithDPI : public QWidget
{
    Q_OBJECT

public:
    explicit TovCustomControlWithDPI(QWidget *AOwner = nullptr);

    int CurrentPixelsPerInch() const { return FPixelsPerInch; }
    // Takes NewPPI as the control's DPI, scaling its font.
    void ScaleForPPI(int NewPPI);

protected:
    bool event(QEvent *Event) override;

private:
    int FPixelsPerInch;
};
