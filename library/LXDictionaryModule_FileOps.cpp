// File operations of user modules: renaming the module and its asset folder, copying the file out, and the names
// made from abbreviations.
#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXFileMapper2.h"
#include "library/LXDictionaryModule_MappedArray.h"
#include "library/LXDictionaryModule_WriteScope.h"
#include "library/LXUserModuleFiles.h"
#include "platform/LXTryFileAccessRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include <cerrno>

namespace {

// Derives file and asset folder names from a user module's abbreviation, renames the module and
// its asset folder to match, and streams a copy of the module out. ModuleFileBaseName supplies the
// cleaned name, and the module file and its folder both build on it, so they stay in step.
// RenameModule makes its refusals first, then writes the header, moves the file and reads the
// header back. RenameAssetFolder finds the folder through the current abbreviation and file name,
// so it has to run before RenameModule changes them.
const QString AssetSuffix = QStringLiteral("-Assets");

bool NotPortableInFileName(QChar c)
{
    const char16_t code = c.unicode();
    // A character beyond the basic plane is two surrogate QChars, so ModuleFileBaseName turns it
    // into two underscores.
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0) || c.isSurrogate() ||
           QStringView(u"/\\:*?\"<>|").contains(c);
}

bool TrimmedAtEnds(QChar c)
{
    // When ModuleFileBaseName trims, control characters have already become underscores, so what
    // it cuts there is spaces and dots.
    return c.unicode() <= 0x20 || c == u'.';
}

// Whether Folder holds an entry named Name, ignoring letter case (so the name is free on every file system), other
// than the entry named Except.
bool NameTaken(const QString &folder, const QString &name, const QString &except = QString())
{
    // Hidden and system entries are listed too, because they occupy a name just as visible ones
    // do.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The exception is compared exactly and the name without regard to case: with "Abc-Assets"
    // excepted, a separate "abc-assets" still counts as taken.
    for (const QString &entry : entries)
        if (entry != except && entry.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString WithoutTrailingSlash(QString path)
{
    // The size test keeps the root "/" whole. Callers strip the slash because
    // QFileInfo::fileName() is empty for a path that ends in one.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Raises the refusal of an abbreviation that cannot name the module's files.
void CheckAbbreviationNamesFile(const QString &abbreviation)
{
    const QString problem = ModuleAbbreviationFileNameProblem(abbreviation);
    if (!problem.isEmpty())
        throw Exception(problem);
}

void WriteAll(QIODevice &stream, const char *data, qint64 count)
{
    // A short count is treated as a failure like -1, so a partly written block is not taken for a
    // good copy.
    if (stream.write(data, count) != count)
        throw Exception(QStringLiteral("The copy of the module could not be written: %1").arg(stream.errorString()));
}

} // namespace

// Replaces before it trims: " .A/B. " becomes " .A_B. " and then "A_B". A name of nothing but
// spaces and dots comes out empty, which callers have to test for.
QString ModuleFileBaseName(const QString &abbreviation)
{
    QString name = abbreviation;
    for (QChar &c : name)
        if (NotPortableInFileName(c))
            c = u'_';
    qsizetype first = 0;
    qsizetype last = name.size();
    while (first < last && TrimmedAtEnds(name[first]))
        ++first;
    while (last > first && TrimmedAtEnds(name[last - 1]))
        --last;
    return name.mid(first, last - first);
}

QString ModuleAbbreviationFileNameProblem(const QString &abbreviation)
{
    // Slashes are refused here although ModuleFileBaseName would replace them; other unportable
    // characters are accepted and become underscores. An empty return means the abbreviation can
    // be used.
    if (abbreviation.contains(u'/') || abbreviation.contains(u'\\'))
        return QStringLiteral("The abbreviation \"%1\" cannot name the module's file: it may not contain \"/\" or "
                              "\"\\\".")
            .arg(abbreviation);
    if (ModuleFileBaseName(abbreviation).isEmpty())
        return QStringLiteral("The abbreviation \"%1\" cannot name the module's file.").arg(abbreviation);
    return {};
}

// "Abc" gives "Abc-Assets/", with the trailing slash. An empty base gives an empty string, so that
// the suffix alone never names a folder.
QString AssetFolderName(const QString &shortTitle)
{
    const QString base = ModuleFileBaseName(shortTitle);
    return base.isEmpty() ? QString() : base + AssetSuffix + u'/';
}

bool DeleteAssetFolder(const QString &path, QString &errorText)
{
    // A folder that does not exist counts as deleted, and errorText is then left as it was.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return true;
    const int code = DeleteToRecycleBin(WithoutTrailingSlash(path));
    if (code == 0)
        return true;
    errorText = QStringLiteral("(SHFileOperation returned %1) %2").arg(code).arg(SysErrorMessage(code));
    return false;
}

QString TLXDictionaryModule::AssetPath() const
{
    const TStateReader read(*this);
    const QString name = AssetFolderName(ShortTitle());
    if (name.isEmpty())
        return {};
    const QString path = QFileInfo(FFileName).absolutePath() + u'/' + name;
    // The path is returned only for an existing folder, so an empty result tells callers that
    // there is nothing to move or check.
    return QFileInfo(path).isDir() ? path : QString();
}

bool TLXDictionaryModule::RenameAssetFolder(const QString &newShortTitle, QString &errorText)
{
    if (newShortTitle == ShortTitle())
        return true;
    const QString current = AssetPath();
    if (current.isEmpty())
        return true;
    // This also empties errorText when the abbreviation is acceptable.
    errorText = ModuleAbbreviationFileNameProblem(newShortTitle);
    if (!errorText.isEmpty())
        return false;
    const QString source = WithoutTrailingSlash(current);
    const QString folder = QFileInfo(FFileName).absolutePath();
    const QString targetName = WithoutTrailingSlash(AssetFolderName(newShortTitle));
    const QString target = folder + u'/' + targetName;
    // Different abbreviations can share a folder name: "A?" and "A*" both give "A_-Assets", and
    // nothing has to move.
    if (target == source)
        return true;
    // The module's file is renamed after the folder: a name taken there refuses both before either is touched.
    const QFileInfo file(FFileName);
    const QString newFileName = ModuleFileBaseName(newShortTitle) + u'.' + file.suffix();
    if (FModuleBuildType == TModuleBuildType::mbtUserModule &&
        newFileName.compare(file.fileName(), Qt::CaseInsensitive) != 0 && NameTaken(folder, newFileName)) {
        errorText = QStringLiteral("A module file named \"%1\" already exists in %2.").arg(newFileName, folder);
        return false;
    }
    // The folder's own entry is excepted, so a change of letter case alone is not refused as a
    // clash with itself.
    if (NameTaken(folder, targetName, QFileInfo(source).fileName())) {
        errorText = QStringLiteral("A folder or file named \"%1\" already exists in %2.").arg(targetName, folder);
        return false;
    }
    if (!RenameWithoutReplacing(source, target)) {
        errorText = SysErrorMessage(errno);
        return false;
    }
    return true;
}

void TLXDictionaryModule::RenameModule(const QString &title, const QString &abbreviation)
{
    TWriteScope scope(*this);
    CheckNotModifying();
    if (Title() == title && ShortTitle() == abbreviation)
        return;
    // The edits go to a copy, so a refusal further down leaves FInfo still describing the file as
    // it is.
    TLXResourceInfo header = FInfo;
    header.SetTitle(title);
    header.SetShortTitle(abbreviation);
    if (FModuleBuildType != TModuleBuildType::mbtUserModule)
        return;
    header.StampHash(LXModuleHashStartUserModule);
    CheckAbbreviationNamesFile(abbreviation);
    const QFileInfo file(FFileName);
    const QString folder = file.absolutePath();
    const QString newBaseName = ModuleFileBaseName(abbreviation) + u'.' + file.suffix();
    const QString newFileName = folder + u'/' + newBaseName;
    // A name that differs only in letter case is the same file where names ignore case: the file keeps its name.
    const bool moveFile = newBaseName.compare(file.fileName(), Qt::CaseInsensitive) != 0;
    if (moveFile && NameTaken(folder, newBaseName))
        throw Exception(QStringLiteral("A module file named \"%1\" already exists in %2.").arg(newBaseName, folder));
    const QString assets = AssetPath();
    const QString newAssets = WithoutTrailingSlash(AssetFolderName(abbreviation));
    // If RenameAssetFolder has already moved the folder, AssetPath finds nothing under the old
    // abbreviation and this check is passed over.
    if (!assets.isEmpty() && newAssets != QFileInfo(WithoutTrailingSlash(assets)).fileName() &&
        NameTaken(folder, newAssets, QFileInfo(WithoutTrailingSlash(assets)).fileName()))
        throw Exception(QStringLiteral("A folder or file named \"%1\" already exists in %2.").arg(newAssets, folder));

    // The backup comes after the last refusal and before the first byte changes.
    MakeBackup();
    const TLXResourceInfo oldHeader = FInfo;
    const TStateWriter write(*this);
    FModifying = true;
    // The module's arrays are views of the mapped file, so they are let go before its bytes and
    // name change.
    ReleaseArrays();
    try {
        MappedFile->ReplaceFileBytes(header.Data(), LXResourceHeader::Size, 0);
        if (moveFile && !MappedFile->RenameMappedFile(newFileName)) {
            // errno is taken before the restoring write below can overwrite it; EIO stands in when
            // it is zero, so the error raised carries a real code.
            const int error = errno != 0 ? errno : EIO;
            try {
                MappedFile->ReplaceFileBytes(oldHeader.Data(), LXResourceHeader::Size, 0);
            } catch (const std::exception &) {
                // The file keeps the new header under its old name: still a whole module.
            }
            throw EOSError(error, newFileName);
        }
    } catch (...) {
        // The EOSError of a failed move is caught here as well, so both kinds of failure leave by
        // the same path.
        FFileChangeFailed = true;
        ReadHeaderAfterFailure();
        RaiseChangeFailed();
    }
    // The member follows only once the file has moved, and before the header is read again.
    if (moveFile)
        FFileName = newFileName;
    try {
        ReadModuleHeader();
    } catch (...) {
        FFileChangeFailed = true;
        RaiseChangeFailed();
    }
    FModifying = false;
    scope.Complete();
}

void TLXDictionaryModule::CloneToStream(QIODevice &stream, bool forceReadOnly) const
{
    const TUserModulesReadGuard lock;
    const TStateReader read(*this);
    CheckNotModifying();
    // The new stamp goes on a copy, so the open module and its file keep their own header.
    TLXResourceInfo header = FInfo;
    if (forceReadOnly && FModuleBuildType == TModuleBuildType::mbtUserModule)
        header.StampHash(LXModuleHashStartUserBuild);
    WriteAll(stream, reinterpret_cast<const char *>(header.Data()), LXResourceHeader::Size);
    // With no bytes after the header there is nothing to map, so a view is requested only for a
    // length above zero.
    if (FFileSize <= uint32_t{LXResourceHeader::Size})
        return;
    const TMappedArray rest(*MappedFile, LXResourceHeader::Size, FFileSize - LXResourceHeader::Size);
    WriteAll(stream, reinterpret_cast<const char *>(rest.Data()), FFileSize - LXResourceHeader::Size);
}
