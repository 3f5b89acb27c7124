// "Advanced User Module Maintenance": the modal window in which the user exports a writable user module, reviews its
// asset report, makes external images module assets, deletes or moves unused asset files, rebuilds the module and
// writes zip copies. Long work runs on the maintenance workers, which report through queued progress calls and hand
// their results to the window once they have finished.
#pragma once

#include "authoring/LXMaintenanceWorker.h"
#include "authoring/LXModuleAssetScan.h"
#include "uikit/ovFormBase.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ILXImageDownloader;
class QAction;
class QCheckBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TFrameHTMLCleanOptions;
class TLXBibleModule;
class TLXDictionaryModule;
class TVqImageBox;

// Test seams of the maintenance window; production leaves every member empty.
struct TMaintenanceSeams
{
    // Runs on the worker's thread before the progress bar follows a position; a test may hold the worker here.
    std::function<void(TMaintenanceWorker &worker, int position)> WorkerPosition;
    // Runs on the main thread once a worker has been started.
    std::function<void(TMaintenanceWorker &worker)> WorkerStarted;
    // Moves the files to the trash; DeleteFilesToRecycleBin when empty.
    std::function<bool(const QStringList &files)> DeleteToTrash;
    // Fetches the web images of a localisation; a network downloader when null. Must outlive the window.
    ILXImageDownloader *Downloader = nullptr;
};
// Sets the seams for windows opened from now on; returns the seams they replace.
TMaintenanceSeams SetMaintenanceSeams(TMaintenanceSeams seams);

// The asset folder maintenance works with, ending in "/": the module's existing asset folder, else the folder of the
// module file followed by the asset folder name of its short title.
QString MaintenanceAssetFolder(const TLXDictionaryModule &module);

// Opens the window for the module and returns when it has closed. Raises Exception "Invalid module for maintenence"
// for a read-only module and "DlgForm still assigned" while a maintenance window exists.
void ExecuteModuleMaintenance(TLXDictionaryModule &module);

class TFormModuleMaintenance : public TovForm_Base, public IMaintenanceProgress
{
    Q_OBJECT

public:
    // Makes the window for the module (bible names the commentary's verses) with its folder and dialogs set up; it
    // opens on "Export" without a scan. Becomes MaintenanceForm for its life.
    TFormModuleMaintenance(TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &assetFolder,
                           QWidget *owner = nullptr);
    ~TFormModuleMaintenance() override;

    TLXDictionaryModule &MaintainedModule() const { return FModule; }
    const QString &AssetFolder() const { return FAssetFolder; }
    // The first scan has been started for this window.
    bool ModuleValidated() const { return FModuleValidated; }
    // The lists of the last scan (less the files deleted or moved since) and the report shown on "Validate".
    const TModuleAssetLists &Lists() const { return FLists; }
    const QStringList &ReportLines() const { return FReportLines; }
    const QStringList &LocalizeErrors() const { return FLocalizeErrors; }
    // The four worker slots; null when empty.
    TMaintenanceWorker *InitInfoThread() const { return FInitInfoThread.Worker.get(); }
    TMaintenanceWorker *RebuildThread() const { return FRebuildThread.Worker.get(); }
    TMaintenanceWorker *LocalizeThread() const { return FLocalizeThread.Worker.get(); }
    TMaintenanceWorker *ExportThread() const { return FExportThread.Worker.get(); }
    // Some worker is running.
    bool Busy() const;

    // --- window operations
    void SetBusy(bool cancellable);
    void EnableControls();
    void ShowModuleLabels();
    void StartInfoCollection(bool cancellable);
    // Asks each running worker to stop, waits for it and frees it.
    void StopAllWorkers();
    // The report step: the report and the lists of the Assets tab from the maintenance lists.
    void ShowReport();
    // Checks exactly the unused files whose names localisation made.
    void CheckCreatedFiles();
    void UpdateUnusedPreview();

    // --- IMaintenanceProgress, reached through queued calls from the workers
    void BeginStep(const QString &label, int maximum) override;
    void BeginMarqueeStep(const QString &label) override;
    void SetPosition(int position) override;
    void SetCancellable(bool cancellable) override;

    // --- controls
    QLabel *LabelModuleTitle;
    QLabel *LabelPath;
    QLabel *LabelModuleType;
    QWidget *PanelLoading;
    QLabel *LabelProgress;
    QProgressBar *ProgressBar1;
    QTabWidget *RzPageControl1;
    QWidget *TabSheetExport;
    QWidget *TabSheetModuleAssets;
    QWidget *TabSheetRebuild;
    QWidget *TabSheetZip;
    QWidget *TabSheetModuleReport;
    QPushButton *ButtonDone;
    QPushButton *ButtonHelp;
    // Export
    QLabel *RzURLLabelBrelm;
    QPushButton *ButtonExportBrelm;
    QPushButton *ButtonExportHTML;
    QCheckBox *CheckBoxExportScripRefTags;
    // Assets
    QLabel *LabelAssetsFolder;
    QLabel *LabelAssetFolderInfo;
    QTabWidget *RzPageControlAssets;
    QListWidget *RzCheckListExternalFiles;
    QPushButton *ButtonCopyExternalImageReport;
    QPushButton *ButtonLocalizeImages;
    QListWidget *RzCheckListUnusedAssetFiles;
    QGroupBox *PanelUnusedPreview;
    TVqImageBox *VqImageBoxUnusedPreview;
    QPushButton *ButtonCopyUnusedFileList;
    QPushButton *ButtonDeleteCheckedUnusedFiles;
    QPushButton *ButtonMoveCheckedUnusedFiles;
    QListWidget *RzListBoxMissingAssetFiles;
    QPushButton *ButtonCopyDetailsMissingAssetFiles;
    QMenu *PopupMenuUnusedAssetList;
    QAction *PUUnused_ShowinExplorer;
    QAction *PUUnused_UncheckAll;
    QAction *PUUnused_CheckAll;
    QAction *PUUnused_CheckLXFiles;
    QMenu *PopupMenuExternalImages;
    QAction *PUExternalImages_CopyURL;
    QAction *PUExternalImages_Explore;
    QAction *PUExternalImages_CheckAll;
    QAction *PUExternalImages_UncheckAll;
    // Rebuild
    QLabel *LabelConfigVerseRefRecog;
    QCheckBox *CheckBoxRebuildRemoveStyles;
    TFrameHTMLCleanOptions *FrameHTMLCleanOptions1;
    QPushButton *ButtonRebuild;
    // Zip
    QLabel *LabelZipHelp;
    QLabel *LabelZipImageWarning;
    QGroupBox *GroupBoxZipEditable;
    QPushButton *ButtonZipEditable;
    QGroupBox *GroupBoxZipReadOnly;
    QPushButton *ButtonZipReadOnly;
    // Validate
    QPlainTextEdit *PlusMemoModuleDetails;
    // The save dialogs and the folder dialog of "Move Checked Files".
    QFileDialog *SaveDialogExportUserModule;
    QFileDialog *SaveDialogExportHTML;
    QFileDialog *SaveDialogZip;
    QFileDialog *RzSelectFolderDialog1;

Q_SIGNALS:
    // The report step has filled the report and the lists.
    void ReportShown();
    // A worker has ended and the window has taken its results.
    void WorkerEnded();

public Q_SLOTS:
    void ButtonExportBrelmClick();
    void ButtonExportHTMLClick();
    void ButtonCopyExternalImageReportClick();
    void ButtonLocalizeImagesClick();
    void ButtonCopyUnusedFileListClick();
    void ButtonDeleteCheckedUnusedFilesClick();
    void ButtonMoveCheckedUnusedFilesClick();
    void ButtonCopyDetailsMissingAssetFilesClick();
    void ButtonRebuildClick();
    void ButtonZipEditableClick();
    void ButtonZipReadOnlyClick();
    void LabelPathClick();
    void LabelAssetsFolderClick();
    void PUUnused_ShowinExplorerClick();
    void PUExternalImages_ExploreClick();
    void PUExternalImages_CopyURLClick();
    // Sets the enabled state of the popup's items.
    void PopupMenuUnusedAssetListPopup();
    void PopupMenuExternalImagesPopup();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ScaleChanged(int m, int d) override;

private:
    // A running worker with the progress sink it reports to (the sink outlives it).
    struct TWorkerSlot
    {
        std::unique_ptr<IMaintenanceProgress> Progress;
        std::unique_ptr<TMaintenanceWorker> Worker;
        quint64 Id = 0;
    };
    using TWorkerFactory = std::function<std::unique_ptr<TMaintenanceWorker>(IMaintenanceProgress *progress)>;

    // Construction (lxForm_ModuleMaintenance_Layout.cpp).
    void CreateControls();
    QWidget *CreateExportTab();
    QWidget *CreateAssetsTab();
    QWidget *CreateRebuildTab();
    QWidget *CreateZipTab();
    void CreatePopupMenus();
    void CreateDialogs();
    void ConnectControls();

    void FormShow();
    void FormClose();
    void PageChanged(int newIndex);
    void StartWorker(TWorkerSlot &slot, const TWorkerFactory &make);
    void WorkerFinished(quint64 id);
    void InfoCollectionEnded(TMaintenanceWorker &worker);
    void ExportEnded(TMaintenanceWorker &worker);
    void RebuildEnded(TMaintenanceWorker &worker);
    void LocalizeEnded(TMaintenanceWorker &worker);
    // The window's reaction to a finished delete or move: the report from the shortened lists, or a new scan.
    void FilesRemoved(const QStringList &paths, bool succeeded);
    void StartExport(int exportType, QFileDialog *dialog);
    void ZipModule(bool readOnly);
    QStringList CheckedUnusedFiles() const;
    bool Confirm(const QString &text);
    void ShowError(const QString &message);
    // The error of a worker that wrote the module file: handed to the main window's failed-write report when the
    // module kept a backup, else shown here.
    void ShowWriteError(const TMaintenanceWorker &worker);
    void Inform(const QString &text);
    ILXImageDownloader &Downloader();

    TLXDictionaryModule &FModule;
    const TLXBibleModule &FBible;
    QString FAssetFolder;
    TMaintenanceSeams FSeams;
    bool FModuleValidated = false;
    bool FShown = false;
    bool FClosing = false;
    TModuleAssetLists FLists;
    QStringList FLocalizeErrors;
    QStringList FReportLines;
    // Progress calls of the workers, queued to this window.
    std::unique_ptr<TQueuedMaintenanceProgress> FQueuedProgress;
    std::unique_ptr<ILXImageDownloader> FOwnDownloader;
    quint64 FLastWorkerId = 0;
    // Declared after what the workers use, so that they are destroyed first.
    TWorkerSlot FInitInfoThread;
    TWorkerSlot FRebuildThread;
    TWorkerSlot FLocalizeThread;
    TWorkerSlot FExportThread;
};

// The open maintenance window; null when none is open.
extern TFormModuleMaintenance *MaintenanceForm;
