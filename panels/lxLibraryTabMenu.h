// The menu of a tab of the commentary and book panels: module information, the main window's chooser, hiding the tab
// or adding it to the visible tabs (of the default list or of the module set that controls the tabs), the Bible
// margin links and the module sets of the module.
#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TLXDictionaryModule;
class TLXReferenceSet;
class TlxModuleTabBar;

// What the menu acts on: tab Index of TabBar, showing Module. The panel's callbacks: back to the previous visible
// tab, and the first tab kept visible only because no other would be.
struct TLibraryTabMenuTarget
{
    QWidget *Panel = nullptr;
    TlxModuleTabBar *TabBar = nullptr;
    TLXDictionaryModule *Module = nullptr;
    int Index = -1;
    // The main window's "Select Commentary..." or "Select Book..." (null: left out).
    QAction *ChooseAction = nullptr;
    // The hint of "Include in Bible Margin", which names the kind of module.
    QString MarginHint;
    std::function<void()> BackToPreviousVisibleTab;
    std::function<void(bool forced)> SetForcedUnhiddenTab;
};

// The name of a module set as menu captions show it: at most 25 characters, then "...".
QString MenuSetName(const TLXReferenceSet *set);
// Empties menu and fills it for the tab; False (and an empty menu) without a module.
bool FillLibraryTabMenu(QMenu *menu, const TLibraryTabMenuTarget &target);
