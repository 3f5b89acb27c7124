// The program folder, with a seam for tests that start the main window in their own process.
#include "platform/LXProgramFolder.h"

#include <QCoreApplication>

namespace {

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

QString WithSeparator(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

QString ProgramFolder()
{
    const QString &folder = FolderOverride();
    return folder.isEmpty() ? WithSeparator(QCoreApplication::applicationDirPath()) : folder;
}

void SetProgramFolderOverride(const QString &folder)
{
    FolderOverride() = folder.isEmpty() ? QString() : WithSeparator(folder);
}
