// The rescue of a data file that could not be saved in place: moved to the user's desktop for the user to keep.
#pragma once

#include <QByteArray>
#include <QString>

// The user's desktop folder with a trailing '/', made when missing (or the folder a test set).
QString DesktopRescueFolder();

// The first free name in folder for fileName: fileName itself, else its base name followed by "(2)", "(3)" and so
// on, before the extension ("Schedule.lx7schedule", "Schedule(2).lx7schedule").
QString FreeRescueFileName(const QString &folder, const QString &fileName);

// Where a rescued file is, and whether a file manager was asked to show it (a desktop without one shows nothing).
struct TRescuedFile
{
    QString Path;
    bool Shown = false;
};

// Moves sourcePath to the desktop under the first free name for fileName (a rename, else a copy written through to
// disk and the source removed) and shows it selected in the file manager. Returns where the file is now: the new
// path, or sourcePath when the move failed (it is shown there then). Each caller shows its own message.
TRescuedFile RescueFileToDesktop(const QString &sourcePath, const QString &fileName);

// Writes bytes to a new file on the desktop under the first free name for fileName (nothing is ever replaced), synced
// to disk, and shows it selected in the file manager. Returns the new file; an empty path with errorText when it
// could not be written (no partial file is left).
TRescuedFile WriteRescueFileToDesktop(const QByteArray &bytes, const QString &fileName, QString &errorText);

// The sentence of a rescue message that says where the backup of "your <what>" is: opened in a file manager window
// when one was asked to show it, else only kept (the message names its path).
QString RescuedBackupSentence(const QString &what, const TRescuedFile &backup);

// A folder as the messages show it: native separators and a trailing separator.
QString FolderMessageText(const QString &folder);

// What a data file's save-failure message calls its data: Data for the whole ("reading schedule"), Kind for the
// short form ("schedule": "the schedule file", "your schedule data"), RescueFileName the name of the copy on the
// desktop ("Schedule.lx7schedule").
struct TUnsavedDataWords
{
    QString Data;
    QString Kind;
    QString RescueFileName;
};

// A save of fileName failed (why: errorText) without leaving a whole new file in its folder: image, the data with the
// changes, is written to the desktop (WriteRescueFileToDesktop). Returns the message for the user: what failed and
// why, that the file in place (when there is one) holds the data as it was, and where the copy is now, or that it
// could not be written either and why.
QString RescueUnsavedData(const QByteArray &image, const QString &fileName, const QString &errorText,
                          const TUnsavedDataWords &words);

// Test seam: the folder used in place of the desktop; empty returns to the desktop.
void SetDesktopFolderForTesting(const QString &folder);
