// Going to a verse with the "Sync" options, verse stepping and the Verse Guide panel.
#include "shell/LXGoToVerse.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "settings/LXSettings.h"
#include "shell/LXMainMenu.h"

#include <QAction>
#include <QKeySequence>

#include <algorithm>

// Moves the program to a verse and brings the commentary panel, the Verse Guide, the Bible panel
// and the omni search box along. A direct jump goes through DoGoToVerseActions and Alt+Up or
// Alt+Down through StepVerse; both call GoToVerseSync before moving the Bible panel and end by
// storing the range list in FLastGTV, from which the next step starts. Taking the verse from the
// commentary is a direct jump with one flag set, so that the commentary isn't reloaded from
// itself. The variable below is set around each synchronisation step and read in LoadVerseGuide,
// which then fills its panel without showing it.
bool SuppressAutoShowPanels = false;

namespace {

// Sets SuppressAutoShowPanels for one synchronisation step, also when it raises.
class TSuppressAutoShow
{
public:
    TSuppressAutoShow() { SuppressAutoShowPanels = true; }
    // Clears the flag instead of putting back an earlier value, so two guards must not be nested:
    // the inner one would end the suppression of the outer one.
    ~TSuppressAutoShow() { SuppressAutoShowPanels = false; }
    TSuppressAutoShow(const TSuppressAutoShow &) = delete;
    TSuppressAutoShow &operator=(const TSuppressAutoShow &) = delete;
};

// The verse count of the chapter that holds the verse, as the reference Bible's records give it.
int ChapterVerseCount(const TLXBibleModule &bible, int verseIndex)
{
    int32_t book = 0, chapter = 0, verse = 0;
    bible.GetReference(verseIndex, book, chapter, verse);
    // Verse 255 is a number beyond the end of a chapter; the count relies on GetVerseNum settling
    // on the chapter's last verse, whose number within the chapter is then the count.
    return bible.GetVerseForVerseNum(bible.GetVerseNum(book, chapter, 255));
}

} // namespace

void TLXGoToVerse::DoGoToVerseActions(TVerseRangeList &tvl, int newVerse)
{
    if (tvl.empty() || !ReferenceBible)
        return;
    LastBibleVerse = newVerse;
    TVerseRange &first = tvl.front();
    // Caps the length, not the end of the chapter: with First 10 in a chapter of 31 verses, Last
    // becomes at most 10 + 31 - 1 = 40, even if the chapter ends earlier. Later ranges in the list
    // stay as they are, and the caller sees the changed first range.
    first.Last = std::min(first.Last, first.First + ChapterVerseCount(*ReferenceBible, first.First) - 1);
    GoToVerseSync(tvl, newVerse, true);
    if (ILXBibleViewer *bible = FMain.FrameBible())
        bible->SetVerse(newVerse, true, false);
    // After the Bible panel, which shows its single verse in the box: a passage keeps the whole passage there.
    if (first.First != first.Last)
        FMain.UpdateOmniSearchText(
            ReferenceBible->ReadableVerseRefs(tvl, false, false, true, DefaultOmitSingleBookChapterNumber));
    // Stored after the panels have moved, so the next step starts from this whole list whatever
    // was remembered during those calls.
    FLastGTV = tvl;
}

void TLXGoToVerse::GoToVerseSync(const TVerseRangeList &vrl, int verse, bool allowVerseGuide)
{
    ILXCommentViewer *commentary = FMain.FrameComment();
    // The flag is set while the verse comes from the commentary itself; without this test the
    // panel would be reloaded with the entry it already shows.
    if (!FSettingVerseFromCommentary && SyncGTVCommentary && !CommentaryModules.empty() && commentary) {
        const TSuppressAutoShow suppress;
        if (GTVCmtyAction == 0) {
            // Verses count from 1 and commentary entries from 0, hence verse - 1 here and below. A
            // GTVCmtyAction other than 0 or 1 leaves the commentary alone.
            commentary->LoadEntryTextByVerse0(verse - 1, true);
        } else if (GTVCmtyAction == 1) {
            size_t index = 0;
            // Stops at the last index even without a match, so the index stays valid: with three
            // modules and an unknown favourite title it ends at 2 and the last module is loaded.
            // The list is known not to be empty here.
            while (index + 1 < CommentaryModules.size() &&
                   CommentaryModules[index]->ShortTitle() != GTVCmtyFavoriteModule)
                ++index;
            commentary->LoadModuleAndEntryByVerse0(static_cast<int>(index), verse - 1, false, 0, 0, -1, true);
        }
    }
    const bool anyLibrary = !CommentaryModules.empty() || !BookModules.empty();
    if (anyLibrary && SyncGTVVerseGuide && allowVerseGuide && !vrl.empty()) {
        const TSuppressAutoShow suppress;
        ILXBibleViewer *biblePanel = FMain.FrameBible();
        // The caption is worded by the Bible on view, so that its book names match what the user
        // is reading; the reference Bible stands in when the panel has none.
        const TLXBibleModule *bible =
            biblePanel && biblePanel->CurrentBible() ? biblePanel->CurrentBible() : ReferenceBible;
        if (!bible)
            return;
        const QString caption = QStringLiteral("Verse Guide: ") +
                                bible->ReadableVerseRefs(vrl, true, true, true, DefaultOmitSingleBookChapterNumber);
        // The caption names the whole list, while the guide is loaded for the first range alone.
        LoadVerseGuide(vrl.front().First, vrl.front().Last, caption, false);
    }
}

void TLXGoToVerse::LoadVerseGuide(int first, int last, const QString &desc, bool noDock)
{
    QWidget *docking =
        FActiveVerseGuide && FHooks.DockingControlOf ? FHooks.DockingControlOf(FActiveVerseGuide) : nullptr;
    // An open guide is reused: its dock gets the new caption, and it comes into view unless a
    // synchronisation step is running. A guide without a docking control is just refilled below.
    if (FActiveVerseGuide && docking) {
        if (FHooks.SetDockCaption)
            FHooks.SetDockCaption(docking, desc);
        if (!SuppressAutoShowPanels) {
            if (FHooks.RestoreMaximizedPanel)
                FHooks.RestoreMaximizedPanel();
            FMain.ForceShowDockedControl(docking);
        }
    }
    // The pointer is a QPointer and turns null when the panel is destroyed, so a closed guide is
    // replaced by a new one here.
    if (!FActiveVerseGuide && FHooks.NewVerseGuidePanel)
        FActiveVerseGuide = FHooks.NewVerseGuidePanel(desc, noDock);
    if (FActiveVerseGuide && FHooks.LoadVerseGuide)
        FHooks.LoadVerseGuide(FActiveVerseGuide, first, last, desc, VGPSortByBook);
}

TVerseRangeList TLXGoToVerse::GetLastGoToVerse() const
{
    if (!FLastGTV.empty())
        return FLastGTV;
    ILXBibleViewer *bible = FMain.FrameBible();
    if (!bible)
        return {};
    return {TVerseRange{bible->Verse(), bible->Verse()}};
}

void TLXGoToVerse::AfterResourceDocumentUpdate()
{
    if (FHooks.RequestDocumentIdleUpdates)
        FHooks.RequestDocumentIdleUpdates();
    if (ILXBibleViewer *bible = FMain.FrameBible())
        LastBibleVerse = bible->Verse();
}

void TLXGoToVerse::StepVerse(bool forward)
{
    const TVerseRangeList last = GetLastGoToVerse();
    if (last.empty() || !ReferenceBible)
        return;
    const int count = ReferenceBible->NumberOfVerses();
    // With last ranges 5..8 and 20..22, forward gives 21 and back gives 4. The wrapping below
    // turns 0 into the last verse and count + 1 into 1.
    int verse = forward ? last.back().First + 1 : last.front().First - 1;
    if (verse < 1)
        verse = count;
    if (verse > count)
        verse = 1;
    TVerseRangeList list{TVerseRange{verse, verse}};
    FMain.UpdateOmniSearchText(ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber));
    GoToVerseSync(list, verse, !DblClickBibleTagTGuide);
    if (ILXBibleViewer *bible = FMain.FrameBible())
        bible->SetVerse(verse, true, false);
    FLastGTV = list;
}

void TLXGoToVerse::SetActiveVerseFromCommentary()
{
    ILXCommentViewer *commentary = FMain.FrameComment();
    if (!commentary || !ReferenceBible)
        return;
    // Entry 0 is verse 1. A negative entry, as when nothing is loaded, gives 0 or less and is
    // turned away by the range check.
    const int verse = commentary->Entry() + 1;
    if (verse < 1 || verse > ReferenceBible->NumberOfVerses())
        return;
    // Restored however the step ends, so a failure never leaves the commentary sync switched off.
    struct TRestore
    {
        bool &Flag;
        ~TRestore() { Flag = false; }
    } restore{FSettingVerseFromCommentary};
    FSettingVerseFromCommentary = true;
    TVerseRangeList list{TVerseRange{verse, verse}};
    DoGoToVerseActions(list, verse);
}

bool TLXGoToVerse::CanSetActiveVerseFromCommentary() const
{
    return !CommentaryModules.empty() && FMain.GetCommentaryPanelShowing();
}

QString TLXGoToVerse::SetActiveVerseFromCommentaryHint() const
{
    ILXCommentViewer *commentary = FMain.FrameComment();
    if (CommentaryModules.empty() || !commentary || commentary->Entry() < 0 || !ReferenceBible)
        return {};
    return QStringLiteral("Set the active verse from the commentary panel (") +
           ReferenceBible->ReadableVerseRef(commentary->Entry() + 1, false, DefaultOmitSingleBookChapterNumber) + u')';
}

void TLXGoToVerse::UpdateSetActiveVerseAction(QAction *action) const
{
    action->setEnabled(CanSetActiveVerseFromCommentary());
    const QString hint = SetActiveVerseFromCommentaryHint();
    action->setStatusTip(hint);
    // Without a hint the action's own text is used, so the tooltip still says something.
    action->setToolTip(hint.isEmpty() ? action->text() : hint);
}

TLXGoToVerse::TActions TLXGoToVerse::CreateActions(QWidget *parent)
{
    TActions actions;
    actions.ActionGTVDec = new QAction(QStringLiteral("Previous Verse"), parent);
    actions.ActionGTVDec->setObjectName(QStringLiteral("ActionGTVDec"));
    actions.ActionGTVDec->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    // The action is its own context object, so the connection ends with it. The lambda holds this,
    // which therefore has to outlive the actions.
    QObject::connect(actions.ActionGTVDec, &QAction::triggered, actions.ActionGTVDec, [this] { GoToPreviousVerse(); });
    actions.ActionGTVInc = new QAction(QStringLiteral("Next Verse"), parent);
    actions.ActionGTVInc->setObjectName(QStringLiteral("ActionGTVInc"));
    actions.ActionGTVInc->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    QObject::connect(actions.ActionGTVInc, &QAction::triggered, actions.ActionGTVInc, [this] { GoToNextVerse(); });
    QAction *fromCommentary = new QAction(QStringLiteral("Set Active Verse from Commentary Panel"), parent);
    fromCommentary->setObjectName(QStringLiteral("ActionSetActiveVerseFromCommentary"));
    fromCommentary->setShortcuts(CtrlAltFunctionKeys(Qt::Key_F12));
    QObject::connect(fromCommentary, &QAction::triggered, fromCommentary, [this] { SetActiveVerseFromCommentary(); });
    actions.ActionSetActiveVerseFromCommentary = fromCommentary;
    for (QAction *action : {actions.ActionGTVDec, actions.ActionGTVInc, fromCommentary}) {
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding the actions to the widget makes their shortcuts work in its window even while no
        // menu or toolbar holds them.
        parent->addAction(action);
    }
    return actions;
}
