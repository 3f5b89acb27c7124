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

TLXMappedFileInfo2 &RegistryEntry(const QString &Key)
{
    auto it = MappedFileRegistry().find(Key);
    if (it == MappedFileRegistry().end())
        throw EMappedFileError(QStringLiteral("Item not found"));
    return it->second;
}

// The registry key of a file: its canonical path, so every spelling of one file shares one registration.
QString CanonicalKey(const QString &FileName)
{
    return QFileInfo(FileName).canonicalFilePath();
}

QByteArray Native(const QString &FileName)
{
    return QFile::encodeName(FileName);
}

QString OSErrorText(int Code)
{
    return QStringLiteral("%1 (%2)").arg(Code).arg(QString::fromLocal8Bit(std::strerror(Code)));
}

// Opens a file and takes its flock without waiting; -1 with errno set when either fails.
int OpenLocked(const QString &FileName, int Flags, int LockMode)
{
    const int handle = ::open(Native(FileName).constData(), Flags | O_CLOEXEC, 0666);
    if (handle < 0)
        return -1;
    if (::flock(handle, LockMode | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        errno = error;
        return -1;
    }
    return handle;
}

int OpenReadOnly(const QString &FileName)
{
    const int handle = OpenLocked(FileName, O_RDONLY, LOCK_SH);
    if (handle < 0)
        throw EOSError(errno, FileName);
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_RANDOM);
    return handle;
}

int OpenWritable(const QString &FileName, bool Create)
{
    return OpenLocked(FileName, O_RDWR | (Create ? O_CREAT : 0), LOCK_EX);
}

// Copies the whole old file into the new one; a copy that comes out short raises the Part's message.
void CopyWholeFile(int Source, TLXAtomicFile &Target, uint64_t Count)
{
    const uint64_t written = Target.CopyFrom(Source, Count);
    if (written != Count)
        throw EMappedFileError(
            QStringLiteral("File copy failed. Bytes written: %1. Expected: %2").arg(written).arg(Count));
}

// Makes the folder's new entries durable; a failure only weakens that, the data are already in place.
void SyncFolderOf(const QString &FileName)
{
    const int folder =
        ::open(Native(QFileInfo(FileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

struct stat StatHandle(int Handle, const QString &FileName)
{
    struct stat st;
    if (::fstat(Handle, &st) != 0)
        throw EOSError(errno, FileName);
    return st;
}

} // namespace

bool TLXMappedFile2::WholeFileDefault()
{
    return WholeFileDefaultFlag().load();
}

void TLXMappedFile2::SetWholeFileDefault(bool Value)
{
    WholeFileDefaultFlag().store(Value);
}

int TLXMappedFile2::RegisteredCount(const QString &Path)
{
    QMutexLocker registryLock(&MappedFilesLock());
    auto it = MappedFileRegistry().find(CanonicalKey(Path));
    return it == MappedFileRegistry().end() ? 0 : it->second.Count;
}

TLXMappedFile2::TLXMappedFile2(const QString &FileName, bool TryWritable, bool ForceFullMap)
    : FFullMap(ForceFullMap || WholeFileDefault()), FFileName(FileName)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QString key = CanonicalKey(FileName);
    auto it = key.isEmpty() ? MappedFileRegistry().end() : MappedFileRegistry().find(key);
    if (it != MappedFileRegistry().end()) {
        ++it->second.Count;
    } else {
        int handle = -1;
        if (TryWritable) {
            handle = OpenWritable(FileName, false);
            FWritable = handle >= 0;
            if (!FWritable)
                FWritableFailedOSError = OSErrorText(errno);
        }
        if (handle < 0)
            handle = OpenReadOnly(FileName);
        key = CanonicalKey(FileName);
        if (key.isEmpty() || MappedFileRegistry().count(key) != 0) {
            // The file vanished or was renamed onto another open file since it was opened.
            ::close(handle);
            throw EOSError(ENOENT, FileName);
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

TLXMappedFile2::TLXMappedFile2(const QString &FileName, bool ForceFullMap, TCreateNew)
    : FFullMap(ForceFullMap || WholeFileDefault()), FFileName(FileName), FWritable(true)
{
    QMutexLocker registryLock(&MappedFilesLock());
    const QString existing = CanonicalKey(FileName);
    if (!existing.isEmpty() && MappedFileRegistry().count(existing) != 0)
        throw EMappedFileError(QStringLiteral("Can't create a new file with a name of an existing mapped file."));
    const int handle = OpenWritable(FileName, true);
    if (handle < 0)
        throw EOSError(errno, FileName);
    FRegistryKey = CanonicalKey(FileName);
    MappedFileRegistry()[FRegistryKey] = TLXMappedFileInfo2{handle, nullptr, 0, 1};
    FRegistered = true;
}

std::unique_ptr<TLXMappedFile2> TLXMappedFile2::CreateNewFile(const QByteArray &Content, const QString &FileName,
                                                              bool ForceFullMap)
{
    std::unique_ptr<TLXMappedFile2> file(new TLXMappedFile2(FileName, ForceFullMap, TCreateNew()));
    file->ReplaceFileContents(Content);
    return file;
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

const uint8_t *TLXMappedFile2::MapView(uint32_t Offset, uint32_t Count)
{
    if (uint64_t(Offset) + Count > FFileSize)
        throw EMappedFileError(QStringLiteral("Requested view is larger than the file"));
    if (FWholeFileMappedView != nullptr)
        return FWholeFileMappedView + Offset;
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    static const uint64_t granularity = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t base = Offset / granularity * granularity;
    const size_t length = size_t(Count + (Offset - base));
    void *view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, RegistryEntry(FRegistryKey).FileHandle, off_t(base));
    if (view == MAP_FAILED)
        throw EOSError(errno, FFileName);
    const uint8_t *result = static_cast<const uint8_t *>(view) + (Offset - base);
    if (!FPartialMapViews.emplace(result, std::make_pair(view, length)).second) {
        ::munmap(view, length);
        throw EMappedFileError(QStringLiteral("Duplicates not allowed"));
    }
    return result;
}

void TLXMappedFile2::UnMapView(const void *Ptr)
{
    const auto address = reinterpret_cast<uintptr_t>(Ptr);
    const auto whole = reinterpret_cast<uintptr_t>(FWholeFileMappedView);
    if (FWholeFileMappedView != nullptr && address >= whole && address <= whole + FFileSize)
        return;
    QMutexLocker objectLock(&Lock);
    auto it = FPartialMapViews.find(static_cast<const uint8_t *>(Ptr));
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
static void ReleaseWholeView(TLXMappedFileInfo2 &Info)
{
    if (Info.FullFileMappedData != nullptr)
        ::munmap(const_cast<uint8_t *>(Info.FullFileMappedData), Info.FullFileMappedLength);
    Info.FullFileMappedData = nullptr;
    Info.FullFileMappedLength = 0;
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

void TLXMappedFile2::ReplaceFileBytes(const void *SourceBuf, uint32_t Count, uint32_t FilePosition)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    ReplaceFile([&](int OldHandle, TLXAtomicFile &NewFile) {
        CopyWholeFile(OldHandle, NewFile, uint64_t(StatHandle(OldHandle, FFileName).st_size));
        NewFile.WriteAt(FilePosition, SourceBuf, Count);
    });
}

void TLXMappedFile2::ReplaceFileContents(const QByteArray &Content)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    ReplaceFile([&](int, TLXAtomicFile &NewFile) { NewFile.Write(Content); });
}

void TLXMappedFile2::ReplaceFile(const std::function<void(int OldHandle, TLXAtomicFile &NewFile)> &Fill)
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
        Fill(info.FileHandle, replacement);
        TLXFileHandle newHandle = replacement.Commit();
        ::close(info.FileHandle);
        info.FileHandle = newHandle.Release();
    } catch (...) {
        RemapAfterFailure();
        throw;
    }
    MapFile();
}

void TLXMappedFile2::RemapAfterFailure()
{
    try {
        MapFile();
    } catch (const std::exception &) {
        // The first failure is the one to report; without a view, MapView maps views one by one.
    }
}

bool TLXMappedFile2::RenameMappedFile(const QString &NewFileName)
{
    if (NewFileName.compare(FFileName, Qt::CaseInsensitive) == 0)
        throw EMappedFileError(QStringLiteral("Identical file names."));
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    CheckSoleWriter();
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    int handle = info.FileHandle;
    if (::renameat2(AT_FDCWD, Native(FRegistryKey).constData(), AT_FDCWD, Native(NewFileName).constData(),
                    RENAME_NOREPLACE) == 0) {
        SyncFolderOf(NewFileName);
    } else if (errno == EXDEV || errno == EINVAL) {
        handle = MoveByCopy(NewFileName);
        if (handle < 0)
            return false;
    } else {
        return false;
    }
    SwitchRegistration(NewFileName, handle);
    return true;
}

int TLXMappedFile2::MoveByCopy(const QString &NewFileName)
{
    const int oldHandle = RegistryEntry(FRegistryKey).FileHandle;
    TLXFileHandle handle;
    try {
        // An existing file of the new name is never overwritten.
        TLXAtomicFileOptions options;
        options.KeepOpen = true;
        options.NeverReplace = true;
        TLXAtomicFile copy(NewFileName, options);
        ::fchmod(copy.Handle(), StatHandle(oldHandle, FFileName).st_mode & 07777);
        CopyWholeFile(oldHandle, copy, uint64_t(StatHandle(oldHandle, FFileName).st_size));
        handle = copy.Commit();
    } catch (const EAtomicFileError &) {
        return -1;
    }
    // The move is complete only when the old file is gone; otherwise keep everything as it was.
    if (!RetryDeleteFile(FRegistryKey)) {
        ::unlink(Native(NewFileName).constData());
        return -1;
    }
    SyncFolderOf(FRegistryKey);
    return handle.Release();
}

void TLXMappedFile2::SwitchRegistration(const QString &NewFileName, int Handle)
{
    ReleaseViews();
    TLXMappedFileInfo2 &info = RegistryEntry(FRegistryKey);
    ReleaseWholeView(info);
    FWholeFileMappedView = nullptr;
    if (info.FileHandle != Handle)
        ::close(info.FileHandle);
    MappedFileRegistry().erase(FRegistryKey);
    FRegistered = false;
    const QString key = CanonicalKey(NewFileName);
    if (MappedFileRegistry().count(key) != 0) {
        ::close(Handle);
        throw EMappedFileError(QStringLiteral("File %1 has already been initialized").arg(NewFileName));
    }
    MappedFileRegistry()[key] = TLXMappedFileInfo2{Handle, nullptr, 0, 1};
    FRegistryKey = key;
    FFileName = NewFileName;
    FRegistered = true;
    MapFile();
}

bool TLXMappedFile2::BackupToFile(const QString &BackupFileName)
{
    QMutexLocker registryLock(&MappedFilesLock());
    QMutexLocker objectLock(&Lock);
    // Truncating an open module file (this one or another) would pull the pages from under its readers.
    const QString backupKey = CanonicalKey(BackupFileName);
    if (!backupKey.isEmpty() && MappedFileRegistry().count(backupKey) != 0)
        return false;
    // The copy is written beside the backup and renamed over it, so a failure keeps the previous backup whole.
    const int source = RegistryEntry(FRegistryKey).FileHandle;
    try {
        TLXAtomicFile backup(BackupFileName);
        CopyWholeFile(source, backup, uint64_t(StatHandle(source, FFileName).st_size));
        backup.Commit();
    } catch (const Exception &) {
        return false;
    }
    return true;
}

bool TLXMappedFile2::TestFileStillExists() const
{
    return QFileInfo::exists(FFileName);
}
