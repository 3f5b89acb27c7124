// The main window's part in the preferences: the File menu's two commands, the pages its other commands open, and
// what the dialog needs of the shell (the module shortcut editor, the splitter and panel switches).
#include "shell/lxForm_Main.h"

#include "settings/LXSettings.h"
#include "shell/LXGoToVerse.h"
#include "shell/LXMainWindows.h"
#include "shell/lxFrame_ShortcutEditList.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "shell/prefs/lxForm_PrefsSaveLoad.h"

#include <QAction>

namespace {

TPrefsPage PageOf(TLXPrefsPage page)
{
    switch (page) {
    case TLXPrefsPage::VisibleTabs:
        return ppVisibleTabs;
    case TLXPrefsPage::BibleLinks:
        return ppMarginLinks;
    case TLXPrefsPage::VerseWidgets:
        return ppVerseWidgets;
    case TLXPrefsPage::FontsAndColors:
        return ppFontsColors;
    }
    return ppPageCount;
}

} // namespace

void TMain::CreatePrefsActions()
{
    SetPrefsDialogOwner(this);
    TDlgPrefsHooks &hooks = TDlgPrefs::Hooks();
    hooks.NewShortcutEditor = [](QWidget *parent) -> QWidget * { return new TFrameShortcutEditList(parent); };
    hooks.InitShortcutEditor = [](QWidget *editor, TlxCustomShortcutManager *manager,
                                  const TovShortcutList *appShortcuts) {
        auto *list = qobject_cast<TFrameShortcutEditList *>(editor);
        if (!list)
            return;
        if (manager)
            list->Init(manager, appShortcuts);
        else
            list->UnInit();
    };
    hooks.BigSplitters = []() -> bool & { return UseBigSplitters; };
    hooks.SuppressAutoShowPanels = []() -> bool & { return SuppressAutoShowPanels; };
    hooks.UpdateSiteConfigured = [this] { return FWindows && FWindows->UpdateCheck().SiteConfigured(); };

    QAction *prefs =
        NewAction("ActionPrefs", QStringLiteral("Preferences and Settings..."), {QKeySequence(Qt::ALT | Qt::Key_F1)});
    prefs->setStatusTip(QStringLiteral("Configure preferences and settings"));
    connect(prefs, &QAction::triggered, this, [] { ExecutePrefsDialog(ppPageCount); });
    QAction *saveLoad = NewAction("ActionSaveLoadSettings", QStringLiteral("Save, Load, or Restore Settings..."));
    connect(saveLoad, &QAction::triggered, this, [this] { ExecutePrefsSaveLoad(this); });
    FHooks.ShowPreferencesPage = [](TLXPrefsPage page) { ExecutePrefsDialog(PageOf(page)); };
}

void TMain::ShowVerseListDefaultSettings()
{
    ExecutePrefsDialog(ppVerseListDefaults);
}
