// The user's side of the imports of older note formats: choosing the file, naming the new module and watching the
// build, around the importers that do the work.
#include "authoring/windows/LXOldModuleImportRun.h"

#include "authoring/LXOldModuleImport.h"
#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/core/LXModuleLocations.h"
#include "platform/LXBuildProgress.h"
#include "settings/LXSettings.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Guides the user through importing an older note file: a file dialog, an attempt to open the
// source, a name dialog prefilled from it, then the build with its progress shown. Both entry
// points share the helpers for the file choice, the target and the error box, and both return
// early without a main window and a reference Bible. They part at the end: the 3.x import hands
// its result back to the caller as owner, while the 4.x import passes it to the main window,
// checks that it is still open and shows it.
constexpr int ImportHelpContext = 1520;

void ShowImportError(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // Messages here can carry titles and exception text taken from a file, so any markup
    // characters in them have to show literally.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(QApplication::activeWindow(), request);
}

// The program's own exceptions carry a QString, which is used unchanged. Other standard exceptions
// offer only the bytes of what(), which are decoded in the system's local 8-bit encoding.
QString ImportErrorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

// The chosen file, its folder remembered; empty when the dialog was cancelled or there is none.
QString ChooseOldFile(QFileDialog *dialog)
{
    if (!dialog || !MainFormIntf)
        return {};
    // Without a remembered folder the dialog starts in the documents folder.
    MainFormIntf->LoadOpenDialogInitialDir(dialog);
    const QString fileName = ovExecFileDialog(*dialog);
    if (fileName.isEmpty())
        return {};
    // The call below receives only the dialog, not the name, so the chosen file is put back into
    // the dialog first. A cancelled dialog has returned before this and leaves the remembered
    // folder alone.
    dialog->selectFile(fileName);
    MainFormIntf->SaveOpenDialogInitialDirFromFilename(dialog);
    return fileName;
}

// Runs the name dialog prepared by the caller; the target of the new module, or false when the user stopped or the
// chosen folder cannot be written.
bool AskImportTarget(TImportNameDlg &dialog, TOldModuleImportTarget &target)
{
    dialog.SetHelpContext(ImportHelpContext);
    // A new module has no earlier self to exempt, so nothing is left out of the collision tests.
    dialog.NameChangingModule = nullptr;
    dialog.TestFileExistPaths = ModuleLocations.get();
    if (ovShowModal(dialog) != mrOk)
        return false;
    // Read only after OK, when the dialog has trimmed both edits and found no rule broken.
    target.Title = dialog.EditNewName->text();
    target.Abbreviation = dialog.EditNewAbbreviation->text();
    target.Folder = dialog.FileLocation();
    target.Now = QDateTime::currentDateTime();
    // MainFormIntf is used without a test because both imports return at their start when it is
    // null.
    return MainFormIntf->TestUserFolderWritablePromptIfFail(target.Folder);
}

void ShowImportedBook(TLXDictionaryModule *book)
{
    ILXDictViewer *panel = MainFormIntf->FrameDict();
    if (panel && std::find(BookModules.begin(), BookModules.end(), book) != BookModules.end())
        panel->SetDictByClass(book);
}

void ShowImportedCommentary(TLXCommentaryModule *commentary)
{
    const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
    ILXCommentViewer *panel = MainFormIntf->FrameComment();
    ILXBibleViewer *bible = MainFormIntf->FrameBible();
    if (it == CommentaryModules.end() || !panel || !bible)
        return;
    // The panel takes the module by its index in CommentaryModules and the verse one lower than
    // the Bible panel gives it: verse 5 is passed as 4.
    panel->LoadModuleAndEntryByVerse0(int(it - CommentaryModules.begin()), bible->Verse() - 1, true, -1, -1, -1, true);
}

} // namespace

std::unique_ptr<TLXCommentaryModule> Import3xNoteSet()
{
    if (!MainFormIntf || !ReferenceBible)
        return nullptr;
    const QString fileName = ChooseOldFile(MainFormIntf->GetFileOpenDlg3x());
    if (fileName.isEmpty())
        return nullptr;
    std::unique_ptr<TLX3xNoteSetModule> noteSet;
    // Only the opening of the source is caught here. An exception from the import further down
    // goes on to the caller, and the progress object is destroyed on the way.
    try {
        noteSet = std::make_unique<TLX3xNoteSetModule>(fileName);
    } catch (const std::exception &e) {
        ShowImportError(NoteSetOpenErrorMessage(ImportErrorText(e)));
        return nullptr;
    }
    // Only the last suffix is dropped: "My.Notes.NMI" gives "My.Notes", which serves as the old
    // title and as the seed for the proposed names.
    const QString baseName = QFileInfo(fileName).completeBaseName();
    const TImportNameProposal proposal =
        ProposeNoteSetNames(baseName, [](const QString &name) { return LoadedModuleNames.Contains(name); });
    TImportNameDlg dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Import 3.x Note Set"));
    dialog.LabelOldName->setText(QStringLiteral("Old Title: ") + baseName);
    dialog.EditNewName->setText(proposal.Title);
    dialog.EditNewAbbreviation->setText(proposal.Abbreviation);
    TOldModuleImportTarget target;
    if (!AskImportTarget(dialog, target))
        return nullptr;
    std::unique_ptr<TLXCommentaryModule> commentary;
    {
        // The block limits the life of the progress object to the import, so it is gone before the
        // status text is cleared below.
        const TBuildProgressShown progress;
        commentary = Import3xNoteSet(*noteSet, target, *ReferenceBible, progress.Progress());
    }
    MainFormIntf->SetStatusText(QString(), false);
    return commentary;
}

TLXModuleRef Import4xUserModule()
{
    if (!MainFormIntf || !ReferenceBible)
        return nullptr;
    const QString fileName = ChooseOldFile(MainFormIntf->GetFileOpenDlg4x());
    // A cancelled dialog gives an empty name, which is not tested separately: the kind None has to
    // cover it along with files of an unknown type.
    const TOld4xKind kind = Old4xKindOfFile(fileName);
    if (kind == TOld4xKind::None)
        return nullptr;
    std::unique_ptr<TLX4xModuleBase> source;
    try {
        if (kind == TOld4xKind::Commentary)
            source = std::make_unique<TLX4xCommentaryModule>(fileName);
        else
            source = std::make_unique<TLX4xDictionaryModule>(fileName);
    } catch (const std::exception &e) {
        ShowImportError(Old4xOpenErrorMessage(kind, ImportErrorText(e)));
        return nullptr;
    }
    // Tested before any name is asked for, so the user does not fill in the dialog for a source
    // that is then refused.
    if (source->IsReadOnly()) {
        ShowImportError(NotAUserModuleMessage(source->ShortTitle()));
        return nullptr;
    }
    TImportNameDlg dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Import 4.x user module"));
    dialog.LabelOldName->setText(source->Title() + QStringLiteral(" (") + source->ShortTitle() + u')');
    dialog.EditNewName->setText(source->Title());
    dialog.EditNewAbbreviation->setText(source->ShortTitle());
    TOldModuleImportTarget target;
    if (!AskImportTarget(dialog, target))
        return nullptr;
    if (kind == TOld4xKind::Book) {
        std::unique_ptr<TLXDictionaryModule> book;
        {
            const TBuildProgressShown progress;
            // The cast relies on kind: the same value decided above which class was constructed,
            // so a Book source is a TLX4xDictionaryModule.
            book = Import4xBook(static_cast<const TLX4xDictionaryModule &>(*source), target, *ReferenceBible,
                                progress.Progress());
        }
        // Ownership leaves this function before registration. From here the raw pointer may refer
        // to a module already destroyed, so it must pass IsOpenModule before it is shown or
        // returned.
        TLXDictionaryModule *registered = book.release();
        MainFormIntf->UpdateBooksAfterNew(registered);
        // A module the main window refused is gone again: only an open one is shown and returned.
        if (!IsOpenModule(registered))
            return nullptr;
        ShowImportedBook(registered);
        return registered;
    }
    std::unique_ptr<TLXCommentaryModule> commentary;
    {
        const TBuildProgressShown progress;
        commentary = Import4xCommentary(static_cast<const TLX4xCommentaryModule &>(*source), target, *ReferenceBible,
                                        progress.Progress());
    }
    TLXCommentaryModule *registered = commentary.release();
    MainFormIntf->UpdateCommentariesAfterNew(registered);
    if (!IsOpenModule(registered))
        return nullptr;
    ShowImportedCommentary(registered);
    return registered;
}
