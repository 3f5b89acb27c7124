// Drawing a laid-out word tree into a picture: anti-aliased links through a gamma table, and the captions.
#pragma once

#include "wordanalysis/ovWordTokenTreeLayout.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSet>

#include <array>
#include <cstdint>

// What drawing needs of the viewer, taken on the main thread so that pool and frame threads never read a widget.
struct TWTVDrawStyle
{
    QFont Font;
    QColor Color;
    QColor LineColor;
    QColor TextColor;
    // Pixels, already scaled.
    double LineWidth = 0.75;
    // Percent: link coverage c becomes c^(LineGamma / 100), so values below 100 draw fuller lines.
    int LineGamma = 100;
    bool VisualReverse = false;
};

using TWTVNodeSet = QSet<const TovWordTokenTreeNode *>;

// The font whose whole character cell (ascent plus descent) is cellHeight pixels, bold when asked; grey-scale
// anti-aliased text.
QFont CaptionFont(const QFont &base, int cellHeight, bool bold);

// Measures captions for the layout, keeping one set of metrics per height and weight. Any thread, one at a time.
class TCaptionMeasurer
{
public:
    explicit TCaptionMeasurer(const QFont &base) : FBase(base) {}
    // The caption's advance width and cellHeight (at least 1).
    QSize Measure(const QString &text, int cellHeight, bool bold);

private:
    QFont FBase;
    QHash<int, QFontMetricsF> FMetrics;
};

// The coverage table of a gamma percentage: entry c is 255 * (c / 255)^(gamma / 100), rounded.
std::array<uint8_t, 256> LineGammaTable(int lineGamma);

// A picture as 32-bit premultiplied ARGB of the rectangle's size, at least 1 x 1, blank.
QImage NewPicture(int width, int height);

// Clears bitmap by clearMode (0: transparent, 1: Color at opacity alpha, 3: a veil of Color at opacity alpha laid
// over it, other values: left as it is), then strokes a cubic curve from every laid-out node that is not excluded
// to its parent (the phrase node has none), moved right by dx. A parent without a layout raises EListError "Item not
// found".
void DrawLinks(const IovWordTokenTreeLayout &layout, QImage &bitmap, int dx, int clearMode, const TWTVNodeSet *exclude,
               int alpha, const TWTVDrawStyle &style);
// Writes every laid-out caption that is not excluded at its box moved right by dx, as high as its box, bold unless a
// leaf.
void DrawNodeTexts(const IovWordTokenTreeLayout &layout, QImage &bitmap, int dx, const TWTVNodeSet *exclude,
                   const TWTVDrawStyle &style);
// Writes one caption with its box's top left at topLeft.
void DrawCaption(QPainter &painter, const TovWordTokenTreeNode *node, const QRect &box, const QFont &base);
