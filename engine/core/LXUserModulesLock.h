// The one lock over user-editable library modules: many readers together, one writer alone.
#pragma once

#include "platform/Exception.h"

#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <map>

// EndRead or EndWrite without a matching begin on the same thread.
LX_DECLARE_EXCEPTION(EUnbalancedLock, Exception);

// A multi-reader, exclusive-writer lock. Readers share it while no writer holds it or waits for it; a writer waits
// until every reader has left and then excludes everyone. The writer may take it again, for reading or writing,
// while it holds it, and a reader may read again.
class TMultiReadExclusiveWriteSynchronizer
{
public:
    void BeginRead();
    // Raises EUnbalancedLock when this thread holds no read of the lock.
    void EndRead();
    // Returns false when another writer held the lock between this call and the return. A reader may begin
    // writing: its reading is suspended while it waits (so two such readers cannot block each other), and a false
    // result then tells it that what it read may have changed. EndWrite gives its reading back.
    bool BeginWrite();
    // Raises EUnbalancedLock when this thread does not hold the lock for writing.
    void EndWrite();

    // Test seam: called, with the lock's mutex held, each time a thread is about to wait in BeginRead or
    // BeginWrite, so a test learns that the other side is blocked without sleeping. Set while no thread waits.
    void SetWaitObserver(std::function<void()> observer);

private:
    void Wait();

    // Guards every member below; FChanged is signalled under it.
    QMutex FLock;
    QWaitCondition FChanged;
    std::map<Qt::HANDLE, int> FReaders;
    Qt::HANDLE FWriter = nullptr;
    int FWriteDepth = 0;
    int FWriterSavedReads = 0;
    int FWaitingWriters = 0;
    unsigned FWriteSequence = 0;
    std::function<void()> FWaitObserver;
};

// Held for writing by every change of a user module file, for reading by everything that reads library module
// data such a change could replace. Bible modules take no part.
extern TMultiReadExclusiveWriteSynchronizer UserModulesLock;

// Holds UserModulesLock for reading for its lifetime.
class TUserModulesReadGuard
{
public:
    TUserModulesReadGuard() { UserModulesLock.BeginRead(); }
    ~TUserModulesReadGuard() { UserModulesLock.EndRead(); }
    TUserModulesReadGuard(const TUserModulesReadGuard &) = delete;
    TUserModulesReadGuard &operator=(const TUserModulesReadGuard &) = delete;
};

// Holds UserModulesLock for writing for its lifetime.
class TUserModulesWriteGuard
{
public:
    TUserModulesWriteGuard() : FUnchanged(UserModulesLock.BeginWrite()) {}
    ~TUserModulesWriteGuard() { UserModulesLock.EndWrite(); }
    // False when another writer held the lock while this one waited: a reader that began writing must read again.
    bool Unchanged() const { return FUnchanged; }
    TUserModulesWriteGuard(const TUserModulesWriteGuard &) = delete;
    TUserModulesWriteGuard &operator=(const TUserModulesWriteGuard &) = delete;

private:
    const bool FUnchanged;
};
