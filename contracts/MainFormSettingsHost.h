// The main window's side of the settings files, over MainFormIntf: the shell installs one as the settings host.
#pragma once

#include "settings/LXSettingsHost.h"

// Every operation calls MainFormIntf, so it may be used only while the main window exists.
class TMainFormSettingsHost : public ILXSettingsHost
{
public:
    QString AutoSaveSettingsFolder() override;
    TRzRegIniFile *LayoutStore() override;
    bool LoadDialogFolder(QFileDialog *dialog, const QString &settingsName) override;
    void SaveDialogFolder(const QString &fileName, const QString &settingsName) override;
    // The margin links, then the visible tabs.
    void UpdateExclusionListsFromPanels() override;
    // In this order, each when its groups were loaded: the layouts menu; the visible tabs (the main Bible panel's
    // favourite tabs, the book and commentary panels' when such modules are open); the margin links; auto-hide, the
    // verse-paste hot key and tool tips; the module tabs; the Bible text displays; the commentary and book panels;
    // and always the bookmarks.
    void SettingsLoaded(TLXSettingsSections chosen) override;
};
