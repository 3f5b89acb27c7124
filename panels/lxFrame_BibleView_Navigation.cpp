// The Bible panel's navigation: back and forward history, chapter steps and the book and chapter drop-downs.
#include "panels/lxFrame_BibleView.h"

#include "engine/bible/LX5Bible.h"
#include "render/view/lxFrame_ResourceView.h"
#include "uikit/lxMenuGrid.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>

#include <algorithm>

namespace {

// Books that start a new column of the book drop-down, and the one that starts it after a bar (the New Testament).
constexpr int BookColumnBreak1 = 21;
constexpr int BookColumnBreak2 = 60;
constexpr int NewTestamentFirstBook = 40;
// The break falls on the chapters divisible by this step, so the first column holds chapters 1 to
// 19 and the next starts at 20.
constexpr int ChapterColumnStep = 20;
// Proverbs has 31 chapters, one for each possible day of a month, which is what lets
// ActionProverbExecute use the day as the chapter.
constexpr int ProverbsBook = 20;

// Opens a filled drop-down below its button, the button shown pressed meanwhile; nothing for an empty menu.
void PopupBelow(QMenu *menu, QToolButton *button)
{
    // The fill methods leave their menu empty when there is no current Bible, and the button must
    // not stay pressed for a menu that never opens.
    if (menu->isEmpty())
        return;
    button->setDown(true);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

// --- history

void TFrameBibleView::GoBack(int count)
{
    // The count is zero-based: 0 is the newest step back. With a back list of 30, 20, 10 and the
    // panel at verse 40, GoBack(1) goes to 20, leaves 10 in the back list and makes the forward
    // list 30, 40, so going forward retraces the same places.
    if (count < 0 || count >= static_cast<int>(FBackList.size()))
        return;
    // Read the target first, because the erase below removes it from the list.
    const int target = FBackList[static_cast<size_t>(count)];
    // History entries are 16 bits wide, so a verse number has to stay within 65535. The current
    // verse goes in before the skipped ones and so ends up behind them, as the farthest step
    // forward.
    FForwardList.insert(FForwardList.begin(), static_cast<uint16_t>(Verse()));
    for (int i = 0; i < count; ++i)
        FForwardList.insert(FForwardList.begin(), FBackList[static_cast<size_t>(i)]);
    // The extra one removes the target itself, which becomes the current place and belongs to
    // neither list.
    FBackList.erase(FBackList.begin(), FBackList.begin() + count + 1);
    // History steps and reloads record nothing themselves.
    const QScopedValueRollback<bool> off(FUpdateList, false);
    GoToVerse(target, true, false, false, false, false, true);
}

// Mirror of GoBack with the lists exchanged. With a forward list of 30, 40 and the panel at verse
// 20, GoForward(1) goes to 40, empties the forward list and puts 30, 20 in front of the back list.
void TFrameBibleView::GoForward(int count)
{
    if (count < 0 || count >= static_cast<int>(FForwardList.size()))
        return;
    const int target = FForwardList[static_cast<size_t>(count)];
    FBackList.insert(FBackList.begin(), static_cast<uint16_t>(Verse()));
    for (int i = 0; i < count; ++i)
        FBackList.insert(FBackList.begin(), FForwardList[static_cast<size_t>(i)]);
    FForwardList.erase(FForwardList.begin(), FForwardList.begin() + count + 1);
    // History steps and reloads record nothing themselves.
    const QScopedValueRollback<bool> off(FUpdateList, false);
    GoToVerse(target, true, false, false, false, false, true);
}

// Lists the newest steps first, so an item's position is also the count that GoBack or GoForward
// expects. Steps beyond MaxHistoryMenuItems stay in the list but get no item. The items hold
// positions, not verses, so the menu must be filled again once the history has changed.
void TFrameBibleView::FillHistoryMenu(QMenu *menu, bool back)
{
    menu->clear();
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    const THistoryList &list = back ? FBackList : FForwardList;
    const int count = std::min(static_cast<int>(list.size()), MaxHistoryMenuItems);
    for (int i = 0; i < count; ++i) {
        int32_t book = 0, chapter = 0, verse = 0;
        bible->GetReference(list[static_cast<size_t>(i)], book, chapter, verse);
        const QString title = bible->GetLongBookTitleForRef(book);
        // A step to verse 1 reads as the whole chapter: "Genesis 3" rather than "Genesis 3:1",
        // while verse 5 gives "Genesis 3:5".
        const QString caption = verse == 1 ? QStringLiteral("%1 %2").arg(title).arg(chapter)
                                           : QStringLiteral("%1 %2:%3").arg(title).arg(chapter).arg(verse);
        QAction *item = menu->addAction(caption);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i, back] {
            if (back)
                GoBack(i);
            else
                GoForward(i);
        });
    }
}

// A cloned panel and a panel whose viewer lacks the focus ignore the request, so one command sent
// to several panels moves the one in use.
void TFrameBibleView::PerformBackIfFocusedFrame()
{
    if (!FBackList.empty() && !FClonedFrame && FFrameResourceView1->ViewerFocused())
        GoBack(0);
}

void TFrameBibleView::PerformForwardIfFocusedFrame()
{
    if (!FForwardList.empty() && !FClonedFrame && FFrameResourceView1->ViewerFocused())
        GoForward(0);
}

// --- chapter steps

void TFrameBibleView::NextChapter()
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible || FVerseList.empty())
        return;
    // A last chapter of a single verse is reached too: the step is allowed up to the last verse itself.
    const int next = FVerseList.back() + 1;
    if (next <= bible->NumberOfVerses())
        SetVerse(next, false, false);
}

// Steps to the verse before the first one in the list, then to verse 1 of the chapter holding it,
// which also crosses into the previous book. If the list starts at Exodus 1:1, the verse before it
// is Genesis 50:26 and the panel goes to Genesis 50:1.
void TFrameBibleView::PrevChapter()
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible || FVerseList.empty())
        return;
    const int first = FVerseList.front();
    // Verse numbers start at 1, so there is nothing before a list that begins there.
    if (first < 2)
        return;
    int32_t book = 0, chapter = 0, verse = 0;
    bible->GetReference(first - 1, book, chapter, verse);
    SetVerse(bible->GetVerseNum(book, chapter, 1), false, false);
}

void TFrameBibleView::ActionProverbExecute()
{
    TLXBibleModule *bible = CurrentBible();
    if (bible)
        SetVerse(bible->GetVerseNum(ProverbsBook, QDate::currentDate().day(), 1), false, false);
}

// --- the book and chapter drop-downs

void TFrameBibleView::OpenBookMenu()
{
    FillBookMenu();
    PopupBelow(PopupMenuBook, RzToolButtonBook);
}

void TFrameBibleView::OpenChapterMenu()
{
    FillChapterMenu();
    PopupBelow(PopupMenuChapter, RzToolButtonChapter);
}

// Rebuilt at each opening, so that the grid marks the book of the current verse.
void TFrameBibleView::FillBookMenu()
{
    PopupMenuBook->clear();
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    int32_t verse = 0;
    bible->GetReference(Verse(), FPopupMenuDrawingBook, FPopupMenuDrawingChapter, verse);
    std::vector<TlxMenuGrid::TItem> items;
    // Books count from 1 and the title list from 0. The loop stops at the shorter of the two, so a
    // Bible with fewer titles than books is not read past its list.
    for (int book = 1; book <= bible->NumberOfBooks() && book <= bible->LongBookList().size(); ++book) {
        TlxMenuGrid::TItem item;
        item.Caption = bible->LongBookList()[book - 1];
        // The columns hold books 1 to 20, 21 to 39, 40 to 59, and 60 onward.
        item.ColumnBreak = book == BookColumnBreak1 || book == BookColumnBreak2 || book == NewTestamentFirstBook;
        item.Bar = book == NewTestamentFirstBook;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(PopupMenuBook, std::move(items), FPopupMenuDrawingBook - 1);
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int index) { BookMenuItemClick(index + 1); });
}

// Goes to chapter 1 of the book and then offers its chapters. Choosing the book already shown does
// nothing, so no chapter menu follows either.
void TFrameBibleView::BookMenuItemClick(int chosenBook)
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    int32_t book = 0, chapter = 0, verse = 0;
    bible->GetReference(Verse(), book, chapter, verse);
    if (chosenBook == book)
        return;
    GoToVerse(bible->GetVerseNum(chosenBook, 1, 1), true, false, false, false, false, false);
    // A book of one chapter leaves nothing more to choose.
    if (bible->GetMaxChapter(chosenBook) > 1) {
        // Set before the call is queued, since FillChapterMenu reads the flag when the queued
        // opening runs.
        FNextChapterPopupIsAuto = true;
        // After the book menu has closed, as if the user pressed the chapter button.
        QMetaObject::invokeMethod(this, &TFrameBibleView::OpenChapterMenu, Qt::QueuedConnection);
    }
}

void TFrameBibleView::FillChapterMenu()
{
    // The flag is handed over and cleared before the early return below, so it counts for one
    // opening; a later opening by the user is then recorded in the history as usual.
    FChapterClickWasAuto = FNextChapterPopupIsAuto;
    FNextChapterPopupIsAuto = false;
    PopupMenuChapter->clear();
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    int32_t verse = 0;
    bible->GetReference(Verse(), FPopupMenuDrawingBook, FPopupMenuDrawingChapter, verse);
    const int chapters = bible->GetMaxChapter(FPopupMenuDrawingBook);
    std::vector<TlxMenuGrid::TItem> items;
    for (int chapter = 1; chapter <= chapters; ++chapter) {
        TlxMenuGrid::TItem item;
        item.Caption = QString::number(chapter);
        item.ColumnBreak = chapter % ChapterColumnStep == 0;
        items.push_back(item);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(PopupMenuChapter, std::move(items), FPopupMenuDrawingChapter - 1);
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this](int index) { ChapterMenuItemClick(index + 1); });
}

void TFrameBibleView::ChapterMenuItemClick(int chosenChapter)
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    int32_t book = 0, chapter = 0, verse = 0;
    bible->GetReference(Verse(), book, chapter, verse);
    if (chosenChapter == chapter)
        return;
    // The chapter chosen from the menu that opened after a book choice is part of that one history step.
    const QScopedValueRollback<bool> updateList(FUpdateList, FUpdateList && !FChapterClickWasAuto);
    GoToVerse(bible->GetVerseNum(book, chosenChapter, 1), false, false, false, false, false, false);
}
