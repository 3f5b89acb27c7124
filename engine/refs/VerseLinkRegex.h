// The verse-reference recognizer: finds references such as "Rom 5:8, 10; 6:1-4" in free text and turns each
// into global verse ranges of one Bible module.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/refs/VerseLinkBookNames.h"
#include "engine/text/PerlRegEx.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <span>

class TLXBibleModule;
struct THtmlFilterPart;

enum TParseErrorHandling { pehAllow = 0, pehFail = 1 };

// One recognised reference. Positions are 1-based character positions of the parsed text, inclusive.
struct TVerseLinkParseNode
{
    int32_t StartPos = 0;
    int32_t EndPos = 0;
    TVerseRangeList VerseRangeList;
    // The text of the reference with runs of white space collapsed to one blank.
    QByteArray ParsedText;

    // Every verse of every range in order; reversed ranges give nothing, duplicates stay.
    TVerseList VerseList() const;
    int RangeCount() const { return static_cast<int>(VerseRangeList.size()); }
    // Every range lies in one chapter without covering all of it (true for no ranges).
    bool AllLessThanChapter(const TLXBibleModule &bible) const;
};
using TVerseLinkParseNodes = std::vector<TVerseLinkParseNode>;

// The text reduced to one byte per UTF-16 code unit of text's first length characters, so positions in it are
// positions in text: dashes U+2012..U+2015 become "-", U+00A0 a blank, CR and LF blanks when convertLineBreaks,
// any other character above U+007E the replacement.
QByteArray ToParseTextEx(const QString &text, qsizetype length, bool convertLineBreaks, char replacement);
QByteArray ToParseText(const QString &text, char replacement);

// Built once for one Bible module (which must outlive it) and reused for any number of texts; one thread at a
// time. Parsing never raises: what cannot be read makes no node. Every search runs under the match limits of
// TPerlRegEx, so a hostile text ends the parse with the references found before it.
class TVerseLinkRegex
{
public:
    TVerseLinkRegex(const TLXBibleModule &bibleModule, bool allowBookOnlyMatches,
                    const QStringList &abbreviationExclusions, bool allowSingleCharBookNames,
                    bool looseCombineSuccessive, bool includeCommaAsBookDelimiter, bool allowRomanChapters);
    // The lighter variant: smaller ordinal table, simpler chapter-and-verse pattern, no roman chapters.
    static std::unique_ptr<TVerseLinkRegex> CreateMin(const TLXBibleModule &bibleModule, bool allowSingleCharBookNames,
                                                      bool allowBookOnlyMatches);
    ~TVerseLinkRegex();
    TVerseLinkRegex(const TVerseLinkRegex &) = delete;
    TVerseLinkRegex &operator=(const TVerseLinkRegex &) = delete;

    // ParseFullAndPartial with strictPartial. Returns the node count.
    int ParseFull(const QString &subjectText, bool filterHtml);
    int ParseFullAndPartial(const QString &subjectText, bool filterHtml, bool strictPartial);
    // Parses a text already reduced by ToParseTextEx (and filtered, if wanted); replaces the previous result.
    int ParseFullAndPartialLow(const QByteArray &reducedText, bool strictPartial);
    // Blanks HTML tags, anchors, the head section and verse tags of a reduced text without changing its length.
    void FilterOutHTML(QByteArray &text);

    TVerseRangeList GetAllParsedVerseRanges() const;
    TVerseList GetParsedVerseList() const;
    // nodeIndex is 0..ParseNodeCount()-1.
    TVerseList GetParsedVerseListForNode(int nodeIndex) const;
    // A copy of node index, 0..ParseNodeCount()-1.
    TVerseLinkParseNode GetParseNode(int index) const { return VerseLinkParseNodes.at(index); }
    TVerseLinkParseNode ParseNode(int index) const { return GetParseNode(index); }
    int ParseNodeCount() const { return static_cast<int>(VerseLinkParseNodes.size()); }
    int VerseRangesFound() const;
    // Drops the nodes and the texts held by the searching patterns.
    void Clear();

    const TLXBibleModule &Bible() const { return FBible; }
    bool UsingRomanNumeralChapters() const { return FAllowingRoman; }
    const QString &BookRegex() const { return FBookRegex; }
    const QString &NumberedBookRegex() const { return FNumberedBookRegex; }
    const QString &ChapVerseRegex() const { return FChapVerseRegex; }
    const QString &BookChaptersVersesRegex() const { return FBookChaptersVersesRegex; }
    const TBookStringTable &BookAbbreviationList() const { return FBookStrings; }

    // Options read by the following parses.
    TParseErrorHandling OutOfRangeChapters = pehFail;
    TParseErrorHandling OutOfRangeVerses = pehAllow;
    TParseErrorHandling PartialFullChapters = pehFail;
    bool AllowBookSpans = false;
    bool DontCombineNodesWithOverChapters = false;

private:
    struct TMinimal
    {
    };
    TVerseLinkRegex(const TLXBibleModule &bibleModule, bool allowSingleCharBookNames, bool allowBookOnlyMatches,
                    TMinimal);
    void CompilePatterns(const QByteArray &combinedPattern);
    // The HTML filter with only the elements of elementMask (bit i for part i) that blank their content.
    QByteArray FilterPatternFor(unsigned elementMask) const;
    TPerlRegEx &FilterRegexFor(unsigned elementMask);

    class TParse;
    friend class TParse;

    const TLXBibleModule &FBible;
    bool FAllowingRoman = false;
    QString FBookRegex;
    QString FNumberedBookRegex;
    QString FChapVerseRegex;
    QString FBookChaptersVersesRegex;
    QString FVerseRegex;
    TBookStringTable FBookStrings;
    bool FAllowBookOnlyMatches = false;
    TVerseLinkParseNodes VerseLinkParseNodes;

    std::unique_ptr<TPerlRegEx> RegexBookOnly, RegexFull, RegexChapterVerses, RegexChapterVerses_2, RegexVersesOnly,
        RegexStrictMiddleText, RegexCleanWhitespace, RegexCleanVerseSpacing, RegexVersesWords, RegexAndWord,
        RegexChapterWords, RegexCombinedReferences, RegexFilterHTML, RegexRomanChapter, RegexRomanChapterCleanup;
    std::span<const THtmlFilterPart> FFilterParts;
    std::map<unsigned, std::unique_ptr<TPerlRegEx>> FFilterVariants;
};
