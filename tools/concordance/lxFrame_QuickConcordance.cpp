// One quick concordance tab: controls, the searches on every keystroke, their results, the status text and the
// suggestions.
#include "tools/concordance/lxFrame_QuickConcordance.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/search/LX5BibleSearchThreads.h"
#include "engine/search/LX5BibleSuggestions.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "panels/lxFrame_MatchGraph.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tools/search/lxDlg_SuggestWordSearch.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/ovAutoSizeWrapFlowPanel.h"
#include "uikit/ovVirtualStringTree.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Searches as the user types and shows the latest answer. A change of text, range or Bible leads
// to StartSearch, which gives a pool task a new number and starts a suggestions thread beside it.
// The two finish in either order and come back through ApplyResult and SuggestionsDone. A search
// result counts only while its number is still CurrentSearchID, so a newer keystroke retires older
// work. Enter leaves two wishes, a report of unread hits and a suggestions prompt, which are met
// once their data has arrived. The state object is shared with the tasks and may outlive the
// frame.
constexpr int SuggestionHintDelayMs = 750;
constexpr int MaxEditDropChars = 50;
// The frame waits this many times this long for its running tasks when it is destroyed.
constexpr int CloseWaitAttempts = 40;
constexpr int CloseWaitMs = 100;

// Empty when no helper is installed, so callers must cope with a range of no verses.
TVerseRangeList PassageOf(TlxBibleInfoPassage passage)
{
    return BibleInfoHelperIntf ? BibleInfoHelperIntf->BIHGetPassageVRL(passage, nullptr) : TVerseRangeList();
}

} // namespace

std::function<QString(QWidget *, const QStringList &, const TLXBibleSearchDataStruct &)> &
TFrameQuickConcordance::SuggestionDialog()
{
    // The default opens the real dialog; a caller can assign another function through the returned
    // reference.
    static std::function<QString(QWidget *, const QStringList &, const TLXBibleSearchDataStruct &)> dialog =
        [](QWidget *owner, const QStringList &suggestions, const TLXBibleSearchDataStruct &searchData) {
            return ShowSearchSuggestions(owner, suggestions, searchData, false);
        };
    return dialog;
}

TFrameQuickConcordance::TFrameQuickConcordance(QWidget *owner)
    : TovDPIAwareFrame_Base(owner), FState(std::make_shared<TQuickConcordanceSearchState>())
{
    setObjectName(QStringLiteral("FrameQuickConcordance"));
    FClockStart.start();
    Clock = [this] { return FClockStart.elapsed(); };
    BuildControls();
    BuildActions();
    BuildMenu();
    TimerSuggestionCaption.setSingleShot(true);
    connect(&TimerSuggestionCaption, &QTimer::timeout, this, [this] {
        // StatusCaption holds the suggestions back while this timer is active, so it has to be
        // stopped before Changed asks for the text.
        TimerSuggestionCaption.stop();
        if (!FSearchSuggestions.isEmpty())
            Changed();
    });
    FrameMatchGraph->Init(ReferenceBible, TVerseList());
    ApplyMapColor();
    FrameMatchGraph->OnBookClick = [this](QObject *, int book) {
        if (ReferenceBible)
            FFrameConcordanceView->FocusVerse(ReferenceBible->GetBookFirstVerse(book), true, true, true);
    };
    FFrameConcordanceView->OnConcordanceLineRightClick = [this](QObject *, int, int x, int y) {
        QWidget *viewport = FFrameConcordanceView->Tree()->viewport();
        PopupMenuQuickConcordanceResults->popup(viewport->mapToGlobal(QPoint(x, y)));
    };
    // Also starts the first search, with empty text. OnChange is not set yet, so no window hears
    // of it.
    SetScope(PassageOf(bipEntireBible));
    ActionLoadVerseList->setEnabled(false);
    RegisterToolWindow(this);
}

TFrameQuickConcordance::~TFrameQuickConcordance()
{
    DetachSuggestionsThread();
    // All threads are told to stop before the list is cleared, so they wind down side by side and
    // not one wait after another.
    for (const auto &thread : FSuggestionThreads)
        thread->Terminate();
    // Each waits for its thread to stop; an end still queued for one is dropped with it.
    FSuggestionThreads.clear();
    // A new number that no task holds makes the running searches see that they are superseded,
    // which lets them give up before the wait. 40 rounds of 100 ms bound that wait to about 4
    // seconds.
    ++FState->CurrentSearchID;
    UnregisterToolWindow(this);
    FState->WaitForTasks(CloseWaitAttempts, CloseWaitMs);
    // A task still running after the wait never reaches this frame: it hands over only while the frame is alive.
    QMutexLocker lock(&FState->PostLock);
    FState->FrameAlive = false;
}

void TFrameQuickConcordance::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolbar = new TlxFlowBar(this);
    toolbar->setObjectName(QStringLiteral("PanelToolbar"));
    layout->addWidget(toolbar);
    EditSearch = new QLineEdit(toolbar);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setToolTip(QStringLiteral("Type text to search. The results will be updated in real time."));
    EditSearch->setPlaceholderText(QStringLiteral("Search"));
    EditSearch->setMinimumWidth(160);
    EditSearch->installEventFilter(this);
    toolbar->FlowLayout()->addWidget(EditSearch);
    auto *buttons = new QWidget(toolbar);
    buttons->setObjectName(QStringLiteral("PanelButtons"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    auto scopeButton = [&](const char *name, const QString &caption, const QString &hint, int tag) {
        auto *button = new QToolButton(buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setCheckable(true);
        // The tag is copied into the handler, since the helper's arguments are gone when a click
        // comes. 1 is the Old Testament, 2 the New, 0 the whole Bible.
        connect(button, &QToolButton::clicked, this, [this, tag] { ScopeButtonClick(tag); });
        row->addWidget(button);
        return button;
    };
    RzToolButtonOT =
        scopeButton("RzToolButtonOT", QStringLiteral("OT"), QStringLiteral("Search the Old Testament only."), 1);
    RzToolButtonNT =
        scopeButton("RzToolButtonNT", QStringLiteral("NT"), QStringLiteral("Search the New Testament only."), 2);
    RzToolButtonAll =
        scopeButton("RzToolButtonAll", QStringLiteral("All"), QStringLiteral("Search the entire Bible."), 0);
    lxPassageSelector1 = new TlxPassageSelector(buttons);
    lxPassageSelector1->setObjectName(QStringLiteral("lxPassageSelector1"));
    lxPassageSelector1->setToolTip(QStringLiteral("Quick Concordance Search Range"));
    lxPassageSelector1->LiveUpdate = false;
    lxPassageSelector1->MenuPassageTypes = AllPassageTypes & ~PassageTypeBit(ptActiveVerse);
    connect(lxPassageSelector1, &TlxPassageSelector::PassageChanged, this, [this] {
        UpdateScopeButtons();
        StartSearch(Trim(EditSearch->text()));
    });
    row->addWidget(lxPassageSelector1);
    toolbar->FlowLayout()->addWidget(buttons);
    auto *module = new QWidget(toolbar);
    module->setObjectName(QStringLiteral("PanelModule"));
    auto *moduleRow = new QHBoxLayout(module);
    moduleRow->setContentsMargins(0, 0, 0, 0);
    moduleRow->setSpacing(2);
    LXModuleSelectButton1 = new TLXModuleSelectButton(module);
    LXModuleSelectButton1->setObjectName(QStringLiteral("LXModuleSelectButton1"));
    LXModuleSelectButton1->SetModuleSelectionTypes(TLXModuleSelectionTypes{mstBibles});
    LXModuleSelectButton1->SetShortCaption(true);
    LXModuleSelectButton1->SetLeftAlignPopup(true);
    LXModuleSelectButton1->SetPopupWidth(450);
    LXModuleSelectButton1->setMaximumWidth(79);
    connect(LXModuleSelectButton1, &TLXModuleSelectButton::ModuleSelected, this, [this](TLXModuleRef selection) {
        if (selection.Bible())
            SetSearchBibleModule(selection.Bible());
    });
    moduleRow->addWidget(LXModuleSelectButton1);
    RzToolButtonVerseList = new QToolButton(module);
    RzToolButtonVerseList->setObjectName(QStringLiteral("RzToolButtonVerseList"));
    moduleRow->addWidget(RzToolButtonVerseList);
    toolbar->FlowLayout()->addWidget(module);
    FrameMatchGraph = new TFrameMatchGraph(this);
    FrameMatchGraph->setFixedHeight(32);
    layout->addWidget(FrameMatchGraph);
    FFrameConcordanceView = new TFrameConcordanceView(this);
    layout->addWidget(FFrameConcordanceView, 1);
    // Also fires for setText, so a text put in by a drop or a suggestion starts its search here.
    connect(EditSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        FWantSuggestionsPrompt = false;
        StartSearch(Trim(text));
    });
}

// --- properties

TLXBibleModule *TFrameQuickConcordance::SearchBibleModule() const
{
    // Without a chosen module the reference Bible is read afresh on each call, so the tab follows
    // a change of it.
    return FSelectedModule ? FSelectedModule : ReferenceBible;
}

TLXBibleModule *TFrameQuickConcordance::SearchBible() const
{
    return SearchBibleModule();
}

void TFrameQuickConcordance::SetSearchBibleModule(TLXBibleModule *value)
{
    if (value == FSelectedModule)
        return;
    // Set before the controls are told: should the button signal ModuleSelected in turn, the call
    // comes back with the same value and stops at the check above.
    FSelectedModule = value;
    lxPassageSelector1->SetBibleModule(value);
    LXModuleSelectButton1->SetModule(TLXModuleRef(value));
    StartSearch(Trim(EditSearch->text()));
}

TVerseRangeList TFrameQuickConcordance::Scope() const
{
    return lxPassageSelector1->Passage();
}

void TFrameQuickConcordance::SetScope(const TVerseRangeList &value)
{
    lxPassageSelector1->SetPassage(value);
    UpdateScopeButtons();
    StartSearch(Trim(EditSearch->text()));
}

void TFrameQuickConcordance::SetCurrentSearchText(const QString &value)
{
    const QString text = Trim(value);
    // The edit box signals only a text that differs. Setting grace where grace already stands
    // would start nothing, so that search is started directly.
    if (text == EditSearch->text())
        StartSearch(text);
    else
        EditSearch->setText(text);
}

bool TFrameQuickConcordance::IsEmpty() const
{
    // A blank text with a narrowed range is not empty, so ShowNewSearch does not reuse a tab whose
    // range was narrowed. The Bible does not count.
    return Trim(EditSearch->text()).isEmpty() && VerseRangeListsEqual(Scope(), PassageOf(bipEntireBible));
}

int TFrameQuickConcordance::ActiveVerse() const
{
    return FFrameConcordanceView->LineCount() > 0 ? FFrameConcordanceView->ActiveOrFirstVisibleVerseNumber() : -1;
}

QString TFrameQuickConcordance::StatusCaption() const
{
    TQuickConcordanceStatus status;
    const int64_t current = FState->CurrentSearchID.load();
    // Example: 4 is loaded and a key starts 5, so the tab is searching. If 5 fails it becomes
    // FErrorSearchID, the searching ends and the error is told, with the lines of 4 still on view.
    status.Searching = current != FLoadedSearchID && current != FErrorSearchID;
    if (current == FErrorSearchID)
        status.Error = FSearchError;
    status.Data = &FCurrentSearchData;
    status.VerseCount = QuickConcordanceListedVerses(
        FCurrentVerses, FCurrentSearchData.SearchResultKeysData.SearchProperties.UnreadVerses);
    status.MatchedStrings = FMatchedStringsDetails;
    status.ExcludedByScope = FMatchesExcludedByScope;
    status.HaveSuggestions = !FSearchSuggestions.isEmpty() && !TimerSuggestionCaption.isActive();
    return QuickConcordanceStatusCaption(status);
}

void TFrameQuickConcordance::UpdateScopeButtons()
{
    const TVerseRangeList scope = Scope();
    RzToolButtonOT->setChecked(VerseRangeListsEqual(scope, PassageOf(bipOldTestament)));
    RzToolButtonNT->setChecked(VerseRangeListsEqual(scope, PassageOf(bipNewTestament)));
    RzToolButtonAll->setChecked(VerseRangeListsEqual(scope, PassageOf(bipEntireBible)));
}

void TFrameQuickConcordance::ScopeButtonClick(int tag)
{
    const TVerseRangeList list = PassageOf(tag == 1 ? bipOldTestament : tag == 2 ? bipNewTestament : bipEntireBible);
    // A click has already toggled the button. With no range to set, UpdateScopeButtons puts it
    // back to what the range says.
    if (!list.empty())
        SetScope(list);
    else
        UpdateScopeButtons();
}

// --- searching

void TFrameQuickConcordance::StartSearch(const QString &text)
{
    // Wishes and notes left from the previous search must not act on the new one, so they are
    // cleared before anything starts.
    TimerSuggestionCaption.stop();
    FWantSuggestionsPrompt = false;
    FWantUncheckedReport = false;
    FMatchesExcludedByScope = false;
    TLXBibleSearchDataStruct request;
    InitQuickConcordanceSearchData(request, SearchBible(), Scope(), text);
    StartSearchTask(request);
    StartSuggestionsThread(text, SearchBible());
}

void TFrameQuickConcordance::StartSearchTask(const TLXBibleSearchDataStruct &request)
{
    auto result = std::make_shared<TQuickConcordanceResult>();
    result->Data = request;
    // Run again on every keystroke: a box about the hits it could not read would take the next keys. The status counts
    // them, and Enter or the verse list reports them.
    result->Data.ReportReadFailures = false;
    // Taking the next number also retires the search before it: once this one is 8, task 7 is no
    // longer current.
    result->Id = ++FState->CurrentSearchID;
    const TVerseRangeList entireBible = PassageOf(bipEntireBible);
    std::shared_ptr<TQuickConcordanceSearchState> state = FState;
    // Counted before the task is queued, so the destructor's wait also covers one that has not
    // begun. EndTask is the counterpart.
    ++state->SearchRunning;
    QPointer<TFrameQuickConcordance> frame(this);
    QThreadPool::globalInstance()->start([state, result, entireBible, frame] {
        const int64_t id = result->Id;
        bool deliver = false;
        // An exception must not leave a pool task: it would end the program and skip EndTask. The
        // message is delivered as a result, so ApplyResult can show it.
        try {
            deliver = RunQuickConcordanceSearch(
                *result, [&state, id] { return state->IsCurrent(id); }, entireBible);
        } catch (const Exception &error) {
            result->Error = error.Message();
            deliver = true;
        } catch (const std::exception &error) {
            result->Error = QString::fromLocal8Bit(error.what());
            deliver = true;
        }
        {
            // The destructor clears FrameAlive under the same lock, so the frame cannot go between
            // this check and the post. A call still queued when the frame dies is dropped by Qt.
            QMutexLocker lock(&state->PostLock);
            if (deliver && state->FrameAlive && state->IsCurrent(id) && frame)
                QMetaObject::invokeMethod(
                    frame.data(),
                    [frame, result] {
                        if (frame)
                            frame->ApplyResult(result);
                    },
                    Qt::QueuedConnection);
        }
        // Comes last, after the hand-over, so a waiting destructor knows the task has nothing more
        // to do with the frame.
        state->EndTask();
    });
    Changed();
}

void TFrameQuickConcordance::ApplyResult(const std::shared_ptr<TQuickConcordanceResult> &result)
{
    if (AppClosing.load())
        return;
    if (!result->Error.isEmpty()) {
        ApplyFailure(result->Id, result->Error);
        return;
    }
    // Checked again, as the user may have typed while the call was queued. An outdated result is
    // not shown.
    if (result->Id == FState->CurrentSearchID.load()) {
        FMatchedStringsDetails = result->MatchedStrings;
        // The data and verses are moved out of the result; the views below must be filled from the
        // members.
        FCurrentSearchData = std::move(result->Data);
        FCurrentVerses = std::move(result->Verses);
        FLoadedSearchID = result->Id;
        FErrorSearchID = -1;
        FFrameConcordanceView->Init(FCurrentSearchData);
        FrameMatchGraph->Init(FCurrentSearchData.Bible, FCurrentVerses);
        FMatchesExcludedByScope = result->ExcludedByScope;
        Changed();
        // The status is updated first, as these two may open a dialog. They serve an Enter pressed
        // before this result came.
        ReportUncheckedHits();
        RunSuggestionPrompt();
    }
    // Runs for an outdated result as well and judges by the verses on display.
    ActionLoadVerseList->setEnabled(!FCurrentVerses.empty());
}

void TFrameQuickConcordance::ApplyFailure(int64_t id, const QString &message)
{
    if (id != FState->CurrentSearchID.load())
        return;
    // The result on display stays; the status tells why the new one did not come.
    FErrorSearchID = id;
    FSearchError = message;
    Changed();
}

void TFrameQuickConcordance::ReportUncheckedHits()
{
    // Called on Enter and on the arrival of a result; the later of the two does the work. Enter
    // during search 8 finds 7 loaded and returns, then ApplyResult for 8 reports. Clearing the
    // flag makes it happen once.
    if (!FWantUncheckedReport || FState->CurrentSearchID.load() != FLoadedSearchID)
        return;
    FWantUncheckedReport = false;
    ReportSearchTakenOver(FCurrentSearchData);
}

void TFrameQuickConcordance::Changed()
{
    if (OnChange)
        OnChange(this);
}

// --- suggestions

void TFrameQuickConcordance::DetachSuggestionsThread()
{
    // The superseded thread stops soon; its end is ignored, as it is no longer the current one.
    if (FSuggestionsThread)
        FSuggestionsThread->Terminate();
    FSuggestionsThread = nullptr;
}

void TFrameQuickConcordance::ReleaseSuggestionsThread(TLXBibleGetSuggestionThread *thread)
{
    if (thread == FSuggestionsThread)
        FSuggestionsThread = nullptr;
    // Frees the thread object, so this is run as a queued call and not from the thread's own end
    // handler.
    std::erase_if(FSuggestionThreads, [thread](const auto &owned) { return owned.get() == thread; });
}

void TFrameQuickConcordance::StartSuggestionsThread(const QString &text, TLXBibleModule *bible)
{
    DetachSuggestionsThread();
    FSearchSuggestions.clear();
    if (Trim(text).isEmpty() || !bible)
        return;
    auto *thread = new TLXBibleGetSuggestionThread(bible, text);
    FSuggestionThreads.emplace_back(thread);
    // The tab owns its threads: a thread ends, then the tab frees it once its end handler has returned.
    thread->FreeOnTerminate = false;
    thread->SetAllowExpandWords(false);
    // Set before Start, so the end cannot come before its handler. The frame may be gone by then,
    // hence the guarded pointer.
    thread->OnTerminate = [frame = QPointer<TFrameQuickConcordance>(this)](TThread *sender) {
        if (!frame)
            return;
        auto *ended = static_cast<TLXBibleGetSuggestionThread *>(sender);
        frame->SuggestionsDone(ended);
        QMetaObject::invokeMethod(
            frame.data(), [frame, ended] { frame->ReleaseSuggestionsThread(ended); }, Qt::QueuedConnection);
    };
    FSuggestionsThreadTimeStart = Clock();
    FSuggestionsThread = thread;
    thread->Start();
}

void TFrameQuickConcordance::SuggestionsDone(TLXBibleGetSuggestionThread *thread)
{
    // Drops a thread that was stopped or replaced by a later search; only a finished current one
    // counts.
    if (!thread->Completed() || thread != FSuggestionsThread)
        return;
    TLXSuggestionListPtr list;
    thread->ExchangeSuggestionListObject(list);
    FSuggestionsThread = nullptr;
    FSearchSuggestions.clear();
    if (list)
        for (const TLXSuggestionItem &item : *list)
            FSearchSuggestions << item.Text;
    if (!FSearchSuggestions.isEmpty()) {
        // The status hint waits until 750 ms after the thread's start. Done after 200 ms leaves
        // 550 to wait; done after 900 gives -150 and the hint shows at once.
        const qint64 remaining = SuggestionHintDelayMs - (Clock() - FSuggestionsThreadTimeStart);
        if (remaining > 0)
            TimerSuggestionCaption.start(int(remaining));
        else
            Changed();
    }
    RunSuggestionPrompt();
}

void TFrameQuickConcordance::RunSuggestionPrompt()
{
    // Five things must hold: Enter was pressed, the loaded result is the current one, it has no
    // match, the range did not hide matches, and suggestions have come. ApplyResult,
    // SuggestionsDone and Enter all lead here, so the last to arrive opens the dialog.
    if (!FWantSuggestionsPrompt || FMatchesExcludedByScope || FState->CurrentSearchID.load() != FLoadedSearchID ||
        FCurrentSearchData.SearchResultKeysData.SearchProperties.MatchCount != 0 || FSearchSuggestions.isEmpty())
        return;
    // Cleared before the dialog, during which queued results may arrive and call this again.
    FWantSuggestionsPrompt = false;
    QWidget *owner = window() ? window() : this;
    QString choice = SuggestionDialog()(owner, FSearchSuggestions, FCurrentSearchData);
    if (choice.isEmpty())
        return;
    // Each doubled quote mark in the choice becomes a single one, so ""grace"" is put in the box
    // as "grace".
    choice.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    EditSearch->setText(choice);
    EditSearch->selectAll();
    if (EditSearch->isVisible())
        EditSearch->setFocus();
}

// --- events

bool TFrameQuickConcordance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditSearch && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Any key withdraws what an earlier Enter asked for; Enter then asks anew.
        FWantSuggestionsPrompt = false;
        FWantUncheckedReport = false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The user takes the result: what it could not read is reported, then the suggestions for no match offered.
            FWantSuggestionsPrompt = true;
            FWantUncheckedReport = true;
            // Queued, so the dialogs open after the key event has been dealt with. Returning true
            // keeps Enter from the edit box.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    ReportUncheckedHits();
                    RunSuggestionPrompt();
                },
                Qt::QueuedConnection);
            return true;
        }
    }
    if (watched == EditSearch && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText()) {
            DropTextOnEdit(drop->mimeData()->text());
            drop->acceptProposedAction();
        }
        // Ends the drop here, so the box does not insert the text at the cursor; DropTextOnEdit
        // replaces the whole text.
        return true;
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

void TFrameQuickConcordance::DropTextOnEdit(const QString &text)
{
    // Cut before trimming, so leading blanks use up part of the 50 characters: 5 blanks and 60
    // letters keep 45 letters. A blank drop leaves the text as it was.
    const QString kept = Trim(text.left(MaxEditDropChars));
    if (!kept.isEmpty())
        EditSearch->setText(kept);
}

void TFrameQuickConcordance::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    UpdateScopeButtons();
}

void TFrameQuickConcordance::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        ApplyMapColor();
}

void TFrameQuickConcordance::ApplyMapColor()
{
    FrameMatchGraph->SetColor(ColorFromTColor(VerseListViewProperties.Colors.BackgroundColor));
}

void TFrameQuickConcordance::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (propsTypes.Contains(pcDefault) || propsTypes.Contains(pcVerseList) || propsTypes.Contains(pcConcordanceView)) {
        // Redraws the lines already loaded; no search is started.
        FFrameConcordanceView->UpdateDisplay();
        ApplyMapColor();
    }
}

void TFrameQuickConcordance::NotifyGlobalZoomChanged(int)
{
    FFrameConcordanceView->UpdateDisplay();
}
