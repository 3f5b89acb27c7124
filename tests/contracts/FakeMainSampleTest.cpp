// How a later subsystem's tests use the doubles: a fake main window and fake panels stand in for the shell, the code
// under test calls them through MainFormIntf as it will in the program, and the test reads what was asked for.
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/support/doubles/OpenModules.h"

#include "platform/RzRegIniFile.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

// Code as a tool window would write it: a click on a verse goes to that verse and focuses the Bible panel.
void GoToClickedVerse(int verse)
{
    // A single verse is passed as a range whose first and last are equal, so 26137 is logged as
    // 26137-26137.
    TVerseRangeList ranges{{verse, verse}};
    MainFormIntf->DoGoToVerseActions(ranges, verse);
    MainFormIntf->FocusBibleOnIdle();
}

// Code as a panel would write it: the chapter of the Bible panel's verse as a verse list.
void LoadActiveChapterAsVerseList()
{
    ILXBibleViewer *panel = MainFormIntf->FrameBible();
    const TVerseRange chapter = panel->CurrentVerseRange();
    TVerseList verses;
    // The range includes its last verse, hence <=. The cast to 16 bits loses nothing, as verse
    // numbers end at 31102.
    for (int v = chapter.First; v <= chapter.Last; ++v)
        verses.push_back(uint16_t(v));
    MainFormIntf->LoadVerseList(verses, QStringLiteral("Chapter"), QStringLiteral("Active chapter"),
                                panel->CurrentBible());
}

class FakeMainSample : public TDefaultKJVTest
{
protected:
    TFakeMain Main;
    // Members are initialised before SetUp runs, so the panel receives Module at construction.
    // Main gets only a pointer to the panel, which stays a member of the fixture.
    TFakeBibleViewer BiblePanel{Module};

    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        Main.BiblePanel = &BiblePanel;
    }
};

} // namespace

TEST_F(FakeMainSample, CallsArriveInOrderWithTheirArguments)
{
    GoToClickedVerse(26137);
    // Comparing the whole log checks the order too: the move to the verse comes before the focus
    // request.
    EXPECT_EQ(Main.Log.Lines(), QStringList({"DoGoToVerseActions(26137-26137, 26137)", "FocusBibleOnIdle()"}));
}

TEST_F(FakeMainSample, PanelsKeepTheirStateForTheCodeUnderTest)
{
    // John 3 spans 26122 to 26157, and 26137 is 15 after its first verse, so it is verse 16. The
    // panel works out this chapter range from the verse set here.
    BiblePanel.SetVerse(26137, false, false); // John 3:16
    LoadActiveChapterAsVerseList();
    // Fatal on failure, because the arguments of that call are indexed next.
    ASSERT_EQ(Main.Log.Count(QStringLiteral("LoadVerseList")), 1);
    const QStringList args = Main.Log.LastArgs(QStringLiteral("LoadVerseList"));
    // The verse list is logged as one comma-separated argument, so its two ends are checked
    // instead of spelling out 36 numbers.
    EXPECT_TRUE(args[0].startsWith(QStringLiteral("26122,26123,"))) << qPrintable(args[0]);
    EXPECT_TRUE(args[0].endsWith(QStringLiteral(",26157"))) << qPrintable(args[0]);
    EXPECT_EQ(args.mid(1), QStringList({"Chapter", "Active chapter", "KJV"}));
}

TEST_F(FakeMainSample, ItIsTheMainWindowOnlyWhileItLives)
{
    EXPECT_EQ(MainFormIntf, &Main);
    {
        // Constructing a fake makes it the main window, replacing the previous one. Destroying it
        // sets the pointer to null and does not bring the earlier fake back, so code under test
        // should run with the newest one alive.
        TFakeMain second;
        EXPECT_EQ(MainFormIntf, &second);
    }
    EXPECT_EQ(MainFormIntf, nullptr);
}

TEST(FakeMainStores, SettingsStoresLieInATemporaryFolder)
{
    // Taken before the fake exists, to prove that the store location is redirected during its life
    // and put back afterwards.
    const QString userRoot = TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser);
    {
        TFakeMain main;
        EXPECT_NE(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser), userRoot);
        EXPECT_TRUE(main.SaveSettingsPath().startsWith(main.Folder().path()));
        // The trailing slash is part of the contract: the backup folder below is formed by plain
        // concatenation.
        EXPECT_TRUE(main.SaveSettingsPath().endsWith(u'/'));
        EXPECT_TRUE(QDir(main.SaveSettingsPath()).exists());
        EXPECT_EQ(main.AutoSaveSettingsFolder(), main.SaveSettingsPath() + QStringLiteral("Settings Backups"));

        main.SetCustomColorsCommaText(QStringLiteral("ColorA=FFFFFF,ColorB=000000"));
        // Read back through the preferences store as well as the getter, to show that the colours
        // are really written there under Misc.
        EXPECT_EQ(main.GetRzRegIniFilePrefs()->ReadString(QStringLiteral("Misc"), QStringLiteral("CustomColors"), {}),
                  QStringLiteral("ColorA=FFFFFF,ColorB=000000"));
        EXPECT_EQ(main.CustomColorsCommaText(), QStringLiteral("ColorA=FFFFFF,ColorB=000000"));
        // The layout store shares the preferences store under a prefix: section Mine written here
        // appears there as CustomLayout\Mine.
        main.GetRzRegIniFileLayout()->WriteString(QStringLiteral("Mine"), QStringLiteral("Title"), QStringLiteral("x"));
        EXPECT_TRUE(main.GetRzRegIniFilePrefs()->SectionExists(QStringLiteral("CustomLayout\\Mine")));
    }
    EXPECT_EQ(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser), userRoot);
}

TEST(FakeMainStores, DialogFoldersAreRememberedByName)
{
    TFakeMain main;
    QFileDialog dialog;
    const QString kept = main.Folder().file(QStringLiteral("kept"));
    QDir().mkpath(kept);
    // Nothing has been saved under this name yet, so the load reports false.
    EXPECT_FALSE(main.LoadOpenDialogInitialDir(&dialog, QStringLiteral("_Name")));

    // Only the folder part of the file name is remembered. The file itself is never created, but
    // the folder must exist for the load to succeed.
    main.SaveOpenDialogInitialDirFromFilename(kept + QStringLiteral("/file.lxsettings"), QStringLiteral("_Name"));
    EXPECT_TRUE(main.LoadOpenDialogInitialDir(&dialog, QStringLiteral("_Name")));
    EXPECT_EQ(dialog.directory().absolutePath(), kept);

    // A remembered folder that has since been deleted counts as none, so the load reports false
    // again.
    QDir(kept).removeRecursively();
    EXPECT_FALSE(main.LoadOpenDialogInitialDir(&dialog, QStringLiteral("_Name")));
}

TEST(FakeMainPanels, CommentaryAndBookPanelsKeepWhatWasLoaded)
{
    // Declared first so that it is destroyed last, after the panels that refer to its modules.
    TOpenModules modules;
    TLXCommentaryModule *mhcc = modules.AddCommentary(QStringLiteral("Matthew Henry"), QStringLiteral("MHCC"));
    TLXDictionaryModule *nave = modules.AddBook(QStringLiteral("Nave's Topical Bible"), QStringLiteral("Nave"));
    TLXDictionaryModule *easton =
        modules.AddBook(QStringLiteral("Easton's Bible Dictionary"), QStringLiteral("Easton"));
    TFakeMain main;
    TFakeCommentViewer comments;
    TFakeDictViewer books;
    main.CommentPanel = &comments;
    main.DictPanel = &books;

    MainFormIntf->FrameComment()->LoadModuleAndEntryByVerse0(0, 0, false, 1, 1, -1, true);
    EXPECT_EQ(comments.CurrentCommentary(), mhcc);
    EXPECT_EQ(comments.Entry(), 0);
    EXPECT_EQ(comments.GetCurrentViewerModule(), TLXModuleRef(mhcc));

    ILXDictViewer *bookPanel = MainFormIntf->FrameDict();
    // The lookup ignores case and accepts either name: here the full title in lower case, and
    // below the abbreviation Nave in capitals.
    bookPanel->SetDictByName(QStringLiteral("easton's bible dictionary"));
    EXPECT_EQ(books.CurrentDictionary(), easton);
    bookPanel->SetDictByName(QStringLiteral("NAVE"));
    EXPECT_EQ(books.CurrentDictionary(), nave);
    bookPanel->SetDictAndEntry(nave, 1, 0, 0);
    // An unknown name leaves both the book and its entry as they were, so Nave stays at entry 1.
    // The call is still logged, because the log records what was asked and not whether it
    // succeeded.
    bookPanel->SetDictByName(QStringLiteral("Nobody"));
    EXPECT_EQ(books.CurrentDictionary(), nave);
    EXPECT_EQ(books.Entry(), 1);
    EXPECT_EQ(books.Log.Lines(), QStringList({"SetDictByName(easton's bible dictionary)", "SetDictByName(NAVE)",
                                              "SetDictAndEntry(Nave, 1, 0, 0)", "SetDictByName(Nobody)"}));
}
