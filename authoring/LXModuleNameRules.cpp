// The module name dialog's rules.
#include "authoring/LXModuleNameRules.h"

#include "library/LXUserModuleFiles.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Checks the title and abbreviation typed for a user module and builds the error text the user
// reads. ModuleNameErrors trims both names, compares them with the loaded modules, tests the
// abbreviation for forbidden characters and, if it has passed so far, looks for a colliding module
// file in the given folders. Nothing is written to disk. ClampToUtf8Bytes stands apart from this
// path and only shortens text.
bool NameTaken(const QString &name, const std::vector<TNamedModule> &modules)
{
    for (const TNamedModule &module : modules)
        if (AnsiSameText(name, module.Title) || AnsiSameText(name, module.ShortTitle))
            return true;
    return false;
}

bool HasBadCharacter(const QString &abbreviation)
{
    static const QString bad = QStringLiteral(" #%<>:/\\|.,&*?\"'");
    for (QChar c : abbreviation)
        if (bad.contains(c))
            return true;
    return false;
}

QStringList ModuleFileNames(const QString &base)
{
    // Three kinds by five versions give fifteen names, from .lx5bible to .lx9book. The arg calls
    // act on the suffix before it is joined to base, so a percent sign in base is left alone.
    QStringList names;
    for (const char *kind : {"bible", "cmty", "book"})
        for (int version = 5; version <= 9; ++version)
            names.append(base + QStringLiteral(".lx%1%2").arg(version).arg(QLatin1String(kind)));
    return names;
}

} // namespace

QString ClampToUtf8Bytes(const QString &text, int limit)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        // A surrogate pair is one character of four UTF-8 bytes, so it is measured and taken
        // whole. With limit 9, six letters of two bytes each stop after four: 8 bytes fit, a fifth
        // would make 10.
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const int size = int(text.mid(end, units).toUtf8().size());
        if (bytes + size > limit)
            break;
        bytes += size;
        end += units;
    }
    return text.left(end);
}

bool ModuleFileExistsInFolder(const QString &folder, const QString &abbreviation, const QString &ownFileName)
{
    const QString base = ModuleFileBaseName(abbreviation);
    if (base.isEmpty())
        return false;
    const QStringList wanted = ModuleFileNames(base);
    const QDir dir(folder);
    const QString own = ownFileName.isEmpty() ? QString() : QFileInfo(ownFileName).absoluteFilePath();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!wanted.contains(name, Qt::CaseInsensitive))
            continue;
        // A module keeping its abbreviation would otherwise collide with its own file.
        if (!own.isEmpty() && dir.absoluteFilePath(name).compare(own, Qt::CaseInsensitive) == 0)
            continue;
        return true;
    }
    return false;
}

QString ModuleNameErrors(const TModuleNameInput &input)
{
    const QString title = Trim(input.Title);
    const QString abbreviation = Trim(input.Abbreviation);
    // Empty names skip the comparison, or they would match a loaded module whose short title is
    // empty.
    const bool titleTaken = !title.isEmpty() && NameTaken(title, input.LoadedModules);
    const bool abbreviationTaken = !abbreviation.isEmpty() && NameTaken(abbreviation, input.LoadedModules);
    const bool badCharacter = HasBadCharacter(abbreviation);
    bool fileTaken = false;
    // The disk is searched only for an abbreviation that passed the tests above, and folders that
    // do not exist are passed over. The first hit is enough, as the message names no folder.
    if (!abbreviation.isEmpty() && !badCharacter && !abbreviationTaken)
        for (const QString &folder : input.FileTestFolders)
            if (QFileInfo(folder).isDir() && ModuleFileExistsInFolder(folder, abbreviation, input.OwnFileName)) {
                fileTaken = true;
                break;
            }
    QString text;
    const QString paragraph = QStringLiteral("\n\n");
    if (titleTaken)
        text += QStringLiteral("A module with the title or abbreviation ") + title +
                QStringLiteral(" already exists. Please specify a different title.") + paragraph;
    if (title.isEmpty())
        text += QStringLiteral("Please specify a title.") + paragraph;
    if (abbreviation.isEmpty())
        text += QStringLiteral("Please specify an abbreviation.") + paragraph;
    if (abbreviationTaken)
        text += QStringLiteral("A module with the title or abbreviation ") + abbreviation +
                QStringLiteral(" already exists. Please specify a different abbreviation.") + paragraph;
    if (badCharacter)
        text += QStringLiteral("Abbreviations may not contain spaces or the following characters: #?*%<>:'\"/\\|.,&") +
                paragraph;
    if (fileTaken)
        text += QStringLiteral("Another Lectrix module with the file name ") + abbreviation +
                QStringLiteral(" already exists.") + paragraph;
    // Each message ends with a blank line as separator; the last one is cut here, which also
    // leaves accepted names with an empty result.
    return TrimRight(text);
}
