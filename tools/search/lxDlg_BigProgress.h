// Running a library search: one prepared store searched node by node on a thread while the main thread waits, with
// the "Searching..." window when the search takes longer than half a second.
#pragma once

#include "library/LXModules.h"
#include "platform/LXThread.h"
#include "uikit/ovFormBase.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TSearchResultStore;

// The modules whose search runs at this moment: written by the search thread, read by the window's timer.
class TBigSearchActiveSearches
{
public:
    void Add(TLXModuleRef module);
    void Remove(TLXModuleRef module);
    void Clear();
    // Each module's title (a Bible's long title) followed by a blank, the whole trimmed.
    QString Titles() const;

private:
    // Guards FModules.
    mutable QMutex FLock;
    std::vector<TLXModuleRef> FModules;
};

// Searches every node of the store in index order, holding UserModulesLock for reading for its whole run (so no
// user module is rewritten under it), skipping the nodes left once it was asked to terminate. A node whose search
// raises gets the error's message (TSearchResultStore::SetNodeError) and the run goes on with the next node.
class TBigSearchThread : public TThread
{
public:
    TBigSearchThread(TSearchResultStore &searchResults, bool manageWordListMemory, TBigSearchActiveSearches &active);
    ~TBigSearchThread() override;

    // Nodes whose search has ended.
    int Progress() const { return FProgress.load(); }
    // Waits until Execute has ended, at most timeout; True when it has.
    bool WaitForEnd(std::chrono::milliseconds timeout);

protected:
    void Execute() override;

private:
    TSearchResultStore &FSearchResults;
    bool FManageWordListMemory;
    TBigSearchActiveSearches &FActive;
    std::atomic<int> FProgress{0};
    // Guards FEnded; FEndedChanged is signalled under it.
    std::mutex FEndLock;
    std::condition_variable FEndedChanged;
    bool FEnded = false;
};

// "Searching...": the progress of a running library search, with "Abort". One window for the run.
class TFormBigProgress : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TFormBigProgress(QWidget *owner = nullptr);

    bool WantShadow() const override { return false; }

    // Readies the window for a run over store by thread: "Abort" enabled, labels emptied, a bar per node (more than
    // one node) or a busy bar with the hit count hidden (one node or none).
    void Prepare(TSearchResultStore *store, TBigSearchThread *thread);
    // The thread ended: when showing, the display is brought up to date and the window closes with OK.
    void OnSearchTerminate();
    // "Abort": the thread is asked to stop (the window closes when it has); without a thread the window closes.
    void ButtonStopClick();
    // Bar, hit count and the modules being searched.
    void UpdateDisplay();
    bool Canceled() const { return FCanceled; }
    TBigSearchThread *SearchingThread() const { return FSearchingThread; }

    TBigSearchActiveSearches ActiveSearches;
    QProgressBar *ProgressBar;
    QLabel *LabelFoundLeft;
    QLabel *LabelFound;
    QLabel *LabelSearchingLeft;
    QLabel *LabelSearching;
    QPushButton *ButtonStop;
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FCanceled = false;
    bool FStopCursor = false;
    TBigSearchThread *FSearchingThread = nullptr;
    TSearchResultStore *FSearchResults = nullptr;
};

// The one progress window (made on first use, lives until FreeBigProgressForm).
TFormBigProgress *BigProgressForm();
void FreeBigProgressForm();

// Whether a library search runs now.
bool BigSearchIsRunning();
// Searches every node of a prepared store. True when the search ran to its end; False when the user aborted it or
// another library search was running (then nothing was searched). The caller keeps the store. After a completed run
// in which some modules could not be searched, a warning names each with its error; the other nodes keep their hits.
bool ExecuteBigSearchWithProgress(TSearchResultStore &store, bool manageWordLists);

// Test seams. BigSearchEndWait replaces the wait for the thread's end before the progress window would show (its
// default waits up to half a second); BigSearchNodeHook runs on the search thread before each node's search, with the
// node's module listed as being searched.
extern std::function<bool(TBigSearchThread &thread)> BigSearchEndWait;
extern std::function<void(int nodeIndex)> BigSearchNodeHook;
