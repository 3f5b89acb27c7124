// Readable references of verses, ranges and range lists ("Genesis 1:1-2; Genesis 50:24-Exodus 1:7").
#include "engine/bible/LX5Bible.h"

namespace {

// How one call writes its references; name() picks the long reference form or the short (override) name.
struct TRefWriter
{
    const TLXBibleModule &Bible;
    bool LongTitle;
    bool OmitSingleBookChapterNumber;

    QString name(int32_t Book) const
    {
        return LongTitle ? Bible.GetLongBookTitleForRef(Book) : Bible.GetShortBookTitle(Book);
    }
    // Verses of this book are written without their chapter number.
    bool single(int32_t Book) const { return OmitSingleBookChapterNumber && Bible.GetMaxChapter(Book) == 1; }
};

struct TRefPosition
{
    int32_t Book = 0, Chapter = 0, Verse = 0;
};

TRefPosition PositionOf(const TLXBibleModule &Bible, int32_t VerseNum)
{
    TRefPosition p;
    Bible.GetReference(VerseNum, p.Book, p.Chapter, p.Verse);
    return p;
}

void AppendSeparator(QString &Result, QLatin1String Separator)
{
    if (!Result.isEmpty())
        Result += Separator;
}

QString WholeBooksPiece(const TRefWriter &W, const TRefPosition &F, const TRefPosition &L)
{
    // Whole books take the stored long name, not the reference form ("Psalms", not "Psalm").
    if (!W.LongTitle) {
        QString piece = W.Bible.GetShortBookTitle(F.Book);
        if (L.Book != F.Book)
            piece += QLatin1Char('-') + W.Bible.GetShortBookTitle(L.Book);
        return piece;
    }
    QString piece = W.Bible.GetLongBookTitle(F.Book);
    if (L.Book != F.Book)
        piece += QLatin1String(" - ") + W.Bible.GetLongBookTitle(L.Book);
    return piece;
}

QString WholeChaptersPiece(const TRefWriter &W, const TRefPosition &F, const TRefPosition &L, int32_t PrevBook)
{
    QString piece = F.Book != PrevBook ? W.name(F.Book) + QLatin1Char(' ') : QString();
    if (F.Book != L.Book)
        return piece + QStringLiteral("%1-%2 %3").arg(F.Chapter).arg(W.name(L.Book)).arg(L.Chapter);
    if (F.Chapter == L.Chapter)
        return piece + QString::number(F.Chapter);
    return piece + QStringLiteral("%1-%2").arg(F.Chapter).arg(L.Chapter);
}

QString RangeEndText(const TRefWriter &W, const TRefPosition &F, const TRefPosition &L)
{
    if (F.Book == L.Book && F.Chapter == L.Chapter)
        return QString::number(L.Verse);
    const QString chapterVerse =
        W.single(L.Book) ? QString::number(L.Verse) : QStringLiteral("%1:%2").arg(L.Chapter).arg(L.Verse);
    if (F.Book == L.Book)
        return chapterVerse;
    return W.name(L.Book) + QLatin1Char(' ') + chapterVerse;
}

} // namespace

QString TLXBibleModule::ReadableVerseRef(int32_t VerseNum, bool LongTitle, bool OmitSingleBookChapterNumber) const
{
    if (VerseNum < 1 || VerseNum > NumberOfVerses())
        return QStringLiteral("Verse index out of range.");
    const TRefWriter w{*this, LongTitle, OmitSingleBookChapterNumber};
    const TRefPosition p = PositionOf(*this, VerseNum);
    if (w.single(p.Book))
        return QStringLiteral("%1 %2").arg(w.name(p.Book)).arg(p.Verse);
    return QStringLiteral("%1 %2:%3").arg(w.name(p.Book)).arg(p.Chapter).arg(p.Verse);
}

QString TLXBibleModule::ReadableVerseRefs(const TVerseRangeList &VerseRangeList, bool LongTitle, bool CompactBooks,
                                          bool BookTagOnEachChapter, bool OmitSingleBookChapterNumber) const
{
    const TRefWriter w{*this, LongTitle, OmitSingleBookChapterNumber};
    QString result;
    int32_t prevBook = -1;
    int32_t prevChapter = -1;
    for (const TVerseRange &range : VerseRangeList) {
        if (range.First < 1 || range.First > NumberOfVerses())
            continue;
        const int32_t last = range.Last < range.First || range.Last > NumberOfVerses() ? range.First : range.Last;
        const TRefPosition f = PositionOf(*this, range.First);
        const TRefPosition l = PositionOf(*this, last);
        QString piece;
        if (CompactBooks && f.Chapter == 1 && f.Verse == 1 && l.Chapter == GetMaxChapter(l.Book) &&
            l.Verse == GetMaxVerse(l.Book, l.Chapter)) {
            AppendSeparator(result, QLatin1String("; "));
            piece = WholeBooksPiece(w, f, l);
            prevBook = 0;
            prevChapter = 0;
        } else if (f.Verse == 1 && l.Verse == GetMaxVerse(l.Book, l.Chapter) && GetMaxChapter(f.Book) != 1 &&
                   GetMaxChapter(l.Book) != 1) {
            if (BookTagOnEachChapter)
                prevBook = -1;
            AppendSeparator(result, QLatin1String("; "));
            piece = WholeChaptersPiece(w, f, l, prevBook);
            prevBook = f.Book;
            prevChapter = 0;
        } else {
            if (f.Book != prevBook || (BookTagOnEachChapter && f.Chapter != prevChapter)) {
                AppendSeparator(result, QLatin1String("; "));
                piece = w.single(f.Book) ? QStringLiteral("%1 %2").arg(w.name(f.Book)).arg(f.Verse)
                                         : QStringLiteral("%1 %2:%3").arg(w.name(f.Book)).arg(f.Chapter).arg(f.Verse);
            } else if (f.Chapter == prevChapter) {
                AppendSeparator(result, QLatin1String(","));
                piece = QString::number(f.Verse);
            } else {
                AppendSeparator(result, QLatin1String("; "));
                piece =
                    w.single(f.Book) ? QString::number(f.Verse) : QStringLiteral("%1:%2").arg(f.Chapter).arg(f.Verse);
            }
            if (range.First != last)
                piece += QLatin1Char('-') + RangeEndText(w, f, l);
            prevBook = f.Book;
            prevChapter = f.Chapter;
        }
        result += piece;
    }
    return result;
}

QString TLXBibleModule::ReadableVerseRefs(int32_t FirstVerse, int32_t LastVerse, bool LongTitle, bool CompactBooks,
                                          bool OmitSingleBookChapterNumber) const
{
    return ReadableVerseRefs(TVerseRangeList{{FirstVerse, LastVerse}}, LongTitle, CompactBooks, true,
                             OmitSingleBookChapterNumber);
}

QString TLXBibleModule::ReadableVerseRefs(const TVerseRange &VerseRange, bool LongTitle, bool CompactBooks,
                                          bool OmitSingleBookChapterNumber) const
{
    return ReadableVerseRefs(VerseRange.First, VerseRange.Last, LongTitle, CompactBooks, OmitSingleBookChapterNumber);
}
