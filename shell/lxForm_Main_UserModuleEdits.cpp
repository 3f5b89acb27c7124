// Renaming and deleting user commentaries and books: the module arrays, lookup lists, module sets, shortcuts and
// favourite widgets follow the module, under the user-module lock; and the report of a module file that could not be
// rewritten, whose backup copy goes to the desktop.
#include "shell/lxForm_Main.h"

#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/core/LXModuleLocations.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "library/LXUserModuleFiles.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxModuleTabBar.h"
#include "platform/FailureReported.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXDesktopRescue.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXUserModuleCommands.h"
#include "shell/windows/LXCrashReport.h"
#include "tools/results/lxFrame_SearchResultsTree.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace {

// Carries a rename or deletion of a user module through files, lists and panels in a fixed order.
// RenameUserModule and DeleteUserModule find the module's index and end in RenameUserLibraryModule
// or DeleteUserLibraryModule, where a flag tells commentaries from books. A rename changes the
// files first and the lists only if that worked. A deletion clears the lists and panels first,
// then deletes the object and last its files. The lists change under TUserModulesWriteGuard, while
// panels are refreshed after it is released. The pause kept here delays the deletion question.
std::chrono::milliseconds &DeletePause()
{
    static std::chrono::milliseconds pause{1000};
    return pause;
}

QString EditErrorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

// Renames text in a lookup list when the entry found there belongs to the module.
void RenameIn(TLXModuleTextMap &map, const QString &oldText, const QString &newText, TLXModuleRef module)
{
    if (map.Remove(oldText, module))
        map.Add(newText, module);
}

} // namespace

// Returns the pause that was in force, so a caller can put it back afterwards. Zero makes
// ConfirmUserModuleDeletion ask without waiting; the starting value is 1000 ms.
std::chrono::milliseconds SetUserModuleDeletePause(std::chrono::milliseconds pause)
{
    return std::exchange(DeletePause(), pause);
}

std::chrono::milliseconds UserModuleDeletePause()
{
    return DeletePause();
}

void TMain::RenameUserModule(TLXModuleRef module)
{
    TLXDictionaryModule *library = module.Library();
    if (!library || library->IsReadOnly())
        return;
    // Commentaries are tried first, since a commentary also answers as a library module. The
    // return stands outside the search, so a commentary missing from its list is not looked for
    // among the books.
    if (TLXCommentaryModule *commentary = module.Commentary()) {
        const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
        if (it != CommentaryModules.end())
            RenameUserCommentary(int(it - CommentaryModules.begin()));
        return;
    }
    const auto it = std::find(BookModules.begin(), BookModules.end(), library);
    if (it != BookModules.end())
        RenameUserBook(int(it - BookModules.begin()));
}

void TMain::DeleteUserModule(TLXModuleRef module)
{
    TLXDictionaryModule *library = module.Library();
    if (!library || library->IsReadOnly())
        return;
    if (TLXCommentaryModule *commentary = module.Commentary()) {
        const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
        if (it != CommentaryModules.end())
            DeleteUserCommentary(int(it - CommentaryModules.begin()));
        return;
    }
    const auto it = std::find(BookModules.begin(), BookModules.end(), library);
    if (it != BookModules.end())
        DeleteUserBook(int(it - BookModules.begin()));
}

bool TMain::RefuseWhileEditing(const QString &message)
{
    // True means that the caller must stop. The user gets the message first and then the editor in
    // front.
    if (!EditorAvailable() || !GetEditorEditingModule())
        return false;
    ShowUserModuleMessage(message, QMessageBox::Information);
    EditorFocus();
    return true;
}

void TMain::RenameUserCommentary(int moduleIndex)
{
    RenameUserLibraryModule(moduleIndex, true);
}

void TMain::RenameUserBook(int moduleIndex)
{
    RenameUserLibraryModule(moduleIndex, false);
}

void TMain::RenameUserLibraryModule(int moduleIndex, bool commentary)
{
    if (RefuseWhileEditing(QStringLiteral("Please close the editor before renaming a user module.")))
        return;
    TImportNameDlg dialog(this);
    FrameOmniSearch1->CancelAllThreads();
    {
        // Held across the dialog: page building and module filtering wait until the user has answered.
        const TUserModulesWriteGuard lock;
        const size_t count = commentary ? CommentaryModules.size() : BookModules.size();
        // Checked only once the lock is held, so that the check and the access below see the same
        // list. The test for a negative index comes before the cast, which would turn -1 into a
        // huge number.
        if (moduleIndex < 0 || size_t(moduleIndex) >= count)
            return;
        TLXDictionaryModule *module = commentary ? static_cast<TLXDictionaryModule *>(CommentaryModules[moduleIndex])
                                                 : BookModules[size_t(moduleIndex)];
        if (module->IsReadOnly())
            return;
        // Copied before anything is renamed: afterwards the module answers with its new names, and
        // RenameInLists can find the old entries only by these.
        const TUserModuleNames old{module->Title(), module->ShortTitle(), QFileInfo(module->FileName()).fileName()};
        dialog.EditNewName->setText(old.Title);
        dialog.EditNewAbbreviation->setText(old.ShortTitle);
        dialog.NameChangingModule = module;
        dialog.setWindowTitle(commentary ? QStringLiteral("Rename User Commentary")
                                         : QStringLiteral("Rename User Book"));
        dialog.SetHelpContext(1470);
        dialog.LabelOldName->setText(QStringLiteral("%1 (%2)").arg(old.Title, old.ShortTitle));
        dialog.TestFileExistPaths = ModuleLocations.get();
        dialog.SetNoLocationPick(true);
        if (ovShowModal(dialog) != mrOk)
            return;
        const QString newTitle = dialog.EditNewName->text();
        const QString newShortTitle = dialog.EditNewAbbreviation->text();
        // Tested before the first change, so a folder that cannot be written to leaves files and
        // lists as they were.
        if (!TestUserFolderWritablePromptIfFail(QFileInfo(module->FileName()).absolutePath() + u'/'))
            return;
        if (!RenameModuleFiles(*module, newTitle, newShortTitle))
            return;
        RenameInLists(module, commentary, old);
    }
    // The lists were sorted again after the rename, so the tabs are rebuilt from them. The lock is
    // free by now.
    if (commentary) {
        if (auto *panel = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
            panel->ReInitTabs(CommentaryModules);
    } else if (auto *panel = qobject_cast<TFrameDictView *>(FFrameDictWidget)) {
        panel->ReInitTabs(BookModules);
    }
    AfterUserModuleListsChanged();
}

bool TMain::RenameModuleFiles(TLXDictionaryModule &module, const QString &newTitle, const QString &newShortTitle)
{
    const QString oldAssets = module.AssetPath();
    QString error;
    // The folder goes first: if it is in use, the operation ends here with the module file still
    // unchanged.
    if (!module.RenameAssetFolder(newShortTitle, error)) {
        ShowUserModuleMessage(
            QStringLiteral("Unable to complete operation. The module assets folder could not be renamed. Be sure to "
                           "close any file manager windows that may be viewing this folder, or any other programs "
                           "with open files from this folder.\n\nFolder to rename: ") +
                oldAssets + QStringLiteral("\n\nSystem error: ") + error,
            QMessageBox::Critical);
        return false;
    }
    try {
        module.RenameModule(newTitle, newShortTitle);
    } catch (const std::exception &e) {
        // The module keeps its old names: its asset folder goes back to the old name with it.
        if (!oldAssets.isEmpty()) {
            const QString movedAssets =
                QFileInfo(module.FileName()).absolutePath() + u'/' + AssetFolderName(newShortTitle);
            // Moved back only when the new folder is there and the old name is free. If just the
            // title was changed, both paths are the same, the second test fails, and nothing is
            // moved.
            if (QDir(QDir::cleanPath(movedAssets)).exists() && !QDir(QDir::cleanPath(oldAssets)).exists())
                QDir().rename(QDir::cleanPath(movedAssets), QDir::cleanPath(oldAssets));
        }
        const Exception other(EditErrorText(e));
        // The report needs an Exception. One of that class is passed on as it is, so its class
        // name shows in the message; another kind is wrapped in one that holds its text.
        const auto *own = dynamic_cast<const Exception *>(&e);
        const Exception &failure = own ? *own : other;
        // Once reported (naming the backup where it is now), the failure only breaks off the rename.
        if (HandleModuleFileModificationException(&module, failure))
            throw EFailureReported(failure.Message());
        // Nothing was reported, because there is no backup to name: the original exception goes on
        // with its own type.
        throw;
    }
    return true;
}

void TMain::RenameInLists(TLXDictionaryModule *module, bool commentary, const TUserModuleNames &old)
{
    const QString newTitle = module->Title();
    const QString newShortTitle = module->ShortTitle();
    GlobalReferenceSets->RenameModule(old.Title, newTitle);
    GlobalCustomShortcuts.UpdateModuleAbbreviation(old.ShortTitle, newShortTitle);
    if (commentary)
        for (TFavoriteModuleWidget &slot : FavoriteModuleWidgets)
            if (slot.ModuleAbbr.compare(old.ShortTitle, Qt::CaseInsensitive) == 0)
                slot.ModuleAbbr = newShortTitle;
    TLXModuleLoader &loader = *FModuleLoader;
    RenameIn(loader.LoadedModuleFileNames, old.FileName, QFileInfo(module->FileName()).fileName(), module);
    RenameIn(commentary ? loader.CommentaryTitles : loader.BookTitles, old.Title, newTitle, module);
    RenameIn(commentary ? loader.CommentaryShortTitles : loader.BookShortTitles, old.ShortTitle, newShortTitle, module);
    // The places must be read before Remove takes the module's entries away. A name may be held by
    // another module: with two modules titled Notes, the entry can belong to the other one,
    // ownTitle is then false, and the new title is not added for this one.
    const int titleAt = LoadedModuleNames.IndexOf(old.Title);
    const int shortTitleAt = LoadedModuleNames.IndexOf(old.ShortTitle);
    const bool ownTitle = titleAt >= 0 && LoadedModuleNames.Module(titleAt) == TLXModuleRef(module);
    const bool ownShortTitle = shortTitleAt >= 0 && LoadedModuleNames.Module(shortTitleAt) == TLXModuleRef(module);
    LoadedModuleNames.Remove(module);
    // A name already in the list is not added twice. The short title goes first, so when title and
    // short title are equal, only it is added.
    if (ownShortTitle && !LoadedModuleNames.Contains(newShortTitle))
        LoadedModuleNames.Add(newShortTitle, module);
    if (ownTitle && !LoadedModuleNames.Contains(newTitle))
        LoadedModuleNames.Add(newTitle, module);
    if (commentary)
        TLXModuleLoader::SortCommentaryModules();
    else
        TLXModuleLoader::SortBookModules();
}

void TMain::DeleteUserCommentary(int moduleIndex)
{
    DeleteUserLibraryModule(moduleIndex, true);
}

void TMain::DeleteUserBook(int moduleIndex)
{
    DeleteUserLibraryModule(moduleIndex, false);
}

bool TMain::ConfirmUserModuleDeletion(const TLXDictionaryModule &module)
{
    {
        // A pause before the question, so that a click meant for something else cannot answer it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::beep();
        if (UserModuleDeletePause().count() > 0)
            QThread::msleep(static_cast<unsigned long>(UserModuleDeletePause().count()));
        QGuiApplication::restoreOverrideCursor();
    }
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = QStringLiteral("Are you sure you wish to delete the entire user module %1 (%2)?")
                       .arg(module.ShortTitle(), module.Title());
    // No is the default, so pressing Enter keeps the module.
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    return ovMessageBox(this, request) == QMessageBox::Yes;
}

void TMain::DeleteUserLibraryModule(int moduleIndex, bool commentary)
{
    if (RefuseWhileEditing(QStringLiteral("Please close the editor before deleting a user module.")))
        return;
    // A read-only book takes no lock.
    if (!commentary &&
        (moduleIndex < 0 || size_t(moduleIndex) >= BookModules.size() || BookModules[moduleIndex]->IsReadOnly()))
        return;
    FrameOmniSearch1->CancelAllThreads();
    TLXDictionaryModule *module = nullptr;
    {
        // Held during the question, so that no other writer can take the module out of the list
        // before the user has answered.
        const TUserModulesWriteGuard lock;
        const size_t count = commentary ? CommentaryModules.size() : BookModules.size();
        if (moduleIndex < 0 || size_t(moduleIndex) >= count)
            return;
        module = commentary ? static_cast<TLXDictionaryModule *>(CommentaryModules[moduleIndex])
                            : BookModules[size_t(moduleIndex)];
        if (module->IsReadOnly() || !ConfirmUserModuleDeletion(*module))
            return;
    }
    // The results trees wait for their running loads, which read under the lock: they are told while it is free.
    BeforeDeletingUserModule(module);
    CloseClonePanelsWithModule(module);
    // Copied now, because the module is deleted before its file and assets folder are.
    const QString assetPath = module->AssetPath();
    const QString fileName = module->FileName();
    {
        // The lock is taken a second time to change the lists. The module is removed by pointer
        // and not by index, as the list may have changed while the lock was free.
        const TUserModulesWriteGuard lock;
        RemoveFromLists(module, commentary);
    }
    UpdateMenus();
    // The panel, the Bible texts and the guides are refreshed without the module while the object
    // still exists; a delete before this could leave them with a pointer to freed memory.
    RemoveFromPanel(commentary);
    UpdateBibleTextDisplays(false, false);
    ReloadGuides();
    InvalidateTOC();
    delete module;
    // A result other than 0 means the recycle bin did not take the file, which is then removed for
    // good.
    if (DeleteToRecycleBin(fileName) != 0)
        QFile::remove(fileName);
    QString error;
    // A folder left behind earns only a warning: the module is already out of the lists and cannot
    // be brought back here.
    if (!DeleteAssetFolder(assetPath, error))
        ShowUserModuleMessage(QStringLiteral("Lectrix was unable to remove the Module Assets Folder. You will need to "
                                             "manually delete this folder to reclaim its storage space.\n\nFolder to "
                                             "delete: ") +
                                  assetPath + QStringLiteral("\n\nSystem error: ") + error,
                              QMessageBox::Warning);
}

void TMain::RemoveFromLists(TLXDictionaryModule *module, bool commentary)
{
    const QString title = module->Title();
    const QString shortTitle = module->ShortTitle();
    GlobalReferenceSets->DeleteModule(title);
    GlobalCustomShortcuts.DeleteShortcutsForModule(module);
    // A matching slot is emptied and not removed, so the other slots keep their places.
    if (commentary)
        for (TFavoriteModuleWidget &slot : FavoriteModuleWidgets)
            if (slot.ModuleAbbr.compare(shortTitle, Qt::CaseInsensitive) == 0)
                slot.ModuleAbbr.clear();
    TLXModuleLoader &loader = *FModuleLoader;
    // The removals take the name together with the module, so another module's entry under the
    // same name stays.
    loader.LoadedModuleFileNames.Remove(QFileInfo(module->FileName()).fileName(), module);
    LoadedModuleNames.Remove(module);
    (commentary ? loader.CommentaryTitles : loader.BookTitles).Remove(title, module);
    (commentary ? loader.CommentaryShortTitles : loader.BookShortTitles).Remove(shortTitle, module);
    if (commentary) {
        // std::erase takes only the pointer out; DeleteUserLibraryModule deletes the object later.
        // A user commentary can stand in two lists, and a pointer left in either would outlive the
        // object. The casts hold because the flag says which list the module came from.
        std::erase(CommentaryModules, static_cast<TLXCommentaryModule *>(module));
        std::erase(UserCommentaryModules, static_cast<TLXCommentaryModule *>(module));
    } else {
        std::erase(BookModules, module);
    }
}

void TMain::RemoveFromPanel(bool commentary)
{
    if (commentary) {
        auto *panel = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
        // While commentaries remain, only the tabs are rebuilt. After the last one has gone, the
        // panel is hidden, given an empty tab list and cleared, so that no text of the deleted
        // module stays in view.
        if (!CommentaryModules.empty()) {
            if (panel)
                panel->ReInitTabs(CommentaryModules);
            return;
        }
        HideCommentary();
        if (panel) {
            panel->ReInitTabs(CommentaryModules);
            panel->ClearViewer();
        }
        return;
    }
    auto *panel = qobject_cast<TFrameDictView *>(FFrameDictWidget);
    if (!BookModules.empty()) {
        if (panel)
            panel->ReInitTabs(BookModules);
        return;
    }
    HideDictionary();
    if (panel) {
        panel->ReInitTabs(BookModules);
        panel->ClearViewer();
    }
}

// Must be called without the user-module lock, since a tree may wait here for a load that needs
// it. The search goes through the docks' nested widgets, so one dock can hold several trees.
void TMain::BeforeDeletingUserModule(TLXModuleRef module)
{
    if (!module)
        return;
    for (QDockWidget *dock : AllDocks())
        for (TFrameSearchResultsTree *tree : dock->findChildren<TFrameSearchResultsTree *>())
            tree->DeletingModule(module);
}

// The callback is one static for the whole module class and captures this window, so
// UnwatchUserModuleBackups has to run before the window goes away.
void TMain::WatchUserModuleBackups()
{
    TLXDictionaryModule::OnSavedWithoutBackup = [this](TLXDictionaryModule &module, const QString &reason) {
        // The writer may hold the user-module lock on another thread: the message waits for the event loop.
        QMetaObject::invokeMethod(
            this,
            [this, title = module.Title(), reason] {
                // Title and reason were copied into the call, because the module may be gone when
                // it runs. Qt drops the queued call if the window is destroyed first.
                ShowUserModuleMessage(
                    QStringLiteral("Your changes to \"%1\" have been saved, but no backup copy of the module could "
                                   "be made before saving (%2).\n\nThe module file holds your changes. Make some room "
                                   "on the disk, so that the next change can keep its backup copy.")
                        .arg(title, reason),
                    QMessageBox::Warning);
            },
            Qt::QueuedConnection);
    };
}

void TMain::UnwatchUserModuleBackups()
{
    TLXDictionaryModule::OnSavedWithoutBackup = nullptr;
}

// Returns true once the user has been told, and RenameModuleFiles then throws EFailureReported in
// place of the original. Returns false when there is no module or no backup, and the failure is
// left to the caller.
bool TMain::HandleModuleFileModificationException(TLXDictionaryModule *module, const Exception &e)
{
    SetStatusText(QString(), false);
    if (!module || module->BackupFile().isEmpty())
        return false;
    const QFileInfo previous(module->BackupPreviousFileName());
    const QString source = module->BackupFile();
    // The error names the copy where the module kept it; this report names it where it is now, once.
    QString error = e.Message();
    error.remove(TLXDictionaryModule::BackupNote(source));
    // If the copy stayed where it was, Path equals source and the module keeps it.
    const TRescuedFile backup = RescueFileToDesktop(source, previous.fileName());
    // The copy is the user's now: the module forgets it, so that a later failure leaves a copy of its own.
    if (backup.Path != source)
        module->DiscardBackup();
    ShowUserModuleMessage(
        QStringLiteral("We are sorry about this, but an error has occurred that has prevented your module file from "
                       "being successfully updated. \n\n") +
            RescuedBackupSentence(QStringLiteral("module"), backup) +
            QStringLiteral(" To avert permanent loss of your module contents, it is very important that you "
                           "immediately make a copy of this file. You can use this backup in case Lectrix is unable "
                           "to successfully load your module the next time it starts.\n\nYour module backup file: ") +
            backup.Path + QStringLiteral("\n\nError message: ") + ExceptionClassName(e) + QStringLiteral(": ") + error,
        QMessageBox::Critical);
    return true;
}
