// Module tabs and Bible margin links: the per-module flags and their settings, module sets that control them, the
// comparisons behind the status-bar reset buttons, the tab actions and the tab appearance.
#include "shell/lxForm_Main.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsRegistry.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/prefs/LXTabAppearance.h"

#include <QAction>
#include <QDockWidget>
#include <QKeySequence>
#include <QPointer>
#include <QToolButton>

#include <vector>

namespace {

// Keeps two flags on the open modules, ShowTab and Link, and brings tab strips and margin links
// into line with them. The flags come from the user's lists, HiddenTabs and ExcludeFromLinking, or
// from a module set whose guid is held in RefSetControlTabs or RefSetControlLinks. While such a
// guid finds a set, the show and configure commands follow that set; otherwise they follow the
// user's own choice. Before a set first takes over, the user's list is saved as a backup, because
// applying the set overwrites the flags. The comparing methods tell whether the view still agrees
// with the flags or the set.
constexpr int IconTabsRefresh = 3;
constexpr int IconLinkRefresh = 1;
constexpr int IconTabsSettings = 96;
constexpr int SetNameMax = 30;
constexpr int SetNameCut = 25;

QString SetName(const QUuid &guid)
{
    QString name;
    int index = -1;
    TLXReferenceSet *set = nullptr;
    if (GlobalReferenceSets)
        GlobalReferenceSets->ReferenceSetInfoByGuid(guid, name, index, set);
    return name;
}

// A null answer means that no set is in control: the guid is null, there are no global sets, or
// the lookup finds none. The callers build on that and fall back to the user's own choice.
TLXReferenceSet *SetByGuid(const QUuid &guid)
{
    if (guid.isNull() || !GlobalReferenceSets)
        return nullptr;
    return GlobalReferenceSets->GetReferenceSetByGUID(guid);
}

// A null set counts as an empty one, so no module is in it.
bool InSet(const TLXReferenceSet *refSet, TLXModuleRef module)
{
    return refSet && refSet->ModuleInSet(module);
}

} // namespace

// UpdateTabActions and ShowingFavoriteTabs look several of these actions up by name, so a name
// changed here must change there as well. The two status-bar buttons get their action as default
// action and so share its icon, tool tip and handler.
void TMain::CreateTabActions()
{
    QAction *configure =
        NewAction("ActionTabsConfigure", QStringLiteral("Select Which Tabs to Show..."), {}, IconTabsSettings);
    configure->setToolTip(QStringLiteral("Select which library tabs to show"));
    connect(configure, &QAction::triggered, this, &TMain::DoConfigureTabs);
    QAction *showAll =
        NewAction("ActionTabsShowAll", QStringLiteral("Show All Tabs"), {QKeySequence(Qt::ALT | Qt::Key_F11)}, 97);
    showAll->setToolTip(QStringLiteral("Show all resource tabs"));
    connect(showAll, &QAction::triggered, this, &TMain::ShowAllTabsExecute);
    QAction *showFavs = NewAction("ActionTabsShowFavs", QStringLiteral("Show Only Selected Tabs"),
                                  {QKeySequence(Qt::ALT | Qt::Key_F12)}, 98);
    showFavs->setToolTip(QStringLiteral("Show only selected resource tabs"));
    connect(showFavs, &QAction::triggered, this, &TMain::ShowFavoriteTabsExecute);

    QAction *refreshTabs =
        NewAction("ActionStatusRefreshTabs", QStringLiteral("Reset Visible Tabs"), {}, IconTabsRefresh);
    refreshTabs->setToolTip(QStringLiteral("You have library tabs open that are not part of your preferred visible "
                                           "tabs. Click this to reset your tabs view."));
    connect(refreshTabs, &QAction::triggered, this, &TMain::ShowFavoriteTabsExecute);
    RzToolButtonResetTabs->setDefaultAction(refreshTabs);
    QAction *refreshLinks =
        NewAction("ActionStatusRefreshLinks", QStringLiteral("Refresh Bible Margin Links"), {}, IconLinkRefresh);
    refreshLinks->setToolTip(QStringLiteral("You have Bible margin links visible which are not part of your "
                                            "preferred Bible margin links. Click this to reset your Bible margin "
                                            "links."));
    connect(refreshLinks, &QAction::triggered, this, [this]() {
        // Setting the controlling guid once more applies its set again. Without a guid there is no
        // set to go back to, and the click does nothing.
        if (!RefSetControlLinks.isNull())
            SetRefSetControlLinks(RefSetControlLinks);
    });
    RzToolButtonResetLinks->setDefaultAction(refreshLinks);

    QAction *links =
        NewAction("ActionConfigureBibleMarginLinks", QStringLiteral("Select items for Bible margin links..."));
    connect(links, &QAction::triggered, this, &TMain::ConfigureBibleMarginLinks);
    QAction *widgets = NewAction("ActionConfigureVerseWidgets", QStringLiteral("Configure Verse Widgets..."));
    widgets->setToolTip(QStringLiteral("Set up verse widgets; the icons that appear below verse tags in the Bible "
                                       "panel."));
    connect(widgets, &QAction::triggered, this, [this]() {
        if (FHooks.ShowPreferencesPage)
            FHooks.ShowPreferencesPage(TLXPrefsPage::VerseWidgets);
    });
    // The panels get the very same action objects, so a tool tip or visibility set by
    // UpdateTabActions holds there too.
    TPanelMainActions &panelActions = PanelMainActions();
    panelActions.ActionTabsConfigure = configure;
    panelActions.ActionConfigureBibleMarginLinks = links;
    panelActions.ActionConfigureVerseWidgets = widgets;

    const auto nextTab = [this](const char *name, const char *caption, QKeySequence key, auto step) {
        QAction *action = NewAction(name, QString::fromLatin1(caption), {key});
        connect(action, &QAction::triggered, this, step);
    };
    nextTab("ActionNextBibleTab", "Next Bible Tab", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F10), [this]() {
        // qobject_cast gives null for a missing panel as well as for one of another class, so the
        // shortcut then does nothing.
        if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
            bible->NextTab(false);
    });
    nextTab("ActionNextBookTab", "Next Hilighted Book Tab", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F11), [this]() {
        if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
            book->NextTab(false);
    });
    nextTab("ActionNextCommentTab", "Next Highlighted Commentary Tab", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12),
            [this]() {
                if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
                    commentary->NextTab(false);
            });
    nextTab("ActionRotateTabNext", "", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right),
            [this]() { RotateFocusedPanelTab(false); });
    nextTab("ActionRotateTabPrev", "", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left),
            [this]() { RotateFocusedPanelTab(true); });
}

// --- the flags and their settings

void TMain::SettingsReadVisibleTabs()
{
    // The reference Bible is shown even when its short title is in HiddenTabs.
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = bible == ReferenceBible || !HiddenTabs.Contains(bible->ShortTitle());
    bool anyBook = false;
    for (TLXDictionaryModule *book : BookModules) {
        book->ShowTab = !HiddenTabs.Contains(book->ShortTitle());
        anyBook = anyBook || book->ShowTab;
    }
    // At least one book keeps its tab. With two books, both named in HiddenTabs, anyBook stays
    // false and the first one is shown after all.
    if (!anyBook && !BookModules.empty())
        BookModules.front()->ShowTab = true;
    bool anyCommentary = false;
    for (TLXCommentaryModule *commentary : CommentaryModules) {
        commentary->ShowTab = !HiddenTabs.Contains(commentary->ShortTitle());
        anyCommentary = anyCommentary || commentary->ShowTab;
    }
    if (!anyCommentary && !CommentaryModules.empty())
        CommentaryModules.front()->ShowTab = true;
}

void TMain::SettingsWriteVisibleTabs()
{
    // The list is built anew from the flags of the open modules, so the flags must be up to date
    // before this call. The reference Bible is never written, which matches the reading side,
    // where it is always shown.
    HiddenTabs.Clear();
    for (TLXBibleModule *bible : BibleModules)
        if (bible != ReferenceBible && !bible->ShowTab)
            HiddenTabs.Add(bible->ShortTitle());
    for (TLXDictionaryModule *book : BookModules)
        if (!book->ShowTab)
            HiddenTabs.Add(book->ShortTitle());
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (!commentary->ShowTab)
            HiddenTabs.Add(commentary->ShortTitle());
}

void TMain::SettingsReadBibleMarginLinks()
{
    // The list names what is left out, so a module it does not mention, such as a newly added one,
    // is linked.
    for (TLXDictionaryModule *book : BookModules)
        book->Link = !ExcludeFromLinking.Contains(book->ShortTitle());
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->Link = !ExcludeFromLinking.Contains(commentary->ShortTitle());
}

void TMain::SettingsWriteBibleMarginLinks()
{
    // In place: a module that is not open keeps its place in the list.
    const auto update = [](TLXDictionaryModule *module) {
        if (module->Link)
            ExcludeFromLinking.Remove(module->ShortTitle());
        else
            ExcludeFromLinking.Add(module->ShortTitle());
    };
    for (TLXCommentaryModule *commentary : CommentaryModules)
        update(commentary);
    for (TLXDictionaryModule *book : BookModules)
        update(book);
}

// --- module sets

void TMain::SetVisibleTabsFromRefSet(TLXReferenceSet *refSet)
{
    // A null set clears ShowTab on all but the reference Bible, because InSet answers false for
    // it.
    for (TLXBibleModule *bible : BibleModules)
        bible->ShowTab = bible == ReferenceBible || InSet(refSet, bible);
    for (TLXDictionaryModule *book : BookModules)
        book->ShowTab = InSet(refSet, book);
    for (TLXCommentaryModule *commentary : CommentaryModules)
        commentary->ShowTab = InSet(refSet, commentary);
    // The casts give the braced list a single element type; a panel that does not exist stays null
    // through the cast and is skipped. The flags have to be final before the panels are asked to
    // show them.
    for (ILXViewer *panel : {static_cast<ILXViewer *>(FFrameBible), static_cast<ILXViewer *>(FFrameDict),
                             static_cast<ILXViewer *>(FFrameComment)})
        if (panel)
            panel->ShowFavoriteTabs();
    TabsChanged();
}

void TMain::SetMarginLinksFromRefSet(TLXReferenceSet *refSet)
{
    bool changed = false;
    const auto apply = [&](TLXDictionaryModule *module) {
        const bool member = InSet(refSet, module);
        // Only a flag that really flips counts as a change, so applying the same set twice does
        // not update the Bible text displays the second time.
        if (module->Link != member) {
            module->Link = member;
            changed = true;
        }
    };
    for (TLXDictionaryModule *book : BookModules)
        apply(book);
    for (TLXCommentaryModule *commentary : CommentaryModules)
        apply(commentary);
    if (changed)
        UpdateBibleTextDisplays(false, false);
    MarginLinksChanged();
}

void TMain::SetRefSetControlTabs(const QUuid &refSetGuid)
{
    TabsChanged();
    // The guid is kept even when no set is found for it. A null guid thus ends the control by a
    // set and leaves the flags as they are.
    RefSetControlTabs = refSetGuid;
    TLXReferenceSet *set = SetByGuid(refSetGuid);
    if (!set)
        return;
    // First set to take control: the user's own flags are written to HiddenTabs and copied to
    // SavedExcludeTabs before the set overwrites them. Later sets skip this. If the user hides
    // book A, then picks set 1 and later set 2, the backup still holds A alone and not the tabs
    // hidden by set 1.
    if (!HasSavedExcludeTabs) {
        SettingsWriteVisibleTabs();
        SavedExcludeTabs = HiddenTabs;
        HasSavedExcludeTabs = true;
        SetVisibleTabsFromRefSet(set);
        // The backup section is saved at once, so that the user's choice does not hang on a later
        // save of the settings.
        WriteSettingsTellingOnce(*RzRegIniFilePrefs, TLXSettingsSections{lxssLinksTabsBackup});
        return;
    }
    SetVisibleTabsFromRefSet(set);
}

void TMain::SetRefSetControlLinks(const QUuid &refSetGuid)
{
    MarginLinksChanged();
    RefSetControlLinks = refSetGuid;
    TLXReferenceSet *set = SetByGuid(refSetGuid);
    if (!set)
        return;
    // The same order as for the tabs: write the flags out, copy the list, and only then let the
    // set change the flags.
    if (!HasSavedExcludeLinks) {
        SettingsWriteBibleMarginLinks();
        SavedExcludeLinks = ExcludeFromLinking;
        HasSavedExcludeLinks = true;
        SetMarginLinksFromRefSet(set);
        WriteSettingsTellingOnce(*RzRegIniFilePrefs, TLXSettingsSections{lxssLinksTabsBackup});
        return;
    }
    SetMarginLinksFromRefSet(set);
}

TLXReferenceSet *TMain::GetRefSetControllingTabs()
{
    return SetByGuid(RefSetControlTabs);
}

TLXReferenceSet *TMain::GetRefSetControllingLinks()
{
    return SetByGuid(RefSetControlLinks);
}

void TMain::RefSetChangeNotify(const QList<QUuid> &modifiedSets, const QList<QUuid> &deletedSets)
{
    MarginLinksChanged();
    TabsChanged();
    // Without any sets left, a guid is dropped even if deletedSets does not name it.
    const bool noSets = !GlobalReferenceSets || GlobalReferenceSets->Count() == 0;
    if (!RefSetControlTabs.isNull()) {
        // Deletion is tested before modification, so a guid found in both lists is released.
        // Releasing clears only the guid; the flags stay as the set left them. A modified set is
        // applied again to the open modules.
        if (noSets || deletedSets.contains(RefSetControlTabs))
            RefSetControlTabs = QUuid();
        else if (modifiedSets.contains(RefSetControlTabs))
            SetRefSetControlTabs(RefSetControlTabs);
    }
    if (!RefSetControlLinks.isNull()) {
        if (noSets || deletedSets.contains(RefSetControlLinks))
            RefSetControlLinks = QUuid();
        else if (modifiedSets.contains(RefSetControlLinks))
            SetRefSetControlLinks(RefSetControlLinks);
    }
}

// --- comparing

bool TMain::ActiveTabsMatchRefSet(const TLXReferenceSet *refSet)
{
    // Asks the strips for what is visible now, not the ShowTab flags. Tab i of the Bible strip
    // belongs to BibleModules[i]; the loop stops at the shorter of the two, so a strip with 3 tabs
    // for 5 modules is compared for the first 3.
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget)) {
        TlxModuleTabBar *tabs = bible->TabBar();
        for (size_t i = 0; i < BibleModules.size() && static_cast<int>(i) < tabs->count(); ++i)
            if (BibleModules[i] != ReferenceBible &&
                tabs->isTabVisible(static_cast<int>(i)) != InSet(refSet, BibleModules[i]))
                return false;
    }
    if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
        for (size_t i = 0; i < BookModules.size(); ++i) {
            // While the panel reports a forced tab, the first book is not compared: it may be
            // visible without being in the set, and counting it would make the match fail.
            if (i == 0 && book->FForcedUnhiddenTab)
                continue;
            if (book->TabIsVisible(BookModules[i]) != InSet(refSet, BookModules[i]))
                return false;
        }
    if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
        for (size_t i = 0; i < CommentaryModules.size(); ++i) {
            if (i == 0 && commentary->ForcedUnhiddenTab())
                continue;
            if (commentary->TabIsVisible(CommentaryModules[i]) != InSet(refSet, CommentaryModules[i]))
                return false;
        }
    return true;
}

bool TMain::ActiveMarginLinksMatchRefSet(const TLXReferenceSet *refSet)
{
    // Without books and commentaries there is nothing to differ: the reset button must not stay.
    for (TLXDictionaryModule *book : BookModules)
        if (book->Link != InSet(refSet, book))
            return false;
    for (TLXCommentaryModule *commentary : CommentaryModules)
        if (commentary->Link != InSet(refSet, commentary))
            return false;
    return true;
}

bool TMain::ShowingFavoriteTabs()
{
    if (TLXReferenceSet *set = GetRefSetControllingTabs())
        return ActiveTabsMatchRefSet(set);
    if (QAction *favs = Action(QStringLiteral("ActionTabsShowFavs")))
        favs->setText(QStringLiteral("Show only my selected library tabs."));
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget)) {
        TlxModuleTabBar *tabs = bible->TabBar();
        for (size_t i = 0; i < BibleModules.size() && static_cast<int>(i) < tabs->count(); ++i)
            if (tabs->isTabVisible(static_cast<int>(i)) != BibleModules[i]->ShowTab)
                return false;
    }
    if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
        for (TLXCommentaryModule *module : CommentaryModules)
            if (commentary->TabIsVisible(module) != module->ShowTab)
                return false;
    if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
        for (TLXDictionaryModule *module : BookModules)
            if (book->TabIsVisible(module) != module->ShowTab)
                return false;
    return true;
}

bool TMain::BibleLinksNeedReset()
{
    TLXReferenceSet *set = GetRefSetControllingLinks();
    // Without a set in control the answer is no: the reset button could only apply a set again.
    return set && !ActiveMarginLinksMatchRefSet(set);
}

// --- the tab commands

void TMain::ShowAllTabsExecute()
{
    // Only the panels are told; the flags are not changed here, so ShowFavoriteTabsExecute still
    // knows what to return to.
    if (FFrameDict && !BookModules.empty())
        FFrameDict->ShowAllTabs();
    if (FFrameComment && !CommentaryModules.empty())
        FFrameComment->ShowAllTabs();
    if (FFrameBible)
        FFrameBible->ShowAllTabs();
}

void TMain::ShowFavoriteTabsExecute()
{
    if (TLXReferenceSet *set = GetRefSetControllingTabs()) {
        SetVisibleTabsFromRefSet(set);
        return;
    }
    if (FFrameDict && !BookModules.empty())
        FFrameDict->ShowFavoriteTabs();
    if (FFrameComment && !CommentaryModules.empty())
        FFrameComment->ShowFavoriteTabs();
    if (FFrameBible)
        FFrameBible->ShowFavoriteTabs();
}

void TMain::DoConfigureTabs()
{
    if (GetRefSetControllingTabs()) {
        if (!FHooks.ExecuteModuleSets)
            return;
        const TLXModuleSetsResult result = FHooks.ExecuteModuleSets(RefSetControlTabs, false);
        // Applied here only if the dialog was not cancelled and reports that it has not applied
        // its changes yet; otherwise the set would be applied for nothing or twice.
        if (!result.Canceled && !result.ChangesApplied)
            SetRefSetControlTabs(RefSetControlTabs);
    } else if (FHooks.ShowPreferencesPage) {
        FHooks.ShowPreferencesPage(TLXPrefsPage::VisibleTabs);
    }
    TabsChanged();
}

void TMain::ConfigureBibleMarginLinks()
{
    if (GetRefSetControllingLinks()) {
        if (!FHooks.ExecuteModuleSets)
            return;
        const TLXModuleSetsResult result = FHooks.ExecuteModuleSets(RefSetControlLinks, true);
        if (!result.Canceled && !result.ChangesApplied)
            SetRefSetControlLinks(RefSetControlLinks);
    } else if (FHooks.ShowPreferencesPage) {
        FHooks.ShowPreferencesPage(TLXPrefsPage::BibleLinks);
    }
    MarginLinksChanged();
}

void TMain::RotateFocusedPanelTab(bool reverse)
{
    // The cast picks the class and the comparison then checks that it is the main window's own
    // panel. A frame of the same class elsewhere fails the second test, and the keys do nothing
    // there.
    QWidget *frame = GetActivePanelFrame();
    if (auto *bible = qobject_cast<TFrameBibleView *>(frame); bible && frame == FFrameBibleWidget)
        bible->NextTab(reverse);
    else if (auto *book = qobject_cast<TFrameDictView *>(frame); book && frame == FFrameDictWidget)
        book->NextTab(reverse);
    else if (auto *commentary = qobject_cast<TFrameCommentView *>(frame); commentary && frame == FFrameCommentWidget)
        commentary->NextTab(reverse);
}

void TMain::UpdateTabActions()
{
    const bool tabsBySet = GetRefSetControllingTabs() != nullptr;
    const bool linksBySet = GetRefSetControllingLinks() != nullptr;
    const bool preferences = bool(FHooks.ShowPreferencesPage);
    const bool moduleSets = bool(FHooks.ExecuteModuleSets);
    if (QAction *configure = Action(QStringLiteral("ActionTabsConfigure"))) {
        // Mirrors the branch in DoConfigureTabs: the action shows only when the hook it would call
        // is set. With a set in control that is ExecuteModuleSets, otherwise ShowPreferencesPage.
        configure->setVisible(tabsBySet ? moduleSets : preferences);
        QString hint = QStringLiteral("Select which library tabs to show");
        // The name is escaped because the tool tip is rich text: a set called A<B would otherwise
        // be read as markup.
        if (tabsBySet)
            hint += QStringLiteral("<br><br>Your visible tabs are currently controlled by the module set: <br><b>") +
                    SetName(RefSetControlTabs).toHtmlEscaped() + QStringLiteral("</b>");
        configure->setToolTip(hint);
    }
    if (QAction *links = Action(QStringLiteral("ActionConfigureBibleMarginLinks")))
        links->setVisible(linksBySet ? moduleSets : preferences);
    if (QAction *widgets = Action(QStringLiteral("ActionConfigureVerseWidgets")))
        widgets->setVisible(preferences);
    if (QAction *showAll = Action(QStringLiteral("ActionTabsShowAll"))) {
        // Starts as true, so a window without panels or modules counts as showing all and the
        // command is disabled. One hidden tab is enough to enable it.
        bool allVisible = true;
        if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
            for (int i = 0; i < bible->TabBar()->count(); ++i)
                allVisible = allVisible && bible->TabBar()->isTabVisible(i);
        if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget); book && !BookModules.empty())
            for (TLXDictionaryModule *module : BookModules)
                allVisible = allVisible && book->TabIsVisible(module);
        if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
            commentary && !CommentaryModules.empty())
            for (TLXCommentaryModule *module : CommentaryModules)
                allVisible = allVisible && commentary->TabIsVisible(module);
        showAll->setEnabled(!allVisible);
    }
    if (QAction *favs = Action(QStringLiteral("ActionTabsShowFavs"))) {
        QString caption = QStringLiteral("Show only my selected library tabs.");
        if (tabsBySet) {
            QString name = SetName(RefSetControlTabs);
            // A name of 30 characters stays whole; one of 31 is cut to its first 25 and three
            // dots, 28 in all.
            if (name.size() > SetNameMax)
                name = name.left(SetNameCut) + QStringLiteral("...");
            caption = QStringLiteral("Show only tabs for %1").arg(name);
        }
        // Disabled when the wanted tabs are the ones already shown. The caption is set after
        // ShowingFavoriteTabs, which may write a text of its own to this action.
        favs->setEnabled(!ShowingFavoriteTabs());
        favs->setText(caption);
    }
}

// --- tab appearance

void TMain::SetResourceTabSettings(bool repaintNow)
{
    std::vector<QWidget *> panels = {FFrameBibleWidget, FFrameDictWidget, FFrameCommentWidget};
    // A clone that has been closed and deleted leaves a null QPointer, which the loop below skips.
    for (const QPointer<QDockWidget> &clone : FClonePanels)
        panels.push_back(clone.data());
    for (QWidget *panel : panels) {
        if (!panel)
            continue;
        const auto strips = panel->findChildren<TlxModuleTabBar *>();
        for (TlxModuleTabBar *strip : strips) {
            StyleModuleTabBar(strip, TabAppearanceFromSettings());
            if (repaintNow)
                strip->repaint();
        }
    }
    if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
        commentary->UpdateTabCorrespondence();
    if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
        book->UpdateTabCorrespondence();
    if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
        bible->UpdateTabColors();
}
