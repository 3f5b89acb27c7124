// What kind of drive a folder lies on: removable, network, optical or fixed, for the warnings of the module
// locations.
#pragma once

#include <QString>

#include <functional>

enum class TLXDriveType { Unknown, Fixed, Removable, Remote, Optical };

// The drive type of the file system that holds path: network file systems (nfs, cifs, smb3, sshfs, gvfs and the
// like) are remote, iso9660 and udf optical, a block device whose disk says so in /sys/block removable, any other
// mounted one fixed; Unknown when path lies on no mounted file system.
TLXDriveType DriveTypeOfPath(const QString &path);

// Test seam (main thread only): while set, the hook answers in place of the system. Returns the hook it replaces.
using TLXDriveTypeHook = std::function<TLXDriveType(const QString &path)>;
TLXDriveTypeHook SetDriveTypeHook(TLXDriveTypeHook hook);
