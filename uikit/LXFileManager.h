// "Show in File Manager": a folder, or a file selected in its folder, shown by the desktop's file manager.
#pragma once

#include <QString>

#include <functional>

// What the file manager is asked to do.
enum class TFileManagerShow { Folder, Item };

// Shows an existing folder (ShowFolders) or an existing file selected in its folder (ShowItems) through the
// org.freedesktop.FileManager1 service on the session bus (running, or one the bus can start); when the bus or the
// service is missing, the folder (of the file) is opened with the desktop's handler instead. Returns at once (the bus
// call is asynchronous): True when a file manager was asked (the service, or the desktop's handler took the folder),
// False when path names neither a folder nor a file, or nothing on this desktop can show it. No command line is ever
// built from the path.
bool ShowInFileManager(const QString &path);

// Test seams (main thread only). While a hook is set it receives every request in place of the desktop; the setter
// returns the hook it replaces.
using TFileManagerHook = std::function<void(TFileManagerShow show, const QString &path)>;
TFileManagerHook SetFileManagerHook(TFileManagerHook hook);
// Calls go to the bus at address instead of the session bus; empty returns to the session bus.
void SetFileManagerBusForTesting(const QString &address);
