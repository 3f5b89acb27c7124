// The commentary panel's navigation: history with scroll bookmarks, the entry selector (rows, typed references,
// suggestions, drops), previous and next entry, and "View only this comment".
#include "panels/lxFrame_CommentView.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxCommentEntrySteps.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// PushHistory alone has to enforce this limit: GoBack and GoForward take out as many items as they
// put in or more, and a push empties the forward list.
constexpr size_t MaxBackItems = 100;

// Row i of the result belongs to items[i], and the menus pass that same i to GoBack or GoForward.
// Items beyond the menu limit stay in the history without a caption.
QStringList HistoryCaptions(const std::vector<TCommentViewHistoryItem> &items)
{
    QStringList captions;
    for (size_t i = 0; i < items.size() && i < size_t(TFrameCommentView::MaxHistoryMenuItems); ++i) {
        const TCommentViewHistoryItem &item = items[i];
        // Entries are stored zero-based while verse numbers start at 1, so entries 0 to 2 are
        // asked for as verses 1 to 3. Without a reference Bible the caption keeps the module title
        // and an empty reference.
        const QString refs = ReferenceBible
                                 ? ReferenceBible->ReadableVerseRefs(item.Entry + 1, item.EntryThrough + 1, true, true,
                                                                     DefaultOmitSingleBookChapterNumber)
                                 : QString();
        captions << QStringLiteral("%1 - %2").arg(ModuleShortTitle(item.Module), refs);
    }
    return captions;
}

} // namespace

// --- history

TCommentViewHistoryItem TFrameCommentView::CurrentHistoryItem() const
{
    TCommentViewHistoryItem item;
    item.Module = FrameResourceView1->CurrentModule.Commentary();
    // The callers here ask only while an entry is shown. The clamp keeps a -1 from wrapping to
    // 65535 in the unsigned 16-bit field.
    item.Entry = static_cast<uint16_t>(std::max(FCurrentEntry, 0));
    // With an entry shown, a lower through value is raised to it: entry 10 with through -1 is
    // stored as 10 to 10.
    item.EntryThrough = static_cast<uint16_t>(std::max(FCurrentEntryThrough, FCurrentEntry));
    item.ScrollBookmark = FrameResourceView1->ScrollBookmark();
    return item;
}

// Must run before the new entry is loaded, because it records what is on display now, scroll
// position included. The forward list is emptied even when nothing is recorded, since a new jump
// starts a new branch.
void TFrameCommentView::PushHistory()
{
    if (FCurrentEntry >= 0 && CurrentCommentary() && FContentExists) {
        const TCommentViewHistoryItem item = CurrentHistoryItem();
        // The item being left goes to the front unless it is there already.
        const bool same = !FBackList.empty() && FBackList.front().Entry == item.Entry &&
                          FBackList.front().EntryThrough == item.EntryThrough &&
                          FBackList.front().Module == item.Module;
        // The scroll bookmark takes no part in the comparison, so pushing the same entry again
        // keeps the older position.
        if (!same) {
            FBackList.insert(FBackList.begin(), item);
            if (FBackList.size() > MaxBackItems)
                FBackList.resize(MaxBackItems);
        }
    }
    FForwardList.clear();
}

// Index 0 is the most recent item, and count is how many items are skipped. With X shown, a back
// list of A, B, C and an empty forward list, GoBack(1) loads B and leaves C behind it and A, X
// ahead. An index outside the list does nothing.
void TFrameCommentView::GoBack(int count)
{
    if (count < 0 || count >= int(FBackList.size()))
        return;
    // A copy, because the erase below destroys the element before it is loaded.
    const TCommentViewHistoryItem target = FBackList[size_t(count)];
    if (FCurrentEntry >= 0 && FContentExists)
        FForwardList.insert(FForwardList.begin(), CurrentHistoryItem());
    // Each skipped item goes to the front in turn, so the one nearest the target ends up first and
    // the next step forward reaches it.
    for (int i = 0; i < count; ++i)
        FForwardList.insert(FForwardList.begin(), FBackList[size_t(i)]);
    FBackList.erase(FBackList.begin(), FBackList.begin() + count + 1);
    LoadHistoryItem(target);
}

// Mirrors GoBack: with B shown, C behind and A, X ahead, GoForward(1) loads X and restores the
// back list A, B, C.
void TFrameCommentView::GoForward(int count)
{
    if (count < 0 || count >= int(FForwardList.size()))
        return;
    const TCommentViewHistoryItem target = FForwardList[size_t(count)];
    // Only a shown entry is a state to come back to, as for a step back.
    if (FCurrentEntry >= 0 && FContentExists)
        FBackList.insert(FBackList.begin(), CurrentHistoryItem());
    for (int i = 0; i < count; ++i)
        FBackList.insert(FBackList.begin(), FForwardList[size_t(i)]);
    FForwardList.erase(FForwardList.begin(), FForwardList.begin() + count + 1);
    LoadHistoryItem(target);
}

void TFrameCommentView::LoadHistoryItem(const TCommentViewHistoryItem &target)
{
    {
        // Both lists are already rearranged by the caller, and a push during the load would clear
        // the forward list again. The old flag value returns at the end of the block, even if the
        // load throws.
        const QScopedValueRollback<bool> noHistory(FUpdateList, false);
        FrameResourceView1->CoverForReload();
        const auto found = std::find(CommentaryModules.begin(), CommentaryModules.end(), target.Module);
        // A module that is no longer in the list falls back to the first one, with the stored
        // entry numbers unchanged.
        const int moduleIndex = found == CommentaryModules.end() ? 0 : int(found - CommentaryModules.begin());
        LoadModuleAndEntryByVerse0(moduleIndex, target.Entry, false, 0, 0, target.EntryThrough, true);
        // The bookmark belongs to the text just loaded, so it can be set only after the load.
        FrameResourceView1->SetScrollBookmark(target.ScrollBookmark);
    }
    UpdateActionStates();
}

// Takes a single step, and only in a frame that is not a clone and whose viewer has the focus, so
// a shared shortcut doesn't move several panels at once.
void TFrameCommentView::PerformBackIfFocusedFrame()
{
    if (!FClonedFrame && !FBackList.empty() && FrameResourceView1->ViewerFocused())
        GoBack(0);
}

void TFrameCommentView::PerformForwardIfFocusedFrame()
{
    if (!FClonedFrame && !FForwardList.empty() && FrameResourceView1->ViewerFocused())
        GoForward(0);
}

QStringList TFrameCommentView::BackMenuCaptions() const
{
    return HistoryCaptions(FBackList);
}

QStringList TFrameCommentView::ForwardMenuCaptions() const
{
    return HistoryCaptions(FForwardList);
}

void TFrameCommentView::UpdateHistoryMenus()
{
    // The captured row number is an index into the list as it stands now, so the menus need
    // refilling after the history changes. GoBack and GoForward still reject a row past the end.
    const auto fill = [this](QMenu *menu, const QStringList &captions, bool back) {
        menu->clear();
        for (int i = 0; i < captions.size(); ++i) {
            QAction *action = menu->addAction(captions[i]);
            connect(action, &QAction::triggered, this, [this, i, back] { back ? GoBack(i) : GoForward(i); });
        }
    };
    fill(FBackMenu, BackMenuCaptions(), true);
    fill(FForwardMenu, ForwardMenuCaptions(), false);
}

// --- entry selector

void TFrameCommentView::SetSelectorText(const QString &text)
{
    // Signals of the combo are blocked so that showing the current title isn't taken for typing by
    // the user.
    const QSignalBlocker blocker(vComboEdit);
    vComboEdit->SetEditText(text);
}

void TFrameCommentView::LoadSelectorList()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    FSelectorTitles = commentary ? commentary->EntryTitles() : QStringList();
    // The combo receives the address of a member, which stays alive after this call, or null when
    // there is no commentary.
    vComboEdit->SetStringList(commentary ? &FSelectorTitles : nullptr);
    if (FCurrentEntry >= 0)
        SetSelectorText(CurrentEntryTitle());
}

const TVerseList &TFrameCommentView::ModuleCommentsVerseList()
{
    // Maps selector rows to one-based verse numbers, so the readers below compare a value with the
    // entry plus 1. They treat 0 or less as a row without a verse.
    const TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary) {
        FModuleCommentsVerseList.clear();
    } else if (FModuleCommentsVerseList.size() != size_t(commentary->EntryTitles().size())) {
        FModuleCommentsVerseList =
            BuildEntryVerseList(int(commentary->EntryTitles().size()), VerseCount(),
                                [commentary](int index) { return commentary->DoesEntryExist(index); });
    }
    return FModuleCommentsVerseList;
}

// Leaves text untouched when the row has no verse or there is no reference Bible, so whatever the
// caller put there stands.
void TFrameCommentView::SelectorRowText(int index, QString &text)
{
    const TVerseList &verses = ModuleCommentsVerseList();
    if (index >= 0 && size_t(index) < verses.size() && verses[size_t(index)] > 0 && ReferenceBible)
        text = ReferenceBible->ReadableVerseRef(verses[size_t(index)], false, DefaultOmitSingleBookChapterNumber);
}

// Scrolls to the last row at or before the shown entry. For rows with verses 1, 5, 9 and entry 6
// (verse 7) that is row 1, unselected because 5 is not 7. Entry 4 selects the same row, unless a
// range is shown, which no single row represents.
void TFrameCommentView::SelectorDroppingDown(int &scrollToIndex, bool &selectIndex)
{
    if (!CurrentCommentary() || FCurrentEntry < 0)
        return;
    const TVerseList &verses = ModuleCommentsVerseList();
    const int shown = FCurrentEntry + 1;
    int row = 0;
    for (size_t i = 0; i < verses.size(); ++i) {
        if (verses[i] > 0 && verses[i] <= shown)
            row = int(i);
    }
    scrollToIndex = row;
    selectIndex = size_t(row) < verses.size() && verses[size_t(row)] == shown && FCurrentEntry == FCurrentEntryThrough;
}

// Only the first parsed range is used. Verse numbers are one-based here, so the single-entry load
// takes First - 1 while the range load takes First as it is.
void TFrameCommentView::SelectorTextEntered(const QString &enteredText)
{
    const QString text = enteredText.trimmed();
    if (text.isEmpty() || !CurrentCommentary() || !FVerseParser)
        return;
    const TVerseRangeList ranges = FVerseParser->ParseString(text, true, true);
    if (ranges.empty() || ranges.front().First < 1 || ranges.front().First > VerseCount()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QApplication::applicationName();
        request.Text = QStringLiteral("Unrecognized reference.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    const TVerseRange first = ranges.front();
    if (first.Last <= first.First) {
        LoadEntryTextByVerse0(first.First - 1, true);
        return;
    }
    int32_t book = 0, chapter = 0, verse = 0;
    ReferenceBible->GetReference(first.First, book, chapter, verse);
    // The limit comes from the book and chapter of the first verse alone. A range 100 to 140 with
    // a limit of 131 loads 100 to 131.
    const int chapterEnd = ReferenceBible->GetVerseNum(book, chapter, 255);
    FLastEntryNonRangeSet = first.First - 1;
    LoadEntryTextByVerseRange(first.First, std::min(first.Last, chapterEnd), true);
}

// A row is suggested if its verse lies in a reference parsed from the text or if its title starts
// with the text. Text that parses to nothing still matches by title.
bool TFrameCommentView::SelectorSuggestions(const QStringList &list, std::vector<int> &suggestList, const QString &text)
{
    suggestList.clear();
    if (list.isEmpty() || !CurrentCommentary() || !ReferenceBible)
        return false;
    // Built on first use and kept, since this runs again for each new text.
    if (!FVerseParseForSuggestionDropDown) {
        FVerseParseForSuggestionDropDown =
            std::make_unique<TVerseLinkRegex>(*ReferenceBible, true, QStringList(), true, true, false, true);
        FVerseParseForSuggestionDropDown->OutOfRangeChapters = pehFail;
        FVerseParseForSuggestionDropDown->OutOfRangeVerses = pehFail;
        FVerseParseForSuggestionDropDown->AllowBookSpans = true;
    }
    FVerseParseForSuggestionDropDown->ParseFullAndPartialLow(ToParseTextEx(text, text.size(), false, '~'), false);
    const TVerseRangeList ranges = FVerseParseForSuggestionDropDown->GetAllParsedVerseRanges();
    const TVerseList &verses = ModuleCommentsVerseList();
    for (int i = 0; i < list.size(); ++i) {
        const bool inRanges = !ranges.empty() && size_t(i) < verses.size() && verses[size_t(i)] > 0 &&
                              VerseInRangeList(verses[size_t(i)], ranges);
        if (inRanges || list[i].startsWith(text, Qt::CaseInsensitive))
            suggestList.push_back(i);
    }
    return !suggestList.empty();
}

// Loads just the entry at the start of the first range, even when the dropped text names a longer
// one. A bad reference beeps instead of opening a message box in the middle of a drop.
bool TFrameCommentView::SelectorDrop(const QString &text)
{
    if (!CurrentCommentary() || !ReferenceBible)
        return false;
    const TVerseRangeList ranges = GetVerseRangesInText(*ReferenceBible, text, false);
    if (ranges.empty() || ranges.front().First < 1 || ranges.front().First > VerseCount()) {
        QApplication::beep();
        return false;
    }
    LoadEntryTextByVerse0(ranges.front().First - 1, true);
    return true;
}

bool TFrameCommentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != vComboEdit)
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt's drag enter and drag move events both derive from QDropEvent, so one cast serves
        // both.
        auto *drag = static_cast<QDropEvent *>(event);
        if (drag->mimeData()->hasText()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true keeps the line edit from handling the drag itself and inserting the text.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText()) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            const QString text = drop->mimeData()->text();
            // The lambda holds text by reference, so it has to run before this block ends.
            Guarded([this, &text] { SelectorDrop(text); });
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (FSelectAllOnNextClick) {
            FSelectAllOnNextClick = false;
            // Queued so that the selection is made after the line edit has handled this release,
            // which could otherwise disturb it. The flag is cleared first, so only one click has
            // this effect.
            QMetaObject::invokeMethod(vComboEdit, &QLineEdit::selectAll, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

// --- previous and next entry

void TFrameCommentView::PreviousEntry()
{
    StepEntry(-1);
}

void TFrameCommentView::NextEntry()
{
    StepEntry(1);
}

void TFrameCommentView::StepEntry(int direction)
{
    const TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary || commentary->EntryTitles().isEmpty())
        return;
    // Steps start outside the shown range: with entries 10 to 14, previous searches from 9 and
    // next from 15. A negative result means no entry was found, and the panel stays as it is.
    const int start = direction < 0 ? FCurrentEntry - 1 : FCurrentEntryThrough + 1;
    const int index = StepToEntry(start, FCurrentEntry, direction, VerseCount(),
                                  [commentary](int verseIndex) { return commentary->DoesEntryExist(verseIndex); });
    if (index >= 0)
        LoadEntryTextByVerse0(index, true);
}

// --- "View only this comment"

void TFrameCommentView::ViewCustomLinkClick(const QString &linkSrc, const TLXLinkElement &element, bool &done)
{
    // The click is claimed only for a link into the commentary on display, with an entry number,
    // inside a comment heading. In other cases done stays false and the caller can handle the
    // link.
    done = false;
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary)
        return;
    TLXLink link;
    if (!ParseLink(link, linkSrc, commentary) || link.TargetModule.Commentary() != commentary)
        return;
    // The link may be nested below the heading, so its ancestors are searched, and a prefix match
    // allows the ids to carry a suffix.
    const bool inHeading = std::any_of(element.AncestorIds.begin(), element.AncestorIds.end(), [](const QString &id) {
        return id.startsWith(QLatin1String("#lxmulticmtheading"));
    });
    if (!inHeading || link.EntryNum < 0)
        return;
    done = true;
    const int entry = link.EntryNum;
    Guarded([this, entry] { LoadEntryTextByVerse0(entry, true); });
}
