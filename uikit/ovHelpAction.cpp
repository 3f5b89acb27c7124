// The Help command of a tool window.
#include "uikit/ovHelpAction.h"

#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDlgBase.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

namespace {

// The help picture of the global icon set.
constexpr int HelpIcon = 55;

} // namespace

QAction *AddHelpAction(QWidget *window, int helpContext, const QString &caption)
{
    auto *action = new QAction(caption, window);
    action->setObjectName(QStringLiteral("ActionHelp"));
    action->setToolTip(QStringLiteral("Show Help for this tool."));
    action->setShortcut(QKeySequence(Qt::Key_F1));
    action->setShortcutContext(Qt::WindowShortcut);
    if (GlobalIconSet)
        action->setIcon(GlobalIcon(GlobalIconSet, HelpIcon));
    QObject::connect(action, &QAction::triggered, window, [helpContext] { ShowApplicationHelp(helpContext); });
    window->addAction(action);
    return action;
}

QToolButton *NewHelpToolButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("RzToolButtonHelp"));
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}
