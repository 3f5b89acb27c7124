// The dialogs and services of later parts of the program that the main window's frame opens through hooks. While a
// hook is unset, the commands that need it are hidden (menus, toolbars and panel menus leave them out).
#pragma once

#include <QUuid>

#include <functional>

// The pages of the preferences dialog the main window opens directly.
enum class TLXPrefsPage {
    VisibleTabs,   // "Select Which Tabs to Show..." without a controlling module set
    BibleLinks,    // "Select items for Bible margin links..." without a controlling module set
    VerseWidgets,  // "Configure Verse Widgets..."
    FontsAndColors // "Fonts and Colors..." of the colour-mode button
};

// How the module-sets dialog was left.
struct TLXModuleSetsResult
{
    bool Canceled = true;
    bool ChangesApplied = false;
};

// Filled by the program when those parts exist, before the main window builds its menus (RunStartup). Main thread.
struct TLXMainHooks
{
    // The module-sets dialog, modal: selectSet is selected when it opens (null: none); collapseBibles collapses the
    // Bible branch of its module tree. Needed by "Configure Module Sets...", and by the tab and margin-link commands
    // while a module set controls the tabs or links.
    std::function<TLXModuleSetsResult(const QUuid &selectSet, bool collapseBibles)> ExecuteModuleSets;
    // The preferences dialog, modal, opened at a page.
    std::function<void(TLXPrefsPage page)> ShowPreferencesPage;
    // Decides the target of "Copy Selected Text" again (the copy action's own unit). Run by the idle pass after a
    // focus change, a key or a mouse button, and by the copy-action timer (TMain::StartCopyActionTimer).
    std::function<void()> UpdateMainCopyAction;
};
