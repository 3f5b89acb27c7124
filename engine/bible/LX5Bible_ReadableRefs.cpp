// Readable references of verses, ranges and range lists ("Genesis 1:1-2; Genesis 50:24-Exodus 1:7").
#include "engine/bible/LX5Bible.h"

namespace {

// How one call writes its references; name() picks the long reference form or the short (override) name.
struct TRefWriter
{
    const TLXBibleModule &Bible;
    bool LongTitle;
    bool OmitSingleBookChapterNumber;

    QString name(int32_t book) const
    {
        return LongTitle ? Bible.GetLongBookTitleForRef(book) : Bible.GetShortBookTitle(book);
    }
    // Verses of this book are written without their chapter number.
    bool single(int32_t book) const { return OmitSingleBookChapterNumber && Bible.GetMaxChapter(book) == 1; }
};

struct TRefPosition
{
    int32_t Book = 0, Chapter = 0, Verse = 0;
};

TRefPosition PositionOf(const TLXBibleModule &bible, int32_t verseNum)
{
    TRefPosition p;
    bible.GetReference(verseNum, p.Book, p.Chapter, p.Verse);
    return p;
}

void AppendSeparator(QString &result, QLatin1String separator)
{
    if (!result.isEmpty())
        result += separator;
}

QString WholeBooksPiece(const TRefWriter &w, const TRefPosition &f, const TRefPosition &l)
{
    // Whole books take the stored long name, not the reference form ("Psalms", not "Psalm").
    if (!w.LongTitle) {
        QString piece = w.Bible.GetShortBookTitle(f.Book);
        if (l.Book != f.Book)
            piece += QLatin1Char('-') + w.Bible.GetShortBookTitle(l.Book);
        return piece;
    }
    QString piece = w.Bible.GetLongBookTitle(f.Book);
    if (l.Book != f.Book)
        piece += QLatin1String(" - ") + w.Bible.GetLongBookTitle(l.Book);
    return piece;
}

QString WholeChaptersPiece(const TRefWriter &w, const TRefPosition &f, const TRefPosition &l, int32_t prevBook)
{
    QString piece = f.Book != prevBook ? w.name(f.Book) + QLatin1Char(' ') : QString();
    if (f.Book != l.Book)
        return piece + QStringLiteral("%1-%2 %3").arg(f.Chapter).arg(w.name(l.Book)).arg(l.Chapter);
    if (f.Chapter == l.Chapter)
        return piece + QString::number(f.Chapter);
    return piece + QStringLiteral("%1-%2").arg(f.Chapter).arg(l.Chapter);
}

QString RangeEndText(const TRefWriter &w, const TRefPosition &f, const TRefPosition &l)
{
    if (f.Book == l.Book && f.Chapter == l.Chapter)
        return QString::number(l.Verse);
    const QString chapterVerse =
        w.single(l.Book) ? QString::number(l.Verse) : QStringLiteral("%1:%2").arg(l.Chapter).arg(l.Verse);
    if (f.Book == l.Book)
        return chapterVerse;
    return w.name(l.Book) + QLatin1Char(' ') + chapterVerse;
}

} // namespace

QString TLXBibleModule::ReadableVerseRef(int32_t verseNum, bool longTitle, bool omitSingleBookChapterNumber) const
{
    if (verseNum < 1 || verseNum > NumberOfVerses())
        return QStringLiteral("Verse index out of range.");
    const TRefWriter w{*this, longTitle, omitSingleBookChapterNumber};
    const TRefPosition p = PositionOf(*this, verseNum);
    if (w.single(p.Book))
        return QStringLiteral("%1 %2").arg(w.name(p.Book)).arg(p.Verse);
    return QStringLiteral("%1 %2:%3").arg(w.name(p.Book)).arg(p.Chapter).arg(p.Verse);
}

QString TLXBibleModule::ReadableVerseRefs(const TVerseRangeList &verseRangeList, bool longTitle, bool compactBooks,
                                          bool bookTagOnEachChapter, bool omitSingleBookChapterNumber) const
{
    const TRefWriter w{*this, longTitle, omitSingleBookChapterNumber};
    QString result;
    int32_t prevBook = -1;
    int32_t prevChapter = -1;
    for (const TVerseRange &range : verseRangeList) {
        if (range.First < 1 || range.First > NumberOfVerses())
            continue;
        const int32_t last = range.Last < range.First || range.Last > NumberOfVerses() ? range.First : range.Last;
        const TRefPosition f = PositionOf(*this, range.First);
        const TRefPosition l = PositionOf(*this, last);
        QString piece;
        if (compactBooks && f.Chapter == 1 && f.Verse == 1 && l.Chapter == GetMaxChapter(l.Book) &&
            l.Verse == GetMaxVerse(l.Book, l.Chapter)) {
            AppendSeparator(result, QLatin1String("; "));
            piece = WholeBooksPiece(w, f, l);
            prevBook = 0;
            prevChapter = 0;
        } else if (f.Verse == 1 && l.Verse == GetMaxVerse(l.Book, l.Chapter) && GetMaxChapter(f.Book) != 1 &&
                   GetMaxChapter(l.Book) != 1) {
            if (bookTagOnEachChapter)
                prevBook = -1;
            AppendSeparator(result, QLatin1String("; "));
            piece = WholeChaptersPiece(w, f, l, prevBook);
            prevBook = f.Book;
            prevChapter = 0;
        } else {
            if (f.Book != prevBook || (bookTagOnEachChapter && f.Chapter != prevChapter)) {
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

QString TLXBibleModule::ReadableVerseRefs(int32_t firstVerse, int32_t lastVerse, bool longTitle, bool compactBooks,
                                          bool omitSingleBookChapterNumber) const
{
    return ReadableVerseRefs(TVerseRangeList{{firstVerse, lastVerse}}, longTitle, compactBooks, true,
                             omitSingleBookChapterNumber);
}

QString TLXBibleModule::ReadableVerseRefs(const TVerseRange &verseRange, bool longTitle, bool compactBooks,
                                          bool omitSingleBookChapterNumber) const
{
    return ReadableVerseRefs(verseRange.First, verseRange.Last, longTitle, compactBooks, omitSingleBookChapterNumber);
}
