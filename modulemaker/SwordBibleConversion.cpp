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
    std::vector<std::vector<int>> First;
    std::vector<std::vector<int>> Count;

    TChapterTable()
    {
        int index = 0;
        for (int book = 0; book < BibleBookCount; ++book) {
            First.emplace_back();
            Count.emplace_back();
            for (int c = 0; c < BookChapterCount[book]; ++c, ++index) {
                const int first = index == 0 ? 1 : ChapterLastVerses[index - 1] + 1;
                First.back().push_back(first);
                Count.back().push_back(ChapterLastVerses[index] - first + 1);
            }
        }
    }
    // Global verse number, or 0 when the place is outside the versification.
    int Verse(int Book, int Chapter, int Verse) const
    {
        if (Book < 1 || Book > BibleBookCount || Chapter < 1 || Chapter > int(First[Book - 1].size()))
            return 0;
        if (Verse < 1 || Verse > Count[Book - 1][Chapter - 1])
            return 0;
        return First[Book - 1][Chapter - 1] + Verse - 1;
    }
};

class TConversion
{
public:
    TConversion(const QStringList &BookNames, bool Strict) : FStrict(Strict)
    {
        for (int i = 0; i < BookNames.size(); ++i)
            FBooks.insert(BookNames[i], i + 1);
        FResult.Verses = WholeBibleVerses();
        FResult.ParagraphMap = QByteArray(BibleVerseCount, '\0');
        FFilled.assign(BibleVerseCount, false);
    }

    void Add(const TSwordEntry &Entry);
    TConvertedBible Finish();

private:
    TChapterTable FTable;
    QHash<QString, int> FBooks;
    bool FStrict;
    TConvertedBible FResult;
    std::vector<bool> FFilled;
    int FLastVerse = 0;
    QString FPendingText;
    bool FPendingParagraph = false;

    [[noreturn]] void Fail(const QString &Message) const { throw EBibleConversionError(Message); }
    void Place(int Verse, const TOsisVerseText &Mapped, const QString &Key);
    void AppendToLast(const TOsisVerseText &Mapped, const QString &Key);
};

void TConversion::Add(const TSwordEntry &Entry)
{
    TSwordVerseKey key;
    if (!ParseSwordVerseKey(Entry.Key, key))
        return;
    const int book = FBooks.value(key.Book, 0);
    if (book == 0)
        return;
    const TOsisVerseText mapped = OsisToVerseText(Entry.Text);
    if (key.Verse == 0) {
        // Book and chapter headings: only their paragraph marks count, and a chapter heading's text (the first
        // acrostic title of Psalm 119) belongs to the chapter's first verse.
        FPendingParagraph = FPendingParagraph || mapped.ParagraphStart || mapped.ParagraphNext;
        if (key.Chapter > 0 && !mapped.Text.isEmpty())
            FPendingText = FPendingText.isEmpty() ? mapped.Text : FPendingText + u' ' + mapped.Text;
        return;
    }
    const int verse = FTable.Verse(book, key.Chapter, key.Verse);
    if (verse == 0) {
        if (FStrict)
            Fail(QStringLiteral("%1 lies outside the versification").arg(Entry.Key));
        AppendToLast(mapped, Entry.Key);
        return;
    }
    if (FStrict && verse != FLastVerse + 1)
        Fail(QStringLiteral("%1 is out of canonical order (global verse %2 after %3)")
                 .arg(Entry.Key)
                 .arg(verse)
                 .arg(FLastVerse));
    Place(verse, mapped, Entry.Key);
}

void TConversion::Place(int Verse, const TOsisVerseText &Mapped, const QString &Key)
{
    if (FFilled[Verse - 1])
        Fail(QStringLiteral("%1 occurs twice").arg(Key));
    FFilled[Verse - 1] = true;
    QString text = Mapped.Text;
    if (!FPendingText.isEmpty())
        text = text.isEmpty() ? FPendingText : FPendingText + u' ' + text;
    auto &record = FResult.Verses[Verse - 1];
    record.Text = text;
    record.HasText = !text.isEmpty();
    if (Mapped.ParagraphStart || FPendingParagraph || record.Verse == 1)
        FResult.ParagraphMap[Verse - 1] = 1;
    FPendingText.clear();
    FPendingParagraph = Mapped.ParagraphNext;
    FLastVerse = Verse;
}

void TConversion::AppendToLast(const TOsisVerseText &Mapped, const QString &Key)
{
    if (FLastVerse == 0 || Mapped.Text.isEmpty())
        return;
    auto &record = FResult.Verses[FLastVerse - 1];
    record.Text = record.Text.isEmpty() ? Mapped.Text : record.Text + u' ' + Mapped.Text;
    record.HasText = true;
    FResult.Remarks << QStringLiteral("%1 has no place in the versification; its text was appended to global verse %2")
                           .arg(Key)
                           .arg(FLastVerse);
}

TConvertedBible TConversion::Finish()
{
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
    for (int v = 1; v <= BibleVerseCount; ++v)
        if (!FFilled[v - 1] || !FResult.Verses[v - 1].HasText)
            FResult.Remarks << QStringLiteral("Global verse %1 has no text").arg(v);
    return std::move(FResult);
}

} // namespace

QStringList SwordBookNames(const std::vector<TSwordEntry> &Entries)
{
    QStringList names;
    TSwordVerseKey key;
    for (const auto &e : Entries)
        if (ParseSwordVerseKey(e.Key, key) && (names.isEmpty() || names.back() != key.Book) &&
            !names.contains(key.Book))
            names << key.Book;
    return names;
}

TConvertedBible ConvertSwordBible(const std::vector<TSwordEntry> &Entries, const QStringList &BookNames, bool Strict)
{
    if (BookNames.size() != BibleBookCount)
        throw EBibleConversionError(
            QStringLiteral("Expected %1 book names, got %2").arg(BibleBookCount).arg(BookNames.size()));
    TConversion conversion(BookNames, Strict);
    for (const auto &e : Entries)
        conversion.Add(e);
    return conversion.Finish();
}
