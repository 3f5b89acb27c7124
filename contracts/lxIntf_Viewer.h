// What every document panel offers (the Bible, commentary, book and verse-list panels), so that no other unit needs
// the panels' classes. A caller holding a panel as a widget asks it with dynamic_cast<ILXViewer *>.
#pragma once

#include "library/LXModules.h"

class QWidget;

// Implemented by panel widgets. Not owning: a panel lives until its owner frees it, so a caller keeps a panel
// interface only for the current operation unless it also learns when the panel goes away. The interfaces carry no
// state: every value read is the panel's state at the time of the call. Main thread only.
class ILXViewer
{
public:
    // The control is the panel itself or lies inside it (to find the panel that holds the focus).
    virtual bool ContainsControl(const QWidget *control) const = 0;
    // Every module tab visible, then the reset-tabs update is requested; a Bible panel with fewer than two tabs keeps
    // its tabs. The verse-list panel does nothing.
    virtual void ShowAllTabs() = 0;
    // Requests the reset-tabs update, returns to the favourite tab and shows exactly the tabs of the modules marked
    // as shown (the first tab when none is). The verse-list panel does nothing.
    virtual void ShowFavoriteTabs() = 0;
    // Each tab's hint: the module's title, "(user editable)" on a line of its own for a writable commentary or book,
    // and the module's shortcut text between <i> and </i> on the last line. The verse-list panel does nothing.
    virtual void InitTabHints() = 0;
    // Commentary and book panels open the current entry of a writable module in the editor (a commentary only when a
    // single entry is shown); the Bible and verse-list panels do nothing.
    virtual void DoEdit() = 0;
    // Focus to the panel's text view (the verse-list panel in concordance view focuses its tree).
    virtual void FocusViewer() = 0;
    // The Bible, commentary or book the panel shows (a verse-list panel: its Bible); may be none.
    virtual TLXModuleRef GetCurrentViewerModule() const = 0;

protected:
    virtual ~ILXViewer() = default;
};
