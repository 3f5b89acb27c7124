// Module shortcut keys inside the module choosers: which module a key names, and a watcher that lets a window take
// such keys before any action of the program does.
#pragma once

#include "library/LXModules.h"
#include "platform/ShortCut.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

// The module of the user's custom shortcut for the key (an open module, the module action); none otherwise.
TLXModuleRef CustomShortcutModule(TShortCut shortcut);
// The shortcut of a key event (its key and Shift, Ctrl and Alt).
TShortCut KeyEventShortCut(const QKeyEvent &event);

// Watches the key events of a window and its controls. A key that Lookup maps to a module is taken: its shortcut
// check is accepted (so that no action with that key fires elsewhere) and its press calls Act once. Act runs outside
// the key handling, guarded: an exception it raises is reported, never passed on.
class TModuleShortcutKeyFilter : public QObject
{
    Q_OBJECT

public:
    using TLookup = std::function<TLXModuleRef(TShortCut shortcut)>;
    using TAct = std::function<void(TLXModuleRef module)>;

    TModuleShortcutKeyFilter(QWidget *window, TLookup lookup, TAct act);
    // Watches root and every control inside it (call again after adding controls).
    void Watch(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TLookup FLookup;
    TAct FAct;
};
