// The tab menu of the commentary and book panels.
#include "panels/lxLibraryTabMenu.h"

#include "contracts/lxIntf_MainForm.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QAction>
#include <QMenu>

namespace {

// The limit counts the name alone: a name of 26 characters is cut to 25 and, with the three dots,
// takes 28 in the menu.
constexpr int MaxSetNameInMenu = 25;

// While no global icon set exists the item gets an empty icon, so the menu can be filled without
// pictures.
QIcon MenuIcon(int index)
{
    return GlobalIconSet ? GlobalIcon(GlobalIconSet, index) : QIcon();
}

// Hidden tabs stay in the bar and keep their index, so count() would be too high for deciding
// whether another tab is left to show.
int VisibleTabCount(const TlxModuleTabBar &tabBar)
{
    int visible = 0;
    for (int i = 0; i < tabBar.count(); ++i)
        visible += tabBar.isTabVisible(i) ? 1 : 0;
    return visible;
}

// The action is made by the menu and belongs to it; the clear() at the next filling deletes it
// together with its connections. The hint serves as tool tip and as status bar text.
QAction *AddItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    item->setToolTip(hint);
    item->setStatusTip(hint);
    return item;
}

// Takes the module off the set that controls the tabs, or off the default list, and then hides its
// tab if another one remains. The lists are changed before TabsChanged, so that whoever reacts to
// the notice finds the new state.
void HideTab(const TLibraryTabMenuTarget &target)
{
    TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr;
    // One set may control both the tabs and the margin links. In that case the links are set from
    // it again, since its members have just changed.
    if (set) {
        set->ExcludeModule(target.Module, BibleModules, BookModules, CommentaryModules);
        if (set == MainFormIntf->GetRefSetControllingLinks())
            MainFormIntf->SetMarginLinksFromRefSet(set);
    }
    // The default flag is cleared even when a set controls the tabs.
    target.Module->ShowTab = false;
    // The selection moves away first: SetTabVisibleKeepSelection leaves the panel's selected index
    // alone, so hiding the tab would otherwise leave a hidden tab selected.
    if (target.Index == target.TabBar->TabIndex() && target.BackToPreviousVisibleTab)
        target.BackToPreviousVisibleTab();
    // The last visible tab is never hidden here, although its module has left the list.
    if (VisibleTabCount(*target.TabBar) > 1) {
        target.TabBar->SetTabVisibleKeepSelection(target.Index, false);
        target.TabBar->update();
    }
    // Counted again after the hiding: going from three visible tabs to two leaves the callback
    // alone, while going from two to one, or staying at one, calls it with true.
    if (VisibleTabCount(*target.TabBar) <= 1 && target.SetForcedUnhiddenTab)
        target.SetForcedUnhiddenTab(true);
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
}

// The counterpart of HideTab for the lists. The strip itself is not touched; the menu was opened
// on a tab, and the main window hears of the change through TabsChanged.
void AddTabToVisible(const TLibraryTabMenuTarget &target)
{
    TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr;
    if (set) {
        set->AddModule(target.Module);
        if (set == MainFormIntf->GetRefSetControllingLinks())
            MainFormIntf->SetMarginLinksFromRefSet(set);
    }
    target.Module->ShowTab = true;
    // The module is now listed as visible, so its tab no longer counts as one that is shown for
    // want of another.
    if (target.SetForcedUnhiddenTab)
        target.SetForcedUnhiddenTab(false);
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
}

} // namespace

QString MenuSetName(const TLXReferenceSet *set)
{
    // No set, no global list and a set that is not in the list give the same empty name, so a
    // caller cannot tell these cases apart.
    if (!set || !GlobalReferenceSets)
        return QString();
    const int index = GlobalReferenceSets->IndexOf(set);
    if (index < 0)
        return QString();
    QString name = GlobalReferenceSets->GetReferenceSetName(index);
    if (name.size() > MaxSetNameInMenu)
        name = name.left(MaxSetNameInMenu) + QStringLiteral("...");
    return name;
}

// Captions, check marks and enabled states are worked out once, from the module and the sets as
// they are now, so the menu has to be filled again before each showing.
bool FillLibraryTabMenu(QMenu *menu, const TLibraryTabMenuTarget &target)
{
    menu->clear();
    // Qt menus do not show the tool tips of their items unless told to.
    menu->setToolTipsVisible(true);
    if (!target.Module || !target.TabBar)
        return false;
    TLXDictionaryModule *module = target.Module;
    const QString caption = MenuCaptionText(target.TabBar->tabText(target.Index));
    // The items act after this function has returned, so their handlers hold a copy of the target.
    // The panel, strip and module it points to must outlive the menu's use.
    const TLibraryTabMenuTarget copy = target;

    QAction *info = AddItem(menu, QStringLiteral("PopupMenuItemModuleInfo"),
                            caption + QStringLiteral(" Module Information..."), QString());
    QObject::connect(info, &QAction::triggered, menu, [module] {
        if (MainFormIntf)
            MainFormIntf->ShowModuleInfo(module);
    });
    menu->addSeparator();
    // This action belongs to its giver: the menu shows it without owning it, and clear() takes it
    // out without deleting it.
    if (target.ChooseAction)
        menu->addAction(target.ChooseAction);
    menu->addSeparator();

    TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr;
    const QString setName = MenuCaptionText(MenuSetName(set));
    // These values describe the case without a controlling set; the branches below replace what
    // differs. Hiding then needs a second visible tab, and adding needs a module that is not yet
    // in the default list.
    const bool severalVisible = VisibleTabCount(*target.TabBar) > 1;
    QString hideCaption = QStringLiteral("Hide ") + caption + QStringLiteral(" Tab");
    QString hideHint = QStringLiteral("Hide this tab");
    bool hideEnabled = severalVisible;
    bool hideRemoves = false;
    QString addCaption = QStringLiteral("Add ") + caption + QStringLiteral(" to Default Visible Tabs List");
    QString addHint = QStringLiteral("Add this tab to the default visible tabs list");
    bool addEnabled = !module->ShowTab;
    if (set) {
        const bool inSet = set->ModuleInSet(module);
        addCaption = QStringLiteral("Add ") + caption + QStringLiteral(" to ") + setName;
        addHint = QStringLiteral("Add this tab to the active tabs module set");
        addEnabled = !inSet;
        // With a set, the item also works on the only visible tab if the module is a member,
        // because removing it from the set still has an effect. For a non-member on the only tab
        // there is nothing to do, and the item is disabled.
        hideEnabled = inSet || severalVisible;
        if (inSet && severalVisible) {
            hideHint = QStringLiteral("Hide this tab and remove it from the active tabs module set");
            hideCaption = QStringLiteral("Hide ") + caption + QStringLiteral(" Tab and Remove from ") + setName;
            hideRemoves = true;
        } else if (inSet) {
            hideHint = QStringLiteral("Remove this tab from the active tabs module set");
            hideCaption = QStringLiteral("Remove ") + caption + QStringLiteral(" from ") + setName;
            hideRemoves = true;
        }
    } else if (module->ShowTab) {
        // The caption stays the plain "Hide ... Tab" here; the hint and the icon tell that the
        // default list changes too.
        hideHint = QStringLiteral("Hide this tab and remove it from the default visible tabs list");
        hideRemoves = true;
    }
    QAction *hide = AddItem(menu, QStringLiteral("PopupMenuItemHideTab"), hideCaption, hideHint);
    hide->setEnabled(hideEnabled);
    if (hideRemoves)
        hide->setIcon(MenuIcon(98));
    QObject::connect(hide, &QAction::triggered, menu, [copy] { HideTab(copy); });
    QAction *add = AddItem(menu, QStringLiteral("PopupMenuItemAddTabToVisible"), addCaption, addHint);
    add->setEnabled(addEnabled);
    add->setIcon(MenuIcon(97));
    QObject::connect(add, &QAction::triggered, menu, [copy] { AddTabToVisible(copy); });
    if (QAction *configure = PanelMainActions().ActionTabsConfigure)
        menu->addAction(configure);
    menu->addSeparator();

    // While a set controls the links, the module's own Link flag is not offered for changing, so
    // the item is both hidden and disabled.
    const bool linksControlled = MainFormIntf && MainFormIntf->GetRefSetControllingLinks();
    QAction *margin =
        AddItem(menu, QStringLiteral("PopupMenuItemMarginToggle"),
                QStringLiteral("Include ") + caption + QStringLiteral(" in Bible Margin"), target.MarginHint);
    margin->setCheckable(true);
    margin->setChecked(module->Link);
    margin->setVisible(!linksControlled);
    margin->setEnabled(!linksControlled);
    QObject::connect(margin, &QAction::triggered, menu, [module] {
        // The module's flag is flipped, not read from the item's check mark; the mark is taken
        // from the flag at the next filling.
        module->Link = !module->Link;
        if (MainFormIntf) {
            MainFormIntf->UpdateBibleTextDisplays(true, false);
            MainFormIntf->MarginLinksChanged();
        }
    });
    if (PanelHooks().ShowModuleRefSetList) {
        QAction *sets =
            AddItem(menu, QStringLiteral("PopupMenuItemRefSets"), caption + QStringLiteral(" in Module Sets..."),
                    QStringLiteral("Include or exclude this module in module sets"));
        // The hook is tested again when the item is chosen, as it may have been taken away since
        // the menu was filled.
        QObject::connect(sets, &QAction::triggered, menu, [module] {
            if (PanelHooks().ShowModuleRefSetList)
                PanelHooks().ShowModuleRefSetList(module, true);
        });
    }
    return true;
}
