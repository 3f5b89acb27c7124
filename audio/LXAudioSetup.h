// Setting the audio Bibles up for the main window: the audio part of its InitializeAudio.
#pragma once

#include <QString>

class QWidget;
class TLXBibleModule;

// Frees the player; with loadDataFile and an existing AudioLinksFileName reads AudioBibleCollection from it (the
// records before a damaged one stay), restores the active entry from ActiveAudioBibleIndex and sorts the list; then,
// when there is an active entry, makes the player for main and referenceBible and gives it that entry. Finally every
// subscriber hears auSysChange. Returns the loading failure's message (the records before it stay loaded), else
// empty; the caller logs or shows it.
QString InitializeAudioBibles(QWidget *main, const TLXBibleModule *referenceBible, bool loadDataFile);
