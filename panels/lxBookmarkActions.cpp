// The panels' shared "Set Bookmark" actions.
#include "panels/lxBookmarkActions.h"

#include "contracts/lxIntf_MainForm.h"
#include "panels/lxBibleMenuLogic.h"
#include "settings/LXSettings.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TLXBookmarkActions::TLXBookmarkActions(QWidget *owner, std::function<TBookmark()> current)
    : QObject(owner), FCurrent(std::move(current))
{
    for (int n = 0; n < static_cast<int>(Actions.size()); ++n) {
        auto *action = new QAction(owner);
        action->setObjectName(QStringLiteral("ActionSetBookmark%1").arg(n));
        action->setData(n);
        connect(action, &QAction::triggered, this, [this, n] { SetBookmark(n); });
        Actions[static_cast<size_t>(n)] = action;
    }
    UpdateCaptions();
}

void TLXBookmarkActions::UpdateCaptions()
{
    for (int n = 0; n < static_cast<int>(Actions.size()); ++n)
        Actions[static_cast<size_t>(n)]->setText(
            BookmarkCaption(n, Bookmarks[static_cast<size_t>(n)], BookmarkTitles.value(n)));
}

void TLXBookmarkActions::FillMenu(QMenu *menu)
{
    UpdateCaptions();
    menu->clear();
    for (int n = 1; n < static_cast<int>(Actions.size()); ++n)
        menu->addAction(Actions[static_cast<size_t>(n)]);
    menu->addAction(Actions[0]);
}

void TLXBookmarkActions::SetBookmark(int n)
{
    if (n < 0 || n >= static_cast<int>(Bookmarks.size()) || !FCurrent)
        return;
    // The slot's title stays as the user named it.
    Bookmarks[static_cast<size_t>(n)] = FCurrent();
    UpdateCaptions();
    if (MainFormIntf)
        MainFormIntf->BookmarkChanged();
}
