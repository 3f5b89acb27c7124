// The entry editor's link insertions: links to entries of books and commentaries (named or in this module), links
// that run a Bible, book or commentary search, and verse references in the standard form between hash signs.
#include "authoring/LXEditorLinks.h"
#include "authoring/editor/LXEditorCodeView.h"
#include "authoring/editor/LXEditorDesignView.h"
#include "authoring/editor/lxDlg_EntryLinkSelection.h"
#include "authoring/editor/lxDlg_InsertVerseRefsLink.h"
#include "authoring/editor/lxDlg_ModuleSearchLink.h"
#include "authoring/editor/lxForm_Editor.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/refs/VerseRefStringParser.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "platform/Exception.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

// Builds the six link actions and the two dialogs the window keeps, then puts the actions into the
// menu whose text is exactly "Insert". That menu must already be in MainMenuEditor: if no title
// matches, the actions are still connected but appear in no menu.
void TEditorForm::CreateLinkCommands()
{
    ActionInsertEntryLink = NewAction(QStringLiteral("Link to an Entry in Book or Commentary Module..."));
    ActionInsertSoftEntryLink = NewAction(QStringLiteral("Link to Entry in this Module..."));
    ActionInsertBibleSearchLink = NewAction(QStringLiteral("Link to a Bible Search..."));
    ActionInsertBookSearchLink = NewAction(QStringLiteral("Link to a Book search..."));
    ActionInsertCommentarySearchLink = NewAction(QStringLiteral("Link to a Commentary Search..."));
    ActionInsertVerseRefs = NewAction(QStringLiteral("Link to verse(s)..."));
    // Both dialogs live as long as the window, so what was chosen in one is still there the next
    // time. The entry link dialog is made anew for each use instead.
    FormModuleSearchLink = new TFormModuleSearchLink(this);
    FormInsertVerseRefs = new TFormInsertVerseRefs(this);

    // The link commands end the Insert menu.
    for (QAction *menuAction : MainMenuEditor->actions()) {
        // Null for a menu bar item that opens no submenu.
        QMenu *insert = menuAction->menu();
        if (!insert || menuAction->text() != u"Insert")
            continue;
        insert->addSeparator();
        insert->addAction(ActionInsertVerseRefs);
        insert->addSeparator();
        insert->addActions({ActionInsertSoftEntryLink, ActionInsertEntryLink});
        insert->addSeparator();
        insert->addActions({ActionInsertBibleSearchLink, ActionInsertBookSearchLink, ActionInsertCommentarySearchLink});
        // Modules can be opened or closed between two uses, so the titles and enabled states are
        // worked out again at each opening.
        connect(insert, &QMenu::aboutToShow, this, [this] { UpdateLinkActions(); });
    }

    // Each handler runs inside RunGuarded, because InsertEntryLink and EntryLinkStartModule refuse
    // by throwing and an exception must not leave a Qt slot.
    const auto on = [this](QAction *action, auto &&handler) {
        connect(action, &QAction::triggered, this,
                [handler = std::forward<decltype(handler)>(handler)] { RunGuarded("TEditorForm link", handler); });
    };
    on(ActionInsertEntryLink, [this] { InsertEntryLink(false); });
    on(ActionInsertSoftEntryLink, [this] { InsertEntryLink(true); });
    on(ActionInsertBibleSearchLink, [this] { InsertSearchLink(mstBibles); });
    on(ActionInsertBookSearchLink, [this] { InsertSearchLink(mstBooks); });
    on(ActionInsertCommentarySearchLink, [this] { InsertSearchLink(mstCommentaries); });
    on(ActionInsertVerseRefs, [this] { InsertVerseRefs(); });
    UpdateLinkActions();
}

// Puts the edited module's short title into the "this Module" command and switches off the book
// and commentary searches while no such module is open.
void TEditorForm::UpdateLinkActions()
{
    // The first action made stands for all six: while it is null, CreateLinkCommands has not run
    // and the others must not be touched.
    if (!ActionInsertEntryLink)
        return;
    ActionInsertSoftEntryLink->setText(
        FEditingModule ? QStringLiteral("Link to Entry in this Module (%1)...").arg(FEditingModule->ShortTitle())
                       : QStringLiteral("Link to Entry in this Module..."));
    ActionInsertBookSearchLink->setEnabled(!BookModules.empty());
    ActionInsertCommentarySearchLink->setEnabled(!CommentaryModules.empty());
}

// The parser is built over the reference Bible at the first call and kept afterwards.
// ReferenceBible is dereferenced here, so a caller has to check it first, as InsertEntryLink does.
IVerseRefStringParser &TEditorForm::VerseParser()
{
    if (!FVerseParser)
        FVerseParser = NewVerseRefStringParser(*ReferenceBible, false);
    return *FVerseParser;
}

// Hands the selected text of the current view to done. In the code view done runs before this
// returns; in the design view it runs later, when the page answers. With neither view showing it
// does not run at all, so callers put all remaining work into done.
void TEditorForm::WithSelectionText(std::function<void(const QString &)> done)
{
    if (!Memo->isHidden()) {
        // Qt separates the blocks of a selection with U+2029, not with a newline; two selected
        // lines would otherwise arrive as one line with an odd character in it.
        done(Memo->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        return;
    }
    if (!DesignVisible())
        return;
    // The window can be destroyed before the page answers; the guarded pointer then drops the
    // answer.
    QPointer<TEditorForm> self(this);
    ProfDHTMLEdit->Call(QStringLiteral("selectionText"), {}, [self, done](const QVariant &text) {
        if (self)
            done(text.toString());
    });
}

void TEditorForm::InsertTextAtCaret(const QString &text)
{
    if (!Memo->isHidden())
        Memo->insertPlainText(text);
    else
        InsertDesignText(text);
}

// Picks the module the entry dialog starts on: the one last chosen there, if its title still finds
// an open book or commentary, then the dictionary panel's, then the commentary panel's, then the
// edited one. It throws when all four fail and so never returns null.
TLXDictionaryModule *TEditorForm::EntryLinkStartModule() const
{
    if (!EditorLastInsertModuleSelection.isEmpty())
        if (TLXDictionaryModule *last = FindModuleByTitle(EditorLastInsertModuleSelection).Library())
            return last;
    if (MainFormIntf && MainFormIntf->FrameDict() && MainFormIntf->FrameDict()->CurrentDictionary())
        return MainFormIntf->FrameDict()->CurrentDictionary();
    if (MainFormIntf && MainFormIntf->FrameComment() && MainFormIntf->FrameComment()->CurrentCommentary())
        return MainFormIntf->FrameComment()->CurrentCommentary();
    if (FEditingModule)
        return FEditingModule;
    throw Exception(QStringLiteral("Invalid active module"));
}

// With thisModule true the link stays inside the edited module and the module choice is locked;
// otherwise the user may pick another module and the choice is remembered.
void TEditorForm::InsertEntryLink(bool thisModule)
{
    if (!ReferenceBible)
        return;
    TLXDictionaryModule *start = thisModule ? FEditingModule : EntryLinkStartModule();
    // Can only be met with thisModule true, as EntryLinkStartModule throws instead of returning
    // null.
    if (!start)
        throw Exception(QStringLiteral("Invalid active module"));
    QPointer<TEditorForm> self(this);
    WithSelectionText([self, start, thisModule](const QString &selected) {
        // The module may have been closed while the page answered.
        if (!self || (start != self->FEditingModule && !IsOpenModule(start)))
            return;
        TFormEntryLinkSelection dialog(self);
        dialog.SelectionInitialized = false;
        dialog.EditAnchorText->setText(selected);
        dialog.EditAnchorText->selectAll();
        dialog.SetModuleSelectable(!thisModule);
        dialog.GroupBoxModule->setEnabled(!thisModule);
        dialog.SetSelectedModule(start);
        if (ovShowModal(dialog) != mrOk || !self)
            return;
        TLXDictionaryModule *chosen = dialog.Module();
        if (!chosen || dialog.SelectedEntry().isEmpty())
            return;
        // A link within this module leaves the remembered title alone, so the next named link
        // still starts where the last one did.
        if (!thisModule)
            EditorLastInsertModuleSelection = ModuleTitle(chosen);
        TEntryLinkRequest request;
        request.Commentary = chosen->IsCommentary();
        // Left empty for a link within this module, so that the request names no module.
        request.ModuleShortTitle = thisModule ? QString() : chosen->ShortTitle();
        request.Entry = dialog.SelectedEntry();
        request.AnchorText = dialog.EditAnchorText->text();
        const QString html = EntryLinkHTML(request, self->VerseParser(), *ReferenceBible);
        if (!html.isEmpty())
            self->InsertHTMLAtCaret(html);
    });
}

// Kind is mstBibles, mstBooks or mstCommentaries and decides what the shared search dialog must
// hold before it is shown.
void TEditorForm::InsertSearchLink(int kind)
{
    if (!FIsEditing)
        return;
    QPointer<TEditorForm> self(this);
    WithSelectionText([self, kind](const QString &selected) {
        if (!self)
            return;
        TFormModuleSearchLink &dialog = *self->FormModuleSearchLink;
        dialog.SetAnchorText(selected);
        // The dialog keeps the module last chosen for the same kind, while that module is still open.
        const TLXModuleRef module = dialog.Module();
        // Tested ahead of the module's type below, so a closed module is not asked what it is. A
        // commentary also answers Library(), hence the extra Commentary() test for books: a book
        // search after a commentary search starts afresh, a second book search keeps its book.
        const bool open = IsOpenModule(module);
        if (kind == mstBibles && (!open || !module.Bible()))
            dialog.InitializeBibles();
        else if (kind == mstBooks && (!open || !module.Library() || module.Commentary()))
            dialog.InitializeBooks();
        else if (kind == mstCommentaries && (!open || !module.Commentary()))
            dialog.InitializeCommentaries();
        // The window may go away while the dialog is up. The dialog belongs to it, so self is
        // tested before Link() is read.
        if (ovShowModal(dialog) != mrOk || !self || dialog.Link().isEmpty())
            return;
        self->InsertHTMLAtCaret(AnchorHTML(dialog.Link(), dialog.AnchorText()));
    });
}

void TEditorForm::InsertVerseRefs()
{
    if (!FIsEditing)
        return;
    QPointer<TEditorForm> self(this);
    WithSelectionText([self](const QString &selected) {
        if (!self)
            return;
        TFormInsertVerseRefs &dialog = *self->FormInsertVerseRefs;
        // Without a selection the dialog is left as it was after its last use.
        if (!selected.isEmpty())
            dialog.SetRefsEntered(selected);
        if (ovShowModal(dialog) != mrOk || !self)
            return;
        const QString refs = dialog.StandardizedRefs();
        // Goes in as plain text, not as an anchor: references standardized to "John 3:16" are
        // inserted as "#John 3:16#".
        if (!refs.isEmpty())
            self->InsertTextAtCaret(u'#' + refs + u'#');
    });
}
