// The result map's picture: result verses counted per book and chapter, and one bar per book painted onto any painter
// with group colours and testament backgrounds.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QColor>
#include <QPoint>

#include <vector>

class QPainter;
class TLXBibleModule;

struct TLXMatchGraphBookDetail
{
    int BookMatchCount = 0;
    std::vector<int> ChapterMatchCount;
};

// The colour of a book's group (law, history, poetry, ...); white outside 1..66.
QColor BookGroupColor(int book);
// The soft background of the book's testament in the light or dark profile.
QColor TestamentBackgroundColor(int book, bool dark);

class TLXMatchGraphRender
{
public:
    explicit TLXMatchGraphRender(const TLXBibleModule *workBible);

    void Clear();
    void Add(const TVerseList &verseList);
    // The book whose bar covers x (a bar spans [left, left + BarWidth)); -1 in a gap or beyond.
    int GetBookAtBarPosition(int x) const;
    int GetMatchCountForBookBar(int bookNumber) const;
    // The height of book index i's bar in pixels.
    int BarPixelHeight(int bookIndex) const;
    // The left edge of book index i's bar, from the origin.
    int BarLeft(int bookIndex) const { return bookIndex * (FBarWidth + FBarSpacing); }
    void RenderBarGraphToCanvas(QPainter &painter, QPoint origin, const QColor &bgColor, bool darkStyle,
                                const QColor &windowColor, const QColor &windowTextColor) const;

    int BookCount() const { return int(Matches.size()); }
    int BarWidth() const { return FBarWidth; }
    void SetBarWidth(int value) { FBarWidth = value; }
    int BarHeight() const { return FBarHeight; }
    void SetBarHeight(int value) { FBarHeight = value; }
    int BarSpacing() const { return FBarSpacing; }
    void SetBarSpacing(int value) { FBarSpacing = value; }
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int value) { FLineHeight = value; }
    int MinBarHeight() const { return FBarMinHeight; }
    void SetMinBarHeight(int value) { FBarMinHeight = value; }
    int TopBottomBorder() const { return FTopBottomBorder; }
    void SetTopBottomBorder(int value) { FTopBottomBorder = value; }
    bool TestamentBackgrounds() const { return FTestamentBackgrounds; }
    void SetTestamentBackgrounds(bool value) { FTestamentBackgrounds = value; }
    // 0 = none.
    int ActiveBook() const { return FActiveBookIndex + 1; }
    void SetActiveBook(int value) { FActiveBookIndex = value - 1; }

    const TLXBibleModule *Bible;
    std::vector<TLXMatchGraphBookDetail> Matches;
    int MaxMatchesInBook = 0;

private:
    int FBarWidth = 5;
    int FBarHeight = 32;
    int FBarSpacing = 1;
    int FBarMinHeight = 2;
    int FTopBottomBorder = 1;
    int FLineHeight = 1;
    int FActiveBookIndex = -1;
    bool FTestamentBackgrounds = true;
};
