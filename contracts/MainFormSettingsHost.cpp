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

bool TMainFormSettingsHost::LoadDialogFolder(QFileDialog *dialog, const QString &settingsName)
{
    return MainFormIntf->LoadOpenDialogInitialDir(dialog, settingsName);
}

void TMainFormSettingsHost::SaveDialogFolder(const QString &fileName, const QString &settingsName)
{
    MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, settingsName);
}

void TMainFormSettingsHost::UpdateExclusionListsFromPanels()
{
    // Brings both exclusion lists up to date from the panels, so that a later write of the
    // settings stores what the user sees now.
    MainFormIntf->SettingsWriteBibleMarginLinks();
    MainFormIntf->SettingsWriteVisibleTabs();
}

void TMainFormSettingsHost::SettingsLoaded(TLXSettingsSections chosen)
{
    ILXMain &main = *MainFormIntf;
    const bool most = chosen.Contains(lxssMost);
    const bool abbreviations = chosen.Contains(lxssBibleAbbreviations);
    const bool links = chosen.Contains(lxssLinks);
    if (chosen.Contains(lxssCustomLayouts))
        main.LayoutDataReloaded();
    if (chosen.Contains(lxssTabs)) {
        // The tabs are marked from the loaded exclusion lists first; the panels' ShowFavoriteTabs
        // calls below then show the new marks rather than the old ones.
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
        // Both settings decide: with AllowAutoHide on and LayoutLocked on, the main window gets
        // False.
        main.SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
        main.SetVersePasteHotkeyEnabled(HookVersePasteHotKey);
        main.SetToolTipFontsColors();
        main.SetResourceTabSettings(true);
    }
    // One test for three groups, so loading several of them re-renders the Bible texts once. It
    // stands after the tab and link steps because the pages must be built from the margin links
    // just applied. The scroll position is kept, and verse lists and search results are included.
    if (most || abbreviations || links)
        main.UpdateBibleTextDisplays(true, false);
    // Links alone do not lead here. The empty module reference reloads every commentary and book
    // panel.
    if (most || abbreviations)
        main.ReloadCmtyAndDictPanels(TLXModuleRef());
    main.BookmarkChanged();
}
