// The drive type of a folder from its mounted file system and its block device.
#include "shell/prefs/LXDriveType.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <utility>

namespace {

TLXDriveTypeHook &DriveTypeHook()
{
    static TLXDriveTypeHook hook;
    return hook;
}

bool IsNetworkFileSystem(const QByteArray &type)
{
    static const QByteArray remote[] = {"nfs", "nfs4", "cifs",      "smb3",  "smbfs",      "ncpfs", "afs",
                                        "9p",  "ceph", "glusterfs", "davfs", "fuse.sshfs", "sshfs", "fuse.gvfsd-fuse",
                                        "gvfs"};
    for (const QByteArray &each : remote)
        if (type == each)
            return true;
    return type.startsWith("fuse.") && (type.contains("sshfs") || type.contains("gvfs") || type.contains("smb"));
}

// The removable flag of the disk behind a device node ("/dev/sdb1": its disk sdb).
bool IsRemovableDevice(const QByteArray &device)
{
    const QString node = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
    if (!node.startsWith(QStringLiteral("/dev/")))
        return false;
    // /sys/class/block/<name> leads into the disk's folder; a partition's folder lies inside its disk's.
    const QString sysFolder =
        QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(node).fileName()).canonicalFilePath();
    if (sysFolder.isEmpty())
        return false;
    for (const QString &folder : {sysFolder, QFileInfo(sysFolder).path()}) {
        QFile flag(folder + QStringLiteral("/removable"));
        if (flag.open(QIODevice::ReadOnly))
            return flag.readAll().trimmed() == "1";
    }
    return false;
}

} // namespace

TLXDriveType DriveTypeOfPath(const QString &path)
{
    if (DriveTypeHook())
        return DriveTypeHook()(path);
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return TLXDriveType::Unknown;
    const QByteArray type = storage.fileSystemType().toLower();
    if (IsNetworkFileSystem(type))
        return TLXDriveType::Remote;
    if (type == "iso9660" || type == "udf")
        return TLXDriveType::Optical;
    return IsRemovableDevice(storage.device()) ? TLXDriveType::Removable : TLXDriveType::Fixed;
}

TLXDriveTypeHook SetDriveTypeHook(TLXDriveTypeHook hook)
{
    return std::exchange(DriveTypeHook(), std::move(hook));
}
