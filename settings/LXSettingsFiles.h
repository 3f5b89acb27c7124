// Settings files (".lxsettings"): the chosen groups as INI text, compressed behind a fixed header; automatic backups
// and their pruning; the custom layouts they carry.
#pragma once

#include "platform/Exception.h"
#include "settings/LXSettingsRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TRzRegIniFile;

// A file that is not a settings file: "Invalid settings file.".
LX_DECLARE_EXCEPTION(ESettingsFileError, Exception);
// A settings file whose compressed text is damaged: "Invalid or damaged settings file.".
LX_DECLARE_EXCEPTION(ESettingsFileDamaged, ESettingsFileError);

// "Lectrix Bible Software Settings File " (with its final blank), one byte per character.
extern const QByteArray SettingsFileHeader;
// The first section of every settings file: which groups it holds.
extern const QString SavedSectionsSection;
// The groups last chosen for saving; all nine groups of the dialog at start.
extern TLXSettingsSections SavedSectionsChoice;

// Writes the groups to a new settings file: the saved-sections list, then what WriteSettings writes (the colour keys
// of the current profile among them), then, with custom layouts, one section "Layout_<name>" per layout of the
// layout store. The INI text is UTF-8 with a byte-order mark, dates are ISO 8601 and floats use '.'. The file is
// replaced atomically: a failed save leaves the previous file. Raises EAtomicFileError (and the failures of the
// store) to the caller.
void SaveSettingsToFile(TLXSettingsSections sections, const QString &fileName);
// The INI text of a settings file in an in-memory store. Raises ESettingsFileError for a file shorter than the header
// and one byte or with another start, ESettingsFileDamaged for compressed text that does not inflate (at most 16 MiB
// of text), and EOSError when the file cannot be read.
std::unique_ptr<TRzRegIniFile> ReadSettingsFile(const QString &fileName);

// Erases the saved-sections section, then writes the ten group values: 1 for each group saved, every group when
// lxssAll was saved.
void WriteSavedSections(TLXSettingsSections sections, TRzRegIniFile &ini);
// The groups the file holds: never lxssAll or lxssLinksTabsBackup; empty without the section.
TLXSettingsSections ReadSavedSections(const TRzRegIniFile &ini);

// Kinds of CopyIniValue.
enum TLXIniValueKind { ivkBinary = 0, ivkString = 1, ivkInteger = 2, ivkBoolean = 3 };
// Copies one value when it exists in the source.
void CopyIniValue(const TRzRegIniFile &source, TRzRegIniFile &dest, const QString &sourceSection,
                  const QString &destSection, const QString &name, TLXIniValueKind kind);
// Erases destSection when it exists, then copies the 25 values of a custom layout.
void CopyLayoutSection(const TRzRegIniFile &source, TRzRegIniFile &dest, const QString &sourceSection,
                       const QString &destSection);
// Every layout of the layout store into the file store as "Layout_" + its name.
void ExportCustomLayouts(const TRzRegIniFile &layoutStore, TRzRegIniFile &fileIni);
// Replaces every layout of the layout store by the "Layout_" sections of the file store (exact case).
void ImportCustomLayouts(const TRzRegIniFile &fileIni, TRzRegIniFile &layoutStore);

// A full backup (every group) in folder, named "{description}" followed by the local date and time in the MS-DOS
// file form (a signed decimal number) and ".lxsettings". Nothing when folder cannot be created; other failures reach
// the caller.
void AutoBackupSettings(const QString &description, const QString &folder);
// The backups of folder by their file time, oldest first when ascending. Only files named like backups
// ("{description}number.lxsettings") are listed, so the user's own settings files in that folder are left alone.
void GetAutoSettingsBackupFiles(const QString &folder, std::vector<TAutoSettingsFileInfo> &list, bool ascending);
// Keeps every backup of the two most recent backup days, the first backup of each older day, and at most 20 of
// those older ones (the oldest go first). Failures to delete are ignored.
void PruneAutoSettingsBackups(const QString &folder);
// The MS-DOS file date and time of a local time: date in the high 16 bits, time in the low 16 (two-second steps).
int32_t DosDateTime(const QDateTime &dateTime);
