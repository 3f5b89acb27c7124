// The user's module folders: defaults, the highlighter folder, the settings values and the writable folders.
#include "engine/core/LXModuleLocations.h"

#include "platform/LXTryFileAccessRoutines.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString UserPathsValue = QStringLiteral("UserPaths");
const QString HighlightPathValue = QStringLiteral("HighlightPath");

QString WithSeparator(const QString &Path)
{
    return Path.endsWith(u'/') ? Path : Path + u'/';
}

QString ProgramFolder()
{
    return WithSeparator(QCoreApplication::applicationDirPath());
}

} // namespace

bool TLXModuleLocationEnumerator::MoveNext()
{
    const bool more = Index < ML->Count() - 1;
    if (more)
        ++Index;
    return more;
}

QString TLXModuleLocationEnumerator::Current() const
{
    return ML->UserPath(Index);
}

TLXModuleLocations::TLXModuleLocations()
{
    AddDefaults();
}

QString TLXModuleLocations::AppModulePath()
{
    return ProgramFolder() + QStringLiteral("Modules/");
}

QString TLXModuleLocations::DefaultUserModulePath()
{
    return WithSeparator(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) +
           QStringLiteral("Lectrix User Modules/");
}

QString TLXModuleLocations::LegacyV4UserModulePath()
{
    return ProgramFolder() + QStringLiteral("User/");
}

void TLXModuleLocations::AddDefaults()
{
    Add(DefaultUserModulePath());
    if (QDir(LegacyV4UserModulePath()).exists())
        Add(LegacyV4UserModulePath());
}

qsizetype TLXModuleLocations::IndexOf(const QString &Path) const
{
    for (qsizetype i = 0; i < FUserPaths.size(); ++i)
        if (AnsiSameText(FUserPaths.at(i), Path))
            return i;
    return -1;
}

void TLXModuleLocations::Add(const QString &Path)
{
    if (Path.isEmpty())
        return;
    const QString folder = WithSeparator(Path);
    if (IndexOf(folder) < 0)
        FUserPaths.append(folder);
}

void TLXModuleLocations::Clear()
{
    FUserPaths.clear();
    FHighlightIndex = 0;
}

QString TLXModuleLocations::GetUserPath(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FUserPaths.at(Index);
}

void TLXModuleLocations::SetHighlighterFileLocationIndex(int32_t Value)
{
    if (Value < 0 || Value >= Count())
        throw Exception(QStringLiteral("Primary index %1 out of available path range.").arg(Value));
    FHighlightIndex = Value;
}

QString TLXModuleLocations::HighlighterFilePath() const
{
    return FHighlightIndex >= 0 && FHighlightIndex < Count() ? FUserPaths.at(FHighlightIndex) : QString();
}

bool TLXModuleLocations::CanReadFromRegIni(const TRzRegIniFile &RegIni, const QString &Section) const
{
    return RegIni.ValueExists(Section, UserPathsValue) && RegIni.ValueExists(Section, HighlightPathValue);
}

void TLXModuleLocations::ReadFromRegIni(const TRzRegIniFile &RegIni, const QString &Section)
{
    QString highlightPath = HighlighterFilePath();
    if (RegIni.ValueExists(Section, UserPathsValue)) {
        const QString previous = JoinDelimitedText(FUserPaths, u',', u'"', true);
        Clear();
        FUserPaths = SplitDelimitedText(RegIni.ReadString(Section, UserPathsValue, previous), u',', u'"', true);
    }
    if (RegIni.ValueExists(Section, HighlightPathValue)) {
        highlightPath = RegIni.ReadString(Section, HighlightPathValue, highlightPath);
        if (!highlightPath.isEmpty()) {
            highlightPath = WithSeparator(highlightPath);
            Add(highlightPath);
        }
    }
    // Stored folders may lack the separator; once it is added, a folder may equal an earlier one, which must not
    // be listed (and its modules found) twice.
    QStringList folders;
    for (const QString &folder : std::as_const(FUserPaths)) {
        if (Trim(folder).isEmpty())
            continue;
        const QString withSeparator = WithSeparator(folder);
        if (!std::any_of(folders.cbegin(), folders.cend(),
                         [&](const QString &f) { return AnsiSameText(f, withSeparator); }))
            folders.append(withSeparator);
    }
    FUserPaths = folders;
    FHighlightIndex = std::max<qsizetype>(IndexOf(highlightPath), 0);
    if (FUserPaths.isEmpty())
        AddDefaults();
}

void TLXModuleLocations::WriteToRegIni(TRzRegIniFile &RegIni, const QString &Section) const
{
    if (!FUserPaths.isEmpty())
        RegIni.WriteString(Section, UserPathsValue, JoinDelimitedText(FUserPaths, u',', u'"', true));
    else if (RegIni.ValueExists(Section, UserPathsValue))
        RegIni.DeleteKey(Section, UserPathsValue);
    const QString highlightPath = HighlighterFilePath();
    if (!highlightPath.isEmpty())
        RegIni.WriteString(Section, HighlightPathValue, highlightPath);
    else if (RegIni.ValueExists(Section, HighlightPathValue))
        RegIni.DeleteKey(Section, HighlightPathValue);
}

void TLXModuleLocations::ListWritableLocations(QStringList &StringList) const
{
    StringList.clear();
    for (const QString &folder : FUserPaths)
        if (QDir(folder).exists() && IsFolderWritable(folder))
            StringList.append(folder);
    const QString defaultPath = DefaultUserModulePath();
    if (!std::any_of(StringList.cbegin(), StringList.cend(),
                     [&](const QString &f) { return AnsiSameText(f, defaultPath); }))
        StringList.append(defaultPath);
}
