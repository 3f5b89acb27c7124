// The user's module folders: defaults, the highlighter folder, the settings values and the writable folders.
#include "engine/core/LXModuleLocations.h"

#include "platform/LXProgramFolder.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Keeps an ordered list of user module folders and an index marking one of them as the highlighter
// folder. The constructor fills the list with defaults, ReadFromRegIni rebuilds it from the
// settings, and WriteToRegIni stores it, with the highlighter folder saved as a path rather than
// as an index. Folders are compared as exact strings, which is why adding and reading both bring
// them to a form ending in a slash.
const QString UserPathsValue = QStringLiteral("UserPaths");
const QString HighlightPathValue = QStringLiteral("HighlightPath");

QString WithSeparator(const QString &path)
{
    return path.endsWith(u'/') ? path : path + u'/';
}

} // namespace

// Index moves only while another folder follows: with three folders it stops at 2 and further
// calls return false.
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

// The default folder goes in whether or not it exists, so the list cannot stay empty; the legacy
// one must exist.
void TLXModuleLocations::AddDefaults()
{
    Add(DefaultUserModulePath());
    if (QDir(LegacyV4UserModulePath()).exists())
        Add(LegacyV4UserModulePath());
}

qsizetype TLXModuleLocations::IndexOf(const QString &path) const
{
    for (qsizetype i = 0; i < FUserPaths.size(); ++i)
        if (FUserPaths.at(i) == path)
            return i;
    return -1;
}

void TLXModuleLocations::Add(const QString &path)
{
    if (path.isEmpty())
        return;
    // The slash comes before the lookup, so "/a" and "/a/" give one entry.
    const QString folder = WithSeparator(path);
    if (IndexOf(folder) < 0)
        FUserPaths.append(folder);
}

void TLXModuleLocations::Clear()
{
    FUserPaths.clear();
    FHighlightIndex = 0;
}

QString TLXModuleLocations::GetUserPath(int32_t index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FUserPaths.at(index);
}

// On an empty list even 0 is out of range and raises.
void TLXModuleLocations::SetHighlighterFileLocationIndex(int32_t value)
{
    if (value < 0 || value >= Count())
        throw Exception(QStringLiteral("Primary index %1 out of available path range.").arg(value));
    FHighlightIndex = value;
}

QString TLXModuleLocations::HighlighterFilePath() const
{
    // After Clear the index is 0 with no folder behind it, hence the range check.
    return FHighlightIndex >= 0 && FHighlightIndex < Count() ? FUserPaths.at(FHighlightIndex) : QString();
}

// Both values must be present here, whereas ReadFromRegIni accepts either one alone.
bool TLXModuleLocations::CanReadFromRegIni(const TRzRegIniFile &regIni, const QString &section) const
{
    return regIni.ValueExists(section, UserPathsValue) && regIni.ValueExists(section, HighlightPathValue);
}

void TLXModuleLocations::ReadFromRegIni(const TRzRegIniFile &regIni, const QString &section)
{
    // Must be taken before Clear resets the index; without a stored highlight path, this folder is
    // looked up again in the new list.
    QString highlightPath = HighlighterFilePath();
    if (regIni.ValueExists(section, UserPathsValue)) {
        const QString previous = JoinDelimitedText(FUserPaths, u',', u'"', true);
        Clear();
        // This bypasses Add, so blank, repeated or slashless entries remain until the loop below.
        FUserPaths = SplitDelimitedText(regIni.ReadString(section, UserPathsValue, previous), u',', u'"', true);
    }
    if (regIni.ValueExists(section, HighlightPathValue)) {
        highlightPath = regIni.ReadString(section, HighlightPathValue, highlightPath);
        if (!highlightPath.isEmpty()) {
            highlightPath = WithSeparator(highlightPath);
            // Ensures the lookup below finds the folder. With "/a" listed and "/a/" highlighted,
            // both are present briefly, then the loop merges them into one "/a/".
            Add(highlightPath);
        }
    }
    // Stored folders may lack the separator; once it is added, a folder may equal an earlier one, which must not
    // be listed (and its modules found) twice. Names differing in letter case are different folders here.
    QStringList folders;
    for (const QString &folder : std::as_const(FUserPaths)) {
        if (Trim(folder).isEmpty())
            continue;
        const QString withSeparator = WithSeparator(folder);
        if (!folders.contains(withSeparator))
            folders.append(withSeparator);
    }
    FUserPaths = folders;
    // A folder missing from the new list gives -1, which becomes 0, the first folder.
    FHighlightIndex = std::max<qsizetype>(IndexOf(highlightPath), 0);
    if (FUserPaths.isEmpty())
        AddDefaults();
}

void TLXModuleLocations::WriteToRegIni(TRzRegIniFile &regIni, const QString &section) const
{
    // With nothing to store, the old value is deleted so that a later read does not bring it back.
    if (!FUserPaths.isEmpty())
        regIni.WriteString(section, UserPathsValue, JoinDelimitedText(FUserPaths, u',', u'"', true));
    else if (regIni.ValueExists(section, UserPathsValue))
        regIni.DeleteKey(section, UserPathsValue);
    const QString highlightPath = HighlighterFilePath();
    if (!highlightPath.isEmpty())
        regIni.WriteString(section, HighlightPathValue, highlightPath);
    else if (regIni.ValueExists(section, HighlightPathValue))
        regIni.DeleteKey(section, HighlightPathValue);
}

void TLXModuleLocations::ListWritableLocations(QStringList &stringList) const
{
    stringList.clear();
    for (const QString &folder : FUserPaths)
        if (QDir(folder).exists() && IsFolderWritable(folder))
            stringList.append(folder);
    // The default folder is offered even if it failed the test above, so callers get at least one
    // entry.
    const QString defaultPath = DefaultUserModulePath();
    if (!stringList.contains(defaultPath))
        stringList.append(defaultPath);
}
