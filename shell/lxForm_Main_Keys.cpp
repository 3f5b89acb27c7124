// The keys the main window claims application-wide (typing into the reference box from anywhere, the verse-list
// copy keys, module shortcuts), showing a module by its shortcut, and the list of every shortcut of the program.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/Exception.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "settings/CustomShortcuts.h"
#include "shell/LXResultsPanels.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovShortCutKeys.h"
#include "uikit/ovShortcutList.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include <algorithm>

namespace {

// Ctrl+K, the reference Bible's shortcut of a first start.
constexpr TShortCut DefaultBibleShortcut = scCtrl | 'K';

// The characters that start a search when typed outside an edit box, besides letters and digits.
const QString SearchStartCharacters = QStringLiteral("!&()*=?^_|~\"");

} // namespace

bool TMain::IsEditControl(const QWidget *widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
        qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

QAction *TMain::MainWindowActionFor(TShortCut shortcut) const
{
    const auto actions = findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        // Qt fires only the shortcuts of enabled, visible actions.
        if (!action->isEnabled() || !action->isVisible())
            continue;
        const auto keys = action->shortcuts();
        for (const QKeySequence &key : keys)
            if (KeySequenceToShortCut(key) == shortcut)
                return action;
    }
    return nullptr;
}

bool TMain::MainWindowActionHas(TShortCut shortcut) const
{
    return MainWindowActionFor(shortcut) != nullptr;
}

namespace {

bool HasKey(const QList<QKeySequence> &keys, TShortCut shortcut)
{
    return std::any_of(keys.begin(), keys.end(),
                       [shortcut](const QKeySequence &key) { return KeySequenceToShortCut(key) == shortcut; });
}

// Whether a shortcut bound to owner with this context is live while focus has the focus.
bool ContextReaches(Qt::ShortcutContext context, const QWidget *owner, const QWidget *focus)
{
    switch (context) {
    case Qt::WidgetShortcut:
        return owner == focus;
    case Qt::WidgetWithChildrenShortcut:
        return focus && (owner == focus || owner->isAncestorOf(focus));
    case Qt::WindowShortcut:
    case Qt::ApplicationShortcut:
        return true;
    }
    return false;
}

// One of the window's own commands, or its own QShortcut, is live with this key.
bool WindowCommandHas(QWidget *window, const QWidget *focus, TShortCut shortcut)
{
    QList<QAction *> actions = window->findChildren<QAction *>();
    actions += window->actions();
    for (const QAction *action : std::as_const(actions)) {
        if (!action->isEnabled() || !HasKey(action->shortcuts(), shortcut))
            continue;
        const auto objects = action->associatedObjects();
        for (const QObject *object : objects) {
            const auto *owner = qobject_cast<const QWidget *>(object);
            if (owner && owner->window() == window && ContextReaches(action->shortcutContext(), owner, focus))
                return true;
        }
    }
    // Alt with a letter of an underlined caption: a button or menu of the window.
    if ((shortcut & (scAlt | scCtrl)) == scAlt) {
        const auto buttons = window->findChildren<QAbstractButton *>();
        for (const QAbstractButton *button : buttons)
            if (button->isVisible() && button->isEnabled() &&
                KeySequenceToShortCut(QKeySequence::mnemonic(button->text())) == shortcut)
                return true;
        const auto bars = window->findChildren<QMenuBar *>();
        for (const QMenuBar *bar : bars)
            for (const QAction *item : bar->actions())
                if (item->isVisible() && KeySequenceToShortCut(QKeySequence::mnemonic(item->text())) == shortcut)
                    return true;
    }
    const auto shortcuts = window->findChildren<QShortcut *>();
    for (const QShortcut *own : shortcuts) {
        const auto *owner = qobject_cast<const QWidget *>(own->parent());
        if (own->isEnabled() && owner && HasKey(own->keys(), shortcut) && ContextReaches(own->context(), owner, focus))
            return true;
    }
    return false;
}

} // namespace

bool TMain::OtherWindowClaims(QWidget *window, QKeyEvent *keyEvent, TShortCut shortcut)
{
    // A dialog's F1 presses its Help button.
    if (auto *dialog = qobject_cast<TovDlg_Base *>(window); dialog && keyEvent->key() == Qt::Key_F1 &&
                                                            dialog->HelpBtn && dialog->HelpBtn->isVisible() &&
                                                            dialog->HelpBtn->isEnabled())
        return true;
    QWidget *focus = window->focusWidget();
    if (focus) {
        // The control's own answer to the key, as Qt asks it before any shortcut fires.
        QKeyEvent ask(QEvent::ShortcutOverride, keyEvent->key(), keyEvent->modifiers(), keyEvent->text(),
                      keyEvent->isAutoRepeat(), static_cast<ushort>(keyEvent->count()));
        ask.ignore();
        FAskingFocusForKey = true;
        QCoreApplication::sendEvent(focus, &ask);
        FAskingFocusForKey = false;
        if (ask.isAccepted())
            return true;
    }
    return WindowCommandHas(window, focus, shortcut);
}

bool TMain::ApplicationShortCut(QKeyEvent *keyEvent)
{
    if (FAskingFocusForKey || !isEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const TShortCut shortcut = KeyCombinationToShortCut(keyEvent->keyCombination());
    if (TypeToSearch(keyEvent))
        return true;
    if (shortcut == scNone)
        return false;
    // Another of the program's windows keeps the keys it uses itself; the rest come here, as in the main window.
    QWidget *active = QApplication::activeWindow();
    const bool otherWindow = active && active != this;
    if (otherWindow && OtherWindowClaims(active, keyEvent, shortcut))
        return false;
    // The verse-list copy keys reach the list from any window.
    for (const char *name : {"ActionCopyAllVersesFromVerseList", "ActionCopyAllReferencesFromVerseList"})
        if (QAction *copy = Action(QString::fromLatin1(name));
            copy && copy->isEnabled() && KeySequenceToShortCut(copy->shortcut()) == shortcut) {
            copy->trigger();
            return true;
        }
    if (ILXVerseListPanel *list = FResults->ActiveVerseList())
        if (auto *toggle = list->PanelWidget()->findChild<QAction *>(QStringLiteral("ActionToggleConcordanceView"));
            toggle && toggle->isEnabled() && KeySequenceToShortCut(toggle->shortcut()) == shortcut) {
            toggle->trigger();
            return true;
        }
    // Inside the main window its own commands win; in other windows a module shortcut comes first.
    if (!otherWindow && MainWindowActionHas(shortcut))
        return false;
    if (HandleCustomShortcut(shortcut, false))
        return true;
    // Last, the main window's commands serve every other window of the program.
    if (otherWindow)
        if (QAction *command = MainWindowActionFor(shortcut)) {
            command->trigger();
            return true;
        }
    return false;
}

bool TMain::TypeToSearch(QKeyEvent *keyEvent)
{
    if (!RzPanelOmniSearch->isVisible())
        return false;
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QWidget *active = QApplication::activeWindow();
    const auto *floating = qobject_cast<QDockWidget *>(active);
    if (active != this && !(floating && floating->parentWidget() == aqDockingSite1) &&
        !qobject_cast<TFormReadingSchedule *>(active))
        return false;
    if (IsEditControl(QApplication::focusWidget()))
        return false;
    // The characters the key types in the user's keyboard layout.
    const QString text = keyEvent->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (!first.isLetterOrNumber() && !SearchStartCharacters.contains(first))
        return false;
    FrameOmniSearch1->DoFocus(true, text);
    return true;
}

bool TMain::HandleCustomShortcut(TShortCut shortcut, bool onlyCheck)
{
    TlxCustomShortcut found;
    if (!GlobalCustomShortcuts.ShortcutInfo(shortcut, true, found))
        return false;
    const TLXModuleRef module = found.Module();
    if (found.ShortcutAction != csaModule || !IsOpenModule(module))
        return false;
    if (!onlyCheck)
        FocusToModule(module);
    return true;
}

void TMain::FocusToModule(TLXModuleRef module)
{
    if (TLXBibleModule *bible = module.Bible()) {
        ShowBibleView();
        if (FFrameBible) {
            FFrameBible->SetCurrentBible(bible);
            FFrameBible->FocusViewer();
        }
    } else if (TLXCommentaryModule *commentary = module.Commentary()) {
        int index = static_cast<int>(CommentaryModules.size()) - 1;
        while (index > 0 && CommentaryModules[static_cast<size_t>(index)] != commentary)
            --index;
        ShowCommentary();
        if (FFrameComment) {
            FFrameComment->LoadModuleAndEntryByVerse0(std::max(index, 0), FFrameComment->Entry(), false, 0, 0, -1,
                                                      true);
            FFrameComment->FocusViewer();
        }
    } else if (TLXDictionaryModule *book = module.Library()) {
        ShowDictionary();
        if (FFrameDict) {
            FFrameDict->SetDictByClass(book);
            FFrameDict->FocusViewer();
        }
    }
}

void TMain::AddDefaultBibleShortcut()
{
    if (!ReferenceBible || GlobalCustomShortcuts.GetIndexOfShortcut(DefaultBibleShortcut, false) >= 0)
        return;
    try {
        GlobalCustomShortcuts.Add(DefaultBibleShortcut, csaModule, ReferenceBible);
    } catch (const Exception &) {
        // A store that refuses it leaves the user without the default; nothing else depends on it.
    }
}

std::unique_ptr<TovShortcutList> TMain::GetNewCompleteShortcutList(bool forCustomCheck, bool includeCustom)
{
    std::unique_ptr<TovShortcutList> list = NewShortcutList();
    // The verse-list and results-tree commands count even while no such panel is open.
    auto verseList = std::make_unique<TFrameVerseListView>(this);
    auto resultsTree = std::make_unique<TFrameSearchResultsTree>(this);
    verseList->hide();
    resultsTree->hide();
    const TEditorFormClass editorClass = GetEditorFormClass();
    bool editorSeen = false;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == this) {
            AddShortcutsToList(this, QStringLiteral("Main"), *list);
        } else if (window->inherits("TFormImageViewer")) {
            AddShortcutsToList(window, QStringLiteral("Image Viewer"), *list);
        } else if (editorClass.MetaObject && window->metaObject()->inherits(editorClass.MetaObject)) {
            AddShortcutsToList(window, QStringLiteral("Editor"), *list);
            editorSeen = true;
        } else if (!forCustomCheck && window->isVisible() && !window->inherits("QMenu")) {
            AddShortcutsToList(window, window->windowTitle(), *list);
        }
    }
    if (!editorSeen && editorClass.CreateTemporary)
        if (std::unique_ptr<QWidget> editor = editorClass.CreateTemporary())
            AddShortcutsToList(editor.get(), QStringLiteral("Editor"), *list);
    if (includeCustom)
        for (int i = 0; i < GlobalCustomShortcuts.Count(); ++i) {
            TlxCustomShortcut shortcut = GlobalCustomShortcuts.GetItem(i);
            list->Add(shortcut.Caption() + QStringLiteral(" (") + shortcut.ShortcutCaption() + u')',
                      ShortCutToKeySequence(shortcut.Shortcut));
        }
    return list;
}
