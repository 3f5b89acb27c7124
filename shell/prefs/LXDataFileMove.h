// Moving the data files that live in the user's data-file folder (the highlighting file and the reading-schedule
// file) to another module folder, all or nothing.
#pragma once

#include "platform/LXAtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One data file the program keeps in the data-file folder, as the move sees it. Main thread only.
class TLXHeldDataFile
{
public:
    virtual ~TLXHeldDataFile() = default;
    // The file's name without a folder.
    virtual QString BaseName() const = 0;
    // The full name; empty when the program uses no file.
    virtual QString FileName() const = 0;
    // The program holds (has open and locked) the file.
    virtual bool FileOpen() const = 0;
    // What the program holds in memory, as the file's bytes. Raises when it must not be written over a file.
    virtual QByteArray Image() const = 0;
    // Reads fileName into a fresh store kept aside, which holds the file locked; raises the file's load message. The
    // data in use do not change.
    virtual void LoadFresh(const QString &fileName) = 0;
    // Replaces the data in use with what LoadFresh read, with its file. Never raises.
    virtual void TakeFresh() = 0;
    // Drops what LoadFresh read, releasing its file.
    virtual void DropFresh() = 0;
    // After the move took a file's data in place of those in use (the highlighter's OnSave shows them).
    virtual void Replaced() {}
    // Takes fileName, held through handle and holding Image(), as the file. Never raises.
    virtual void TakeFile(const QString &fileName, TLXFileHandle handle) = 0;
    // Only names another file (for a file that is not held).
    virtual void SetFileName(const QString &fileName) = 0;
};

using TLXHeldDataFiles = std::vector<std::unique_ptr<TLXHeldDataFile>>;

// The program's data files: the highlighter's (when there is a highlighter) and the reading schedule's.
TLXHeldDataFiles ProgramDataFiles();

// What the user wants where the new folder already holds a data file of the same name.
enum class TLXDataFileConflict {
    // Nothing to decide: no data file is held, or the new folder holds none of them.
    None,
    // The data in use go to the new folder; the files there go to the trash.
    Overwrite,
    // The files in the new folder are used; the files in use go to the trash.
    UseExisting,
};

// How a move ended.
struct TLXDataFileMoveResult
{
    // Held files were moved (or replaced by those of the new folder).
    bool Moved = false;
    // Old data files that the trash refused, set aside beside themselves: their new names.
    QStringList SetAside;
    // Old data files that could be neither removed nor set aside.
    QStringList LeftInPlace;
};

// True when a data file is held and the new folder (with a trailing '/') already holds a file of its name: the
// user has to choose a TLXDataFileConflict.
bool DataFilesConflict(const TLXHeldDataFiles &files, const QString &newFolder);

// Moves the data files into newFolder. Nothing changes until every new file is complete and read: a failure at any
// step raises with every data file as it was, in memory and on disk, and still held; files of the new folder that
// went to the trash are put back. Old files are removed last: deleted when the data moved, sent to the trash when
// the new folder's files are used instead (and, when the trash refuses them, set aside beside themselves, never
// deleted). The caller holds the highlighter's lock.
TLXDataFileMoveResult MoveDataFiles(const TLXHeldDataFiles &files, const QString &newFolder,
                                    TLXDataFileConflict conflict);
