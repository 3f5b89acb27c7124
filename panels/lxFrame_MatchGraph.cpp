// The result map panel: bar geometry, the coalesced render into a picture, hints and clicks.
#include "panels/lxFrame_MatchGraph.h"

#include "engine/bible/LX5Bible.h"
#include "uikit/ovNumericalSuffix.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

// Draws a bar graph of verse counts into an off-screen image and maps pointer positions back to
// book numbers. Init builds the renderer, DoSize derives the bar sizes from the panel and DoRender
// fills the image, which paintEvent merely copies. Changes of colour, palette, scale or
// highlighted book go through RequestRender, which merges them into one later draw. Book numbers
// start at 1, and an active book of 0 means none is highlighted.
TFrameMatchGraph::TFrameMatchGraph(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    setObjectName(QStringLiteral("FrameMatchGraph"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FColor = palette().color(QPalette::Base);
}

TFrameMatchGraph::~TFrameMatchGraph() = default;

// The module is kept as a plain pointer, so it must outlive its use here. DoSize draws only when
// the graph's size changes, so the request at the end is what shows new verses in a graph of
// unchanged size.
void TFrameMatchGraph::Init(const TLXBibleModule *bible, const TVerseList &verseList)
{
    FBible = bible;
    FRender = std::make_unique<TLXMatchGraphRender>(bible);
    FRender->SetMinBarHeight(FMinBarHeight);
    FRender->SetLineHeight(FLineHeight);
    FRender->Add(verseList);
    DoSize();
    RequestRender();
}

void TFrameMatchGraph::SetColor(const QColor &color)
{
    FColor = color;
    RequestRender();
}

void TFrameMatchGraph::DoSize()
{
    if (!FBible || !FRender || FRender->BookCount() == 0)
        return;
    FRender->SetActiveBook(0);
    const int books = FRender->BookCount();
    const int dpi = CurrentPixelsPerInch();
    const int p = MulDiv(1, dpi, 96);
    const int clientWidth = width();
    // Each book needs at least a 2 pixel bar and a gap of p, less the last gap. With 66 books and
    // p = 1 that is 197 pixels; a narrower panel gives up the gaps.
    const int spacing = clientWidth < books * (p + 2) - p ? 0 : p;
    FRender->SetBarSpacing(spacing);
    FRender->SetTopBottomBorder(p);
    // With 66 books, 270 pixels and p = 1: 268 / 66 - 1 gives bars of 3, a graph of 4 * 66 - 1 =
    // 263 and a left edge of 135 - 131 = 4. At 100 pixels the minimum of 2 wins, and the 132 pixel
    // graph starts at -16, cropped on both sides.
    FRender->SetBarWidth(std::min(MulDiv(16, dpi, 96), std::max(2, (clientWidth - 2 * spacing) / books - spacing)));
    FRender->SetBarHeight(std::max(height() - 2 * p, 0));
    const int graphWidth = (FRender->BarWidth() + spacing) * books - spacing;
    const QRect image(clientWidth / 2 - graphWidth / 2, 0, graphWidth, height());
    // A graph of the same size is just moved, without a new render. The rectangle is stored before
    // DoRender because that reads its size from it.
    if (image.size() != FImageRect.size()) {
        FImageRect = image;
        DoRender();
    }
    FImageRect = image;
    update();
}

void TFrameMatchGraph::DoRender()
{
    // Clearing the flag first turns a call still in the queue into a no-op, and lets later
    // requests queue again even if this one returns early.
    FRenderPending = false;
    if (!FRender || FImageRect.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(FImageRect.size()) * ratio).toSize();
    if (FGraphBitmap.size() != pixels)
        FGraphBitmap = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image holds device pixels, but with the ratio set before the painter opens, drawing
    // stays in logical coordinates.
    FGraphBitmap.setDevicePixelRatio(ratio);
    FGraphBitmap.fill(FColor);
    FRender->SetTestamentBackgrounds(!HighContrast());
    QPainter painter(&FGraphBitmap);
    const QPalette &colors = QApplication::palette();
    FRender->RenderBarGraphToCanvas(painter, QPoint(0, 0), FColor, IsDarkTheme(), colors.color(QPalette::Base),
                                    colors.color(QPalette::Text));
    ++FRenderCount;
    update();
}

void TFrameMatchGraph::RequestRender()
{
    if (FRenderPending)
        return;
    FRenderPending = true;
    // Runs once control is back in the event loop, so several changes in a row cost one render.
    // With this as context, Qt drops the call if the panel is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FRenderPending)
                DoRender();
        },
        Qt::QueuedConnection);
}

void TFrameMatchGraph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent stops Qt from erasing the background, so the area beside the graph must
    // be filled here.
    painter.fillRect(rect(), FColor);
    if (FRender && !FGraphBitmap.isNull())
        painter.drawImage(FImageRect.topLeft(), FGraphBitmap);
}

void TFrameMatchGraph::resizeEvent(QResizeEvent *event)
{
    TovDPIAwareFrame_Base::resizeEvent(event);
    DoSize();
}

int TFrameMatchGraph::BookAt(QPoint pos) const
{
    return FRender ? FRender->GetBookAtBarPosition(pos.x() - FImageRect.left()) : -1;
}

void TFrameMatchGraph::mouseMoveEvent(QMouseEvent *event)
{
    if (!FRender)
        return;
    const int book = BookAt(event->position().toPoint());
    // Positions off the bars count as 0, so moving within one bar or within empty space does no
    // work.
    if (std::max(book, 0) == FRender->ActiveBook())
        return;
    QToolTip::hideText();
    QString hint;
    if (book > 0 && FBible && book <= FBible->LongBookList().size()) {
        const int count = FRender->GetMatchCountForBookBar(book);
        hint = QStringLiteral("%1 (%2 verse%3)")
                   .arg(FBible->LongBookList().at(book - 1))
                   .arg(count)
                   .arg(PluralSuffix(count, QStringLiteral("s")));
    }
    setToolTip(hint);
    if (!hint.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    FRender->SetActiveBook(std::max(book, 0));
    RequestRender();
}

void TFrameMatchGraph::leaveEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::leaveEvent(event);
    if (FRender && FRender->ActiveBook() > 0) {
        FRender->SetActiveBook(0);
        setToolTip(QString());
        DoRender();
    }
}

void TFrameMatchGraph::mouseReleaseEvent(QMouseEvent *event)
{
    const int book = BookAt(event->position().toPoint());
    if (book > 0 && OnBookClick)
        OnBookClick(this, book);
}

bool TFrameMatchGraph::event(QEvent *event)
{
    // Accepting the event without a hint keeps Qt from passing it on to the parent, whose own tool
    // tip would otherwise appear.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty())
        return true;
    // The testament backgrounds and the empty bars follow the light or dark palette.
    if (event->type() == QEvent::PaletteChange)
        RequestRender();
    return TovDPIAwareFrame_Base::event(event);
}

void TFrameMatchGraph::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    // Scales the current value, so 2 becomes 3 for 144 / 96. The fields keep the result for the
    // renderer a later Init creates.
    FMinBarHeight = MulDiv(FMinBarHeight, m, d);
    FLineHeight = MulDiv(FLineHeight, m, d);
    if (FRender) {
        FRender->SetMinBarHeight(FMinBarHeight);
        FRender->SetLineHeight(FLineHeight);
    }
    RequestRender();
}

void TFrameMatchGraph::HighContrastChanged()
{
    RequestRender();
}
