// Module loading over the default library and hand-made folders: order, duplicates, conflicts, damaged files, the
// well-known modules and the pages of the log and of the installed modules.
#include "shell/LXModuleLoader.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Runs TLXModuleLoader over the built library and over hand-made folders, and checks which files
// it accepts, in what order, and what it writes to its log. Results are read in two places: the
// loader's own log and name lists, and process-wide globals such as BibleModules and
// ReferenceBible. Destroying a loader empties those globals, so a test must read them while its
// loader is alive. Tests about Bibles copy or cut real module files; those about books and user
// commentaries write small fixture files. The last two tests need no loader and check the log page
// and the text map alone.
QString LibraryModules()
{
    // The trailing slash matters: callers append a bare file name to this text, and the resulting
    // path is compared character for character with paths in the log.
    return BuiltProgramFolder() + QStringLiteral("/Modules/");
}

QString KJVFile()
{
    return LibraryModules() + QStringLiteral("KJV.lx8bible");
}

// Keeps the order of the global array, so a test can check the order of the Bibles and not just
// which ones are there. With nothing loaded the list is empty.
QStringList ShortTitles()
{
    QStringList titles;
    for (const TLXBibleModule *bible : BibleModules)
        titles.append(bible->ShortTitle());
    return titles;
}

class ModuleLoaderTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so an absent library
    // gives one clear message instead of a string of misleading ones.
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(KJVFile())) << "the default library was not built"; }

    // Copies a file of the default library into the test folder under name.
    QString CopyIn(const QString &source, const QString &name)
    {
        const QString target = Folder.file(name);
        // QFile::copy does not overwrite, so using one name twice in a test fails here. EXPECT is
        // needed because the ASSERT macros return without a value, which a function returning
        // QString cannot do.
        EXPECT_TRUE(QFile::copy(source, target));
        return target;
    }

    TTestFolder Folder;
};

} // namespace

TEST_F(ModuleLoaderTest, DefaultLibraryLoadsWithTheReferenceBiblesFirstAndTheWellKnownModules)
{
    TLXModuleLoader loader;
    ASSERT_TRUE(loader.LoadAllModules(LibraryModules(), {}, {}));
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty()) << loader.ModuleLoadErrors().join(u'\n').toStdString();
    const QStringList bibles = ShortTitles();
    // The least that the checks below need: the two Bibles fixed at the front, and WEB, which may
    // stand anywhere after them.
    ASSERT_GE(bibles.size(), 3);
    EXPECT_EQ(bibles.mid(0, 2), (QStringList{QStringLiteral("KJV"), QStringLiteral("KJVSL")}));
    EXPECT_TRUE(bibles.contains(QStringLiteral("WEB")));
    ASSERT_NE(ReferenceBible, nullptr);
    EXPECT_EQ(ReferenceBible->ShortTitle(), QStringLiteral("KJV"));
    ASSERT_NE(StrongsLinkedBible, nullptr);
    EXPECT_EQ(StrongsLinkedBible->ShortTitle(), QStringLiteral("KJVSL"));
    // Compares pointers: the linked variant must refer to the very object held in ReferenceBible,
    // not to a second copy of the same Bible.
    EXPECT_EQ(StrongsLinkedBible->RootModule(), ReferenceBible);
    EXPECT_TRUE(StrongsLinkedBible->ShowStrongs());
    EXPECT_EQ(StrongsLinkedBible->Title(), ReferenceBible->Title() + QStringLiteral(" with Strong's Links"));
    ASSERT_NE(GreekLexicon, nullptr);
    EXPECT_EQ(GreekLexicon->InternalID(), QStringLiteral("StrGrk"));
    ASSERT_NE(HebrewLexicon, nullptr);
    EXPECT_EQ(HebrewLexicon->InternalID(), QStringLiteral("StrHeb"));
    EXPECT_FALSE(CommentaryModules.empty());
    EXPECT_FALSE(BookModules.empty());
    // The variant is a title, not a file.
    EXPECT_TRUE(loader.LoadedModuleFileNames.Contains(QStringLiteral("kjv.LX8BIBLE")));
    EXPECT_FALSE(loader.LoadedModuleFileNames.Contains(QStringLiteral("KJVSL")));
    // Looked up in lower case on purpose. The list must ignore case, just as the file name list
    // does above.
    EXPECT_TRUE(loader.BibleShortTitles.Contains(QStringLiteral("kjvsl")));
    EXPECT_TRUE(LoadedModuleNames.Contains(QStringLiteral("KJVSL")));

    const QString page = InstalledModulesHtml();
    EXPECT_TRUE(page.startsWith(QStringLiteral("<br><b>Bible Modules</b><br>[KJV] ")));
    EXPECT_TRUE(page.contains(QStringLiteral("<br>[KJVSL] ")));
    // indexOf gives -1 for absent text, which would pass as smaller. The contains check above
    // rules that out for KJVSL, and an absent WEB makes this comparison fail.
    EXPECT_LT(page.indexOf(QStringLiteral("[KJVSL]")), page.indexOf(QStringLiteral("[WEB]")));
    // No user folder was passed to the loader, so the last section shows its placeholder.
    EXPECT_TRUE(page.endsWith(QStringLiteral("<br><b>User-Editable Modules</b><br>(None)<br>")));
}

TEST_F(ModuleLoaderTest, FreeingEmptiesTheArraysAndTheGlobals)
{
    {
        // The inner block exists to end the loader's life; the checks after it see the globals as
        // its destructor left them.
        TLXModuleLoader loader;
        ASSERT_TRUE(loader.LoadAllModules(LibraryModules(), {}, {}));
    }
    EXPECT_TRUE(BibleModules.empty());
    EXPECT_TRUE(CommentaryModules.empty());
    EXPECT_TRUE(BookModules.empty());
    EXPECT_EQ(ReferenceBible, nullptr);
    EXPECT_EQ(StrongsLinkedBible, nullptr);
    EXPECT_EQ(GreekLexicon, nullptr);
    EXPECT_EQ(LoadedModuleNames.Count(), 0);
}

// Puts six unusable entries into the user folder and expects five log lines and a successful
// start. The sixth, a directory with a module's extension, is passed over without a line.
TEST_F(ModuleLoaderTest, BadFilesInTheUserFolderAreLoggedAndTheStartGoesOn)
{
    {
        QFile source(KJVFile());
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // The first 5000 bytes keep the real start of a module but lose the rest. The name holds
        // characters that HTML must escape, which the page checks at the end rely on.
        Folder.write(QStringLiteral("<b>x&y.lx8bible"), source.read(5000));
    }
    const QString copy = CopyIn(KJVFile(), QStringLiteral("KJV.lx8bible"));
    const QString other = CopyIn(KJVFile(), QStringLiteral("Other.lx8bible"));
    Folder.write(QStringLiteral("Empty.lx8bible"), QByteArray());
    Folder.write(QStringLiteral("Foreign.lx8bible"), QByteArray(4096, 'x'));
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("Folder.lx8bible")));

    TLXModuleLoader loader;
    // The library is loaded before the user folder, so its KJV is the one kept and both copies in
    // the test folder are refused.
    ASSERT_TRUE(loader.LoadAllModules(LibraryModules(), {Folder.path()}, {}));
    const QStringList &log = loader.ModuleLoadErrors();
    const QString badName = Folder.file(QStringLiteral("<b>x&y.lx8bible"));
    // ASSERT rather than EXPECT, because the lines below index log[0] to log[4] and a shorter list
    // would be read out of range.
    ASSERT_EQ(log.size(), 5) << log.join(u'\n').toStdString();
    // Name order within the folder: "<b>x&y", Empty, Foreign, KJV, Other.
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("\"%1\" could not be loaded: ").arg(badName))) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(
        QStringLiteral("\"%1\" could not be loaded: ").arg(Folder.file(QStringLiteral("Empty.lx8bible")))));
    EXPECT_TRUE(log[2].startsWith(
        QStringLiteral("\"%1\" could not be loaded: ").arg(Folder.file(QStringLiteral("Foreign.lx8bible")))));
    // The two copies fail for different reasons. KJV.lx8bible shares its file name with the loaded
    // module and is refused for that; Other.lx8bible has a new name, and only its abbreviation KJV
    // collides.
    EXPECT_EQ(log[3], QStringLiteral("\"%1\" not loaded: \"%2\" has already been loaded.").arg(copy, KJVFile()));
    EXPECT_EQ(log[4], QStringLiteral("\"%1\" not loaded: Module abbreviation \"KJV\" conflicts with already loaded "
                                     "module \"%2\"")
                          .arg(other, KJVFile()));
    // An entry must stay a single line, since the page puts its own breaks between entries.
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
    EXPECT_EQ(ShortTitles().count(QStringLiteral("KJV")), 1);
    EXPECT_EQ(ReferenceBible->FileName(), KJVFile());

    const QString html = ModuleLoadErrorLogHtml(log);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<br>&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;x&amp;y.lx8bible&quot; could not be loaded: ")));
    // Shows that the file name was escaped, and also that the page uses no bold of its own.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    // The break stands between entries and not after the last one: five entries give four breaks.
    EXPECT_EQ(html.count(QStringLiteral("<br><br>\r\n")), 4);
}

// A Bible and a commentary cut short: the log names each file once, at the start of its line.
TEST_F(ModuleLoaderTest, ACutModuleIsLoggedNamingItsFileOnce)
{
    for (const QString &name : {QStringLiteral("KJV.lx8bible"), QStringLiteral("MHCC.lx8cmty")}) {
        QFile source(LibraryModules() + name);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        // The prefix keeps the names different from the library's own files; an equal name would
        // be refused as already loaded before the damage could be reported. A tenth of the file
        // leaves its start readable while entries point past the new end.
        Folder.write(QStringLiteral("Cut") + name, source.read(source.size() / 10));
    }
    TLXModuleLoader loader;
    ASSERT_TRUE(loader.LoadAllModules(LibraryModules(), {Folder.path()}, {}));
    QStringList log = loader.ModuleLoadErrors();
    // Sorted so that the check does not depend on whether Bibles or commentaries load first.
    // CutKJV comes before CutMHCC.
    log.sort();
    const QString cut =
        QStringLiteral("\"%1\" could not be loaded: Entry data pointer beyond file size. This module file is corrupt.");
    // Comparing the whole list also proves that the two damaged files cause no further lines.
    EXPECT_EQ(log, (QStringList{cut.arg(Folder.file(QStringLiteral("CutKJV.lx8bible"))),
                                cut.arg(Folder.file(QStringLiteral("CutMHCC.lx8cmty")))}));
}

TEST_F(ModuleLoaderTest, NewerFormatOfOneBibleInOneFolderHidesTheOlderSilently)
{
    CopyIn(KJVFile(), QStringLiteral("KJV.lx9bible"));
    CopyIn(KJVFile(), QStringLiteral("KJV.lx8bible"));
    TLXModuleLoader loader;
    loader.LoadBibles(Folder.path());
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty()) << loader.ModuleLoadErrors().join(u'\n').toStdString();
    // One file gives two titles: the Bible itself and its variant with Strong's links.
    ASSERT_EQ(ShortTitles(), (QStringList{QStringLiteral("KJV"), QStringLiteral("KJVSL")}));
    EXPECT_TRUE(BibleModules[0]->FileName().endsWith(QStringLiteral("/KJV.lx9bible")));
}

TEST_F(ModuleLoaderTest, ExtensionsMatchWithoutCaseAndFoldersLoadInNameOrder)
{
    // WEB is created before KJV, so loading in order of creation would fail the check below. Each
    // of the two files gives two titles, hence the four expected.
    CopyIn(LibraryModules() + QStringLiteral("WEB.lx8bible"), QStringLiteral("WEB.LX8BIBLE"));
    CopyIn(KJVFile(), QStringLiteral("KJV.Lx8Bible"));
    TLXModuleLoader loader;
    // Passed with a trailing slash here and without one in the test above; the loader must take
    // both forms.
    loader.LoadBibles(Folder.path() + u'/');
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty());
    EXPECT_EQ(ShortTitles(), (QStringList{QStringLiteral("KJV"), QStringLiteral("KJVSL"), QStringLiteral("WEB"),
                                          QStringLiteral("WEBSL")}));
}

TEST_F(ModuleLoaderTest, SameFolderReachedByAnotherPathIsTheSameFolder)
{
    const QString link = Folder.file(QStringLiteral("again"));
    // On Unix, QFile::link makes a symbolic link, so the second path differs as text but leads to
    // the same folder.
    ASSERT_TRUE(QFile::link(LibraryModules(), link));
    TLXModuleLoader loader;
    loader.LoadBibles(LibraryModules());
    loader.LoadBibles(link);
    // Files loaded a second time would normally be logged as duplicates, so an empty log shows
    // that the folder itself was recognised.
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty()) << loader.ModuleLoadErrors().join(u'\n').toStdString();
}

TEST_F(ModuleLoaderTest, FolderThatCannotBeListedGivesNothing)
{
    TLXModuleLoader loader;
    loader.LoadBibles(Folder.file(QStringLiteral("missing")));
    loader.LoadCommentaries(Folder.file(QStringLiteral("missing")), true);
    EXPECT_TRUE(BibleModules.empty());
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty());
}

// A folder with a good Bible is not enough: without a KJV the call returns false and
// ReferenceBible stays null, so a caller has to check the result before using that pointer.
TEST_F(ModuleLoaderTest, WithoutAKJVBibleLoadingReportsFailure)
{
    CopyIn(LibraryModules() + QStringLiteral("WEB.lx8bible"), QStringLiteral("WEB.lx8bible"));
    TLXModuleLoader loader;
    EXPECT_FALSE(loader.LoadAllModules(Folder.path(), {}, {}));
    EXPECT_EQ(ReferenceBible, nullptr);
}

namespace {

// The title is derived from the abbreviation, so "SAME" gives "SAME Title"; later checks count on
// that form. Commentary tests start from this fixture too and replace its entries, which are
// dictionary headwords.
TLibraryFixture Book(const QString &shortTitle, const QString &internalId)
{
    TLibraryFixture fixture;
    fixture.ShortTitle = shortTitle;
    fixture.Title = shortTitle + QStringLiteral(" Title");
    fixture.InternalID = internalId;
    fixture.Entries.push_back(FixtureEntry(QStringLiteral("Abide"), {QStringLiteral("to remain")}));
    fixture.Entries.push_back(FixtureEntry(QStringLiteral("Zeal"), {QStringLiteral("ardour")}));
    return fixture;
}

} // namespace

// With a1828 the one-volume dictionary comes first and both halves are left out: one book. With
// z1828 the halves are already loaded when it arrives, and all three stay. Neither order may write
// to the log.
TEST_F(ModuleLoaderTest, OneVolumeDictionaryLoadedFirstSkipsTheHalvesSilently)
{
    struct Case
    {
        QString OneVolumeName;
        int Books;
    };
    // Names decide the order: "a…" before the halves "m…", "z…" after them.
    for (const Case &c : {Case{QStringLiteral("a1828.lx8book"), 1}, Case{QStringLiteral("z1828.lx8book"), 3}}) {
        TTestFolder folder;
        WriteLibraryFixture(folder, Book(QStringLiteral("W1828"), QStringLiteral("Q1828SV")), c.OneVolumeName);
        WriteLibraryFixture(folder, Book(QStringLiteral("WAJ"), QStringLiteral("Q-AJ")), QStringLiteral("m1.lx8book"));
        WriteLibraryFixture(folder, Book(QStringLiteral("WKZ"), QStringLiteral("Q-KZ")), QStringLiteral("m2.lx8book"));
        // Declared after the folder, so it is destroyed first at the end of each pass. That also
        // empties the globals before the next case counts its books.
        TLXModuleLoader loader;
        loader.LoadDictionaries(folder.path(), false);
        EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty()) << c.OneVolumeName.toStdString();
        EXPECT_EQ(static_cast<int>(BookModules.size()), c.Books) << c.OneVolumeName.toStdString();
        ASSERT_NE(Dictionary1828, nullptr);
        EXPECT_EQ(Dictionary1828FirstHalf != nullptr, c.Books == 3);
        EXPECT_EQ(Dictionary1828SecondHalf != nullptr, c.Books == 3);
    }
}

TEST_F(ModuleLoaderTest, BooksAndCommentariesWithAnAbbreviationInUseAreRefused)
{
    WriteLibraryFixture(Folder, Book(QStringLiteral("SAME"), QStringLiteral("B1")), QStringLiteral("a.lx8book"));
    // Only the letter case of the abbreviation differs. The internal IDs are distinct, so they
    // cannot be the cause of the refusal.
    WriteLibraryFixture(Folder, Book(QStringLiteral("same"), QStringLiteral("B2")), QStringLiteral("b.lx8book"));
    TLXModuleLoader loader;
    loader.LoadDictionaries(Folder.path(), false);
    ASSERT_EQ(BookModules.size(), 1u);
    ASSERT_EQ(loader.ModuleLoadErrors().size(), 1);
    // The message quotes SAME although the refused file spells it in lower case.
    EXPECT_EQ(loader.ModuleLoadErrors()[0],
              QStringLiteral("\"%1\" could not be loaded: Module abbreviation \"SAME\" conflicts with already loaded "
                             "module \"%2\"")
                  .arg(Folder.file(QStringLiteral("b.lx8book")), Folder.file(QStringLiteral("a.lx8book"))));
    EXPECT_TRUE(loader.BookShortTitles.Contains(QStringLiteral("same")));
    EXPECT_TRUE(loader.BookTitles.Contains(QStringLiteral("SAME Title")));
}

TEST_F(ModuleLoaderTest, LockedUserCommentaryLoadsReadOnlyWithItsReason)
{
    // Turns the book fixture into a user commentary: the flag and the seed are changed, and the
    // entries are replaced by one keyed by a verse reference.
    TLibraryFixture fixture = Book(QStringLiteral("MyNotes"), QStringLiteral("MyNotes"));
    fixture.IsCommentary = true;
    fixture.Seed = LXModuleHashStartUserModule;
    fixture.Entries = {FixtureEntry(QStringLiteral("Ge 1:1"), {QStringLiteral("In the beginning")})};
    const QString file = WriteLibraryFixture(Folder, fixture, QStringLiteral("MyNotes.lx8cmty"));
    const int handle = ::open(file.toLocal8Bit().constData(), O_RDONLY);
    ASSERT_GE(handle, 0);
    // A flock lock belongs to the open file, not to the process, so this one also stands in the
    // way of the loader's own opening of the same file. LOCK_NB makes a failed lock return at once
    // instead of hanging the test.
    ASSERT_EQ(::flock(handle, LOCK_SH | LOCK_NB), 0);

    TLXModuleLoader loader;
    // The handle stays open across this call, since closing it would give up the lock. The module
    // remains read-only after the lock has gone.
    loader.LoadCommentaries(Folder.path(), true);
    ::close(handle);
    ASSERT_EQ(CommentaryModules.size(), 1u);
    const TLXCommentaryModule *module = CommentaryModules[0];
    EXPECT_TRUE(module->IsUserEditableReadOnlyFile());
    ASSERT_EQ(loader.ModuleLoadErrors().size(), 1);
    EXPECT_EQ(
        loader.ModuleLoadErrors()[0],
        QStringLiteral("\"%1\" was opened but in read-only mode. This is a user-editable module, but could not be "
                       "opened in write mode. %2")
            .arg(file, module->OpenWritableFailedOSError()));
    // The expected message above is built from this same reason, so an empty reason would match
    // there unnoticed.
    EXPECT_FALSE(module->OpenWritableFailedOSError().isEmpty());
    // Called by hand because the test loads one folder directly. A commentary that could not be
    // opened for writing must stay out of the user-editable array.
    TLXModuleLoader::SortCommentaryModules();
    EXPECT_TRUE(UserCommentaryModules.empty());
}

TEST_F(ModuleLoaderTest, WritableUserCommentaryIsListedAsUserEditable)
{
    // The brackets reach the title as well, through Book(), so the page has to escape both texts.
    TLibraryFixture fixture = Book(QStringLiteral("My<Notes>"), QStringLiteral("MyNotes"));
    fixture.IsCommentary = true;
    fixture.Seed = LXModuleHashStartUserModule;
    fixture.Entries = {FixtureEntry(QStringLiteral("Ge 1:1"), {QStringLiteral("In the beginning")})};
    WriteLibraryFixture(Folder, fixture, QStringLiteral("MyNotes.lx8cmty"));
    TLXModuleLoader loader;
    loader.LoadCommentaries(Folder.path(), true);
    TLXModuleLoader::SortCommentaryModules();
    ASSERT_EQ(UserCommentaryModules.size(), 1u);
    EXPECT_TRUE(loader.ModuleLoadErrors().isEmpty());
    const QString page = InstalledModulesHtml();
    EXPECT_TRUE(page.endsWith(QStringLiteral("<br><b>User-Editable Modules</b><br>[My&lt;Notes&gt;] "
                                             "My&lt;Notes&gt; Title<br>")))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<br><b>Book Modules</b><br>(None)<br>")));
}

TEST(ModuleLoadErrorLog, EmptyLogGivesNoPage)
{
    EXPECT_TRUE(ModuleLoadErrorLogHtml({}).isEmpty());
    // Blanks at both ends are dropped, double quotes are escaped and single quotes are kept. A
    // single entry gets no break after it.
    EXPECT_EQ(ModuleLoadErrorLogHtml({QStringLiteral("  a 'b' \"c\"  ")}), QStringLiteral("<br>a 'b' &quot;c&quot;"));
}

TEST(ModuleTextMap, SortedWithoutCaseAndTheFirstEntryStays)
{
    TLXModuleTextMap map;
    EXPECT_TRUE(map.Add(QStringLiteral("beta"), nullptr));
    EXPECT_TRUE(map.Add(QStringLiteral("Alpha"), nullptr));
    // BETA equals beta when case is ignored, so Add returns false and the first spelling stays in
    // the list.
    EXPECT_FALSE(map.Add(QStringLiteral("BETA"), nullptr));
    EXPECT_EQ(map.Texts(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    EXPECT_TRUE(map.Contains(QStringLiteral("ALPHA")));
}
