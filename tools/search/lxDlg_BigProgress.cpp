// The library search runner: its busy flag, the search thread and the "Searching..." window.
#include "tools/search/lxDlg_BigProgress.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LibrarySearchResultStore.h"
#include "tools/search/lxSearchSupport.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

std::function<bool(TBigSearchThread &thread)> BigSearchEndWait;
std::function<void(int nodeIndex)> BigSearchNodeHook;

namespace {

// 0 while no library search runs, 1 while one does; changed only by compare-and-swap and exchange.
std::atomic<int64_t> BigSearchBusy{0};
TFormBigProgress *BigProgressWindow = nullptr;

// A Bible's long title, a book's or commentary's title.
QString SearchedModuleTitle(const TLXModuleRef &module)
{
    return module.Bible() ? module.Bible()->Title() : ModuleTitle(module);
}

// The modules that could not be searched with their errors, each error once after the modules that had it (in the
// order the errors came). When every module of a run of several failed the same way (the query itself was refused,
// as one over the term limit), only that error.
QString FailedNodesMessage(const TSearchResultStore &store)
{
    std::vector<std::pair<QString, QStringList>> errors;
    for (int index = 0; index < store.Count(); ++index) {
        const TBigSearchNode node = store.GetResultNode(index);
        if (node.Error.isEmpty())
            continue;
        auto same = std::find_if(errors.begin(), errors.end(), [&node](const std::pair<QString, QStringList> &error) {
            return error.first == node.Error;
        });
        if (same == errors.end())
            same = errors.insert(errors.end(), {node.Error, {}});
        same->second.append(SearchedModuleTitle(node.Module));
    }
    if (store.Count() > 1 && errors.size() == 1 && errors.front().second.size() == store.Count())
        return QStringLiteral("The search could not be run:\n\n") + errors.front().first;
    QString text = QStringLiteral("These modules could not be searched:");
    for (const auto &[error, titles] : errors)
        text += QStringLiteral("\n\n") + titles.join(QStringLiteral(", ")) + QStringLiteral(": ") + error;
    return text;
}

// Clears the busy flag however a run ends.
struct TBigSearchBusyRelease
{
    ~TBigSearchBusyRelease() { BigSearchBusy.exchange(0); }
};

} // namespace

// --- active searches

void TBigSearchActiveSearches::Add(TLXModuleRef module)
{
    QMutexLocker locker(&FLock);
    FModules.push_back(module);
}

void TBigSearchActiveSearches::Remove(TLXModuleRef module)
{
    QMutexLocker locker(&FLock);
    const auto found = std::find(FModules.begin(), FModules.end(), module);
    if (found != FModules.end())
        FModules.erase(found);
}

void TBigSearchActiveSearches::Clear()
{
    QMutexLocker locker(&FLock);
    FModules.clear();
}

QString TBigSearchActiveSearches::Titles() const
{
    QMutexLocker locker(&FLock);
    QString titles;
    for (const TLXModuleRef &module : FModules)
        titles += SearchedModuleTitle(module) + u' ';
    return titles.trimmed();
}

// --- thread

TBigSearchThread::TBigSearchThread(TSearchResultStore &searchResults, bool manageWordListMemory,
                                   TBigSearchActiveSearches &active)
    : FSearchResults(searchResults), FManageWordListMemory(manageWordListMemory), FActive(active)
{
}

TBigSearchThread::~TBigSearchThread()
{
    // Our members must outlive Execute; the base would wait only after they are gone.
    Terminate();
    WaitFor();
}

bool TBigSearchThread::WaitForEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> locker(FEndLock);
    return FEndedChanged.wait_for(locker, timeout, [this] { return FEnded; });
}

void TBigSearchThread::Execute()
{
    struct TEndSignal
    {
        TBigSearchThread &Thread;
        ~TEndSignal()
        {
            std::lock_guard<std::mutex> locker(Thread.FEndLock);
            Thread.FEnded = true;
            Thread.FEndedChanged.notify_all();
        }
    } endSignal{*this};
    const int count = FSearchResults.Count();
    if (count == 0)
        return;
    // The read side for the whole run: no user module can be rewritten while the nodes are searched.
    TUserModulesReadGuard reading;
    const TShouldContinueSearch mayContinue = [this](const TLXBibleModule *, bool &continueSearch) {
        continueSearch = !Terminated();
    };
    for (int index = 0; index < count; ++index) {
        if (Terminated())
            continue;
        const TLXModuleRef module = FSearchResults.GetResultNode(index).Module;
        FActive.Add(module);
        struct TActiveEnd
        {
            TBigSearchActiveSearches &Active;
            TLXModuleRef Module;
            ~TActiveEnd() { Active.Remove(Module); }
        } activeEnd{FActive, module};
        // A module that cannot be searched is noted with its error; the others are still searched.
        try {
            if (BigSearchNodeHook)
                BigSearchNodeHook(index);
            FSearchResults.ExecuteSearch(index, mayContinue, FManageWordListMemory);
        } catch (const Exception &error) {
            FSearchResults.SetNodeError(index, error.Message());
        } catch (const std::exception &error) {
            FSearchResults.SetNodeError(index, QString::fromLocal8Bit(error.what()));
        }
        FProgress.fetch_add(1);
    }
}

// --- window

TFormBigProgress::TFormBigProgress(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormBigProgress"));
    setWindowTitle(QStringLiteral("Searching..."));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    LabelFoundLeft = new QLabel(QStringLiteral("Found:"), this);
    LabelFoundLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelFound = new QLabel(this);
    LabelFound->setObjectName(QStringLiteral("LabelFound"));
    LabelSearchingLeft = new QLabel(QStringLiteral("Searching:"), this);
    LabelSearchingLeft->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelSearching = new QLabel(this);
    LabelSearching->setObjectName(QStringLiteral("LabelSearching"));
    LabelSearching->setTextFormat(Qt::PlainText);
    LabelSearching->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ButtonStop = new QPushButton(QStringLiteral("Abort"), this);
    ButtonStop->setObjectName(QStringLiteral("ButtonStop"));
    Timer1 = new QTimer(this);
    Timer1->setInterval(150);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(ProgressBar, 0, 0, 1, 3);
    grid->addWidget(LabelFoundLeft, 1, 0);
    grid->addWidget(LabelFound, 1, 1, 1, 2);
    grid->addWidget(LabelSearchingLeft, 2, 0);
    grid->addWidget(LabelSearching, 2, 1, 1, 2);
    grid->addWidget(ButtonStop, 3, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    setFixedSize(350, 124);

    connect(ButtonStop, &QPushButton::clicked, this, &TFormBigProgress::ButtonStopClick);
    connect(Timer1, &QTimer::timeout, this, &TFormBigProgress::UpdateDisplay);
}

void TFormBigProgress::Prepare(TSearchResultStore *store, TBigSearchThread *thread)
{
    ActiveSearches.Clear();
    ButtonStop->setEnabled(true);
    FSearchResults = store;
    FSearchingThread = thread;
    SetModalResult(mrNone);
    FCanceled = false;
    LabelFound->clear();
    LabelSearching->clear();
    const int count = store ? store->Count() : 0;
    const bool several = count > 1;
    LabelFoundLeft->setVisible(several);
    LabelFound->setVisible(several);
    if (several) {
        ProgressBar->setRange(0, count - 1);
        ProgressBar->setValue(0);
    } else {
        // A busy bar: one module's search has no steps to show.
        ProgressBar->setRange(0, 0);
    }
}

void TFormBigProgress::UpdateDisplay()
{
    if (!isVisible() && ModalResult() != mrNone)
        return;
    if (FSearchingThread && ProgressBar->maximum() > 0)
        ProgressBar->setValue(std::min(FSearchingThread->Progress(), ProgressBar->maximum()));
    if (FSearchResults)
        LabelFound->setText(QString::number(FSearchResults->ResultCount()));
    const QString titles = ActiveSearches.Titles();
    LabelSearching->setText(
        LabelSearching->fontMetrics().elidedText(titles, Qt::ElideRight, std::max(LabelSearching->width(), 20)));
}

void TFormBigProgress::OnSearchTerminate()
{
    if (!isVisible())
        return;
    ButtonStop->setEnabled(false);
    UpdateDisplay();
    SetModalResult(mrOk);
}

void TFormBigProgress::ButtonStopClick()
{
    FCanceled = true;
    if (FSearchingThread && !FSearchingThread->Finished()) {
        FSearchingThread->Terminate();
        ButtonStop->setEnabled(false);
        if (!FStopCursor) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            FStopCursor = true;
        }
        return;
    }
    SetModalResult(mrCancel);
}

void TFormBigProgress::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    Timer1->start();
    ProgressBar->setFocus(Qt::OtherFocusReason);
}

void TFormBigProgress::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    if (FStopCursor) {
        QGuiApplication::restoreOverrideCursor();
        FStopCursor = false;
    }
    QGuiApplication::restoreOverrideCursor();
    FSearchingThread = nullptr;
    TovForm_Base::hideEvent(event);
}

void TFormBigProgress::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager while the thread runs: an abort, ended by the thread's end.
    if (FSearchingThread && !FSearchingThread->Finished() && ModalResult() == mrNone) {
        event->ignore();
        ButtonStopClick();
        return;
    }
    TovForm_Base::closeEvent(event);
}

void TFormBigProgress::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (ButtonStop->isEnabled())
            ButtonStop->click();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

TFormBigProgress *BigProgressForm()
{
    if (!BigProgressWindow)
        BigProgressWindow = new TFormBigProgress(nullptr);
    return BigProgressWindow;
}

void FreeBigProgressForm()
{
    delete BigProgressWindow;
    BigProgressWindow = nullptr;
}

// --- running

bool BigSearchIsRunning()
{
    int64_t expected = 0;
    // Compare-and-swap of 0 with 0: reads the flag without changing it.
    BigSearchBusy.compare_exchange_strong(expected, 0);
    return expected != 0;
}

bool ExecuteBigSearchWithProgress(TSearchResultStore &store, bool manageWordLists)
{
    int64_t idle = 0;
    if (!BigSearchBusy.compare_exchange_strong(idle, 1))
        return false;
    TBigSearchBusyRelease release;
    TFormBigProgress *window = BigProgressForm();
    TBigSearchThread thread(store, manageWordLists, window->ActiveSearches);
    window->Prepare(&store, &thread);
    thread.OnTerminate = [window = QPointer<TFormBigProgress>(window)](TThread *) {
        if (window)
            window->OnSearchTerminate();
    };
    thread.Start();
    const bool endedSoon =
        BigSearchEndWait ? BigSearchEndWait(thread) : thread.WaitForEnd(std::chrono::milliseconds(500));
    bool completed = true;
    // An end between the wait and the showing is caught twice: here, and by the thread's end handler, which the
    // window's modal loop runs and which closes a showing window.
    if (!endedSoon && !thread.Finished()) {
        window->ShowModal();
        completed = !window->Canceled();
    }
    thread.WaitFor();
    window->Prepare(nullptr, nullptr);
    // Anything else that ended the thread reaches the program's error handler, not a result that looks complete.
    if (thread.FatalException())
        std::rethrow_exception(thread.FatalException());
    // The warning comes when the work in the background ends, while the user may be typing elsewhere.
    if (completed && store.HasFailedNodes())
        ShowUnaskedSearchMessage(nullptr, FailedNodesMessage(store), QMessageBox::Warning);
    return completed;
}
