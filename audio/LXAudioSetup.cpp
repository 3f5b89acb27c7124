// Loads the linked audio Bibles and makes the player for the active one.
#include "audio/LXAudioSetup.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/LXChapterAudioCollection.h"
#include "settings/LXSettings.h"

#include <QFileInfo>

// Rebuilds audio around a change of the link file: the old player goes before the load can replace
// the entries it was given, and a failed load still runs on to the active-entry check.
QString InitializeAudioBibles(QWidget *main, const TLXBibleModule *referenceBible, bool loadDataFile)
{
    // The destructor sends the notification, so both a return and an exception passing through
    // trigger it.
    struct TNotify
    {
        ~TNotify() { BAP_NotifySysChange(); }
    } notify;
    BAP_FreePlayer();
    QString error;
    if (loadDataFile && !AudioLinksFileName.isEmpty() && QFileInfo(AudioLinksFileName).isFile()) {
        try {
            AudioBibleCollection.InitCollectionFromFile(AudioLinksFileName);
            // Applied before the sort, so the index counts in the file's order.
            AudioBibleCollection.SetActiveAudioIndex(ActiveAudioBibleIndex);
            AudioBibleCollection.SortByCaptionAndPath();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
            BAP_FreePlayer();
        }
    }
    if (const TLXChapterAudioData *active = AudioBibleCollection.ActiveAudio()) {
        BAP_InitPlayer(main, referenceBible);
        BAP_SetChapterAudio(active);
    }
    return error;
}
