// What the settings files need of the main window, which lies above the settings: its folders, its layout store, the
// remembered folders of file dialogs, and the refresh after settings were loaded. The shell installs one at start-up.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QString>

class QFileDialog;
class TRzRegIniFile;

// Main thread only; every operation may show windows.
class ILXSettingsHost
{
public:
    virtual ~ILXSettingsHost() = default;

    // The folder of the automatic settings backups.
    virtual QString AutoSaveSettingsFolder() = 0;
    // The store of the custom docking layouts, one section per layout.
    virtual TRzRegIniFile *LayoutStore() = 0;
    // The dialog's initial folder from the folder remembered under settingsName; True when that one was used.
    virtual bool LoadDialogFolder(QFileDialog *dialog, const QString &settingsName) = 0;
    // Remembers the folder of fileName under settingsName.
    virtual void SaveDialogFolder(const QString &fileName, const QString &settingsName) = 0;
    // Brings the lists of hidden tabs and excluded margin links up to date from the panels, ready to be written.
    virtual void UpdateExclusionListsFromPanels() = 0;
    // After the chosen groups were read from a settings file (and custom layouts imported): the main window and its
    // panels take them up.
    virtual void SettingsLoaded(TLXSettingsSections chosen) = 0;
};

// The installed host; null until the shell (or a test) sets it. Not owning.
extern ILXSettingsHost *SettingsHost;
