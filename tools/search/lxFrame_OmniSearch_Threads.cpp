// The omni search box's background work: the default hit-count search, word suggestions with their searches, the
// module filter, their end handlers, the progress window and the drop-down requests.
#include "tools/search/lxFrame_OmniSearch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearchThreads.h"
#include "platform/SysUtils.h"
#include "tools/search/lxOmniSearchThreads.h"
#include "uikit/lxForm_ProgressStayOnTop.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovVirtualComboEdit_DropDownForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// A search for the counts offered while the user types: the verses it cannot read are reported only when the user
// opens its result.
TLXBibleSearchThread *NewQuietSearchThread(const TLXBibleSearchDataStruct &request)
{
    // The thread is returned unstarted; the caller sets OnTerminate before passing it to Start.
    auto *thread = new TLXBibleSearchThread();
    thread->SetSearchData(request);
    thread->SearchData().ReportReadFailures = false;
    return thread;
}

} // namespace

// Starts the thread through the StartThread hook if one is set, otherwise directly. Callers store
// the thread and its id before this call, so that an end handler finds them however soon it runs.
void TFrameOmniSearch::Start(TThread *thread)
{
    if (StartThread)
        StartThread(thread);
    else
        thread->Start();
}

// --- the default search

void TFrameOmniSearch::StartDefaultSearch(TOmniSearchListItem &row)
{
    // The earlier search is dropped first, so its end handler no longer matches the current
    // thread. The row must already hold a request, since it is dereferenced next.
    TerminateDefaultSearch();
    auto *thread = NewQuietSearchThread(*row.BibleSearchData);
    // The default and the suggestion searches draw their ids from the same counter, so an id
    // belongs to one search only.
    const uint64_t id = FNextSearchId++;
    // The thread can outlive the frame; QPointer turns null when the frame is destroyed, and the
    // handler then does nothing.
    thread->OnTerminate = [frame = QPointer<TFrameOmniSearch>(this), id](TThread *sender) {
        if (frame)
            frame->DefaultSearchDone(static_cast<TLXBibleSearchThread *>(sender), id);
    };
    row.SearchId = id;
    FCurrentDefBibleSearchThread = thread;
    Start(thread);
}

void TFrameOmniSearch::DefaultSearchDone(TLXBibleSearchThread *thread, uint64_t id)
{
    // The pointer tells whether this search is still the current one. The id then finds its row,
    // because the row list may have been rebuilt since the start.
    if (thread != FCurrentDefBibleSearchThread)
        return;
    FCurrentDefBibleSearchThread = nullptr;
    for (TOmniSearchListItem &row : FDefaultActions) {
        if (row.ListAction != osliDefBibleSearch || row.SearchId != id)
            continue;
        // The id is cleared even if the search did not complete; the row then keeps the request
        // and results it had.
        row.SearchId = 0;
        if (!thread->Complete())
            break;
        // The thread goes right after this handler: its request is taken, not copied.
        row.BibleSearchData = std::make_shared<TLXBibleSearchDataStruct>(std::move(thread->SearchData()));
        row.BibleSearchResults = thread->VerseList();
        // The result is remembered only while the box still holds this text. BuildDefaultActions
        // takes it over when the same text is looked up in the same Bible, so the rebuilt row
        // keeps its count.
        if (row.TextData == Trim(vcEdit->text())) {
            FLastDefBibleSearchData = row.BibleSearchData;
            FLastDefBibleSearchResults = row.BibleSearchResults;
        }
        // An empty result adds no count to the row, so no redraw is requested for it.
        if (!row.BibleSearchResults.empty())
            TimerInvalidate->Request();
        // The request has been moved out of the thread, so no second row may be filled from it.
        break;
    }
    UpdateProgress();
    Q_EMIT ListUpdated();
}

void TFrameOmniSearch::TerminateDefaultSearch()
{
    if (FCurrentDefBibleSearchThread)
        FCurrentDefBibleSearchThread->Terminate();
    // The pointer is dropped without waiting for the thread; a late end handler fails the
    // comparison in DefaultSearchDone and returns.
    FCurrentDefBibleSearchThread = nullptr;
}

// --- word suggestions and their searches

void TFrameOmniSearch::StartSuggestionThreads(const QString &text)
{
    // Earlier suggestion work is stopped before the checks below, so text such as "..." or a
    // missing Bible ends it too. The default search is left alone.
    TerminateSuggestionSearches();
    TerminateModuleFilter();
    TerminateWordSuggestions();
    TLXBibleModule *bible = CurrentBible();
    if (!ReferenceBible || !bible ||
        !std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isLetterOrNumber(); }))
        return;
    auto *suggestions = new TLXBibleGetSuggestionThread(bible, text);
    suggestions->OnTerminate = [frame = QPointer<TFrameOmniSearch>(this)](TThread *sender) {
        if (frame)
            frame->SuggestionsDone(static_cast<TLXBibleGetSuggestionThread *>(sender));
    };
    FActiveSuggestBibleSearchThread = suggestions;
    Start(suggestions);
    auto *modules = new TModuleListBuildThread(text, [frame = QPointer<TFrameOmniSearch>(this)](TThread *sender) {
        if (frame)
            frame->ModuleListDone(static_cast<TModuleListBuildThread *>(sender));
    });
    FCurrentSuggestModuleThread = modules;
    Start(modules);
}

void TFrameOmniSearch::SuggestionsDone(TLXBibleGetSuggestionThread *thread)
{
    // The test is on content, not on the thread pointer: a list made for "lov" is thrown away once
    // the box reads "love".
    if (SuggestionsStillApply(thread->Completed(), thread->Bible(), CurrentBible(), thread->Text(), vcEdit->text())) {
        TLXSuggestionListPtr list;
        thread->ExchangeSuggestionListObject(list);
        QStringList suggestions;
        // The list may still be null after the exchange, which counts as no suggestions.
        if (list) {
            for (const TLXSuggestionItem &item : *list)
                suggestions << item.Text;
        }
        const QStringList wordForms = thread->WordForms() ? *thread->WordForms() : QStringList();
        FCurrentBibleSearchSuggestions = SuggestionRows(suggestions, wordForms, thread->Bible());
        // SuggestionRows puts the word forms row first and leaves it without a request. It must
        // get one before StartSuggestionSearches, which passes over rows that have none. For the
        // first word "love" the search text is "love=".
        if (!FCurrentBibleSearchSuggestions.empty() &&
            FCurrentBibleSearchSuggestions.front().ListAction == osliBibleSearchWordForms) {
            FCurrentBibleSearchSuggestions.front().BibleSearchData =
                NewOmniSearchRequest(thread->FirstWord() + u'=', thread->Bible(), false);
        }
        TimerInvalidate->Request();
        StartSuggestionSearches();
        Q_EMIT ListUpdated();
    }
    // A superseded thread that ends late must not clear the pointer of its successor.
    if (thread == FActiveSuggestBibleSearchThread)
        FActiveSuggestBibleSearchThread = nullptr;
    UpdateProgress();
}

void TFrameOmniSearch::StartSuggestionSearches()
{
    // Fills the free thread slots in row order. Each ended search calls this again, so the
    // remaining rows get their turn without a separate queue.
    for (TOmniSearchListItem &row : FCurrentBibleSearchSuggestions) {
        if (int(FSuggestionSearchThreads.size()) >= MaxSuggestionThreads)
            break;
        // A suggestion row keeps its id after its search has ended, so it is not searched a second
        // time, even if that search did not complete.
        if (row.SearchId != 0 || !row.BibleSearchData)
            continue;
        auto *thread = NewQuietSearchThread(*row.BibleSearchData);
        const uint64_t id = FNextSearchId++;
        thread->OnTerminate = [frame = QPointer<TFrameOmniSearch>(this), id](TThread *sender) {
            if (frame)
                frame->SuggestionSearchDone(static_cast<TLXBibleSearchThread *>(sender), id);
        };
        row.SearchId = id;
        FSuggestionSearchThreads.push_back({id, thread});
        Start(thread);
    }
    // No search running at this point means that none is left to start, so one more redraw is
    // requested.
    if (FSuggestionSearchThreads.empty())
        TimerInvalidate->Request();
    UpdateProgress();
}

void TFrameOmniSearch::SuggestionSearchDone(TLXBibleSearchThread *thread, uint64_t id)
{
    const auto listed = std::find_if(FSuggestionSearchThreads.begin(), FSuggestionSearchThreads.end(),
                                     [id](const TSuggestionSearch &search) { return search.Id == id; });
    // A search ended after it was superseded: its rows are gone or belong to others.
    if (listed == FSuggestionSearchThreads.end())
        return;
    // The slot must be free before StartSuggestionSearches runs below, or the next row could not
    // start.
    FSuggestionSearchThreads.erase(listed);
    if (thread->Complete()) {
        for (TOmniSearchListItem &row : FCurrentBibleSearchSuggestions) {
            // The id picks the row this search was started for; a row that already has results
            // keeps them.
            if (row.SearchId != id || !row.BibleSearchResults.empty())
                continue;
            row.BibleSearchData = std::make_shared<TLXBibleSearchDataStruct>(std::move(thread->SearchData()));
            row.BibleSearchResults = thread->VerseList();
            // The count shows as soon as it is known.
            if (!row.BibleSearchResults.empty())
                TimerInvalidate->Request();
            break;
        }
        Q_EMIT ListUpdated();
    }
    StartSuggestionSearches();
}

void TFrameOmniSearch::TerminateSuggestionSearches()
{
    for (const TSuggestionSearch &search : FSuggestionSearchThreads)
        search.Thread->Terminate();
    // With the list empty, the end handlers of the dropped searches find no id and leave the rows
    // untouched.
    FSuggestionSearchThreads.clear();
}

void TFrameOmniSearch::TerminateWordSuggestions()
{
    if (FActiveSuggestBibleSearchThread)
        FActiveSuggestBibleSearchThread->Terminate();
    FActiveSuggestBibleSearchThread = nullptr;
}

// --- the module filter

void TFrameOmniSearch::ModuleListDone(TModuleListBuildThread *thread)
{
    if (thread != FCurrentSuggestModuleThread)
        return;
    FCurrentSuggestModuleThread = nullptr;
    if (thread->Complete()) {
        FCurrentModuleSuggestions = ModuleSuggestionRows(thread->ModuleList());
        // Module rows that arrive while the list is closed are stored but request no redraw.
        if (vcEdit->Dropped())
            TimerInvalidate->Request();
        Q_EMIT ListUpdated();
    }
    UpdateProgress();
}

void TFrameOmniSearch::TerminateModuleFilter()
{
    if (FCurrentSuggestModuleThread)
        FCurrentSuggestModuleThread->Terminate();
    FCurrentSuggestModuleThread = nullptr;
}

void TFrameOmniSearch::CancelAllThreads()
{
    TerminateModuleFilter();
    TerminateSuggestionSearches();
    TerminateWordSuggestions();
    TerminateDefaultSearch();
    // Module rows point at modules the caller is about to close, rename or rewrite.
    FCurrentModuleSuggestions.clear();
    // The window is hidden directly, and the timer stopped so that it does not show it again.
    FProgressForm->hide();
    TimerShowProgress->stop();
}

bool TFrameOmniSearch::BackgroundWorkRunning() const
{
    // Counts any running work, whether or not the list is open, unlike AllThreadsIdle, which
    // serves only the progress window.
    return FActiveSuggestBibleSearchThread || FCurrentDefBibleSearchThread || FCurrentSuggestModuleThread ||
           !FSuggestionSearchThreads.empty();
}

// --- progress window

bool TFrameOmniSearch::AllThreadsIdle() const
{
    // The progress window is placed against the open list, so a closed list counts as idle
    // whatever is still running.
    if (!vcEdit->Dropped())
        return true;
    // A single remaining suggestion search is also treated as idle.
    return !FActiveSuggestBibleSearchThread && !FCurrentDefBibleSearchThread && !FCurrentSuggestModuleThread &&
           FSuggestionSearchThreads.size() <= 1;
}

void TFrameOmniSearch::UpdateProgress()
{
    // This only hides the window; showing it is left to TimerShowProgressTimer.
    if (AllThreadsIdle())
        FProgressForm->hide();
}

void TFrameOmniSearch::TimerShowProgressTimer()
{
    // The work may have ended between the start of the timer and this call.
    if (AllThreadsIdle())
        return;
    const QRect list = vcEdit->DropDownScreenRect();
    const int width = ScaleForControl(100, this);
    const int height = ScaleForControl(15, this);
    // The window sits on top of the list, flush with its right edge. QRect::right() is the last
    // pixel inside, hence the +1: for a list from 100 to 699 the unscaled window starts at 700 -
    // 100 = 600.
    FProgressForm->setGeometry(list.right() + 1 - width, list.top() - height, width, height);
    FProgressForm->show();
}

// --- the drop-down

void TFrameOmniSearch::RequestDropDown()
{
    const int count = RowCount();
    if (vcEdit->Dropped()) {
        // With an unchanged count a repaint is enough, and the list and its active row stay as
        // they are.
        if (count == vcEdit->Count()) {
            vcEdit->InvalidateDropdown();
            return;
        }
        // Rows that arrive while the user moves through the list keep the row the user is on.
        const int active = vcEdit->DroppedActiveItemIndex();
        vcEdit->DemandDropDownVirtual(count);
        // The old index is restored only if it still exists among the new rows and the list is
        // still open.
        if (active >= 0 && active < count && vcEdit->Dropped())
            vcEdit->DropDownForm()->vListBox()->SetItemIndex(active);
        return;
    }
    // Results that arrive after the user has left the box must not open the list.
    if (!vcEdit->hasFocus())
        return;
    vcEdit->SetItemHeight(ListItemHeight());
    const QPoint origin = vcEdit->mapToGlobal(QPoint(0, 0));
    // screenAt() returns null for a point outside every screen, and there may be no primary screen
    // either; a 600 by 600 area at the box then stands in.
    const QScreen *screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(origin, QSize(600, 600));
    const int bottom = origin.y() + vcEdit->height();
    // Uses the room below the box less 10 pixels, but at least 200: with the screen ending at 1040
    // and the box at 300 this is 730.
    vcEdit->ListBoxHeight = std::max(work.bottom() + 1 - bottom - 10, 200);
    // std::clamp requires the lower limit not to exceed the upper one, which the inner max
    // guarantees at small scales.
    vcEdit->ListBoxWidth = std::clamp(work.right() + 1 - origin.x(), 100, std::max(100, ScaleForControl(600, this)));
    vcEdit->DemandDropDownVirtual(count);
    if (count > 0) {
        // One repaint once the list has settled on screen.
        QTimer::singleShot(0, this, [frame = QPointer<TFrameOmniSearch>(this)] {
            // The call runs from the event loop, when the application may already be closing.
            if (frame && !QCoreApplication::closingDown())
                frame->vcEdit->InvalidateDropdown();
        });
    }
}
