// The Bible panel's display options: margin toggles and how they exclude each other, the action states, the margin
// button's hint, the markup button's state and the compare version.
#include "panels/lxFrame_BibleView.h"

#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_PassageCloud.h"
#include "engine/bible/LX5Bible.h"
#include "panels/lxPanelHooks.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

// --- switches

bool TFrameBibleView::MarginOn() const
{
    // Two separate switches decide this: the view's own flag and the panel's paragraph mode, which
    // shows no margin. Either one alone turns the margin off.
    return !FFrameResourceView1->HideMargin && !FViewProperties.ParaMode;
}

// The option is passed as a pointer to member, so one method serves any bool in the view
// properties. With the margin off, an option that is already true stays true and becomes visible;
// toggling it blindly would switch off something the user cannot see.
void TFrameBibleView::ToggleMarginItem(bool TPropertiesBibleView::*item)
{
    if (!MarginOn()) {
        // The item is switched on and made visible.
        FFrameResourceView1->HideMargin = false;
        FViewProperties.ParaMode = false;
        FViewProperties.*item = true;
    } else {
        FViewProperties.*item = !(FViewProperties.*item);
        FViewProperties.ParaMode = false;
    }
    Reload(false);
}

void TFrameBibleView::ShowMarginExecute()
{
    // In paragraph mode the command always ends with a visible margin. HideMargin may still be
    // true from earlier, so leaving the mode alone would not be enough.
    if (FViewProperties.ParaMode) {
        FViewProperties.ParaMode = false;
        FFrameResourceView1->HideMargin = false;
    } else {
        FFrameResourceView1->HideMargin = !FFrameResourceView1->HideMargin;
    }
    Reload(false);
}

void TFrameBibleView::ToggleParaModeExecute()
{
    // HideMargin is not touched, so a margin that was hidden before paragraph mode is still hidden
    // after it.
    FViewProperties.ParaMode = !FViewProperties.ParaMode;
    Reload(false);
}

// --- states

void TFrameBibleView::UpdateActionStates()
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    const bool marginOn = MarginOn();
    TLXBibleModule *compare = FFrameResourceView1->CompareBible;
    // This is the mode the view was last given, which can differ from FViewProperties until the
    // properties are handed over. The compare state follows the view, the other toggles follow the
    // panel's properties.
    const bool viewParaMode = FFrameResourceView1->BibleViewProperties().ParaMode;

    // Margin items look unchecked while the margin is off, even if their option is set. This
    // matches ToggleMarginItem, where a click in that state brings the item into view.
    ActionToggleCommentaryLinks->setChecked(FViewProperties.LinkCommentaries && marginOn);
    ActionToggleCommentaryLinks->setEnabled(!FFrameResourceView1->CommentaryModules.empty());
    // Footnotes in either the main or the compare Bible are enough to make the toggle useful.
    ActionToggleFootnotes->setEnabled(bible->HasFootnotes() || (compare && compare->HasFootnotes()));
    ActionToggleFootnotes->setChecked(FViewProperties.ShowFootnotes && marginOn);
    ActionToggleDictionaryLinks->setChecked(FViewProperties.LinkDictionaries && marginOn);
    ActionToggleDictionaryLinks->setEnabled(!FFrameResourceView1->DictionaryModules.empty());

    // A cloned frame offers no back or forward, even if its lists have entries.
    const bool canBack = !FBackList.empty() && !FClonedFrame;
    ActionBack->setEnabled(canBack);
    ActionBack->setIcon(Icon(canBack ? 53 : 75));
    const bool canForward = !FForwardList.empty() && !FClonedFrame;
    ActionForward->setEnabled(canForward);
    ActionForward->setIcon(Icon(canForward ? 54 : 76));

    ActionToggleParaMode->setChecked(FViewProperties.ParaMode);
    // Without a user commentary there is nothing to edit, so the action is off and unchecked, but
    // the stored option keeps its value for when one is added.
    const bool userCommentaries = !UserCommentaryModules.empty();
    ActionToggleEditLinks->setEnabled(userCommentaries);
    ActionToggleEditLinks->setChecked(userCommentaries && FViewProperties.ShowEditLinks && marginOn);
    ActionShowMargin->setChecked(marginOn);
    ActionShowMargin->setIcon(Icon(marginOn && MarginHasNoLibraryLinks() ? 86 : 58));

    ActionToggleCompare->setChecked(compare && !viewParaMode);
    // The remark is bold exactly when it applies.
    const bool remarkApplies = compare == bible || FViewProperties.LastCompareVersion == bible->ShortTitle();
    const QString open = remarkApplies ? QStringLiteral("<b>") : QString();
    const QString close = remarkApplies ? QStringLiteral("</b>") : QString();
    // The title is escaped because the tip is HTML: an ampersand becomes &amp;. Passing all three
    // values to one arg call also means that a title containing %2 is not taken for a placeholder.
    ActionToggleCompare->setToolTip(
        QStringLiteral("Toggle compare mode (<b>%1</b>)<br>%2Only visible when compare version differs from selected "
                       "version.%3<br>Right-click to change compare version.")
            .arg(FViewProperties.LastCompareVersion.toHtmlEscaped(), open, close));

    ActionApplyHighlight->setEnabled(FViewProperties.ShowUserHighlights);
    ActionApplyLastHighlightAction->setEnabled(FViewProperties.ShowUserHighlights);
    RzToolButtonCloud->setVisible(PassageCloudFormAvailable());
}

void TFrameBibleView::UpdateMarkupButton()
{
    const bool enabled = FViewProperties.ShowUserHighlights;
    RzToolButtonMarkup->setEnabled(enabled);
    const QString hint = enabled ? QStringLiteral("Highlighting and Underlining")
                                 : QStringLiteral("Highlighting and Underlining currently disabled.<br>"
                                                  "Enable on Bible menu.");
    // The button takes its action's hint whenever the action changes: the hint lives on the action.
    ActionApplyLastHighlightAction->setToolTip(hint);
    RzToolButtonMarkup->setToolTip(hint);
}

bool TFrameBibleView::MarginHasNoLibraryLinks() const
{
    // With the margin hidden or both kinds of links switched off, missing links are the user's
    // choice and not worth a notice. Paragraph mode is not tested here; UpdateActionStates adds
    // that check itself for the icon.
    if (FFrameResourceView1->HideMargin || !(FViewProperties.LinkCommentaries || FViewProperties.LinkDictionaries))
        return false;
    // One linked book or commentary is enough to give false. With no modules at all both loops are
    // skipped and the answer is true.
    for (const TLXDictionaryModule *book : BookModules)
        if (book->Link)
            return false;
    for (const TLXCommentaryModule *commentary : CommentaryModules)
        if (commentary->Link)
            return false;
    return true;
}

// --- the margin button's hint

QString TFrameBibleView::MarginButtonHint() const
{
    QString hint = ActionShowMargin->toolTip();
    if (!ActionShowMargin->shortcut().isEmpty())
        hint +=
            QStringLiteral(" (") + ActionShowMargin->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
    if (TLXReferenceSet *set = MainFormIntf ? MainFormIntf->GetRefSetControllingLinks() : nullptr) {
        // Without a global list, or with a set that is not in it, the index is -1 and the sentence
        // about the controlling set is left out.
        const int index = GlobalReferenceSets ? GlobalReferenceSets->IndexOf(set) : -1;
        if (index >= 0)
            hint += QStringLiteral("<br><br>Your Bible margin links are currently controlled by the module set: "
                                   "<br><b>") +
                    GlobalReferenceSets->GetReferenceSetName(index).toHtmlEscaped() + QStringLiteral("</b>");
    }
    if (MarginHasNoLibraryLinks())
        hint += QStringLiteral("<br><br><b>You do not have any library modules included in your Bible margin link "
                               "settings, so your margin does not contain any links. Right-click and choose "
                               "\"Select items for Bible Margin Links\" to add books and commentaries to your "
                               "Bible margin.</b>");
    hint += QStringLiteral("<br><br>Right-click for options.");
    return hint;
}

void TFrameBibleView::ShowMarginButtonHint(const QPoint &globalPos)
{
    // The hint starts as plain text but contains tags further on; the qt element makes the tooltip
    // treat all of it as rich text.
    QToolTip::showText(globalPos, QStringLiteral("<qt>") + MarginButtonHint() + QStringLiteral("</qt>"),
                       RzToolButtonMargin);
}

bool TFrameBibleView::eventFilter(QObject *watched, QEvent *event)
{
    // The hint is built each time the tip is asked for, so it follows the current shortcut, module
    // set and links. Returning true keeps the button from showing its own fixed tip as well.
    if (watched == RzToolButtonMargin && event->type() == QEvent::ToolTip) {
        ShowMarginButtonHint(static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return TovDPIAwareFrame_Base::eventFilter(watched, event);
}

// --- the compare version

TLXBibleModule *TFrameBibleView::CurrentCompareBible() const
{
    return FFrameResourceView1->CompareBible;
}

void TFrameBibleView::SetCurrentCompareBible(TLXBibleModule *value)
{
    // Setting the shown compare Bible again only matters to leave paragraph mode.
    if (value == FFrameResourceView1->CompareBible && !FViewProperties.ParaMode)
        return;
    SetCompareBible(value);
}

void TFrameBibleView::SetCompareBible(TLXBibleModule *b)
{
    // Switching compare off with null keeps the last title, so that DoToggleCompare can bring the
    // same version back.
    if (b)
        FViewProperties.LastCompareVersion = b->ShortTitle();
    FViewProperties.ShowCompare = b != nullptr;
    const bool viewParaMode = FFrameResourceView1->BibleViewProperties().ParaMode;
    // Choosing the Bible that is already set still needs a redraw if the view is in paragraph
    // mode, because compare is not shown there.
    if (b != FFrameResourceView1->CompareBible || (b && viewParaMode)) {
        FFrameResourceView1->CompareBible = b;
        FViewProperties.ParaMode = false;
        // The view must have the new compare Bible and properties before Reload, or the page would
        // be drawn with the old mode.
        FFrameResourceView1->SetViewProperties(FViewProperties);
        Reload(false);
    } else {
        UpdateActionStates();
    }
}

void TFrameBibleView::DoToggleCompare()
{
    // A compare Bible that is set but covered by paragraph mode counts as off, so the toggle then
    // leaves paragraph mode and shows it instead of removing it.
    if (FFrameResourceView1->CompareBible && !FFrameResourceView1->BibleViewProperties().ParaMode) {
        SetCompareBible(nullptr);
        return;
    }
    // If no Bible matches the remembered title, the user is asked to choose one.
    if (TLXBibleModule *last = FindBibleByShortTitle(FViewProperties.LastCompareVersion))
        SetCompareBible(last);
    else
        DoSelectCompareDlg(cmdpToolbar);
}

void TFrameBibleView::DoSelectCompareDlg(TCompareModuleDlgPlacement placement)
{
    // The dialog is an optional hook; if none is installed the command does nothing.
    const auto &choose = PanelHooks().SelectModuleFromTreeAt;
    if (!choose)
        return;
    QWidget *anchor = nullptr;
    if (placement == cmdpFrame)
        anchor = this;
    else if (placement == cmdpToolbar)
        anchor = RzToolButtonCompare;
    // The dialog opens on the current compare Bible or else the last one used. If neither is
    // found, nothing is preselected.
    TLXBibleModule *preselected = FFrameResourceView1->CompareBible;
    if (!preselected)
        preselected = FindBibleByShortTitle(FViewProperties.LastCompareVersion);
    // The entry for disabling is offered only while a comparison is actually on the page.
    const bool showNone = FFrameResourceView1->CompareBible && !FFrameResourceView1->BibleViewProperties().ParaMode;
    TLXModuleRef selected;
    // The compare version changes only if the hook returns true. A result without a Bible reaches
    // SetCurrentCompareBible as null, which turns compare off.
    if (choose(anchor, placement == cmdpFrame, QStringLiteral("Select Compare Version"),
               QStringLiteral("Select a Bible Module to use as the Compare Version."), QStringLiteral("Disable"), true,
               false, false, false, showNone, preselected, selected))
        SetCurrentCompareBible(selected.Bible());
}
