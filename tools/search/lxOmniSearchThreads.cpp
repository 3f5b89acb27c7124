// The module filter thread, the suggestion search limit and the list-rebuild throttle of the omni search box.
#include "tools/search/lxOmniSearchThreads.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/core/LXUserModulesLock.h"
#include "platform/SysUtils.h"
#include "tools/search/lxOmniSearchRules.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

// Matches typed text against the titles of the open modules on a worker thread, and spaces out
// rebuild calls with a timer. Execute lower-cases the text, runs Scan over three module arrays and
// sets FComplete last. Request serves at once or arms FTimer; both paths end in Serve, which
// stamps the time that the next Request measures from.
int SuggestionThreadsFor(int processorCount)
{
    // 8 processors give 7; 1 or 2 still give 2.
    return std::max(processorCount - 1, 2);
}

int MaxSuggestionThreads = SuggestionThreadsFor(QThread::idealThreadCount());

// --- module filter

TModuleListBuildThread::TModuleListBuildThread(const QString &searchText,
                                               std::function<void(TThread *sender)> onTerminate)
    : FSearchText(searchText)
{
    FreeOnTerminate = true;
    OnTerminate = std::move(onTerminate);
}

TModuleListBuildThread::~TModuleListBuildThread()
{
    // Our members must outlive Execute; the base would wait only after they are gone.
    Terminate();
    WaitFor();
}

TModuleListBuildThread *TModuleListBuildThread::Create(const QString &searchText,
                                                       std::function<void(TThread *sender)> onTerminate)
{
    return CreateRunning<TModuleListBuildThread>(searchText, std::move(onTerminate));
}

template <class TArray> bool TModuleListBuildThread::Scan(const TArray &modules, const QString &lowerText)
{
    for (auto *module : modules) {
        // Asked before each module, so the destructor's wait after Terminate lasts no longer than
        // the module in hand.
        if (Terminated())
            return false;
        const TLXModuleRef ref(module);
        if (ModuleMatchesFilter(lowerText, ModuleShortTitle(ref), ModuleTitle(ref)))
            FMatchingModules.push_back(ref);
    }
    return true;
}

void TModuleListBuildThread::Execute()
{
    const QString lowerText = Trim(FSearchText.toLower());
    if (lowerText.isEmpty())
        return;
    TWorkerThreadListEntry listed(this);
    TUserModulesReadGuard reading;
    // A false from Scan skips the remaining arrays. Matches already stored stay in the list, so
    // FComplete is what tells a partial list from a full one.
    const bool scanned =
        Scan(BibleModules, lowerText) && Scan(BookModules, lowerText) && Scan(CommentaryModules, lowerText);
    FComplete = scanned && !Terminated();
}

// --- throttle

namespace {

qint64 ThrottleSteadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

TLeadingEdgeThrottle::TLeadingEdgeThrottle(int intervalMs, std::function<void()> serve, QObject *parent)
    : QObject(parent), Clock(ThrottleSteadyMs), FInterval(intervalMs), FServe(std::move(serve)), FTimer(this)
{
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TLeadingEdgeThrottle::Serve);
}

void TLeadingEdgeThrottle::Request()
{
    if (FTimer.isActive())
        return;
    const qint64 now = Clock();
    const qint64 quiet = now - FLastServed;
    // The clock starts near 0, so without FServedOnce the very first request could look like one
    // made just after a serve and be delayed.
    if (!FServedOnce || quiet >= FInterval) {
        Serve();
        return;
    }
    // With an interval of 100, a request 30 ms after a serve waits 70.
    FTimer.start(int(FInterval - quiet));
}

void TLeadingEdgeThrottle::Cancel()
{
    FTimer.stop();
}

void TLeadingEdgeThrottle::Serve()
{
    FTimer.stop();
    // Stamped before FServe runs, so a Request made from inside it arms the timer instead of
    // serving recursively.
    FLastServed = Clock();
    FServedOnce = true;
    FServe();
}
