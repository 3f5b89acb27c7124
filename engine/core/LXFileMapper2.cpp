// Module files mapped read-only into memory, shared process-wide: one handle and one whole view per file.
#include "engine/core/LXFileMapper2.h"

#include "platform/LXAtomicFile.h"
#include "platform/LXTryFileAccessRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The registration of one file, shared by every object open on it.
struct TLXMappedFileInfo2
{
    int FileHandle = -1;
    const uint8_t *FullFileMappedData = nullptr;
    size_t FullFileMappedLength = 0;
    int32_t Count = 0;
};

// Guards MappedFileRegistry and every registration in it; taken before an object's own Lock.
QRecursiveMutex &MappedFilesLock()
{
    static QRecursiveMutex lock;
    return lock;
}

std::map<QString, TLXMappedFileInfo2> &MappedFileRegistry()
{
    static std::map<QString, TLXMappedFileInfo2> registry;
    return registry;
}

std::atomic<bool> &WholeFileDefaultFlag()
{
    // Every 64-bit process has far more than the 2.5 GB of address space that whole-file mapping needs.
    static std::atomic<bool> flag(sizeof(void *) >= 8);
    return flag;
}

TLXMappedFileInfo2 &RegistryEntry(const QString &key)
{
    auto it = MappedFileRegistry().find(key);
    if (it == MappedFileRegistry().end())
        throw EMappedFileError(QStringLiteral("Item not found"));
    return it->second;
}

// The registry key of a file: its canonical path, so every spelling of one file shares one registration.
QString CanonicalKey(const QString &fileName)
{
    return QFileInfo(fileName).canonicalFilePath();
}

QByteArray Native(const QString &fileName)
{
    return QFile::encodeName(fileName);
}

QString OSErrorText(int code)
{
    return QStringLiteral("%1 (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}

// Opens a file and takes its flock without waiting; -1 with errno set when either fails.
int OpenLocked(const QString &fileName, int flags, int lockMode)
{
    const int handle = ::open(Native(fileName).constData(), flags | O_CLOEXEC, 0666);
    if (handle < 0)
        return -1;
    if (::flock(handle, lockMode | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        errno = error;
        return -1;
    }
    return handle;
}

int OpenReadOnly(const QString &fileName)
{
    const int handle = OpenLocked(fileName, O_RDONLY, LOCK_SH);
    if (handle < 0)
        throw EOSError(errno, fileName);
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_RANDOM);
    return handle;
}

int OpenWritable(const QString &fileName)
{
    return OpenLocked(fileName, O_RDWR, LOCK_EX);
}

// Copies the whole old file into the new one; a copy that comes out short says how far it got.
void CopyWholeFile(int source, TLXAtomicFile &target, uint64_t count)
{
    const uint64_t written = target.CopyFrom(source, count);
    if (written != count)
        throw EMappedFileError(
            QStringLiteral("File copy failed. Bytes written: %1. Expected: %2").arg(written).arg(count));
}

// Makes the folder's new entries durable; a failure only weakens that, the data are already in place.
void SyncFolderOf(const QString &fileName)
{
    const int folder =
        ::open(Native(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

struct stat StatHandle(int handle, const QString &fileName)
{
    struct stat st;
    if (::fstat(handle, &st) != 0)
        throw EOSError(errno, fileName);
    return st;
}

} // namespace

bool TLXMappedFile2::WholeFileDefault()
{
    return WholeFileDefaultFlag().load();
}

void TLXMappedFile2::SetWholeFileDefault(bool value)
{
    WholeFileDefaultFlag().store(value);
}

int TLXMappedFile2::RegisteredCount(const QString &path)
{
    QMutexLocker registryLock(&MappedFilesLock());
    auto it = MappedFileRegistry().find(CanonicalKey(path));
    return it == MappedFileRegistry().end() ? 0 : it->second.Count;
}

TLXMappedFile2::TLXMappedFile2(const QString &fileName, bool tryWritable, bool forceFullMap)
    : FFullMap(forceFullMap || WholeFileDefault()), FFileName(fileName)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QString key = CanonicalKey(fileName);
    auto it = key.isEmpty() ? MappedFileRegistry().end() : MappedFileRegistry().find(key);
    if (it != MappedFileRegistry().end()) {
        ++it->second.Count;
        // Only the first object of a file may write it; say so, for a later "cannot edit" message.
        if (tryWritable)
            FWritableFailedOSError =
                QStringLiteral("The file is already open elsewhere in this program; only that opening may change it.");
    } else {
        int handle = -1;
        if (tryWritable) {
            handle = OpenWritable(fileName);
            FWritable = handle >= 0;
            if (!FWritable)
                FWritableFailedOSError = OSErrorText(errno);
            else
                TLXAtomicFile::RemoveStaleNewFiles(fileName); // leftovers of a replacement cut short by a crash
        }
        if (handle < 0)
            handle = OpenReadOnly(fileName);
        key = CanonicalKey(fileName);
        if (key.isEmpty() || MappedFileRegistry().count(key) != 0) {
            // The file vanished or was renamed onto another open file since it was opened.
            ::close(handle);
            throw EOSError(ENOENT, fileName);
        }
        MappedFileRegistry()[key] = TLXMappedFileInfo2{handle, nullptr, 0, 1};
    }
    FRegistryKey = key;
    FRegistered = true;
    try {
        MapFile();
    } catch (...) {
        ReleaseRegistration();
        throw;
    }
}

TLXMappedFile2::TLXMappedFile2(const QString &fileName, const QByteArray &content, bool forceFullMap, TCreateNew)
    : FFullMap(forceFullMap || WholeFileDefault()), FFileName(fileName), FWritable(true)
{
    QMutexLocker registryLock(&MappedFilesLock());
    const QString existing = CanonicalKey(fileName);
    if (!existing.isEmpty() && MappedFileRegistry().count(existing) != 0)
        throw EMappedFileError(QStringLiteral("Can't create a new file with a name of an existing mapped file."));
    // A file of that name that another process holds is not replaced under it; its lock is kept until the new
    // file has taken the name.
    const TLXFileHandle old(existing.isEmpty() ? -1 : OpenLocked(existing, O_RDONLY, LOCK_EX));
    if (!existing.isEmpty() && !old.IsOpen() && errno != ENOENT)
        throw EOSError(errno, fileName);
    // The contents reach the name only whole, so a crash never leaves an empty or partial file under it.
    TLXAtomicFileOptions options;
    options.KeepOpen = true;
    TLXAtomicFile newFile(fileName, options);
    newFile.Write(content);
    TLXFileHandle handle = newFile.Commit();
    FRegistryKey = CanonicalKey(fileName);
    if (FRegistryKey.isEmpty() || MappedFileRegistry().count(FRegistryKey) != 0)
        throw EOSError(ENOENT, fileName);
    MappedFileRegistry()[FRegistryKey] = TLXMappedFileInfo2{handle.Release(), nullptr, 0, 1};
    FRegistered = true;
    try {
        MapFile();
    } catch (const std::exception &e) {
        ReleaseRegistration();
        throw EMappedFileError(
            QStringLiteral("The new contents of %1 were saved, but the file cannot be read again: %2")
                .arg(FFileName, QString::fromUtf8(e.what())));
    }
}

std::unique_ptr<TLXMappedFile2> TLXMappedFile2::CreateNewFile(const QByteArray &content, const QString &fileName,
                                                              bool forceFullMap)
{
    return std::unique_ptr<TLXMappedFile2>(new TLXMappedFile2(fileName, content, forceFullMap, TCreateNew()));
}

TLXMappedFile2::~TLXMappedFile2()
{
    // A destructor cannot report failures; the registration is released even when a view could not be.
    try {
        ReleaseViews();
    } catch (const std::exception &) {
    }
    try {
        ReleaseRegistration();
    } catch (const std::exception &) {
    }
}

void TLXMappedFile2::MapFile()
{
    QMutexLocker registryLock(&MappedFilesLock());
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    const struct stat st = StatHandle(info.FileHandle, FFileName);
    if (st.st_size == 0)
        throw EOSError(EINVAL, FFileName);
    // Offsets and sizes are 32-bit throughout; a larger file would be read truncated.
    if (uint64_t(st.st_size) > std::numeric_limits<uint32_t>::max())
        throw EMappedFileError(QStringLiteral("The file %1 is larger than 4 GB and cannot be opened.").arg(FFileName));
    uint64_t size = uint64_t(st.st_size);
    if (FFullMap) {
        if (info.FullFileMappedData == nullptr) {
            void *view = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, info.FileHandle, 0);
            if (view == MAP_FAILED)
                throw EOSError(errno, FFileName);
            info.FullFileMappedData = static_cast<const uint8_t *>(view);
            info.FullFileMappedLength = size_t(size);
        }
        FWholeFileMappedView = info.FullFileMappedData;
        // Bounds checks must follow the view, even if the file grew behind our back.
        size = info.FullFileMappedLength;
    }
    FFileSize = uint32_t(size);
    const qint64 msecs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    FFileModifyTime = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

const uint8_t *TLXMappedFile2::GetFullMapView()
{
    return MapView(0, FFileSize);
}

const uint8_t *TLXMappedFile2::MapView(uint32_t offset, uint32_t count)
{
    if (uint64_t(offset) + count > FFileSize)
        throw EMappedFileError(QStringLiteral("Requested view is larger than the file"));
    if (FWholeFileMappedView != nullptr)
        return FWholeFileMappedView + offset;
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    static const uint64_t granularity = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t base = offset / granularity * granularity;
    const size_t length = size_t(count + (offset - base));
    void *view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, RegistryEntry(FRegistryKey).FileHandle, off_t(base));
    if (view == MAP_FAILED)
        throw EOSError(errno, FFileName);
    const uint8_t *result = static_cast<const uint8_t *>(view) + (offset - base);
    if (!FPartialMapViews.emplace(result, std::make_pair(view, length)).second) {
        ::munmap(view, length);
        throw EMappedFileError(QStringLiteral("Duplicates not allowed"));
    }
    return result;
}

void TLXMappedFile2::UnMapView(const void *ptr)
{
    const auto address = reinterpret_cast<uintptr_t>(ptr);
    const auto whole = reinterpret_cast<uintptr_t>(FWholeFileMappedView);
    if (FWholeFileMappedView != nullptr && address >= whole && address <= whole + FFileSize)
        return;
    QMutexLocker objectLock(&Lock);
    auto it = FPartialMapViews.find(static_cast<const uint8_t *>(ptr));
    if (it == FPartialMapViews.end())
        throw EMappedFileError(QStringLiteral("Pointer map view not found"));
    const auto [view, length] = it->second;
    FPartialMapViews.erase(it);
    if (::munmap(view, length) != 0)
        throw EOSError(errno, FFileName);
}

void TLXMappedFile2::ReleaseViews()
{
    QMutexLocker objectLock(&Lock);
    std::map<const uint8_t *, std::pair<void *, size_t>> views;
    views.swap(FPartialMapViews);
    int error = 0;
    for (const auto &[pointer, view] : views) {
        if (::munmap(view.first, view.second) != 0)
            error = errno;
    }
    if (error != 0)
        throw EOSError(error, FFileName);
}

// Drops the shared whole view; the registry lock is held by the caller.
static void ReleaseWholeView(TLXMappedFileInfo2 &info)
{
    if (info.FullFileMappedData != nullptr)
        ::munmap(const_cast<uint8_t *>(info.FullFileMappedData), info.FullFileMappedLength);
    info.FullFileMappedData = nullptr;
    info.FullFileMappedLength = 0;
}

void TLXMappedFile2::ReleaseRegistration()
{
    QMutexLocker registryLock(&MappedFilesLock());
    if (!FRegistered)
        return;
    FRegistered = false;
    FWholeFileMappedView = nullptr;
    auto it = MappedFileRegistry().find(FRegistryKey);
    if (it == MappedFileRegistry().end())
        return;
    if (--it->second.Count > 0)
        return;
    ReleaseWholeView(it->second);
    const int handle = it->second.FileHandle;
    MappedFileRegistry().erase(it);
    if (::close(handle) != 0)
        throw EOSError(errno, FFileName);
}

void TLXMappedFile2::CheckSoleWriter() const
{
    if (!FWritable)
        throw EMappedFileError(QStringLiteral("File not writable: %1").arg(FFileName));
    if (RegistryEntry(FRegistryKey).Count != 1)
        throw EMappedFileError(
            QStringLiteral("Cannot replace contents of a file used by more than one mapping object"));
}

void TLXMappedFile2::ReplaceFileBytes(const void *sourceBuf, uint32_t count, uint32_t filePosition)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    ReplaceFile([&](int oldHandle, TLXAtomicFile &newFile) {
        CopyWholeFile(oldHandle, newFile, uint64_t(StatHandle(oldHandle, FFileName).st_size));
        newFile.WriteAt(filePosition, sourceBuf, count);
    });
}

void TLXMappedFile2::ReplaceFileContents(const QByteArray &content)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    ReplaceFile([&](int, TLXAtomicFile &newFile) { newFile.Write(content); });
}

void TLXMappedFile2::ReplaceFile(const std::function<void(int oldHandle, TLXAtomicFile &newFile)> &fill)
{
    ReleaseViews();
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    ReleaseWholeView(info);
    FWholeFileMappedView = nullptr;
    try {
        // The new file keeps the old one's permissions, and its exclusive lock stands in for the old one's.
        TLXAtomicFileOptions options;
        options.KeepOpen = true;
        TLXAtomicFile replacement(FRegistryKey, options);
        fill(info.FileHandle, replacement);
        TLXFileHandle newHandle = replacement.Commit();
        ::close(info.FileHandle);
        info.FileHandle = newHandle.Release();
    } catch (...) {
        RemapAfterFailure();
        throw;
    }
    try {
        MapFile();
    } catch (const std::exception &e) {
        // The new contents are on disk; the old ones are gone. Say so, and map nothing rather than a stale size.
        FFileSize = 0;
        throw EMappedFileError(QStringLiteral("The new contents of %1 were saved, but the file cannot be read "
                                              "again: %2")
                                   .arg(FFileName, QString::fromUtf8(e.what())));
    }
}

void TLXMappedFile2::RemapAfterFailure()
{
    try {
        MapFile();
    } catch (const std::exception &) {
        // The first failure is the one to report; without a view, MapView maps views one by one.
    }
}

bool TLXMappedFile2::RenameMappedFile(const QString &newFileName)
{
    if (newFileName.compare(FFileName, Qt::CaseInsensitive) == 0)
        throw EMappedFileError(QStringLiteral("Identical file names."));
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    int handle = info.FileHandle;
    if (::renameat2(AT_FDCWD, Native(FRegistryKey).constData(), AT_FDCWD, Native(newFileName).constData(),
                    RENAME_NOREPLACE) == 0) {
        SyncFolderOf(newFileName);
    } else if (errno == EXDEV || errno == EINVAL) {
        handle = MoveByCopy(newFileName);
        if (handle < 0)
            return false;
    } else {
        return false;
    }
    SwitchRegistration(newFileName, handle);
    return true;
}

int TLXMappedFile2::MoveByCopy(const QString &newFileName)
{
    const int oldHandle = RegistryEntry(FRegistryKey).FileHandle;
    TLXFileHandle handle;
    try {
        // An existing file of the new name is never overwritten.
        TLXAtomicFileOptions options;
        options.KeepOpen = true;
        options.NeverReplace = true;
        TLXAtomicFile copy(newFileName, options);
        ::fchmod(copy.Handle(), StatHandle(oldHandle, FFileName).st_mode & 07777);
        CopyWholeFile(oldHandle, copy, uint64_t(StatHandle(oldHandle, FFileName).st_size));
        handle = copy.Commit();
    } catch (const EAtomicFileError &) {
        return -1;
    }
    // The move is complete only when the old file is gone; otherwise keep everything as it was.
    if (!RetryDeleteFile(FRegistryKey)) {
        ::unlink(Native(newFileName).constData());
        return -1;
    }
    SyncFolderOf(FRegistryKey);
    return handle.Release();
}

void TLXMappedFile2::SwitchRegistration(const QString &newFileName, int handle)
{
    ReleaseViews();
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    ReleaseWholeView(info);
    FWholeFileMappedView = nullptr;
    if (info.FileHandle != handle)
        ::close(info.FileHandle);
    MappedFileRegistry().erase(FRegistryKey);
    FRegistered = false;
    const QString key = CanonicalKey(newFileName);
    if (MappedFileRegistry().count(key) != 0) {
        ::close(handle);
        throw EMappedFileError(QStringLiteral("File %1 has already been initialized").arg(newFileName));
    }
    MappedFileRegistry()[key] = TLXMappedFileInfo2{handle, nullptr, 0, 1};
    FRegistryKey = key;
    FFileName = newFileName;
    FRegistered = true;
    MapFile();
}

bool TLXMappedFile2::BackupToFile(const QString &backupFileName)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    // Truncating an open module file (this one or another) would pull the pages from under its readers.
    const QString backupKey = CanonicalKey(backupFileName);
    if (!backupKey.isEmpty() && MappedFileRegistry().count(backupKey) != 0)
        return false;
    // The copy is written beside the backup and renamed over it, so a failure keeps the previous backup whole.
    const int source = RegistryEntry(FRegistryKey).FileHandle;
    try {
        const struct stat st = StatHandle(source, FFileName);
        TLXAtomicFileOptions options;
        options.NewFileMode = st.st_mode & 0600;
        TLXAtomicFile backup(backupFileName, options);
        CopyWholeFile(source, backup, uint64_t(st.st_size));
        backup.Commit();
    } catch (const EOSError &e) {
        // The cleanup of the unfinished copy may have changed errno: the caller reads the error that stopped it.
        errno = e.ErrorCode();
        return false;
    } catch (const Exception &) {
        return false;
    }
    return true;
}

bool TLXMappedFile2::TestFileStillExists() const
{
    return QFileInfo::exists(FFileName);
}
