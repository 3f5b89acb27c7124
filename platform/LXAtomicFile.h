// Replacing a file atomically: a new file beside the old one, synced, renamed over it, then the folder synced.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <sys/types.h>
#include <utility>

// An owned file descriptor, closed when the holder goes or takes another one.
class TLXFileHandle
{
public:
    TLXFileHandle() = default;
    explicit TLXFileHandle(int fd) : FFd(fd) {}
    ~TLXFileHandle() { Reset(); }
    TLXFileHandle(TLXFileHandle &&other) noexcept : FFd(other.Release()) {}
    TLXFileHandle &operator=(TLXFileHandle &&other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    TLXFileHandle(const TLXFileHandle &) = delete;
    TLXFileHandle &operator=(const TLXFileHandle &) = delete;

    int Get() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    // Hands the descriptor over without closing it.
    int Release() { return std::exchange(FFd, -1); }
    // Closes the held descriptor, if any, and holds fd instead.
    void Reset(int fd = -1);
    // Closes the descriptor and says whether the close itself succeeded (errno tells why not).
    bool Close();

private:
    int FFd = -1;
};

// The steps of a replacement, as the failure seam names them.
enum class TLXAtomicFileStep { Create, Write, Sync, Rename };

// A replacement that failed; ErrorCode is the system's error number, Step the step that failed.
class EAtomicFileError : public EOSError
{
public:
    EAtomicFileError(TLXAtomicFileStep step, int errorCode, const QString &fileName)
        : EOSError(errorCode, fileName), FStep(step)
    {
    }
    TLXAtomicFileStep Step() const noexcept { return FStep; }

private:
    TLXAtomicFileStep FStep;
};

// How a replacement treats permissions, its descriptor and an existing target.
struct TLXAtomicFileOptions
{
    // Permissions of a new file when the target does not exist (the umask applies); an existing target's
    // permissions are kept.
    mode_t NewFileMode = 0666;
    // Commit hands the new file's descriptor, still holding its exclusive flock, to the caller instead of
    // closing it: for formats that keep their file open.
    bool KeepOpen = false;
    // Commit fails with EEXIST instead of replacing a file that exists under the target's name.
    bool NeverReplace = false;
    // The new file's name (no folder; it lies beside Target) in place of the generated one.
    QString NewFileName;
    // A failed rename leaves the whole, synced new file in place (NewFileName()) for the caller to rescue, instead
    // of removing it.
    bool KeepNewFileWhenRenameFails = false;
};

// Replaces (or creates) Target so that a crash or a failure at any moment leaves Target either as it was or with
// the whole new contents. The new file is written beside Target, named Target + "." + 32 hexadecimal digits +
// ".lxtmp", synced, renamed over Target, and then the folder is synced. The new file holds an exclusive flock from
// the moment its name exists, so a replacement in progress can be told from one left behind by a killed process;
// every replacement first removes such leftovers of its Target (RemoveStaleNewFiles).
// Until Commit succeeds, the object removes the new file when it goes; Target is untouched by every failure.
// Every failure raises EAtomicFileError naming the file.
class TLXAtomicFile
{
public:
    explicit TLXAtomicFile(const QString &target) : TLXAtomicFile(target, TLXAtomicFileOptions()) {}
    TLXAtomicFile(const QString &target, const TLXAtomicFileOptions &options);
    ~TLXAtomicFile();
    TLXAtomicFile(const TLXAtomicFile &) = delete;
    TLXAtomicFile &operator=(const TLXAtomicFile &) = delete;

    const QString &Target() const { return FTarget; }
    const QString &NewFileName() const { return FNewName; }
    // The new file's descriptor, for what Write does not cover (reading back, locking); -1 after Commit.
    int Handle() const { return FHandle.Get(); }

    // Appends bytes to the new file.
    void Write(const void *data, size_t count);
    void Write(const QByteArray &bytes) { Write(bytes.constData(), size_t(bytes.size())); }
    // Writes bytes at offset of the new file, which grows as needed.
    void WriteAt(uint64_t offset, const void *data, size_t count);
    // Appends up to count bytes read from the start of the file behind sourceHandle; returns how many were copied
    // (fewer when that file is shorter). A failed read raises EOSError.
    uint64_t CopyFrom(int sourceHandle, uint64_t count);

    // Syncs the new file, renames it over Target and syncs the folder. Returns the new file's descriptor with
    // KeepOpen, else an empty holder.
    TLXFileHandle Commit();

    // Removes the new files of replacements of target that were never finished: files beside it named as this class
    // names them (not those of NewFileName) whose flock no one holds, so a replacement in progress in any process
    // is left alone. Failures only leave a file in place. Returns how many were removed.
    static int RemoveStaleNewFiles(const QString &target);

    // Target's whole new contents in one step.
    static void WriteFile(const QString &target, const QByteArray &bytes,
                          const TLXAtomicFileOptions &options = TLXAtomicFileOptions());

private:
    [[noreturn]] void Fail(TLXAtomicFileStep step, int errorCode, const QString &fileName) const;
    int InjectedError(TLXAtomicFileStep step) const;
    size_t WritableNow(size_t count) const;
    void WriteSpan(uint64_t offset, const uint8_t *bytes, size_t count);
    // Calls the pause seam's procedure once, when it waits for step.
    void PauseAt(TLXAtomicFileStep step);

    QString FTarget;
    QString FNewName;
    TLXAtomicFileOptions FOptions;
    TLXFileHandle FHandle;
    bool FCommitted = false;
    // The rename failed and the options keep the new file.
    bool FKeepNewFile = false;
    uint64_t FBytesWritten = 0;
    // The failure seam's answer for this replacement, taken when it starts.
    bool FFaulty = false;
    TLXAtomicFileStep FFaultStep = TLXAtomicFileStep::Create;
    int FFaultError = 0;
    int64_t FFaultBytes = 0;
    // The pause seam's answer for this replacement, taken when it starts.
    void (*FPause)() = nullptr;
    TLXAtomicFileStep FPauseStep = TLXAtomicFileStep::Create;
    int64_t FPauseBytes = 0;
};

// Test seam: while an object of this class lives, every replacement whose Target contains targetPart (any target
// when it is empty) fails at step with errorCode as its error number. For the Write step, bytesBefore bytes reach
// the new file before the write fails, as on a disk that fills up.
class TLXAtomicFileFault
{
public:
    TLXAtomicFileFault(TLXAtomicFileStep step, int errorCode, QString targetPart = {}, int64_t bytesBefore = 0);
    ~TLXAtomicFileFault();
    TLXAtomicFileFault(const TLXAtomicFileFault &) = delete;
    TLXAtomicFileFault &operator=(const TLXAtomicFileFault &) = delete;
};

// Test seam: while an object of this class lives, every replacement whose Target contains targetPart (any target when
// it is empty) calls reached once on the replacing thread: for Create once the new file exists, for Write once
// bytesBefore bytes have reached it, for Sync before the new file is synced, for Rename before it takes Target's
// name. A test blocks there to stop a process at a known moment of a replacement.
class TLXAtomicFilePause
{
public:
    TLXAtomicFilePause(TLXAtomicFileStep step, void (*reached)(), QString targetPart = {}, int64_t bytesBefore = 0);
    ~TLXAtomicFilePause();
    TLXAtomicFilePause(const TLXAtomicFilePause &) = delete;
    TLXAtomicFilePause &operator=(const TLXAtomicFilePause &) = delete;
};
