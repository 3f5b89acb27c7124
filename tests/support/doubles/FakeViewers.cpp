// Document panels for tests.
#include "tests/support/doubles/FakeViewers.h"

#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"

namespace {

// The last valid verse set on any fake Bible panel, as the panels share it.
int LastValidVerse = 0;

} // namespace

// The Bible is held as a plain pointer the panel does not free, and it may be null. The verse
// starts at 0, meaning none set yet, so CurrentVerseRange answers {0, 0} until SetVerse or
// SetVerseQuietly has run.
TFakeBibleViewer::TFakeBibleViewer(TLXBibleModule *bible, QWidget *parent)
    : TFakeViewerOf(QStringLiteral("FakeBibleViewer"), parent), FBible(bible)
{
}

TLXModuleRef TFakeBibleViewer::GetCurrentViewerModule() const
{
    return FBible;
}

void TFakeBibleViewer::SetCurrentBible(TLXBibleModule *value)
{
    Log.Record(QStringLiteral("SetCurrentBible"), {FakeArg(value)});
    // The verse number stays as it was. It is checked against the new Bible's length only when a
    // verse is next set.
    FBible = value;
}

TVerseRangeList TFakeBibleViewer::Chapter() const
{
    // The list holds exactly one range, the whole chapter around the current verse. With no Bible
    // or no verse that range is {0, 0}, so the list is not empty even then.
    return {CurrentVerseRange()};
}

void TFakeBibleViewer::SetCurrentCompareBible(TLXBibleModule *value)
{
    Log.Record(QStringLiteral("SetCurrentCompareBible"), {FakeArg(value)});
    FCompareBible = value;
}

void TFakeBibleViewer::SetActiveViewProperties(const TPropertiesBibleView &value)
{
    Log.Record(QStringLiteral("SetActiveViewProperties"));
    FViewProperties = value;
}

int TFakeBibleViewer::ValidVerse(int verse) const
{
    // Without a Bible the limit is BibleVerseCount, so a panel made with null still accepts verse
    // numbers.
    const int count = FBible ? FBible->NumberOfVerses() : BibleVerseCount;
    if (verse >= 1 && verse <= count)
        return verse;
    // The shared verse may come from a panel with a longer Bible, so it is checked against this
    // one too. With 100 verses here, a request for 0 gives 40 when the shared verse is 40, but 1
    // when it is 250 or still 0.
    return LastValidVerse >= 1 && LastValidVerse <= count ? LastValidVerse : 1;
}

void TFakeBibleViewer::SetVerse(int verse, bool allowEased, bool animateHighlightOut)
{
    // The log gets the verse as asked for, before ValidVerse corrects it, so a test can see both
    // the request and, through Verse(), the result.
    Log.Record(QStringLiteral("SetVerse"), {FakeArg(verse), FakeArg(allowEased), FakeArg(animateHighlightOut)});
    FVerse = ValidVerse(verse);
    // The corrected verse is at least 1 and becomes the fallback for the other Bible panels as
    // well. It outlives this panel, so it also carries over to panels made later in the same
    // process.
    LastValidVerse = FVerse;
}

void TFakeBibleViewer::SetVerseQuietly(int aVerseNum)
{
    Log.Record(QStringLiteral("SetVerseQuietly"), {FakeArg(aVerseNum)});
    FVerse = ValidVerse(aVerseNum);
    LastValidVerse = FVerse;
}

TVerseRange TFakeBibleViewer::CurrentVerseRange() const
{
    if (!FBible || FVerse < 1)
        return {0, 0};
    int32_t book = 0, chapter = 0, verse = 0;
    FBible->GetReference(FVerse, book, chapter, verse);
    // 255 lies above the verse count of the longest chapter (Psalm 119 has 176), so no chapter
    // length is looked up here; the end of the range rests on how GetVerseNum treats a verse past
    // the chapter's end.
    return {FBible->GetVerseNum(book, chapter, 1), FBible->GetVerseNum(book, chapter, 255)};
}

TFakeCommentViewer::TFakeCommentViewer(TLXCommentaryModule *commentary, QWidget *parent)
    : TFakeViewerOf(QStringLiteral("FakeCommentViewer"), parent), FCommentary(commentary)
{
}

void TFakeCommentViewer::LoadEntryTextByNum(int value, bool wantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByNum"), {FakeArg(value), FakeArg(wantShow)});
    FEntry = value;
}

void TFakeCommentViewer::LoadEntryTextByVerse0(int vNum0base, bool wantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByVerse0"), {FakeArg(vNum0base), FakeArg(wantShow)});
    FEntry = vNum0base;
}

void TFakeCommentViewer::LoadEntryTextByVerseRange(int firstVerse, int lastVerse, bool wantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByVerseRange"),
               {FakeArg(firstVerse), FakeArg(lastVerse), FakeArg(wantShow)});
    // Verse numbers count from 1 and entries from 0, so verse 1 gives entry 0. The last verse is
    // only logged.
    FEntry = firstVerse - 1;
}

void TFakeCommentViewer::LoadModuleAndEntryByVerse0(int mNum, int verseIndex0, bool force, int highLightVerseLow,
                                                    int highLightVerseHi, int throughVerseIndex0, bool wantShow)
{
    Log.Record(QStringLiteral("LoadModuleAndEntryByVerse0"),
               {FakeArg(mNum), FakeArg(verseIndex0), FakeArg(force), FakeArg(highLightVerseLow),
                FakeArg(highLightVerseHi), FakeArg(throughVerseIndex0), FakeArg(wantShow)});
    if (mNum >= 0 && size_t(mNum) < CommentaryModules.size())
        FCommentary = CommentaryModules[size_t(mNum)];
    // The entry moves even when the module number was out of range and the commentary stayed. The
    // highlight and through verses are only logged.
    FEntry = verseIndex0;
}

TFakeDictViewer::TFakeDictViewer(TLXDictionaryModule *book, QWidget *parent)
    : TFakeViewerOf(QStringLiteral("FakeDictViewer"), parent), FBook(book)
{
}

void TFakeDictViewer::SetDictByName(const QString &dictName)
{
    Log.Record(QStringLiteral("SetDictByName"), {dictName});
    // The first book whose title or short title matches, ignoring case, wins. Without a match both
    // the book and the entry stay as they were.
    for (TLXDictionaryModule *book : BookModules) {
        if (AnsiSameText(book->Title(), dictName) || AnsiSameText(book->ShortTitle(), dictName)) {
            FBook = book;
            // An entry number means something only within its own book, so the choice is dropped.
            // This happens even when the name finds the current book again, unlike in
            // SetDictByClass.
            FEntry = -1;
            return;
        }
    }
}

void TFakeDictViewer::SetDictByClass(TLXDictionaryModule *newDict)
{
    Log.Record(QStringLiteral("SetDictByClass"), {FakeArg(newDict)});
    // Choosing the current book again keeps its entry; the call is already in the log by then.
    if (newDict == FBook)
        return;
    FBook = newDict;
    FEntry = -1;
}

void TFakeDictViewer::SetDictAndEntry(TLXDictionaryModule *newDict, int entryNum, int hiLightVerseLow,
                                      int hiLightVerseHi)
{
    Log.Record(QStringLiteral("SetDictAndEntry"),
               {FakeArg(newDict), FakeArg(entryNum), FakeArg(hiLightVerseLow), FakeArg(hiLightVerseHi)});
    FBook = newDict;
    FEntry = entryNum;
}

TFakeVerseListViewer::TFakeVerseListViewer(TLXBibleModule *bible, QWidget *parent)
    : TFakeViewerOf(QStringLiteral("FakeVerseListViewer"), parent), Bible(bible)
{
}

TLXModuleRef TFakeVerseListViewer::GetCurrentViewerModule() const
{
    return Bible;
}
