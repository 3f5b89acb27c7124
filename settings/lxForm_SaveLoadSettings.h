// The "Settings File" dialog, in which the user picks the groups of settings to save to or load from a settings
// file, and the two flows built on it.
#pragma once

#include "settings/LXSettingsRecords.h"
#include "uikit/ovDlgBase.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QFileDialog;
class QLabel;

class TFormSaveLoadSettings : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormSaveLoadSettings(QWidget *aOwner = nullptr);
    ~TFormSaveLoadSettings() override;

    // Enable, respectively check, exactly the boxes of these groups.
    void EnableSections(TLXSettingsSections sections);
    void CheckSections(TLXSettingsSections sections);
    TLXSettingsSections CheckedSections() const;
    // The captions of the checked boxes, one a line, in the dialog's order.
    QString CheckSectionsNameList() const;

    QLabel *LabelInfo;
    QCheckBox *CheckBoxVisibleTabs;
    QCheckBox *CheckBoxMarginLinks;
    QCheckBox *CheckBoxModuleSets;
    QCheckBox *CheckBoxModuleShortcuts;
    QCheckBox *CheckBoxBibleAbbreviations;
    QCheckBox *CheckBoxBookmarks;
    QCheckBox *CheckBoxModuleFileLocations;
    QCheckBox *CheckBoxLayouts;
    QCheckBox *CheckBoxPrefs;
    std::unique_ptr<QFileDialog> SaveDialog1;
    std::unique_ptr<QFileDialog> OpenDialog1;

private:
    struct TGroupBox
    {
        QCheckBox *Box;
        TLXSettingsSection Section;
    };
    std::array<TGroupBox, 9> FBoxes{};
};

// The file dialogs remember their folder under this name.
extern const QString LastSettingsLoadSaveDirectory;

// Asks for the groups and a file, then saves them (a failure is shown); remembers the groups for the next time.
void ShowSaveSettingsDialog();
// Loads chosen groups from a settings file, or from the given automatic backup, after the user confirmed; a full
// backup is made first. True when settings were loaded; every other outcome is told to the user.
bool LoadSettingsFromFile(const TAutoSettingsFileInfo *backupInfo);
