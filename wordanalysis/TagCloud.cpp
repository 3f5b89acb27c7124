// The tag cloud: the layout of centred rows, the mapping of values to font sizes and colour ranges, painting, hover,
// clicks and hints.
#include "wordanalysis/TagCloud.h"

#include <QCollator>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Space around every word, in pixels.
constexpr int TagCloudPadding = 5;
// The hovered word grows by this share of its size.
constexpr double TagCloudHoverGrowth = 0.15;

} // namespace

// Height-for-width has to be set in the size policy as well as answered by hasHeightForWidth,
// because a parent layout reads the policy.
TTagCloud::TTagCloud(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held down, and hovering would
    // not find a word.
    setMouseTracking(true);
    // Tells Qt that paintEvent covers the whole widget, so the background is not erased first.
    // paintEvent must therefore go on filling rect() before it draws the words.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    FFontName = font().family();
}

// --- items

void TTagCloud::BeginUpdate()
{
    ++FUpdateCount;
}

// Calls nest: the layout runs when the outermost EndUpdate brings the counter back to 0. A call
// without a matching BeginUpdate is ignored, so the counter stays at 0 or above.
void TTagCloud::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Relayout();
}

void TTagCloud::Clear()
{
    FItems.clear();
    FHoverItem = -1;
    Relayout();
}

void TTagCloud::Add(const QString &caption, int value)
{
    FItems.push_back({caption, value});
    Relayout();
}

// Add appends, so sorting comes after the last Add. The stable sort keeps captions that the
// collator finds equal in the order they were added.
void TTagCloud::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(FItems.begin(), FItems.end(), [&collator](const TTagCloudItem &a, const TTagCloudItem &b) {
        return collator.compare(a.Caption, b.Caption) < 0;
    });
    Relayout();
}

// --- look

void TTagCloud::SetFontSizes(int baseSize, int maxSize)
{
    FBaseFontSize = baseSize;
    // A maximum below the base size is raised to it, so a higher value is not drawn smaller than a
    // lower one.
    FMaxFontSize = std::max(baseSize, maxSize);
    Relayout();
}

void TTagCloud::SetLogScale(bool value)
{
    FLogScale = value;
    Relayout();
}

void TTagCloud::SetColors(const TTagCloudColors &colors)
{
    FColors = colors;
    // The colour of a word is stored with its laid-out item, so new colours need a new layout and
    // not just a repaint.
    Relayout();
}

void TTagCloud::SetFontName(const QString &name)
{
    if (name.isEmpty() || name == FFontName)
        return;
    FFontName = name;
    Relayout();
}

void TTagCloud::SetPlainDrawing(bool value)
{
    FPlainDrawing = value;
    // The flag is read while painting and does not change sizes or places, so a repaint is enough.
    update();
}

void TTagCloud::SetAntialiased(bool value)
{
    FAntialiased = value;
    update();
}

// --- layout

double TTagCloud::Fraction(int value) const
{
    // With no items or with equal values there is no span to divide by; the words then get the
    // base size and the first colour range.
    if (FMaxValue <= FMinValue)
        return 0;
    // The logarithm needs positive values, so a minimum of 0 or less falls back to the linear
    // scale. For values from 1 to 100, a 10 gives 0.5 here and about 0.09 on the linear scale.
    if (FLogScale && FMinValue > 0)
        return (std::log(double(value)) - std::log(double(FMinValue))) /
               (std::log(double(FMaxValue)) - std::log(double(FMinValue)));
    return double(value - FMinValue) / double(FMaxValue - FMinValue);
}

QFont TTagCloud::FontFor(int value) const
{
    QFont result(FFontName);
    // With sizes 9 to 50, a fraction of 0.5 gives 29.5 points.
    result.setPointSizeF(FBaseFontSize + (FMaxFontSize - FBaseFontSize) * Fraction(value));
    return result;
}

// Works from the items and the given width and leaves the stored layout alone, so heightForWidth
// can try out widths. The result has one entry per item in the same order, which is why an index
// into it also serves for FItems.
std::vector<TTagCloud::TLaidOutItem> TTagCloud::Layout(int width, int &height) const
{
    std::vector<TLaidOutItem> result;
    result.reserve(FItems.size());
    height = 0;
    size_t rowStart = 0;
    int rowWidth = 0;
    int rowHeight = 0;
    // Centres the items from rowStart in a row of the widget's width and moves on below it.
    const auto closeRow = [&](size_t rowEnd) {
        // A row of 300 pixels in a width of 400 starts at 50; a row wider than the widget starts
        // at 0.
        int x = std::max(0, (width - rowWidth) / 2);
        for (size_t i = rowStart; i < rowEnd; ++i) {
            QRect &rect = result[i].Rect;
            // Words of different heights share the row's middle line. The height so far is the top
            // of the row, so it is increased only after the row is placed.
            rect.moveTo(x, height + (rowHeight - rect.height()) / 2);
            x += rect.width();
        }
        height += rowHeight;
        rowStart = rowEnd;
        rowWidth = 0;
        rowHeight = 0;
    };
    for (const TTagCloudItem &item : FItems) {
        TLaidOutItem laid;
        laid.Font = FontFor(item.Value);
        const QFontMetrics metrics(laid.Font);
        laid.Rect = QRect(0, 0, metrics.horizontalAdvance(item.Caption) + 2 * TagCloudPadding,
                          metrics.height() + 2 * TagCloudPadding);
        // The fraction picks one of six colours: 0.5 gives 3, and 1.0 would give 6 and is clamped
        // to 5.
        const int range = std::clamp(int(Fraction(item.Value) * 6), 0, 5);
        laid.Color = FColors.Ranges[size_t(range)];
        // The check on rowWidth keeps a word wider than the widget from closing an empty row; it
        // gets a row to itself. The row is closed before the new word is pushed, so result.size()
        // is the end of the finished row.
        if (rowWidth > 0 && rowWidth + laid.Rect.width() > width)
            closeRow(result.size());
        rowWidth += laid.Rect.width();
        rowHeight = std::max(rowHeight, laid.Rect.height());
        result.push_back(std::move(laid));
    }
    // The last row has no following word to close it.
    if (rowStart < result.size())
        closeRow(result.size());
    return result;
}

void TTagCloud::Relayout()
{
    if (FUpdateCount > 0)
        return;
    // The smallest and largest values have to be known before Layout, because fonts and colours
    // are derived from them.
    FMinValue = 0;
    FMaxValue = 0;
    if (!FItems.empty()) {
        const auto [low, high] =
            std::minmax_element(FItems.begin(), FItems.end(),
                                [](const TTagCloudItem &a, const TTagCloudItem &b) { return a.Value < b.Value; });
        FMinValue = low->Value;
        FMaxValue = high->Value;
    }
    FLaidOut = Layout(width(), FLaidOutHeight);
    if (FHoverItem >= Count())
        FHoverItem = -1;
    // The height needed for the width may have changed, so the parent layout has to ask again.
    updateGeometry();
    update();
}

int TTagCloud::heightForWidth(int width) const
{
    int height = 0;
    Layout(width, height);
    return height;
}

QSize TTagCloud::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void TTagCloud::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width moves the words but leaves the value range as it is.
    FLaidOut = Layout(width(), FLaidOutHeight);
}

// --- state

int TTagCloud::ItemAt(const QPoint &point) const
{
    for (size_t i = 0; i < FLaidOut.size(); ++i)
        if (FLaidOut[i].Rect.contains(point))
            return int(i);
    return -1;
}

QRect TTagCloud::ItemRect(int index) const
{
    return index >= 0 && index < int(FLaidOut.size()) ? FLaidOut[size_t(index)].Rect : QRect();
}

QFont TTagCloud::ItemFont(int index) const
{
    return index >= 0 && index < int(FLaidOut.size()) ? FLaidOut[size_t(index)].Font : font();
}

QColor TTagCloud::ItemColor(int index) const
{
    return index >= 0 && index < int(FLaidOut.size()) ? FLaidOut[size_t(index)].Color : QColor();
}

void TTagCloud::ClearHoverItem()
{
    SetHoverItem(-1);
}

void TTagCloud::SetHoverItem(int index)
{
    if (index == FHoverItem)
        return;
    FHoverItem = index;
    update();
}

// --- painting and input

void TTagCloud::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FColors.Background);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::Antialiasing, FAntialiased);
    for (size_t i = 0; i < FLaidOut.size(); ++i) {
        const TLaidOutItem &laid = FLaidOut[i];
        QFont itemFont = laid.Font;
        QRect textRect = laid.Rect.adjusted(TagCloudPadding, TagCloudPadding, -TagCloudPadding, -TagCloudPadding);
        if (int(i) == FHoverItem) {
            itemFont.setBold(true);
            itemFont.setUnderline(true);
            itemFont.setPointSizeF(itemFont.pointSizeF() * (1 + TagCloudHoverGrowth));
            const QFontMetrics metrics(itemFont);
            const QSize grown(metrics.horizontalAdvance(FItems[i].Caption), metrics.height());
            // The larger text is centred on the word's place in the layout, so hovering does not
            // move its neighbours. A word of 20 points grows to 23.
            textRect = QRect(laid.Rect.center() - QPoint(grown.width() / 2, grown.height() / 2), grown);
        }
        painter.setFont(itemFont);
        if (FPlainDrawing) {
            // High contrast: the palette's text colour, at the top left of the text rectangle.
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FItems[i].Caption);
        } else {
            painter.setPen(laid.Color);
            painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, FItems[i].Caption);
        }
    }
}

void TTagCloud::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const int index = ItemAt(event->position().toPoint());
    // The hint belongs to the word just left.
    if (index != FHoverItem)
        QToolTip::hideText();
    SetHoverItem(index);
}

void TTagCloud::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer at the release counts, not the one where the button went down.
    const int index = ItemAt(event->position().toPoint());
    if (index >= 0)
        Q_EMIT TagClicked(index, event->modifiers());
}

void TTagCloud::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    SetHoverItem(-1);
}

bool TTagCloud::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int index = ItemAt(help->pos());
    const QString hint = index >= 0 && OnTagHint ? OnTagHint(index) : QString();
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, this, ItemRect(index));
    // The hint event is handled here even when there is nothing to show.
    return true;
}
