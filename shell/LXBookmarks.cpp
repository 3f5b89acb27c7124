// The main window's bookmarks.
#include "shell/LXBookmarks.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "settings/LXSettings.h"
#include "shell/lxForm_Main.h"
#include "shell/windows/lxDlg_Bookmark.h"
#include "shell/windows/lxDlg_TitleBmarks.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>

namespace {

enum TBookmarkKind : int32_t { bkBible = 0, bkCommentary = 1, bkBook = 2 };

// The verses of the standard versification every bookmark's verse is counted in.
constexpr int32_t BookmarkVerseCount = 31102;

// The number the user sees: 1 to 9, and 10 for index 0.
int BookmarkNumber(int index)
{
    return index == 0 ? 10 : index;
}

// The user's text in a caption: an "&" is shown, never taken as a mnemonic.
QString Shown(const QString &text)
{
    return QString(text).replace(u'&', QStringLiteral("&&"));
}

QString ReadableVerse(int32_t verse)
{
    return ReferenceBible ? ReferenceBible->ReadableVerseRef(verse, true, DefaultOmitSingleBookChapterNumber)
                          : QString();
}

int CommentaryIndex(const QString &shortTitle)
{
    for (size_t i = 0; i < CommentaryModules.size(); ++i)
        if (CommentaryModules[i]->ShortTitle() == shortTitle)
            return static_cast<int>(i);
    return -1;
}

bool BookOpen(const QString &shortTitle)
{
    for (const auto &book : BookModules)
        if (book->ShortTitle() == shortTitle)
            return true;
    return false;
}

QString BookEntryTitle(const TLXDictionaryModule &book, int entry)
{
    const QStringList titles = book.EntryTitles();
    return titles.value(entry);
}

} // namespace

TLXBookmarks::TLXBookmarks(TMain &main) : QObject(&main), FMain(main)
{
    setObjectName(QStringLiteral("Bookmarks"));
    const auto digitKey = [](int index) { return Qt::Key(Qt::Key_0 + index); };
    // The menu order is 1 to 9, then 10 (index 0).
    for (int number = 1; number <= 10; ++number) {
        const int index = number % 10;
        QAction *go = FMain.NewAction(QStringLiteral("ActionGoBookmark%1").arg(index).toLatin1().constData(), QString(),
                                      {QKeySequence(Qt::CTRL | digitKey(index))});
        go->setStatusTip(QStringLiteral("Go to this bookmark"));
        connect(go, &QAction::triggered, this, [this, index] { GoBookmark(index); });
        QList<QKeySequence> setKeys;
        if (index != 0)
            setKeys.append(QKeySequence(Qt::SHIFT | Qt::CTRL | digitKey(index)));
        QAction *set = FMain.NewAction(QStringLiteral("ActionSetBookmark%1").arg(index).toLatin1().constData(),
                                       QStringLiteral("Set Bookmark %1...").arg(number), setKeys);
        set->setStatusTip(QStringLiteral("Set this bookmark"));
        connect(set, &QAction::triggered, this, [this, index] { SetBookmark(index); });
        const QString clearCaption =
            index == 0 ? QStringLiteral("Clear Bookmark 1&0") : QStringLiteral("Clear Bookmark &%1").arg(index);
        QAction *clear =
            FMain.NewAction(QStringLiteral("ActionClearBookmark%1").arg(index).toLatin1().constData(), clearCaption);
        clear->setStatusTip(QStringLiteral("Clear this bookmark"));
        connect(clear, &QAction::triggered, this, [this, index] { ClearBookmark(index); });
    }
    QAction *clearAll = FMain.NewAction("ActionClearAllBookmarks", QStringLiteral("Clear &All Bookmarks"));
    clearAll->setStatusTip(QStringLiteral("Clear all bookmarks"));
    connect(clearAll, &QAction::triggered, this, &TLXBookmarks::ClearAllBookmarks);
    connect(FMain.NewAction("ActionSetTitles", QStringLiteral("Bookmark Titles...")), &QAction::triggered, this,
            &TLXBookmarks::SetTitles);
    BookmarkChanged();
}

QAction *TLXBookmarks::BookmarkAction(const char *kind, int index) const
{
    return FMain.Action(QStringLiteral("Action%1Bookmark%2").arg(QLatin1String(kind)).arg(index));
}

bool TLXBookmarks::InUse(const TBookmark &bookmark)
{
    switch (bookmark.ModuleType) {
    case bkBible:
        return bookmark.Entry >= 1 && bookmark.Entry <= BookmarkVerseCount;
    case bkCommentary:
        return bookmark.Entry >= 0 && bookmark.Entry < BookmarkVerseCount && !bookmark.ModuleName.isEmpty();
    case bkBook:
        return !bookmark.ModuleName.isEmpty();
    default:
        return false;
    }
}

bool TLXBookmarks::ModuleOpen(const TBookmark &bookmark)
{
    switch (bookmark.ModuleType) {
    case bkBible:
        return true;
    case bkCommentary:
        return CommentaryIndex(bookmark.ModuleName) >= 0;
    case bkBook:
        return BookOpen(bookmark.ModuleName);
    default:
        return false;
    }
}

QString TLXBookmarks::GoCaption(int index, const TBookmark &bookmark, const QString &title)
{
    const QString prefix = index == 0 ? QStringLiteral("1&0") : QStringLiteral("&%1").arg(index);
    const QString titlePart = title.trimmed().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(Shown(title));
    if (!InUse(bookmark))
        return QStringLiteral("%1%2: Not in use").arg(prefix, titlePart);
    if (bookmark.ModuleType == bkBible)
        return QStringLiteral("%1%2: %3").arg(prefix, titlePart, Shown(bookmark.EntryTitle));
    return QStringLiteral("%1%2: %3: %4")
        .arg(prefix, titlePart, Shown(bookmark.ModuleName), Shown(bookmark.EntryTitle));
}

QString TLXBookmarks::TitleRowLabel(int index, const TBookmark &bookmark)
{
    const QString number = QString::number(BookmarkNumber(index));
    if (!InUse(bookmark))
        return QStringLiteral("%1 (Not in use)").arg(number);
    if (bookmark.ModuleType != bkBible)
        return QStringLiteral("%1 (%2: %3)").arg(number, bookmark.ModuleName, bookmark.EntryTitle);
    return QStringLiteral("%1 (%2)").arg(number, bookmark.EntryTitle);
}

void TLXBookmarks::BookmarkChanged()
{
    for (int index = 0; index < 10; ++index) {
        QAction *go = BookmarkAction("Go", index);
        if (!go)
            continue;
        const TBookmark &bookmark = Bookmarks[size_t(index)];
        go->setText(GoCaption(index, bookmark, BookmarkTitles.value(index)));
        go->setEnabled(InUse(bookmark) && ModuleOpen(bookmark));
    }
}

void TLXBookmarks::GoBookmark(int index)
{
    const TBookmark bookmark = Bookmarks[size_t(index)];
    if (!InUse(bookmark))
        return;
    switch (bookmark.ModuleType) {
    case bkBible:
        if (ILXBibleViewer *panel = FMain.FrameBible()) {
            // The verse opens in whatever Bible the panel shows.
            panel->SetVerse(bookmark.Entry, true, false);
            panel->FocusViewer();
        }
        break;
    case bkCommentary:
        GoCommentary(bookmark);
        break;
    case bkBook:
        GoBook(bookmark);
        break;
    default:
        break;
    }
}

void TLXBookmarks::GoCommentary(const TBookmark &bookmark)
{
    const int module = CommentaryIndex(bookmark.ModuleName);
    ILXCommentViewer *panel = FMain.FrameComment();
    if (module < 0 || !panel)
        return;
    panel->LoadModuleAndEntryByVerse0(module, bookmark.Entry, false, 0, 0, -1, true);
    if (!bookmark.ScrollBookmark.isEmpty())
        if (auto *view = dynamic_cast<TFrameCommentView *>(panel))
            view->SetScrollBookmark(bookmark.ScrollBookmark);
    panel->FocusViewer();
}

void TLXBookmarks::GoBook(const TBookmark &bookmark)
{
    ILXDictViewer *panel = FMain.FrameDict();
    if (BookModules.empty() || !panel)
        return;
    panel->SetDictByName(bookmark.ModuleName);
    TLXDictionaryModule *book = panel->CurrentDictionary();
    if (!book || book->ShortTitle().compare(bookmark.ModuleName, Qt::CaseInsensitive) != 0)
        return;
    // A title that is gone from the book selects the book alone.
    if (const int entry = int(book->EntryTitles().indexOf(bookmark.EntryTitle)); entry >= 0)
        panel->SetDictAndEntry(book, entry, 0, 0);
    if (!bookmark.ScrollBookmark.isEmpty())
        if (auto *view = dynamic_cast<TFrameDictView *>(panel))
            view->SetScrollBookmark(bookmark.ScrollBookmark);
    panel->FocusViewer();
}

void TLXBookmarks::SetBookmark(int index)
{
    TBookmark &bookmark = Bookmarks[size_t(index)];
    ILXBibleViewer *biblePanel = FMain.FrameBible();
    auto *commentPanel = dynamic_cast<TFrameCommentView *>(FMain.FrameComment());
    auto *bookPanel = dynamic_cast<TFrameDictView *>(FMain.FrameDict());
    TLXBibleModule *bible = biblePanel ? biblePanel->CurrentBible() : nullptr;
    const int verse = biblePanel ? biblePanel->Verse() : 0;
    TLXCommentaryModule *commentary = commentPanel ? commentPanel->CurrentCommentary() : nullptr;
    const int comment = commentPanel ? commentPanel->Entry() : -1;
    TLXDictionaryModule *book = bookPanel ? bookPanel->CurrentDictionary() : nullptr;
    const int entry = bookPanel ? bookPanel->Entry() : -1;
    const bool commentaryUsable = !CommentaryModules.empty() && commentary && comment >= 0;
    const bool bookUsable = !BookModules.empty() && book && entry >= 0;

    QString currently = QStringLiteral("Currently not in use.");
    if (InUse(bookmark))
        currently = bookmark.ModuleType == bkBible
                        ? QStringLiteral("Currently ") + bookmark.EntryTitle
                        : QStringLiteral("Currently %1: %2").arg(bookmark.ModuleName, bookmark.EntryTitle);
    QString commentaryItem = QStringLiteral("(no commentaries loaded)");
    if (!CommentaryModules.empty() && commentary)
        // A panel with no comment shown offers nothing to bookmark (its entry would be no verse).
        commentaryItem = comment < 0
                             ? QStringLiteral("(no commentary entry selected)")
                             : QStringLiteral("%1: %2").arg(commentary->ShortTitle(), ReadableVerse(comment + 1));
    QString bookItem = QStringLiteral("(no dictionaries loaded)");
    if (!BookModules.empty() && book)
        bookItem = entry < 0 ? QStringLiteral("(no dictionary entry selected)")
                             : QStringLiteral("%1: %2").arg(book->ShortTitle(), BookEntryTitle(*book, entry));
    int preselected = 0;
    if (bookPanel && bookPanel->HTMLFocused())
        preselected = 2;
    else if (commentPanel && commentPanel->HTMLFocused())
        preselected = 1;

    TDlgBookmark dialog(&FMain);
    dialog.Prepare(BookmarkNumber(index), currently, ReadableVerse(verse), commentaryItem, bookItem, preselected);
    if (ovShowModal(dialog) != mrOk)
        return;
    switch (dialog.Choice()) {
    case 0:
        if (verse < 1)
            return;
        bookmark = {bkBible, bible ? bible->ShortTitle() : QString(), verse, ReadableVerse(verse), QString()};
        break;
    case 1:
        if (!commentaryUsable)
            return;
        bookmark = {bkCommentary, commentary->ShortTitle(), comment, ReadableVerse(comment + 1),
                    commentPanel->ScrollBookmark()};
        break;
    case 2:
        if (!bookUsable)
            return;
        bookmark = {bkBook, book->ShortTitle(), -1, BookEntryTitle(*book, entry), bookPanel->ScrollBookmark()};
        break;
    default:
        return;
    }
    FMain.BookmarkChanged();
}

void TLXBookmarks::ClearBookmark(int index)
{
    Bookmarks[size_t(index)] = TBookmark();
    FMain.BookmarkChanged();
}

void TLXBookmarks::ClearAllBookmarks()
{
    for (TBookmark &bookmark : Bookmarks)
        bookmark = TBookmark();
    FMain.BookmarkChanged();
}

void TLXBookmarks::SetTitles()
{
    if (!FTitlesDialog)
        FTitlesDialog = new TDlgTitleBmarks(&FMain);
    // Row k belongs to bookmark k, row 10 to bookmark 0.
    QStringList labels;
    QStringList titles;
    for (int number = 1; number <= 10; ++number) {
        const int index = number % 10;
        labels.append(TitleRowLabel(index, Bookmarks[size_t(index)]));
        titles.append(BookmarkTitles.value(index));
    }
    FTitlesDialog->SetRows(labels, titles);
    if (ovShowModal(*FTitlesDialog) != mrOk)
        return;
    const QStringList edited = FTitlesDialog->Titles();
    while (BookmarkTitles.size() < 10)
        BookmarkTitles.append(QString());
    for (int number = 1; number <= 10; ++number)
        BookmarkTitles[number % 10] = edited.value(number - 1);
    FMain.BookmarkChanged();
}
