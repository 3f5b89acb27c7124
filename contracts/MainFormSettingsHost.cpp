// The main window's side of the settings files.
#include "contracts/MainFormSettingsHost.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"

QString TMainFormSettingsHost::AutoSaveSettingsFolder()
{
    return MainFormIntf->AutoSaveSettingsFolder();
}

TRzRegIniFile *TMainFormSettingsHost::LayoutStore()
{
    return MainFormIntf->GetRzRegIniFileLayout();
}

bool TMainFormSettingsHost::LoadDialogFolder(QFileDialog *Dialog, const QString &SettingsName)
{
    return MainFormIntf->LoadOpenDialogInitialDir(Dialog, SettingsName);
}

void TMainFormSettingsHost::SaveDialogFolder(const QString &FileName, const QString &SettingsName)
{
    MainFormIntf->SaveOpenDialogInitialDirFromFilename(FileName, SettingsName);
}

void TMainFormSettingsHost::UpdateExclusionListsFromPanels()
{
    MainFormIntf->SettingsWriteBibleMarginLinks();
    MainFormIntf->SettingsWriteVisibleTabs();
}

void TMainFormSettingsHost::SettingsLoaded(TLXSettingsSections Chosen)
{
    ILXMain &main = *MainFormIntf;
    const bool most = Chosen.Contains(lxssMost);
    const bool abbreviations = Chosen.Contains(lxssBibleAbbreviations);
    const bool links = Chosen.Contains(lxssLinks);
    if (Chosen.Contains(lxssCustomLayouts))
        main.LayoutDataReloaded();
    if (Chosen.Contains(lxssTabs)) {
        main.SettingsReadVisibleTabs();
        main.FrameBible()->ShowFavoriteTabs();
        if (!BookModules.empty())
            main.FrameDict()->ShowFavoriteTabs();
        if (!CommentaryModules.empty())
            main.FrameComment()->ShowFavoriteTabs();
    }
    if (links)
        main.SettingsReadBibleMarginLinks();
    if (most) {
        main.SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
        main.SetVersePasteHotkeyEnabled(HookVersePasteHotKey);
        main.SetToolTipFontsColors();
        main.SetResourceTabSettings(true);
    }
    if (most || abbreviations || links)
        main.UpdateBibleTextDisplays(true, false);
    if (most || abbreviations)
        main.ReloadCmtyAndDictPanels(TLXModuleRef());
    main.BookmarkChanged();
}
