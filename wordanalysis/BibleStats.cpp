// Passage statistics: word counts of passages (with exclusions and stemming), the whole-Bible count cache, whole
// chapters and books, extremes, small HTML pieces for reports and the comparers of report rows.
#include "wordanalysis/BibleStats.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "platform/LXSortedStringList.h"
#include "platform/SysUtils.h"
#include "render/text/LXLink.h"

#include <QSet>

#include <algorithm>
#include <limits>

// Turns passages, given as verse ranges or verse lists, into word counts, tests for whole chapters
// and books, extremes, report text and sort orders. Words are read through VerseWords and
// ForEachVerse, so the counts and the distinct-word list split and lower-case verses alike; this
// object keeps the whole-Bible counts made on that path. Extremes are gathered by TExtremes, and
// completeness is tested against the marks of TVerseBits. Apart from that cache, nothing here is
// kept from one call to the next.
TBiblesTotalWordCount GlobalBiblesTotalWordCount;

namespace {

constexpr int32_t NoMinimum = std::numeric_limits<int32_t>::max();

// The words of a verse as the counters see them.
QStringList VerseWords(const TLXBibleModule &bible, int32_t verse, bool caseSensitive)
{
    QString text = bible.GetVerseText(verse);
    // Lower-casing comes before the split, so "The" and "the" become one key. Lookups in such
    // counts need lower-case text.
    if (!caseSensitive)
        text = AnsiLowerCase(text);
    return SplitIntoWords(text, true);
}

// Calls visit for every verse of every range in order; a range ending before it starts gives none.
template <typename TVisit> void ForEachVerse(const TVerseRangeList &ranges, TVisit visit)
{
    for (const TVerseRange &range : ranges)
        for (int64_t verse = range.First; verse <= range.Last; ++verse)
            visit(int32_t(verse));
}

// One bit per verse of the Bible; numbers outside it are never marked.
class TVerseBits
{
public:
    // One slot more than there are verses lets the 1-based verse number be the index; slot 0 is
    // never set. A negative verse count is taken as 0.
    TVerseBits(const TLXBibleModule &bible, const TVerseList &verses)
        : FBits(size_t(std::max(bible.NumberOfVerses(), 0)) + 1, false)
    {
        for (const uint16_t verse : verses)
            if (verse >= 1 && verse < FBits.size())
                FBits[verse] = true;
    }
    // An empty, reversed or outside range answers false rather than counting as complete. With
    // verses 1 to 3 marked, 1 to 3 is true, while 2 to 4 and 3 to 2 are false.
    bool AllSet(int32_t first, int32_t last) const
    {
        if (first < 1 || last < first || size_t(last) >= FBits.size())
            return false;
        for (int32_t verse = first; verse <= last; ++verse)
            if (!FBits[size_t(verse)])
                return false;
        return true;
    }

private:
    std::vector<bool> FBits;
};

// Keeps the items with the largest (and smallest) value: a strictly larger value starts the list anew, an equal one
// joins it. The maximum is tested first.
template <typename TItem> class TExtremes
{
public:
    // A new record clears the list first, then the equality test adds the item, so records and
    // ties share one push. Values 5, 7, 7, 3 end with Max 7 holding two items and Min 3 holding
    // one. A single visited positive value is both extremes.
    void Visit(int32_t value, const TItem &item)
    {
        if (value > Max) {
            Max = value;
            MaxItems.clear();
        }
        if (value == Max)
            MaxItems.push_back(item);
        if (value < Min) {
            Min = value;
            MinItems.clear();
        }
        if (value == Min)
            MinItems.push_back(item);
    }

    // Because Max starts at 0, items of value 0 join MaxItems until something larger comes. With
    // no visits the lists stay empty and Min stays at NoMinimum.
    int32_t Max = 0;
    int32_t Min = NoMinimum;
    std::vector<TItem> MaxItems;
    std::vector<TItem> MinItems;
};

QString LinkHTML(const QString &link, const QString &text)
{
    // Both parts are escaped, quotes included, so a link cannot end its attribute early. Passing
    // them in one arg call keeps a %1 or %2 inside a link or text from being replaced.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), text.toHtmlEscaped());
}

// A total of 12 with maxCount 10 gives "; and 2 others."; a total within the limit gives an empty
// string. A negative maxCount counts as 0, as it does where the items are chosen.
QString OverflowNote(qsizetype total, int maxCount)
{
    const qsizetype rest = total - std::max(maxCount, 0);
    return rest >= 1 ? QStringLiteral("; and %1 others.").arg(rest) : QString();
}

// The larger value sorts first and equal values fall back to ascending book number, which keeps
// the order repeatable. Integer counts of 32 bits convert to double exactly, so their comparison
// loses nothing.
int CompareDescThenBook(double a, double b, const TBookResultsData &left, const TBookResultsData &right)
{
    if (a != b)
        return a > b ? -1 : 1;
    return left.BookNumber < right.BookNumber ? -1 : (left.BookNumber > right.BookNumber ? 1 : 0);
}

double Ratio(int32_t part, int32_t whole)
{
    // A book without words or verses gets 0 and sorts with those that have no match. Dividing 0 by
    // 0 would give a NaN, which no sort order can place.
    return whole > 0 ? double(part) / double(whole) : 0.0;
}

} // namespace

// --- counting

void CountPassageWords(const TLXBibleModule &bible, const TVerseRangeList &ranges,
                       const TLXSortedStringList *exclusions, bool stem, bool caseSensitive, TWordCounts &counts,
                       int32_t &totalWords, int32_t &verseCount)
{
    counts.clear();
    totalWords = 0;
    verseCount = 0;
    // Maps a stem to the shortest word seen with it. It is filled when stem is set and otherwise
    // stays empty.
    QHash<QString, QString> representatives;
    ForEachVerse(ranges, [&](int32_t verse) {
        // Counts visits, so a verse lying in two overlapping ranges adds 2 here, and its words are
        // counted twice as well.
        ++verseCount;
        for (const QString &word : VerseWords(bible, verse, caseSensitive)) {
            // The word itself is tested, before stemming: excluding one form leaves other forms of
            // its stem counted. Skipped words are missing from totalWords too.
            if (exclusions != nullptr && exclusions->Contains(word))
                continue;
            QString key = word;
            if (stem) {
                key = PorterStem(word);
                // Just a strictly shorter word takes over, so among forms of equal length the
                // first one met stays.
                auto found = representatives.find(key);
                if (found == representatives.end())
                    representatives.insert(key, word);
                else if (word.size() < found->size())
                    *found = word;
            }
            ++totalWords;
            ++counts[key];
        }
    });
    // Empty without stemming, or when no word was counted; the keys of counts can then stay as
    // they are.
    if (representatives.isEmpty())
        return;
    // Each stem is shown as its shortest form; a word has one stem, so no two stems share a form.
    TWordCounts byForm;
    byForm.reserve(counts.size());
    // Swaps stem keys for readable words. If "mercies" 3 times and "mercy" twice share the stem
    // "merci", counts holds merci with 5 and the result holds mercy with 5.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        byForm.insert(representatives.value(it.key(), it.key()), it.value());
    counts = std::move(byForm);
}

// Plain counts for a passage: nothing excluded, no stems, keys in lower case. The two totals are
// needed for the call and then dropped.
void CountRangeWords(const TLXBibleModule &bible, const TVerseRangeList &ranges, TWordCounts &counts)
{
    int32_t totalWords = 0;
    int32_t verseCount = 0;
    CountPassageWords(bible, ranges, nullptr, false, false, counts, totalWords, verseCount);
}

void GetDistinctWords(QStringList *sl, const TLXBibleModule &bible, const TVerseRangeList &ranges)
{
    if (sl == nullptr)
        throw Exception(QStringLiteral("SL cannot be nil."));
    sl->clear();
    QSet<QString> words;
    ForEachVerse(ranges, [&](int32_t verse) {
        for (const QString &word : VerseWords(bible, verse, false))
            words.insert(word);
    });
    *sl = QStringList(words.cbegin(), words.cend());
    // The set hands out its words in no fixed order; sorting makes the list the same at each call.
    sl->sort(Qt::CaseSensitive);
}

// Splits the counts into listed and excluded words. excludedWords counts different words and
// excludedTotal their occurrences: excluding one word found 50 times and another found 30 times
// gives 2 and 80. The list comes out in hash order, so a caller that shows it has to sort it.
void WordCountsToList(const TWordCounts &counts, TCountedWordList &list, const TLXSortedStringList *exclusions,
                      int32_t &excludedWords, int32_t &excludedTotal)
{
    list.clear();
    excludedWords = 0;
    excludedTotal = 0;
    list.reserve(size_t(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (exclusions != nullptr && exclusions->Contains(it.key())) {
            ++excludedWords;
            excludedTotal += it.value();
            continue;
        }
        list.push_back({it.key(), it.value()});
    }
}

// --- whole-Bible cache

const TWordCounts &TBiblesTotalWordCount::GetWordListCounts(const TLXBibleModule &bible)
{
    // The key is the module's address, which may later hold another Bible; comparing the file name
    // catches that and counts anew. The first request for a module counts all its verses, later
    // ones return the stored result.
    TCachedCounts &cached = BibleWordListCounts[&bible];
    if (!cached.Counts || cached.FileName != bible.FileName()) {
        // Counted into a separate object and stored when complete, so an exception on the way
        // leaves no half-filled counts in the cache.
        auto filled = std::make_unique<TWordCounts>();
        CountRangeWords(bible, {{1, bible.NumberOfVerses()}}, *filled);
        cached.Counts = std::move(filled);
        cached.FileName = bible.FileName();
    }
    return *cached.Counts;
}

int32_t TBiblesTotalWordCount::GetWordCount(const TLXBibleModule &bible, const QString &text)
{
    // The cached keys are lower case, so text with a capital letter finds nothing and gives 0.
    return GetWordListCounts(bible).value(text, 0);
}

void TBiblesTotalWordCount::AssignWordListCountsTo(const TLXBibleModule &bible, TWordCounts &dest)
{
    // The caller gets its own value and may change it without touching the cache.
    dest = GetWordListCounts(bible);
}

// --- books and verses

bool VersesAreWholeChapters(const TLXBibleModule &bible, const TVerseList &verses, int32_t &chapterCount)
{
    const TVerseBits bits(bible, verses);
    // A list of fewer than two verses answers false, even if it fills a one-verse chapter.
    // chapterCount is worked out all the same.
    bool whole = verses.size() > 1;
    // Each listed verse must belong to a chapter whose verses are all listed; one stray verse
    // makes the answer false and ends the loop.
    for (size_t i = 0; whole && i < verses.size(); ++i) {
        const TLXVerseReference place = bible.Reference(verses[i]);
        whole = bits.AllSet(bible.GetVerseNum(place.Book, place.Chapter, 1),
                            bible.GetVerseNum(place.Book, place.Chapter, 255));
    }
    chapterCount = 0;
    // A second pass is needed because the loop above may stop early. A full chapter plus one verse
    // of another gives false with chapterCount 1.
    for (int32_t book = 1; book <= bible.NumberOfBooks(); ++book)
        for (int32_t chapter = 1; chapter <= bible.GetMaxChapter(book); ++chapter)
            if (bits.AllSet(bible.GetVerseNum(book, chapter, 1), bible.GetVerseNum(book, chapter, 255)))
                ++chapterCount;
    return whole;
}

bool VersesAreWholeBooks(const TLXBibleModule &bible, const TVerseList &verses, int32_t &bookCount,
                         TBookNumberList &books)
{
    const TVerseBits bits(bible, verses);
    bool whole = verses.size() > 1;
    // The same test as for chapters, with the span stretched over the verse's whole book.
    for (size_t i = 0; whole && i < verses.size(); ++i) {
        const int32_t book = bible.Reference(verses[i]).Book;
        whole = bits.AllSet(bible.GetVerseNum(book, 1, 1), bible.GetVerseNum(book, 255, 255));
    }
    books.clear();
    // Going through the Bible's books rather than the verses gives each complete book once, in
    // ascending order, however the list is ordered.
    for (int32_t book = 1; book <= bible.NumberOfBooks(); ++book)
        if (bits.AllSet(bible.GetVerseNum(book, 1, 1), bible.GetVerseNum(book, 255, 255)))
            books.push_back(book);
    bookCount = int32_t(books.size());
    return whole;
}

void FindLongestShortestRanges(const TLXBibleModule &, const TVerseRangeList &ranges, int32_t &longest,
                               int32_t &shortest, TVerseRangeList &longestRanges, TVerseRangeList &shortestRanges)
{
    longestRanges.clear();
    shortestRanges.clear();
    // The lists are cleared before this throw, so a caller that catches it finds them empty;
    // longest and shortest keep their former values.
    if (ranges.empty())
        throw Exception(QStringLiteral("Verse range list cannot be empty."));
    TExtremes<TVerseRange> extremes;
    // Both ends belong to a range: 10 to 14 has length 5. Ranges of equal length all stay in the
    // result, in the order given.
    for (const TVerseRange &range : ranges)
        extremes.Visit(range.Last - range.First + 1, range);
    longest = extremes.Max;
    shortest = extremes.Min;
    longestRanges = extremes.MaxItems;
    shortestRanges = extremes.MinItems;
}

void FindBookVerseChapterExtremes(const TLXBibleModule &bible, const TBookNumberList &books, int32_t &maxVerses,
                                  int32_t &minVerses, int32_t &maxChapters, int32_t &minChapters,
                                  TBookNumberList &maxVerseBooks, TBookNumberList &minVerseBooks,
                                  TBookNumberList &maxChapterBooks, TBookNumberList &minChapterBooks)
{
    maxVerseBooks.clear();
    minVerseBooks.clear();
    maxChapterBooks.clear();
    minChapterBooks.clear();
    if (books.empty())
        throw Exception(QStringLiteral("Book list cannot be empty."));
    TExtremes<int32_t> verses;
    TExtremes<int32_t> chapters;
    // One pass feeds both trackers. Tied books keep the order of the list, and a book given twice
    // can appear twice.
    for (const int32_t book : books) {
        verses.Visit(bible.GetBookVerseCount(book), book);
        chapters.Visit(bible.GetMaxChapter(book), book);
    }
    maxVerses = verses.Max;
    minVerses = verses.Min;
    maxChapters = chapters.Max;
    minChapters = chapters.Min;
    maxVerseBooks = verses.MaxItems;
    minVerseBooks = verses.MinItems;
    maxChapterBooks = chapters.MaxItems;
    minChapterBooks = chapters.MinItems;
}

void FindBookWordCountExtremes(const TLXBibleModule &bible, const TBookNumberList &books, int32_t &maxWords,
                               int32_t &minWords, TBookNumberList &maxWordBooks, TBookNumberList &minWordBooks)
{
    maxWordBooks.clear();
    minWordBooks.clear();
    if (books.empty())
        throw Exception(QStringLiteral("Book list cannot be empty."));
    TExtremes<int32_t> words;
    // Word counts come from the module itself here, not from splitting verse text.
    for (const int32_t book : books)
        words.Visit(bible.GetBookWordCount(book), book);
    maxWords = words.Max;
    minWords = words.Min;
    maxWordBooks = words.MaxItems;
    minWordBooks = words.MinItems;
}

void FindVerseWordCountExtremes(const TLXBibleModule &bible, const TVerseRangeList &ranges, int32_t &maxVerseWords,
                                int32_t &minVerseWords, int32_t &maxRangeWords, int32_t &minRangeWords,
                                int32_t &totalWords, TVerseList &maxWordVerses, TVerseList &minWordVerses,
                                TVerseRangeList &maxWordRanges, TVerseRangeList &minWordRanges)
{
    maxWordVerses.clear();
    minWordVerses.clear();
    maxWordRanges.clear();
    minWordRanges.clear();
    if (ranges.empty())
        throw Exception(QStringLiteral("Verse range list cannot be empty."));
    TExtremes<uint16_t> verses;
    TExtremes<TVerseRange> rangeWords;
    totalWords = 0;
    // Verses and ranges are ranked in one pass. Ranges with verses of 5 and 8 words and of 3 words
    // give verse extremes 8 and 3, range extremes 13 and 3, and a total of 16. Overlapping ranges
    // count their shared verses again.
    for (const TVerseRange &range : ranges) {
        int32_t sum = 0;
        ForEachVerse({range}, [&](int32_t verse) {
            const int32_t words = bible.GetVerseWordCount(verse);
            verses.Visit(words, uint16_t(verse));
            sum += words;
        });
        // A range that ends before it starts visits no verse but still competes with a sum of 0,
        // so it can be the smallest range.
        rangeWords.Visit(sum, range);
        totalWords += sum;
    }
    // If no range held a verse, the verse maximum is 0, the minimum is NoMinimum and both verse
    // lists are empty.
    maxVerseWords = verses.Max;
    minVerseWords = verses.Min;
    maxRangeWords = rangeWords.Max;
    minRangeWords = rangeWords.Min;
    maxWordVerses = verses.MaxItems;
    minWordVerses = verses.MinItems;
    maxWordRanges = rangeWords.MaxItems;
    minWordRanges = rangeWords.MinItems;
}

// --- report text

QString HTMLBarDiv(int width, const QString &color, const QString &content)
{
    // The bar is the left border of the block, width pixels thick. Colour and content go in as
    // they are, so content has to be finished HTML. They are filled in together after the width,
    // which keeps percent signs in the content from being taken as placeholders.
    return QStringLiteral("<div style=\"overflow:hidden;border-style:solid;border-width:0px 0px 0px %1px;"
                          "border-color:%2;\">%3</div>")
        .arg(width)
        .arg(color, content);
}

QString VerseListToRefsHTML(const TVerseList &verses, int maxCount, const TLXBibleModule &bible, bool asLinks,
                            bool activeLinks)
{
    QStringList items;
    // The clamp comes before the cast: a negative maxCount turned into size_t would become huge
    // and show the whole list.
    const size_t shown = std::min(verses.size(), size_t(std::max(maxCount, 0)));
    for (size_t i = 0; i < shown; ++i) {
        const QString reference = bible.ReadableVerseRef(verses[i], false, DefaultOmitSingleBookChapterNumber);
        // Each branch escapes the reference once; LinkHTML does it itself, so it gets the raw
        // text.
        items.append(asLinks ? LinkHTML(BuildBibleLink(verses[i], bible, true, activeLinks), reference)
                             : reference.toHtmlEscaped());
    }
    // Five verses with maxCount 3 give three references, then "; and 2 others."
    return items.join(QStringLiteral("; ")) + OverflowNote(qsizetype(verses.size()), maxCount);
}

QString VerseRangeListToRefsHTML(const TVerseRangeList &ranges, int maxCount, const TLXBibleModule &bible, bool asLinks)
{
    QStringList items;
    const size_t shown = std::min(ranges.size(), size_t(std::max(maxCount, 0)));
    for (size_t i = 0; i < shown; ++i) {
        const QString reference =
            bible.ReadableVerseRefs(ranges[i].First, ranges[i].Last, false, true, DefaultOmitSingleBookChapterNumber);
        items.append(asLinks ? LinkHTML(BuildBibleLink(ranges[i], bible, true, false), reference)
                             : reference.toHtmlEscaped());
    }
    return items.join(QStringLiteral("; ")) + OverflowNote(qsizetype(ranges.size()), maxCount);
}

QString BookListToNamesHTML(const TBookNumberList &books, int maxCount, const TLXBibleModule &bible, bool asLinks)
{
    QStringList items;
    const size_t shown = std::min(books.size(), size_t(std::max(maxCount, 0)));
    for (size_t i = 0; i < shown; ++i) {
        const int32_t book = books[i];
        const QString name = bible.GetShortBookTitle(book);
        // The link of a book covers it from its first chapter to its last.
        const TVerseRange whole{bible.GetVerseNum(book, 1, 1), bible.GetVerseNum(book, bible.GetMaxChapter(book), 255)};
        items.append(asLinks ? LinkHTML(BuildBibleLink(whole, bible, true, false), name) : name.toHtmlEscaped());
    }
    // Unlike the verse lists, this one stops at maxCount without a note on the books left out.
    return items.join(QStringLiteral("; "));
}

QString VerseRangesToShortRefs(const TVerseRangeList &ranges, int maxCount, const TLXBibleModule &bible)
{
    const size_t shown = std::min(ranges.size(), size_t(std::max(maxCount, 0)));
    // The module formats the whole selection in one call, so the cut to maxCount has to be made
    // beforehand.
    const TVerseRangeList selection(ranges.begin(), ranges.begin() + qsizetype(shown));
    QString text =
        bible.ReadableVerseRefs(selection, selection.size() < 5, true, false, DefaultOmitSingleBookChapterNumber);
    if (ranges.size() > shown)
        text += QStringLiteral(" and others");
    return text;
}

QString VerseRangesToNumberText(const TVerseRangeList &ranges, int maxCount)
{
    QStringList items;
    const size_t shown = std::min(ranges.size(), size_t(std::max(maxCount, 0)));
    for (size_t i = 0; i < shown; ++i) {
        const TVerseRange &range = ranges[i];
        // Verses 12 to 15 print as "12-15", a single verse as "12". A reversed range prints its
        // first number alone.
        items.append(range.First < range.Last ? QStringLiteral("%1-%2").arg(range.First).arg(range.Last)
                                              : QString::number(range.First));
    }
    QString text = items.join(QStringLiteral("; "));
    if (ranges.size() > shown)
        text += QStringLiteral(" and others");
    return text;
}

// --- comparers

int CompareBookResultsByMatchRatio(const TBookResultsData &a, const TBookResultsData &b)
{
    // Ranks by matches per word, so size does not favour long books: 3 matches in 300 words (0.01)
    // come before 5 in 1000 (0.005).
    return CompareDescThenBook(Ratio(a.TotalMatchesInBook, a.BookWordCount),
                               Ratio(b.TotalMatchesInBook, b.BookWordCount), a, b);
}

int CompareBookResultsByVerseMatchRatio(const TBookResultsData &a, const TBookResultsData &b)
{
    // Here the share is of verses that match, so several matches in one verse need not raise it.
    return CompareDescThenBook(Ratio(a.VerseMatchesInBook, a.BookVerseCount),
                               Ratio(b.VerseMatchesInBook, b.BookVerseCount), a, b);
}

int CompareBookResultsByMatches(const TBookResultsData &a, const TBookResultsData &b)
{
    return CompareDescThenBook(a.TotalMatchesInBook, b.TotalMatchesInBook, a, b);
}

int CompareBookResultsByVerseMatches(const TBookResultsData &a, const TBookResultsData &b)
{
    return CompareDescThenBook(a.VerseMatchesInBook, b.VerseMatchesInBook, a, b);
}

// Equal counts fall back to the word, which gives a list filled in hash order one fixed order.
int CompareWordCountAsc(const TCountedWord &a, const TCountedWord &b)
{
    if (a.Count != b.Count)
        return a.Count < b.Count ? -1 : 1;
    return a.Word.compare(b.Word, Qt::CaseSensitive);
}

// Turns round the counts but not the words: ties still run from A to Z, so this is not the exact
// reverse of CompareWordCountAsc.
int CompareWordCountDesc(const TCountedWord &a, const TCountedWord &b)
{
    if (a.Count != b.Count)
        return a.Count > b.Count ? -1 : 1;
    return a.Word.compare(b.Word, Qt::CaseSensitive);
}

// Words of equal count compare as equal, so how they follow each other is left to the sort in use.
int CompareWordCountOnly(const TCountedWord &a, const TCountedWord &b)
{
    return a.Count < b.Count ? -1 : (a.Count > b.Count ? 1 : 0);
}
