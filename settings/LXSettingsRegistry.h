// The settings in the store: the one-time migration of the older INI file, reading and writing the settings groups
// with the whole key vocabulary, and the machine-wide version of the installed module library.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QStringList>

#include <cstdint>
#include <variant>
#include <vector>

class QString;
class TLXSortedStringList;
class TRzRegIniFile;

// The store the main window owns has its path set to the older INI file "settings" in the settings folder. When that
// file exists and "Misc"\"MigratedSettings" of "Software\Lectrix" is not yet True, every value line of the file whose
// name is not empty is copied there as a string value, and the marker is set (and saved). In every case the store
// then works in registry mode on "Software\Lectrix". The INI file stays where it is.
void OpenSettingsRegistry(TRzRegIniFile &store);

// Reads every group that SettingsSectionIncluded admits; each value has the variable's current value as default, so
// a missing value never changes a setting. Reads never fail on bad values: a value of the wrong kind reads as its
// default.
void ReadSettings(const TRzRegIniFile &store, TLXSettingsSections sections);

// Writes the same groups as one batch of the store, which is then saved: a failure (ERegistryException when the
// store's file cannot be written, or any other) leaves the stored settings as they were and reaches the caller.
void WriteSettings(TRzRegIniFile &store, TLXSettingsSections sections);

// "Major" and "Minor" of the machine-wide "Software\Lectrix\InstalledLibraryVersion" into InstalledLibraryVersion
// (0 for what is missing).
void ReadInstalledLibraryVersion();

// A variable a key holds; integers of one byte are stored as integers, lists as comma text.
using TLXSettingVariable =
    std::variant<bool *, int32_t *, uint8_t *, double *, QString *, QStringList *, TLXSortedStringList *>;
// One value into its variable, the variable's value being the default; and back.
void ReadSettingVariable(const TRzRegIniFile &store, const QString &section, const QString &name,
                         const TLXSettingVariable &variable);
void WriteSettingVariable(TRzRegIniFile &store, const QString &section, const QString &name,
                          const TLXSettingVariable &variable);

// One plain key of the vocabulary: the group, section and name it is stored under, the variable it holds and its
// built-in default (none where InitSettingsDefaults computes it). Keys with rules of their own are not listed.
struct TLXSettingKey
{
    TLXSettingsSection Group;
    const char *Section;
    const char *Key;
    TLXSettingVariable Variable;
    std::variant<std::monostate, bool, int32_t, double, const char *> Default;
};
// In read and write order within each group.
const std::vector<TLXSettingKey> &SettingKeys();
// Every key's built-in default into its variable (keys without one are left alone).
void ApplyKeyDefaults();
// Empties the text and list variables of the keys (at process end).
void ClearKeyStrings();
