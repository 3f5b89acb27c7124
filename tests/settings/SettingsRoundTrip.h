// Helpers for round trips of the settings: every variable of a group changed away from its default, and a text
// snapshot of every variable to compare.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QStringList>

// Changes every variable of the groups to a value no default has (non-Latin text, fractions, commas and quotes in
// list items included).
void ChangeEverySetting(TLXSettingsSections sections);
// The built-in defaults, module shortcuts emptied too.
void RestoreDefaults();
// One "name=value" line per variable of the groups.
QStringList SettingsSnapshot(TLXSettingsSections sections);
