// The temporary user of whole-program tests.
#include "tests/support/UserEnvironment.h"

#include "platform/LXProgramFolder.h"
#include "platform/LXRegistryStore.h"

#include <QDir>
#include <QFile>

// Moves the process to a throwaway user: the environment variables come first, then the registry
// root and the program folder. The initializers run in the order of declaration, so Folder exists
// before Sub() makes folders in it, and the previous registry root is read before it is replaced.
TUserEnvironment::TUserEnvironment()
    : Home("HOME", Folder.path().toLocal8Bit()), Config("XDG_CONFIG_HOME", Sub("config")),
      Data("XDG_DATA_HOME", Sub("data")), Cache("XDG_CACHE_HOME", Sub("cache")),
      Runtime("XDG_RUNTIME_DIR", Sub("runtime")),
      FPreviousRoot(TLXRegistryStore::RootFileName(TLXRegistryRoot::CurrentUser))
{
    // The XDG rules ask for a runtime folder that only its owner can enter.
    QFile::setPermissions(Folder.file(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, RegistryFile());
    SetProgramFolderOverride(BuiltProgramFolder());
}

// The body undoes the overrides first; then the members restore the variables, and Folder,
// declared first, goes last.
TUserEnvironment::~TUserEnvironment()
{
    SetProgramFolderOverride(QString());
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FPreviousRoot);
}

QString TUserEnvironment::RegistryFile() const
{
    return Folder.file(QStringLiteral("config/Lectrix/registry.ini"));
}

QString TUserEnvironment::SettingsFolder() const
{
    return Folder.file(QStringLiteral("data/Lectrix/"));
}

// Names in leaveOut are relative to the program folder, so a module is given as "Modules/" plus
// its file name. The new folder stays in force until another call or the destructor.
QString TUserEnvironment::MakeProgramFolder(const QStringList &leaveOut)
{
    const QString program = Folder.file(QStringLiteral("program"));
    QDir().mkpath(program + QStringLiteral("/Modules"));
    const QString built = BuiltProgramFolder();
    for (const QString &file : {QStringLiteral("pmap.dat"), QStringLiteral("stgdat.lx8")})
        if (!leaveOut.contains(file))
            QFile::link(built + u'/' + file, program + u'/' + file);
    const QDir modules(built + QStringLiteral("/Modules"));
    for (const QString &file : modules.entryList(QDir::Files))
        if (!leaveOut.contains(QStringLiteral("Modules/") + file))
            QFile::link(modules.filePath(file), program + QStringLiteral("/Modules/") + file);
    SetProgramFolderOverride(program);
    return program + u'/';
}

QByteArray TUserEnvironment::Sub(const char *name)
{
    const QString path = Folder.file(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path.toLocal8Bit();
}
