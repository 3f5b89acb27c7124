// File-system routines the module code shares: trash and moves, folder probes, temporary names, retried deletes.
#pragma once

#include "platform/Exception.h"

#include <QString>
#include <QStringList>

#include <chrono>

// No temporary file can be made where one was asked for.
LX_DECLARE_EXCEPTION(ETempFileError, Exception);

// What GetTempFolder returns when the system's temporary folder cannot be used: empty, so that a caller that
// forgets to compare builds a relative name rather than one in the root folder.
inline const QString NoTempFolder;

// Moves a file or folder to the desktop trash. Returns 0 on success, otherwise an error number
// (ENOENT when path does not exist).
int DeleteToRecycleBin(const QString &path);

// DeleteToRecycleBin that also gives where the file now lies in the trash, for RestoreFromRecycleBin.
int DeleteToRecycleBin(const QString &path, QString &pathInTrash);

// Puts a file that DeleteToRecycleBin moved to pathInTrash back at path, unless something lies there now, and drops
// its record in the trash. False when it could not be put back.
bool RestoreFromRecycleBin(const QString &pathInTrash, const QString &path);

// Moves one file to target, replacing a file of that name. Between file systems the file is copied to a new file
// beside the target, written through to disk and renamed over it, so the target is replaced whole or not at all; the
// source is removed after. False, with the source where it was, when the move failed.
bool MoveOneFile(const QString &source, const QString &target);

// Moves every file into folder, replacing files of the same name there. False when the list is empty, the
// folder does not exist or a move failed (the files moved before it stay moved).
bool MoveFilesToFolder(const QStringList &files, const QString &folder);

// Moves every file to the desktop trash. False for an empty list or when a file could not be moved.
bool DeleteFilesToRecycleBin(const QStringList &files);

// Whether a new file can be created in folder: a probe file named by a new GUID plus ".lxtmp" is created and
// removed at once. False when the folder does not exist.
bool IsFolderWritable(const QString &folder);

// Deletes a file, trying attempts times with pause after each failed try but the last. False at once when the
// file does not exist, and when every try failed.
bool RetryDeleteFile(const QString &fileName, int attempts = 8,
                     std::chrono::milliseconds pause = std::chrono::milliseconds(250));

// The system's temporary folder (canonical, with a trailing '/') when it exists and is writable, else NoTempFolder.
QString GetTempFolder();

// A new name in the temporary folder, or in folder when that one is unusable: folder + GUID (32 hexadecimal
// digits) + "_" + suffix. The file is not created. Raises ETempFileError "Unable to create a temporary file in "
// + folder when neither folder is writable.
QString GetUniqueTempFileName(const QString &folder, const QString &suffix);

// The program's private folder for copies of the user's files (a user module as it was before a change):
// "Lectrix/Backups/" in the user's cache folder, made when missing, with a trailing '/'. It is a folder of this user
// alone (mode 0700, set when it had more) that is no symbolic link; empty when it cannot be made so.
QString PrivateBackupFolder();

// A new name in PrivateBackupFolder, or in folder when that is unusable: that folder + GUID (32 hexadecimal digits)
// + "_" + suffix. The file is not created. Raises ETempFileError "Unable to create a temporary file in " + folder
// when neither folder is writable.
QString GetUniquePrivateFileName(const QString &folder, const QString &suffix);

// Renames from to to unless a file or folder named to exists; false with errno set (EEXIST then) otherwise.
bool RenameWithoutReplacing(const QString &from, const QString &to);

// Sets a damaged file aside for the user to inspect: renames it to fileName + ".corrupt", or + ".corrupt1",
// ".corrupt2", … when that name is taken, so an older damaged file is never replaced. Returns the new name;
// raises EOSError when the file cannot be renamed.
QString SetAsideDamagedFile(const QString &fileName);

// Sets a file aside beside itself the same way under fileName + suffix (".old" gives ".old", ".old1", …).
QString SetAsideFile(const QString &fileName, const QString &suffix);
