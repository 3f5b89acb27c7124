// Module files mapped read-only into memory, shared process-wide: one handle and one whole view per file.
#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QDateTime>
#include <QRecursiveMutex>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TLXAtomicFile;

// A mapped-file operation that the file's state does not allow (not writable, shared, bad view request).
LX_DECLARE_EXCEPTION(EMappedFileError, Exception);

// One open module file. Every object opened on the same file (found by its canonical path) shares one file
// handle and one whole-file view through a process-wide, reference-counted registry.
//
// Readers take pointers into the mapping and read the bytes in place; they are valid until the object is
// destroyed, until ReplaceFileBytes or ReplaceFileContents is called (whether it succeeds or fails) and until
// RenameMappedFile succeeds; callers then take new pointers. Those three operations are allowed only to a writable
// object that is the file's sole user, and writers hold UserModulesLock for writing meanwhile, so no reader holds an
// old pointer.
//
// A writable object holds an exclusive lock on the file (flock) and read-only objects a shared one: a file open
// writable here cannot be opened by another process or under another name of it (a hard link), and a file that
// another process holds cannot be opened writable.
// Writes never change the file in place: a new file is written in the same folder, synced, and renamed over the
// old one, so a crash leaves either the old or the new contents.
class TLXMappedFile2
{
public:
    // Opens an existing file. With tryWritable the file is opened for writing when it is not open yet and no one
    // else holds it; otherwise (and for a second object on the same file) it is opened read-only and
    // WriteableFailedOSError tells why writing was refused. A writable open removes the files that replacements of
    // this file cut short by a crash left beside it (TLXAtomicFile::RemoveStaleNewFiles). forceFullMap maps the whole
    // file even where the process default would map views one by one. Raises EOSError when the file cannot be opened or
    // mapped (a zero-length file cannot be mapped).
    TLXMappedFile2(const QString &fileName, bool tryWritable, bool forceFullMap);
    // Creates or overwrites fileName with content and opens it writable. The content is written to a new file that
    // then takes the name, so the name never stands for a partial file. Raises "Can't create a new file with a
    // name of an existing mapped file." when the file is open already, EOSError when it cannot be written or
    // another process holds it, and "The new contents of <file> were saved, but the file cannot be read again: …"
    // when the written file cannot be mapped (empty content).
    static std::unique_ptr<TLXMappedFile2> CreateNewFile(const QByteArray &content, const QString &fileName,
                                                         bool forceFullMap);
    virtual ~TLXMappedFile2();

    TLXMappedFile2(const TLXMappedFile2 &) = delete;
    TLXMappedFile2 &operator=(const TLXMappedFile2 &) = delete;

    // The whole file: MapView(0, FileSize()).
    const uint8_t *GetFullMapView();
    // count bytes from byte offset. Raises "Requested view is larger than the file" when they pass the end.
    // With the whole-file view this is a pointer into it; otherwise a view of its own, released by UnMapView.
    const uint8_t *MapView(uint32_t offset, uint32_t count);
    // Releases a view of MapView. Pointers into the whole-file view (up to one past its end) are ignored; any
    // other pointer not handed out raises "Pointer map view not found".
    void UnMapView(const void *ptr);

    // Writes count bytes at filePosition; the rest of the file is kept (it grows when the bytes pass its end).
    // Both replacements raise with the old file kept when the new one cannot be written; when the new file is
    // saved but cannot be mapped again (it is empty, say), they raise "The new contents of <file> were saved, but
    // the file cannot be read again: …" and the object maps nothing (FileSize 0) until it is opened anew.
    void ReplaceFileBytes(const void *sourceBuf, uint32_t count, uint32_t filePosition);
    // Makes content the file's whole contents.
    void ReplaceFileContents(const QByteArray &content);
    // Moves the open file to newFileName. Returns false, with the old file still open and unchanged, when the new
    // file cannot be made, a file of that name exists already, or the old file cannot be removed. Raises
    // "Identical file names." when the names differ only in letter case.
    bool RenameMappedFile(const QString &newFileName);
    // Copies the file's bytes to backupFileName (created, or replaced whole through a new file beside it); false,
    // with a previous backup of that name kept as it was, when that fails. A new copy takes the file's own permission
    // bits for its owner only (at most 0600): it may hold notes nobody else may read.
    // On false, errno holds the error that stopped the copy (when it was a system error).
    bool BackupToFile(const QString &backupFileName);
    // Whether a file of FileName() is still on disk.
    bool TestFileStillExists() const;

    QString FileName() const { return FFileName; }
    bool Writable() const { return FWritable; }
    uint32_t FileSize() const { return FFileSize; }
    // Last write time in UTC; a null QDateTime when it could not be read.
    QDateTime FileModifyTime() const { return FFileModifyTime; }
    // Why a requested writable open failed, as "code (system message)"; empty when it did not fail.
    QString WriteableFailedOSError() const { return FWritableFailedOSError; }

    // Whether objects map whole files unless told otherwise; true in every 64-bit process. Tests switch it off
    // to exercise the views that MapView makes one by one.
    static bool WholeFileDefault();
    static void SetWholeFileDefault(bool value);
    // How many objects share the registration of the file at path (its canonical path); 0 when none.
    static int RegisteredCount(const QString &path);

private:
    struct TCreateNew
    {
    };
    TLXMappedFile2(const QString &fileName, const QByteArray &content, bool forceFullMap, TCreateNew);

    void MapFile();
    void ReleaseViews();
    void CheckSoleWriter() const;
    void ReleaseRegistration();
    // Writes a new file with fill, renames it over this one and maps it; on failure the old file stays mapped.
    void ReplaceFile(const std::function<void(int oldHandle, TLXAtomicFile &newFile)> &fill);
    void RemapAfterFailure();
    // Copies the file to newFileName and deletes the old one; the new handle, or -1 when nothing changed.
    int MoveByCopy(const QString &newFileName);
    void SwitchRegistration(const QString &newFileName, int handle);

    // Guards FPartialMapViews and serialises this object's replacements and backups; taken after MappedFilesLock.
    QRecursiveMutex Lock;
    bool FFullMap = false;
    uint32_t FFileSize = 0;
    QString FFileName;
    QString FRegistryKey;
    bool FWritable = false;
    std::map<const uint8_t *, std::pair<void *, size_t>> FPartialMapViews;
    QDateTime FFileModifyTime;
    QString FWritableFailedOSError;
    const uint8_t *FWholeFileMappedView = nullptr;
    bool FRegistered = false;
};
