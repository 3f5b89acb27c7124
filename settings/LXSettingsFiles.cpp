// Settings files, automatic backups and the custom layouts they carry.
#include "settings/LXSettingsFiles.h"

#include "engine/core/ovZDecompress.h"
#include "platform/LXAtomicFile.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsHost.h"
#include "settings/LXSettingsRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

// Saves groups of settings as one compressed INI file, reads such files back, and maintains full
// backups in a folder. Saving fills an in-memory store with the list of groups, the settings and
// the custom layouts obtained through SettingsHost, then compresses its text behind a plain
// header. Reading checks the header, inflates the text and returns the store; asking
// ReadSavedSections for the groups and importing layouts are separate steps for the caller.
// Backups take the same save path. Listing and pruning recognise them by file name but order them
// by file time.
ILXSettingsHost *SettingsHost = nullptr;

// ReadSettingsFile compares these bytes exactly, so changing them makes it reject files saved
// earlier.
const QByteArray SettingsFileHeader("Lectrix Bible Software Settings File ");
const QString SavedSectionsSection = QStringLiteral("Lectrix Settings File Saved Sections");
TLXSettingsSections SavedSectionsChoice{lxssTabs,
                                        lxssLinks,
                                        lxssModuleSets,
                                        lxssModuleShortcuts,
                                        lxssBibleAbbreviations,
                                        lxssBookmarks,
                                        lxssModuleFileLocations,
                                        lxssCustomLayouts,
                                        lxssMost};

namespace {

// The largest INI text a settings file may inflate to; real files hold well under a megabyte.
constexpr qsizetype MaxSettingsText = 16 * 1024 * 1024;

// The ten groups of the saved-sections list, in its order.
const std::pair<TLXSettingsSection, const char *> SavedSectionNames[] = {
    {lxssAll, "lxssAll"},
    {lxssBookmarks, "lxssBookmarks"},
    {lxssMost, "lxssMost"},
    {lxssModuleSets, "lxssModuleSets"},
    {lxssModuleShortcuts, "lxssModuleShortcuts"},
    {lxssBibleAbbreviations, "lxssBibleAbbreviations"},
    {lxssTabs, "lxssTabs"},
    {lxssLinks, "lxssLinks"},
    {lxssModuleFileLocations, "lxssModuleFileLocations"},
    {lxssCustomLayouts, "lxssCustomLayouts"},
};

// The values a custom layout is carried with.
const std::pair<const char *, TLXIniValueKind> LayoutValues[] = {
    {"Bottom", ivkInteger},
    {"Left", ivkInteger},
    {"Right", ivkInteger},
    {"Top", ivkInteger},
    {"Maximized", ivkBoolean},
    {"DockingBin", ivkBinary},
    {"gtvLeft", ivkInteger},
    {"gtvTop", ivkInteger},
    {"qbsLeft", ivkInteger},
    {"qbsTop", ivkInteger},
    {"tblLeft", ivkInteger},
    {"tblRight", ivkInteger},
    {"tbsLeft", ivkInteger},
    {"tbsRight", ivkInteger},
    {"tbcLeft", ivkInteger},
    {"tbcRight", ivkInteger},
    {"gtvVisible", ivkBoolean},
    {"qbsVisible", ivkBoolean},
    {"tblVisible", ivkBoolean},
    {"tbsVisible", ivkBoolean},
    {"tbcVisible", ivkBoolean},
    {"PanelContents", ivkString},
    {"Panels", ivkString},
    {"Title", ivkString},
    {"LastSetUserLayout", ivkString},
};

// Keeps layout names apart from the settings sections in the same INI text. Import strips one
// prefix of 7 characters, so "Study" travels as "Layout_Study" and comes back as "Study".
const QString LayoutSectionPrefix = QStringLiteral("Layout_");

// "{description}number.lxsettings": the names automatic backups get.
const QRegularExpression &BackupNamePattern()
{
    // The description is captured up to the first closing brace, so it must not contain one
    // itself. The optional minus is needed because DosDateTime turns negative for dates from 2044
    // on.
    static const QRegularExpression pattern(QStringLiteral("^\\{([^}]*)\\}-?[0-9]+\\.lxsettings$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

int32_t DosDateTime(const QDateTime &dateTime)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    // For example, 17 May 2024 13:45:30 gives date 44 * 512 + 5 * 32 + 17 = 22705 and time 13 *
    // 2048 + 45 * 32 + 15 = 28079, together 1488022959. From 2044 the year offset reaches 64,
    // which sets the sign bit of the result.
    const uint32_t date = uint32_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day());
    const uint32_t time = uint32_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    return int32_t((date << 16) | time);
}

void WriteSavedSections(TLXSettingsSections sections, TRzRegIniFile &ini)
{
    ini.EraseSection(SavedSectionsSection);
    for (const auto &[section, name] : SavedSectionNames)
        ini.WriteBool(SavedSectionsSection, QString::fromLatin1(name), SettingsSectionIncluded(section, sections));
}

TLXSettingsSections ReadSavedSections(const TRzRegIniFile &ini)
{
    TLXSettingsSections result;
    if (!ini.SectionExists(SavedSectionsSection))
        return result;
    for (const auto &[section, name] : SavedSectionNames) {
        // A full backup comes back as its nine separate groups, because lxssAll is skipped here. A
        // name missing from the section reads as false and leaves its group out.
        if (section != lxssAll && ini.ReadBool(SavedSectionsSection, QString::fromLatin1(name), false))
            result.Include(section);
    }
    return result;
}

void SaveSettingsToFile(TLXSettingsSections sections, const QString &fileName)
{
    // Everything is gathered in memory first, so a failure before WriteFile leaves the target file
    // untouched.
    TRzRegIniFile store(QString(), ptIniFile);
    WriteSavedSections(sections, store);
    WriteSettings(store, sections);
    // A backup of every group carries the layouts too: its saved-sections list says so.
    if (SettingsSectionIncluded(lxssCustomLayouts, sections) && SettingsHost && SettingsHost->LayoutStore())
        ExportCustomLayouts(*SettingsHost->LayoutStore(), store);
    const QByteArray text = IniBytesFromLines(store.GetIniStrings());
    // The header stays uncompressed so that ReadSettingsFile can reject a foreign file before
    // inflating anything.
    TLXAtomicFile::WriteFile(fileName, SettingsFileHeader + ZCompressBuffer(text.constData(), text.size()));
}

std::unique_ptr<TRzRegIniFile> ReadSettingsFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(errno, fileName);
    const QByteArray bytes = file.readAll();
    // The header has 37 bytes, so 38 is the smallest size accepted; a bare header has nothing to
    // inflate.
    if (bytes.size() < SettingsFileHeader.size() + 1 || !bytes.startsWith(SettingsFileHeader))
        throw ESettingsFileError(QStringLiteral("Invalid settings file."));
    QByteArray text;
    try {
        const qsizetype start = SettingsFileHeader.size();
        text = ZDecompressBuffer(bytes.constData() + start, bytes.size() - start, MaxSettingsText);
    } catch (const Exception &) {
        // ESettingsFileDamaged derives from ESettingsFileError, so a caller that tells the two
        // apart must catch this one first.
        throw ESettingsFileDamaged(QStringLiteral("Invalid or damaged settings file."));
    }
    auto store = std::make_unique<TRzRegIniFile>(QString(), ptIniFile);
    store->SetIniStrings(IniLinesFromBytes(text));
    return store;
}

void CopyIniValue(const TRzRegIniFile &source, TRzRegIniFile &dest, const QString &sourceSection,
                  const QString &destSection, const QString &name, TLXIniValueKind kind)
{
    // A missing value stays missing in the destination instead of being written as 0, false or an
    // empty string.
    if (!source.ValueExists(sourceSection, name))
        return;
    switch (kind) {
    case ivkBinary:
        dest.WriteBinary(destSection, name, source.ReadBinary(sourceSection, name));
        break;
    case ivkString:
        dest.WriteString(destSection, name, source.ReadString(sourceSection, name, QString()));
        break;
    case ivkInteger:
        dest.WriteInteger(destSection, name, source.ReadInteger(sourceSection, name, 0));
        break;
    case ivkBoolean:
        dest.WriteBool(destSection, name, source.ReadBool(sourceSection, name, false));
        break;
    }
}

void CopyLayoutSection(const TRzRegIniFile &source, TRzRegIniFile &dest, const QString &sourceSection,
                       const QString &destSection)
{
    // Without this, values absent from the source would survive from an older layout of the same
    // name. Source and destination must not be the same section of one store, or the erase would
    // remove what is to be copied.
    if (dest.SectionExists(destSection))
        dest.EraseSection(destSection);
    // Values outside LayoutValues are dropped on export and import alike, so a new layout value
    // needs an entry there to travel.
    for (const auto &[name, kind] : LayoutValues)
        CopyIniValue(source, dest, sourceSection, destSection, QString::fromLatin1(name), kind);
}

void ExportCustomLayouts(const TRzRegIniFile &layoutStore, TRzRegIniFile &fileIni)
{
    for (const QString &layout : layoutStore.ReadSections())
        CopyLayoutSection(layoutStore, fileIni, layout, LayoutSectionPrefix + layout);
}

void ImportCustomLayouts(const TRzRegIniFile &fileIni, TRzRegIniFile &layoutStore)
{
    // The old layouts go before the file is looked at, so a file without layout sections leaves
    // the store empty.
    for (const QString &layout : layoutStore.ReadSections())
        layoutStore.EraseSection(layout);
    for (const QString &section : fileIni.ReadSections()) {
        if (section.startsWith(LayoutSectionPrefix, Qt::CaseSensitive))
            CopyLayoutSection(fileIni, layoutStore, section, section.mid(LayoutSectionPrefix.size()));
    }
}

void AutoBackupSettings(const QString &description, const QString &folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return;
    // The number has two-second steps, so two backups with the same description within one step
    // share a name and the later replaces the earlier.
    const QString name =
        QStringLiteral("{%1}%2.lxsettings").arg(description).arg(DosDateTime(QDateTime::currentDateTime()));
    SaveSettingsToFile({lxssAll}, QDir(folder).filePath(name));
}

void GetAutoSettingsBackupFiles(const QString &folder, std::vector<TAutoSettingsFileInfo> &list, bool ascending)
{
    list.clear();
    // The wildcard only narrows the listing; the pattern below decides. A folder that does not
    // exist yields an empty list.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.lxsettings")}, QDir::Files);
    for (const QFileInfo &file : files) {
        const QRegularExpressionMatch match = BackupNamePattern().match(file.fileName());
        if (match.hasMatch())
            list.push_back({file.absoluteFilePath(), match.captured(1), file.lastModified().toLocalTime()});
    }
    // Backups with equal times keep their listing order in both directions, since the operands are
    // swapped rather than the result reversed.
    std::stable_sort(list.begin(), list.end(), [ascending](const auto &a, const auto &b) {
        return ascending ? a.SaveTime < b.SaveTime : b.SaveTime < a.SaveTime;
    });
}

void PruneAutoSettingsBackups(const QString &folder)
{
    std::vector<TAutoSettingsFileInfo> backups;
    GetAutoSettingsBackupFiles(folder, backups, true);
    // The entry leaves the list even when the file cannot be deleted, which lets the loops below
    // finish.
    auto deleteBackup = [&](std::vector<TAutoSettingsFileInfo>::iterator it) {
        QFile::remove(it->FileName);
        return backups.erase(it);
    };
    // The two most recent backup days stay whole.
    for (int day = 0; day < 2 && !backups.empty(); ++day) {
        // The list is oldest first, so the newest day sits at the back. Popping entries only
        // shields their files from the steps below. Days without backups do not count: with
        // backups on the 1st, 5th and 9th, the 9th and 5th are kept whole.
        const QDate newest = backups.back().SaveTime.date();
        while (!backups.empty() && backups.back().SaveTime.date() == newest)
            backups.pop_back();
    }
    // Each older day keeps its first backup.
    QDate reference;
    for (auto it = backups.begin(); it != backups.end();) {
        // In ascending order the first entry met for a date is its earliest, and later ones of
        // that date are deleted. The invalid starting reference lets the very first entry stay.
        if (reference.isValid() && it->SaveTime.date() == reference) {
            it = deleteBackup(it);
        } else {
            reference = it->SaveTime.date();
            ++it;
        }
    }
    // Only the older days are still listed, so the folder may hold more than 20 backups in total.
    // With 23 older days left, the three oldest go.
    while (backups.size() > 20)
        deleteBackup(backups.begin());
}
