// "Save or Load Preference Settings": save the settings to a file, load them from one, or restore an automatic backup.
#pragma once

#include "settings/LXSettingsRecords.h"
#include "uikit/ovDlgBase.h"

#include <vector>

class QListWidget;
class QPushButton;

enum TLoadSaveAction { lsaSave, lsaLoad, lsaRestore, lsaNone };

class TFormPrefsSaveLoad : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormPrefsSaveLoad(QWidget *owner = nullptr);

    // Lists the backups of folder, newest first ("<date and time> (<description>)"), the first one selected.
    void LoadBackups(const QString &folder);
    TLoadSaveAction LoadSaveAction() const { return FLoadSaveAction; }
    const TAutoSettingsFileInfo &RestoreInfo() const { return FRestoreInfo; }

    std::vector<TAutoSettingsFileInfo> BackupFileList;
    QPushButton *ButtonSave = nullptr;
    QPushButton *ButtonLoad = nullptr;
    QListWidget *ListBoxBackups = nullptr;
    QPushButton *ButtonRestore = nullptr;

private:
    void Choose(TLoadSaveAction action);

    TLoadSaveAction FLoadSaveAction = lsaNone;
    TAutoSettingsFileInfo FRestoreInfo;
};

// Shows the chooser and runs the chosen service; True when settings were loaded from a file or a backup.
bool ExecutePrefsSaveLoad(QWidget *owner);
