// Drawing a laid-out word tree into a picture: anti-aliased links through a gamma table, and the captions.
#include "wordanalysis/ovWordTreeDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Between a caption's box and its link, in pixels whatever the DPI.
constexpr double LinkGap = 4;

// Pixel size per pixel of cell height for a font family (the cell is a little higher than the em).
double PixelSizePerCellPixel(const QFont &base)
{
    // The font is measured once at 100 pixels: a cell 125 pixels high gives 100 / 125 = 0.8, so a
    // 20 pixel cell needs a 16 pixel font. A font that reports no height falls back to 1.
    QFont probe = base;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    return metrics.height() > 0 ? 100.0 / metrics.height() : 1.0;
}

// Blends the line colour over the picture through the mask's coverage mapped by the gamma table.
void CompositeMask(const QImage &mask, QImage &bitmap, const QColor &lineColor, const std::array<uint8_t, 256> &gamma)
{
    // Only red, green and blue of the line colour are read; opacity comes from the mask alone. The
    // pixels are taken as 32-bit premultiplied, so bitmap must have the format that NewPicture
    // makes.
    const uint32_t red = uint32_t(lineColor.red());
    const uint32_t green = uint32_t(lineColor.green());
    const uint32_t blue = uint32_t(lineColor.blue());
    const int width = std::min(mask.width(), bitmap.width());
    const int height = std::min(mask.height(), bitmap.height());
    for (int y = 0; y < height; ++y) {
        const uchar *coverage = mask.constScanLine(y);
        auto *pixels = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Entry 0 of the gamma table is 0, so an uncovered pixel would come out unchanged;
            // skipping it only saves work.
            if (coverage[x] == 0)
                continue;
            // The added 127 rounds each channel to the nearest value: a red of 200 over 50 at a =
            // 128 gives (25600 + 6350 + 127) / 255 = 125.
            const uint32_t a = gamma[coverage[x]];
            const uint32_t rest = 255 - a;
            const QRgb pixel = pixels[x];
            // Premultiplied: the opaque line colour over the pixel.
            pixels[x] = qRgba(int((red * a + uint32_t(qRed(pixel)) * rest + 127) / 255),
                              int((green * a + uint32_t(qGreen(pixel)) * rest + 127) / 255),
                              int((blue * a + uint32_t(qBlue(pixel)) * rest + 127) / 255),
                              int((255 * a + uint32_t(qAlpha(pixel)) * rest + 127) / 255));
        }
    }
}

void ClearBitmap(QImage &bitmap, int clearMode, int alpha, const QColor &color)
{
    QColor veil = color;
    veil.setAlpha(std::clamp(alpha, 0, 255));
    if (clearMode == 0) {
        bitmap.fill(Qt::transparent);
    } else if (clearMode == 1) {
        bitmap.fill(veil);
    } else if (clearMode == 3) {
        // Unlike fill, which replaces the pixels, fillRect blends over them: at alpha 51 the veil
        // counts for one fifth and the old picture for four fifths.
        QPainter painter(&bitmap);
        painter.fillRect(bitmap.rect(), veil);
    }
}

} // namespace

QFont CaptionFont(const QFont &base, int cellHeight, bool bold)
{
    // The size is left out of the key because the probe sets its own. Being thread_local, the
    // table needs no lock when several threads measure and draw.
    static thread_local QHash<QString, double> ratios;
    const QString key = base.family() + QString::number(int(base.weight())) + QString::number(int(base.style()));
    auto found = ratios.constFind(key);
    if (found == ratios.constEnd())
        found = ratios.insert(key, PixelSizePerCellPixel(base));
    QFont font = base;
    // Qt refuses a pixel size of 0, so the smallest cells still get 1.
    font.setPixelSize(std::max(1, int(std::lround(std::max(cellHeight, 1) * *found))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    return font;
}

QSize TCaptionMeasurer::Measure(const QString &text, int cellHeight, bool bold)
{
    cellHeight = std::max(cellHeight, 1);
    // Height and weight share one key with the weight in the lowest bit: height 20 gives 40 for
    // regular and 41 for bold.
    const int key = cellHeight * 2 + (bold ? 1 : 0);
    auto found = FMetrics.constFind(key);
    if (found == FMetrics.constEnd())
        found = FMetrics.insert(key, QFontMetricsF(CaptionFont(FBase, cellHeight, bold)));
    return QSize(int(std::ceil(found->horizontalAdvance(text))), cellHeight);
}

std::array<uint8_t, 256> LineGammaTable(int lineGamma)
{
    std::array<uint8_t, 256> table{};
    // The lower bound keeps the exponent positive, so entry 0 stays 0 and entry 255 stays 255. At
    // a gamma of 50, coverage 64 becomes 255 * sqrt(64 / 255), which rounds to 128.
    const double exponent = std::max(lineGamma, 1) / 100.0;
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] = uint8_t(std::lround(255.0 * std::pow(c / 255.0, exponent)));
    return table;
}

QImage NewPicture(int width, int height)
{
    QImage picture(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

void DrawLinks(const IovWordTokenTreeLayout &layout, QImage &bitmap, int dx, int clearMode, const TWTVNodeSet *exclude,
               int alpha, const TWTVDrawStyle &style)
{
    ClearBitmap(bitmap, clearMode, alpha, style.Color);
    const std::shared_ptr<IovImmutableWordTokenTree> tree = layout.Tree();
    if (!tree)
        return;
    const TovWordTokenTreeNode *root = tree->RootNode();
    QPainterPath paths;
    for (const auto &[node, box] : layout.NodeLayouts()) {
        // Only the child's own exclusion counts: a link to an excluded parent is still drawn.
        if ((exclude != nullptr && exclude->contains(node)) || node->Parent() == root)
            continue;
        const TovTreeNodeLayout &parent = layout.NodeLayouts().Value(node->Parent());
        const double x1 = style.VisualReverse ? box.Left + box.Width + LinkGap : box.Left - LinkGap;
        const double x4 = style.VisualReverse ? parent.Left - LinkGap : parent.Left + parent.Width + LinkGap;
        const double y1 = box.MiddleY();
        const double y4 = parent.MiddleY();
        // Half is signed, and both control points land on the middle x, so the curve leaves each
        // box horizontally. With x1 = 196 and x4 = 154 it is -21, and both points lie at 175.
        const double half = (x4 - x1) / 2;
        paths.moveTo(x1 + dx, y1);
        paths.cubicTo(x1 + half + dx, y1, x4 - half + dx, y4, x4 + dx, y4);
    }
    if (paths.isEmpty())
        return;
    // The links go into a coverage mask first, so that the gamma table can shape their anti-aliased edges.
    QImage mask(bitmap.size(), QImage::Format_Alpha8);
    // A new QImage holds undefined pixels, and any left over would show as line coverage.
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 0, 255), style.LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(paths);
    }
    CompositeMask(mask, bitmap, style.LineColor, LineGammaTable(style.LineGamma));
}

void DrawCaption(QPainter &painter, const TovWordTokenTreeNode *node, const QRect &box, const QFont &base)
{
    const QFont font = CaptionFont(base, std::max(box.height(), 1), !node->IsLeaf());
    painter.setFont(font);
    // drawText places the baseline, so the ascent is added to put the top of the character cell at
    // the top of the box.
    painter.drawText(QPointF(box.left(), box.top() + QFontMetricsF(font).ascent()), node->Caption());
}

void DrawNodeTexts(const IovWordTokenTreeLayout &layout, QImage &bitmap, int dx, const TWTVNodeSet *exclude,
                   const TWTVDrawStyle &style)
{
    QPainter painter(&bitmap);
    painter.setPen(style.TextColor);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const auto &[node, box] : layout.NodeLayouts()) {
        if (exclude != nullptr && exclude->contains(node))
            continue;
        DrawCaption(painter, node, box.Rect().translated(dx, 0), style.Font);
    }
}
