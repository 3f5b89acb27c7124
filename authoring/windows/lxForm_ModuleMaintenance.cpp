// The maintenance window: opening and closing, the busy states, the first-scan rule, the workers and what the window
// does when each of them ends.
#include "authoring/windows/lxForm_ModuleMaintenance.h"

#include "authoring/LXImageDownloader.h"
#include "authoring/LXLocalizeImages.h"
#include "authoring/LXModuleExport.h"
#include "authoring/LXModuleRebuild.h"
#include "authoring/windows/lxFrame_HTMLCleanOptions.h"
#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/refs/VerseLinkRegex.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "library/LXUserModuleFiles.h"
#include "platform/Exception.h"
#include "render/text/LXVerseTags.h"
#include "settings/LXSettings.h"
#include "tools/study/lxDlg_ParseVersesSettings.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovDlgBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include <exception>

// Runs the maintenance of one user module in a modal window: a scan that lists its images and
// asset files, export, rebuild and the localizing of external images. Each job is a worker thread
// in its own slot; it reports through a queued sink, and its end comes back to the main thread as
// WorkerFinished, which empties the slot and calls the matching reaction. Rebuild and localize are
// always followed by a new scan, so the lists match the module file. Controls are locked by
// SetBusy before a worker starts and released by EnableControls, and closing stops whatever still
// runs.
TFormModuleMaintenance *MaintenanceForm = nullptr;

namespace {

TMaintenanceSeams &Seams()
{
    // A local static is constructed at the first call, so the seams can be set or read without
    // regard to the initialization order of other globals.
    static TMaintenanceSeams seams;
    return seams;
}

// The sink a worker reports to: the test seam's hold, then the window's queued calls.
class TWorkerProgress : public IMaintenanceProgress
{
public:
    TWorkerProgress(IMaintenanceProgress &target, std::function<void(TMaintenanceWorker &, int)> hold)
        : FTarget(target), FHold(std::move(hold))
    {
    }
    // Stays null until StartWorker has the worker that the factory returned. Positions reported
    // before that skip the hold and go straight to the target.
    TMaintenanceWorker *Worker = nullptr;

    void BeginStep(const QString &label, int maximum) override { FTarget.BeginStep(label, maximum); }
    void BeginMarqueeStep(const QString &label) override { FTarget.BeginMarqueeStep(label); }
    void SetPosition(int position) override
    {
        // The hold runs before the position is passed on and on the calling thread, so a test can
        // stop a worker at a given position before the window hears of it.
        if (FHold && Worker != nullptr)
            FHold(*Worker, position);
        FTarget.SetPosition(position);
    }
    void SetCancellable(bool cancellable) override { FTarget.SetCancellable(cancellable); }

private:
    IMaintenanceProgress &FTarget;
    std::function<void(TMaintenanceWorker &, int)> FHold;
};

// Tells whether the module file was changed, whatever else became of the worker. Rebuild and
// localize answer for themselves; the scan and the export fall through to false.
bool WroteModule(const TMaintenanceWorker &worker)
{
    if (const auto *rebuild = dynamic_cast<const TRebuildModuleThread *>(&worker))
        return rebuild->Replaced();
    if (const auto *localize = dynamic_cast<const TLocalizeImagesThread *>(&worker))
        return localize->Saved();
    return false;
}

// The guide's sections of this window and of backing up and sharing user modules.
constexpr int MaintenanceHelpContext = 1724;
constexpr int BackupHelpContext = 1510;

// A label that acts as a link is clicked when the mouse is released over it.
bool IsClick(QEvent *event)
{
    // The type is tested first because the cast below is valid only for a mouse event.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
}

// The worker's failure reported by the main window's failed-write handling; true when it reported it.
bool HandToMainWindow(TLXDictionaryModule &module, const TMaintenanceWorker &worker)
{
    if (worker.Error()) {
        try {
            // Rethrowing is the way to get the original type back from the stored exception
            // pointer, so the main window receives the worker's own Exception. Anything else is
            // swallowed here and falls through to the last line, which wraps the worker's message
            // text in a new Exception.
            std::rethrow_exception(worker.Error());
        } catch (const Exception &e) {
            return MainFormIntf->HandleModuleFileModificationException(&module, e);
        } catch (...) {
        }
    }
    return MainFormIntf->HandleModuleFileModificationException(&module, Exception(worker.ErrorMessage()));
}
} // namespace

TMaintenanceSeams SetMaintenanceSeams(TMaintenanceSeams seams)
{
    // Returns the seams that were in place, so a test can put them back when it ends.
    return std::exchange(Seams(), std::move(seams));
}

QString MaintenanceAssetFolder(const TLXDictionaryModule &module)
{
    QString folder = module.AssetPath();
    // A module without an asset path gets a folder beside its file, named from its short title:
    // for "/data/notes.lxk" that is "/data/", the name AssetFolderName gives, and a closing slash.
    // The folder need not exist yet.
    if (folder.isEmpty())
        folder = QFileInfo(module.FileName()).absolutePath() + u'/' + AssetFolderName(module.ShortTitle());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The conditions are tested before the window is built, and a broken one is thrown to the caller.
// The window keeps working on the module and the reference Bible passed in, so both must stay open
// until the modal run ends.
void ExecuteModuleMaintenance(TLXDictionaryModule &module)
{
    if (module.IsReadOnly())
        throw Exception(QStringLiteral("Invalid module for maintenence"));
    if (MaintenanceForm != nullptr)
        throw Exception(QStringLiteral("DlgForm still assigned"));
    if (ReferenceBible == nullptr)
        throw Exception(QStringLiteral("No reference Bible is open."));
    // The window lives only for this call. Its destructor stops leftover workers and clears
    // MaintenanceForm, also when the modal run ends with an exception, so the next call is not
    // refused.
    const auto window =
        std::make_unique<TFormModuleMaintenance>(module, *ReferenceBible, MaintenanceAssetFolder(module));
    ovShowModal(*window);
}

TFormModuleMaintenance::TFormModuleMaintenance(TLXDictionaryModule &module, const TLXBibleModule &bible,
                                               const QString &assetFolder, QWidget *owner)
    : TovForm_Base(owner), FModule(module), FBible(bible), FAssetFolder(assetFolder), FSeams(Seams())
{
    // The scan lists files under the clean folder name; removals look them up under the same name.
    FAssetFolder = QDir::cleanPath(FAssetFolder) + u'/';
    // Needed before the first worker, since StartWorker builds each sink on top of it.
    FQueuedProgress = std::make_unique<TQueuedMaintenanceProgress>(this, this);
    CreateControls();
    ConnectControls();
    FrameHTMLCleanOptions1->SetOptions(DefaultHTMLCleanOptions);
    FrameHTMLCleanOptions1->hide();
    // No scan has run yet, so this leaves the buttons that depend on scan results untouched.
    EnableControls();
    ShowModuleLabels();
    // Set last, so a constructor that throws on the way leaves no pointer to a half-built window
    // behind.
    MaintenanceForm = this;
}

TFormModuleMaintenance::~TFormModuleMaintenance()
{
    // Set before stopping, so that a WorkerFinished still in the queue does nothing. After a
    // normal close the slots are already empty and the stop below finds no work; it matters when
    // the window is destroyed without having been closed.
    FClosing = true;
    StopAllWorkers();
    if (MaintenanceForm == this)
        MaintenanceForm = nullptr;
}

void TFormModuleMaintenance::ConnectControls()
{
    // The same button reads "Cancel" while a cancellable worker runs. Cancelling is therefore
    // closing the window: the click leads through closeEvent to FormClose, which stops the worker.
    connect(ButtonDone, &QPushButton::clicked, this, &QWidget::close);
    connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowApplicationHelp(MaintenanceHelpContext); });
    connect(RzPageControl1, &QTabWidget::currentChanged, this, &TFormModuleMaintenance::PageChanged);
    connect(ButtonExportBrelm, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonExportBrelmClick);
    connect(ButtonExportHTML, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonExportHTMLClick);
    connect(ButtonCopyExternalImageReport, &QPushButton::clicked, this,
            &TFormModuleMaintenance::ButtonCopyExternalImageReportClick);
    connect(ButtonLocalizeImages, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonLocalizeImagesClick);
    connect(ButtonCopyUnusedFileList, &QPushButton::clicked, this,
            &TFormModuleMaintenance::ButtonCopyUnusedFileListClick);
    connect(ButtonDeleteCheckedUnusedFiles, &QPushButton::clicked, this,
            &TFormModuleMaintenance::ButtonDeleteCheckedUnusedFilesClick);
    connect(ButtonMoveCheckedUnusedFiles, &QPushButton::clicked, this,
            &TFormModuleMaintenance::ButtonMoveCheckedUnusedFilesClick);
    connect(ButtonCopyDetailsMissingAssetFiles, &QPushButton::clicked, this,
            &TFormModuleMaintenance::ButtonCopyDetailsMissingAssetFilesClick);
    connect(ButtonRebuild, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonRebuildClick);
    connect(ButtonZipEditable, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonZipEditableClick);
    connect(ButtonZipReadOnly, &QPushButton::clicked, this, &TFormModuleMaintenance::ButtonZipReadOnlyClick);
    connect(CheckBoxRebuildRemoveStyles, &QCheckBox::toggled, FrameHTMLCleanOptions1, &QWidget::setVisible);
    // A QLabel has no clicked signal, so these four are watched through eventFilter, which acts on
    // the mouse release.
    for (QLabel *label : {LabelPath, LabelAssetsFolder, LabelZipHelp, LabelConfigVerseRefRecog})
        label->installEventFilter(this);

    connect(RzCheckListUnusedAssetFiles, &QListWidget::currentRowChanged, this,
            &TFormModuleMaintenance::UpdateUnusedPreview);
    connect(RzCheckListUnusedAssetFiles, &QListWidget::itemChanged, this, &TFormModuleMaintenance::UpdateUnusedPreview);
    // The menu is prepared for the current state of the list just before it opens. The position
    // arrives in coordinates of the viewport, not of the list widget, and is mapped from there.
    connect(RzCheckListUnusedAssetFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuUnusedAssetListPopup();
        PopupMenuUnusedAssetList->popup(RzCheckListUnusedAssetFiles->viewport()->mapToGlobal(at));
    });
    connect(RzCheckListExternalFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        PopupMenuExternalImagesPopup();
        PopupMenuExternalImages->popup(RzCheckListExternalFiles->viewport()->mapToGlobal(at));
    });
    // The lambda is a local that ends with this function, so the menu connections below capture it
    // by value. Each changed check state emits itemChanged, and for the unused files that
    // refreshes the preview.
    const auto checkAll = [](QListWidget *list, Qt::CheckState state) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(state);
    };
    connect(PUUnused_ShowinExplorer, &QAction::triggered, this, &TFormModuleMaintenance::PUUnused_ShowinExplorerClick);
    connect(PUUnused_UncheckAll, &QAction::triggered, this,
            [this, checkAll] { checkAll(RzCheckListUnusedAssetFiles, Qt::Unchecked); });
    connect(PUUnused_CheckAll, &QAction::triggered, this,
            [this, checkAll] { checkAll(RzCheckListUnusedAssetFiles, Qt::Checked); });
    connect(PUUnused_CheckLXFiles, &QAction::triggered, this, &TFormModuleMaintenance::CheckCreatedFiles);
    connect(PUExternalImages_CopyURL, &QAction::triggered, this,
            &TFormModuleMaintenance::PUExternalImages_CopyURLClick);
    connect(PUExternalImages_Explore, &QAction::triggered, this,
            &TFormModuleMaintenance::PUExternalImages_ExploreClick);
    connect(PUExternalImages_CheckAll, &QAction::triggered, this,
            [this, checkAll] { checkAll(RzCheckListExternalFiles, Qt::Checked); });
    connect(PUExternalImages_UncheckAll, &QAction::triggered, this,
            [this, checkAll] { checkAll(RzCheckListExternalFiles, Qt::Unchecked); });
}

bool TFormModuleMaintenance::eventFilter(QObject *watched, QEvent *event)
{
    // A filter sees the release even when the label is disabled, hence the isEnabled tests, which
    // keep the links locked while a worker runs. The help link has none and answers at any time.
    // The event is passed on to the base class in every case.
    if (IsClick(event)) {
        if (watched == LabelPath && LabelPath->isEnabled())
            LabelPathClick();
        else if (watched == LabelAssetsFolder && LabelAssetsFolder->isEnabled())
            LabelAssetsFolderClick();
        else if (watched == LabelZipHelp)
            ShowApplicationHelp(BackupHelpContext);
        else if (watched == LabelConfigVerseRefRecog && LabelConfigVerseRefRecog->isEnabled())
            EditVerseParseExclusions(this);
    }
    return TovForm_Base::eventFilter(watched, event);
}

// --- opening and closing

void TFormModuleMaintenance::showEvent(QShowEvent *event)
{
    // Show events can come more than once in the life of a window. The pages, the checkbox and the
    // position are set only the first time, so a later one does not undo what the user has chosen.
    if (!FShown) {
        FShown = true;
        FormShow();
        CentreOnMainWindow(*this);
    }
    TovForm_Base::showEvent(event);
}

void TFormModuleMaintenance::FormShow()
{
    MainFormIntf->SetStatusText(QString(), true);
    // Before the first scan, showing the first pages starts nothing.
    RzPageControl1->setCurrentIndex(0);
    RzPageControlAssets->setCurrentIndex(0);
    // The checkbox starts from the stored setting, and FormClose writes it back. In between an
    // export reads the checkbox itself.
    CheckBoxExportScripRefTags->setChecked(ExportModulesWithScripRefs);
}

void TFormModuleMaintenance::closeEvent(QCloseEvent *event)
{
    FormClose();
    TovForm_Base::closeEvent(event);
}

void TFormModuleMaintenance::FormClose()
{
    // A second close event finds the flag set and returns, so the cleanup and the write of the
    // setting happen once.
    if (FClosing)
        return;
    FClosing = true;
    // Workers go first: they run on the module, and the state cleared below must not be refilled
    // by one that ends late.
    StopAllWorkers();
    FLists = TModuleAssetLists();
    FReportLines.clear();
    FLocalizeErrors.clear();
    ExportModulesWithScripRefs = CheckBoxExportScripRefTags->isChecked();
    MainFormIntf->SetStatusText(QString(), false);
}

// --- states

bool TFormModuleMaintenance::Busy() const
{
    // A slot counts as busy until WorkerFinished has emptied it, so this stays true for a thread
    // that has ended but whose end was not handled yet.
    return FInitInfoThread.Worker || FRebuildThread.Worker || FLocalizeThread.Worker || FExportThread.Worker;
}

void TFormModuleMaintenance::ShowModuleLabels()
{
    LabelAssetsFolder->setText(FAssetFolder);
    // Looked up anew on each call, and every scan calls this, so a folder created by localizing
    // images shows up in the wording and the cursor afterwards.
    const bool exists = QFileInfo(FAssetFolder).isDir();
    LabelAssetFolderInfo->setText(exists ? QStringLiteral("This folder contains images used in the module entries.")
                                         : QStringLiteral("(This folder is automatically created when needed.)"));
    LabelAssetsFolder->setCursor(exists ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Both values are filled in by one arg call. Chained calls would search the inserted short
    // title again and replace a "%2" that happened to stand in it.
    LabelModuleTitle->setText(QStringLiteral("[%1] %2").arg(FModule.ShortTitle(), FModule.Title()));
    LabelPath->setText(QStringLiteral("Module File Path: ") + FModule.FileName());
    LabelModuleType->setText(FModule.IsCommentary() ? QStringLiteral("Module type: User Commentary")
                                                    : QStringLiteral("Module type: User Book"));
}

// Locks the window for a worker. The parameter affects only the lower button: a cancellable job
// leaves it enabled as "Cancel", any other shows a disabled "Close". Calling it again during a run
// is harmless and is how a worker switches between the two.
void TFormModuleMaintenance::SetBusy(bool cancellable)
{
    ButtonDone->setText(cancellable ? QStringLiteral("Cancel") : QStringLiteral("Close"));
    ButtonDone->setEnabled(cancellable);
    for (QWidget *control : std::initializer_list<QWidget *>{ButtonExportBrelm,
                                                             ButtonExportHTML,
                                                             PlusMemoModuleDetails,
                                                             RzPageControl1,
                                                             RzPageControlAssets,
                                                             RzCheckListExternalFiles,
                                                             RzCheckListUnusedAssetFiles,
                                                             RzListBoxMissingAssetFiles,
                                                             LabelAssetsFolder,
                                                             ButtonCopyExternalImageReport,
                                                             ButtonLocalizeImages,
                                                             ButtonCopyUnusedFileList,
                                                             ButtonDeleteCheckedUnusedFiles,
                                                             ButtonMoveCheckedUnusedFiles,
                                                             ButtonCopyDetailsMissingAssetFiles,
                                                             ButtonRebuild,
                                                             LabelConfigVerseRefRecog,
                                                             CheckBoxRebuildRemoveStyles,
                                                             FrameHTMLCleanOptions1,
                                                             ButtonZipEditable,
                                                             ButtonZipReadOnly})
        control->setEnabled(false);
    // The progress panel stands in the place of the tabs.
    RzPageControl1->hide();
}

void TFormModuleMaintenance::EnableControls()
{
    ButtonDone->setText(QStringLiteral("Close"));
    ButtonDone->setEnabled(true);
    for (QWidget *control : std::initializer_list<QWidget *>{
             ButtonExportBrelm, ButtonExportHTML, RzPageControl1, PlusMemoModuleDetails, RzPageControlAssets,
             RzCheckListExternalFiles, RzCheckListUnusedAssetFiles, RzListBoxMissingAssetFiles, LabelAssetsFolder,
             CheckBoxRebuildRemoveStyles, FrameHTMLCleanOptions1, ButtonRebuild, LabelConfigVerseRefRecog,
             ButtonZipEditable, ButtonZipReadOnly})
        control->setEnabled(true);
    RzPageControl1->show();
    // These six buttons act on scan results, so they follow the contents of FLists, which has to
    // be assigned before this call. Without a scan so far they are left as they are. After a
    // failed scan the lists are empty and the buttons go off.
    if (FModuleValidated) {
        const bool external = !FLists.ExternalImageRefs.IsEmpty();
        const bool unused = !FLists.UnusedAssetFiles.IsEmpty();
        ButtonCopyExternalImageReport->setEnabled(external);
        ButtonLocalizeImages->setEnabled(external);
        ButtonDeleteCheckedUnusedFiles->setEnabled(unused);
        ButtonMoveCheckedUnusedFiles->setEnabled(unused);
        ButtonCopyUnusedFileList->setEnabled(unused);
        ButtonCopyDetailsMissingAssetFiles->setEnabled(!FLists.MissingAssetRefs.IsEmpty());
    }
    RzPageControl1->setFocus(Qt::OtherFocusReason);
}

void TFormModuleMaintenance::PageChanged(int newIndex)
{
    // The window opens on "Export" without a scan; the first move to another tab starts it, later ones nothing.
    if (newIndex != 0 && !FModuleValidated) {
        // Set when the scan starts, not when it succeeds, so a failed first scan is not repeated
        // by changing tabs. EnableControls also reads it when the scan ends.
        FModuleValidated = true;
        StartInfoCollection(true);
    }
}

// --- progress, on the main thread

void TFormModuleMaintenance::BeginStep(const QString &label, int maximum)
{
    LabelProgress->setText(label);
    // A negative maximum is raised to 0. A maximum of 0 gives the range 0 to 0, so such a step
    // shows as a marquee like the one below.
    ProgressBar1->setRange(0, std::max(maximum, 0));
    // Put back to the start, since the bar may still hold the position of the step before.
    ProgressBar1->setValue(0);
    PanelLoading->show();
}

void TFormModuleMaintenance::BeginMarqueeStep(const QString &label)
{
    LabelProgress->setText(label);
    // A range of 0 to 0 is Qt's marquee.
    ProgressBar1->setRange(0, 0);
    PanelLoading->show();
}

void TFormModuleMaintenance::SetPosition(int position)
{
    ProgressBar1->setValue(position);
}

void TFormModuleMaintenance::SetCancellable(bool cancellable)
{
    SetBusy(cancellable);
}

// --- workers

void TFormModuleMaintenance::StartWorker(TWorkerSlot &slot, const TWorkerFactory &make)
{
    // The sink has to exist before the worker, which gets it in its constructor. The slot must be
    // empty at this point: replacing Progress while an earlier worker still ran would take its
    // sink away. Callers see to that by testing for a running worker or by stopping all of them.
    auto progress = std::make_unique<TWorkerProgress>(*FQueuedProgress, FSeams.WorkerPosition);
    TWorkerProgress *sink = progress.get();
    slot.Progress = std::move(progress);
    // The factory is called here, once and before this function returns. That is why callers may
    // capture their locals by reference and move from them inside it.
    slot.Worker = make(sink);
    // Set before start(), so the thread already finds the pointer when it reports its first
    // position.
    sink->Worker = slot.Worker.get();
    slot.Id = ++FLastWorkerId;
    // The progress panel stands in the place of the tabs until the worker names its first step.
    LabelProgress->clear();
    PanelLoading->show();
    // The id is captured by value instead of the slot: by the time the queued signal is handled,
    // the slot may hold a later worker, which must not be taken for the one that ended.
    const quint64 id = slot.Id;
    // Connected before the start, so that even a very short run cannot end unnoticed. The queued
    // connection brings the handler to the window's thread, where it may touch widgets.
    connect(
        slot.Worker.get(), &QThread::finished, this, [this, id] { WorkerFinished(id); }, Qt::QueuedConnection);
    slot.Worker->start();
    if (FSeams.WorkerStarted)
        FSeams.WorkerStarted(*slot.Worker);
}

void TFormModuleMaintenance::StopAllWorkers()
{
    for (TWorkerSlot *slot : {&FInitInfoThread, &FRebuildThread, &FLocalizeThread, &FExportThread}) {
        if (!slot->Worker)
            continue;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // This blocks the main thread until the worker has ended, which is why the wait cursor is
        // shown around it.
        slot->Worker->StopAndWait();
        QGuiApplication::restoreOverrideCursor();
        // A worker stopped after it had written the module still tells the open panels.
        if (WroteModule(*slot->Worker))
            MainFormIntf->ReloadCmtyAndDictPanels(&FModule);
        // The worker goes before its sink, because it holds a pointer to it. With the slot
        // emptied, a finished signal still in the queue matches nothing in WorkerFinished.
        slot->Worker.reset();
        slot->Progress.reset();
        slot->Id = 0;
    }
}

void TFormModuleMaintenance::WorkerFinished(quint64 id)
{
    // While the window closes, StopAllWorkers deals with the slots, and no reaction should open a
    // message or start a new scan.
    if (FClosing || QCoreApplication::closingDown())
        return;
    for (TWorkerSlot *slot : {&FInitInfoThread, &FRebuildThread, &FLocalizeThread, &FExportThread}) {
        if (!slot->Worker || slot->Id != id)
            continue;
        // The slot is empty before the window reacts, so that the reaction may start the next worker.
        TWorkerSlot ended = std::move(*slot);
        *slot = TWorkerSlot();
        // The finished signal is emitted shortly before the thread has really ended, and
        // destroying a QThread that still runs is a fatal error. The wait closes that gap before
        // ended goes out of scope.
        ended.Worker->wait();
        // Only the address of the slot is compared, so it still names the kind of job although its
        // contents were moved out. The reaction gets the worker from ended, which lives until this
        // function returns.
        if (slot == &FInitInfoThread)
            InfoCollectionEnded(*ended.Worker);
        else if (slot == &FRebuildThread)
            RebuildEnded(*ended.Worker);
        else if (slot == &FLocalizeThread)
            LocalizeEnded(*ended.Worker);
        else
            ExportEnded(*ended.Worker);
        // Emitted after the reaction, so a listener finds the window's state already updated,
        // possibly with the follow-up scan started.
        Q_EMIT WorkerEnded();
        return;
    }
}

void TFormModuleMaintenance::StartInfoCollection(bool cancellable)
{
    // Leaves the scan slot empty for StartWorker and makes sure no other worker is busy with the
    // module during the scan.
    StopAllWorkers();
    SetBusy(cancellable);
    // The old results go before the new scan begins. Should it fail, the window shows no lists
    // from an earlier state of the module.
    FReportLines.clear();
    FLists = TModuleAssetLists();
    ShowModuleLabels();
    StartWorker(FInitInfoThread, [this](IMaintenanceProgress *progress) {
        return std::make_unique<TInitModuleInfoThread>(FModule, FBible, FAssetFolder, progress);
    });
}

void TFormModuleMaintenance::InfoCollectionEnded(TMaintenanceWorker &worker)
{
    auto &scan = static_cast<TInitModuleInfoThread &>(worker);
    PanelLoading->hide();
    // Three outcomes are told apart: a failure gives back the controls and shows its message, a
    // scan that did not run to its end returns without touching lists or controls, and a completed
    // one delivers its lists. The failure re-enables the window first, so it is usable once the
    // message is closed.
    if (scan.Failed()) {
        EnableControls();
        ShowError(scan.ErrorMessage());
        return;
    }
    if (!scan.Completed())
        return;
    // Assigned before EnableControls, which decides from these lists which buttons to enable.
    FLists = scan.Lists();
    EnableControls();
    ShowReport();
}

void TFormModuleMaintenance::ButtonExportBrelmClick()
{
    StartExport(int(TExportModuleType::emBrelm), SaveDialogExportUserModule);
}

void TFormModuleMaintenance::ButtonExportHTMLClick()
{
    StartExport(int(TExportModuleType::emHTML), SaveDialogExportHTML);
}

void TFormModuleMaintenance::StartExport(int exportType, QFileDialog *dialog)
{
    // Tested before the dialog opens, so a second export cannot take over the slot of a running
    // one.
    if (FExportThread.Worker)
        return;
    const QString fileName = ovExecFileDialog(*dialog);
    if (fileName.isEmpty())
        return;
    // The folder is remembered under the dialog's object name, so the two export kinds keep
    // separate folders as long as their dialogs are named differently.
    MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, dialog->objectName());
    // The version and the checkbox are read here, on the main thread, and handed over as values;
    // the worker has no need to ask the window or a widget.
    const QString version = MainFormIntf->GetFileVersion();
    const bool scripRefTags = CheckBoxExportScripRefTags->isChecked();
    SetBusy(false);
    StartWorker(FExportThread, [&](IMaintenanceProgress *progress) {
        return std::make_unique<TExportModuleThread>(TExportModuleType(exportType), scripRefTags, fileName, FModule,
                                                     FBible, version, progress);
    });
}

void TFormModuleMaintenance::ExportEnded(TMaintenanceWorker &worker)
{
    // No scan follows, unlike after a rebuild or localizing. The lists are unchanged, and the
    // controls are enabled from them again.
    PanelLoading->hide();
    EnableControls();
    // A failed export, also a failed write of its file, is said rather than left silent.
    if (worker.Failed())
        ShowError(worker.ErrorMessage());
}

void TFormModuleMaintenance::ButtonRebuildClick()
{
    if (Busy())
        return;
    const THTMLCleanOptions options = FrameHTMLCleanOptions1->GetOptions();
    const bool styleClean = CheckBoxRebuildRemoveStyles->isChecked();
    // Only the removal of styles asks first, because it cannot be undone; a plain rebuild starts
    // at once. The default button is No, so pressing Enter by reflex changes nothing.
    if (styleClean) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Question;
        request.Caption = ApplicationTitle();
        request.Text = QStringLiteral(
            "You have chosen to remove formatting from the user module. This is an advanced-user feature.\n\n"
            "This will permanently remove font face and font size information, all text and background colors, and "
            "will also remove most formatting information from every entry in the module (including alignment and all "
            "CSS-based styles).\n\n"
            "Before proceeding with this operation you should use the Style and Format Cleaner function in the entry "
            "editor (on the Format menu) to see what the results will look like.\n\n"
            "Are you sure you wish to continue?");
        request.Buttons = QMessageBox::Yes | QMessageBox::No;
        request.DefaultButton = QMessageBox::No;
        request.TextFormat = Qt::PlainText;
        if (ovMessageBox(this, request) != QMessageBox::Yes)
            return;
    }
    FLocalizeErrors.clear();
    // The parser reads the settings and the open Bibles: it is made here, on the main thread.
    std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    SetBusy(true);
    StartWorker(FRebuildThread, [&](IMaintenanceProgress *progress) {
        return std::make_unique<TRebuildModuleThread>(styleClean, options, FModule, FBible, FAssetFolder,
                                                      std::move(parser), progress);
    });
}

void TFormModuleMaintenance::RebuildEnded(TMaintenanceWorker &worker)
{
    auto &rebuild = static_cast<TRebuildModuleThread &>(worker);
    // Asked before and apart from Failed(): a rebuild can have replaced the file and still report
    // a failure, and the open panels must then reload all the same.
    if (rebuild.Replaced())
        MainFormIntf->ReloadCmtyAndDictPanels(&FModule);
    if (rebuild.Failed()) {
        ShowWriteError(rebuild);
    } else if (rebuild.Replaced()) {
        // Fills the bar for the message: a range of 0 to 1 at value 1 reads as complete, also when
        // the last step was a marquee. A rebuild that was neither replaced nor failed gets no
        // message and goes straight to the scan.
        ProgressBar1->setRange(0, 1);
        ProgressBar1->setValue(1);
        Inform(QStringLiteral("Rebuild operation complete."));
    }
    // The report always describes the module file as it is now, also after a failure.
    StartInfoCollection(false);
}

void TFormModuleMaintenance::ButtonLocalizeImagesClick()
{
    if (Busy())
        return;
    std::vector<TLocalizeItem> items;
    // Row i of the list stands for entry i of ExternalImageRefs, so the two must keep the same
    // order. The loop stops at the shorter one, which keeps the index valid in both.
    for (int i = 0; i < RzCheckListExternalFiles->count() && i < FLists.ExternalImageRefs.Count(); ++i)
        if (RzCheckListExternalFiles->item(i)->checkState() == Qt::Checked)
            items.push_back({FLists.ExternalImageRefs.Item(i), FLists.ExternalImageRefs.Entries(i)});
    if (items.empty()) {
        Inform(QStringLiteral("No items checked.  Check the items you want to convert.  You can right-click the list "
                              "and select Check All."));
        return;
    }
    // Errors of the previous run are dropped only once a new one is certain to start. Pressing the
    // button with nothing checked leaves them in place.
    FLocalizeErrors.clear();
    SetBusy(false);
    // The worker works with this reference, so the downloader has to outlive it. The window's own
    // one is a member for that reason, and the destructor stops the workers before members are
    // destroyed.
    ILXImageDownloader &downloader = Downloader();
    StartWorker(FLocalizeThread, [&](IMaintenanceProgress *progress) {
        return std::make_unique<TLocalizeImagesThread>(std::move(items), FModule, FBible, FAssetFolder, downloader,
                                                       progress);
    });
}

void TFormModuleMaintenance::LocalizeEnded(TMaintenanceWorker &worker)
{
    auto &localize = static_cast<TLocalizeImagesThread &>(worker);
    // Taken over now because the worker is destroyed soon after this reaction. The scan started
    // below clears the lists and the report lines but not these errors, so they are still there
    // when it ends.
    FLocalizeErrors = localize.LocalizeErrors();
    // As after a rebuild, the panels reload whenever the module was saved, even if the run then
    // failed.
    if (localize.Saved())
        MainFormIntf->ReloadCmtyAndDictPanels(&FModule);
    if (localize.Failed())
        ShowWriteError(localize);
    StartInfoCollection(false);
}

ILXImageDownloader &TFormModuleMaintenance::Downloader()
{
    // A downloader set through the seams takes precedence, so tests need no network. Otherwise the
    // network one is created at the first use and kept for later runs.
    if (FSeams.Downloader != nullptr)
        return *FSeams.Downloader;
    if (!FOwnDownloader)
        FOwnDownloader = std::make_unique<TNetworkImageDownloader>();
    return *FOwnDownloader;
}

// --- messages

void TFormModuleMaintenance::ShowWriteError(const TMaintenanceWorker &worker)
{
    // A failed write of the module file leaves its backup: the main window rescues it and reports the failure, as
    // for every other writer of user modules.
    if (!FModule.BackupFile().isEmpty() && MainFormIntf && HandToMainWindow(FModule, worker))
        return;
    // Reached without a backup file, without a main window, or when the main window did not report
    // the failure itself, so the user gets exactly one message in each case.
    ShowError(worker.ErrorMessage());
}

void TFormModuleMaintenance::ShowError(const QString &message)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = ApplicationTitle();
    request.Text = message;
    request.Buttons = QMessageBox::Ok;
    // Worker messages may contain paths and titles, which have to appear as they are and not as
    // rich text.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}

void TFormModuleMaintenance::Inform(const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}
