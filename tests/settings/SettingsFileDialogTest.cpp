// The "Settings File" dialog and the save and load flows, driven as a user would: boxes ticked, buttons pressed,
// file dialogs and questions answered in advance.
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsHost.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/lxForm_SaveLoadSettings.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeCallLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// A host that records what the flows ask of the main window.
class TRecordingHost : public ILXSettingsHost
{
public:
    // The flows find their host through the global SettingsHost, so constructing one registers it
    // and destroying it clears the pointer. One host may be alive at a time, and it must outlive
    // the flow under test.
    explicit TRecordingHost(QString folder) : FFolder(std::move(folder)) { SettingsHost = this; }
    ~TRecordingHost() override { SettingsHost = nullptr; }
    QString AutoSaveSettingsFolder() override { return FFolder; }
    TRzRegIniFile *LayoutStore() override { return &Layouts; }
    // Returning false does not stop the flow: the save test still goes on to its file dialog.
    bool LoadDialogFolder(QFileDialog *dialog, const QString &settingsName) override
    {
        Log.Record(QStringLiteral("LoadDialogFolder"), {dialog->windowTitle(), settingsName});
        return false;
    }
    void SaveDialogFolder(const QString &fileName, const QString &settingsName) override
    {
        Log.Record(QStringLiteral("SaveDialogFolder"), {QFileInfo(fileName).fileName(), settingsName});
    }
    void UpdateExclusionListsFromPanels() override { Log.Record(QStringLiteral("UpdateExclusionListsFromPanels")); }
    void SettingsLoaded(TLXSettingsSections chosen) override
    {
        // The bits are logged in hexadecimal, so bookmarks (0x02) with module shortcuts (0x10)
        // read as "12".
        Log.Record(QStringLiteral("SettingsLoaded"), {QString::number(chosen.Bits(), 16)});
    }

    TRzRegIniFile Layouts{QStringLiteral("Software\\Lectrix\\CustomLayout")};
    TFakeCallLog Log;

private:
    QString FFolder;
};

// Runs one action each time the dialog shows, in turn, once the dialog's modal run has started.
class TDialogDriver : public QObject
{
public:
    using TAction = std::function<void(TFormSaveLoadSettings &)>;
    explicit TDialogDriver(std::vector<TAction> actions) : FActions(std::move(actions))
    {
        // The flows create their dialog themselves and do not return until it closes, so the test
        // has no pointer to it. A filter on the application object sees the events of its widgets
        // and catches the dialog as it shows. The driver must therefore be alive before the flow
        // is called.
        qApp->installEventFilter(this);
    }
    ~TDialogDriver() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<TFormSaveLoadSettings *>(watched);
        // For other widgets the cast gives null and the event passes through. Once the actions are
        // used up, a further dialog gets none and stays open, so a test must supply one action for
        // each time the dialog is expected to show.
        if (dialog && event->type() == QEvent::Show && FNext < FActions.size()) {
            Shown << dialog->windowTitle() + QStringLiteral(": ") + dialog->LabelInfo->text();
            TAction action = FActions[FNext++];
            // The Show event arrives before the modal loop has begun. A zero timer puts the click
            // off until that loop runs, and with the dialog as context the action is dropped if
            // the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [dialog, action] { action(*dialog); });
        }
        return QObject::eventFilter(watched, event);
    }

    QStringList Shown;

private:
    std::vector<TAction> FActions;
    size_t FNext = 0;
};

// Ticks exactly these boxes and presses OK.
TDialogDriver::TAction Choose(TLXSettingsSections sections)
{
    return [sections](TFormSaveLoadSettings &dialog) {
        dialog.CheckSections(sections);
        dialog.OKBtn->click();
    };
}

TDialogDriver::TAction Cancel()
{
    return [](TFormSaveLoadSettings &dialog) { dialog.CancelBtn->click(); };
}

class SettingsFileDialog : public TSettingsTest
{
protected:
    // Members are built in the order they are declared, so Backups has to stand before Host, whose
    // constructor takes it. It is just a path at this point: the folder is not created here, and a
    // later test checks that it is still absent.
    QString Backups = Folder.file(QStringLiteral("Settings Backups"));
    TRecordingHost Host{Backups};
    TDialogAnswers Answers;
};

} // namespace

TEST_F(SettingsFileDialog, TheDialogOffersTheNineGroupsInItsOrder)
{
    TFormSaveLoadSettings dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings File"));
    // lxssAll has no box of its own, so it is gone from what CheckedSections returns. The names
    // then come in the dialog's order, tabs first, and not in the order given here.
    dialog.CheckSections({lxssMost, lxssModuleShortcuts, lxssTabs, lxssAll});
    EXPECT_EQ(dialog.CheckedSections(), TLXSettingsSections({lxssMost, lxssModuleShortcuts, lxssTabs}));
    EXPECT_EQ(dialog.CheckSectionsNameList(),
              QStringLiteral("Visible Library Tabs\nModule Shortcuts\nAll Other Preferences"));
    dialog.EnableSections({lxssBookmarks});
    EXPECT_TRUE(dialog.CheckBoxBookmarks->isEnabled());
    EXPECT_FALSE(dialog.CheckBoxPrefs->isEnabled());
    EXPECT_EQ(dialog.SaveDialog1->windowTitle(), QStringLiteral("Save Lectrix Settings File"));
    EXPECT_EQ(dialog.SaveDialog1->defaultSuffix(), QStringLiteral("lxsettings"));
    EXPECT_EQ(dialog.OpenDialog1->nameFilters(),
              QStringList({"Lectrix Settings Files (*.lxsettings)", "All Files (*.*)"}));
}

TEST_F(SettingsFileDialog, SaveFlowWritesTheChosenGroupsAndRemembersThem)
{
    const QString file = Folder.file(QStringLiteral("mine.lxsettings"));
    Answers.Files = {file};
    const TLXSettingsSections before = SavedSectionsChoice;
    TDialogDriver driver({Choose({lxssBookmarks, lxssTabs})});
    ShowSaveSettingsDialog();
    EXPECT_EQ(driver.Shown, QStringList({"Save Lectrix Settings: Select which kind of settings you want to save."}));
    EXPECT_EQ(Answers.FileDialogTitles, QStringList({"Save Lectrix Settings File"}));
    // The exclusion lists are brought in from the panels first, so a file saved afterwards has the
    // current ones. The folder is remembered last, once a file name is known.
    EXPECT_EQ(Host.Log.Lines(),
              QStringList({"UpdateExclusionListsFromPanels()",
                           "LoadDialogFolder(Save Lectrix Settings File, _LastSettingsLoadSaveDirectory)",
                           "SaveDialogFolder(mine.lxsettings, _LastSettingsLoadSaveDirectory)"}));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(ReadSavedSections(*ReadSettingsFile(file)), TLXSettingsSections({lxssBookmarks, lxssTabs}));
    EXPECT_EQ(SavedSectionsChoice, TLXSettingsSections({lxssBookmarks, lxssTabs}));
    EXPECT_TRUE(Answers.MessageBoxes.empty());
    SavedSectionsChoice = before;
}

TEST_F(SettingsFileDialog, SavingNothingAsksAgain)
{
    // Pressing OK with no box ticked brings a message and shows the dialog again, so two actions
    // are needed, and the second one cancels to end the flow.
    TDialogDriver driver({Choose({}), Cancel()});
    ShowSaveSettingsDialog();
    EXPECT_EQ(driver.Shown.size(), 2);
    EXPECT_EQ(Answers.Texts(), QStringList({"Please select which settings you want to save."}));
    EXPECT_TRUE(Answers.FileDialogTitles.isEmpty());
}

TEST_F(SettingsFileDialog, ACancelledFileDialogSavesNothing)
{
    TDialogDriver driver({Choose({lxssBookmarks})});
    ShowSaveSettingsDialog();
    EXPECT_EQ(Answers.FileDialogTitles.size(), 1);
    EXPECT_EQ(Host.Log.Count(QStringLiteral("SaveDialogFolder")), 0);
    EXPECT_TRUE(QDir(Folder.path()).entryList({QStringLiteral("*.lxsettings")}).isEmpty());
}

TEST_F(SettingsFileDialog, LoadFlowReplacesTheChosenGroupsAfterABackup)
{
    const QString file = Folder.file(QStringLiteral("saved.lxsettings"));
    LastSearchedVersion = QStringLiteral("WEB");
    BookmarkTitles[3] = QStringLiteral("Saved title");
    SaveSettingsToFile({lxssBookmarks, lxssModuleShortcuts, lxssTabs}, file);
    // The saved and the current values differ so that each check shows which one won.
    // LastSearchedVersion belongs to lxssMost, which was not saved in this file, so it must stay
    // "KJV", while the bookmark title comes back from the file.
    LastSearchedVersion = QStringLiteral("KJV");
    BookmarkTitles[3] = QStringLiteral("Current title");

    Answers.Files = {file};
    Answers.Buttons = {QMessageBox::Yes};
    // Starting at true makes the later check fail if the dialog's action never ran.
    bool prefsEnabled = true;
    TDialogDriver driver({[&](TFormSaveLoadSettings &dialog) {
        prefsEnabled = dialog.CheckBoxPrefs->isEnabled() || dialog.CheckBoxPrefs->isChecked();
        EXPECT_TRUE(dialog.CheckBoxVisibleTabs->isChecked());
        dialog.CheckSections({lxssBookmarks, lxssModuleShortcuts});
        dialog.OKBtn->click();
    }});
    EXPECT_TRUE(LoadSettingsFromFile(nullptr));
    EXPECT_FALSE(prefsEnabled);
    ASSERT_EQ(Answers.MessageBoxes.size(), 1u);
    const TovMessageBoxRequest &question = Answers.MessageBoxes[0];
    EXPECT_EQ(question.Icon, QMessageBox::Warning);
    EXPECT_EQ(question.DefaultButton, QMessageBox::No);
    EXPECT_EQ(question.Text, QStringLiteral("Warning: You are about to REPLACE the following settings in Lectrix with "
                                            "the settings from \"saved.lxsettings\"\n\nModule Shortcuts\nBookmarks\n\n"
                                            "Are you sure you wish to proceed?"));
    EXPECT_EQ(BookmarkTitles[3], QStringLiteral("Saved title"));
    EXPECT_EQ(LastSearchedVersion, QStringLiteral("KJV"));
    EXPECT_EQ(Host.Log.LastArgs(QStringLiteral("SettingsLoaded")), QStringList({"12"}));
    std::vector<TAutoSettingsFileInfo> backups;
    GetAutoSettingsBackupFiles(Backups, backups, true);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Description, QStringLiteral("Before loading settings file"));
}

TEST_F(SettingsFileDialog, ConfirmationWarnsWhenSomeSettingsWaitForARestart)
{
    SaveSettingsToFile({lxssAll}, Folder.file(QStringLiteral("{Preferences Applied}1.lxsettings")));
    // The description and time come from this record, and the message names them in place of the
    // file. Handing over a record also skips the file dialog.
    const TAutoSettingsFileInfo backup{Folder.file(QStringLiteral("{Preferences Applied}1.lxsettings")),
                                       QStringLiteral("Preferences Applied"),
                                       QDateTime(QDate(2024, 6, 3), QTime(9, 30))};
    TDialogDriver driver({Choose({lxssMost})});
    EXPECT_FALSE(LoadSettingsFromFile(&backup));
    EXPECT_TRUE(Answers.FileDialogTitles.isEmpty());
    // No answer was set for the question, so it does not count as Yes, and a second box reports
    // that nothing was loaded.
    ASSERT_EQ(Answers.MessageBoxes.size(), 2u);
    const QString when = QLocale().toString(backup.SaveTime, QLocale::ShortFormat);
    // The note about the next start comes with lxssMost; the load of bookmarks and shortcuts above
    // asks without it.
    EXPECT_EQ(Answers.MessageBoxes[0].Text,
              QStringLiteral("Warning: You are about to REPLACE the following settings in Lectrix with the settings "
                             "from \"%1 (Preferences Applied)\"\n\nAll Other Preferences\n\n(Some of the new settings "
                             "may not become active until the next time Lectrix is started.)\n\nAre you sure you wish "
                             "to proceed?")
                  .arg(when));
    EXPECT_EQ(Answers.MessageBoxes[1].Text, QStringLiteral("No settings were loaded."));
    EXPECT_EQ(Host.Log.Count(QStringLiteral("SettingsLoaded")), 0);
}

TEST_F(SettingsFileDialog, NothingIsLoadedFromABadFileOrWhenTheUserStops)
{
    // No driver exists yet, so the file has to be refused before the dialog that picks groups
    // would show.
    const QString bad = Folder.write(QStringLiteral("bad.lxsettings"), "not a settings file");
    Answers.Files = {bad};
    EXPECT_FALSE(LoadSettingsFromFile(nullptr));
    EXPECT_EQ(Answers.Texts(), QStringList({"Invalid settings file."}));

    const QString file = Folder.file(QStringLiteral("good.lxsettings"));
    SaveSettingsToFile({lxssBookmarks}, file);
    Answers.Files = {file};
    TDialogDriver driver({Cancel()});
    EXPECT_FALSE(LoadSettingsFromFile(nullptr));
    EXPECT_EQ(Answers.Texts().last(), QStringLiteral("No settings were loaded."));
    EXPECT_FALSE(LoadSettingsFromFile(nullptr));
    EXPECT_EQ(Host.Log.Count(QStringLiteral("SettingsLoaded")), 0);
    // A user who stops at this point gets no backup either: not even the folder is made.
    EXPECT_FALSE(QDir(Backups).exists());
}
