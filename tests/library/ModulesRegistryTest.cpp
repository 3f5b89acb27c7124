// The arrays of open modules and their lookups by object, title and short title.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "tests/support/BibleFixture.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens modules into the process-wide arrays and empties them again after each test.
class ModulesRegistry : public ::testing::Test
{
protected:
    // GoogleTest calls this after the test body and before the fixture's members are destroyed.
    // The global arrays hold plain pointers, so they are emptied here while the objects they point
    // to still exist, and the next test starts with no Bible, book, commentary or reference Bible.
    void TearDown() override
    {
        BibleModules.clear();
        BookModules.clear();
        CommentaryModules.clear();
        UserCommentaryModules.clear();
        ReferenceBible = nullptr;
        LoadedModuleNames.Clear();
    }

    // Writes a one-entry book file into Folder, opens it and lists it in BookModules. FBooks owns
    // the module and the global array just borrows it, so the returned pointer stays valid until
    // the fixture is destroyed.
    TLXDictionaryModule *AddBook(const QString &title, const QString &shortTitle, bool editable = false)
    {
        TLibraryFixture fixture;
        fixture.Title = title;
        fixture.ShortTitle = shortTitle;
        // The same flag picks the checksum start of the file and is passed to the constructor
        // below, so the file and the way it is opened agree.
        fixture.Seed = editable ? LXModuleHashStartUserModule : LXModuleHashStartOfficial;
        fixture.Entries = {FixtureEntry(u"Entry"_qs, {u"text"_qs})};
        // The counter is shared by the three Add methods and goes up before use, so two books with
        // the short title Easton become Easton-1.lx5book and Easton-2.lx5book and do not overwrite
        // one another.
        const QString file = WriteLibraryFixture(Folder, fixture, u"%1-%2.lx5book"_qs.arg(shortTitle).arg(++FCount));
        FBooks.push_back(std::make_unique<TLXDictionaryModule>(file, editable));
        // Appending keeps the order of the calls. The tests rely on it for indexes and for which
        // of two equal short titles wins.
        BookModules.push_back(FBooks.back().get());
        return FBooks.back().get();
    }

    // Works like AddBook, but marks the fixture as a commentary and gives it no entries of its
    // own.
    TLXCommentaryModule *AddCommentary(const QString &title, const QString &shortTitle, bool editable = false)
    {
        TLibraryFixture fixture;
        fixture.IsCommentary = true;
        fixture.Title = title;
        fixture.ShortTitle = shortTitle;
        fixture.Seed = editable ? LXModuleHashStartUserModule : LXModuleHashStartOfficial;
        const QString file = WriteLibraryFixture(Folder, fixture, u"%1-%2.lx5cmty"_qs.arg(shortTitle).arg(++FCount));
        FCommentaries.push_back(std::make_unique<TLXCommentaryModule>(file, editable));
        CommentaryModules.push_back(FCommentaries.back().get());
        // An editable commentary is listed in two arrays through the same pointer, which is why
        // TearDown has to clear both.
        if (editable)
            UserCommentaryModules.push_back(FCommentaries.back().get());
        return FCommentaries.back().get();
    }

    // Takes the small Bible fixture and changes just its titles, so Bibles added by one test
    // differ in title, short title and file name but not in text.
    TLXBibleModule *AddBible(const QString &title, const QString &shortTitle)
    {
        TLXBibleModuleDescription d = SmallBibleFixture();
        d.Title = title;
        d.ShortTitle = shortTitle;
        const QString file = WriteBibleFixture(Folder, d, u"%1-%2.lx8bible"_qs.arg(shortTitle).arg(++FCount));
        FBibles.push_back(std::make_unique<TLXBibleModule>(file));
        BibleModules.push_back(FBibles.back().get());
        return FBibles.back().get();
    }

    // Members are destroyed in reverse order of declaration. Standing before the three vectors,
    // the folder object outlives the modules opened from files in it.
    TTestFolder Folder;

private:
    int FCount = 0;
    std::vector<std::unique_ptr<TLXDictionaryModule>> FBooks;
    std::vector<std::unique_ptr<TLXCommentaryModule>> FCommentaries;
    std::vector<std::unique_ptr<TLXBibleModule>> FBibles;
};

} // namespace

// Sets up two pairs of short titles, one equal and one differing in case, because the lookups
// disagree on both points: whether case counts and whether the first or the later match is
// returned.
TEST_F(ModulesRegistry, ShortTitleLookupsHaveTheirOwnCaseAndDuplicateRules)
{
    TLXDictionaryModule *first = AddBook(u"Easton"_qs, u"Easton"_qs);
    TLXDictionaryModule *second = AddBook(u"Easton Revised"_qs, u"Easton"_qs);
    TLXCommentaryModule *mhcc = AddCommentary(u"Concise"_qs, u"MHCC"_qs);
    TLXBibleModule *kjv = AddBible(u"King James"_qs, u"KJV"_qs);
    TLXBibleModule *kjv2 = AddBible(u"King James again"_qs, u"kjv"_qs);

    // The book lookup ignores case and gives the later of two matches.
    EXPECT_EQ(FindBookByShortTitle(u"EASTON"_qs), second);
    // The lookup over all kinds gives the first match instead, and it compares case exactly, so
    // EASTON finds nothing there.
    EXPECT_EQ(FindModuleByShortTitle(u"Easton"_qs), TLXModuleRef(first));
    EXPECT_TRUE(FindModuleByShortTitle(u"EASTON"_qs).IsNull());
    EXPECT_EQ(FindCommentaryByShortTitle(u"mhcc"_qs), mhcc);
    // Easton is open, but as a book, and the commentary lookup does not see books.
    EXPECT_EQ(FindCommentaryByShortTitle(u"Easton"_qs), nullptr);
    // Kjv matches both Bibles when case is ignored. Here the first one wins, the opposite of the
    // rule for books.
    EXPECT_EQ(FindBibleByShortTitle(u"Kjv"_qs), kjv);
    // With exact case KJV does not match, so the second Bible is found although it was opened
    // later.
    EXPECT_EQ(FindModuleByShortTitle(u"kjv"_qs), TLXModuleRef(kjv2));
    EXPECT_EQ(FindModuleByShortTitle(QString()), TLXModuleRef());
    // Titles: exact, Bibles first, then books, then commentaries.
    EXPECT_EQ(FindModuleByTitle(u"Concise"_qs).Commentary(), mhcc);
    EXPECT_TRUE(FindModuleByTitle(u"concise"_qs).IsNull());
    EXPECT_EQ(FindModuleByTitle(u"King James"_qs).Bible(), kjv);
    EXPECT_TRUE(FindModuleByTitle(QString()).IsNull());
}

// With nothing open, a lookup answers with a null pointer, -1, false or an empty string, depending
// on its return type.
TEST_F(ModulesRegistry, LookupsOnEmptyArrays)
{
    EXPECT_EQ(FindBookByShortTitle(u"x"_qs), nullptr);
    EXPECT_EQ(FindCommentaryByShortTitle(u"x"_qs), nullptr);
    EXPECT_EQ(FindBibleByShortTitle(u"x"_qs), nullptr);
    EXPECT_EQ(ModuleIndex(nullptr), -1);
    EXPECT_FALSE(AnyEditableModuleOpen());
    EXPECT_EQ(ModulesInFolder(Folder.path() + u'/'), QString());
}

// Opens two modules of one kind and mixes in the others, so that an index within one kind can be
// told from a position in the overall order of opening.
TEST_F(ModulesRegistry, IndexTitlesAndDisplayNames)
{
    AddBook(u"Book One"_qs, u"B1"_qs);
    TLXDictionaryModule *book = AddBook(u"Book Two"_qs, u"B2"_qs);
    AddCommentary(u"Other"_qs, u"OTH"_qs);
    TLXCommentaryModule *mine = AddCommentary(u"Mine"_qs, u"MINE"_qs, true);
    TLXBibleModule *bible = AddBible(u"Apocrypha"_qs, u"KJVA"_qs);

    EXPECT_EQ(ModuleIndex(book), 1);
    // The Bible was opened last, yet its index is 0, because it is counted among Bibles alone.
    EXPECT_EQ(ModuleIndex(bible), 0);
    // A commentary listed among the user commentaries too gives its place among all commentaries.
    ASSERT_EQ(UserCommentaryModules.size(), 1u);
    // Mine is at 0 in the user array and at 1 in the full one, so the value 1 shows which array
    // was counted.
    EXPECT_EQ(ModuleIndex(mine), 1);
    // A second object opened on the same file is not the open module: identity goes by the
    // object's address, not by its file name.
    TLXDictionaryModule stranger(book->FileName(), false);
    EXPECT_EQ(ModuleIndex(&stranger), -1);
    EXPECT_FALSE(IsOpenModule(&stranger));
    EXPECT_TRUE(IsOpenModule(mine));
    EXPECT_TRUE(IsOpenModule(bible));

    EXPECT_EQ(ModuleDisplayName(bible), u"[KJVA] Apocrypha"_qs);
    EXPECT_EQ(ModuleDisplayName(mine), u"[MINE] Mine"_qs);
    EXPECT_EQ(ModuleDisplayName(nullptr), QString());
    EXPECT_EQ(ModuleTitle(book), u"Book Two"_qs);
    EXPECT_EQ(ModuleShortTitle(book), u"B2"_qs);
    // The strings start out filled to prove that a failed call empties them as well as returning
    // false.
    QString title = u"x"_qs, shortTitle = u"y"_qs;
    EXPECT_FALSE(GetModuleTitles({}, title, shortTitle));
    EXPECT_TRUE(title.isEmpty() && shortTitle.isEmpty());
}

// Opens modules step by step, so that each change in the answers comes from the one module just
// added.
TEST_F(ModulesRegistry, EditableModules)
{
    AddBook(u"Official"_qs, u"OFF"_qs);
    AddCommentary(u"Official commentary"_qs, u"OFFC"_qs);
    EXPECT_FALSE(AnyEditableModuleOpen());
    AddCommentary(u"Mine"_qs, u"MINE"_qs, true);
    EXPECT_TRUE(AnyEditableCommentaryOpen());
    // An editable commentary does not count as an editable book, though it is enough for the
    // question about modules of either kind.
    EXPECT_FALSE(AnyEditableBookOpen());
    EXPECT_TRUE(AnyEditableModuleOpen());
    AddBook(u"Notes"_qs, u"NOTES"_qs, true);
    EXPECT_TRUE(AnyEditableBookOpen());
}

TEST_F(ModulesRegistry, ModulesInAFolder)
{
    AddBible(u"Bible"_qs, u"BIB"_qs);
    AddBook(u"Book"_qs, u"BK"_qs);
    AddCommentary(u"Commentary"_qs, u"CM"_qs);
    // The answer is one string of short titles separated by blanks.
    EXPECT_EQ(ModulesInFolder(Folder.path() + u'/'), u"BIB BK CM"_qs);
    // A folder whose name differs only in letter case is another folder.
    EXPECT_EQ(ModulesInFolder(Folder.path().toUpper() + u'/'), QString());
    // The folder must be given with its closing slash; the same path without it matches nothing.
    EXPECT_EQ(ModulesInFolder(Folder.path()), QString());
    EXPECT_EQ(ModulesInFolder(u"/elsewhere/"_qs), QString());
}

TEST_F(ModulesRegistry, ReferenceBibleAndItsRoot)
{
    TLXBibleModule *kjv = AddBible(u"King James"_qs, u"KJV"_qs);
    TLXBibleModule *other = AddBible(u"Other"_qs, u"OTH"_qs);
    // The short title KJV does not decide this. While ReferenceBible is null, even this Bible is
    // refused.
    EXPECT_FALSE(BibleIsKJV(kjv));
    ReferenceBible = kjv;
    EXPECT_TRUE(BibleIsKJV(kjv));
    EXPECT_FALSE(BibleIsKJV(other));
    // A Bible also qualifies through its root module, so other changes its answer without becoming
    // the reference itself.
    other->SetRootModule(kjv);
    EXPECT_TRUE(BibleIsKJV(other));
    EXPECT_FALSE(BibleIsKJV(nullptr));
}

TEST(ModulesRegistryFiles, TheCrossReferenceCommentaryIsMappedWhole)
{
    // The folder and the extension are dropped and the rest is compared without regard to case, so
    // a bare Tsk passes too.
    EXPECT_TRUE(IsTSKModuleFileName(u"/usr/share/lectrix/Modules/TSK.lx5cmty"_qs));
    EXPECT_TRUE(IsTSKModuleFileName(u"tsk.lx9book"_qs));
    EXPECT_TRUE(IsTSKModuleFileName(u"Tsk"_qs));
    EXPECT_FALSE(IsTSKModuleFileName(u"/m/tsk2.lx5cmty"_qs));
    EXPECT_FALSE(IsTSKModuleFileName(u"/tsk/other.lx5cmty"_qs));
    // Just the last extension is dropped. What remains is tsk.backup, which is not the wanted
    // name.
    EXPECT_FALSE(IsTSKModuleFileName(u"tsk.backup.lx5cmty"_qs));
    // The registry installs the test as the full-map callback of every library module.
    ASSERT_TRUE(ResourceModuleFullMapCallback);
    EXPECT_TRUE(ResourceModuleFullMapCallback(u"/x/TSK.lx8cmty"_qs));
}

TEST(LoadedModuleNames, SortedIgnoringCaseWithTheirModules)
{
    TLoadedModuleNames names;
    // These are made-up addresses with no object behind them. The test works because the list
    // stores and compares the pointers without following them.
    TLXDictionaryModule *const a = reinterpret_cast<TLXDictionaryModule *>(0x10);
    TLXDictionaryModule *const b = reinterpret_cast<TLXDictionaryModule *>(0x20);
    names.Add(u"Zeta"_qs, a);
    names.Add(u"alpha"_qs, b);
    // A name equal to a listed one except for case is kept as a further item and placed after it,
    // giving alpha, ALPHA, Zeta.
    names.Add(u"ALPHA"_qs, a);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names.Name(0), u"alpha"_qs);
    EXPECT_EQ(names.Name(1), u"ALPHA"_qs);
    // Of the two names that match, the index of the first is returned.
    EXPECT_EQ(names.IndexOf(u"Alpha"_qs), 0);
    EXPECT_EQ(names.IndexOf(u"zeta"_qs), 2);
    EXPECT_EQ(names.IndexOf(u"beta"_qs), -1);
    EXPECT_EQ(names.Module(2), TLXModuleRef(a));
    // Removal goes by module, not by name: both Zeta and ALPHA belong to a, so three names drop to
    // one.
    names.Remove(a);
    EXPECT_EQ(names.Count(), 1);
    EXPECT_FALSE(names.Contains(u"zeta"_qs));
    // ALPHA itself is gone, but the remaining alpha matches it because case is ignored.
    EXPECT_TRUE(names.Contains(u"ALPHA"_qs));
}
