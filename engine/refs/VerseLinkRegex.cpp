// The verse-reference recognizer.
#include "engine/refs/VerseLinkRegex.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/text/LXRomanNumerals.h"

#include <algorithm>
#include <cctype>
#include <optional>

// The HTML filter is one alternation: elements blanked with their content (each up to its closing tag), then any
// single tag. Listed apart so that a search where a closing tag no longer occurs can leave its element out.
struct THtmlFilterPart
{
    // A complete alternative in its own group, so that parts can be joined with a bar in any
    // selection.
    const char *Pattern;
    const char *ClosingTag; // lower case; null for the single tag
};

namespace {

// The single tag must stay last: the first alternative that matches wins, and otherwise an opening
// anchor tag would match alone and leave its content in the text.
const THtmlFilterPart FilterHTMLParts[] = {{R"((?:<a\s+[^>]*>(?s:.*?)</a>))", "</a>"},
                                           {R"((?:<head>(?s:.*?)</head>))", "</head>"},
                                           {R"((?:<vrl[^>]*>(?s:.*?)</vrl>))", "</vrl>"},
                                           {R"((?:<[!/]?[-a-z][a-z0-9]*[^<>]*>))", nullptr}};
// Blanks an anchor's content only when its tag holds "href", and has no entry for vrl elements:
// their tags are blanked singly and the text between them stays.
const THtmlFilterPart FilterHTMLMinimalParts[] = {{R"((?:<a[^>]*href[^>]*>(?s:.*?)</a>))", "</a>"},
                                                  {R"((?:<head>(?s:.*?)</head>))", "</head>"},
                                                  {R"((?:<[!/]?[-a-z][a-z0-9]*[^<>]*>))", nullptr}};

// The patterns are UTF-8; the em dash alternatives never match a reduced text, where dashes are "-" already.
const char ChapVerseRomanPattern[] =
    R"(((?:(?<!\d)(?!XX)(?:ch(?:|p|apter)s?\.?\s*)?(?:\d{1,3}|(?:\b[ivxlc]{1,9}(?=\.|:)))[-—.,:; ]?\s*(?:and|&|v(?:erse)?s?\.?)?\s*){1,100}(?:(?<![^0-9])|(?:(?<![^ixvlc])(?=\.|:)))))";
// A run of up to 100 numbers, each with an optional chapter word before it and an optional
// separator and "and" or verse word after it. XX is a placeholder that the constructor replaces
// with the numbered-book guard, so that in "John 3:16, 1 John 2" the "1" is left for the next
// book. The final look-behind makes the match end on a digit, which gives back trailing blanks and
// punctuation.
const char ChapVersePattern[] =
    R"(((?:(?<!\d)(?!XX)(?:ch(?:|p|apter)s?\.?\s*)?(?:\d{1,3})[-—.,:; ]?\s*(?:and|&|v(?:erse)?s?\.?)?\s*){1,100}(?:(?<![^0-9]))))";
// Knows no chapter or verse words and has no numbered-book guard. A separator is taken only when a
// digit follows it, so "3:16, " matches as "3:16".
const char ChapVerseMinimalPattern[] = R"(((?:(?:\d{1,3})\b(?:[-—.,:; ] *(?=\d))?)+))";
// Group 1 is the number list without the verse word: "vs. 3-5, 7" gives "3-5, 7". A dot or blank
// must stand between word and number, since "v3" has no word boundary before the digit.
const char VersePattern[] = R"(\b(?:v(?:erse)?s?\.?) *(\b\d{1,3}(?: *(?:[-,—]|&|and)? *\b\d{1,3})*)\b)";
// Text that may stand between a reference and a partial one in strict mode. One of the words is
// required; punctuation alone does not match.
const char StrictMiddlePattern[] = R"(^[ .,;]*(?:f+|cf|through|with)[ .,;]*$)";
// Differs from CombinePattern by the full stop, so "John 3:16. Acts 2:1" can become one node. Both
// patterns accept an empty gap.
const char LooseCombinePattern[] = R"([.,;#| ]*)";
const char CombinePattern[] = R"([,;#| ]*)";

// In bytes of the reduced text, inclusive; " through " just fits with 9.
constexpr int StrictGapLimit = 9;
constexpr int CombineGapLimit = 10;
// Leaves room for a dash and up to three blanks.
constexpr int BookSpanGapLimit = 4;

std::unique_ptr<TPerlRegEx> NewRegex(const QByteArray &pattern, bool caseLess)
{
    return std::make_unique<TPerlRegEx>(pattern, caseLess);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

TBookNameSource NameSourceOf(const TLXBibleModule &bible)
{
    return TBookNameSource{bible.ShortBookList(), bible.LongBookList(), bible.NumberOfBooks()};
}

} // namespace

// Maps each UTF-16 unit to exactly one byte, so an offset in the result is also an offset in the
// QString. The node positions depend on this; a replacement of another length would shift them.
QByteArray ToParseTextEx(const QString &text, qsizetype maxLength, bool convertLineBreaks, char replacement)
{
    // A negative maxLength gives an empty result and one past the end gives the whole text.
    const qsizetype length = std::clamp<qsizetype>(maxLength, 0, text.size());
    QByteArray reduced(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        char out;
        // Figure dash, en dash, em dash and horizontal bar all become "-", so ranges typed with
        // them scan like plain ones.
        if (c >= 0x2012 && c <= 0x2015)
            out = '-';
        else if (c == 0x00A0)
            out = ' ';
        else if (convertLineBreaks && (c == u'\r' || c == u'\n'))
            out = ' ';
        else if (c > 0x7E)
            out = replacement;
        else
            out = static_cast<char>(c);
        reduced[i] = out;
    }
    return reduced;
}

QByteArray ToParseText(const QString &text, char replacement)
{
    return ToParseTextEx(text, text.size(), false, replacement);
}

TVerseList TVerseLinkParseNode::VerseList() const
{
    return VerseRangeListToVerseList(VerseRangeList);
}

bool TVerseLinkParseNode::AllLessThanChapter(const TLXBibleModule &bible) const
{
    // A node without ranges counts as true.
    return std::all_of(VerseRangeList.begin(), VerseRangeList.end(),
                       [&bible](const TVerseRange &r) { return VerseRangeIsPartialChapter(r, bible); });
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

TVerseLinkRegex::TVerseLinkRegex(const TLXBibleModule &bibleModule, bool allowBookOnlyMatches,
                                 const QStringList &abbreviationExclusions, bool allowSingleCharBookNames,
                                 bool looseCombineSuccessive, bool includeCommaAsBookDelimiter, bool allowRomanChapters)
    : FBible(bibleModule), FAllowingRoman(allowRomanChapters), FAllowBookOnlyMatches(allowBookOnlyMatches)
{
    // The table comes first: both book patterns are built from it, and the parser later looks
    // matched names up in it.
    BuildBookStringTable(FBookStrings, NameSourceOf(bibleModule), TBookTableForm::Full, allowSingleCharBookNames,
                         abbreviationExclusions);
    const QString delimiter = includeCommaAsBookDelimiter ? QStringLiteral("[,._]") : QStringLiteral("[._]");
    FBookRegex = BuildBookRegex(FBookStrings, false, TBookTableForm::Full, delimiter);
    FNumberedBookRegex = BuildBookRegex(FBookStrings, true, TBookTableForm::Full, delimiter);
    FChapVerseRegex = QString::fromUtf8(allowRomanChapters ? ChapVerseRomanPattern : ChapVersePattern);
    // The numbered-book guard is called as a subroutine: written out in each of the 100 repeats it makes the
    // compiled pattern too large. A negative look-ahead is atomic either way, so it matches the same.
    FChapVerseRegex.replace(FChapVerseRegex.indexOf(QStringLiteral("XX")), 2, QStringLiteral("(?&NumberedBook)"));
    // A DEFINE group matches nothing by itself and only holds the guard for the subroutine call.
    // It is appended at the end so that its own groups are numbered after the book group and the
    // chapter-and-verse group.
    const QString numberedBookDefinition =
        QStringLiteral("(?(DEFINE)(?<NumberedBook>") + FNumberedBookRegex + QStringLiteral("))");
    // Joined before the definition is added to FChapVerseRegex, as the full pattern would
    // otherwise contain the named group twice. Here group 1 is the book and group 2 the chapters
    // and verses.
    FBookChaptersVersesRegex = FBookRegex + QStringLiteral("\\s*") + FChapVerseRegex;
    // The question mark must directly follow the chapter-and-verse group to make that group
    // optional, so it goes in before the definition.
    if (allowBookOnlyMatches)
        FBookChaptersVersesRegex += u'?';
    FBookChaptersVersesRegex += numberedBookDefinition;
    FChapVerseRegex += numberedBookDefinition;
    FVerseRegex = QString::fromUtf8(VersePattern);
    FFilterParts = FilterHTMLParts;
    // Comes last because it compiles the pattern strings and filter parts set above.
    CompilePatterns(looseCombineSuccessive ? LooseCombinePattern : CombinePattern);
}

TVerseLinkRegex::TVerseLinkRegex(const TLXBibleModule &bibleModule, bool allowSingleCharBookNames,
                                 bool allowBookOnlyMatches, TMinimal)
    : FBible(bibleModule), FAllowBookOnlyMatches(allowBookOnlyMatches)
{
    BuildBookStringTable(FBookStrings, NameSourceOf(bibleModule), TBookTableForm::Minimal, allowSingleCharBookNames,
                         {});
    FBookRegex = BuildBookRegex(FBookStrings, false, TBookTableForm::Minimal, QStringLiteral("[._]"));
    FNumberedBookRegex = BuildBookRegex(FBookStrings, true, TBookTableForm::Minimal, QStringLiteral("[._]"));
    // This pattern has no XX placeholder, so no guard and no definition are added, and Roman
    // chapters are not recognized.
    FChapVerseRegex = QString::fromUtf8(ChapVerseMinimalPattern);
    FBookChaptersVersesRegex = FBookRegex + QStringLiteral("\\s*") + FChapVerseRegex;
    if (allowBookOnlyMatches)
        FBookChaptersVersesRegex += u'?';
    FVerseRegex = QString::fromUtf8(VersePattern);
    FFilterParts = FilterHTMLMinimalParts;
    CompilePatterns(CombinePattern);
}

std::unique_ptr<TVerseLinkRegex> TVerseLinkRegex::CreateMin(const TLXBibleModule &bibleModule,
                                                            bool allowSingleCharBookNames, bool allowBookOnlyMatches)
{
    // The TMinimal argument selects the constructor that uses the Minimal book table and the
    // shorter patterns.
    return std::unique_ptr<TVerseLinkRegex>(
        new TVerseLinkRegex(bibleModule, allowSingleCharBookNames, allowBookOnlyMatches, TMinimal{}));
}

TVerseLinkRegex::~TVerseLinkRegex() = default;

void TVerseLinkRegex::CompilePatterns(const QByteArray &combinedPattern)
{
    RegexBookOnly = NewRegex(FBookRegex.toUtf8(), true);
    RegexFull = NewRegex(FBookChaptersVersesRegex.toUtf8(), true);
    RegexChapterVerses = NewRegex(FChapVerseRegex.toUtf8(), true);
    // A second object for the same pattern. Run keeps a pending match in RegexChapterVerses while
    // HandleBookChapterVerse probes ahead; probing with the same object would overwrite the
    // offsets that Run still needs.
    RegexChapterVerses_2 = NewRegex(FChapVerseRegex.toUtf8(), true);
    RegexVersesOnly = NewRegex(FVerseRegex.toUtf8(), true);
    RegexStrictMiddleText = NewRegex(StrictMiddlePattern, true);
    RegexCleanWhitespace = NewRegex(R"(\s+)", false);
    // Removes one blank after a mark, so whitespace must be collapsed first: "3:16, 18" becomes
    // "3:16,18".
    RegexCleanVerseSpacing = NewRegex(R"(([-—.,:;]) )", false);
    RegexCombinedReferences = NewRegex(combinedPattern, false);
    RegexChapterWords = NewRegex(R"(( ?ch(?:p|apter)?s?\.? ?))", true);
    // Takes a mark before the verse word along with it: "3, verse 16" becomes "3:16" when the
    // match is replaced by a colon.
    RegexVersesWords = NewRegex(R"([-—.,:;]? *v(?:erse)?s?\.? ?)", true);
    RegexAndWord = NewRegex(R"([,;]? *(and|&) ?)", true);
    RegexRomanChapter = NewRegex(R"(\b[ivxlc]{1,9}\b)", true);
    RegexRomanChapterCleanup = NewRegex(R"(\.\s*([ivxlc]{1,9}))", true);
    // A mask with all bits set selects every part.
    RegexFilterHTML = NewRegex(FilterPatternFor(~0u), true);
}

// ---------------------------------------------------------------------------------------------------------------
// One parse: the forward pass over a reduced text with three searches advancing together.

class TVerseLinkRegex::TParse
{
public:
    // Keeps references to owner and text, so both must outlive the parse.
    TParse(TVerseLinkRegex &owner, const QByteArray &text) : R(owner), Bible(owner.FBible), Text(text) {}

    void Run(bool strictPartial);

private:
    // The next match of one search at or after a position, kept until that position passes it.
    struct TCandidate
    {
        // Its last match belongs to this candidate; the handlers read offsets and groups from it.
        TPerlRegEx *Regex;
        // Set when a search fails, after which the search is not run again in this parse.
        bool Exhausted = false;
        // Regex holds a match that has not been handled yet.
        bool Valid = false;
        qsizetype Pos = -1;
    };

    bool Advance(TCandidate &candidate, qsizetype from);
    qsizetype HandleBookChapterVerse(TPerlRegEx &regex);
    qsizetype HandleVersesOnly();
    void StartNode(const TPerlRegEx &regex, TVerseLinkParseNode &node) const;
    bool ConvertRomanNumerals(QByteArray &data, TVerseLinkParseNode &node);
    bool ScanChapterVerses(const QByteArray &data, TVerseRangeList &ranges) const;
    bool ScanVersesOnly(const QByteArray &data, TVerseRangeList &ranges) const;
    bool ChapterOk(int32_t book, int32_t chapter) const;
    bool VerseOk(int32_t book, int32_t chapter, int32_t verse) const;
    void TidyRanges(TVerseRangeList &ranges) const;
    QByteArray Collapse(const QByteArray &value) const;
    QByteArray GapAfter(const TVerseLinkParseNode &node, const TVerseLinkParseNode &next) const;
    std::vector<bool> CombineDecisions() const;
    void JoinChains(const std::vector<bool> &join, bool span);
    void Combine();

    TVerseLinkRegex &R;
    const TLXBibleModule &Bible;
    const QByteArray &Text;
    // Context for partial references, 0 when there is none. The book stays until another is named,
    // so a later "4:2" belongs to it.
    int32_t LastBook = 0;
    // Chapter of the last range read, used by verse lists such as "v. 18". It goes back to 0 when
    // a new chapter-and-verse text is begun.
    int32_t LastChapter = 0;
};

// Positions passed in one parse must not decrease, or a kept match or the Exhausted mark could
// hide an earlier one.
bool TVerseLinkRegex::TParse::Advance(TCandidate &candidate, qsizetype from)
{
    if (candidate.Exhausted)
        return false;
    // A match found earlier that starts at or after from is exactly what a new search from from would find.
    if (candidate.Valid && candidate.Pos >= from)
        return true;
    candidate.Valid = candidate.Regex->MatchFrom(from);
    // If nothing matches from here, nothing can match from a later position either.
    candidate.Exhausted = !candidate.Valid;
    candidate.Pos = candidate.Valid ? candidate.Regex->MatchedOffset() : -1;
    return candidate.Valid;
}

void TVerseLinkRegex::TParse::Run(bool strictPartial)
{
    TCandidate full{R.RegexFull.get()};
    TCandidate chapterVerses{R.RegexChapterVerses.get()};
    TCandidate versesOnly{R.RegexVersesOnly.get()};
    // A text without a full reference gives no nodes, as partial references need a book from an
    // earlier one.
    if (!Advance(full, 0))
        return;
    TCandidate *current = &full;
    while (true) {
        // End of the match itself, read before the handler runs. The handler may go on past it,
        // and handledEnd is where the searches resume.
        const qsizetype end = current->Regex->MatchedOffset() + current->Regex->MatchedLength();
        const qsizetype handledEnd =
            current == &versesOnly ? HandleVersesOnly() : HandleBookChapterVerse(*current->Regex);
        // The handled match must not be offered again, so its search has to run anew.
        current->Valid = false;
        const bool hasFull = Advance(full, handledEnd);
        const bool hasChapterVerses = Advance(chapterVerses, handledEnd);
        bool hasVersesOnly = false;
        // A verse list needs both a book and a chapter to belong to.
        if (LastBook >= 1 && LastChapter >= 1)
            hasVersesOnly = Advance(versesOnly, handledEnd);
        else
            versesOnly.Exhausted = true;
        qsizetype next = -1;
        // The earliest match of the three searches is next in the text.
        for (const TCandidate *c : {&full, &chapterVerses, &versesOnly}) {
            if (c->Valid && !c->Exhausted && c->Pos >= handledEnd && (next < 0 || c->Pos < next))
                next = c->Pos;
        }
        if (next < 0)
            break;
        const bool nextIsFull = hasFull && full.Pos == next;
        // In strict mode a partial reference counts only when it follows directly or after a short
        // connecting word. In "John 3:16 ff. 4:2" the gap " ff. " passes, so "4:2" is read as John
        // 4:2. In "John 3:16 said 4:2" the gap fails and the pass jumps to the next full
        // reference, or ends if there is none.
        if (strictPartial && !nextIsFull && end < next) {
            const QByteArray gap = Text.mid(end, next - end);
            if (gap.size() > StrictGapLimit || !R.RegexStrictMiddleText->MatchesWhole(gap)) {
                if (!hasFull)
                    break;
                next = full.Pos;
            }
        }
        // When several matches start at the same place the full reference wins, because it names
        // its own book; a verse list goes before a plain number list.
        if (hasFull && next == full.Pos)
            current = &full;
        else if (hasVersesOnly && next == versesOnly.Pos)
            current = &versesOnly;
        else if (hasChapterVerses)
            current = &chapterVerses;
        else
            break;
    }
    // Joining waits until the pass is over, since it looks at neighbouring nodes from the end
    // backwards.
    Combine();
}

void TVerseLinkRegex::TParse::StartNode(const TPerlRegEx &regex, TVerseLinkParseNode &node) const
{
    // Positions count from 1 and EndPos is inclusive: a match at offset 5 with length 4 gives 6
    // and 9. EndPos is thus also the 0-based offset just after the match, which GapAfter uses.
    node.StartPos = static_cast<int32_t>(regex.MatchedOffset() + 1);
    node.EndPos = static_cast<int32_t>(regex.MatchedOffset() + regex.MatchedLength());
    node.ParsedText = Collapse(regex.MatchedText());
}

QByteArray TVerseLinkRegex::TParse::Collapse(const QByteArray &value) const
{
    return R.RegexCleanWhitespace->ReplaceAll(value, " ");
}

// Returns the offset where the searches resume, also when the reference is rejected, so that
// rejected text is not tried again.
qsizetype TVerseLinkRegex::TParse::HandleBookChapterVerse(TPerlRegEx &regex)
{
    // Cleared first so that a rejected reference leaves no chapter behind for a later verse list.
    LastChapter = 0;
    qsizetype handledEnd = regex.MatchedOffset() + regex.MatchedLength();
    TVerseLinkParseNode node;
    StartNode(regex, node);
    QByteArray data;
    // Both groups are set only for a book with chapters. In the chapter-and-verse pattern group 2
    // lies inside the definition, if there is one, and stays unset, so that pattern takes the
    // other branch.
    if (regex.GroupCount() >= 2 && regex.GroupOffset(1) >= 0 && regex.GroupOffset(2) >= 0) {
        const int book = R.FBookStrings.BookOf(QString::fromUtf8(Collapse(regex.Group(1))));
        if (book > 0)
            LastBook = book;
        data = regex.Group(2);
    } else {
        data = regex.Group(1);
        // A full match without chapters has the book name as its group 1. If the lookup finds a
        // book, the empty data marks a book-only reference; otherwise the text is a number list.
        if (R.FAllowBookOnlyMatches) {
            const int book = R.FBookStrings.BookOf(QString::fromUtf8(Collapse(data)));
            if (book > 0) {
                LastBook = book;
                data.clear();
            }
        }
        // With this setting a bare number without a book name, such as "4", is no reference, while
        // "4:2" still is.
        if (R.PartialFullChapters == pehFail && !data.isEmpty() && std::all_of(data.begin(), data.end(), IsDigit))
            return handledEnd;
    }
    if (LastBook == 0)
        return handledEnd;
    if (R.FAllowBookOnlyMatches && data.isEmpty()) {
        node.VerseRangeList.push_back({Bible.GetVerseNum(LastBook, 1, 1), Bible.GetVerseNum(LastBook, 255, 255)});
        R.VerseLinkParseNodes.push_back(std::move(node));
        // Read from the stored node, because the local one has been moved from.
        LastChapter = Bible.GetChapterForVerseNum(R.VerseLinkParseNodes.back().VerseRangeList.back().Last);
        return handledEnd;
    }
    // A list broken by doubled punctuation ("3:16 -- 18") goes on with the next chapter-and-verse text.
    while (true) {
        // Each pass skips blanks and punctuation and then needs a match exactly at p. A match
        // contains at least one number, so handledEnd grows and the loop ends.
        qsizetype p = handledEnd;
        while (p < Text.size() && (QByteArrayView(" \t\r\n\f\v,-.:;").contains(Text.at(p))))
            ++p;
        if (p >= Text.size() || !R.RegexChapterVerses_2->MatchAt(p))
            break;
        const qsizetype newEnd = p + R.RegexChapterVerses_2->MatchedLength();
        const QByteArray added = Text.mid(handledEnd, newEnd - handledEnd);
        // Only the first punctuation mark of the gap joins the texts: with its blanks kept, "3:16 - 18" (or
        // "1:1 \u2013 2:3" in HTML) would scan as a finished item followed by a stray "-" and give no reference.
        const QByteArray gap = Text.mid(handledEnd, p - handledEnd);
        const auto mark =
            std::find_if(gap.begin(), gap.end(), [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
        // For "3:16 -- 18" the gap is " -- " and data becomes "3:16-18". A gap of blanks alone is
        // added as it stands.
        data += mark != gap.end() ? QByteArray(1, *mark) + Text.mid(p, newEnd - p) : added;
        // The node keeps the text as typed, with all marks of the gap; only data is reduced for
        // the scan.
        node.ParsedText += Collapse(added);
        handledEnd = newEnd;
        node.EndPos = static_cast<int32_t>(newEnd);
    }
    // May shorten EndPos, but handledEnd stays, so the part cut off is not searched again.
    if (!ConvertRomanNumerals(data, node))
        return handledEnd;
    // The order matters: whitespace is collapsed first because the later patterns take single
    // blanks, and the words become marks before the blank after a mark is dropped. "ch. 3 verse 16
    // and 18" turns into "3 verse 16 and 18", "3:16 and 18" and then "3:16,18". The trim is needed
    // because the scan must begin at a digit.
    data = R.RegexCleanWhitespace->ReplaceAll(data, " ");
    data = R.RegexChapterWords->ReplaceAll(data, " ").trimmed();
    data = R.RegexVersesWords->ReplaceAll(data, ":");
    data = R.RegexAndWord->ReplaceAll(data, ",");
    data = R.RegexCleanVerseSpacing->ReplaceAll(data, "$1");
    // One bad number or separator drops the whole reference, including ranges already read.
    if (!ScanChapterVerses(data, node.VerseRangeList))
        return handledEnd;
    TidyRanges(node.VerseRangeList);
    R.VerseLinkParseNodes.push_back(std::move(node));
    const TVerseRangeList &ranges = R.VerseLinkParseNodes.back().VerseRangeList;
    if (!ranges.empty())
        LastChapter = Bible.GetChapterForVerseNum(ranges.back().Last);
    return handledEnd;
}

// Rewrites Roman chapter numbers in data as digits, so the scan sees Arabic numbers alone. Returns
// false when a numeral has no value, which rejects the reference; data without numerals is left as
// it is.
bool TVerseLinkRegex::TParse::ConvertRomanNumerals(QByteArray &data, TVerseLinkParseNode &node)
{
    TPerlRegEx &roman = *R.RegexRomanChapter;
    roman.SetSubject(data);
    if (!roman.Match())
        return true;
    if (roman.MatchedOffset() == 0) {
        // A numeral after a full stop is another chapter, not a verse: "ii.iii" becomes "ii;iii"
        // and in the end "2;3".
        data = R.RegexRomanChapterCleanup->ReplaceAll(data, ";$1");
    } else {
        // A numeral after the first number ("3 v. 4") ends the reference after the digits before it.
        qsizetype keep = roman.MatchedOffset();
        // For "3 v. 4" the numeral is at offset 2 and keep goes back to 1, which leaves "3" and
        // takes 5 off EndPos.
        while (keep > 1 && !IsDigit(data.at(keep - 1)))
            --keep;
        node.EndPos -= static_cast<int32_t>(data.size() - keep);
        data.truncate(keep);
    }
    roman.SetSubject(data);
    // Conversion starts only when the text begins with a numeral; after the cut above it does not.
    bool found = roman.Match() && roman.MatchedOffset() == 0;
    while (found) {
        const int value = RomanToInt(QString::fromLatin1(roman.MatchedText()));
        if (value == 0)
            return false;
        data.replace(roman.MatchedOffset(), roman.MatchedLength(), QByteArray::number(value));
        // The replacement changes the text and its length, so the search starts over. Numerals
        // already converted are digits now and do not match again.
        roman.SetSubject(data);
        found = roman.Match();
    }
    roman.ClearSubject();
    return true;
}

bool TVerseLinkRegex::TParse::ChapterOk(int32_t book, int32_t chapter) const
{
    // Only pehFail rejects a chapter past the end; with other settings the number goes on to
    // GetVerseNum unchanged.
    return R.OutOfRangeChapters != pehFail || chapter <= Bible.GetMaxChapter(book);
}

bool TVerseLinkRegex::TParse::VerseOk(int32_t book, int32_t chapter, int32_t verse) const
{
    // The last verse of the chapter is found by asking for verse 255 and reading back the verse
    // number of the result.
    return R.OutOfRangeVerses != pehFail || verse <= Bible.GetVerseForVerseNum(Bible.GetVerseNum(book, chapter, 255));
}

namespace {

// The run of digits at pos as a number (saturating), or nullopt when there is none.
std::optional<int32_t> ReadNumber(const QByteArray &data, qsizetype &pos)
{
    const qsizetype start = pos;
    int64_t value = 0;
    while (pos < data.size() && IsDigit(data.at(pos))) {
        // The cap stops a long run of digits from overflowing, while pos still moves past the
        // whole run.
        value = std::min<int64_t>(value * 10 + (data.at(pos) - '0'), 1'000'000);
        ++pos;
    }
    if (pos == start)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

} // namespace

// Reads a number and one separator at a time; the separator tells what the number was. For
// "3:16-18,20;4" the colon sets chapter 3, the dash opens a range at 3:16, the comma closes it at
// 3:18, the semicolon ends 3:20 and forgets the chapter, and the final 4 is a whole chapter.
// LastBook must be set.
bool TVerseLinkRegex::TParse::ScanChapterVerses(const QByteArray &data, TVerseRangeList &ranges) const
{
    const int32_t b = LastBook;
    // In a book of one chapter a plain number is a verse, so the chapter starts as 1 and returns
    // to 1 after each item.
    const bool single = Bible.GetMaxChapter(b) == 1;
    int32_t chapter = single ? 1 : 0;
    // First verse of an open range, or 0 when no range is open.
    int32_t start = 0;
    // The number just read follows a chapter separator, so it is a verse.
    bool afterChapter = false;
    qsizetype p = 0;
    while (p < data.size()) {
        const std::optional<int32_t> number = ReadNumber(data, p);
        if (!number || *number < 1)
            return false;
        const int32_t n = *number;
        // The end of the text counts as a blank, so the last item is closed like the others.
        char sep = p < data.size() ? data.at(p) : ' ';
        // A second chapter separator after a verse ("3:16:18" from "3:16 vs 18") goes on to another verse of the
        // same chapter rather than making the verse a chapter.
        if ((sep == '.' || sep == ':') && afterChapter)
            sep = ',';
        // Taken from the changed separator: in "3:16:18" the second colon counts as a comma,
        // giving 3:16 and 3:18.
        afterChapter = sep == '.' || sep == ':';
        if (sep == ' ' || sep == ';' || sep == ',') {
            int32_t first, last;
            // Without a chapter the number is itself a chapter and covers its first to last verse;
            // "3-4" runs from the start of 3 to the end of 4.
            if (chapter == 0) {
                if (!ChapterOk(b, n))
                    return false;
                first = start != 0 ? start : Bible.GetVerseNum(b, n, 1);
                last = Bible.GetVerseNum(b, n, 255);
            } else {
                if (!VerseOk(b, chapter, n))
                    return false;
                last = Bible.GetVerseNum(b, chapter, n);
                // Without an open range the item is a single verse. A range typed backwards, such
                // as "3:18-16", is put in order later by TidyRanges.
                first = start != 0 ? start : last;
            }
            ranges.push_back({first, last});
            start = 0;
            // Only a comma keeps the chapter for the next number: "3:16,18" is two verses, while
            // in "3:16;18" the 18 is a chapter.
            if (sep != ',')
                chapter = single ? 1 : 0;
        } else if (sep == '.' || sep == ':') {
            if (!ChapterOk(b, n))
                return false;
            // An open range stays open, so "3:16-4:2" ends as one range from 3:16 to 4:2.
            chapter = n;
        } else if (sep == '-') {
            // A second dash within one range, as in "3-4-5", rejects the whole reference.
            if (start != 0)
                return false;
            if (chapter == 0) {
                if (!ChapterOk(b, n))
                    return false;
                start = Bible.GetVerseNum(b, n, 1);
            } else {
                if (!VerseOk(b, chapter, n))
                    return false;
                start = Bible.GetVerseNum(b, chapter, n);
            }
        } else {
            return false;
        }
        // Steps over the separator; at the end of the text p passes the size, which ends the loop.
        ++p;
    }
    return true;
}

// The same scan for a list where each number is a verse of LastBook and LastChapter. With chapter
// 2 current, "3-5,7" gives 2:3 to 2:5 and 2:7. Run makes sure that both values are set.
bool TVerseLinkRegex::TParse::ScanVersesOnly(const QByteArray &data, TVerseRangeList &ranges) const
{
    int32_t start = 0;
    qsizetype p = 0;
    while (p < data.size()) {
        const std::optional<int32_t> number = ReadNumber(data, p);
        if (!number || *number < 1)
            return false;
        if (!VerseOk(LastBook, LastChapter, *number))
            return false;
        const int32_t verse = Bible.GetVerseNum(LastBook, LastChapter, *number);
        const char sep = p < data.size() ? data.at(p) : ' ';
        if (sep == ' ' || sep == ',') {
            ranges.push_back({start != 0 ? start : verse, verse});
            start = 0;
        } else if (sep == '-') {
            if (start != 0)
                return false;
            start = verse;
        } else {
            return false;
        }
        ++p;
    }
    return true;
}

// Puts reversed ranges in order, then joins neighbours that follow each other directly.
void TVerseLinkRegex::TParse::TidyRanges(TVerseRangeList &ranges) const
{
    for (TVerseRange &range : ranges) {
        if (range.Last < range.First)
            std::swap(range.First, range.Last);
    }
    // Going backwards lets a whole run collapse: for 3:16, 3:17 and 3:18 the last two join first,
    // then the first takes in their range. An erase moves only items already visited.
    for (qsizetype i = static_cast<qsizetype>(ranges.size()) - 2; i >= 0; --i) {
        const TVerseRange &next = ranges[i + 1];
        // Ranges are not joined across a chapter boundary, so chapters listed as "3;4" stay two
        // ranges.
        if (next.First == ranges[i].Last + 1 && Bible.VersesInSameChapter(ranges[i].Last, next.First)) {
            // Must come before the erase, which invalidates the reference next.
            ranges[i].Last = next.Last;
            ranges.erase(ranges.begin() + i + 1);
        }
    }
}

// Book and chapter context stay as they are, so several verse lists in a row refer to the same
// chapter. Group 1 leaves out the verse word, so only "and" and the spacing need cleaning.
qsizetype TVerseLinkRegex::TParse::HandleVersesOnly()
{
    TPerlRegEx &regex = *R.RegexVersesOnly;
    const qsizetype handledEnd = regex.MatchedOffset() + regex.MatchedLength();
    TVerseLinkParseNode node;
    StartNode(regex, node);
    QByteArray data = R.RegexCleanWhitespace->ReplaceAll(regex.Group(1), " ");
    data = R.RegexAndWord->ReplaceAll(data, ",");
    data = R.RegexCleanVerseSpacing->ReplaceAll(data, "$1");
    if (!ScanVersesOnly(data, node.VerseRangeList))
        return handledEnd;
    TidyRanges(node.VerseRangeList);
    R.VerseLinkParseNodes.push_back(std::move(node));
    return handledEnd;
}

QByteArray TVerseLinkRegex::TParse::GapAfter(const TVerseLinkParseNode &node, const TVerseLinkParseNode &next) const
{
    // With EndPos 9 and the next StartPos 12 the gap is the two bytes at offsets 9 and 10. The
    // lower limit of 0 covers nodes that touch or overlap.
    return Text.mid(node.EndPos, std::max(0, next.StartPos - 1 - node.EndPos));
}

// Whether each node joins the (possibly already joined) node after it, decided from the last node backwards.
// Deciding first and joining afterwards keeps long chains of references linear in time.
std::vector<bool> TVerseLinkRegex::TParse::CombineDecisions() const
{
    const TVerseLinkParseNodes &nodes = R.VerseLinkParseNodes;
    std::vector<bool> join(nodes.size(), false);
    if (nodes.empty())
        return join;
    // Tells whether the joined block after the current node is free of ranges that reach a full
    // chapter. With the option off it is simply true, and the gap alone decides.
    bool nextAllLess = !R.DontCombineNodesWithOverChapters || nodes.back().AllLessThanChapter(Bible);
    for (qsizetype i = static_cast<qsizetype>(nodes.size()) - 2; i >= 0; --i) {
        const bool allLess = !R.DontCombineNodesWithOverChapters || nodes[i].AllLessThanChapter(Bible);
        const QByteArray gap = GapAfter(nodes[i], nodes[i + 1]);
        // The cheap length test comes before the pattern match.
        join[i] =
            allLess && nextAllLess && gap.size() <= CombineGapLimit && R.RegexCombinedReferences->MatchesWhole(gap);
        // After a join the value describes the whole block; otherwise a new block begins with this
        // node alone.
        nextAllLess = join[i] ? allLess && nextAllLess : allLess;
    }
    return join;
}

// join[i] says that node i joins node i + 1, so a node starts a new entry when the flag before it
// is false. Filling a fresh list moves each node once instead of erasing from the middle.
void TVerseLinkRegex::TParse::JoinChains(const std::vector<bool> &join, bool span)
{
    TVerseLinkParseNodes &nodes = R.VerseLinkParseNodes;
    TVerseLinkParseNodes joined;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (i == 0 || !join[i - 1]) {
            joined.push_back(std::move(nodes[i]));
            continue;
        }
        TVerseLinkParseNode &node = joined.back();
        TVerseLinkParseNode &next = nodes[i];
        // The gap is computed from the old EndPos, so this must come before EndPos is moved on.
        node.ParsedText += GapAfter(node, next) + next.ParsedText;
        node.EndPos = next.EndPos;
        auto rest = next.VerseRangeList.begin();
        // A span across books runs from this node's last range to the end of the next node's first range; typed
        // backwards ("Rev 22:21-Gen 1:1") it is put in order, so that its readable form reads back the same.
        if (span && !node.VerseRangeList.empty() && rest != next.VerseRangeList.end()) {
            // The two ranges at the dash become one; further ranges of the next node are appended
            // behind it.
            TVerseRange &joinedRange = node.VerseRangeList.back();
            if (rest->Last < joinedRange.First)
                joinedRange = TVerseRange{std::min(rest->First, joinedRange.First), joinedRange.Last};
            else
                joinedRange.Last = rest->Last;
            // The first range of the next node is already part of the span and must not be added
            // twice.
            ++rest;
        }
        node.VerseRangeList.insert(node.VerseRangeList.end(), rest, next.VerseRangeList.end());
    }
    nodes = std::move(joined);
}

// Lists are joined first, and dashes are left for the second pass because neither combine pattern
// accepts "-". The second pass therefore works on joined nodes and takes its gaps from their new
// ends.
void TVerseLinkRegex::TParse::Combine()
{
    JoinChains(CombineDecisions(), false);
    if (!R.AllowBookSpans)
        return;
    const TVerseLinkParseNodes &nodes = R.VerseLinkParseNodes;
    std::vector<bool> join(nodes.size(), false);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const QByteArray gap = GapAfter(nodes[i], nodes[i + 1]);
        // "John 3:16 - Acts 2:1" has the gap " - " and becomes one span.
        join[i] = gap.size() <= BookSpanGapLimit && gap.trimmed() == "-";
    }
    JoinChains(join, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Parsing entry points and results

int TVerseLinkRegex::ParseFull(const QString &subjectText, bool filterHtml)
{
    return ParseFullAndPartial(subjectText, filterHtml, true);
}

int TVerseLinkRegex::ParseFullAndPartial(const QString &subjectText, bool filterHtml, bool strictPartial)
{
    // One byte per character keeps node positions valid for subjectText; "~" appears in none of
    // the separator patterns.
    QByteArray reduced = ToParseTextEx(subjectText, subjectText.size(), false, '~');
    if (filterHtml)
        FilterOutHTML(reduced);
    return ParseFullAndPartialLow(reduced, strictPartial);
}

int TVerseLinkRegex::ParseFullAndPartialLow(const QByteArray &reducedText, bool strictPartial)
{
    // The parse appends to this list, so results of an earlier call must go first.
    VerseLinkParseNodes.clear();
    // These four are searched by position and need their subject set before Run.
    for (TPerlRegEx *regex :
         {RegexFull.get(), RegexChapterVerses.get(), RegexChapterVerses_2.get(), RegexVersesOnly.get()})
        regex->SetSubject(reducedText);
    TParse(*this, reducedText).Run(strictPartial);
    return ParseNodeCount();
}

QByteArray TVerseLinkRegex::FilterPatternFor(unsigned elementMask) const
{
    QByteArray pattern;
    for (size_t i = 0; i < FFilterParts.size(); ++i) {
        // Bit i of the mask stands for part i. A part without a closing tag is taken whatever its
        // bit says, so the pattern is not empty.
        if (FFilterParts[i].ClosingTag && !(elementMask & (1u << i)))
            continue;
        if (!pattern.isEmpty())
            pattern += '|';
        pattern += FFilterParts[i].Pattern;
    }
    return pattern;
}

TPerlRegEx &TVerseLinkRegex::FilterRegexFor(unsigned elementMask)
{
    const unsigned all = (1u << FFilterParts.size()) - 1;
    if ((elementMask & all) == all)
        return *RegexFilterHTML;
    // Other selections are compiled on first use and kept under their mask for later calls.
    std::unique_ptr<TPerlRegEx> &regex = FFilterVariants[elementMask & all];
    if (!regex)
        regex = NewRegex(FilterPatternFor(elementMask), true);
    return *regex;
}

void TVerseLinkRegex::FilterOutHTML(QByteArray &text)
{
    // Entities become blanks of the same length, so positions stay those of the caller's text.
    QByteArray lower = text.toLower();
    // The "&" itself stays and only "amp;" is blanked, because the reference patterns read "&" as
    // "and".
    for (qsizetype at = 0; (at = lower.indexOf("&amp;", at)) >= 0; at += 5)
        text.replace(at + 1, 4, "    ");
    for (qsizetype at = 0; (at = text.indexOf("&nbsp;", at)) >= 0; at += 6)
        text.replace(at, 6, "      ");
    // An element whose closing tag no longer follows cannot match; leaving it out of the search keeps long texts
    // with many unclosed elements from being scanned to the end again for each of them.
    std::vector<qsizetype> lastClosing(FFilterParts.size(), -1);
    // Notes the last place of each closing tag once; the entity changes above do not touch tags.
    // The entry of the single tag stays -1.
    for (size_t i = 0; i < FFilterParts.size(); ++i) {
        if (FFilterParts[i].ClosingTag)
            lastClosing[i] = lower.lastIndexOf(FFilterParts[i].ClosingTag);
    }
    // Matches are collected first and blanked afterwards, so the text does not change while the
    // patterns are still searching it.
    std::vector<std::pair<qsizetype, qsizetype>> matches;
    std::vector<TPerlRegEx *> used;
    for (qsizetype from = 0; from <= text.size();) {
        unsigned mask = 0;
        for (size_t i = 0; i < FFilterParts.size(); ++i) {
            // The element can still be closed at or after this position.
            if (from <= lastClosing[i])
                mask |= 1u << i;
        }
        TPerlRegEx &filter = FilterRegexFor(mask);
        // Sets the subject once for each filter used in this call, not once per match.
        if (std::find(used.begin(), used.end(), &filter) == used.end()) {
            filter.SetSubject(text);
            used.push_back(&filter);
        }
        if (!filter.MatchFrom(from))
            break;
        const qsizetype offset = filter.MatchedOffset(), length = filter.MatchedLength();
        matches.emplace_back(offset, length);
        // Moves on by at least one byte, so that even an empty match could not repeat forever.
        from = offset + std::max<qsizetype>(length, 1);
    }
    for (TPerlRegEx *filter : used)
        filter->ClearSubject();
    for (const auto &[offset, length] : matches) {
        // The first and last byte stay, so "<b>" becomes "< >". The length is kept, and the
        // remaining brackets stop Combine from joining references across a tag.
        for (qsizetype i = offset + 1; i < offset + length - 1; ++i)
            text[i] = ' ';
    }
}

TVerseRangeList TVerseLinkRegex::GetAllParsedVerseRanges() const
{
    TVerseRangeList ranges;
    // Ranges come in node order and are not merged between nodes.
    for (const TVerseLinkParseNode &node : VerseLinkParseNodes)
        ranges.insert(ranges.end(), node.VerseRangeList.begin(), node.VerseRangeList.end());
    return ranges;
}

TVerseList TVerseLinkRegex::GetParsedVerseList() const
{
    return VerseRangeListToVerseList(GetAllParsedVerseRanges());
}

TVerseList TVerseLinkRegex::GetParsedVerseListForNode(int nodeIndex) const
{
    return VerseLinkParseNodes.at(nodeIndex).VerseList();
}

int TVerseLinkRegex::VerseRangesFound() const
{
    int count = 0;
    for (const TVerseLinkParseNode &node : VerseLinkParseNodes)
        count += node.RangeCount();
    return count;
}

void TVerseLinkRegex::Clear()
{
    // Drops results and subjects but keeps the book table and compiled patterns, so the object can
    // parse again.
    VerseLinkParseNodes.clear();
    for (TPerlRegEx *regex :
         {RegexFull.get(), RegexChapterVerses.get(), RegexChapterVerses_2.get(), RegexVersesOnly.get()})
        regex->ClearSubject();
}
