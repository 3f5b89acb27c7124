// The module choosers and colour boxes of the preferences pages: loading from and writing to stored values.
#pragma once

#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "settings/LXSettingsRecords.h"

#include <QString>

class TLXColorComboBox;

// A chooser of the kinds given, named, showing long captions.
TLXModuleSelectButton *NewPrefsChooser(const char *name, TLXModuleSelectionTypes types);
// The module of that short title when it is an open module of the chooser's kinds, else fallback.
void LoadPrefsChooser(TLXModuleSelectButton *chooser, const QString &shortTitle, TLXModuleRef fallback);
// The open module of that short title of the chooser's kinds; none otherwise.
TLXModuleRef OpenModuleOfKind(const QString &shortTitle, TLXModuleSelectionTypes types);
// The chosen module's short title; empty when none is chosen.
QString PrefsChooserTitle(const TLXModuleSelectButton *chooser);
// The first book, the first commentary; none when there is none.
TLXModuleRef FirstBookModule();
TLXModuleRef FirstCommentaryModule();

// A colour box showing value, its "Default" row showing the profile's default.
void LoadPrefsColor(TLXColorComboBox *box, TColor value, TColor defaultColor);
// The box's colour; the loaded value itself (a system colour stays one) while the user did not change it.
TColor PrefsColor(const TLXColorComboBox *box);
