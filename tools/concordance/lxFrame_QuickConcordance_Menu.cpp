// A quick concordance tab's actions and its result menu: the verse under the selection or all result verses sent to
// copying, the editor, the verse guide, related verses, passage analysis, a clone panel or a verse-list panel.
#include "tools/concordance/lxFrame_QuickConcordance.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_PassageCloud.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/LXShare.h"
#include "panels/lxFrame_ConcordanceView.h"
#include "render/text/LXVerseCopyFormat.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QToolButton>

namespace {

// The owner becomes the action's QObject parent and deletes it with the tab, so the raw pointers
// kept in the class are never deleted by hand.
QAction *NewAction(QObject *owner, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Prefix and short caption of a verse action, kept on the action.
void SetVerseCaptions(QAction *action, const QString &prefix, const QString &shortCaption)
{
    // UpdateVerseActions reads both properties each time it rebuilds the captions. With the prefix
    // "Copy" and the short caption "Copy Verse", the item reads "Copy" plus a space and the
    // reference while there is an active verse, and "Copy Verse" otherwise. An empty short caption
    // falls back to the prefix.
    action->setProperty("lxPrefix", prefix);
    action->setProperty("lxShort", shortCaption.isEmpty() ? prefix : shortCaption);
}

} // namespace

// Creates the actions and connects their handlers. RzToolButtonVerseList must exist before this
// runs, and BuildMenu must run afterwards because it inserts these actions. The single-verse
// handlers take their verse from the action's data, which UpdateVerseActions fills; until then the
// data converts to 0 and they do nothing.
void TFrameQuickConcordance::BuildActions()
{
    ActionLoadVerseList = NewAction(this, "ActionLoadVerseList", QStringLiteral("Load this Search into a Verse List"));
    ActionLoadVerseList->setToolTip(QStringLiteral("Load this search into a Verse List"));
    ActionLoadVerseList->setIcon(QIcon(QStringLiteral(":/icons/own/display-verses.svg")));
    // As the button's default action, this one supplies its icon, tool tip and enabled state, and
    // a click on the button triggers the same handler as the menu item.
    RzToolButtonVerseList->setDefaultAction(ActionLoadVerseList);
    connect(ActionLoadVerseList, &QAction::triggered, this, [this] {
        if (FCurrentVerses.empty() || !MainFormIntf || !FCurrentSearchData.Bible)
            return;
        // The user opens the result: what its search could not read is reported now.
        TLXBibleSearchDataStruct searchData = FCurrentSearchData;
        // The report gets the local copy, and the same copy goes on to the verse list, so a change
        // made to it on the way would not reach the tab's own FCurrentSearchData.
        ReportSearchTakenOver(searchData);
        MainFormIntf->LoadBibleSearchVerseList(FCurrentVerses, searchData.Text, searchData.Bible->ShortTitle(),
                                               QStringLiteral("Search"), searchData);
    });
    ActionCopyVerse = NewAction(this, "ActionCopyVerse", QStringLiteral("Copy Verse"));
    SetVerseCaptions(ActionCopyVerse, QStringLiteral("Copy"), QStringLiteral("Copy Verse"));
    connect(ActionCopyVerse, &QAction::triggered, this, [this] {
        const int verse = ActionCopyVerse->data().toInt();
        // The narrowing to 16 bits loses nothing as long as BibleVerseCount stays at or below
        // 65535, because UpdateVerseActions stores only 0 or a verse from 1 to BibleVerseCount.
        if (verse > 0 && SearchBible())
            CopyVerseListToClipboard(TVerseList{uint16_t(verse)}, *SearchBible());
    });
    ActionCopyAllVerses = NewAction(this, "ActionCopyAllVerses", QStringLiteral("Copy All Verses"));
    ActionCopyAllVerses->setShortcut(Qt::Key_F7);
    connect(ActionCopyAllVerses, &QAction::triggered, this, [this] {
        if (!FCurrentVerses.empty() && SearchBible())
            CopyVerseListToClipboard(FCurrentVerses, *SearchBible());
    });
    ActionCopyAllRefs = NewAction(this, "ActionCopyAllRefs", QStringLiteral("Copy All References"));
    ActionCopyAllRefs->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(ActionCopyAllRefs, &QAction::triggered, this, [this] {
        if (!FCurrentVerses.empty() && SearchBible())
            CopyVerseRefsToClipboard(FCurrentVerses, *SearchBible());
    });
    ActionSendVerseLinkToEditor =
        NewAction(this, "ActionSendVerseLinkToEditor", QStringLiteral("Send Verse Link to Editor"));
    SetVerseCaptions(ActionSendVerseLinkToEditor, QStringLiteral("Send Verse Link to Editor"), QString());
    connect(ActionSendVerseLinkToEditor, &QAction::triggered, this, [this] {
        const int verse = ActionSendVerseLinkToEditor->data().toInt();
        if (verse > 0)
            EditorInsertVerseRef(verse);
    });
    ActionShareVerse = NewAction(this, "ActionShareVerse", QStringLiteral("Share Verse..."));
    connect(ActionShareVerse, &QAction::triggered, this, [this] {
        const int verse = ActionShareVerse->data().toInt();
        // Sharing is tested again at the click, since the menu state reflects only the moment
        // UpdateVerseActions last ran. A single verse travels as a range whose first and last
        // verse are the same.
        if (verse > 0 && SearchBible() && ShareAvailable())
            ShareVerses(*SearchBible(), TVerseRangeList{TVerseRange{verse, verse}}, window());
    });
    ActionVerseGuide = NewAction(this, "ActionVerseGuide", QStringLiteral("Verse Guide"));
    SetVerseCaptions(ActionVerseGuide, QStringLiteral("Verse Guide for"), QStringLiteral("Verse Guide"));
    connect(ActionVerseGuide, &QAction::triggered, this, [this] {
        const int verse = ActionVerseGuide->data().toInt();
        // The title's reference is formatted by ReferenceBible, not by the tab's SearchBible(), so
        // it can read differently from the reference in the menu caption.
        if (verse > 0 && MainFormIntf && ReferenceBible)
            MainFormIntf->LoadVerseGuide(
                verse, verse,
                QStringLiteral("Verse Guide: ") +
                    ReferenceBible->ReadableVerseRef(verse, true, DefaultOmitSingleBookChapterNumber),
                false);
    });
    ActionRelatedVerseSearch = NewAction(this, "ActionRelatedVerseSearch", QStringLiteral("Related Verse Search"));
    SetVerseCaptions(ActionRelatedVerseSearch, QStringLiteral("Find Related Verses for"),
                     QStringLiteral("Find Related Verses"));
    connect(ActionRelatedVerseSearch, &QAction::triggered, this, [this] {
        const int verse = ActionRelatedVerseSearch->data().toInt();
        if (verse > 0 && MainFormIntf)
            MainFormIntf->ExecuteRelatedVerseSearch(SearchBible(), verse, verse);
    });
    ActionRelatedVersesAll =
        NewAction(this, "ActionRelatedVersesAll", QStringLiteral("Find Related Verses for All Verses..."));
    connect(ActionRelatedVersesAll, &QAction::triggered, this, [this] {
        if (!FCurrentVerses.empty() && MainFormIntf)
            MainFormIntf->ExecuteRelatedVerseSearchFromResults(SearchBible(), ResultRanges());
    });
    ActionWordCloud = NewAction(this, "ActionWordCloud", QStringLiteral("Generate Word Cloud..."));
    connect(ActionWordCloud, &QAction::triggered, this, [this] {
        if (!FCurrentVerses.empty() && SearchBible() && PassageCloudFormAvailable())
            ShowPassageCloud(SearchBible(), ResultRanges(), true);
    });
    ActionPassageAnalysisVerse = NewAction(this, "ActionPassageAnalysisVerse", QStringLiteral("Analyze Verse"));
    SetVerseCaptions(ActionPassageAnalysisVerse, QStringLiteral("Analyze"), QStringLiteral("Analyze Verse"));
    connect(ActionPassageAnalysisVerse, &QAction::triggered, this, [this] {
        const int verse = ActionPassageAnalysisVerse->data().toInt();
        if (verse > 0 && MainFormIntf)
            MainFormIntf->LoadPassageStats(SearchBible(), TVerseRangeList{TVerseRange{verse, verse}}, false);
    });
    ActionPassageAnalysisAll = NewAction(this, "ActionPassageAnalysisAll", QStringLiteral("Analyze all Verses..."));
    connect(ActionPassageAnalysisAll, &QAction::triggered, this, [this] {
        if (!FCurrentVerses.empty() && MainFormIntf)
            MainFormIntf->LoadPassageStats(SearchBible(), ResultRanges(), true);
    });
    ActionClonePanelVerse = NewAction(this, "ActionClonePanelVerse", QStringLiteral("Open Verse in a Clone Panel"));
    SetVerseCaptions(ActionClonePanelVerse, QStringLiteral("Open Verse in a Clone Panel"), QString());
    connect(ActionClonePanelVerse, &QAction::triggered, this, [this] {
        const int verse = ActionClonePanelVerse->data().toInt();
        if (verse <= 0 || !MainFormIntf || !MainFormIntf->FrameBible())
            return;
        // The cast gives null both when no panel was spawned and when the new panel is not a Bible
        // viewer; either way the handler stops here.
        auto *clone = dynamic_cast<ILXBibleViewer *>(
            MainFormIntf->SpawnClonePanel(static_cast<ILXViewer *>(MainFormIntf->FrameBible()), false, true));
        if (!clone)
            return;
        // The Bible is switched before the verse is set, so the verse is applied to the Bible it
        // was found in. A clone that already shows that Bible is not switched again.
        if (clone->CurrentBible() != SearchBible())
            clone->SetCurrentBible(SearchBible());
        clone->SetVerse(verse, true, false);
    });
    // A shortcut needs its action on a widget of the window, and the popup menu alone does not
    // provide that, so both actions are also added to the tab. The context limits F7 and Shift+F7
    // to the tab that holds the focus; with the default window-wide context, two visible tabs
    // would make the keys ambiguous. The keys work without the menu having been opened, which is
    // why the handlers test FCurrentVerses themselves.
    for (QAction *action : {ActionCopyAllVerses, ActionCopyAllRefs}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

void TFrameQuickConcordance::BuildMenu()
{
    QMenu *menu = new QMenu(this);
    PopupMenuQuickConcordanceResults = menu;
    menu->setObjectName(QStringLiteral("PopupMenuQuickConcordanceResults"));
    // Adding actions to a menu does not transfer ownership: they stay children of the tab, so the
    // tool button and the menu can share ActionLoadVerseList.
    menu->addActions(
        {ActionCopyVerse, ActionCopyAllVerses, ActionCopyAllRefs, ActionSendVerseLinkToEditor, ActionShareVerse});
    menu->addSeparator();
    menu->addActions({ActionVerseGuide, ActionRelatedVerseSearch, ActionWordCloud});
    PassageAnalysis1 = menu->addMenu(QStringLiteral("Passage Analysis"));
    PassageAnalysis1->setObjectName(QStringLiteral("PassageAnalysis1"));
    PassageAnalysis1->addActions({ActionPassageAnalysisAll, ActionPassageAnalysisVerse});
    menu->addSeparator();
    menu->addActions({ActionLoadVerseList, ActionClonePanelVerse});
    // The signal arrives before the menu is displayed, so captions, stored verses and enabled
    // states match the current selection when the user sees them.
    connect(menu, &QMenu::aboutToShow, this, &TFrameQuickConcordance::UpdateVerseActions);
}

// Brings captions, stored verses and enabled states in line with the active verse and the current
// result. The single-verse actions depend on the active verse, the others on whether the result
// holds any verse.
void TFrameQuickConcordance::UpdateVerseActions()
{
    const int verse = ActiveVerse();
    // ActiveVerse() gives -1 when there are no lines; that fails this test, and 0 is stored
    // instead, which the handlers reject.
    const bool valid = verse >= 1 && verse <= BibleVerseCount;
    const QString reference = valid && SearchBible()
                                  ? SearchBible()->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber)
                                  : QString();
    for (QAction *action : {ActionCopyVerse, ActionSendVerseLinkToEditor, ActionVerseGuide, ActionRelatedVerseSearch,
                            ActionPassageAnalysisVerse, ActionClonePanelVerse}) {
        // The verse is fixed here rather than looked up at the click, so a handler acts on the
        // verse its caption names even if the selection has moved since.
        action->setData(valid ? verse : 0);
        action->setEnabled(valid);
        action->setText(valid ? action->property("lxPrefix").toString() + u' ' + reference
                              : action->property("lxShort").toString());
    }
    // Must follow the loop, which has just appended the reference to this caption and enabled the
    // action for any valid verse. The caption goes back to its fixed text, and an editor in
    // editing state becomes a further condition.
    ActionSendVerseLinkToEditor->setText(QStringLiteral("Send Verse Link to Editor"));
    ActionSendVerseLinkToEditor->setEnabled(valid && EditorIsEditing());
    // Shown only where the desktop has a mail handler, as in the panels.
    ActionShareVerse->setVisible(ShareAvailable());
    ActionShareVerse->setData(valid ? verse : 0);
    ActionShareVerse->setEnabled(valid && ShareAvailable());
    // Built separately from the loop because the dots come after the reference: "Share ", the
    // reference, then "...". Without a valid verse it reads "Share Verse...".
    ActionShareVerse->setText((valid ? QStringLiteral("Share ") + reference : QStringLiteral("Share Verse")) +
                              QStringLiteral("..."));
    const bool any = !FCurrentVerses.empty();
    for (QAction *action :
         {ActionCopyAllVerses, ActionCopyAllRefs, ActionRelatedVersesAll, ActionPassageAnalysisAll, ActionWordCloud})
        action->setEnabled(any);
    // The word cloud's window registers itself with the program.
    ActionWordCloud->setVisible(PassageCloudFormAvailable());
    // Disabling a QMenu also greys its entry in the parent menu, so without result verses the
    // submenu cannot be opened, not even for its single-verse item.
    PassageAnalysis1->setEnabled(any);
}

// Groups the result afresh on each call, so the ranges follow the current FCurrentVerses. Without
// a Bible to group by, the list is empty even if there are verses.
TVerseRangeList TFrameQuickConcordance::ResultRanges() const
{
    return SearchBible() ? GroupVersesIntoRanges(FCurrentVerses, *SearchBible(), true) : TVerseRangeList();
}
