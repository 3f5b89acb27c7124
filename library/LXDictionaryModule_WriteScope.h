// The frame of every change of a user module: the module lock held for writing, the nesting of change operations,
// and what becomes of the backup copy when the outermost operation ends.
#pragma once

#include "engine/core/LXUserModulesLock.h"
#include "library/LXDictionaryModule.h"

// Takes UserModulesLock for writing (re-entrant on the writing thread) for its lifetime. When the outermost
// operation ends, the backup copy is deleted if the operation completed, and also if it failed before touching the
// file and made the copy itself; after a failed change of the file it is kept for the failure report.
class TLXDictionaryModule::TWriteScope
{
public:
    explicit TWriteScope(TLXDictionaryModule &module);
    ~TWriteScope();
    TWriteScope(const TWriteScope &) = delete;
    TWriteScope &operator=(const TWriteScope &) = delete;

    // Raises when another writer held the lock between the request and the grant: what the caller decided
    // before (an entry number, a whole new file) may no longer fit the module. Nested operations always pass.
    void RequireNoWriterInBetween() const;
    // The operation has done all it set out to do.
    void Complete() { FCompleted = true; }

private:
    TLXDictionaryModule &FModule;
    bool FNoWriterInBetween;
    bool FOutermost;
    bool FBackupExistedBefore;
    bool FCompleted = false;
};
