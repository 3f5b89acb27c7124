// A scrollable, zoomable view of one picture (the image viewer and the module maintenance preview), and the picture
// control inside it.
#pragma once

#include "uikit/ovScrollBox.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QPainter;

// Called after every paint of the picture with the rectangle it was drawn into.
using TVqOnAfterPaint = std::function<void(QPainter &canvas, const QRect &drawRect)>;

// The picture control: draws Picture into DestRect (stretched, proportional, centred as set). With Resample a
// zoomed picture is first drawn quickly and, once it has been still for ResampleDelay ms, repainted smoothly; the
// smooth paint scales only the part on screen.
class TVqImage : public QWidget
{
    Q_OBJECT

public:
    explicit TVqImage(QWidget *parent = nullptr);

    const QImage &Picture() const { return FPicture; }
    void SetPicture(const QImage &picture);
    bool Stretch = false;
    bool Proportional = false;
    bool Center = false;
    bool AutoSize = false;
    bool Resample() const { return FResample; }
    void SetResample(bool value);
    int ResampleDelay() const { return FResampleTimer.interval(); }
    void SetResampleDelay(int milliseconds) { FResampleTimer.setInterval(milliseconds); }
    QColor ResampleBackColor = Qt::white;
    TVqOnAfterPaint OnAfterPaint;

    // Where the picture is drawn in the control.
    QRect DestRect() const;
    bool ResampleTimerActive() const { return FResampleTimer.isActive(); }
    // How often each kind of paint ran (for tests).
    int QuickPaints() const { return FQuickPaints; }
    int SmoothPaints() const { return FSmoothPaints; }

Q_SIGNALS:
    // After a smooth (resampled) paint.
    void OnPaint();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void ResampleTimerFired();
    void PictureChanged();

    QImage FPicture;
    bool FResample = false;
    bool FSmoothNext = false;
    QTimer FResampleTimer;
    int FQuickPaints = 0;
    int FSmoothPaints = 0;
};

// The box: fits, centres and zooms the picture (33 steps from 1 to 1600 %), pans it with the keys, the wheel and
// by dragging, and keeps the visible centre across zoom and resize. Scales count the picture's pixels against the
// screen's: at 100 % each picture pixel is one screen pixel, on a screen of any scale.
class TVqImageBox : public TovScrollBox
{
    Q_OBJECT

public:
    explicit TVqImageBox(QWidget *parent = nullptr);

    TVqImage *Image() const { return FImage; }
    QLabel *ImageLabel() const { return FImageLabel; }
    int ImageWidth() const { return FImageWidth; }
    int ImageHeight() const { return FImageHeight; }
    int ImageScale() const { return FImageScale; }
    // Ignored when unchanged; otherwise switches fitting off, keeps the position and raises OnOptionsChange.
    void SetImageScale(int value);
    // The next zoom step up or down from the current scale; nothing at either end.
    void IncreaseImageScale(bool increment);
    bool DidFit() const { return FDidFit; }

    bool Focusable = true;
    bool ImageKeepPosition = true;
    bool ImageDrag = true;
    Qt::CursorShape ImageDragCursor = Qt::SizeAllCursor;
    Qt::CursorShape ImageScaleCursor = Qt::SizeVerCursor;

    bool ImageFitToWindow() const { return FImageFitToWindow; }
    // Switching it off restores 100 %; the layout runs with the position reset.
    void SetImageFitToWindow(bool value);
    bool ImageFitOnlyBig() const { return FImageFitOnlyBig; }
    void SetImageFitOnlyBig(bool value);
    bool ImageFitWidth() const { return FImageFitWidth; }
    void SetImageFitWidth(bool value);
    bool ImageFitHeight() const { return FImageFitHeight; }
    void SetImageFitHeight(bool value);
    bool ImageCenter() const { return FImageCenter; }
    void SetImageCenter(bool value);

    // Call after putting a new picture into Image(): takes its size, 100 %, and lays it out from the top-left.
    void UpdateImageInfo();
    // Lays the picture out for the current options and size (see the class); the view's centre stays unless
    // resetPosition.
    void UpdateImageLayout(bool resetPosition);

    static const std::vector<int> &ZoomSteps();

Q_SIGNALS:
    void OnScroll();
    void OnOptionsChange();
    // Alt+Left (false) and Alt+Right (true).
    void OnScrollAlt(bool increment);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ScrollNotification();
    void PlaceImage();
    void ImageMouse(QMouseEvent *event);
    void StopDrag();

    TVqImage *FImage;
    QLabel *FImageLabel;
    int FImageWidth = 0;
    int FImageHeight = 0;
    int FImageScale = 100;
    bool FDidFit = false;
    bool FImageFitToWindow = false;
    bool FImageFitOnlyBig = true;
    bool FImageFitWidth = false;
    bool FImageFitHeight = false;
    bool FImageCenter = true;
    QPoint FImageOffset;
    // The view's size as the last layout counted it (the scroll bars' room taken off).
    QSize FViewSize;
    bool FLayingOut = false;
    bool FMouseDownOnImage = false;
    bool FDragging = false;
    QPoint FDragStart;
    QPoint FDragStartPosition;
};
