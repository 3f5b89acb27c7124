// DPI maths of the program's windows: design values at 96 DPI, the DPI a control is laid out at, and scaling.
#pragma once

#include <QFont>
#include <QWidget>

// Layout pixels per inch: Qt lays out in device-independent pixels, so designs at 96 DPI need no scaling.
constexpr int LayoutPixelsPerInch = 96;

// Integer multiply-then-divide with rounding to the nearest, as layout values are scaled everywhere; -1 for a
// zero denominator.
int MulDiv(int value, int numerator, int denominator);
// Font scaled from d to m pixels per inch (its pixel size, or its point size when it has none).
QFont ScaleFont(const QFont &font, int m, int d);

// Takes widget's devicePixelRatioF() into lastSeen; True when it differs from a ratio seen before (a first
// reading, with lastSeen 0, is no change).
bool DevicePixelRatioChanged(const QWidget &widget, qreal &lastSeen);

// A window, frame or control that keeps its own pixels per inch for its 96 DPI design values. The window base,
// the frame base and TovCustomControlWithDPI implement it; GetControlDPI and ScaleChildControls find them.
class IovControlDPI
{
public:
    // The pixels per inch the holder's design values are scaled to.
    virtual int ControlDPI() const = 0;
    // Rescales the holder and its insides from d to m pixels per inch.
    virtual void ChangeScale(int m, int d) = 0;

protected:
    ~IovControlDPI() = default;
};

// The pixels per inch of the nearest container above control (not control itself) that keeps a DPI; another
// window stops the search with 96. Without such a container, and for no control, 96: Qt lays out in
// device-independent pixels on every screen.
int GetControlDPI(const QWidget *control);
// value, designed at 96 DPI, scaled to GetControlDPI(control).
int ScaleForControl(int value, const QWidget *control);

// Passes a rescale of root from d to m pixels per inch on to the DPI holders inside it (not into other windows;
// each holder takes its own insides along).
void ScaleChildControls(QWidget *root, int m, int d);

// A custom control that follows the DPI of the container it is placed in.
class TovCustomControlWithDPI : public QWidget, public IovControlDPI
{
    Q_OBJECT

public:
    explicit TovCustomControlWithDPI(QWidget *owner = nullptr);

    int CurrentPixelsPerInch() const { return FPixelsPerInch; }
    // Takes newPPI as the control's DPI, scaling a font of its own and its DPI-holding children.
    void ScaleForPPI(int newPPI);

    int ControlDPI() const override { return FPixelsPerInch; }
    void ChangeScale(int m, int d) override;

protected:
    bool event(QEvent *event) override;

private:
    int FPixelsPerInch;
};
