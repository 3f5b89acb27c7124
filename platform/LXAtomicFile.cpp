// Replacing a file atomically: a new file beside the old one, synced, renamed over it, then the folder synced.
#include "platform/LXAtomicFile.h"

#include "platform/LXTryFileAccessRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void TLXFileHandle::Reset(int fd)
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
}

bool TLXFileHandle::Close()
{
    return FFd < 0 || ::close(Release()) == 0;
}

namespace {

struct TFault
{
    TLXAtomicFileStep Step;
    int Error;
    QString TargetPart;
    int64_t BytesBefore;
};

struct TPause
{
    TLXAtomicFileStep Step;
    void (*Reached)();
    QString TargetPart;
    int64_t BytesBefore;
};

// The test seams' state; the mutex guards ActiveFault and ActivePause.
QMutex FaultLock;
std::optional<TFault> ActiveFault;
std::optional<TPause> ActivePause;

QByteArray Native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

// The permissions a file created with mode gets under the process's umask.
mode_t ModeUnderUmask(mode_t mode)
{
    // umask() can only be read by setting it, which races with other threads; the kernel also reports it here.
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = mode_t(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mode & ~mask & 07777;
}

// Creates name exclusively and takes an exclusive flock on it before the name becomes visible where the system
// allows it (an unnamed file linked in afterwards); otherwise right after creating it.
int CreateLocked(const QString &folder, const QString &name)
{
    const int unnamed = ::open(Native(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(unnamed);
        if (::flock(unnamed, LOCK_EX | LOCK_NB) == 0 &&
            ::linkat(AT_FDCWD, link.constData(), AT_FDCWD, Native(name).constData(), AT_SYMLINK_FOLLOW) == 0)
            return unnamed;
        ::close(unnamed);
    }
    const int handle = ::open(Native(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (handle < 0)
        return -1;
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        ::unlink(Native(name).constData());
        errno = error;
        return -1;
    }
    return handle;
}

// Makes the folder's new entry durable; a failure only weakens that, the data are already in place.
void SyncFolder(const QString &folder)
{
    TLXFileHandle handle(::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen())
        ::fsync(handle.Get());
}

const QLatin1String NewFileSuffix(".lxtmp");
constexpr int NewFileIdLength = 32;

QString GeneratedNewFileName(const QString &target)
{
    return target + u'.' + QUuid::createUuid().toString(QUuid::Id128).toUpper() + NewFileSuffix;
}

// Whether name is targetName + "." + 32 upper-case hexadecimal digits + ".lxtmp".
bool IsGeneratedNewFileName(const QString &name, const QString &targetName)
{
    if (name.size() != targetName.size() + 1 + NewFileIdLength + NewFileSuffix.size() || !name.startsWith(targetName) ||
        name[targetName.size()] != u'.' || !name.endsWith(NewFileSuffix))
        return false;
    const QStringView id = QStringView(name).mid(targetName.size() + 1, NewFileIdLength);
    return std::all_of(id.begin(), id.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); });
}

// Removes fileName when it is a regular file that no open file description holds a flock on.
bool RemoveWhenUnlocked(const QString &fileName)
{
    const QByteArray native = Native(fileName);
    // O_NONBLOCK: a FIFO of that name must not stall the caller.
    const TLXFileHandle handle(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!handle.IsOpen() || ::flock(handle.Get(), LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat opened, named;
    // The name must still be the file that was found unlocked.
    if (::fstat(handle.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) || ::lstat(native.constData(), &named) != 0 ||
        named.st_ino != opened.st_ino || named.st_dev != opened.st_dev)
        return false;
    return ::unlink(native.constData()) == 0;
}

} // namespace

int TLXAtomicFile::RemoveStaleNewFiles(const QString &target)
{
    const QFileInfo info(target);
    const QString targetName = info.fileName();
    if (targetName.isEmpty())
        return 0;
    const QDir folder = info.absoluteDir();
    int removed = 0;
    for (const QString &name : folder.entryList(QDir::Files | QDir::System | QDir::Hidden))
        if (IsGeneratedNewFileName(name, targetName) && RemoveWhenUnlocked(folder.filePath(name)))
            ++removed;
    return removed;
}

TLXAtomicFile::TLXAtomicFile(const QString &target, const TLXAtomicFileOptions &options)
    : FTarget(QFileInfo(target).absoluteFilePath()), FOptions(options)
{
    {
        QMutexLocker locker(&FaultLock);
        if (ActiveFault && FTarget.contains(ActiveFault->TargetPart)) {
            FFaulty = true;
            FFaultStep = ActiveFault->Step;
            FFaultError = ActiveFault->Error;
            FFaultBytes = ActiveFault->BytesBefore;
        }
        if (ActivePause && FTarget.contains(ActivePause->TargetPart)) {
            FPause = ActivePause->Reached;
            FPauseStep = ActivePause->Step;
            FPauseBytes = ActivePause->BytesBefore;
        }
    }
    FNewName = options.NewFileName.isEmpty() ? GeneratedNewFileName(FTarget)
                                             : QFileInfo(FTarget).absolutePath() + u'/' + options.NewFileName;
    RemoveStaleNewFiles(FTarget);
    if (const int error = InjectedError(TLXAtomicFileStep::Create))
        Fail(TLXAtomicFileStep::Create, error, FNewName);
    struct stat old;
    const bool targetExists = ::stat(Native(FTarget).constData(), &old) == 0;
    FHandle.Reset(CreateLocked(QFileInfo(FTarget).absolutePath(), FNewName));
    if (!FHandle.IsOpen())
        Fail(TLXAtomicFileStep::Create, errno, FNewName);
    const mode_t mode = targetExists ? (old.st_mode & 07777) : ModeUnderUmask(options.NewFileMode);
    if (::fchmod(FHandle.Get(), mode) != 0) {
        const int error = errno;
        ::unlink(Native(FNewName).constData());
        FHandle.Reset();
        Fail(TLXAtomicFileStep::Create, error, FNewName);
    }
    PauseAt(TLXAtomicFileStep::Create);
}

TLXAtomicFile::~TLXAtomicFile()
{
    if (FCommitted)
        return;
    FHandle.Reset();
    if (!FKeepNewFile)
        ::unlink(Native(FNewName).constData());
}

void TLXAtomicFile::Fail(TLXAtomicFileStep step, int errorCode, const QString &fileName) const
{
    throw EAtomicFileError(step, errorCode != 0 ? errorCode : EIO, fileName);
}

int TLXAtomicFile::InjectedError(TLXAtomicFileStep step) const
{
    return FFaulty && FFaultStep == step ? FFaultError : 0;
}

size_t TLXAtomicFile::WritableNow(size_t count) const
{
    if (!InjectedError(TLXAtomicFileStep::Write))
        return count;
    const int64_t left = std::max<int64_t>(0, FFaultBytes - int64_t(FBytesWritten));
    return size_t(std::min<int64_t>(left, int64_t(count)));
}

void TLXAtomicFile::PauseAt(TLXAtomicFileStep step)
{
    if (FPause && FPauseStep == step)
        std::exchange(FPause, nullptr)();
}

void TLXAtomicFile::WriteSpan(uint64_t offset, const uint8_t *bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        const ssize_t written = ::pwrite(FHandle.Get(), bytes + done, count - done, off_t(offset + done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            Fail(TLXAtomicFileStep::Write, written < 0 ? errno : EIO, FNewName);
        done += size_t(written);
        FBytesWritten += uint64_t(written);
    }
}

void TLXAtomicFile::WriteAt(uint64_t offset, const void *data, size_t count)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    const size_t allowed = WritableNow(count);
    size_t beforePause = allowed;
    const bool pauseInside = FPause && FPauseStep == TLXAtomicFileStep::Write &&
                             FPauseBytes >= int64_t(FBytesWritten) && FPauseBytes <= int64_t(FBytesWritten + allowed);
    if (pauseInside)
        beforePause = size_t(FPauseBytes - int64_t(FBytesWritten));
    WriteSpan(offset, bytes, beforePause);
    if (pauseInside)
        PauseAt(TLXAtomicFileStep::Write);
    WriteSpan(offset + beforePause, bytes + beforePause, allowed - beforePause);
    if (allowed < count)
        Fail(TLXAtomicFileStep::Write, InjectedError(TLXAtomicFileStep::Write), FNewName);
}

void TLXAtomicFile::Write(const void *data, size_t count)
{
    const off_t position = ::lseek(FHandle.Get(), 0, SEEK_END);
    if (position < 0)
        Fail(TLXAtomicFileStep::Write, errno, FNewName);
    WriteAt(uint64_t(position), data, count);
}

uint64_t TLXAtomicFile::CopyFrom(int sourceHandle, uint64_t count)
{
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(count, 1 << 20)));
    uint64_t done = 0;
    while (done < count) {
        const size_t chunk = size_t(std::min<uint64_t>(buffer.size(), count - done));
        const ssize_t got = ::pread(sourceHandle, buffer.data(), chunk, off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw EOSError(errno, FTarget);
        if (got == 0)
            break;
        Write(buffer.data(), size_t(got));
        done += uint64_t(got);
    }
    return done;
}

TLXFileHandle TLXAtomicFile::Commit()
{
    PauseAt(TLXAtomicFileStep::Sync);
    if (const int error = InjectedError(TLXAtomicFileStep::Sync))
        Fail(TLXAtomicFileStep::Sync, error, FNewName);
    if (::fsync(FHandle.Get()) != 0)
        Fail(TLXAtomicFileStep::Sync, errno, FNewName);
    PauseAt(TLXAtomicFileStep::Rename);
    int renameError = InjectedError(TLXAtomicFileStep::Rename);
    if (renameError == 0 &&
        !(FOptions.NeverReplace ? RenameWithoutReplacing(FNewName, FTarget)
                                : ::rename(Native(FNewName).constData(), Native(FTarget).constData()) == 0))
        renameError = errno;
    if (renameError != 0) {
        FKeepNewFile = FOptions.KeepNewFileWhenRenameFails;
        Fail(TLXAtomicFileStep::Rename, renameError, FTarget);
    }
    FCommitted = true;
    SyncFolder(QFileInfo(FTarget).absolutePath());
    if (FOptions.KeepOpen)
        return std::move(FHandle);
    FHandle.Reset();
    return {};
}

void TLXAtomicFile::WriteFile(const QString &target, const QByteArray &bytes, const TLXAtomicFileOptions &options)
{
    TLXAtomicFile file(target, options);
    file.Write(bytes);
    file.Commit();
}

TLXAtomicFileFault::TLXAtomicFileFault(TLXAtomicFileStep step, int errorCode, QString targetPart, int64_t bytesBefore)
{
    QMutexLocker locker(&FaultLock);
    ActiveFault = TFault{step, errorCode, std::move(targetPart), bytesBefore};
}

TLXAtomicFileFault::~TLXAtomicFileFault()
{
    QMutexLocker locker(&FaultLock);
    ActiveFault.reset();
}

TLXAtomicFilePause::TLXAtomicFilePause(TLXAtomicFileStep step, void (*reached)(), QString targetPart,
                                       int64_t bytesBefore)
{
    QMutexLocker locker(&FaultLock);
    ActivePause = TPause{step, reached, std::move(targetPart), bytesBefore};
}

TLXAtomicFilePause::~TLXAtomicFilePause()
{
    QMutexLocker locker(&FaultLock);
    ActivePause.reset();
}
