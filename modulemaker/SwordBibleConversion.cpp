// Places exported SWORD Bible entries on our global verse numbers.
#include "modulemaker/SwordBibleConversion.h"

#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "modulemaker/BibleBookNames.h"
#include "modulemaker/OsisVerseText.h"

#include <QHash>

namespace {

// First global verse of each chapter of each book, and each chapter's verse count.
struct TChapterTable
{
    // Both tables are indexed [book - 1][chapter - 1], while the ChapterLastVerses they are built
    // from is one flat list running through the chapters of all books.
    std::vector<std::vector<int>> First;
    std::vector<std::vector<int>> Count;

    TChapterTable()
    {
        int index = 0;
        for (int book = 0; book < BibleBookCount; ++book) {
            First.emplace_back();
            Count.emplace_back();
            for (int c = 0; c < BookChapterCount[book]; ++c, ++index) {
                // ChapterLastVerses holds running totals, so a chapter begins one past the last
                // verse of the chapter before it, even across a book boundary. With last verses 31
                // and 56, the second chapter gets first verse 32 and count 56 - 32 + 1 = 25.
                const int first = index == 0 ? 1 : ChapterLastVerses[index - 1] + 1;
                First.back().push_back(first);
                Count.back().push_back(ChapterLastVerses[index] - first + 1);
            }
        }
    }
    // Global verse number, or 0 when the place is outside the versification.
    int Verse(int book, int chapter, int verse) const
    {
        // The book is tested before the chapter because the chapter test already indexes First
        // with it.
        if (book < 1 || book > BibleBookCount || chapter < 1 || chapter > int(First[book - 1].size()))
            return 0;
        if (verse < 1 || verse > Count[book - 1][chapter - 1])
            return 0;
        return First[book - 1][chapter - 1] + verse - 1;
    }
};

// Carries the state of one pass over the export. Add must see the entries in export order, because
// headings and paragraph marks are held back for the next placed verse and stray texts go to the
// previous one. Finish is called once at the end and gives the result away.
class TConversion
{
public:
    TConversion(const QStringList &bookNames, bool strict) : FStrict(strict)
    {
        // The position in the list becomes the book number, starting at 1, which leaves 0 free to
        // mean an unknown book in Add.
        for (int i = 0; i < bookNames.size(); ++i)
            FBooks.insert(bookNames[i], i + 1);
        FResult.Verses = WholeBibleVerses();
        FResult.ParagraphMap = QByteArray(BibleVerseCount, '\0');
        FFilled.assign(BibleVerseCount, false);
    }

    void Add(const TSwordEntry &entry);
    TConvertedBible Finish();

private:
    TChapterTable FTable;
    QHash<QString, int> FBooks;
    bool FStrict;
    TConvertedBible FResult;
    std::vector<bool> FFilled;
    // The verse placed most recently, 0 before the first one. The strict order check and
    // AppendToLast both depend on it.
    int FLastVerse = 0;
    // Heading text waiting for the next placed verse, which takes it and clears it.
    QString FPendingText;
    bool FPendingParagraph = false;

    [[noreturn]] void Fail(const QString &message) const { throw EBibleConversionError(message); }
    void Place(int verse, const TOsisVerseText &mapped, const QString &key);
    void AppendToLast(const TOsisVerseText &mapped, const QString &key);
};

void TConversion::Add(const TSwordEntry &entry)
{
    TSwordVerseKey key;
    // Keys of another form are skipped in strict mode too, as are unknown books below; neither
    // touches the pending state.
    if (!ParseSwordVerseKey(entry.Key, key))
        return;
    const int book = FBooks.value(key.Book, 0);
    if (book == 0)
        return;
    const TOsisVerseText mapped = OsisToVerseText(entry.Text);
    if (key.Verse == 0) {
        // Book and chapter headings: only their paragraph marks count, and a chapter heading's text (the first
        // acrostic title of Psalm 119) belongs to the chapter's first verse.
        FPendingParagraph = FPendingParagraph || mapped.ParagraphStart || mapped.ParagraphNext;
        // Text under chapter 0 is dropped, since it heads a book and not a chapter. Several
        // headings before one verse are joined with a space.
        if (key.Chapter > 0 && !mapped.Text.isEmpty())
            FPendingText = FPendingText.isEmpty() ? mapped.Text : FPendingText + u' ' + mapped.Text;
        return;
    }
    const int verse = FTable.Verse(book, key.Chapter, key.Verse);
    if (verse == 0) {
        if (FStrict)
            Fail(QStringLiteral("%1 lies outside the versification").arg(entry.Key));
        AppendToLast(mapped, entry.Key);
        return;
    }
    // FLastVerse starts at 0, so a strict import must begin with global verse 1 and then advance
    // by exactly one: after 31 only 32 is accepted.
    if (FStrict && verse != FLastVerse + 1)
        Fail(QStringLiteral("%1 is out of canonical order (global verse %2 after %3)")
                 .arg(entry.Key)
                 .arg(verse)
                 .arg(FLastVerse));
    Place(verse, mapped, entry.Key);
}

void TConversion::Place(int verse, const TOsisVerseText &mapped, const QString &key)
{
    // This applies in both modes. Without strict there is no order check, so only this test keeps
    // a repeated key from overwriting a verse.
    if (FFilled[verse - 1])
        Fail(QStringLiteral("%1 occurs twice").arg(key));
    FFilled[verse - 1] = true;
    QString text = mapped.Text;
    if (!FPendingText.isEmpty())
        text = text.isEmpty() ? FPendingText : FPendingText + u' ' + text;
    auto &record = FResult.Verses[verse - 1];
    record.Text = text;
    // An entry with empty text still fills its verse, but the record is marked as having none
    // unless a heading supplied some.
    record.HasText = !text.isEmpty();
    if (mapped.ParagraphStart || FPendingParagraph || record.Verse == 1)
        FResult.ParagraphMap[verse - 1] = 1;
    FPendingText.clear();
    // The old flag has just been used for this verse, so it is replaced and not combined: only a
    // mark that points past this verse carries over to the next.
    FPendingParagraph = mapped.ParagraphNext;
    FLastVerse = verse;
}

void TConversion::AppendToLast(const TOsisVerseText &mapped, const QString &key)
{
    // Without a placed verse there is no record to append to, and an empty text would change
    // nothing.
    if (FLastVerse == 0 || mapped.Text.isEmpty())
        return;
    auto &record = FResult.Verses[FLastVerse - 1];
    record.Text = record.Text.isEmpty() ? mapped.Text : record.Text + u' ' + mapped.Text;
    // The last verse may have been placed empty, so the flag has to be raised along with the text.
    record.HasText = true;
    FResult.Remarks << QStringLiteral("%1 has no place in the versification; its text was appended to global verse %2")
                           .arg(key)
                           .arg(FLastVerse);
}

TConvertedBible TConversion::Finish()
{
    // The order check in Add stops gaps and repeats as they occur, but it cannot notice an export
    // that ends early; counting the filled verses of each chapter does.
    if (FStrict) {
        int index = 0;
        for (int book = 1; book <= BibleBookCount; ++book)
            for (int c = 1; c <= BookChapterCount[book - 1]; ++c, ++index) {
                const int first = FTable.First[book - 1][c - 1];
                int found = 0;
                for (int v = first; v <= ChapterLastVerses[index]; ++v)
                    found += FFilled[v - 1] ? 1 : 0;
                if (found != FTable.Count[book - 1][c - 1])
                    Fail(QStringLiteral("Book %1 chapter %2 has %3 verses; the chapter index expects %4")
                             .arg(book)
                             .arg(c)
                             .arg(found)
                             .arg(FTable.Count[book - 1][c - 1]));
            }
    }
    // Runs in both modes and also lists verses that were filled by an empty entry, which the
    // strict totals accept.
    for (int v = 1; v <= BibleVerseCount; ++v)
        if (!FFilled[v - 1] || !FResult.Verses[v - 1].HasText)
            FResult.Remarks << QStringLiteral("Global verse %1 has no text").arg(v);
    // A member is not moved implicitly on return, so without std::move all the verse records would
    // be copied.
    return std::move(FResult);
}

} // namespace

QStringList SwordBookNames(const std::vector<TSwordEntry> &entries)
{
    QStringList names;
    TSwordVerseKey key;
    // Entries of one book normally follow each other, so comparing with the last name first avoids
    // searching the list for nearly every key.
    for (const auto &e : entries)
        if (ParseSwordVerseKey(e.Key, key) && (names.isEmpty() || names.back() != key.Book) &&
            !names.contains(key.Book))
            names << key.Book;
    return names;
}

TConvertedBible ConvertSwordBible(const std::vector<TSwordEntry> &entries, const QStringList &bookNames, bool strict)
{
    // Names become book numbers by position, so one missing name would shift every book after it.
    if (bookNames.size() != BibleBookCount)
        throw EBibleConversionError(
            QStringLiteral("Expected %1 book names, got %2").arg(BibleBookCount).arg(bookNames.size()));
    TConversion conversion(bookNames, strict);
    for (const auto &e : entries)
        conversion.Add(e);
    return conversion.Finish();
}
