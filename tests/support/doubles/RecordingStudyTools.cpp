// The recording word trees, word cloud and indexer windows.
#include "tests/support/doubles/RecordingStudyTools.h"

// Stands in for three study windows by handing the contracts' accessors pointers to its own
// members, which write each request they get to one shared log. The registered functions capture
// this object, so it must stay in place and the destructor has to withdraw them. The log is held
// by reference and must outlive this object.
TRecordingStudyTools::TRecordingStudyTools(TFakeCallLog &log) : FWordTrees(log), FPassageCloud(log), FIndexer(log)
{
    RegisterWordTreeFormGetter([this]() -> IlxWordTreeForm * { return &FWordTrees; });
    RegisterPassageCloudFormGetter([this]() -> ILXPassageCloud * { return &FPassageCloud; });
    SetEnglishStrongsIndexerFactory([this]() -> ILXEnglishStrongsIndexer * { return &FIndexer; });
}

TRecordingStudyTools::~TRecordingStudyTools()
{
    // Empty functions replace the registered ones, as those would point into a destroyed object.
    // Whatever was registered before this object is not brought back.
    RegisterWordTreeFormGetter({});
    RegisterPassageCloudFormGetter({});
    SetEnglishStrongsIndexerFactory({});
}

// Showing is only logged: IsShowing still answers false afterwards, so a command that asks first
// finds the window closed each time.
void TRecordingStudyTools::TWordTrees::ForceShow(bool wantActivate)
{
    FLog.Record(QStringLiteral("WordTree.ForceShow"), {FakeArg(wantActivate)});
}

void TRecordingStudyTools::TWordTrees::InitTree(const QString &searchText, TLXBibleModule *bible,
                                                const TVerseRangeList &vrl, bool caseSensitive, bool fromVerseList)
{
    // The window's name leads the entry, since all three windows share the log and each has a
    // ForceShow.
    FLog.Record(QStringLiteral("WordTree.InitTree"),
                {FakeArg(searchText), FakeArg(bible), FakeArg(vrl), FakeArg(caseSensitive), FakeArg(fromVerseList)});
}

void TRecordingStudyTools::TPassageCloud::SetData(TLXBibleModule *bible, const TVerseRangeList &vrl, bool fromVerseList)
{
    FLog.Record(QStringLiteral("PassageCloud.SetData"), {FakeArg(bible), FakeArg(vrl), FakeArg(fromVerseList)});
}

void TRecordingStudyTools::TPassageCloud::ForceShow(bool wantActivate)
{
    FLog.Record(QStringLiteral("PassageCloud.ForceShow"), {FakeArg(wantActivate)});
}

void TRecordingStudyTools::TIndexer::InitESI(const QString &text)
{
    FLog.Record(QStringLiteral("ESI.InitESI"), {FakeArg(text)});
}

// Logged under a name of its own, so a test can tell a request limited to a verse list from one
// with text alone.
void TRecordingStudyTools::TIndexer::InitESIWithVRL(const QString &text, const TVerseRangeList &vrl)
{
    FLog.Record(QStringLiteral("ESI.InitESIWithVRL"), {FakeArg(text), FakeArg(vrl)});
}

void TRecordingStudyTools::TIndexer::ForceShow(bool wantActivate)
{
    FLog.Record(QStringLiteral("ESI.ForceShow"), {FakeArg(wantActivate)});
}
