// The ten "Set Bookmark" actions that the Bible, commentary and book panels share: captions that say what each slot
// holds, and a command that stores what the panel shows in the slot.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class TLXBookmarkActions : public QObject
{
    Q_OBJECT

public:
    // current gives what the panel shows as a bookmark (module type, module name, entry, entry title, scroll
    // position); it is asked when a bookmark is set.
    TLXBookmarkActions(QWidget *owner, std::function<TBookmark()> current);

    // ActionSetBookmark0 to ActionSetBookmark9; index n is the action's bookmark slot.
    std::array<QAction *, 10> Actions{};
    // The captions from the slots and their titles.
    void UpdateCaptions();
    // Empties menu and lists the actions 1 to 9, then 0, with fresh captions.
    void FillMenu(QMenu *menu);
    // Stores what the panel shows in slot n and tells the main window.
    void SetBookmark(int n);

private:
    std::function<TBookmark()> FCurrent;
};
