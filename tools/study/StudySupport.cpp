// Small helpers that the study tool windows share.
#include "tools/study/StudySupport.h"

#include "contracts/lxIntf_MainForm.h"

#include <QAction>

// Gives the study tool windows access to the main window's preferences store, null while no main
// form is set, and builds their named shortcut actions.
TRzRegIniFile *StudyPrefs()
{
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}

QAction *NewStudyAction(QObject *owner, const QString &name, const QString &caption, const QKeySequence &key)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}
