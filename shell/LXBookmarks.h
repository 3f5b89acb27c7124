// The ten bookmarks of the main window: their go, set and clear commands, "Clear All Bookmarks", the titles dialog
// and the captions of the go commands. One object, a child of the main window.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class TDlgTitleBmarks;
class TMain;

class TLXBookmarks : public QObject
{
    Q_OBJECT

public:
    // Creates the 32 actions on the main window.
    explicit TLXBookmarks(TMain &main);

    // Captions and enabled states of the ten go commands from the bookmarks, their titles and the open modules.
    void BookmarkChanged();

    // index: the bookmark's place in Bookmarks (0 is bookmark 10).
    void GoBookmark(int index);
    void SetBookmark(int index);
    void ClearBookmark(int index);
    void ClearAllBookmarks();
    // "Bookmark Titles...".
    void SetTitles();

    // Whether the bookmark holds a place: a known kind with a verse inside the Bible (a stored bookmark of another
    // kind or with a verse outside 1 to 31,102 reads as not in use).
    static bool InUse(const TBookmark &bookmark);
    // The caption of the go command of bookmark index with its title.
    static QString GoCaption(int index, const TBookmark &bookmark, const QString &title);
    // The row label of the titles dialog.
    static QString TitleRowLabel(int index, const TBookmark &bookmark);
    // The command of that kind ("Go", "Set", "Clear") for bookmark index.
    QAction *BookmarkAction(const char *kind, int index) const;

private:
    // The bookmark's go command may run: a Bible verse always, a comment or entry while its module is open.
    static bool ModuleOpen(const TBookmark &bookmark);
    void GoCommentary(const TBookmark &bookmark);
    void GoBook(const TBookmark &bookmark);

    TMain &FMain;
    QPointer<TDlgTitleBmarks> FTitlesDialog;
};
