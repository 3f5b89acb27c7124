// The result map's counting and painting.
#include "panels/MatchGraphRender.h"

#include "engine/bible/LX5Bible.h"
#include "uikit/ovStyleSupport.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace {

// Counts search hits per book and chapter and paints one bar per book, scaled to the book with the
// most hits. Clear sizes the counters from the Bible, Add accumulates verse lists into them and
// refreshes the maximum, and the painting and hit-testing methods read the result. Colours are
// derived from a fixed colour per group of books by changing only the lightness on a 0 to 240
// scale.
constexpr int MaxLightness = 240;

// Lightness changed on the 0-240 scale, clamped to it; hue and saturation kept.
QColor ShiftLightness(const QColor &color, int amount)
{
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    ColorToHSL240(color, hue, saturation, lightness);
    return HSL240ToColor(hue, saturation, std::clamp(lightness + amount, 0, MaxLightness));
}

QColor WithLightness(const QColor &color, int lightness)
{
    int hue = 0;
    int saturation = 0;
    int ignored = 0;
    ColorToHSL240(color, hue, saturation, ignored);
    return HSL240ToColor(hue, saturation, lightness);
}

} // namespace

QColor BookGroupColor(int book)
{
    struct TGroup
    {
        int Last;
        QRgb Color;
    };
    // Each entry holds the last book of its group, and the entries must stay in ascending order
    // because the first match wins: book 18 passes 5 and 17 and takes the colour of the group
    // ending at 22.
    static constexpr TGroup groups[] = {{5, 0xC7232C},  {17, 0xE67634}, {22, 0xFFA721}, {27, 0xF4DD13}, {39, 0xACBB44},
                                        {43, 0x72C2F7}, {44, 0x0984BF}, {57, 0x1C4E89}, {65, 0x825EA6}, {66, 0x9C598E}};
    if (book < 1)
        return QColor(0xFFFFFF);
    for (const TGroup &group : groups)
        if (book <= group.Last)
            return QColor(group.Color);
    return QColor(0xFFFFFF);
}

QColor TestamentBackgroundColor(int book, bool dark)
{
    // Books 39 and 40 stand for the two testaments, so all books of one testament share a
    // background, nearly black in the dark style and pale otherwise.
    return WithLightness(BookGroupColor(book <= 39 ? 39 : 40), dark ? 13 : 210);
}

TLXMatchGraphRender::TLXMatchGraphRender(const TLXBibleModule *workBible) : Bible(workBible)
{
    Clear();
}

void TLXMatchGraphRender::Clear()
{
    MaxMatchesInBook = 0;
    FActiveBookIndex = -1;
    // Without a Bible the list stays empty, and Add returns early.
    const int books = Bible ? Bible->NumberOfBooks() : 0;
    Matches.assign(size_t(std::max(books, 0)), TLXMatchGraphBookDetail());
    for (int b = 0; b < books; ++b)
        Matches[size_t(b)].ChapterMatchCount.assign(size_t(std::max(Bible->GetMaxChapter(b + 1), 0)), 0);
}

void TLXMatchGraphRender::Add(const TVerseList &verseList)
{
    if (!Bible)
        return;
    for (const auto verse : verseList) {
        const TLXBibleVerseData record = Bible->VerseRecord(int32_t(verse));
        const size_t book = size_t(record.Book - 1);
        // For book 0 the index above wraps to a huge value, but it is rejected here before being
        // used.
        if (record.Book < 1 || book >= Matches.size())
            continue;
        TLXMatchGraphBookDetail &detail = Matches[book];
        ++detail.BookMatchCount;
        const size_t chapter = size_t(record.Chapter - 1);
        // A hit whose chapter is out of range still counts for its book, so a book's total can
        // exceed the sum of its chapters.
        if (record.Chapter >= 1 && chapter < detail.ChapterMatchCount.size())
            ++detail.ChapterMatchCount[chapter];
    }
    // Repeated calls add to the existing counts, so the maximum is taken over all books and not
    // just those in this list.
    MaxMatchesInBook = 0;
    for (const TLXMatchGraphBookDetail &detail : Matches)
        MaxMatchesInBook = std::max(MaxMatchesInBook, detail.BookMatchCount);
}

int TLXMatchGraphRender::GetBookAtBarPosition(int x) const
{
    if (x < 0)
        return -1;
    // One step is a bar plus the gap after it. With width 8 and spacing 2, x = 27 is 7 pixels into
    // the third bar and gives book 3, while x = 28 falls in the gap and gives -1.
    const int step = FBarWidth + FBarSpacing;
    if (step <= 0)
        return -1;
    const int index = x / step;
    if (index >= BookCount() || x - index * step >= FBarWidth)
        return -1;
    return index + 1;
}

int TLXMatchGraphRender::GetMatchCountForBookBar(int bookNumber) const
{
    return bookNumber >= 1 && bookNumber <= BookCount() ? Matches[size_t(bookNumber - 1)].BookMatchCount : 0;
}

int TLXMatchGraphRender::BarPixelHeight(int bookIndex) const
{
    const int count = bookIndex >= 0 && bookIndex < BookCount() ? Matches[size_t(bookIndex)].BookMatchCount : 0;
    if (MaxMatchesInBook <= 0 || count <= 0)
        return FBarMinHeight;
    // Hits share the height above the minimum. With height 44, minimum 4 and a maximum of 10 hits,
    // 3 hits give 40 * 3 / 10 = 12, so 16 pixels. The extra pixel forced below keeps a book with
    // very few hits taller than an empty one.
    const double scaled = double(FBarHeight - FBarMinHeight) * count / MaxMatchesInBook;
    return FBarMinHeight + std::max(1, int(std::nearbyint(scaled)));
}

void TLXMatchGraphRender::RenderBarGraphToCanvas(QPainter &painter, QPoint origin, const QColor &bgColor,
                                                 bool darkStyle, const QColor &windowColor,
                                                 const QColor &windowTextColor) const
{
    const QColor emptyBar = darkStyle ? QColor(Qt::black) : ShiftLightness(QColor(0xC0C0C0), 20);
    int x = origin.x();
    const int cellHeight = FBarHeight + 2 * FTopBottomBorder;
    for (int i = 0; i < BookCount(); ++i) {
        const QRect cell(x, origin.y(), FBarWidth, cellHeight);
        const bool last = i == BookCount() - 1;
        // The background also covers the gap to the next bar, so the strip has no bare columns;
        // the last bar has no gap to cover.
        const QRect background = cell.adjusted(0, 0, last ? 0 : FBarSpacing, 0);
        const QColor top = FTestamentBackgrounds ? TestamentBackgroundColor(i + 1, darkStyle) : bgColor;
        QLinearGradient gradient(background.topLeft(), background.bottomLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, ShiftLightness(top, 25));
        painter.fillRect(background, gradient);
        const bool active = i == FActiveBookIndex;
        // Painted over the gradient but before the bar, which would otherwise be hidden.
        if (active)
            painter.fillRect(cell, FTestamentBackgrounds ? QColor(Qt::white) : windowColor);
        const int height = BarPixelHeight(i);
        // All bars stand on this common base line and grow upwards from it.
        const int bottom = origin.y() + FBarHeight + FTopBottomBorder;
        const QRect bar(x, bottom - height, FBarWidth, height);
        const bool hasResults = Matches[size_t(i)].BookMatchCount > 0;
        const QColor group = BookGroupColor(i + 1);
        painter.fillRect(bar, hasResults ? group : emptyBar);
        // The darker cap is limited to the bar's height so that it cannot reach below a short bar.
        if (hasResults)
            painter.fillRect(QRect(bar.left(), bar.top(), bar.width(), std::min(FLineHeight, height)),
                             ShiftLightness(group, -50));
        if (active) {
            // Saving and restoring keeps the dotted pen from leaking to the caller.
            painter.save();
            QPen pen(FTestamentBackgrounds ? QColor(Qt::black) : windowTextColor, 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline covers one pixel more than the rectangle's width and height, so
            // it is shrunk to stay inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.restore();
        }
        x += FBarWidth + FBarSpacing;
    }
}
