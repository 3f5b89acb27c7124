// Document panels for tests.
#include "tests/support/doubles/FakeViewers.h"

#include "engine/bible/LX5Bible.h"
#include "platform/SysUtils.h"

namespace {

// The last valid verse set on any fake Bible panel, as the panels share it.
int LastValidVerse = 0;

} // namespace

TFakeBibleViewer::TFakeBibleViewer(TLXBibleModule *Bible, QWidget *Parent)
    : TFakeViewerOf(QStringLiteral("FakeBibleViewer"), Parent), FBible(Bible)
{
}

TLXModuleRef TFakeBibleViewer::GetCurrentViewerModule() const
{
    return FBible;
}

void TFakeBibleViewer::SetCurrentBible(TLXBibleModule *Value)
{
    Log.Record(QStringLiteral("SetCurrentBible"), {FakeArg(Value)});
    FBible = Value;
}

TVerseRangeList TFakeBibleViewer::Chapter() const
{
    return {CurrentVerseRange()};
}

void TFakeBibleViewer::SetCurrentCompareBible(TLXBibleModule *Value)
{
    Log.Record(QStringLiteral("SetCurrentCompareBible"), {FakeArg(Value)});
    FCompareBible = Value;
}

void TFakeBibleViewer::SetActiveViewProperties(const TPropertiesBibleView &Value)
{
    Log.Record(QStringLiteral("SetActiveViewProperties"));
    FViewProperties = Value;
}

int TFakeBibleViewer::ValidVerse(int Verse) const
{
    const int count = FBible ? FBible->NumberOfVerses() : BibleVerseCount;
    if (Verse >= 1 && Verse <= count)
        return Verse;
    return LastValidVerse >= 1 && LastValidVerse <= count ? LastValidVerse : 1;
}

void TFakeBibleViewer::SetVerse(int Verse, bool AllowEased, bool AnimateHighlightOut)
{
    Log.Record(QStringLiteral("SetVerse"), {FakeArg(Verse), FakeArg(AllowEased), FakeArg(AnimateHighlightOut)});
    FVerse = ValidVerse(Verse);
    LastValidVerse = FVerse;
}

void TFakeBibleViewer::SetVerseQuietly(int AVerseNum)
{
    Log.Record(QStringLiteral("SetVerseQuietly"), {FakeArg(AVerseNum)});
    FVerse = ValidVerse(AVerseNum);
    LastValidVerse = FVerse;
}

TVerseRange TFakeBibleViewer::CurrentVerseRange() const
{
    if (!FBible || FVerse < 1)
        return {0, 0};
    int32_t book = 0, chapter = 0, verse = 0;
    FBible->GetReference(FVerse, book, chapter, verse);
    return {FBible->GetVerseNum(book, chapter, 1), FBible->GetVerseNum(book, chapter, 255)};
}

TFakeCommentViewer::TFakeCommentViewer(TLXCommentaryModule *Commentary, QWidget *Parent)
    : TFakeViewerOf(QStringLiteral("FakeCommentViewer"), Parent), FCommentary(Commentary)
{
}

void TFakeCommentViewer::LoadEntryTextByNum(int Value, bool WantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByNum"), {FakeArg(Value), FakeArg(WantShow)});
    FEntry = Value;
}

void TFakeCommentViewer::LoadEntryTextByVerse0(int VNum0base, bool WantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByVerse0"), {FakeArg(VNum0base), FakeArg(WantShow)});
    FEntry = VNum0base;
}

void TFakeCommentViewer::LoadEntryTextByVerseRange(int FirstVerse, int LastVerse, bool WantShow)
{
    Log.Record(QStringLiteral("LoadEntryTextByVerseRange"),
               {FakeArg(FirstVerse), FakeArg(LastVerse), FakeArg(WantShow)});
    FEntry = FirstVerse - 1;
}

void TFakeCommentViewer::LoadModuleAndEntryByVerse0(int MNum, int VerseIndex0, bool Force, int HighLightVerseLow,
                                                    int HighLightVerseHi, int ThroughVerseIndex0, bool WantShow)
{
    Log.Record(QStringLiteral("LoadModuleAndEntryByVerse0"),
               {FakeArg(MNum), FakeArg(VerseIndex0), FakeArg(Force), FakeArg(HighLightVerseLow),
                FakeArg(HighLightVerseHi), FakeArg(ThroughVerseIndex0), FakeArg(WantShow)});
    if (MNum >= 0 && size_t(MNum) < CommentaryModules.size())
        FCommentary = CommentaryModules[size_t(MNum)];
    FEntry = VerseIndex0;
}

TFakeDictViewer::TFakeDictViewer(TLXDictionaryModule *Book, QWidget *Parent)
    : TFakeViewerOf(QStringLiteral("FakeDictViewer"), Parent), FBook(Book)
{
}

void TFakeDictViewer::SetDictByName(const QString &DictName)
{
    Log.Record(QStringLiteral("SetDictByName"), {DictName});
    for (TLXDictionaryModule *book : BookModules) {
        if (AnsiSameText(book->Title(), DictName) || AnsiSameText(book->ShortTitle(), DictName)) {
            FBook = book;
            FEntry = -1;
            return;
        }
    }
}

void TFakeDictViewer::SetDictByClass(TLXDictionaryModule *NewDict)
{
    Log.Record(QStringLiteral("SetDictByClass"), {FakeArg(NewDict)});
    if (NewDict == FBook)
        return;
    FBook = NewDict;
    FEntry = -1;
}

void TFakeDictViewer::SetDictAndEntry(TLXDictionaryModule *NewDict, int EntryNum, int HiLightVerseLow,
                                      int HiLightVerseHi)
{
    Log.Record(QStringLiteral("SetDictAndEntry"),
               {FakeArg(NewDict), FakeArg(EntryNum), FakeArg(HiLightVerseLow), FakeArg(HiLightVerseHi)});
    FBook = NewDict;
    FEntry = EntryNum;
}

TFakeVerseListViewer::TFakeVerseListViewer(TLXBibleModule *bible, QWidget *parent)
    : TFakeViewerOf(QStringLiteral("FakeVerseListViewer"), parent), Bible(bible)
{
}

TLXModuleRef TFakeVerseListViewer::GetCurrentViewerModule() const
{
    return Bible;
}
