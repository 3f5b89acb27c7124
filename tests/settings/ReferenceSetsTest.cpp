// Module sets and their collection: names, GUIDs, markers, and their section in the store.
#include "library/LibrarySearchResultStore.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"
#include "settings/LXReferenceSets.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/doubles/OpenModules.h"

#include "engine/bible/LX5Bible.h"

#include <QFileInfo>

namespace {

const QString SetsSection = QStringLiteral("Reference Sets");

} // namespace

TEST(ReferenceSet, TitlesAndMarkers)
{
    TLXReferenceSet set;
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Guid().isNull());
    set.Add(QStringLiteral("Matthew Henry"));
    set.Add(QStringLiteral("matthew henry"));
    EXPECT_EQ(set.ReferenceList().Items(), QStringList({"Matthew Henry"}));
    set.SetAllCommentaries(true);
    set.SetAllBibles(true);
    EXPECT_TRUE(set.AllCommentaries());
    EXPECT_FALSE(set.AllBooks());
    set.SetAllBibles(false);
    EXPECT_FALSE(set.AllBibles());
    set.Rename(QStringLiteral("MATTHEW HENRY"), QStringLiteral("Concise"));
    set.Rename(QStringLiteral("Absent"), QStringLiteral("Other"));
    EXPECT_EQ(set.ReferenceList().Items(), QStringList({"?COMMENTARIES", "Concise"}));
    set.RemoveIfSpecified(QStringLiteral("concise"));
    EXPECT_FALSE(set.TitleExists(QStringLiteral("Concise")));
}

TEST(ReferenceSet, AssignCopiesTheListAndOptionallyTheGuid)
{
    TLXReferenceSet source, copy, twin;
    source.Add(QStringLiteral("Nave"));
    copy.Assign(source, false);
    EXPECT_EQ(copy.ReferenceList(), source.ReferenceList());
    EXPECT_NE(copy.Guid(), source.Guid());
    EXPECT_EQ(copy.CopiedFromGuid(), source.Guid());
    twin.Assign(source, true);
    EXPECT_EQ(twin.Guid(), source.Guid());
}

TEST(ReferenceSetCollection, NamesAreUniqueWithoutRegardToCase)
{
    TLXReferenceSetCollection sets;
    sets.New(QStringLiteral("Gospels"));
    TLXReferenceSet *prophets = sets.New(QStringLiteral("Prophets"));
    try {
        sets.New(QStringLiteral("gospels"));
        FAIL();
    } catch (const EReferenceSetError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A set with the name \"gospels\" already exists."));
    }
    try {
        sets.Rename(1, QStringLiteral("GOSPELS"));
        FAIL();
    } catch (const EReferenceSetError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Name already exists in collection"));
    }
    const QUuid guid = prophets->Guid();
    sets.Rename(1, QStringLiteral("PROPHETS"));
    sets.Rename(1, QStringLiteral("Apostles"));
    EXPECT_EQ(sets.GetReferenceSetName(0), QStringLiteral("Apostles"));
    EXPECT_EQ(sets.GetReferenceSet(0), prophets);
    EXPECT_EQ(sets.GetReferenceSet(0)->Guid(), guid);
    EXPECT_THROW(sets.GetReferenceSet(2), EListError);
}

TEST(ReferenceSetCollection, LookupsByGuidAndObject)
{
    TLXReferenceSetCollection sets;
    TLXReferenceSet *a = sets.New(QStringLiteral("A"));
    TLXReferenceSet outsider;
    EXPECT_EQ(sets.IndexOf(a), 0);
    EXPECT_EQ(sets.IndexOf(&outsider), -1);
    EXPECT_EQ(sets.GetReferenceSetByGUID(a->Guid()), a);
    EXPECT_EQ(sets.ReferenceSetsByGuid(outsider.Guid()), nullptr);
    QString name = QStringLiteral("x");
    int index = 5;
    TLXReferenceSet *found = a;
    EXPECT_FALSE(sets.ReferenceSetInfoByGuid(outsider.Guid(), name, index, found));
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(sets.ReferenceSetInfoByGuid(a->Guid(), name, index, found));
    EXPECT_EQ(name, QStringLiteral("A"));
}

TEST(ReferenceSetCollection, ModulesRenamedAndDeletedInEverySet)
{
    TLXReferenceSetCollection sets;
    sets.New(QStringLiteral("A"))->Add(QStringLiteral("My Notes"));
    sets.New(QStringLiteral("B"))->Add(QStringLiteral("my notes"));
    sets.RenameModule(QStringLiteral("MY NOTES"), QStringLiteral("Study Notes"));
    EXPECT_TRUE(sets.GetReferenceSet(0)->TitleExists(QStringLiteral("Study Notes")));
    EXPECT_TRUE(sets.GetReferenceSet(1)->TitleExists(QStringLiteral("Study Notes")));
    sets.DeleteModule(QStringLiteral("study notes"));
    EXPECT_TRUE(sets.GetReferenceSet(0)->Empty());
    EXPECT_TRUE(sets.GetReferenceSet(1)->Empty());
}

TEST(ReferenceSetCollection, AssignKeepsTheIdentityOfEditedSets)
{
    TLXReferenceSetCollection sets, copy;
    sets.New(QStringLiteral("A"))->Add(QStringLiteral("x"));
    copy.Assign(sets, true);
    EXPECT_EQ(copy.GetReferenceSet(0)->Guid(), sets.GetReferenceSet(0)->Guid());
    EXPECT_NE(copy.GetReferenceSet(0), sets.GetReferenceSet(0));
    copy.Assign(sets, false);
    EXPECT_NE(copy.GetReferenceSet(0)->Guid(), sets.GetReferenceSet(0)->Guid());
}

using ReferenceSetStore = TSettingsTest;

TEST_F(ReferenceSetStore, WriteAndReadBack)
{
    TLXReferenceSetCollection sets;
    TLXReferenceSet *odd = sets.New(QString::fromUtf8("Comma, \"quoted\" and Ἐν"));
    odd->Add(QStringLiteral("Title, with comma"));
    odd->SetAllBibles(true);
    sets.New(QStringLiteral("Plain"));
    TRzRegIniFile ini(QString(), ptIniFile);
    sets.WriteToRegIni(ini, SetsSection);
    EXPECT_TRUE(ini.ReadBool(SetsSection, QStringLiteral("KnowsQuorran8"), false));
    EXPECT_EQ(ini.ReadString(SetsSection, QStringLiteral("0_guid"), {}), GUIDToString(odd->Guid()));

    TLXReferenceSetCollection read;
    read.ReadFromRegIni(ini, SetsSection);
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.GetReferenceSetName(0), sets.GetReferenceSetName(0));
    EXPECT_EQ(read.GetReferenceSet(0)->ReferenceList(), odd->ReferenceList());
    EXPECT_EQ(read.GetReferenceSet(0)->Guid(), odd->Guid());
}

TEST_F(ReferenceSetStore, WithoutTheNamesThereAreNoSets)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.SetIniStrings({"[Reference Sets]", "0=?BOOKS", "0_guid={6F9619FF-8B86-D011-B42D-00C04FC964FF}"});
    TLXReferenceSetCollection sets;
    sets.New(QStringLiteral("Old"));
    sets.ReadFromRegIni(ini, SetsSection);
    EXPECT_EQ(sets.Count(), 0);
}

TEST_F(ReferenceSetStore, HalvesOfThe1828DictionaryGainTheMergedOneOnce)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.SetIniStrings({"[Reference Sets]", "RefSets=Words,Other", "0=\"Quorran's 1828 Dictionary [A-J]\"",
                       "0_guid=not a guid", "1=Nave"});
    TLXReferenceSetCollection sets;
    sets.ReadFromRegIni(ini, SetsSection);
    ASSERT_EQ(sets.Count(), 2);
    EXPECT_EQ(sets.GetReferenceSetName(1), QStringLiteral("Words"));
    const TLXReferenceSet *words = sets.GetReferenceSet(1);
    EXPECT_TRUE(words->TitleExists(QStringLiteral("Quorran's 1828 Dictionary")));
    EXPECT_TRUE(words->TitleExists(QStringLiteral("Quorran's 1828 Dictionary [A-J]")));
    EXPECT_FALSE(words->Guid().isNull());
    EXPECT_FALSE(sets.GetReferenceSet(0)->TitleExists(QStringLiteral("Quorran's 1828 Dictionary")));

    sets.GetReferenceSet(1)->RemoveIfSpecified(QStringLiteral("Quorran's 1828 Dictionary"));
    sets.WriteToRegIni(ini, SetsSection);
    sets.ReadFromRegIni(ini, SetsSection);
    EXPECT_FALSE(sets.GetReferenceSet(1)->TitleExists(QStringLiteral("Quorran's 1828 Dictionary")));
}

TEST_F(ReferenceSetStore, AMissingSetValueEmptiesTheSet)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    TLXReferenceSet set;
    set.Add(QStringLiteral("x"));
    const QUuid guid = set.Guid();
    set.ReadFromRegIni(ini, SetsSection, QStringLiteral("3"));
    EXPECT_TRUE(set.Empty());
    EXPECT_EQ(set.Guid(), guid);
}

TEST(ReferenceSetModules, KindsMarkersAndTitles)
{
    TOpenModules modules;
    TLXCommentaryModule *a = modules.AddCommentary(QStringLiteral("Commentary A"), QStringLiteral("CA"));
    TLXCommentaryModule *b = modules.AddCommentary(QStringLiteral("Commentary B"), QStringLiteral("CB"));
    TLXDictionaryModule *book = modules.AddBook(QStringLiteral("Some Book"), QStringLiteral("Book"));
    TLXCommentaryModule *later = modules.AddCommentary(QStringLiteral("Commentary C"), QStringLiteral("CC"));
    TLXReferenceSet set;
    set.SetAllCommentaries(true);
    EXPECT_TRUE(set.ModuleInSet(a));
    EXPECT_TRUE(set.ModuleInSet(TLXModuleRef(later)));
    EXPECT_FALSE(set.ModuleInSet(book));
    EXPECT_EQ(set.CommentaryCount(CommentaryModules), 3);
    EXPECT_EQ(set.BookCount(BookModules), 0);
    set.Add(QStringLiteral("SOME BOOK"));
    EXPECT_TRUE(set.ModuleInSet(book));
    EXPECT_TRUE(set.ModuleInSet(book) && !set.AllBooks());
    EXPECT_THROW(set.ModuleInSet(TLXModuleRef()), EReferenceSetError);

    set.ExcludeModule(TLXModuleRef(later), BibleModules, BookModules, CommentaryModules);
    EXPECT_EQ(set.ReferenceList().Items(), QStringList({"Commentary A", "Commentary B", "SOME BOOK"}));
    EXPECT_FALSE(set.ModuleInSet(TLXModuleRef(later)));
    set.ExcludeModule(book, BibleModules, BookModules, CommentaryModules);
    EXPECT_FALSE(set.TitleExists(QStringLiteral("Some Book")));
    set.AddModule(TLXModuleRef(b));
    EXPECT_EQ(set.ReferenceList().Count(), 2);

    TLXReferenceSetCollection sets;
    sets.New(QStringLiteral("Books"))->SetAllBooks(true);
    EXPECT_TRUE(sets.ModuleIncludedInAnySet(book));
    EXPECT_FALSE(sets.ModuleIncludedInAnySet(TLXModuleRef(a)));
}

TEST_F(ReferenceSetStore, BiblesInSetsOnTheKJV)
{
    const QString kjv = BuiltProgramFolder() + QStringLiteral("/Modules/KJV.lx8bible");
    if (!QFileInfo::exists(kjv))
        GTEST_SKIP() << "the default library was not built";
    TLXBibleModule bible(kjv);
    TOpenModules modules;
    modules.AddBible(&bible);
    TLXReferenceSet set;
    EXPECT_EQ(set.BibleCount(BibleModules), 0);
    set.AddModule(&bible);
    EXPECT_EQ(set.ReferenceList().Items(), QStringList({bible.Title()}));
    set.SetAllBibles(true);
    set.ExcludeModule(&bible, BibleModules, BookModules, CommentaryModules);
    EXPECT_TRUE(set.Empty());
}

TEST(ReferenceSetModules, SearchNodesForTheOpenModulesInTheSetBiblesBooksThenCommentaries)
{
    TTestFolder folder;
    TLXBibleModuleDescription first = SmallBibleFixture();
    first.Title = QStringLiteral("First Bible");
    first.ShortTitle = QStringLiteral("FB");
    TLXBibleModuleDescription second = SmallBibleFixture();
    second.Title = QStringLiteral("Second Bible");
    second.ShortTitle = QStringLiteral("SB");
    TLXBibleModule firstBible(WriteBibleFixture(folder, first, QStringLiteral("First.lx8bible")));
    TLXBibleModule secondBible(WriteBibleFixture(folder, second, QStringLiteral("Second.lx8bible")));
    TOpenModules modules;
    TLXCommentaryModule *commentaryA = modules.AddCommentary(QStringLiteral("Commentary A"), QStringLiteral("CA"));
    TLXDictionaryModule *bookA = modules.AddBook(QStringLiteral("Book A"), QStringLiteral("BA"));
    TLXDictionaryModule *bookB = modules.AddBook(QStringLiteral("Book B"), QStringLiteral("BB"));
    TLXCommentaryModule *commentaryB = modules.AddCommentary(QStringLiteral("Commentary B"), QStringLiteral("CB"));
    modules.AddBible(&firstBible);
    modules.AddBible(&secondBible);

    struct TCase
    {
        QStringList Titles;
        std::vector<TLXModuleRef> Nodes;
    };
    const std::vector<TCase> cases = {
        // Listed out of order: the nodes still follow the kinds and the arrays.
        {{"Commentary B", "Book B", "Second Bible"}, {&secondBible, bookB, TLXModuleRef(commentaryB)}},
        {{"?BOOKS", "?COMMENTARIES"}, {bookA, bookB, TLXModuleRef(commentaryA), TLXModuleRef(commentaryB)}},
        {{"?BIBLES", "Commentary A"}, {&firstBible, &secondBible, TLXModuleRef(commentaryA)}},
        // A title of a module that is not open adds nothing.
        {{"Closed Book"}, {}},
    };
    for (const TCase &item : cases) {
        TLXReferenceSet set;
        for (const QString &title : item.Titles)
            set.Add(title);
        TSearchResultStore store(QStringLiteral("love"));
        set.AddToSearchResultNodes(store, BibleModules, BookModules, CommentaryModules);
        ASSERT_EQ(store.Count(), int(item.Nodes.size())) << item.Titles.join(u',').toStdString();
        for (int i = 0; i < store.Count(); ++i) {
            const TBigSearchNode node = store.GetResultNode(i);
            EXPECT_EQ(node.Module, item.Nodes[size_t(i)]) << item.Titles.join(u',').toStdString() << " node " << i;
            const int32_t size =
                node.Module.Bible() ? node.Module.Bible()->NumberOfVerses() : node.Module.Library()->EntryCount();
            EXPECT_EQ(node.Matches->Count(), size);
        }
    }
}
