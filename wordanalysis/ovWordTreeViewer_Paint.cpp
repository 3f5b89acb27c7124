// Painting the word-tree viewer: the caption of an empty viewer, the loading bar, the picture and the hot path.
#include "wordanalysis/ovWordTreeViewer.h"

#include "uikit/ovScaleUtils.h"
#include "uikit/ovWinHelpers.h"
#include "uikit/ovWinLoadingAnimationControl.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

// Draws exactly one state per paint: the empty caption, the loading display or, through
// PaintLoaded, the tree. While the animated bar shows, each paint books InvalidateLoadingBar for
// the next frame, which requests another paint, so the animation drives itself. Painting also
// writes state: a loaded tree gets its scroll offset clamped and its client width recorded, and a
// later paint during a rebuild relies on both to hold the old picture in place.
void TovWordTreeViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(FColor);
    painter.setPen(Qt::NoPen);
    if (!FNoContentCaption.isEmpty() && NoContent()) {
        PaintCaption(painter, FNoContentCaption, FTextColor);
    } else if (!FLoaded && FLoadingAnimation.load() != 0) {
        if (FAnimateLoading) {
            PaintLoadingBar(painter, rect(), MulDiv(2, GetControlDPI(this), 96), FColor, FLineColor,
                            FLoadingStartTime.ElapsedMilliseconds(), 0.6);
            // The bar moves once per display frame while the viewer loads; the call is dropped with the viewer.
            TovGlobalVsyncProc::ProcOnNextVsync([this] { InvalidateLoadingBar(); }, true, this);
        } else {
            PaintCaption(painter, FLoadingCaption, palette().color(QPalette::WindowText));
        }
    } else {
        PaintLoaded(painter);
    }
    FLastPaintSize = size();
}

void TovWordTreeViewer::PaintCaption(QPainter &painter, const QString &caption, const QColor &color)
{
    painter.fillRect(rect(), FColor);
    const QFontMetrics metrics(font());
    painter.setFont(font());
    painter.setPen(color);
    // drawText takes the baseline, so the ascent is added to the top of the centred line: height
    // 200, line height 20 and ascent 15 give y = 100 - 10 + 15 = 105.
    painter.drawText(QPoint(width() / 2 - metrics.horizontalAdvance(caption) / 2,
                            height() / 2 - metrics.height() / 2 + metrics.ascent()),
                     caption);
}

void TovWordTreeViewer::PaintLoaded(QPainter &painter)
{
    const QRect client = rect();
    // Tested first, so a held resize picture wins over animation frames, the loaded tree and a
    // rebuild.
    if (!FBeforeResizeAnimationBuffer.isNull()) {
        painter.drawImage(0, 0, FBeforeResizeAnimationBuffer);
        FillRectFrame(painter, client, FBeforeResizeAnimationBuffer.rect());
        return;
    }
    if (Animating() && !Building()) {
        // Held until the frame is drawn, so that code taking the same lock cannot change the
        // buffer midway.
        const std::lock_guard lock(FFrameLock);
        painter.drawImage(0, 0, FAnimationBuffer);
        FillRectFrame(painter, client, FAnimationBuffer.rect().intersected(client));
        return;
    }
    if (FLoaded && !Building()) {
        FLastScreenOrigin = mapToGlobal(QPoint(0, 0));
        // Must precede DrawCurrentBitmap and DrawHotPath, so that both work from an offset valid
        // for the present width.
        FScrollOffset = ClampScrollOffset(FScrollOffset);
        FPreviousPaintClientWidth = width();
        DrawCurrentBitmap(painter, size());
        DrawHotPath(painter);
        return;
    }
    if (Building() && !FAnimFromBitmap.isNull()) {
        // The screen keeps the tree as it was until the new layout is there.
        const int x =
            VisualReverse() ? FPreviousPaintClientWidth - FScrollOffset - FAnimFromReverseOffset : -FScrollOffset;
        const QRect target(x, 0, FAnimFromBitmap.width(), FAnimFromBitmap.height());
        FillRectFrame(painter, client, target.intersected(client));
        painter.drawImage(target.topLeft(), FAnimFromBitmap);
        return;
    }
    // Reached when a rebuild has no old picture, or when nothing is loaded and no loading
    // animation is on.
    painter.fillRect(client, FColor);
}

void TovWordTreeViewer::DrawCurrentBitmap(QPainter &painter, const QSize &size) const
{
    const std::lock_guard lock(FPictureLock);
    // A reversed tree hangs from the right edge and scrolls with negative offsets: width 800,
    // reverse offset 1000 and scroll offset -50 give x = 800 + 50 - 1000 = -150.
    const int x = VisualReverse() ? size.width() - FScrollOffset - FLastReverseOffset : -FScrollOffset;
    const QRect target(x, 0, FCurrentBitmap.width(), FCurrentBitmap.height());
    const QRect area(QPoint(0, 0), size);
    FillRectFrame(painter, area, target.intersected(area));
    if (!FCurrentBitmap.isNull())
        painter.drawImage(target.topLeft(), FCurrentBitmap);
}

void TovWordTreeViewer::DrawHotPath(QPainter &painter) const
{
    if (Empty())
        return;
    // The shared pointer keeps this layout alive for the whole walk.
    const std::shared_ptr<IovWordTokenTreeLayout> layout = CurrentLayout();
    if (!layout)
        return;
    painter.save();
    painter.setPen(FHotColor);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TovWordTokenTreeNode *root = FWordTree->RootNode();
    // Climbs from the hot node towards the root, which is left out, and stops early at a node the
    // layout lacks.
    for (const TovWordTokenTreeNode *node = HotNode();
         node != nullptr && node != root && layout->NodeLayouts().Contains(node); node = node->Parent()) {
        const QRect box = GetNodeDisplayRect(node);
        // Each caption goes on an opaque box that hides the normal caption under it.
        painter.fillRect(box, FColor);
        DrawCaption(painter, node, box, font());
    }
    painter.restore();
}

void TovWordTreeViewer::InvalidateLoadingBar()
{
    // Loading may have ended since the frame was booked; returning without an update ends the
    // repaint chain.
    if (FLoaded || FLoadingAnimation.load() == 0)
        return;
    update(LoadingBarTrackRect(rect(), MulDiv(2, GetControlDPI(this), 96)));
}
