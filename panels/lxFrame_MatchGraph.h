// The result map panel: one bar per Bible book sized to the panel's width, the book under the pointer highlighted
// with its verse count as a hint, and a click on a bar reported to the host.
#pragma once

#include "panels/MatchGraphRender.h"
#include "uikit/ovDPIAwareFrameBase.h"

#include <QImage>

#include <functional>
#include <memory>

class TFrameMatchGraph : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameMatchGraph(QWidget *owner = nullptr);
    ~TFrameMatchGraph() override;

    // Counts the verses per book of bible and draws the bars.
    void Init(const TLXBibleModule *bible, const TVerseList &verseList);
    // Computes the bar geometry from the panel's size and places the graph.
    void DoSize();
    // Renders the graph into the picture now.
    void DoRender();
    // The colour around and, without testament backgrounds, behind the bars.
    void SetColor(const QColor &color);

    const TLXMatchGraphRender *Render() const { return FRender.get(); }
    // Where the graph sits in the panel.
    QRect GraphRect() const { return FImageRect; }
    const QImage &Picture() const { return FGraphBitmap; }
    int RenderCount() const { return FRenderCount; }
    // The hint of the book under the pointer (empty when none).
    QString Hint() const { return toolTip(); }

    // A bar was clicked.
    std::function<void(QObject *sender, int bookNumber)> OnBookClick;

    QSize sizeHint() const override { return QSize(270, 41); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void ScaleChanged(int m, int d) override;
    void HighContrastChanged() override;

private:
    void RequestRender();
    int BookAt(QPoint pos) const;

    QImage FGraphBitmap;
    QRect FImageRect;
    std::unique_ptr<TLXMatchGraphRender> FRender;
    const TLXBibleModule *FBible = nullptr;
    QColor FColor;
    int FMinBarHeight = 2;
    int FLineHeight = 1;
    bool FRenderPending = false;
    int FRenderCount = 0;
};
