// Menu commands checked against the log of the calls they make.
#include "tests/support/doubles/MenuCommandCheck.h"

#include <QAction>
#include <QMenu>

namespace {

// Looks only at the menu's own items, not into submenus. A null menu gives null, so an item
// without a submenu needs no check by the caller: its missing submenu item is reported like one
// that is hidden.
QAction *NamedItem(QMenu *menu, const char *name)
{
    if (!menu || !name)
        return nullptr;
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

bool Usable(const QAction *action)
{
    return action && action->isVisible() && action->isEnabled();
}

} // namespace

QString CheckMenuCommand(QMenu *menu, const TMenuCommandCase &command, TFakeCallLog &log)
{
    const QString name = QString::fromLatin1(command.SubItem ? command.SubItem : command.Item);
    QAction *item = NamedItem(menu, command.Item);
    // The outer item is checked first, since a user cannot reach a submenu behind a hidden or
    // disabled item.
    if (!Usable(item))
        return QString::fromLatin1(command.Item) + QStringLiteral(": missing, hidden or disabled");
    QAction *action = command.SubItem ? NamedItem(item->menu(), command.SubItem) : item;
    if (!Usable(action))
        return name + QStringLiteral(": missing, hidden or disabled");
    if (action->text() != command.Caption)
        return name + QStringLiteral(": caption ") + action->text();
    // Cleared right before the trigger, so calls logged during setup or by an earlier case do not
    // count.
    log.Clear();
    action->trigger();
    // Only calls of the expected name are counted; others made along the way do not fail the case,
    // but are listed in this message.
    if (log.Count(command.Call) != 1)
        return name + QStringLiteral(": calls ") + log.Lines().join(u'|');
    if (log.LastArgs(command.Call) != command.Args)
        return name + QStringLiteral(": arguments ") + log.LastArgs(command.Call).join(u'|');
    return QString();
}
