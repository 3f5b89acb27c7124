// Playing the verses of a link in a commentary or book entry on the program's one player: the context-menu item that
// offers it, the request on the panel's behalf, and letting go of the player once the panel is no longer shown.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QObject>
#include <QTimer>

class QAction;
class QWidget;

class TLXLinkedVerseAudio : public QObject
{
    Q_OBJECT

public:
    // panel: the panel that the play requests name as their owner; the object is its child.
    explicit TLXLinkedVerseAudio(QWidget *panel);
    ~TLXLinkedVerseAudio() override;
    TLXLinkedVerseAudio(const TLXLinkedVerseAudio &) = delete;
    TLXLinkedVerseAudio &operator=(const TLXLinkedVerseAudio &) = delete;

    // The item for the verses of the clicked link: shown while an audio Bible with verse timing is linked, enabled
    // and naming the first range when the link has verses.
    void PrepareMenuItem(QAction *item, const TVerseRangeList &linked) const;
    // Plays the first range of linked, when an audio Bible with verse timing is linked.
    void Play(const TVerseRangeList &linked);
    // Ends the panel's playing or paused request.
    void Stop();
    bool Following() const { return FTimer.isActive(); }

private:
    QWidget *FPanel;
    // While the panel's request plays: the playback ends when the panel is no longer shown.
    QTimer FTimer;
};
