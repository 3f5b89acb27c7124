// The Bible panel's tabs: one per open Bible, their visibility, the tab history, the tab change and the tab menu.
#include "panels/lxFrame_BibleView.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxLibraryTabMenu.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"

#include <QAction>
#include <QMenu>

namespace {

constexpr int MaxTabHistory = 100;

} // namespace

// --- building, hints and colours

void TFrameBibleView::BuildTabs()
{
    // Remember the selection before ClearTabs discards it.
    const int selected = FTabBar->TabIndex();
    // Blocks the tab bar's signals until the method returns, so that clearing, adding and
    // reselecting tabs does not pass for a tab change by the user.
    const QSignalBlocker block(FTabBar);
    FTabBar->ClearTabs();
    // Tabs are added in the order of FBibles, hidden ones too, so a tab index is also a module
    // index. The tab menu and its handlers look modules up that way; leaving out a hidden Bible
    // would shift every tab after it.
    for (TLXBibleModule *bible : FBibles) {
        const int index = FTabBar->AddModuleTab(bible->ShortTitle());
        FTabBar->SetTabVisibleKeepSelection(index, bible->ShowTab);
    }
    // The tabs stand for the same modules as before: the selection stays, the first tab when there was none.
    if (FTabBar->count() > 0)
        FTabBar->SetTabIndex(selected >= 0 && selected < FTabBar->count() ? selected : 0);
}

void TFrameBibleView::InitTabHints()
{
    for (size_t i = 0; i < BibleModules.size() && static_cast<int>(i) < FTabBar->count(); ++i) {
        TLXBibleModule *bible = BibleModules[i];
        // Titles are module data: escaped, since hints are shown as HTML.
        QString hint = bible->Title().toHtmlEscaped();
        const QString shortcut = GlobalCustomShortcuts.GetShortcutTextForModule(bible, csaModule);
        if (!shortcut.isEmpty())
            hint += QStringLiteral("<br><i>") + shortcut.toHtmlEscaped() + QStringLiteral("</i>");
        // The qt tag makes Qt treat the hint as rich text even when the title has no markup;
        // otherwise an escaped ampersand could appear literally as its entity.
        FTabBar->setTabToolTip(static_cast<int>(i), QStringLiteral("<qt>") + hint + QStringLiteral("</qt>"));
    }
}

void TFrameBibleView::UpdateTabColors()
{
    for (int i = 0; i < FTabBar->count(); ++i)
        FTabBar->SetTabColor(i, TabColors.RzTabsInactiveColor);
}

// --- selection

void TFrameBibleView::SetCurrentBible(TLXBibleModule *value)
{
    const auto found = std::find(BibleModules.begin(), BibleModules.end(), value);
    // Callers pass an open Bible; anything else is left alone.
    if (!value || found == BibleModules.end())
        return;
    const int index = static_cast<int>(found - BibleModules.begin());
    if (index >= FTabBar->count())
        return;
    // The tab is shown before it is selected, so a Bible outside the visible tabs can be chosen
    // without ending up on a hidden tab.
    FTabBar->SetTabVisibleKeepSelection(index, true);
    SelectTab(index);
}

void TFrameBibleView::SelectTab(int index)
{
    // A change of the selected tab runs the tab change.
    FTabBar->SetTabIndex(index);
}

// Keeps the tab history newest first. The main window is told even when nothing is added.
void TFrameBibleView::RecordTab()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    const int current = FTabBar->TabIndex();
    // A tab already at the head is not repeated: with history 2, 0, recording tab 2 changes
    // nothing, while recording tab 1 gives 1, 2, 0.
    if (current < 0 || (!FTabHistory.isEmpty() && FTabHistory.first() == current))
        return;
    FTabHistory.prepend(current);
    // New entries go in at the front, so the ones dropped at the end are the oldest.
    while (FTabHistory.size() > MaxTabHistory)
        FTabHistory.removeLast();
}

// Shows the same place in the newly selected Bible, keeping the scroll position when the reader
// had moved away from the current verse.
void TFrameBibleView::TabChange()
{
    // Until a verse has been set there is no place to carry over, and such early changes are not
    // recorded in the tab history either.
    if (FLastSetVerse < 1)
        return;
    RecordTab();
    // The top verse and current verse are read before the reset and the GoToVerse call, which
    // would disturb them.
    const int top = FFrameResourceView1->TopVerse();
    const int v = Verse();
    FLastSetVerse = -1;
    // With no known top verse, or the current verse already on top, going to the verse is enough.
    // Otherwise, say with verse 110 current and 104 on top, the panel goes to 110 and then puts
    // 104 back on top.
    if (top <= 0 || top == v) {
        GoToVerse(v, true, false, false, true, false, true);
    } else {
        GoToVerse(v, false, false, false, true, false, true);
        FFrameResourceView1->SetTopVerse(top, false);
    }
}

void TFrameBibleView::NextTab(bool reverse)
{
    const int count = FTabBar->count();
    const int current = FTabBar->TabIndex();
    if (current < 0)
        return;
    // Starting at 1 and stopping short of the count tries every other tab once; if none is
    // visible, the selection stays.
    for (int step = 1; step < count; ++step) {
        // Adding the count makes a negative remainder positive. With 5 tabs, stepping back from
        // tab 0 gives -1, then 4, the last tab.
        const int index = ((reverse ? current - step : current + step) % count + count) % count;
        if (FTabBar->isTabVisible(index)) {
            SelectTab(index);
            return;
        }
    }
}

// Changes the tab bar alone and leaves each module's ShowTab as it is, so ShowFavoriteTabs can
// return to the former choice.
void TFrameBibleView::ShowAllTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    if (FTabBar->count() < 2)
        return;
    for (int i = 0; i < FTabBar->count(); ++i)
        FTabBar->SetTabVisibleKeepSelection(i, true);
    FTabBar->update();
}

void TFrameBibleView::ShowFavoriteTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    if (FTabBar->count() < 1)
        return;
    // Move to a favorite before hiding the others, while the tab being left is still visible.
    BackToFavoriteTab();
    bool any = false;
    for (int i = 0; i < FTabBar->count() && i < static_cast<int>(BibleModules.size()); ++i) {
        const bool shown = BibleModules[static_cast<size_t>(i)]->ShowTab;
        FTabBar->SetTabVisibleKeepSelection(i, shown);
        any = any || shown;
    }
    // With no favorite at all the first tab is shown, so the bar does not end up empty.
    if (!any)
        FTabBar->SetTabVisibleKeepSelection(0, true);
    FTabBar->update();
}

// Returns to the most recently used tab whose Bible has ShowTab set, unless the current one has it
// already. Entries are taken out as they are tried, unsuitable ones included. With history 3, 1,
// 0, tab 3 current and only tab 0 a favorite, 3 and 1 are dropped and 0 is selected. If nothing
// fits, the history is used up and the selection stays.
void TFrameBibleView::BackToFavoriteTab()
{
    TLXBibleModule *bible = CurrentBible();
    if (bible && bible->ShowTab)
        return;
    const int current = FTabBar->TabIndex();
    while (!FTabHistory.isEmpty()) {
        const int index = FTabHistory.takeFirst();
        // The current tab normally heads the history and has to be skipped. The bounds are checked
        // because a recorded index may outlive the set of tabs it was taken from.
        if (index != current && index >= 0 && index < static_cast<int>(BibleModules.size()) &&
            index < FTabBar->count() && BibleModules[static_cast<size_t>(index)]->ShowTab) {
            SelectTab(index);
            return;
        }
    }
}

// Works like BackToFavoriteTab but accepts a tab that is visible now, whether or not its Bible is
// a favorite. HideTabClick uses it to leave the tab about to disappear.
void TFrameBibleView::BackToPreviousVisibleTab()
{
    const int current = FTabBar->TabIndex();
    while (!FTabHistory.isEmpty()) {
        const int index = FTabHistory.takeFirst();
        if (index != current && index >= 0 && index < FTabBar->count() && FTabBar->isTabVisible(index)) {
            SelectTab(index);
            return;
        }
    }
}

// --- the tab menu

void TFrameBibleView::TabRightClicked(int index, const QPoint &globalPos)
{
    // Outside every tab no menu shows.
    if (PrepareTabMenu(index))
        PopupMenuTab->popup(globalPos);
}

QString TFrameBibleView::ControllingSetName(TLXReferenceSet *set) const
{
    return MenuSetName(set);
}

// Builds the menu afresh for the clicked tab and returns false when the index matches no Bible, so
// that no menu opens. Clearing deletes the items the menu owns. The new ones capture the tab index
// or the module pointer, so they are good for this opening and not for use after the modules
// change.
bool TFrameBibleView::PrepareTabMenu(int t)
{
    PopupMenuTab->clear();
    const int n = static_cast<int>(FBibles.size());
    if (t < 0 || t >= n || t >= FTabBar->count())
        return false;
    TLXBibleModule *bible = FBibles[static_cast<size_t>(t)];
    const QString caption = FTabBar->tabText(t);
    // Null when no module set controls the tabs. The hide and add items below then work on the
    // default visible tabs list instead of the set.
    TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr;
    const QString name = ControllingSetName(set);
    PopupMenuTab->setToolTipsVisible(true);
    const auto addItem = [this](const QString &objectName, const QString &text, const QString &hint, bool enabled) {
        QAction *item = PopupMenuTab->addAction(text);
        item->setObjectName(objectName);
        item->setToolTip(hint);
        item->setEnabled(enabled);
        return item;
    };

    QAction *info = addItem(QStringLiteral("PopupMenuItemModuleinformation"),
                            caption + QStringLiteral(" Module Information..."), QString(), n >= 2);
    connect(info, &QAction::triggered, this, [bible] {
        if (MainFormIntf)
            MainFormIntf->ShowModuleInfo(bible);
    });
    QAction *compare = addItem(QStringLiteral("CompareVersionTabMenuItem"),
                               QStringLiteral("Show ") + caption + QStringLiteral(" as Compare Version"),
                               QStringLiteral("Show this Bible text in Bible display as comparison version."),
                               n >= 2 && !FViewProperties.ParaMode);
    compare->setCheckable(true);
    compare->setChecked(bible == FFrameResourceView1->CompareBible);
    // Works as a toggle: choosing the Bible already shown as compare version passes null and so
    // ends the comparison.
    connect(compare, &QAction::triggered, this,
            [this, bible] { SetCompareBible(bible == FFrameResourceView1->CompareBible ? nullptr : bible); });
    PopupMenuTab->addSeparator();
    if (QAction *choose = PanelMainActions().ActionChooseBible)
        PopupMenuTab->addAction(choose);
    PopupMenuTab->addSeparator();

    const bool isReference = bible == ReferenceBible;
    QString hideCaption = QStringLiteral("Hide ") + caption + QStringLiteral(" Tab");
    QString hideHint = QStringLiteral("Hide this tab");
    bool hideEnabled = !isReference;
    bool hideRemoves = false;
    // With a controlling set, a member can always be taken out of it: the reference Bible leaves
    // the set but keeps its tab, while another Bible loses both. A Bible outside the set can
    // merely be hidden, and the reference Bible not even that. These cases must agree with what
    // HideTabClick does.
    if (set) {
        hideEnabled = true;
        if (set->ModuleInSet(bible)) {
            if (isReference) {
                hideCaption = QStringLiteral("Remove ") + caption + QStringLiteral(" from ") + name;
                hideHint = QStringLiteral("Remove from active tabs module set");
            } else {
                hideCaption = QStringLiteral("Hide ") + caption + QStringLiteral(" Tab and Remove from ") + name;
                hideHint = QStringLiteral("Hide tab and remove from active tabs module set");
                hideRemoves = true;
            }
        } else {
            hideEnabled = !isReference;
        }
    } else if (bible->ShowTab) {
        hideHint = QStringLiteral("Hide this tab and remove it from the default visible tabs list");
        hideRemoves = true;
    }
    QAction *hide = addItem(QStringLiteral("PopupMenuItemHideTab"), hideCaption, hideHint, hideEnabled);
    if (hideRemoves)
        hide->setIcon(Icon(98));
    connect(hide, &QAction::triggered, this, [this, t] { HideTabClick(t); });

    QString addCaption = QStringLiteral("Add ") + caption + QStringLiteral(" to Default Visible Tabs List");
    QString addHint = QStringLiteral("Add this tab to the default visible tabs list");
    bool addEnabled = !bible->ShowTab;
    if (set) {
        addCaption = QStringLiteral("Add ") + caption + QStringLiteral(" to ") + name;
        addHint = QStringLiteral("Add this tab to the active tabs module set");
        // Adding is offered just for a module not yet in the list concerned: the set when there is
        // one, otherwise the default list.
        addEnabled = !set->ModuleInSet(bible);
    }
    QAction *add = addItem(QStringLiteral("PopupMenuItemAddTabToVisible"), addCaption, addHint, addEnabled);
    add->setIcon(Icon(97));
    connect(add, &QAction::triggered, this, [this, t] { AddTabToVisibleClick(t); });
    if (QAction *configure = PanelMainActions().ActionTabsConfigure)
        PopupMenuTab->addAction(configure);
    PopupMenuTab->addSeparator();

    if (PanelHooks().ShowModuleRefSetList) {
        QAction *sets = addItem(QStringLiteral("PopupMenuItemRefSets"), caption + QStringLiteral(" in Module Sets..."),
                                QStringLiteral("Include or exclude this module in module sets"), n >= 2);
        connect(sets, &QAction::triggered, this, [bible] {
            // The hook is tested again when the item is triggered, since it can be changed while
            // the menu is open.
            if (PanelHooks().ShowModuleRefSetList)
                PanelHooks().ShowModuleRefSetList(bible, true);
        });
    }
    return true;
}

// Carries out the hide item for the tab index captured when the menu was built, which is why the
// bounds are checked again.
void TFrameBibleView::HideTabClick(int t)
{
    if (t < 0 || t >= static_cast<int>(FBibles.size()) || t >= FTabBar->count())
        return;
    TLXBibleModule *bible = FBibles[static_cast<size_t>(t)];
    // The selection moves away first, while the other tabs can still be judged by their visibility
    // and before this one is hidden.
    if (t == FTabBar->TabIndex())
        BackToPreviousVisibleTab();
    if (TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr)
        set->ExcludeModule(bible, BibleModules, BookModules, CommentaryModules);
    // The reference Bible keeps its tab and its ShowTab; for it, the removal from the set above is
    // the whole effect.
    if (bible != ReferenceBible) {
        bible->ShowTab = false;
        FTabBar->SetTabVisibleKeepSelection(t, false);
        FTabBar->update();
    }
    // Told last, so the main window finds the set, the ShowTab flag and the tab bar already
    // changed.
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
}

// Adds the Bible to the controlling set, if there is one, and marks it as a default tab in either
// case. The tab bar needs no change, since the tab was visible to be clicked.
void TFrameBibleView::AddTabToVisibleClick(int t)
{
    if (t < 0 || t >= static_cast<int>(FBibles.size()))
        return;
    TLXBibleModule *bible = FBibles[static_cast<size_t>(t)];
    if (TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingTabs() : nullptr)
        set->AddModule(bible);
    bible->ShowTab = true;
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
}
