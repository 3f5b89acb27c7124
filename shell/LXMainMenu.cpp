// The main menu table and the building of the menus from it.
#include "shell/LXMainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

using K = TLXMenuRowKind;

TLXMenuRow M(const char *name, const char *caption)
{
    return {K::Menu, name, caption};
}
TLXMenuRow A(const char *name)
{
    return {K::Action, name, nullptr};
}
TLXMenuRow P(const char *name)
{
    return {K::PanelAction, name, nullptr};
}
TLXMenuRow Place(const char *name)
{
    return {K::Placeholder, name, nullptr};
}
const TLXMenuRow Sep{K::Separator, nullptr, nullptr};
const TLXMenuRow End{K::End, nullptr, nullptr};

std::vector<TLXMenuRow> BuildRows()
{
    // Items a Part shows without an action name carry the name their action is created under.
    return {
        M("MenuFile", "&File"),
        A("ActionResourceChooser"),
        Sep,
        A("ActionExportVerses"),
        A("ActionExportVersesFromVerseList"),
        Sep,
        A("ActionPrintVerses"),
        A("ActionPrintVersesFromVerseList"),
        Sep,
        A("ActionPrintBookEntry"),
        A("ActionPrintCommentEntry"),
        A("ActionPrintDict"),
        A("ActionPrintCommentary"),
        Sep,
        A("ActionPageSetup"),
        Sep,
        A("ActionPrefs"),
        A("ActionSaveLoadSettings"),
        Sep,
        A("ActionConfigureBibleAudio"),
        Sep,
        A("ActionExit"),
        A("ActionExitNoLayoutSave"),
        End,

        M("MenuEdit", "&Edit"),
        A("ActionMainCopy"),
        A("ActionMainAppend"),
        A("ActionCopyVerses"),
        A("ActionCopyAllVersesFromVerseList"),
        A("ActionCopyAllReferencesFromVerseList"),
        A("ActionCopyAllVersesFromBiblePanel"),
        Sep,
        A("ActionConfigureFormat"),
        Sep,
        A("ActionCopyCommentRange"),
        A("ActionCopyBookRange"),
        End,

        M("MenuSearch", "&Search"),
        A("ActionSearchBible"),
        A("ActionSearchWOC"),
        A("ActionQuickConcordance"),
        A("ActionRelatedVerseSearch"),
        A("ActionPassageCloud"),
        A("ActionWordTree"),
        A("ActionPassageStats"),
        A("ActionRefPatternSearch"),
        Sep,
        A("ActionBigSearch"),
        A("ActionSearchDictionary"),
        A("ActionSearchCommentary"),
        A("ActionFindInText"),
        Sep,
        A("ActionTopicGuide"),
        A("ActionESI"),
        A("ActionTOC"),
        Sep,
        A("ActionPopVerseList"),
        A("ActionParseVersesFromText"),
        End,

        M("MenuBible", "&Bible"),
        A("ActionChooseBible"),
        Sep,
        A("ActionSetCompareVersion"),
        A("ActionToggleCompareVersion"),
        Sep,
        P("FrameBible.ActionShowMargin"),
        P("FrameBible.ActionToggleCommentaryLinks"),
        P("FrameBible.ActionToggleDictionaryLinks"),
        P("FrameBible.ActionToggleEditLinks"),
        P("FrameBible.ActionToggleFootnotes"),
        Sep,
        A("ActionConfigureBibleMarginLinks"),
        A("ActionConfigureVerseWidgets"),
        Sep,
        P("FrameBible.ActionToggleParaMode"),
        Sep,
        A("ActionToggleHighlightingEnabled"),
        M("MenuMarkupVerses", "Show Verses with User Highlighting or Underlining..."),
        Place("MarkupVersesItems"),
        End,
        Sep,
        P("FrameBible.ActionProverb"),
        Sep,
        A("ActionCloneBiblePanel"),
        Sep,
        End,

        M("MenuBook", "Boo&k"),
        A("ActionChooseBook"),
        Sep,
        P("FrameDict.ActionEditEntry"),
        P("FrameDict.ActionNewEntry"),
        P("FrameDict.ActionRenameEntry"),
        P("FrameDict.ActionDeleteEntry"),
        M("MenuMoreUserBook", "More User Book Functions"),
        A("ActionNewBook"),
        Sep,
        A("ActionRenameUserBook"),
        A("ActionDeleteUserBook"),
        A("ActionPrintUserBook"),
        A("ActionMaintenanceUserBook"),
        End,
        Sep,
        A("ActionCloneBookPanel"),
        Sep,
        End,

        M("MenuCommentary", "&Commentary"),
        A("ActionChooseCommentary"),
        Sep,
        P("FrameComment.ActionEditComment"),
        P("FrameComment.ActionClearComment"),
        M("MenuMoreUserCommentary", "More User Commentary Functions"),
        A("ActionNewCommentary"),
        Sep,
        A("ActionRenameUserCommentary"),
        A("ActionDeleteUserCommentary"),
        A("ActionPrintUserCommentary"),
        A("ActionMaintenanceUserCommentary"),
        End,
        Sep,
        A("ActionSetActiveVerseFromCommentary"),
        Sep,
        A("ActionCloneCommentaryPanel"),
        End,

        M("MenuBookmarks", "Book&marks"),
        A("ActionGoBookmark1"),
        A("ActionGoBookmark2"),
        A("ActionGoBookmark3"),
        A("ActionGoBookmark4"),
        A("ActionGoBookmark5"),
        A("ActionGoBookmark6"),
        A("ActionGoBookmark7"),
        A("ActionGoBookmark8"),
        A("ActionGoBookmark9"),
        A("ActionGoBookmark0"),
        Sep,
        A("ActionSetBookmark1"),
        A("ActionSetBookmark2"),
        A("ActionSetBookmark3"),
        A("ActionSetBookmark4"),
        A("ActionSetBookmark5"),
        A("ActionSetBookmark6"),
        A("ActionSetBookmark7"),
        A("ActionSetBookmark8"),
        A("ActionSetBookmark9"),
        A("ActionSetBookmark0"),
        Sep,
        M("MenuClearBookmark", "Clear Bookmark"),
        A("ActionClearBookmark1"),
        A("ActionClearBookmark2"),
        A("ActionClearBookmark3"),
        A("ActionClearBookmark4"),
        A("ActionClearBookmark5"),
        A("ActionClearBookmark6"),
        A("ActionClearBookmark7"),
        A("ActionClearBookmark8"),
        A("ActionClearBookmark9"),
        A("ActionClearBookmark0"),
        Sep,
        A("ActionClearAllBookmarks"),
        End,
        Sep,
        A("ActionSetTitles"),
        End,

        M("MenuDevotional", "&Devotional"),
        A("ActionReadingSchedule"),
        A("ActionDesignReadingPlan"),
        A("ActionReadingScheduleManager"),
        Sep,
        A("ActionMornDevotion"),
        A("ActionEveDevotion"),
        A("ActionPickDevotion"),
        Sep,
        P("FrameBible.ActionProverb"),
        End,

        M("MenuImages", "Images"),
        A("ActionImageViewer"),
        Sep,
        End,

        M("MenuTabs", "Tabs"),
        A("ActionTabsConfigure"),
        Sep,
        A("ActionTabsShowAll"),
        A("ActionTabsShowFavs"),
        End,

        M("MenuView", "Vie&w"),
        A("ActionViewBible"),
        A("ActionViewDict"),
        A("ActionViewComment"),
        Sep,
        A("ActionViewVerseList"),
        A("ActionCloseAllResults"),
        M("MenuResultsPanelList", "Results Panel List"),
        Place("ResultsPanelItems"),
        End,
        M("MenuClonedPanels", "Cloned Panels"),
        A("ActionCloseClonePanels"),
        Sep,
        Place("ClonePanelItems"),
        End,
        M("MenuToolbars", "Toolbars"),
        A("ActionControlBarReset"),
        Sep,
        A("ActionViewOmniSearch"),
        A("ActionViewCopyButtons"),
        A("ActionViewSearchButtons"),
        A("ActionViewDevotionalButtons"),
        A("ActionViewLayoutButtons"),
        End,
        Sep,
        A("ActionRestoreLayout"),
        M("MenuSetLayout", "Set Layout"),
        A("ActionSetLayoutBibleLeft"),
        A("ActionSetLayoutClassic"),
        A("ActionSetLayoutBibleLeft_RightTabbed"),
        A("ActionSetLayoutlsBibleResultsCmtyBooks"),
        A("ActionSetLayoutAllTabbed"),
        Sep,
        Place("SetLayoutCustomItems"),
        End,
        A("ActionLayoutCustom"),
        A("ActionUseBigSplitters"),
        A("ActionSaveLayout"),
        M("MenuDeleteCustomLayout", "Delete Custom Layout"),
        Place("DeleteCustomLayoutItems"),
        End,
        Sep,
        A("ActionMaxBible"),
        A("ActionMaxBooks"),
        A("ActionMaxCommentary"),
        A("ActionMaxSearch"),
        Sep,
        // "Increase Font Sizes" and "Decrease Font Sizes" keep their shortcuts without menu items.
        M("MenuColorMode", "Color Mode"),
        A("ActionSetColorModeLight"),
        A("ActionSetColorModeDark"),
        End,
        M("ZoomViewMenuItem", "Zoom"),
        A("ActionZoomIn"),
        A("ActionZoomOut"),
        Sep,
        A("ZoomM400"),
        A("ZoomM200"),
        A("ZoomM150"),
        A("ZoomM125"),
        A("ActionZoomResetAll"),
        End,
        End,

        M("MenuUser", "&User"),
        A("ActionDefineSets"),
        Sep,
        A("ActionChooseUserModule"),
        Sep,
        A("ActionNewCommentary"),
        A("ActionNewBook"),
        Sep,
        A("ActionRenameUserModule"),
        A("ActionDeleteUserModule"),
        A("ActionPrintUserModule"),
        Sep,
        A("ActionUserModuleBackupHelp"),
        Sep,
        A("ActionUserModuleMaintenance"),
        Sep,
        A("ActionImport4x"),
        A("ActionImport3x"),
        End,

        M("MenuHelp", "&Help"),
        A("ActionOpenHelp"),
        A("ActionQuickStart"),
        A("ActionPDFManual"),
        A("ActionWebVideo"),
        Sep,
        A("ActionLXWeb"),
        A("ActionForum"),
        A("Emailtechnicalsupport1"),
        Sep,
        A("ActionShowInstalledModules"),
        A("SystemInformation1"),
        A("ActionShowModuleLoadErrorLog"),
        Sep,
        A("ActionCheckUpdates"),
        A("ActionAbout"),
        End,
    };
}

} // namespace

const std::vector<TLXMenuRow> &MainMenuRows()
{
    static const std::vector<TLXMenuRow> rows = BuildRows();
    return rows;
}

void BuildMainMenu(QMenuBar *menuBar, const TLXActionResolver &resolve)
{
    std::vector<QMenu *> open;
    for (const TLXMenuRow &row : MainMenuRows()) {
        QMenu *current = open.empty() ? nullptr : open.back();
        switch (row.Kind) {
        case K::Menu: {
            QMenu *menu = current ? current->addMenu(QString::fromUtf8(row.Caption))
                                  : menuBar->addMenu(QString::fromUtf8(row.Caption));
            menu->setObjectName(QString::fromLatin1(row.Name));
            menu->menuAction()->setObjectName(QString::fromLatin1(row.Name) + QStringLiteral("Item"));
            open.push_back(menu);
            break;
        }
        case K::End:
            open.pop_back();
            break;
        case K::Separator:
            current->addSeparator();
            break;
        case K::Placeholder: {
            auto *marker = current->addAction(QString());
            marker->setObjectName(QString::fromLatin1(row.Name));
            marker->setVisible(false);
            break;
        }
        case K::Action:
        case K::PanelAction:
            if (QAction *action = resolve(QString::fromLatin1(row.Name), row.Kind))
                current->addAction(action);
            break;
        }
    }
    UpdateMenuVisibility(menuBar);
}

bool MenuHasVisibleItems(const QMenu *menu)
{
    const auto actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (const QMenu *sub = action->menu(); sub && !MenuHasVisibleItems(sub))
            continue;
        return true;
    }
    return false;
}

namespace {

void UpdateSubmenus(QMenu *menu)
{
    const auto actions = menu->actions();
    for (QAction *action : actions)
        if (QMenu *sub = action->menu()) {
            UpdateSubmenus(sub);
            // Menus with items of their own at run time (the clone list) decide their visibility themselves.
            if (!sub->property("lxOwnVisibility").toBool())
                action->setVisible(MenuHasVisibleItems(sub));
        }
}

} // namespace

void UpdateMenuVisibility(QMenuBar *menuBar)
{
    const auto actions = menuBar->actions();
    for (QAction *action : actions)
        if (QMenu *menu = action->menu()) {
            UpdateSubmenus(menu);
            action->setVisible(MenuHasVisibleItems(menu));
        }
}

QList<QKeySequence> CtrlAltFunctionKeys(Qt::Key functionKey)
{
    return {QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | functionKey), QKeySequence(Qt::CTRL | Qt::ALT | functionKey)};
}
