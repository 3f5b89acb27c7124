// The main window's side of the settings files: what a loaded settings file asks of the main window, in order.
#include "contracts/MainFormSettingsHost.h"
#include "contracts/lxIntf_MainForm.h"
#include "settings/LXSettings.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/support/doubles/OpenModules.h"

#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

class MainFormSettingsHost : public ::testing::Test
{
protected:
    MainFormSettingsHost()
    {
        Main.BiblePanel = &Bible;
        Main.CommentPanel = &Comments;
        Main.DictPanel = &Books;
    }

    TFakeMain Main;
    TFakeBibleViewer Bible;
    TFakeCommentViewer Comments;
    TFakeDictViewer Books;
    TMainFormSettingsHost Host;
};

} // namespace

TEST_F(MainFormSettingsHost, EveryGroupRefreshesTheMainWindowInOrder)
{
    TOpenModules modules;
    modules.AddBook(QStringLiteral("Nave's Topical Bible"), QStringLiteral("Nave"));
    AllowAutoHide = true;
    LayoutLocked = false;
    HookVersePasteHotKey = false;
    Host.SettingsLoaded(TLXSettingsSections::All());
    EXPECT_EQ(Main.Log.Lines(),
              QStringList({"LayoutDataReloaded()", "SettingsReadVisibleTabs()", "SettingsReadBibleMarginLinks()",
                           "SetAutoHideEnabled(true)", "SetVersePasteHotkeyEnabled(false)", "SetToolTipFontsColors()",
                           "SetResourceTabSettings(true)", "UpdateBibleTextDisplays(true, false)",
                           "ReloadCmtyAndDictPanels(null)", "BookmarkChanged()"}));
    EXPECT_EQ(Bible.Log.Names(), QStringList({"ShowFavoriteTabs"}));
    EXPECT_EQ(Books.Log.Names(), QStringList({"ShowFavoriteTabs"}));
    EXPECT_TRUE(Comments.Log.Names().isEmpty());
    LayoutLocked = true;
}

TEST_F(MainFormSettingsHost, SomeGroupsAskForLess)
{
    Host.SettingsLoaded({lxssBookmarks});
    EXPECT_EQ(Main.Log.Lines(), QStringList({"BookmarkChanged()"}));
    Main.Log.Clear();
    Host.SettingsLoaded({lxssBibleAbbreviations});
    EXPECT_EQ(Main.Log.Lines(), QStringList({"UpdateBibleTextDisplays(true, false)", "ReloadCmtyAndDictPanels(null)",
                                             "BookmarkChanged()"}));
    Main.Log.Clear();
    Host.SettingsLoaded({lxssLinks});
    EXPECT_EQ(Main.Log.Lines(), QStringList({"SettingsReadBibleMarginLinks()", "UpdateBibleTextDisplays(true, false)",
                                             "BookmarkChanged()"}));
}

TEST_F(MainFormSettingsHost, FoldersStoresAndListsComeFromTheMainWindow)
{
    EXPECT_EQ(Host.AutoSaveSettingsFolder(), Main.AutoSaveSettingsFolder());
    EXPECT_EQ(Host.LayoutStore(), Main.GetRzRegIniFileLayout());
    Host.UpdateExclusionListsFromPanels();
    EXPECT_EQ(Main.Log.Names(), QStringList({"SettingsWriteBibleMarginLinks", "SettingsWriteVisibleTabs"}));
    QFileDialog dialog;
    Host.SaveDialogFolder(Main.Folder().file(QStringLiteral("a.lxsettings")), QStringLiteral("_Name"));
    EXPECT_TRUE(Host.LoadDialogFolder(&dialog, QStringLiteral("_Name")));
}
