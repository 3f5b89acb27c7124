// The main menu built from its table: items of commands that do not exist yet are left out, a menu with nothing to
// show is hidden, and separators never stand doubled or at an end.
#include "shell/LXMainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

QStringList VisibleItems(const QMenu *menu)
{
    QStringList items;
    for (const QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            items.append(action->text());
    return items;
}

} // namespace

TEST(MainMenu, OnlyCommandsThatExistAreShown)
{
    QMenuBar bar;
    std::map<QString, std::unique_ptr<QAction>> actions;
    for (const char *name : {"ActionExit", "ActionExitNoLayoutSave", "ActionViewBible", "ActionZoomIn",
                             "ActionShowInstalledModules", "ActionRestoreLayout"}) {
        auto action = std::make_unique<QAction>(QString::fromLatin1(name));
        actions[QString::fromLatin1(name)] = std::move(action);
    }
    actions[QStringLiteral("ActionZoomIn")]->setVisible(false);
    BuildMainMenu(&bar, [&](const QString &name, TLXMenuRowKind) -> QAction * {
        const auto found = actions.find(name);
        return found == actions.end() ? nullptr : found->second.get();
    });
    const auto menu = [&bar](const char *name) { return bar.findChild<QMenu *>(QString::fromLatin1(name)); };
    ASSERT_NE(menu("MenuFile"), nullptr);
    EXPECT_EQ(VisibleItems(menu("MenuFile")),
              (QStringList{QStringLiteral("ActionExit"), QStringLiteral("ActionExitNoLayoutSave")}));
    EXPECT_TRUE(menu("MenuFile")->separatorsCollapsible());
    EXPECT_TRUE(menu("MenuFile")->menuAction()->isVisible());
    EXPECT_FALSE(menu("MenuEdit")->menuAction()->isVisible());
    EXPECT_FALSE(menu("MenuSearch")->menuAction()->isVisible());
    EXPECT_TRUE(menu("MenuHelp")->menuAction()->isVisible());
    // A submenu whose only command is hidden goes with it; the View menu keeps what exists.
    EXPECT_FALSE(menu("ZoomViewMenuItem")->menuAction()->isVisible());
    EXPECT_TRUE(menu("MenuView")->menuAction()->isVisible());
    EXPECT_TRUE(VisibleItems(menu("MenuView")).contains(QStringLiteral("ActionRestoreLayout")));
    // Showing the command shows its menu again.
    actions[QStringLiteral("ActionZoomIn")]->setVisible(true);
    UpdateMenuVisibility(&bar);
    EXPECT_TRUE(menu("ZoomViewMenuItem")->menuAction()->isVisible());
}
