// The "Settings File" dialog and the save and load flows.
#include "settings/lxForm_SaveLoadSettings.h"

#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsHost.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "uikit/ovDialogSeams.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

const QString LastSettingsLoadSaveDirectory = QStringLiteral("_LastSettingsLoadSaveDirectory");

namespace {

const QString Caption = QStringLiteral("Lectrix");
const QString FileFilter = QStringLiteral("Lectrix Settings Files (*.lxsettings);;All Files (*.*)");

std::unique_ptr<QFileDialog> SettingsFileDialog(QWidget *owner, const QString &title, const QString &name,
                                                QFileDialog::AcceptMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(owner, title, QString(), FileFilter);
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("lxsettings"));
    return dialog;
}

// The main window's side; installed by the shell before any settings file is saved or loaded.
ILXSettingsHost &Host()
{
    if (!SettingsHost)
        throw Exception(QStringLiteral("The settings host is not installed."));
    return *SettingsHost;
}

void Tell(QMessageBox::Icon icon, const QString &text)
{
    ovMessageBox(nullptr, {icon, Caption, text, QMessageBox::Ok, QMessageBox::Ok});
}

QString ConfirmationText(const TAutoSettingsFileInfo *backupInfo, const QString &fileName,
                         const TFormSaveLoadSettings &dialog)
{
    const QString source =
        backupInfo ? QStringLiteral("%1 (%2)").arg(QLocale().toString(backupInfo->SaveTime, QLocale::ShortFormat),
                                                   backupInfo->Description)
                   : QFileInfo(fileName).fileName();
    QString text = QStringLiteral("Warning: You are about to REPLACE the following settings in Lectrix with the "
                                  "settings from \"%1\"\n\n%2")
                       .arg(source, dialog.CheckSectionsNameList());
    const TLXSettingsSections chosen = dialog.CheckedSections();
    if (chosen.Contains(lxssMost) || chosen.Contains(lxssModuleFileLocations))
        text += QStringLiteral("\n\n(Some of the new settings may not become active until the next time Lectrix is "
                               "started.)");
    return text + QStringLiteral("\n\nAre you sure you wish to proceed?");
}

// Reads the chosen groups and lets the main window take them up; the caller catches failures.
void ApplySettingsFile(TRzRegIniFile &fileStore, TLXSettingsSections chosen)
{
    // A backup that cannot be written is told once; the chosen file is loaded all the same.
    BackupSettingsTellingOnce(QStringLiteral("Before loading settings file"), Host().AutoSaveSettingsFolder());
    ReadSettings(fileStore, chosen);
    if (chosen.Contains(lxssCustomLayouts) && Host().LayoutStore())
        ImportCustomLayouts(fileStore, *Host().LayoutStore());
    Host().SettingsLoaded(chosen);
}

} // namespace

TFormSaveLoadSettings::TFormSaveLoadSettings(QWidget *aOwner) : TovDlg_Base(aOwner)
{
    setObjectName(QStringLiteral("FormSaveLoadSettings"));
    setWindowTitle(QStringLiteral("Settings File"));
    // The guide's section on the preferences and settings files.
    SetHelpContext(1530);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    auto *content = new QVBoxLayout();
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(10);
    content->addWidget(LabelInfo);
    auto *boxes = new QGridLayout();
    content->addLayout(boxes);
    ContentLayout()->addLayout(content);

    auto box = [&](QCheckBox *&field, const char *name, const QString &text, TLXSettingsSection section, int index) {
        field = new QCheckBox(text, this);
        field->setObjectName(QLatin1String(name));
        boxes->addWidget(field, index % 5, index / 5);
        FBoxes[size_t(index)] = {field, section};
    };
    box(CheckBoxVisibleTabs, "CheckBoxVisibleTabs", QStringLiteral("Visible Library Tabs"), lxssTabs, 0);
    box(CheckBoxMarginLinks, "CheckBoxMarginLinks", QStringLiteral("Bible Margin Links"), lxssLinks, 1);
    box(CheckBoxModuleSets, "CheckBoxModuleSets", QStringLiteral("Module Sets"), lxssModuleSets, 2);
    box(CheckBoxModuleShortcuts, "CheckBoxModuleShortcuts", QStringLiteral("Module Shortcuts"), lxssModuleShortcuts, 3);
    box(CheckBoxBibleAbbreviations, "CheckBoxBibleAbbreviations", QStringLiteral("Bible Book Abbreviations"),
        lxssBibleAbbreviations, 4);
    box(CheckBoxBookmarks, "CheckBoxBookmarks", QStringLiteral("Bookmarks"), lxssBookmarks, 5);
    box(CheckBoxModuleFileLocations, "CheckBoxModuleFileLocations", QStringLiteral("Module File Locations"),
        lxssModuleFileLocations, 6);
    box(CheckBoxLayouts, "CheckBoxLayouts", QStringLiteral("Custom Layouts"), lxssCustomLayouts, 7);
    box(CheckBoxPrefs, "CheckBoxPrefs", QStringLiteral("All Other Preferences"), lxssMost, 8);

    SaveDialog1 = SettingsFileDialog(this, QStringLiteral("Save Lectrix Settings File"), QStringLiteral("SaveDialog1"),
                                     QFileDialog::AcceptSave);
    SaveDialog1->selectFile(QStringLiteral("Lectrix Settings"));
    OpenDialog1 = SettingsFileDialog(this, QStringLiteral("Load Lectrix Settings File"), QStringLiteral("OpenDialog1"),
                                     QFileDialog::AcceptOpen);
}

TFormSaveLoadSettings::~TFormSaveLoadSettings() = default;

void TFormSaveLoadSettings::EnableSections(TLXSettingsSections sections)
{
    for (const TGroupBox &group : FBoxes)
        group.Box->setEnabled(sections.Contains(group.Section));
}

void TFormSaveLoadSettings::CheckSections(TLXSettingsSections sections)
{
    for (const TGroupBox &group : FBoxes)
        group.Box->setChecked(sections.Contains(group.Section));
}

TLXSettingsSections TFormSaveLoadSettings::CheckedSections() const
{
    TLXSettingsSections result;
    for (const TGroupBox &group : FBoxes) {
        if (group.Box->isChecked())
            result.Include(group.Section);
    }
    return result;
}

QString TFormSaveLoadSettings::CheckSectionsNameList() const
{
    QStringList names;
    for (const TGroupBox &group : FBoxes) {
        if (group.Box->isChecked())
            names << group.Box->text();
    }
    return names.join(u'\n');
}

void ShowSaveSettingsDialog()
{
    TFormSaveLoadSettings dialog;
    dialog.setWindowTitle(QStringLiteral("Save Lectrix Settings"));
    dialog.EnableSections(TLXSettingsSections::All() - TLXSettingsSections{lxssAll, lxssLinksTabsBackup});
    dialog.CheckSections(SavedSectionsChoice);
    dialog.LabelInfo->setText(QStringLiteral("Select which kind of settings you want to save."));
    Host().UpdateExclusionListsFromPanels();
    for (;;) {
        if (dialog.ShowModal() != mrOk)
            return;
        const TLXSettingsSections chosen = dialog.CheckedSections();
        if (chosen.IsEmpty()) {
            Tell(QMessageBox::Information, QStringLiteral("Please select which settings you want to save."));
            continue;
        }
        Host().LoadDialogFolder(dialog.SaveDialog1.get(), LastSettingsLoadSaveDirectory);
        const QString fileName = ovExecFileDialog(*dialog.SaveDialog1);
        if (fileName.isEmpty())
            return;
        Host().SaveDialogFolder(fileName, LastSettingsLoadSaveDirectory);
        try {
            SaveSettingsToFile(chosen, fileName);
        } catch (const Exception &e) {
            Tell(QMessageBox::Critical, e.Message());
        }
        SavedSectionsChoice = chosen;
        return;
    }
}

bool LoadSettingsFromFile(const TAutoSettingsFileInfo *backupInfo)
{
    TFormSaveLoadSettings dialog;
    Host().LoadDialogFolder(dialog.OpenDialog1.get(), LastSettingsLoadSaveDirectory);
    QString fileName;
    if (backupInfo) {
        fileName = backupInfo->FileName;
    } else {
        fileName = ovExecFileDialog(*dialog.OpenDialog1);
        if (fileName.isEmpty())
            return false;
    }
    Host().UpdateExclusionListsFromPanels();
    if (!backupInfo)
        Host().SaveDialogFolder(fileName, LastSettingsLoadSaveDirectory);
    try {
        const std::unique_ptr<TRzRegIniFile> fileStore = ReadSettingsFile(fileName);
        const TLXSettingsSections saved = ReadSavedSections(*fileStore);
        if (saved.IsEmpty()) {
            Tell(QMessageBox::Information, QStringLiteral("No Lectrix settings found in the file."));
            return false;
        }
        dialog.setWindowTitle(QStringLiteral("Load Lectrix Settings"));
        dialog.EnableSections(saved);
        dialog.CheckSections(saved);
        dialog.LabelInfo->setText(
            QStringLiteral("Select which kind of settings you want to load from the settings file. If an item is "
                           "grayed out, the file does not contain settings of that type. The settings you choose here "
                           "will be replaced by the settings in the file."));
        const bool chosen = dialog.ShowModal() == mrOk && !dialog.CheckedSections().IsEmpty();
        const bool confirmed =
            chosen &&
            ovMessageBox(nullptr, {QMessageBox::Warning, Caption, ConfirmationText(backupInfo, fileName, dialog),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) == QMessageBox::Yes;
        if (!confirmed) {
            Tell(QMessageBox::Information, QStringLiteral("No settings were loaded."));
            return false;
        }
        ApplySettingsFile(*fileStore, dialog.CheckedSections() * saved);
        return true;
    } catch (const Exception &e) {
        Tell(QMessageBox::Critical, e.Message());
        return false;
    }
}
