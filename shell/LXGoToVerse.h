// Going to a verse: the last go-to range, the synchronisation of the commentary panel and the Verse Guide, verse
// stepping, taking the verse from the commentary panel, and the Verse Guide panel.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class ILXMain;
class QAction;

// While set, requests to show or dock the Bible, commentary, book and results panels do nothing: a synchronisation
// step loads panels without pulling them into view. Main thread only.
extern bool SuppressAutoShowPanels;

// What going to a verse needs of the main window beyond ILXMain.
struct TLXGoToVerseHooks
{
    // A new Verse Guide results panel captioned desc (not docked when noDock); null when none can be made.
    std::function<QWidget *(const QString &desc, bool noDock)> NewVerseGuidePanel;
    // Fills a Verse Guide panel with the guide of first..last (sorted by book when sortByBook). Unset: the panel
    // stays without content.
    std::function<void(QWidget *panel, int first, int last, const QString &desc, bool sortByBook)> LoadVerseGuide;
    // The docking control that holds the panel, or null.
    std::function<QWidget *(QWidget *panel)> DockingControlOf;
    std::function<void(QWidget *dockingControl, const QString &caption)> SetDockCaption;
    std::function<void()> RestoreMaximizedPanel;
    // Idle requests after a panel loaded a page (reset-tabs, reset-links and module actions).
    std::function<void()> RequestDocumentIdleUpdates;
};

// The main window's go-to-verse state. Main thread only.
class TLXGoToVerse
{
public:
    TLXGoToVerse(ILXMain &main, TLXGoToVerseHooks &hooks) : FMain(main), FHooks(hooks) {}

    // Remembers newVerse in LastBibleVerse, limits the first range in place to as many verses as the chapter of its
    // first verse holds, synchronises, shows a passage in the omni search box, sets the Bible panel and keeps the
    // list. An empty list does nothing.
    void DoGoToVerseActions(TVerseRangeList &tvl, int newVerse);
    // The commentary panel and the Verse Guide by the "Sync" settings; nothing is brought into view.
    void GoToVerseSync(const TVerseRangeList &vrl, int verse, bool allowVerseGuide);
    void LoadVerseGuide(int first, int last, const QString &desc, bool noDock);
    void SetLastGoToVerse(int vnum) { FLastGTV = {TVerseRange{vnum, vnum}}; }
    // A copy of the last range list, else the Bible panel's verse; empty without either.
    TVerseRangeList GetLastGoToVerse() const;
    // The Bible panel's verse becomes LastBibleVerse; the idle updates are requested.
    void AfterResourceDocumentUpdate();

    // "Previous Verse" and "Next Verse": one verse back from the first range's first verse, forward from the last
    // range's first verse, wrapping round the Bible.
    void GoToPreviousVerse() { StepVerse(false); }
    void GoToNextVerse() { StepVerse(true); }
    // "Set Active Verse from Commentary Panel" and its update: enabled state and hint.
    void SetActiveVerseFromCommentary();
    bool CanSetActiveVerseFromCommentary() const;
    QString SetActiveVerseFromCommentaryHint() const;

    // The three actions (Alt+Up, Alt+Down and the commentary one), owned by parent; the last one's state is updated
    // before it is shown in a menu.
    struct TActions
    {
        QAction *ActionGTVDec = nullptr;
        QAction *ActionGTVInc = nullptr;
        QAction *ActionSetActiveVerseFromCommentary = nullptr;
    };
    TActions CreateActions(QWidget *parent);
    void UpdateSetActiveVerseAction(QAction *action) const;

    // The current Verse Guide panel; null once it was closed.
    QWidget *ActiveVerseGuide() const { return FActiveVerseGuide; }
    const TVerseRangeList &LastGTV() const { return FLastGTV; }

private:
    void StepVerse(bool forward);

    ILXMain &FMain;
    TLXGoToVerseHooks &FHooks;
    TVerseRangeList FLastGTV;
    bool FSettingVerseFromCommentary = false;
    QPointer<QWidget> FActiveVerseGuide;
};
