// Settings that cannot be saved (a read-only or full home folder): the user is told once per run, in plain words,
// where they belong and why they cannot be written, and the program goes on with the settings it has.
#pragma once

#include <QString>

class TRzRegIniFile;

// Saves the store's pending changes (UpdateFile); True when they were saved. A failure is told as TellSettingsNotSaved
// tells it and gives False.
bool SaveSettingsTellingOnce(TRzRegIniFile &store);
// Tells the user, the first time in this run, that the settings cannot be saved: error (the store's message, which
// names the file and the reason), the folder to make writable and what it means meanwhile. Later calls do nothing.
void TellSettingsNotSaved(const QString &error);
// A new run of the program: its first failure is told again. The program calls it when it reads its settings.
void ResetSettingsNotSavedTold();
