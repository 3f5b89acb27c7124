// The main window's focus, history and module-choice commands: the keyboard to a panel, the focused panel's history,
// stepping through the Bibles, the module choosers and the compare version, and showing a given module in its panel.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModuleFromTree.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxIntf_ModuleRefSetList.h"
#include "panels/lxPanelHooks.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXMainMenu.h"
#include "shell/LXResultsPanels.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QDockWidget>

#include <algorithm>

namespace {

template <typename TArray, typename TModule> int IndexIn(const TArray &modules, const TModule *module)
{
    const auto found = std::find(modules.begin(), modules.end(), module);
    return found == modules.end() ? -1 : static_cast<int>(found - modules.begin());
}

// The first verse-list panel and the first results tree among the direct children of a results docking control.
struct TResultsPanelParts
{
    TFrameVerseListView *VerseList = nullptr;
    TFrameSearchResultsTree *Tree = nullptr;
};

TResultsPanelParts PartsOf(QDockWidget *dock)
{
    TResultsPanelParts parts;
    if (!dock || !dock->widget())
        return parts;
    QWidget *content = dock->widget();
    QList<QWidget *> children{content};
    children += content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (!parts.VerseList)
            parts.VerseList = qobject_cast<TFrameVerseListView *>(child);
        if (!parts.Tree)
            parts.Tree = qobject_cast<TFrameSearchResultsTree *>(child);
    }
    return parts;
}

} // namespace

void TMain::CreateModuleChoiceActions()
{
    const auto add = [this](const char *name, const QString &caption, const QList<QKeySequence> &keys,
                            std::function<void()> execute) {
        QAction *action = NewAction(name, caption, keys);
        connect(action, &QAction::triggered, this, [execute = std::move(execute)]() { execute(); });
        return action;
    };
    // Alt+G and F6 both put the keyboard in the omni search box.
    add("ActionFocusQuickJump", QStringLiteral("Focus Main Search Bar"),
        {QKeySequence(Qt::ALT | Qt::Key_G), QKeySequence(Qt::Key_F6)}, [this]() { FocusMainSearchBar(); });
    add("ActionFocusQuickBibleSearch", QStringLiteral("Focus Main Search Bar"), {}, [this]() { FocusMainSearchBar(); });
    add("ActionFocusBible", QStringLiteral("Focus Bible Panel"), {QKeySequence(Qt::ALT | Qt::Key_2)}, [this]() {
        ShowBibleView();
        if (FFrameBible)
            FFrameBible->FocusViewer();
    });
    add("ActionFocusBibleSelector", QStringLiteral("Focus Bible Panel"), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)},
        [this]() {
            ShowBibleView();
            if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
                bible->FocusSelector();
        });
    add("ActionFocusBook", QStringLiteral("Focus Book Panel"), {QKeySequence(Qt::ALT | Qt::Key_3)},
        [this]() { FocusBookPanel(false); });
    add("ActionFocusBookSelector", QStringLiteral("Focus Book Panel Entry Selector"),
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3)}, [this]() { FocusBookPanel(true); });
    add("ActionFocusComment", QStringLiteral("Focus Commentary Panel"), {QKeySequence(Qt::ALT | Qt::Key_4)},
        [this]() { FocusCommentaryPanel(false); });
    add("ActionFocusCommentarySelector", QStringLiteral("Focus Commentary Panel Entry Selector"),
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_4)}, [this]() { FocusCommentaryPanel(true); });
    add("ActionFocusEditor", QStringLiteral("Focus Editor"), {QKeySequence(Qt::ALT | Qt::Key_5)}, []() {
        // Asking a program without an entry editor which module it edits would raise.
        if (EditorAvailable() && !GetEditorEditingModule().IsNull())
            EditorFocus();
    });
    add("ActionFocusVL", QStringLiteral("Focus Verse List"), {QKeySequence(Qt::ALT | Qt::Key_1)},
        [this]() { FocusResultsPanel(false); });
    add("ActionFocusVerseListModuleDropdown", QStringLiteral("Focus Search Results Module Selector"),
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)}, [this]() { FocusResultsPanel(true); });
    add("ActionFocusedViewBack", QStringLiteral("Focused Panel History Back"), {QKeySequence(Qt::ALT | Qt::Key_Left)},
        [this]() { FocusedPanelHistory(true); });
    add("ActionFocusedViewForward", QStringLiteral("Focused Panel History Forward"),
        {QKeySequence(Qt::ALT | Qt::Key_Right)}, [this]() { FocusedPanelHistory(false); });
    add("ActionNextBible", QStringLiteral("Next Bible Module"), {}, [this]() { StepBible(true); });
    add("ActionPrevBible", QStringLiteral("Previous Bible Module"), {}, [this]() { StepBible(false); });

    const auto chooser = [this, &add](const char *name, const QString &caption, const QString &hint,
                                      const QList<QKeySequence> &keys, TResourceKind kind) {
        QAction *action = add(name, caption, keys, [kind]() { TFormResourceChooser::Execute(kind); });
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    chooser("ActionResourceChooser", QStringLiteral("Select Library Module..."),
            QStringLiteral("Select a library resource from the complete list of available modules"),
            {QKeySequence(Qt::CTRL | Qt::Key_M)}, rkAll);
    TPanelMainActions &panelActions = PanelMainActions();
    panelActions.ActionChooseBible = chooser("ActionChooseBible", QStringLiteral("Select Bible..."),
                                             QStringLiteral("Select a Bible from the complete list of modules"),
                                             {QKeySequence(Qt::CTRL | Qt::Key_F10)}, rkBibles);
    panelActions.ActionChooseBook =
        chooser("ActionChooseBook", QStringLiteral("Select Book..."),
                QStringLiteral("Select a Book or Dictionary from the complete list of modules"),
                {QKeySequence(Qt::CTRL | Qt::Key_F11)}, rkBooks);
    panelActions.ActionChooseCommentary =
        chooser("ActionChooseCommentary", QStringLiteral("Select Commentary..."),
                QStringLiteral("Select a Commentary from the complete list of modules"),
                {QKeySequence(Qt::CTRL | Qt::Key_F12)}, rkCommentaries);
    add("ActionChooseUserModule", QStringLiteral("Select User Module..."), {},
        []() { TFormResourceChooser::Execute(rkUser); });

    add("ActionSetCompareVersion", QStringLiteral("Set Compare Version..."), CtrlAltFunctionKeys(Qt::Key_F10),
        [this]() {
            if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
                bible->DoSelectCompareDlg(cmdpMainForm);
        });
    add("ActionToggleCompareVersion", QStringLiteral("Toggle Compare Version Display"), {}, [this]() {
        if (auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget))
            bible->DoToggleCompare();
    });
}

void TMain::ConnectChooserHooks()
{
    TPanelHooks &hooks = PanelHooks();
    hooks.SelectModuleFromTreeAt = &::SelectModuleFromTreeAt;
    hooks.ShowModuleRefSetList = &::ShowModuleRefSetList;
    FHooks.ExecuteModuleSets = [](const QUuid &selectSet, bool collapseBibles) {
        TFormUserSets *dialog = FormUserSetsInstance();
        dialog->SetSelectedSet(
            GlobalReferenceSets && !selectSet.isNull() ? GlobalReferenceSets->ReferenceSetsByGuid(selectSet) : nullptr);
        dialog->Execute(collapseBibles);
        TLXModuleSetsResult result;
        result.Canceled = dialog->Canceled();
        result.ChangesApplied = dialog->ChangesApplied();
        return result;
    };
}

void TMain::FocusMainSearchBar()
{
    if (RzPanelOmniSearch->isHidden())
        SetToolbarVisible(RzPanelOmniSearch, true);
    FrameOmniSearch1->DoFocus(true, QString());
}

void TMain::FocusBookPanel(bool selector)
{
    auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget);
    if (BookModules.empty() || !book)
        return;
    ShowDictionary();
    if (selector)
        book->FocusSelector();
    else
        book->FocusViewer();
}

void TMain::FocusCommentaryPanel(bool selector)
{
    auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
    if (CommentaryModules.empty() || !commentary)
        return;
    ShowCommentary();
    if (selector)
        commentary->FocusSelector();
    else
        commentary->FocusViewer();
}

void TMain::FocusResultsPanel(bool selector)
{
    ShowResults();
    const TResultsPanelParts parts = PartsOf(FResults->ActiveSearchPanel());
    // The results tree has only its description until the library search tools bring its tree and selectors.
    if (selector) {
        if (parts.Tree)
            TrySetFocus(parts.Tree);
        else if (parts.VerseList)
            parts.VerseList->FocusViewer();
    } else if (parts.VerseList) {
        parts.VerseList->FocusViewer();
    } else if (parts.Tree) {
        TrySetFocus(parts.Tree);
    }
}

void TMain::FocusedPanelHistory(bool back)
{
    QWidget *frame = GetActivePanelFrame();
    if (auto *commentary = qobject_cast<TFrameCommentView *>(frame))
        back ? commentary->PerformBackIfFocusedFrame() : commentary->PerformForwardIfFocusedFrame();
    else if (auto *book = qobject_cast<TFrameDictView *>(frame))
        back ? book->PerformBackIfFocusedFrame() : book->PerformForwardIfFocusedFrame();
    else if (auto *bible = qobject_cast<TFrameBibleView *>(frame))
        back ? bible->PerformBackIfFocusedFrame() : bible->PerformForwardIfFocusedFrame();
}

void TMain::StepBible(bool next)
{
    if (BibleModules.size() < 2 || !FFrameBible)
        return;
    // Without a current Bible there is no place to step from.
    const int index = IndexIn(BibleModules, FFrameBible->CurrentBible());
    if (index < 0)
        return;
    const int count = static_cast<int>(BibleModules.size());
    const int target = next ? (index + 1) % count : (index + count - 1) % count;
    FFrameBible->SetCurrentBible(BibleModules[static_cast<size_t>(target)]);
}

void TMain::UpdateModuleChoiceActions()
{
    if (QAction *book = Action(QStringLiteral("ActionChooseBook")))
        book->setEnabled(!BookModules.empty());
    if (QAction *commentary = Action(QStringLiteral("ActionChooseCommentary")))
        commentary->setEnabled(!CommentaryModules.empty());
    QAction *toggle = Action(QStringLiteral("ActionToggleCompareVersion"));
    auto *bible = qobject_cast<TFrameBibleView *>(FFrameBibleWidget);
    if (!toggle || !bible)
        return;
    const TPropertiesBibleView properties = bible->ActiveViewProperties();
    // In paragraph mode no compare text is shown, so the toggle offers the remembered version instead.
    const TLXBibleModule *shown = properties.ParaMode ? nullptr : bible->CurrentCompareBible();
    const TLXBibleModule *remembered = FindBibleByShortTitle(properties.LastCompareVersion);
    toggle->setEnabled(true);
    if (shown) {
        toggle->setText(QStringLiteral("Disable Compare Version (%1)").arg(shown->ShortTitle()));
    } else if (remembered) {
        toggle->setText(QStringLiteral("Enable Compare Version (%1)").arg(remembered->ShortTitle()));
    } else {
        toggle->setEnabled(false);
        toggle->setText(QStringLiteral("Disable Compare Version"));
    }
}

void TMain::ShowModule(TLXModuleRef module)
{
    if (TLXBibleModule *bible = module.Bible(); bible && IndexIn(BibleModules, bible) >= 0) {
        ShowBibleView();
        if (!FFrameBible)
            return;
        if (FFrameBible->CurrentBible() != bible)
            FFrameBible->SetCurrentBible(bible);
        FFrameBible->FocusViewer();
    } else if (TLXCommentaryModule *commentary = module.Commentary();
               commentary && IndexIn(CommentaryModules, commentary) >= 0) {
        ShowCommentary();
        if (!FFrameComment)
            return;
        // The new commentary opens at the verse the old one showed.
        if (FFrameComment->CurrentCommentary() != commentary)
            FFrameComment->LoadModuleAndEntryByVerse0(IndexIn(CommentaryModules, commentary), FFrameComment->Entry(),
                                                      false, 0, 0, -1, true);
        FFrameComment->FocusViewer();
    } else if (TLXDictionaryModule *book = module.Library(); book && IndexIn(BookModules, book) >= 0) {
        auto *panel = qobject_cast<TFrameDictView *>(FFrameDictWidget);
        if (!panel)
            return;
        if (panel->CurrentDictionary() == book) {
            ShowDictionary();
            return;
        }
        // The new book opens at the entry closest to what the old one showed.
        bool goodMatch = false;
        const int entry = book->GetBestMatchingEntry(panel->vComboEdit->EditText(), goodMatch);
        ShowDictionary();
        panel->SetDictAndEntry(book, entry, 0, 0);
        panel->FocusViewer();
    }
}
