// Module shortcut keys inside the module choosers.
#include "panels/lxModuleShortcutKeys.h"

#include "settings/CustomShortcuts.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovShortCutKeys.h"

#include <QKeyEvent>
#include <QWidget>

TLXModuleRef CustomShortcutModule(TShortCut shortcut)
{
    // scNone means no key, so it is not looked up and cannot match a shortcut left unset.
    if (shortcut == scNone)
        return {};
    TlxCustomShortcut found;
    if (!GlobalCustomShortcuts.ShortcutInfo(shortcut, true, found) || found.ShortcutAction != csaModule)
        return {};
    return found.Module();
}

TShortCut KeyEventShortCut(const QKeyEvent &event)
{
    return KeyCombinationToShortCut(event.keyCombination());
}

TModuleShortcutKeyFilter::TModuleShortcutKeyFilter(QWidget *window, TLookup lookup, TAct act)
    : QObject(window), FLookup(std::move(lookup)), FAct(std::move(act))
{
    // Covers the controls that exist now; the filter belongs to the window and goes with it.
    Watch(window);
}

void TModuleShortcutKeyFilter::Watch(QWidget *root)
{
    root->installEventFilter(this);
    // The search goes through all levels of children. Installing the same filter again does not
    // make it run twice, so repeated calls do no harm.
    for (QWidget *child : root->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TModuleShortcutKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    TLXModuleRef module;
    // If the lookup raises an exception, module stays empty and the key takes its usual way.
    RunGuarded("module shortcut key", [&] { module = FLookup ? FLookup(KeyEventShortCut(*key)) : TLXModuleRef(); });
    if (!module)
        return false;
    // One stroke can arrive twice, first as ShortcutOverride and then as KeyPress. Accepting the
    // first makes Qt deliver the key as a press instead of firing a shortcut; the action waits for
    // the second.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        RunGuarded("module shortcut", [&] { FAct(module); });
    // The control with the focus does not see a key that was taken.
    return true;
}
