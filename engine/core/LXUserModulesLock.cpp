// The one lock over user-editable library modules: many readers together, one writer alone.
#include "engine/core/LXUserModulesLock.h"

#include <QMutexLocker>
#include <QThread>

// One mutex guards the whole state: the writing thread with its depth, and a map from each reading
// thread to its count of open reads. A begin call that cannot proceed waits on one shared
// condition and tests the state again after every wake-up. Waiting writers hold back new readers,
// so a steady flow of readers cannot starve a writer.
TMultiReadExclusiveWriteSynchronizer UserModulesLock;

void TMultiReadExclusiveWriteSynchronizer::BeginRead()
{
    QMutexLocker guard(&FLock);
    const Qt::HANDLE self = QThread::currentThreadId();
    // The writer's own read counts as one more write level, which EndRead gives back through
    // EndWrite.
    if (FWriter == self) {
        ++FWriteDepth;
        return;
    }
    auto it = FReaders.find(self);
    if (it != FReaders.end()) {
        // A nested read never waits for a waiting writer, which waits for this reader.
        ++it->second;
        return;
    }
    while (FWriter != nullptr || FWaitingWriters > 0)
        Wait();
    FReaders[self] = 1;
}

void TMultiReadExclusiveWriteSynchronizer::EndRead()
{
    QMutexLocker guard(&FLock);
    const Qt::HANDLE self = QThread::currentThreadId();
    if (FWriter == self) {
        // EndWrite locks this same non-recursive mutex, so keeping it here would deadlock.
        guard.unlock();
        EndWrite();
        return;
    }
    auto it = FReaders.find(self);
    if (it == FReaders.end())
        throw EUnbalancedLock(QStringLiteral("EndRead without BeginRead"));
    if (--it->second == 0) {
        FReaders.erase(it);
        FChanged.wakeAll();
    }
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite()
{
    QMutexLocker guard(&FLock);
    const Qt::HANDLE self = QThread::currentThreadId();
    if (FWriter == self) {
        ++FWriteDepth;
        return true;
    }
    int savedReads = 0;
    auto it = FReaders.find(self);
    if (it != FReaders.end()) {
        savedReads = it->second;
        // The loop below waits for an empty map, which this thread's own entry would prevent
        // forever.
        FReaders.erase(it);
        FChanged.wakeAll();
    }
    const unsigned sequence = FWriteSequence;
    ++FWaitingWriters;
    while (FWriter != nullptr || !FReaders.empty())
        Wait();
    --FWaitingWriters;
    FWriter = self;
    FWriteDepth = 1;
    FWriterSavedReads = savedReads;
    // If two waiting writers both noted 5, the first returns true and leaves 6; the second then
    // finds 6 and returns false.
    return FWriteSequence++ == sequence;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite()
{
    QMutexLocker guard(&FLock);
    if (FWriter != QThread::currentThreadId())
        throw EUnbalancedLock(QStringLiteral("EndWrite without BeginWrite"));
    if (--FWriteDepth > 0)
        return;
    FWriter = nullptr;
    // Restored under the same mutex hold that ends the writing, so no other writer gets in
    // between.
    if (FWriterSavedReads > 0)
        FReaders[QThread::currentThreadId()] = FWriterSavedReads;
    FWriterSavedReads = 0;
    FChanged.wakeAll();
}

void TMultiReadExclusiveWriteSynchronizer::SetWaitObserver(std::function<void()> observer)
{
    QMutexLocker guard(&FLock);
    FWaitObserver = std::move(observer);
}

void TMultiReadExclusiveWriteSynchronizer::Wait()
{
    if (FWaitObserver)
        FWaitObserver();
    FChanged.wait(&FLock);
}
