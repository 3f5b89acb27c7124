// The maintenance window's report step and asset lists: the copies, the preview, the popups, "Show in File Manager",
// deleting and moving unused files, and the zip copies.
#include "authoring/windows/lxForm_ModuleMaintenance.h"

#include "authoring/LXModuleZip.h"
#include "contracts/lxIntf_MainForm.h"
#include "library/LXDictionaryModule.h"
#include "library/LXUserModuleFiles.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "uikit/LXFileManager.h"
#include "uikit/VqImageBox.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovSafeClipboard.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Replaces the default item flags, so rows can be selected and ticked but not edited or dragged.
// The text has to stay as filled in, because UpdateUnusedPreview and CheckedUnusedFiles turn it
// back into a file path.
QListWidgetItem *CheckItem(const QString &text, bool checked)
{
    auto *item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

// --- the report step

void TFormModuleMaintenance::ShowReport()
{
    // Runs again after each delete or move, which is why every list is emptied before it is
    // filled. The widgets show only what the report says; FLists stays the source for the copies,
    // the zip and the next report.
    const TModuleReport report = BuildModuleReport(FLists, FLocalizeErrors, FModule, FBible);
    FReportLines = report.Lines;
    RzPageControlAssets->setTabText(0, report.ExternalImagesCaption);
    RzCheckListExternalFiles->clear();
    for (const QString &item : report.ExternalImageItems)
        RzCheckListExternalFiles->addItem(CheckItem(item, true));
    LabelZipImageWarning->setVisible(report.ZipImageWarningVisible);
    RzPageControlAssets->setTabText(1, report.UnusedAssetFilesCaption);
    {
        // Keeps the list's signals from connected slots while rows vanish and reappear. The
        // preview is therefore refreshed by the explicit call further down, once the new rows and
        // their check marks are in place.
        const QSignalBlocker quiet(RzCheckListUnusedAssetFiles);
        RzCheckListUnusedAssetFiles->clear();
        for (const QString &name : report.UnusedFileNames)
            RzCheckListUnusedAssetFiles->addItem(CheckItem(name, false));
    }
    // Has to follow the refill, since it pairs rows with paths by position.
    CheckCreatedFiles();
    RzPageControlAssets->setTabText(2, report.MissingAssetFilesCaption);
    RzListBoxMissingAssetFiles->clear();
    RzListBoxMissingAssetFiles->addItems(report.MissingItems);
    PlusMemoModuleDetails->setPlainText(FReportLines.join(u'\n'));
    UpdateUnusedPreview();
    // Emitted before the message boxes, so receivers get the filled lists without waiting for the
    // user to answer.
    Q_EMIT ReportShown();
    // A failed integrity check takes precedence: the localisation message is then not shown, and
    // FLocalizeErrors is kept for a later report.
    if (report.IntegrityFailed) {
        RzPageControl1->setCurrentWidget(TabSheetModuleReport);
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Warning;
        request.Caption = ApplicationTitle();
        request.Text = QString::fromLatin1(IntegrityFailedMessage);
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
    } else if (report.ShowLocalizeErrorsMessage) {
        Inform(QString::fromLatin1(LocalizeErrorsMessage));
        // Cleared once the user has been told, so that the next ShowReport does not bring the same
        // errors up again. The report text already on the page is unaffected.
        FLocalizeErrors.clear();
    }
}

// Row i belongs to path i of FLists.UnusedAssetFiles. Each paired row is set or cleared, so ticks
// made by hand are lost. The double bound covers a list that is shorter than the widget: with 5
// rows and 4 paths, rows 0 to 3 are set and row 4 keeps its state.
void TFormModuleMaintenance::CheckCreatedFiles()
{
    const QStringList &paths = FLists.UnusedAssetFiles.Items();
    for (int i = 0; i < RzCheckListUnusedAssetFiles->count() && i < paths.size(); ++i)
        RzCheckListUnusedAssetFiles->item(i)->setCheckState(IsCreatedAssetFile(paths.at(i)) ? Qt::Checked
                                                                                            : Qt::Unchecked);
}

void TFormModuleMaintenance::UpdateUnusedPreview()
{
    const QListWidgetItem *item = RzCheckListUnusedAssetFiles->currentItem();
    // The rows hold names relative to the asset folder. FAssetFolder ends in "/", so plain joining
    // gives the full path.
    const QString path = item != nullptr ? FAssetFolder + item->text() : QString();
    QImage picture;
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        QImageReader reader(path);
        // Applies the orientation stored in the picture's metadata, so that rotated photos appear
        // upright.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    // One test covers three cases: no current row, a file that is gone, and a file that cannot be
    // decoded as an image.
    if (picture.isNull()) {
        VqImageBoxUnusedPreview->hide();
        return;
    }
    VqImageBoxUnusedPreview->Image()->SetPicture(picture);
    VqImageBoxUnusedPreview->UpdateImageInfo();
    VqImageBoxUnusedPreview->show();
    VqImageBoxUnusedPreview->UpdateImageLayout(true);
}

// --- copies

void TFormModuleMaintenance::ButtonCopyExternalImageReportClick()
{
    // Built from FLists, not from the widget, so the check marks have no influence on what is
    // copied.
    SafeClipboardSetText(ExternalImagesReportText(FLists, FModule, FBible));
}

void TFormModuleMaintenance::ButtonCopyUnusedFileListClick()
{
    SafeClipboardSetText(UnusedAssetFilesReportText(FLists, FModule));
}

void TFormModuleMaintenance::ButtonCopyDetailsMissingAssetFilesClick()
{
    SafeClipboardSetText(MissingAssetFilesReportText(FLists, FAssetFolder, FModule, FBible));
}

// --- popups and the file manager

void TFormModuleMaintenance::PopupMenuUnusedAssetListPopup()
{
    const bool items = RzCheckListUnusedAssetFiles->count() > 0;
    // Depends on the folder and not on the rows, because the action falls back to the folder
    // itself when no file is current.
    PUUnused_ShowinExplorer->setEnabled(QFileInfo(FAssetFolder).isDir());
    PUUnused_UncheckAll->setEnabled(items);
    PUUnused_CheckAll->setEnabled(items);
    PUUnused_CheckLXFiles->setEnabled(items);
}

void TFormModuleMaintenance::PopupMenuExternalImagesPopup()
{
    const QListWidgetItem *item = RzCheckListExternalFiles->currentItem();
    const bool items = RzCheckListExternalFiles->count() > 0;
    PUExternalImages_CopyURL->setEnabled(item != nullptr);
    // The prefix test also covers "https" in any case. Such an entry has no local folder to open,
    // while a file path does.
    PUExternalImages_Explore->setEnabled(item != nullptr &&
                                         !item->text().startsWith(QLatin1String("http"), Qt::CaseInsensitive));
    PUExternalImages_CheckAll->setEnabled(items);
    PUExternalImages_UncheckAll->setEnabled(items);
}

void TFormModuleMaintenance::LabelPathClick()
{
    ShowInFileManager(FModule.FileName());
}

void TFormModuleMaintenance::LabelAssetsFolderClick()
{
    if (QFileInfo(FAssetFolder).isDir())
        ShowInFileManager(FAssetFolder);
}

void TFormModuleMaintenance::PUUnused_ShowinExplorerClick()
{
    if (!QFileInfo(FAssetFolder).isDir())
        return;
    // The row is -1 when nothing is current. In that case, or when the file has vanished since the
    // scan, the folder is opened instead of the file.
    const int row = RzCheckListUnusedAssetFiles->currentRow();
    const QStringList &paths = FLists.UnusedAssetFiles.Items();
    const QString file = row >= 0 && row < paths.size() ? paths.at(row) : QString();
    ShowInFileManager(!file.isEmpty() && QFileInfo(file).isFile() ? file : FAssetFolder);
}

void TFormModuleMaintenance::PUExternalImages_ExploreClick()
{
    const QListWidgetItem *item = RzCheckListExternalFiles->currentItem();
    if (item == nullptr)
        return;
    const QFileInfo file(item->text());
    // Only the folder must exist: if the image itself is missing, its folder is still opened.
    if (!file.absoluteDir().exists()) {
        Inform(QStringLiteral("This folder does not exist."));
        return;
    }
    ShowInFileManager(file.exists() ? file.absoluteFilePath() : file.absolutePath());
}

void TFormModuleMaintenance::PUExternalImages_CopyURLClick()
{
    if (const QListWidgetItem *item = RzCheckListExternalFiles->currentItem())
        SafeClipboardSetText(item->text());
}

// --- delete and move

QStringList TFormModuleMaintenance::CheckedUnusedFiles() const
{
    // FilesRemoved looks these paths up in FLists, so they must be spelled like the entries there.
    QStringList paths;
    for (int i = 0; i < RzCheckListUnusedAssetFiles->count(); ++i)
        if (RzCheckListUnusedAssetFiles->item(i)->checkState() == Qt::Checked)
            paths.append(FAssetFolder + RzCheckListUnusedAssetFiles->item(i)->text());
    return paths;
}

bool TFormModuleMaintenance::Confirm(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // Enter alone must not start a deletion or a move; any answer but Yes counts as a refusal.
    request.DefaultButton = QMessageBox::No;
    // The text can contain a folder name, which must not be interpreted as rich text.
    request.TextFormat = Qt::PlainText;
    return ovMessageBox(this, request) == QMessageBox::Yes;
}

void TFormModuleMaintenance::ButtonDeleteCheckedUnusedFilesClick()
{
    const QStringList paths = CheckedUnusedFiles();
    if (paths.isEmpty()) {
        Inform(QStringLiteral("No files selected."));
        return;
    }
    if (!Confirm(QStringLiteral("Delete %1 file(s)? (These files will be moved to the Trash.)").arg(paths.size())))
        return;
    // Set only after the last question, so that every early return leaves the controls as they
    // were.
    SetBusy(false);
    const bool deleted = FSeams.DeleteToTrash ? FSeams.DeleteToTrash(paths) : DeleteFilesToRecycleBin(paths);
    FilesRemoved(paths, deleted);
}

void TFormModuleMaintenance::ButtonMoveCheckedUnusedFilesClick()
{
    const QStringList paths = CheckedUnusedFiles();
    if (paths.isEmpty()) {
        Inform(QStringLiteral("No files selected."));
        return;
    }
    const QString folder = ovExecFileDialog(*RzSelectFolderDialog1);
    if (folder.isEmpty())
        return;
    // The count is filled in first, so a "%1" within the folder name stays untouched. Three files
    // and "/tmp/old" give "Move 3 file(s) to /tmp/old?".
    if (!Confirm(QStringLiteral("Move %1 file(s) to %2?").arg(paths.size()).arg(folder)))
        return;
    SetBusy(false);
    FilesRemoved(paths, MoveFilesToFolder(paths, folder));
}

// After a success the lists are shortened without a new scan: 10 asset files of which 4 are unused
// become 7 and 1 when 3 are deleted. After a failure they are left alone, as some files may be
// gone and others not, and a new scan settles it.
void TFormModuleMaintenance::FilesRemoved(const QStringList &paths, bool succeeded)
{
    if (succeeded) {
        for (const QString &path : paths) {
            FLists.UnusedAssetFiles.Remove(path);
            FLists.AssetFiles.Remove(path);
        }
    }
    // Queued, as the operation's end reaches the window after the click has returned.
    QMetaObject::invokeMethod(
        this,
        [this, succeeded] {
            // The window may have begun to close between queuing and this call; no report or scan
            // should start then.
            if (FClosing || QCoreApplication::closingDown())
                return;
            if (!succeeded) {
                StartInfoCollection(false);
                return;
            }
            ShowReport();
            EnableControls();
        },
        Qt::QueuedConnection);
}

// --- zip copies

void TFormModuleMaintenance::ButtonZipEditableClick()
{
    ZipModule(false);
}

void TFormModuleMaintenance::ButtonZipReadOnlyClick()
{
    if (Confirm(QStringLiteral("You are about to make a zip file containing a read-only copy of this module. "
                               "\n\nThis means that you will be able to share this module with other users "
                               "and it will not appear as a user-editable module. However, this also means "
                               "that the zip file cannot be used to restore an editable copy of the module. "
                               "\n\nContinue?")))
        ZipModule(true);
}

void TFormModuleMaintenance::ZipModule(bool readOnly)
{
    SaveDialogZip->selectFile(ModuleFileBaseName(FModule.ShortTitle()) + QStringLiteral(".zip"));
    const QString fileName = ovExecFileDialog(*SaveDialogZip);
    if (fileName.isEmpty())
        return;
    MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, SaveDialogZip->objectName());
    TModuleZipRequest request;
    request.ZipFileName = fileName;
    request.ReadOnly = readOnly;
    request.Version = MainFormIntf->GetFileVersion();
    // No scan is made here: both lists are passed as the last scan and later removals left them.
    request.AssetFiles = FLists.AssetFiles.Items();
    request.UnusedAssetFiles = FLists.UnusedAssetFiles.Items();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The "::" picks the free function; without it the name would find this member, which takes
    // other arguments.
    const TModuleZipResult result = ::ZipModule(FModule, request);
    // Restored before the result is shown, so that the message does not appear under a wait
    // cursor. Each set needs its restore, as override cursors are stacked.
    QGuiApplication::restoreOverrideCursor();
    if (result.Written)
        Inform(result.Message);
    else
        ShowError(result.Message);
}
