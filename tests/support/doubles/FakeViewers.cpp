// Document panels for tests.
#include "tests/support/doubles/FakeViewers.h"

#include "engine/bible/LX5Bible.h"

namespace {

// The last valid verse set on any fake Bible panel, as the panels share it.
int LastValidVerse = 0;

} // namespace

TFakeBibleViewer::TFakeBibleViewer(TLXBibleModule *Bible, QWidget *Parent)
    : TFakeViewerOf(QStringLiteral("FakeBibleViewer"), Parent), FBible(Bible)
{
}

TObject *TFakeBibleViewer::GetCurrentViewerModule() const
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

TFakeVerseListViewer::TFakeVerseListViewer(TLXBibleModule *Bible, QWidget *Parent)
    : TFakeViewerOf(QStringLiteral("FakeVerseListViewer"), Parent), Bible(Bible)
{
}

TObject *TFakeVerseListViewer::GetCurrentViewerModule() const
{
    return Bible;
}
