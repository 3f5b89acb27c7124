// What the Bible, commentary and book panels need of the main window that the main window fills in at start-up:
// the process-wide last valid verse, the main window's actions that the panels' menus show, and hooks for choosers.
// Null actions and unset hooks mean "absent": menus leave those items out.
#pragma once

#include "library/LXModules.h"

#include <atomic>
#include <cstdint>
#include <functional>

class QAction;
class QString;
class QWidget;

// The last valid verse the Bible panel was set to (global verse number), -1 before the first; written with an atomic
// exchange, read as the fallback for an invalid verse. The diagnostic report prints it.
extern std::atomic<int64_t> SetVerseLow;

// The main window's actions that the panels place in their tab, margin and context menus. Captions, hints and
// handlers are the main window's; a null entry leaves its menu item out.
struct TPanelMainActions
{
    QAction *ActionChooseBible = nullptr;
    QAction *ActionChooseBook = nullptr;
    QAction *ActionChooseCommentary = nullptr;
    QAction *ActionTabsConfigure = nullptr;
    QAction *ActionConfigureBibleMarginLinks = nullptr;
    QAction *ActionConfigureVerseWidgets = nullptr;
};

// The choosers and players that later parts of the program provide.
struct TPanelHooks
{
    // Opens the module chooser at anchorControl (centred on the main window when centerOnMainWindow). Returns True
    // when the user picked a module (selected = it) or pressed the none button (selected = null), False when
    // cancelled. Unset: the chooser does nothing.
    std::function<bool(QWidget *anchorControl, bool centerOnMainWindow, const QString &caption, const QString &prompt,
                       const QString &noneCaption, bool showBibles, bool showBooks, bool showCommentaries,
                       bool onlyEditable, bool showNoneButton, TLXModuleRef module, TLXModuleRef &selected)>
        SelectModuleFromTreeAt;
    // Shows the module-sets list for module. Unset: the "Module Sets" menu items are hidden.
    std::function<void(TLXModuleRef module, bool showConfigureSets)> ShowModuleRefSetList;
};

// The one record of each, filled by the main window before it creates the panels; tests set and reset them.
TPanelMainActions &PanelMainActions();
TPanelHooks &PanelHooks();
