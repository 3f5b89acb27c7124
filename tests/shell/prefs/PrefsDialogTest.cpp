// The preferences dialog on the fake main window: stored values through the controls and back, page titles and notes,
// which panels re-render or reload and which change kinds tool windows hear, shortcut edits, the panel fonts and
// colours dialog and the settings save and load chooser.
#include "contracts/lxIntf_ToolWindow.h"
#include "platform/ShortCut.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsFiles.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "shell/prefs/lxDlg_Prefs_PanelProps.h"
#include "shell/prefs/lxForm_PrefsSaveLoad.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/support/doubles/RecordingToolWindow.h"
#include "uikit/lxColorComboBox.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Settings, the shortcut list, the modal form hook and the dialog itself are process-wide, so the
// fixture resets settings on both sides of each test and drops dialog, owner and hook at the end.
// Tests reach the dialog through Run or ApplyOnce, or install the hook themselves when another
// entry point is under test.
class PrefsDialogTest : public ::testing::Test
{
protected:
    // The owner has to be registered before anything calls GetPrefsDialog, and settings return to
    // their defaults first so that a test only states the values it changes.
    void SetUp() override
    {
        InitSettingsDefaults();
        Main.BiblePanel = &Bible;
        Main.CommentPanel = &Comment;
        Main.DictPanel = &Dict;
        Owner = std::make_unique<QWidget>();
        SetPrefsDialogOwner(Owner.get());
    }
    // The dialog goes first, while its owner still exists; Owner is destroyed only after TearDown,
    // with the other members. Clearing the owner pointer and the hook keeps globals from referring
    // to this fixture or to a test's locals.
    void TearDown() override
    {
        FreePrefsDialog();
        SetPrefsDialogOwner(nullptr);
        SetModalFormHook(nullptr);
        InitSettingsDefaults();
    }

    // Opens the dialog (loading every page) and runs the script in place of the user; returns the modal result.
    int Run(const std::function<int(TDlgPrefs &)> &script)
    {
        // The hook stays installed after Run returns and refers to the script by reference, so it
        // is good only for the Execute call below; the next Run replaces it and TearDown removes
        // it. Any form other than the preferences dialog is answered with mrCancel.
        SetModalFormHook([&](TovForm_Base &form) {
            auto *prefs = qobject_cast<TDlgPrefs *>(&form);
            return prefs ? script(*prefs) : int(mrCancel);
        });
        return GetPrefsDialog()->Execute();
    }
    // Opens, presses Apply, and closes with Cancel.
    void ApplyOnce(const std::function<void(TDlgPrefs &)> &edit = {})
    {
        // Closing with mrCancel means whatever has changed afterwards was written by Apply, and
        // that Cancel did not take it back.
        Run([&](TDlgPrefs &prefs) {
            if (edit)
                edit(prefs);
            prefs.ButtonApply->click();
            return int(mrCancel);
        });
    }
    std::vector<TAutoSettingsFileInfo> Backups()
    {
        std::vector<TAutoSettingsFileInfo> list;
        GetAutoSettingsBackupFiles(Main.AutoSaveSettingsFolder(), list, false);
        return list;
    }

    TFakeMain Main;
    TFakeBibleViewer Bible;
    TFakeCommentViewer Comment;
    TFakeDictViewer Dict;
    TFakeCallLog ToolLog;
    // Built with a reference to ToolLog, which therefore has to be declared above it: members are
    // constructed in this order and destroyed in reverse.
    TRecordingToolWindow Tool{QStringLiteral("Tool"), ToolLog};
    std::unique_ptr<QWidget> Owner;
};

// --- stored value -> control -> stored value after Apply

struct TRoundTrip
{
    const char *Name;
    // Runs on fresh defaults and before the dialog opens, because the controls are filled from the
    // settings on opening.
    std::function<void()> Store;
    // Reads the control before Apply is pressed, so it sees what loading made of the stored value.
    std::function<QString(TDlgPrefs &)> Shown;
    const char *ExpectedShown;
    // Read after the dialog has closed. It need not be the setting that Store wrote: the italics
    // row stores 9 in the Bible properties and expects 0 in the verse list properties, since one
    // choice serves both.
    std::function<QString()> Stored;
    const char *ExpectedStored;
};

TEST_F(PrefsDialogTest, StoredValuesShowInTheirControlsAndComeBackAfterApply)
{
    // Rows pair values that survive with values that have no matching control state. Line height
    // 150 shows "1.5" and returns as 150, but 125 is not offered, shows "Normal" and returns as 0.
    // Numbers outside the spin box range are pulled to its nearest end: an interval of 3 becomes 7
    // and 500 becomes 120. Unknown choices fall back to one fixed button or entry, as tab shape 7
    // does to "Square Corners", stored as 0.
    const std::vector<TRoundTrip> cases = {
        {"line height 0", [] { LineHeight = 0; }, [](TDlgPrefs &p) { return p.CBLineSpacing->currentText(); }, "Normal",
         [] { return QString::number(LineHeight); }, "0"},
        {"line height 100", [] { LineHeight = 100; }, [](TDlgPrefs &p) { return p.CBLineSpacing->currentText(); },
         "1.0", [] { return QString::number(LineHeight); }, "100"},
        {"line height 125", [] { LineHeight = 125; }, [](TDlgPrefs &p) { return p.CBLineSpacing->currentText(); },
         "Normal", [] { return QString::number(LineHeight); }, "0"},
        {"line height 150", [] { LineHeight = 150; }, [](TDlgPrefs &p) { return p.CBLineSpacing->currentText(); },
         "1.5", [] { return QString::number(LineHeight); }, "150"},
        {"margin 85 keeps the first show's 80%", [] { MarginFontPct = 85; },
         [](TDlgPrefs &p) { return p.ComboBoxMarginFontPct->currentText(); }, "80%",
         [] { return QString::number(MarginFontPct); }, "80"},
        {"StudyClick 99", [] { BibleHoverClickAction = 99; }, [](TDlgPrefs &p) { return p.CBscBTCTRL->currentText(); },
         "Open the Topic Guide", [] { return QString::number(BibleHoverClickAction); }, "0"},
        {"StudyClick 12", [] { BibleHoverClickActionAlt = 12; },
         [](TDlgPrefs &p) { return p.CBscBTCTRLALT->currentText(); }, "Search the Bible (Quick Concordance)",
         [] { return QString::number(BibleHoverClickActionAlt); }, "12"},
        {"tab shape 7", [] { RzTabsStyle = 7; }, [](TDlgPrefs &p) { return p.TabShapeGroup->checkedButton()->text(); },
         "Square Corners", [] { return QString::number(RzTabsStyle); }, "0"},
        {"tab shape 3", [] { RzTabsStyle = 3; }, [](TDlgPrefs &p) { return p.TabShapeGroup->checkedButton()->text(); },
         "Cut Corner", [] { return QString::number(RzTabsStyle); }, "3"},
        {"italics 9", [] { BibleViewProperties.ItalicsMode = 9; },
         [](TDlgPrefs &p) { return p.ItalicsGroup->checkedButton()->text(); }, "Normal (Italicized)",
         [] { return QString::number(VerseListViewProperties.ItalicsMode); }, "0"},
        {"KJV tag 5", [] { CopyFormatting.KJVTagOverride = 5; },
         [](TDlgPrefs &p) { return p.KJVTagGroup->checkedButton()->text(); }, "KJV",
         [] { return QString::number(CopyFormatting.KJVTagOverride); }, "0"},
        {"update interval 3", [] { UpdateReminderInterval = 3; },
         [](TDlgPrefs &p) { return p.RzSpinEditCheckUpdateInterval->text(); }, "7",
         [] { return QString::number(UpdateReminderInterval); }, "7"},
        {"update interval 500", [] { UpdateReminderInterval = 500; },
         [](TDlgPrefs &p) { return p.RzSpinEditCheckUpdateInterval->text(); }, "120",
         [] { return QString::number(UpdateReminderInterval); }, "120"},
        {"startup verse 7", [] { StartupVerse = 7; },
         [](TDlgPrefs &p) { return p.StartupVerseGroup->checkedButton()->text(); }, "Proverbs chapter of the day.",
         [] { return QString::number(StartupVerse); }, "1"},
        {"compare Bible no longer open", [] { VerseListCompareVersion = QStringLiteral("GONE"); },
         [](TDlgPrefs &p) { return p.VLDCompareMode->isChecked() ? QStringLiteral("on") : QStringLiteral("off"); },
         "off", [] { return VerseListCompareVersion; }, ""},
        {"widget symbol 25", [] { FavoriteModuleWidgets[0].WidgetIndex = 25; },
         [](TDlgPrefs &p) { return QString::number(p.CBCmtyWidget[0]->currentIndex()); }, "5",
         [] { return QString::number(FavoriteModuleWidgets[0].WidgetIndex); }, "5"},
        {"huge font name", [] { DefaultFontName = QString(10000, u'x'); },
         [](TDlgPrefs &p) { return QString::number(p.FCDefaultTextFont->currentText().size()); }, "10000",
         [] { return QString::number(DefaultFontName.size()); }, "10000"},
        {"pilcrows hidden", [] { BibleViewProperties.ShowParaMarks = false; },
         [](TDlgPrefs &p) { return p.CheckBoxHidePilcrows->isChecked() ? QStringLiteral("hidden") : QString(); },
         "hidden", [] { return BibleViewProperties.ShowParaMarks ? QStringLiteral("shown") : QStringLiteral("no"); },
         "no"},
    };
    for (const TRoundTrip &each : cases) {
        SCOPED_TRACE(each.Name);
        // Without this a row would inherit what the previous row applied, since Apply writes every
        // page back and not just the control under test.
        InitSettingsDefaults();
        each.Store();
        QString shown;
        ApplyOnce([&](TDlgPrefs &prefs) { shown = each.Shown(prefs); });
        EXPECT_EQ(shown, QString::fromUtf8(each.ExpectedShown));
        EXPECT_EQ(each.Stored(), QString::fromUtf8(each.ExpectedStored));
        // Makes the next row build a new dialog, so no control state carries over; the margin row
        // in particular depends on a first show.
        FreePrefsDialog();
    }
}

TEST_F(PrefsDialogTest, PageTitlesAndColourModeNote)
{
    QStringList seen;
    Run([&](TDlgPrefs &prefs) {
        prefs.show();
        for (TPrefsPage page : {ppFontsColors, ppMarginLinks, ppTabAppearance, ppSyncOptions, ppAdditionalOptions}) {
            prefs.OpenPage(page);
            // Adds two entries per page, the title and then the note, with "-" standing for a
            // hidden note, so the five pages give a list of ten.
            seen << prefs.PageTitle() << (prefs.ColorModeNoteVisible() ? prefs.ColorModeNote() : QStringLiteral("-"));
        }
        prefs.hide();
        return int(mrCancel);
    });
    // The text names the current colour mode, so this expectation holds only while the default
    // settings leave the dialog in light mode.
    const QString light = QStringLiteral("Color settings apply to the current color mode (Light).");
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Fonts and Colors"), light,
                                 QStringLiteral("Bible and Verse List Panels: Margin Links"), QStringLiteral("-"),
                                 QStringLiteral("Library Tabs: Tab Appearance"), light, QStringLiteral("Sync Options"),
                                 QStringLiteral("-"), QStringLiteral("Bible and Verse List Panels: Additional Options"),
                                 light}));
}

TEST_F(PrefsDialogTest, OpensAtTheRequestedPageOrTheLastOne)
{
    // ppPageCount is not a page, so a hook that never ran cannot pass for one that saw the right
    // page.
    TPrefsPage shown = ppPageCount;
    auto record = [&](TDlgPrefs &prefs) {
        // Has to be read before OpenPage below moves the dialog on to another page.
        shown = prefs.ActivePage();
        prefs.show();
        // Leaves the dialog on a page that none of the calls below ask for, so landing there again
        // can only come from remembering it.
        prefs.OpenPage(ppStudyClick);
        prefs.hide();
        return int(mrCancel);
    };
    // Installs the hook directly because ExecutePrefsDialog is the call under test, while Run
    // would go through Execute and skip the page argument.
    SetModalFormHook([&](TovForm_Base &form) { return record(*qobject_cast<TDlgPrefs *>(&form)); });
    ExecutePrefsDialog(ppVisibleTabs);
    EXPECT_EQ(shown, ppVisibleTabs);
    // ppPageCount asks for no particular page. The previous run ended on ppStudyClick, so that is
    // where this one opens; the next call shows that a real page still wins over the remembered
    // one.
    ExecutePrefsDialog(ppPageCount);
    EXPECT_EQ(shown, ppStudyClick);
    ExecutePrefsDialog(ppFontsColors);
    EXPECT_EQ(shown, ppFontsColors);
}

TEST_F(PrefsDialogTest, TheWheelOverAListScrollsThePageWithoutChangingTheValue)
{
    QString before;
    QString after;
    Run([&](TDlgPrefs &prefs) {
        prefs.show();
        prefs.OpenPage(ppFontsColors);
        before = prefs.FCDefaultTextSize->currentText();
        const QPointF at(5, 5);
        // An angle delta of -120 is one notch towards the user, which would normally move a combo
        // box to its next entry.
        QWheelEvent wheel(at, prefs.FCDefaultTextSize->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers synchronously, so the value can be read straight afterwards without
        // running the event loop.
        QApplication::sendEvent(prefs.FCDefaultTextSize, &wheel);
        after = prefs.FCDefaultTextSize->currentText();
        prefs.hide();
        return int(mrCancel);
    });
    // An empty list would make the comparison below hold without proving anything.
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
}

// --- what Apply refreshes

struct TApplyCase
{
    const char *Name;
    std::function<void(TDlgPrefs &)> Edit;
    // The exact mask LastMarks must return after the first Apply; an extra bit fails the row just
    // as a missing one does.
    unsigned Marks;
    bool BiblesRendered;
    bool LibraryReloaded;
    // Empty means the tool window must not be called at all, not that it is called with an empty
    // set.
    TPropsChangeTypes Notified;
};

TEST_F(PrefsDialogTest, ApplyRefreshesExactlyWhatChanged)
{
    TPropsChangeTypes bibles{pcBible, pcVerseList, pcConcordanceView};
    TPropsChangeTypes everything{pcDefault, pcBible, pcVerseList, pcConcordanceView, pcBook, pcCommentary};
    // An edit has to land on something other than the default, because marks come from
    // differences; the "nothing" row shows that pressing Apply alone sets none. The verse
    // hyperlinking row touches only books and commentaries, so Bibles must not render again, while
    // underlining links reaches all the panels and the default kind too.
    const std::vector<TApplyCase> cases = {
        {"verse-widget colour", [](TDlgPrefs &p) { p.FCVerseWidgetColor->SetColor(QColor(0x12, 0x34, 0x56)); },
         pmBible | pmVerseList, true, false, bibles},
        {"underline links", [](TDlgPrefs &p) { p.CheckBoxUnderlineLinks->toggle(); }, pmAllFour | pmDefault, true, true,
         everything},
        {"verse hyperlinking style", [](TDlgPrefs &p) { p.LinkMultipleGroup->button(1)->setChecked(true); },
         pmBook | pmCommentary, false, true, TPropsChangeTypes{pcBook, pcCommentary}},
        {"line height", [](TDlgPrefs &p) { p.CBLineSpacing->setCurrentIndex(6); }, pmAllFour | pmDefault, true, true,
         everything},
        {"nothing", [](TDlgPrefs &) {}, 0, false, false, TPropsChangeTypes{}},
    };
    for (const TApplyCase &each : cases) {
        SCOPED_TRACE(each.Name);
        InitSettingsDefaults();
        // Both logs are emptied after the reset so that the counts below belong to this row alone.
        Main.Log.Clear();
        ToolLog.Clear();
        unsigned marks = 99;
        // A second Apply without edits refreshes nothing and still backs up.
        unsigned second = 99;
        Run([&](TDlgPrefs &prefs) {
            each.Edit(prefs);
            prefs.ButtonApply->click();
            marks = prefs.LastMarks();
            // Removes the backup made by the first Apply, so the single one found after the run
            // must come from the second.
            QDir(Main.AutoSaveSettingsFolder()).removeRecursively();
            prefs.ButtonApply->click();
            second = prefs.LastMarks();
            return int(mrCancel);
        });
        EXPECT_EQ(marks, each.Marks);
        EXPECT_EQ(second, 0u);
        // The count covers both Applies, so 1 also shows that the second one rendered nothing
        // again.
        EXPECT_EQ(Main.Log.Count(QStringLiteral("UpdateBibleTextDisplays")), each.BiblesRendered ? 1 : 0);
        // The fake has no books or commentaries open, so the library panels reload only with such modules.
        EXPECT_EQ(Main.Log.Count(QStringLiteral("ReloadCmtyAndDictPanels")), 0);
        const QStringList notified = ToolLog.Lines();
        // All change kinds of one Apply arrive in a single call, not one call per kind.
        EXPECT_EQ(notified.size(), each.Notified.IsEmpty() ? 0 : 1) << notified.join(u'\n').toStdString();
        if (!each.Notified.IsEmpty() && !notified.isEmpty()) {
            // The log holds text, so the set is looked for as the decimal form of its bits.
            EXPECT_TRUE(notified.front().contains(QString::number(each.Notified.Bits())))
                << notified.front().toStdString();
        }
        // An assertion rather than an expectation, because front() below needs an entry.
        ASSERT_EQ(Backups().size(), 1u);
        EXPECT_EQ(Backups().front().Description, QStringLiteral("Preferences Applied"));
        FreePrefsDialog();
    }
}

TEST_F(PrefsDialogTest, CancelDropsShortcutEditsApplyKeepsThem)
{
    TlxCustomShortcutManager empty;
    // The shortcut list is global, so the test starts from a known empty one and empties it again
    // at the end.
    GlobalCustomShortcuts.Assign(empty);
    const TShortCut key = TShortCut(scCtrl | scAlt | 'K');
    Run([&](TDlgPrefs &) {
        // The edit goes straight into the global list while the dialog is open, so Cancel has to
        // restore the list as it stood on opening.
        GlobalCustomShortcuts._Add_ByAbbreviation(key, csaModule, QStringLiteral("KJV"), false);
        return int(mrCancel);
    });
    EXPECT_EQ(GlobalCustomShortcuts.Count(), 0);
    Run([&](TDlgPrefs &prefs) {
        GlobalCustomShortcuts._Add_ByAbbreviation(key, csaModule, QStringLiteral("KJV"), false);
        // Apply makes the edited list the one that Cancel keeps: the same edit followed by the
        // same mrCancel now leaves one shortcut instead of none.
        prefs.ButtonApply->click();
        return int(mrCancel);
    });
    EXPECT_EQ(GlobalCustomShortcuts.Count(), 1);
    GlobalCustomShortcuts.Assign(empty);
}

TEST_F(PrefsDialogTest, CustomColoursAreSharedAndStoredAtClose)
{
    // The hex digits run blue, green, red, and the letter picks the slot: ColorA=0000FF is red in
    // slot 0 of Qt's custom colours, which every colour dialog in the process shares.
    Main.SetCustomColorsCommaText(QStringLiteral("ColorA=0000FF,ColorB=00FF00"));
    Run([&](TDlgPrefs &) {
        EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::red));
        // Slot 2 is ColorC, and red 10, green 20, blue 30 is written back in reverse as 302010.
        // The run ends in Cancel, so the colours are stored however the dialog closes.
        QColorDialog::setCustomColor(2, QColor(0x10, 0x20, 0x30));
        return int(mrCancel);
    });
    const QString stored = Main.CustomColorsCommaText();
    // Only the start is compared, as entries for the remaining slots may follow.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("ColorA=0000FF,ColorB=00FF00,ColorC=302010"))) << stored.toStdString();
}

TEST_F(PrefsDialogTest, BadCustomColourTextIsIgnored)
{
    // Custom colours outlive a test, so slot 0 gets a known value that none of the entries below
    // would produce.
    QColorDialog::setCustomColor(0, Qt::white);
    // Each entry breaks one rule: zz is not hex, Color has no slot letter, ColorQ would be a
    // seventeenth slot where Qt has sixteen, and 1000000 is one above the largest colour, FFFFFF.
    // The run of commas adds thousands of empty entries.
    CustomColorsFromCommaText(QStringLiteral("ColorA=zz,Color=1,ColorQ=000000,ColorA=1000000,") + QString(10000, u','));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white));
}

// --- the panel fonts and colours dialog

TEST_F(PrefsDialogTest, PanelPropertiesUseDefaultsAndApplyThenCancel)
{
    // The panel starts with a font of its own, so switching to the defaults later has both a name
    // and a size to replace.
    BibleViewProperties.UseDefaultFont = false;
    BibleViewProperties.Font.FontName = QStringLiteral("Courier");
    BibleViewProperties.Font.Size = 20;
    TDlgPrefs *prefs = GetPrefsDialog();
    // The panel dialog is a child of the preferences dialog, so it is freed with it and must not
    // be deleted here.
    TDlgPrefs_PanelProps *panels = prefs->findChild<TDlgPrefs_PanelProps *>();
    ASSERT_TRUE(panels);
    // Called by hand to load the controls from the settings, because this test never runs the
    // dialog through Execute.
    panels->UpdatePanelPropChoices();
    EXPECT_TRUE(panels->Groups[0].Font->isEnabled());
    EXPECT_EQ(panels->Groups[0].Size->currentText(), QStringLiteral("20"));
    panels->Groups[0].UseDefaults->setChecked(true);
    for (QWidget *control :
         {static_cast<QWidget *>(panels->Groups[0].Font), static_cast<QWidget *>(panels->Groups[0].Size),
          static_cast<QWidget *>(panels->Groups[0].TextColor), static_cast<QWidget *>(panels->Groups[0].Background)})
        EXPECT_FALSE(control->isEnabled());
    // The size list begins at 6 and rises by one, so an entry's index is its size minus 6: size 12
    // sits at index 6.
    panels->TxtSizeTreeviews->setCurrentIndex(12 - 6);
    // Apply writes and refreshes at once; the later Cancel keeps what it wrote.
    panels->ButtonApply->click();
    panels->CancelBtn->click();
    EXPECT_TRUE(BibleViewProperties.UseDefaultFont);
    // Choosing the defaults also copies them into the panel's own font, so Courier at 20 is
    // overwritten rather than just bypassed.
    EXPECT_EQ(BibleViewProperties.Font.FontName, DefaultFontName);
    EXPECT_EQ(BibleViewProperties.Font.Size, DefaultFontSize);
    EXPECT_EQ(TreeviewProperties.FontSize, 12);
    EXPECT_EQ(Main.Log.Count(QStringLiteral("UpdateBibleTextDisplays")), 1);
    // This dialog asks for the library reload even though the fake has no books open, whereas
    // Apply in the main dialog leaves it out in that case.
    EXPECT_EQ(Main.Log.Count(QStringLiteral("ReloadCmtyAndDictPanels")), 1);
    ASSERT_EQ(ToolLog.Lines().size(), 1);
    // Tree views are included because their text size changed, and pcDefault is absent because the
    // default font itself did not.
    const TPropsChangeTypes types{pcBible, pcVerseList, pcBook, pcCommentary, pcTreeViews, pcConcordanceView};
    EXPECT_TRUE(ToolLog.Lines().front().contains(QString::number(types.Bits())));
}

// --- the save and load chooser

TEST_F(PrefsDialogTest, SaveLoadChooserWithoutBackupsAndCancel)
{
    // Earlier tests may have left backups in this folder, and the empty list needs none.
    QDir(Main.AutoSaveSettingsFolder()).removeRecursively();
    TFormPrefsSaveLoad dialog;
    dialog.LoadBackups(Main.AutoSaveSettingsFolder());
    EXPECT_EQ(dialog.ListBoxBackups->count(), 0);
    // Restoring needs a selected backup, while saving is possible without any.
    EXPECT_FALSE(dialog.ButtonRestore->isEnabled());
    EXPECT_TRUE(dialog.ButtonSave->isEnabled());
    EXPECT_FALSE(dialog.OKBtn->isVisible());
    SetModalFormHook([](TovForm_Base &) { return int(mrCancel); });
    EXPECT_FALSE(ExecutePrefsSaveLoad(nullptr));
}

TEST_F(PrefsDialogTest, SaveLoadChooserListsBackupsNewestFirst)
{
    AutoBackupSettings(QStringLiteral("Lectrix Startup"), Main.AutoSaveSettingsFolder());
    TFormPrefsSaveLoad dialog;
    dialog.LoadBackups(Main.AutoSaveSettingsFolder());
    // At least one, not exactly one, because the folder is not emptied first; the newest entry
    // must still be the one just made.
    ASSERT_GE(dialog.ListBoxBackups->count(), 1);
    EXPECT_TRUE(dialog.ListBoxBackups->item(0)->text().endsWith(QStringLiteral(" (Lectrix Startup)")));
    // The newest backup is selected on loading, which is what enables Restore; clearing the
    // selection below has to disable it again.
    EXPECT_EQ(dialog.ListBoxBackups->currentRow(), 0);
    EXPECT_TRUE(dialog.ButtonRestore->isEnabled());
    dialog.ListBoxBackups->clearSelection();
    EXPECT_FALSE(dialog.ButtonRestore->isEnabled());
}

} // namespace

// "Misc. Options": the long option texts wrap at the dialog's width (no sideways scrolling), and the update reminder
// with its "Check Now" link shows exactly when an update site is configured; the link opens the update page.
TEST_F(PrefsDialogTest, MiscOptionsWrapAndOfferUpdatesOnlyWithAnUpdateSite)
{
    // Both rounds use the same dialog, as it is not freed in between, so the reminder's visibility
    // has to be worked out again on each opening.
    for (const bool site : {false, true}) {
        TDlgPrefs::Hooks().UpdateSiteConfigured = [site] { return site; };
        Run([&](TDlgPrefs &prefs) {
            prefs.show();
            prefs.OpenPage(ppMiscOptions);
            // Widths and scroll ranges are settled only once the window is on screen and pending
            // layout events have run; measuring earlier would read provisional sizes.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&prefs));
            QCoreApplication::processEvents();
            auto *page = qobject_cast<QScrollArea *>(prefs.PageControl->currentWidget());
            EXPECT_TRUE(page);
            // Google Test's ASSERT macros return without a value and cannot be used in a lambda
            // that returns int, so the null case is left by hand.
            if (!page)
                return int(mrCancel);
            // A maximum of 0 means the content fits and there is nothing to scroll sideways.
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << "site " << site;
            const QCheckBox *longest = prefs.CheckBoxConsolidateChapRefsVerseListCopy;
            // Maps the check box's right edge into page coordinates: a box starting at 20 and 500
            // wide ends at 520, and the viewport must be at least that wide.
            EXPECT_LE(longest->mapTo(page->widget(), QPoint(longest->width(), 0)).x(), page->viewport()->width());
            EXPECT_EQ(prefs.GroupUpdateCheck->isVisible(), site);
            EXPECT_EQ(prefs.LinkCheckNow->isVisible(), site);
            EXPECT_EQ(prefs.LinkCheckNow->text(), QStringLiteral("Check Now"));
            // Clicked only in the round with a site, which is why exactly one page opening is
            // expected at the end.
            if (site)
                prefs.LinkCheckNow->click();
            prefs.hide();
            return int(mrCancel);
        });
    }
    // The hook is static and outlives the fixture, whose TearDown does not reset it.
    TDlgPrefs::Hooks().UpdateSiteConfigured = nullptr;
    EXPECT_EQ(Main.Log.Count(QStringLiteral("OpenUpdateWebPage")), 1);
}
