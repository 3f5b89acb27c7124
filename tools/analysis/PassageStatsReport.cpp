// The passage analysis pages: facts of the passage, the report's sections and word preview, the word list page and
// the distinctiveness order.
#include "tools/analysis/PassageStatsReport.h"

#include "audio/BibleVerseAudioTimes.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/text/LXParseWords.h"
#include "library/LXModules.h"
#include "platform/LXSortedStringList.h"
#include "platform/SysUtils.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// The preview shows the 31 most frequent words, more when words tie at the cut.
constexpr int ReportPreviewLast = 30;
// Places listed at an extreme.
constexpr int ReportMaxPlaces = 5;
// The reading-time table covers the verses of the reference versification.
constexpr int32_t ReportTimedVerses = 31102;

// The list opens the document through the closing head tag, so callers still add the body. It is
// built once and shared; both page builders start from their own copy, and what they append does
// not reach this list.
const QStringList &ReportStyleSheet()
{
    static const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<style type=\"text/css\">"),
        QStringLiteral("td {vertical-align:top;padding:0.3em;margin:0px;}"),
        QStringLiteral(".wordpreview td {vertical-align:top;padding:0 0.6em 0 0;margin:0}"),
        QStringLiteral("table {border-collapse: collapse;}"),
        QStringLiteral(".noullink a {text-decoration:none;}"),
        QStringLiteral(".lefttd {white-space:nowrap;}"),
        QStringLiteral(".heading {font-size:1.2em;font-weight:bold;border-bottom:1px solid;}"),
        QStringLiteral(".heading2 {font-size:1.1em;border-bottom:1px solid;}"),
        QStringLiteral(".headingsmall {font-weight:bold;width:50%;}"),
        QStringLiteral(".rightborder {border-right:1px solid;padding-right:1em;width:50%;}"),
        QStringLiteral(".horizgraph {font-size:9pt;}"),
        QStringLiteral(".horizgraph td {padding:0px 10px 0px 0px;white-space:nowrap;}"),
        QStringLiteral(".shade td {background-color: rgba(0, 0, 0, 0.08) }"),
        QStringLiteral("</style>"),
        QStringLiteral("</head>"),
    };
    return lines;
}

// Groups digits as the default locale does, so 31102 reads "31,102" under an English one. Plain
// below gives the bare digits instead.
QString Formatted(int64_t value)
{
    return QLocale().toString(qlonglong(value));
}

QString Plain(int64_t value)
{
    return QString::number(value);
}

// The suffix is dropped for exactly 1, so a count of 0 takes the plural form.
QString PluralSuffix(int64_t count, const QString &suffix)
{
    return count == 1 ? QString() : suffix;
}

// Label and value go in as HTML without escaping. That lets callers pass links and bold text, and
// it means any plain text, such as a Bible title or a word, must be escaped before it gets here.
QString LabelledRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td class=\"lefttd\">") + label + QStringLiteral("</td><td>") + value +
           QStringLiteral("</td></tr>");
}

QString LabelledRowWithNote(const QString &label, const QString &value, const QString &note)
{
    return QStringLiteral("<tr><td class=\"lefttd\">") + label + QStringLiteral("</td><td>") + value +
           QStringLiteral("<br><span style=\"font-size:0.8em\">") + note + QStringLiteral("</span></td></tr>");
}

QString HeadingWithValue(const QString &heading, const QString &value)
{
    return QStringLiteral("<tr><td class=\"heading\">") + heading + QStringLiteral("</td><td class=\"heading\">") +
           value + QStringLiteral("</td></tr>");
}

QString HeadingAlone(const QString &heading)
{
    return QStringLiteral("<tr><td class=\"heading\" colspan=\"2\">") + heading + QStringLiteral("</td></tr>");
}

QString SpacerRow()
{
    return QStringLiteral(
        "<tr><td colspan=\"2\" class=\"lefttd\"><span style=\"font-size:0.2em;\">&nbsp;</span></td></tr>");
}

QString Extreme(int64_t value, const QString &places)
{
    return Formatted(value) + QStringLiteral(" (") + places + QStringLiteral(")");
}

QString WordLink(const QString &word)
{
    // The word lands both inside a quoted attribute and in the link text. Escaping covers quotes
    // too, so a word cannot end the href early. Passing all three values in one arg call keeps a
    // percent sign in a word from being taken for a placeholder.
    const QString escaped = word.toHtmlEscaped();
    return QStringLiteral("<a href=\"%1%2\">%3</a>").arg(PassageStatsWordLink, escaped, escaped);
}

// Reads the compacted range list, which GatherFacts fills, so the title is right only after a
// report has been built for the passage. The list of references is limited by ReportMaxPlaces.
QString ScopeTitle(const TPassageStatsData &data)
{
    return VerseRangesToShortRefs(data.LastVerseRangeListCompacted, ReportMaxPlaces, *data.Bible) +
           QStringLiteral(" (") + data.Bible->ShortTitle().toHtmlEscaped() + QStringLiteral(").");
}

// The list is created on the first call and lives until the program ends, so GatherFacts can pass
// its address on. Stop words changed after that first call are not picked up here.
const TLXSortedStringList &ReportStopWords()
{
    static const TLXSortedStringList words(StopWordList().Words());
    return words;
}

// The facts a report shows, gathered once.
struct TPassageFacts
{
    // Sorted and free of duplicates; the chapter pieces, the compacted ranges and the counts all
    // derive from it.
    TVerseList Verses;
    // The units behind the "in a chapter" rows: word extremes are taken per piece, and so are
    // verse extremes when the passage is whole chapters.
    TVerseRangeList ChapterPieces;
    bool WholeChapters = false;
    bool WholeBooks = false;
    // Filled by the same call that sets WholeChapters, as BookCount and Books are filled by the
    // one that sets WholeBooks.
    int32_t ChapterCount = 0;
    int32_t BookCount = 0;
    TBookNumberList Books;
    int64_t ReadAloudMS = 0;
    // Book extremes (whole books only).
    int32_t MaxBookWords = 0, MinBookWords = 0, MaxVerses = 0, MinVerses = 0, MaxChapters = 0, MinChapters = 0;
    // Lists rather than single books, because several books can tie for an extreme.
    TBookNumberList MaxWordBooks, MinWordBooks, MaxVerseBooks, MinVerseBooks, MaxChapterBooks, MinChapterBooks;
    // Verse and chapter-piece extremes.
    int32_t MaxVerseWords = 0, MinVerseWords = 0, MaxPieceWords = 0, MinPieceWords = 0, TotalWords = 0;
    TVerseList MaxWordVerses, MinWordVerses;
    TVerseRangeList MaxWordPieces, MinWordPieces;
    // Chapter lengths (whole chapters only).
    int32_t LongestChapter = 0, ShortestChapter = 0;
    TVerseRangeList LongestChapters, ShortestChapters;
    // Size of the unfiltered count map, so common words are included here although Frequent leaves
    // them out for English Bibles.
    int32_t UniqueWords = 0;
    TCountedWordList Frequent;
    // The same words as Frequent in another order. It stays empty for the whole Bible, and the
    // preview then skips its second column.
    TCountedWordList Distinctive;
    int32_t ExcludedWords = 0;
};

// Besides returning the facts, this writes the verse count, compacted ranges, SingleVerse,
// WholeBible and word counts into data. The section builders read those fields, and so does the
// word list page later, when no facts exist any more.
TPassageFacts GatherFacts(TPassageStatsData &data)
{
    const TLXBibleModule &bible = *data.Bible;
    TPassageFacts facts;
    data.TotalVerseCount = 0;
    // Ranges in LastVRL may overlap or repeat. Reducing them to unique verses first means a verse
    // given twice counts once in the verse total and in the reading time.
    facts.Verses = SortedUniqueVerses(VerseRangeListToVerseList(data.LastVRL));
    facts.ChapterPieces = GroupVersesIntoRanges(facts.Verses, bible, false);
    data.LastVerseRangeListCompacted = VerseListToRangeList(facts.Verses);
    facts.WholeChapters = VersesAreWholeChapters(bible, facts.Verses, facts.ChapterCount);
    facts.WholeBooks = VersesAreWholeBooks(bible, facts.Verses, facts.BookCount, facts.Books);
    data.SingleVerse = facts.Verses.size() == 1;
    const TVerseRangeList &compacted = data.LastVerseRangeListCompacted;
    // This relies on the verses having been sorted and merged: the entire text then collapses into
    // one range from 1 to the last verse. An empty passage has no range, and the size test keeps
    // front() from being called on it.
    data.WholeBible =
        compacted.size() == 1 && compacted.front().First == 1 && compacted.front().Last == bible.NumberOfVerses();
    // Verses outside 1 to 31102 have no entry in the table and add nothing, so a Bible with a
    // longer versification gets a time for the covered verses alone.
    for (const auto verse : facts.Verses)
        if (verse >= 1 && verse <= ReportTimedVerses)
            facts.ReadAloudMS += VerseReadingTimeMS(verse);
    data.TotalVerseCount = int32_t(facts.Verses.size());
    // Skipped for partial books, where the book extremes stay 0 and their lists empty. The section
    // builders test WholeBooks again before showing them.
    if (facts.WholeBooks) {
        FindBookWordCountExtremes(bible, facts.Books, facts.MaxBookWords, facts.MinBookWords, facts.MaxWordBooks,
                                  facts.MinWordBooks);
        FindBookVerseChapterExtremes(bible, facts.Books, facts.MaxVerses, facts.MinVerses, facts.MaxChapters,
                                     facts.MinChapters, facts.MaxVerseBooks, facts.MinVerseBooks, facts.MaxChapterBooks,
                                     facts.MinChapterBooks);
    }
    FindVerseWordCountExtremes(bible, facts.ChapterPieces, facts.MaxVerseWords, facts.MinVerseWords,
                               facts.MaxPieceWords, facts.MinPieceWords, facts.TotalWords, facts.MaxWordVerses,
                               facts.MinWordVerses, facts.MaxWordPieces, facts.MinWordPieces);
    if (facts.WholeChapters)
        FindLongestShortestRanges(bible, facts.ChapterPieces, facts.LongestChapter, facts.ShortestChapter,
                                  facts.LongestChapters, facts.ShortestChapters);
    // Emptied first, so that no word of an earlier passage stays in the map whichever branch fills
    // it.
    data.PassageWordListCount.clear();
    // For the entire text the totals kept for the module already are the answer, which saves
    // counting every verse again.
    if (data.WholeBible)
        GlobalBiblesTotalWordCount.AssignWordListCountsTo(bible, data.PassageWordListCount);
    else
        CountRangeWords(bible, compacted, data.PassageWordListCount);
    facts.UniqueWords = int32_t(data.PassageWordListCount.size());
    int32_t excludedTotal = 0;
    // The stop words are English, so a non-English Bible passes null and keeps all its words. The
    // filter shapes Frequent; PassageWordListCount keeps the full set for the word list page.
    WordCountsToList(data.PassageWordListCount, facts.Frequent, bible.NonEnglish() ? nullptr : &ReportStopWords(),
                     facts.ExcludedWords, excludedTotal);
    std::sort(facts.Frequent.begin(), facts.Frequent.end(),
              [](const TCountedWord &a, const TCountedWord &b) { return CompareWordCountDesc(a, b) < 0; });
    // Over the whole Bible each word's passage count equals its Bible count. Every ratio would be
    // 1, and an order by distinctiveness would say nothing.
    if (!data.WholeBible) {
        facts.Distinctive = facts.Frequent;
        SortByDistinctiveness(facts.Distinctive, bible);
    }
    return facts;
}

// Appends the section's heading and rows when it has rows.
void AppendSection(QStringList &page, const QString &heading, const QStringList &rows)
{
    if (rows.isEmpty())
        return;
    page.append(heading);
    page.append(rows);
}

void AppendScope(QStringList &page, const TPassageStatsData &data, const TPassageFacts &facts)
{
    const TLXBibleModule &bible = *data.Bible;
    page.append(HeadingWithValue(QStringLiteral("Scope of analysis:"),
                                 QStringLiteral("<b>") + ScopeTitle(data) + QStringLiteral("</b>")));
    page.append(LabelledRow(
        QStringLiteral("Canonical verse number%1:").arg(PluralSuffix(data.TotalVerseCount, QStringLiteral("s"))),
        VerseRangesToNumberText(data.LastVerseRangeListCompacted, ReportMaxPlaces) + QStringLiteral(".")));
    const QString books =
        QStringLiteral("%1 book").arg(Formatted(facts.BookCount)) + PluralSuffix(facts.BookCount, QStringLiteral("s"));
    const QString chapters = QStringLiteral("%1 chapter").arg(Formatted(facts.ChapterCount)) +
                             PluralSuffix(facts.ChapterCount, QStringLiteral("s"));
    const QString verses = QStringLiteral("%1 verse").arg(Formatted(data.TotalVerseCount)) +
                           PluralSuffix(data.TotalVerseCount, QStringLiteral("s"));
    QString contains;
    // Books are named only when the chapters are whole as well, and any partial chapter leaves
    // just the verse count. The whole of Ruth gives "1 book; 4 chapters; 85 verses.", while Ruth
    // 1:1-5 gives "5 verses."
    if (facts.WholeBooks && facts.WholeChapters)
        contains = QStringLiteral("%1; %2; %3.").arg(books, chapters, verses);
    else if (facts.WholeChapters)
        contains = QStringLiteral("%1; %2.").arg(chapters, verses);
    else
        contains = QStringLiteral("%1.").arg(verses);
    contains += QStringLiteral("<br>") + Formatted(facts.TotalWords) + QStringLiteral(" total words; ") +
                Plain(facts.UniqueWords) + QStringLiteral(" unique words.");
    page.append(LabelledRow(QStringLiteral("Scope contains"), contains));
    const QString readAloud = DurationText(facts.ReadAloudMS) + QStringLiteral(".");
    // Compares addresses: the note is left out for the reference module object itself. Reading
    // times are looked up by verse number, whatever the Bible, so other Bibles get the note that
    // the time is an estimate from another text.
    if (&bible == ReferenceBible)
        page.append(LabelledRow(QStringLiteral("Read-aloud time:"), readAloud));
    else
        page.append(LabelledRowWithNote(QStringLiteral("Read-aloud time:"), readAloud,
                                        QStringLiteral("Based on estimated KJV narration.")));
    page.append(SpacerRow());
}

QString BooksPlaces(const TBookNumberList &books, const TLXBibleModule &bible)
{
    return BookListToNamesHTML(books, ReportMaxPlaces, bible, true);
}

QString RangesPlaces(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    return VerseRangeListToRefsHTML(ranges, ReportMaxPlaces, bible, true);
}

void AppendVersification(QStringList &page, const TPassageStatsData &data, const TPassageFacts &facts)
{
    const TLXBibleModule &bible = *data.Bible;
    QStringList rows;
    // With a single book the highest and lowest values would be the same, so the rows need at
    // least two. They also need whole books, since the extremes are not gathered otherwise.
    if (facts.WholeBooks && facts.BookCount > 1) {
        rows << LabelledRow(QStringLiteral("Most chapters in a book:"),
                            Extreme(facts.MaxChapters, BooksPlaces(facts.MaxChapterBooks, bible)))
             << LabelledRow(QStringLiteral("Fewest chapters in a book:"),
                            Extreme(facts.MinChapters, BooksPlaces(facts.MinChapterBooks, bible)))
             << SpacerRow()
             << LabelledRow(QStringLiteral("Most verses in a book:"),
                            Extreme(facts.MaxVerses, BooksPlaces(facts.MaxVerseBooks, bible)))
             << LabelledRow(QStringLiteral("Fewest verses in a book:"),
                            Extreme(facts.MinVerses, BooksPlaces(facts.MinVerseBooks, bible)))
             << SpacerRow();
    }
    // A chapter cut short by the selection would give a misleading verse count, hence the test for
    // whole chapters. When neither block adds rows, AppendSection leaves out the heading too.
    if (facts.WholeChapters && facts.ChapterCount > 1) {
        rows << LabelledRow(QStringLiteral("Most verses in a chapter: "),
                            Extreme(facts.LongestChapter, RangesPlaces(facts.LongestChapters, bible)))
             << LabelledRow(QStringLiteral("Fewest verses in a chapter: "),
                            Extreme(facts.ShortestChapter, RangesPlaces(facts.ShortestChapters, bible)))
             << SpacerRow();
    }
    AppendSection(page, HeadingAlone(QStringLiteral("Versification:")), rows);
}

void AppendWords(QStringList &page, const TPassageStatsData &data, const TPassageFacts &facts)
{
    const TLXBibleModule &bible = *data.Bible;
    QStringList rows;
    if (facts.WholeBooks && facts.BookCount > 1) {
        rows << LabelledRow(QStringLiteral("Most words in a book:"),
                            Extreme(facts.MaxBookWords, BooksPlaces(facts.MaxWordBooks, bible)))
             << LabelledRow(QStringLiteral("Fewest words in a book:"),
                            Extreme(facts.MinBookWords, BooksPlaces(facts.MinWordBooks, bible)))
             << SpacerRow();
    }
    if (facts.ChapterCount > 1) {
        rows << LabelledRow(QStringLiteral("Most words in a chapter:"),
                            Extreme(facts.MaxPieceWords, RangesPlaces(facts.MaxWordPieces, bible)))
             << LabelledRow(QStringLiteral("Fewest words in a chapter:"),
                            Extreme(facts.MinPieceWords, RangesPlaces(facts.MinWordPieces, bible)))
             << SpacerRow();
    }
    // A single verse would be both the longest and the shortest.
    if (!data.SingleVerse) {
        rows << LabelledRow(QStringLiteral("Most words in a verse:"),
                            Extreme(facts.MaxVerseWords,
                                    VerseListToRefsHTML(facts.MaxWordVerses, ReportMaxPlaces, bible, true, false)))
             << LabelledRow(QStringLiteral("Fewest words in a verse:"),
                            Extreme(facts.MinVerseWords,
                                    VerseListToRefsHTML(facts.MinWordVerses, ReportMaxPlaces, bible, true, false)))
             << SpacerRow();
    }
    // Added without a condition, so the Words section is never empty and its heading with the
    // total always appears.
    rows << LabelledRow(
                QStringLiteral("<a href=\"%1\">See complete word list. &rarr;</a>").arg(PassageStatsWordListLink),
                QString())
         << SpacerRow();
    AppendSection(page, HeadingWithValue(QStringLiteral("Words:"), Formatted(facts.TotalWords)), rows);
}

QString RatioText(int32_t passageCount, int32_t bibleCount)
{
    return QStringLiteral("(%1/%2)").arg(passageCount).arg(bibleCount);
}

void AppendPreview(QStringList &page, const TPassageStatsData &data, const TPassageFacts &facts)
{
    const qsizetype count = qsizetype(facts.Frequent.size());
    // This is an index, not a count. With no words it becomes -1, so both loops below run zero
    // times and hidden comes out as 0.
    qsizetype last = std::min<qsizetype>(ReportPreviewLast, count - 1);
    // Index 30 is reached only when there are at least 31 words. Take 40 words where indexes 28 to
    // 33 share one count and index 34 has a lower one: last moves from 30 to 33, so 34 words are
    // shown and hidden is 6.
    if (last == ReportPreviewLast)
        while (last + 1 < count && facts.Frequent[size_t(last + 1)].Count == facts.Frequent[size_t(last)].Count)
            ++last;
    const qsizetype hidden = count - (last + 1);
    const QString common = facts.ExcludedWords >= 1 ? QStringLiteral("excludes ") + Formatted(facts.ExcludedWords) +
                                                          QStringLiteral(" common English words")
                                                    : QString();
    // "Top" and "Most" make sense only when something was cut; a complete list gets the neutral
    // headings.
    QString first = hidden > 0 ? QStringLiteral("Top Words") : QStringLiteral("Word List");
    QString second = hidden > 0 ? QStringLiteral("Most Distinctive") : QStringLiteral("Distinctiveness");
    if (data.WholeBible)
        second.clear();
    page.append(QStringLiteral("<table class=\"noullink\">"));
    page.append(QStringLiteral("<tr><td class=\"headingsmall\">%1</td><td class=\"headingsmall\">%2</td></tr>")
                    .arg(first, second));
    page.append(QStringLiteral("<tr><td style=\"font-size:0.8em\">"));
    // The sentence is put together from separate page entries. They are later joined by newlines,
    // which HTML shows as spaces: "This preview excludes 12 common English words and 6 less
    // frequent words."
    if (hidden > 0) {
        page.append(QStringLiteral("This preview"));
        if (!common.isEmpty())
            page.append(common + QStringLiteral(" and ") + Formatted(hidden) + QStringLiteral(" less frequent words."));
        else
            page.append(QStringLiteral("excludes ") + Formatted(hidden) + QStringLiteral(" less frequent words."));
    } else if (!common.isEmpty()) {
        page.append(QStringLiteral("This preview ") + common + QStringLiteral("."));
    }
    page.append(QStringLiteral("</td><td style=\"font-size:0.8em\">"));
    if (!data.WholeBible)
        page.append(QStringLiteral(
            "Words are sorted by how unique they are to the analyzed verses, relative to the entire Bible."));
    page.append(QStringLiteral("</td></tr>"));

    // In a one-verse passage the words are shown as text without links. WordLink escapes for
    // itself, so the plain branch has to do its own escaping.
    const auto shownWord = [&data](const QString &word) {
        return data.SingleVerse ? word.toHtmlEscaped() : WordLink(word);
    };
    page.append(QStringLiteral("<tr><td>"));
    page.append(QStringLiteral("<table class=\"wordpreview\">"));
    for (qsizetype i = 0; i <= last; ++i)
        page.append(LabelledRow(shownWord(facts.Frequent[size_t(i)].Word), Plain(facts.Frequent[size_t(i)].Count)));
    page.append(QStringLiteral("</table>"));
    page.append(QStringLiteral("</td><td>"));
    if (!data.WholeBible) {
        page.append(QStringLiteral("<table class=\"wordpreview\">"));
        // Uses the cut found in the frequency list, so both columns have equally many rows, though
        // usually not the same words. Ties in distinctiveness do not lengthen this column.
        for (qsizetype i = 0; i <= last && i < qsizetype(facts.Distinctive.size()); ++i) {
            const TCountedWord &item = facts.Distinctive[size_t(i)];
            // The count is looked up again because SortByDistinctiveness hands back the items
            // without the Bible counts it used.
            const int32_t bibleCount = GlobalBiblesTotalWordCount.GetWordCount(*data.Bible, item.Word);
            page.append(QStringLiteral("<tr><td class=\"lefttd\">") + shownWord(item.Word) +
                        QStringLiteral("</td><td style=\"text-align:right;\">") +
                        DistinctivenessShareText(item.Count, bibleCount) + QStringLiteral("</td><td>") +
                        RatioText(item.Count, bibleCount) + QStringLiteral("</td></tr>"));
        }
        page.append(QStringLiteral("</table>"));
    }
    page.append(QStringLiteral("</td></tr>"));
    page.append(QStringLiteral("</table>"));
}

} // namespace

// Shows how much of a word's use in the Bible falls in the passage: 3 of 4 gives "75%". A dash
// stands for shares under 1 percent and for words with no Bible count, which also avoids dividing
// by zero.
QString DistinctivenessShareText(int32_t passageCount, int32_t bibleCount)
{
    if (bibleCount <= 0)
        return QStringLiteral("-");
    const double share = double(passageCount) / double(bibleCount) * 100.0;
    int64_t value = 0;
    // From 95.5 up the share is cut instead of rounded, so 100 is not claimed too early: 199 of
    // 200 is 99.5 and shows as 99%. The bold 100% therefore means that no use lies outside the
    // passage.
    if (share < 1)
        value = 0;
    else if (share < 95.5)
        value = Round(share);
    else
        value = int64_t(std::trunc(share));
    if (value == 0)
        return QStringLiteral("-");
    const QString text = QStringLiteral("%1%").arg(value);
    return value == 100 ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
}

// Puts the words with the largest share of their Bible uses first. The list is reordered in place
// and keeps its length and items.
void SortByDistinctiveness(TCountedWordList &list, const TLXBibleModule &bible)
{
    // Carries the Bible count beside the word, so the map is searched once per word and not in
    // every comparison.
    struct TKeyed
    {
        TCountedWord Item;
        int32_t BibleCount;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(list.size());
    const TWordCounts &bibleCounts = GlobalBiblesTotalWordCount.GetWordListCounts(bible);
    for (TCountedWord &item : list) {
        const int32_t bibleCount = bibleCounts.value(item.Word, 0);
        // The items are moved out, which leaves those in list without usable content until the
        // last loop writes them back in the new order.
        keyed.push_back({std::move(item), bibleCount});
    }
    // Ratios compared by cross-multiplication, exact; a word the Bible lacks counts as ratio 0.
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed &a, const TKeyed &b) {
        // For 3 of 4 against 5 of 8 this compares 3*8=24 with 5*4=20, so the first word leads. The
        // 64-bit product cannot overflow from two 32-bit counts. Taking at least 1 as the other
        // side's factor keeps a known word above one the Bible lacks, whose side is 0.
        const int64_t left = a.BibleCount > 0 ? int64_t(a.Item.Count) * std::max(b.BibleCount, 1) : 0;
        const int64_t right = b.BibleCount > 0 ? int64_t(b.Item.Count) * std::max(a.BibleCount, 1) : 0;
        if (left != right)
            return left > right;
        // At equal ratios the word with more uses leads, so 4 of 4 comes before 1 of 1. Words
        // still tied are ordered by their text, which makes the result independent of the input
        // order.
        if (a.BibleCount != b.BibleCount)
            return a.BibleCount > b.BibleCount;
        return a.Item.Word < b.Item.Word;
    });
    for (size_t i = 0; i < list.size(); ++i)
        list[i] = std::move(keyed[i].Item);
}

QString BuildPassageStatsReport(TPassageStatsData &data)
{
    // Must come first: the section builders read fields of data that this call fills. The set
    // Bible pointer is a precondition, as it is dereferenced without a test.
    const TPassageFacts facts = GatherFacts(data);
    QStringList page = ReportStyleSheet();
    page << QStringLiteral("<body>") << QStringLiteral("<table>");
    AppendScope(page, data, facts);
    AppendVersification(page, data, facts);
    AppendWords(page, data, facts);
    page << QStringLiteral("</table>");
    // Follows the closing table tag because the preview brings its own outer table; the three
    // sections before it add rows to the shared one.
    AppendPreview(page, data, facts);
    page << QStringLiteral("</body>");
    return page.join(u'\n');
}

// Works from what the last report left in data: counts, ranges and flags. It gathers nothing
// itself, so BuildPassageStatsReport has to run first for the same passage and Bible. The counts
// are unfiltered, so common words appear here too.
QString BuildPassageStatsWordListPage(const TPassageStatsData &data)
{
    const TLXBibleModule &bible = *data.Bible;
    // A local copy, so that falling back to frequency order for the whole Bible leaves the user's
    // stored choice as it was for the next passage.
    TWordListSortMode mode = data.WordListSortMode;
    if (mode == wlsmUnique && data.WholeBible)
        mode = wlsmFreq;
    TCountedWordList words;
    words.reserve(size_t(data.PassageWordListCount.size()));
    for (auto it = data.PassageWordListCount.cbegin(); it != data.PassageWordListCount.cend(); ++it)
        words.push_back({it.key(), it.value()});
    if (mode == wlsmWord) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseSensitive);
        std::sort(words.begin(), words.end(), [&collator](const TCountedWord &a, const TCountedWord &b) {
            const int order = collator.compare(a.Word, b.Word);
            // The collator can treat two different spellings as equal. Comparing the strings
            // themselves then settles the order, so it does not vary between runs.
            return order != 0 ? order < 0 : a.Word < b.Word;
        });
    } else if (mode == wlsmFreq) {
        std::sort(words.begin(), words.end(),
                  [](const TCountedWord &a, const TCountedWord &b) { return CompareWordCountDesc(a, b) < 0; });
    } else {
        SortByDistinctiveness(words, bible);
    }

    // The column in use is bold with an arrow and no link; the others link to their sort order.
    // The comparison is with the adjusted mode, so the mark matches the order really applied.
    const auto heading = [mode](TWordListSortMode own, const QString &caption, const QString &link, const char *arrow) {
        if (own == mode)
            return QStringLiteral("<b>") + caption + QLatin1String(arrow) + QStringLiteral("</b>");
        return QStringLiteral("<a href=\"%1\">%2</a>").arg(link, caption);
    };
    QStringList page = ReportStyleSheet();
    page
        << QStringLiteral("<body>")
        << QStringLiteral("<p style=\"font-size:0.8em\"><a href=\"%1\">&larr; Back</a></p>").arg(PassageStatsReloadLink)
        << QStringLiteral("<p>Word list: <b>") + ScopeTitle(data) + QStringLiteral("</b></p>")
        << QStringLiteral("<table class=\"noullink\">");
    // Left blank for the whole Bible, so the page offers no link to an order that it would replace
    // by frequency.
    const QString distinctHeading = data.WholeBible
                                        ? QString()
                                        : heading(wlsmUnique, QStringLiteral("Passage&nbsp;Distinctiveness"),
                                                  PassageStatsSortUniqueLink, "&nbsp;&darr;");
    page << QStringLiteral("<tr><td class=\"heading2\">") +
                heading(wlsmWord, QStringLiteral("Word"), PassageStatsSortWordsLink, "&nbsp;&uarr;") +
                QStringLiteral("</td><td class=\"heading2\" style=\"text-align:right;padding-right:1em;\">") +
                heading(wlsmFreq, QStringLiteral("Use&nbsp;Count"), PassageStatsSortFreqLink, "&nbsp;&darr;") +
                QStringLiteral("</td><td colspan=\"2\" class=\"heading2\" style=\"text-align:right\">") +
                distinctHeading + QStringLiteral("</td></tr>");
    // Null doubles as the sign that there are no distinctiveness columns, and the row loop tests
    // it in place of WholeBible.
    const TWordCounts *bibleCounts = data.WholeBible ? nullptr : &GlobalBiblesTotalWordCount.GetWordListCounts(bible);
    for (size_t i = 0; i < words.size(); ++i) {
        const TCountedWord &item = words[i];
        QString row = i % 2 == 0 ? QStringLiteral("<tr class=\"shade\">") : QStringLiteral("<tr>");
        row += QStringLiteral("<td>") + (data.SingleVerse ? item.Word.toHtmlEscaped() : WordLink(item.Word)) +
               QStringLiteral("</td><td style=\"text-align:right;padding-right:1em;\">") +
               (data.SingleVerse ? Formatted(item.Count) : Plain(item.Count)) + QStringLiteral("</td>");
        if (bibleCounts == nullptr) {
            // One empty cell spans the two columns that other passages use for share and ratio, so
            // the row matches the width of the heading row.
            row += QStringLiteral("<td colspan=\"2\" style=\"text-align:right\"></td></tr>");
        } else {
            // A word missing from the totals gets 0, which shows as a dash and a ratio such as
            // (2/0).
            const int32_t bibleCount = bibleCounts->value(item.Word, 0);
            row += QStringLiteral("<td style=\"text-align:right\">") +
                   DistinctivenessShareText(item.Count, bibleCount) + QStringLiteral("</td><td>") +
                   RatioText(item.Count, bibleCount) + QStringLiteral("</td></tr>");
        }
        page << row;
    }
    page << QStringLiteral("</table>");
    return page.join(u'\n');
}
