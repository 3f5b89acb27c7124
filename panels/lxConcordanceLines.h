// The concordance lines of a search (one per match, in text order within a verse), the marked-up text of one line,
// and the layout of a line's segments with its match and ellipses, kept apart from painting.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TLXBibleModule;
class TPerlRegEx;

// One line: the verse and which of its hits it marks (the index into the verse's AllMatchOffsets).
struct TConcordanceLine
{
    int32_t Verse = 0;
    int32_t MatchOffset = 0;
    bool operator==(const TConcordanceLine &) const = default;
};

// The lines of a finished search: for every verse of the result one line per hit; the hits of a word search are put
// in text order (their offsets are stored per search term).
std::vector<TConcordanceLine> BuildConcordanceLines(const TLXBibleSearchDataStruct &searchData, bool stringSearch);

// Builds the text of a line with the view's own tags: "<km>" the line's match, "<sn>" a Strong's number or Greek word,
// "<sh>" a Hebrew word; "[" and "]" enclose supplied words. Verse text that looks like a tag is escaped so that only
// these tags are markup ("<" and "&" in a module stay text).
class TConcordanceLineText
{
public:
    TConcordanceLineText();
    ~TConcordanceLineText();

    // Takes the kind of search and its pattern from the request; the pattern is compiled once here.
    void Init(const TLXBibleSearchDataStruct &searchData);
    QString BuildConcordanceLineText(const TConcordanceLine &line) const;

    bool StringSearch() const { return FStringSearch; }
    bool KeepBracketsForStringSearch() const { return FKeepBracketsForStringSearch; }
    const TLXBibleSearchDataStruct &SearchData() const { return FBibleSearchData; }

private:
    QString MarkWordMatch(QString text, int matchIndex) const;
    QString MarkStringMatch(const QString &text, int matchIndex) const;
    void ReplaceStrongsMarkers(QString &text) const;

    TLXBibleSearchDataStruct FBibleSearchData;
    std::unique_ptr<TPerlRegEx> FSearchRegex;
    bool FStringSearch = false;
    bool FKeepBracketsForStringSearch = false;
    bool FStripPScripts = false;
    bool FKeepFootnotes = false;
    bool FKeysContainStrongs = false;
};

// The tag that stands for a "<" of verse text inside line text; the markup walk turns it back into "<".
inline constexpr QChar ConcordanceLessThan = QChar(0xE000);

// --- segments and their layout

enum TConcordanceSegmentColor : uint8_t { cscText, cscStrongs };

// One run of line text drawn in one font.
struct TConcordanceSegment
{
    QString Text;
    bool Bold = false;
    bool Italic = false;
    // Drawn in the Hebrew font.
    bool Hebrew = false;
    bool InMatch = false;
    TConcordanceSegmentColor Color = cscText;
    bool operator==(const TConcordanceSegment &) const = default;
};

// Splits marked-up line text into segments: one per run between tags, brackets and white space, and one per white
// space character. italicsMode and the flags decide italics and whether brackets are drawn.
std::vector<TConcordanceSegment> SplitConcordanceMarkup(const QString &text, bool bibleHasItalics, int italicsMode,
                                                        bool keepBracketsForStringSearch);

// Where a line's segments go in its cell.
struct TConcordanceLayoutInput
{
    std::vector<int> Widths;
    QRect Cell;
    // Shift of the text from the cell's left edge (negative when the match is centred in a long line).
    int Offset = 0;
    // The whole text's width (0: unknown, no ellipses).
    int TotalWidth = 0;
    int EllipsisWidth = 0;
    bool RightToLeft = false;
};

enum TConcordanceSegmentDraw : uint8_t { csdNormal, csdClipped, csdHidden };

struct TConcordanceSegmentPlace
{
    int Left = 0;
    int Width = 0;
    TConcordanceSegmentDraw Draw = csdNormal;
    bool operator==(const TConcordanceSegmentPlace &) const = default;
};

struct TConcordanceLayout
{
    std::vector<TConcordanceSegmentPlace> Places;
    // Left edges of the drawn ellipses, -1 when none.
    int LeftEllipsisAt = -1;
    int RightEllipsisAt = -1;
    // What clipped segments are drawn within.
    int VisibleLeft = 0;
    int VisibleRight = 0;
};

// Places the segments: an ellipsis marks text cut on either side, a match segment is never hidden by it, and no
// lone space or punctuation mark follows a left ellipsis. Right-to-left text gets no ellipses.
TConcordanceLayout LayoutConcordanceSegments(const std::vector<TConcordanceSegment> &segments,
                                             const TConcordanceLayoutInput &input);

// A line's measurements: width, the middle of its match and the match's rectangle (relative to the cell).
struct TConcordanceMeasure
{
    int Width = 0;
    int MatchCenter = 0;
    QRect MatchRect;
};
TConcordanceMeasure MeasureConcordanceSegments(const std::vector<TConcordanceSegment> &segments,
                                               const std::vector<int> &widths, int cellHeight, int verticalInset);

// The shift that centres the match in a cell of cellWidth: 0 when the text fits, never a gap at the right end and
// never above 0.
int ConcordanceTextOffset(int cellWidth, int textWidth, int matchCenter);
