// The maintenance window over a fixture commentary with an asset folder, the fake main window and answered dialogs:
// the first-scan rule, Cancel during a held scan, delete and move of unused files, the captions, exports, rebuild,
// localisation, zip copies, the labels and the scripref setting.
#include "authoring/LXImageDownloader.h"
#include "authoring/LXLocalizeImages.h"
#include "authoring/LXModuleAssetScan.h"
#include "authoring/windows/lxForm_ModuleMaintenance.h"
#include "authoring/windows/lxFrame_HTMLCleanOptions.h"
#include "engine/bible/LX5Bible.h"
#include "platform/LXAtomicFile.h"
#include "settings/LXSettings.h"
#include "tests/authoring/AuthoringTestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/LXFileManager.h"
#include "uikit/VqImageBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cerrno>

namespace {

// Writes a small picture for every address.
class TFakeDownloader : public ILXImageDownloader
{
public:
    // The address is recorded before the file is opened, so Urls also lists a download that fails.
    // True needs an opened target and at least one byte written. The stop callback and the error
    // text are left unused.
    bool Download(const QString &url, const QString &targetFile, const std::function<bool()> &, QString &) override
    {
        Urls.append(url);
        QFile file(targetFile);
        return file.open(QIODevice::WriteOnly) && file.write(PngBytes()) > 0;
    }
    QStringList Urls;
};

// Puts the window's workers, trash, downloader and file manager under the test's control. The
// seams installed in SetUp write into the counters and lists at the end of the class; a test sets
// Hold, TrashWorks or Answers beforehand and reads the lists afterwards.
class ModuleMaintenance : public TAuthoringTest
{
protected:
    void SetUp() override
    {
        TAuthoringTest::SetUp();
        TMaintenanceSeams seams;
        // Counts TInitModuleInfoThread workers and no others, so Scans stays as it is during
        // exports, moves and rebuilds. It also notes whether the Done button is enabled at that
        // moment, which tells a scan that can be cancelled from one that cannot. MaintenanceForm
        // must be set by then.
        seams.WorkerStarted = [this](TMaintenanceWorker &worker) {
            if (dynamic_cast<TInitModuleInfoThread *>(&worker) != nullptr) {
                ++Scans;
                ScanStartedCancellable.append(MaintenanceForm->ButtonDone->isEnabled());
            }
        };
        // Hold is looked up at every position, so a test may set it after the window is open and
        // the first scan is over. The check is needed because calling an empty std::function
        // throws.
        seams.WorkerPosition = [this](TMaintenanceWorker &worker, int position) {
            if (Hold)
                Hold(worker, position);
        };
        // Really moves the files into the Trash folder and stops at the first one that cannot be
        // moved. TrashWorks = false therefore reports a failure although the files are gone, which
        // is the case AFailedDeleteScansAgain needs.
        seams.DeleteToTrash = [this](const QStringList &files) {
            Trashed.append(files);
            for (const QString &file : files)
                if (!QFile::rename(file, Trash.file(QFileInfo(file).fileName())))
                    return false;
            return TrashWorks;
        };
        // The seams hold the address of a fixture member, so they must be replaced before the
        // fixture dies; TearDown does that.
        seams.Downloader = &Downloader;
        // Both setters hand back what was installed before, and TearDown puts it back for the
        // tests that follow.
        FOldSeams = SetMaintenanceSeams(seams);
        FOldFileManager = SetFileManagerHook([this](TFileManagerShow, const QString &path) { Shown.append(path); });
    }

    void TearDown() override
    {
        // The window goes while this fixture's seams and hook are still installed, so nothing it
        // does on its way out reaches the restored ones. The base class comes last, in the reverse
        // order of SetUp.
        Window.reset();
        SetFileManagerHook(FOldFileManager);
        SetMaintenanceSeams(FOldSeams);
        TAuthoringTest::TearDown();
    }

    // A commentary with entries on Gen 1:1 (assets A.png and a missing C.png) and Jude 3 (a web image); its asset
    // folder holds A.png, B.png and two files named like localised images, one with lower-case digits.
    TLXCommentaryModule *ModuleWithAssets()
    {
        // The plain words "see Gen 1:2" have a use too: the rebuild test expects them to come back
        // as a vrl tag.
        TLXCommentaryModule *module = UserCommentary(
            {Entry(QStringLiteral("Gen 1:1"),
                   QStringLiteral("<img src=\"{ModuleAssets}/A.png\"><img src=\"{ModuleAssets}/C.png\"> see Gen 1:2")),
             Entry(QStringLiteral("Jude 1:3"), QStringLiteral("<img src=\"http://example.com/pic.png\">"))});
        MakeAssetFolder(*module);
        // C.png is left out on purpose, which makes its reference the missing one. The preview
        // test relies on the width of 40.
        for (const char *name : {"A.png", "B.png", "0123ABCD_x.png", "0123abcd_y.png"})
            Folder.write(QStringLiteral("UCMT-Assets/") + QLatin1String(name), PngBytes(40, 30));
        return module;
    }
    // Ends with a slash, so a file name can be appended directly.
    QString Assets() const { return Folder.file(QStringLiteral("UCMT-Assets/")); }

    // Shows a window owned by the fixture, without going through ExecuteModuleMaintenance. The
    // reference holds until Window is reset or Open is called again. The new window is built
    // before the one it replaces is destroyed, so a test that needs the old one gone first must
    // reset Window itself.
    TFormModuleMaintenance &Open(TLXDictionaryModule &module)
    {
        Window = std::make_unique<TFormModuleMaintenance>(module, KJV(), MaintenanceAssetFolder(module));
        // Connected before the window is shown, so that no report is missed.
        CountReports(*Window);
        Window->show();
        return *Window;
    }
    // Takes the window as a parameter because the cancel test counts the reports of a window that
    // ExecuteModuleMaintenance made. The window is also the context of the connection, which ends
    // with it.
    void CountReports(TFormModuleMaintenance &window)
    {
        QObject::connect(&window, &TFormModuleMaintenance::ReportShown, &window, [this] { ++Reports; });
    }

    // Clicks the middle of the tab as a user would, instead of setting the index from code.
    static void ClickTab(QTabWidget *tabs, int index)
    {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Runs events until no worker is left.
    static void WaitUntilIdle(const TFormModuleMaintenance &window)
    {
        // This is met at once when no worker has started yet. A test that expects a second scan
        // therefore waits for Scans == 2 first and for the idle state after that.
        RunEventsUntil([&] { return !window.Busy(); });
    }
    // Opens the window and runs the first scan to its end.
    TFormModuleMaintenance &OpenScanned(TLXDictionaryModule &module)
    {
        // The first tab change is what starts the scan. Afterwards tab 1 is current, and Scans and
        // Reports have each gone up by one.
        TFormModuleMaintenance &window = Open(module);
        ClickTab(window.RzPageControl1, 1);
        WaitUntilIdle(window);
        return window;
    }
    static QStringList Items(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        return items;
    }
    // Texts of the fully checked rows, in list order.
    static QStringList CheckedItems(const QListWidget *list)
    {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                items << list->item(i)->text();
        return items;
    }

    TFakeMain Main;
    TDialogAnswers Answers;
    TTestFolder Trash;
    TFakeDownloader Downloader;
    std::unique_ptr<TFormModuleMaintenance> Window;
    // Called with the worker and its position, on the worker's own thread, so it may block there
    // while the test goes on. What it captures by reference must outlive the worker.
    std::function<void(TMaintenanceWorker &, int)> Hold;
    std::atomic<int> Scans{0};
    // One value for each scan, in the order they started: true when the Done button was enabled at
    // the start.
    QList<bool> ScanStartedCancellable;
    // Counts ReportShown, which also comes when the report is made again without a scan. After a
    // delete Reports is 2 while Scans is still 1.
    int Reports = 0;
    // The paths handed to the trash seam, noted before the move is tried.
    QStringList Trashed;
    bool TrashWorks = true;
    QStringList Shown;

private:
    TMaintenanceSeams FOldSeams;
    TFileManagerHook FOldFileManager;
};

} // namespace

// Opening leaves the report unmade; the first change of tab makes it, and later changes reuse it.
TEST_F(ModuleMaintenance, OpensWithoutAScanAndTheFirstTabChangeStartsOne)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = Open(*ModuleWithAssets());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Advanced User Module Maintenance"));
    EXPECT_EQ(window.RzPageControl1->currentIndex(), 0);
    EXPECT_EQ(window.RzPageControl1->tabText(4), QStringLiteral("Validate"));
    EXPECT_EQ(Scans, 0);
    EXPECT_FALSE(window.ModuleValidated());
    // Opening the window sends an empty status text with "true"; the cancel test sees the matching
    // "false" once the window has closed.
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("SetStatusText")), QStringList({QString(), QStringLiteral("true")}));

    ClickTab(window.RzPageControl1, 2);
    // Nothing waits between the click and this check, so the click itself has to start the scan.
    EXPECT_EQ(Scans, 1);
    // The first scan can be cancelled; the progress panel stands in the place of the tabs.
    EXPECT_EQ(window.ButtonDone->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(window.ButtonDone->isEnabled());
    EXPECT_FALSE(window.RzPageControl1->isVisible());
    EXPECT_TRUE(window.PanelLoading->isVisible());
    WaitUntilIdle(window);
    EXPECT_EQ(window.ButtonDone->text(), QStringLiteral("Close"));
    EXPECT_TRUE(window.RzPageControl1->isVisible());
    EXPECT_FALSE(window.PanelLoading->isVisible());
    EXPECT_EQ(window.ReportLines().value(0), QStringLiteral("Module: [UCMT] User Notes"));
    EXPECT_TRUE(window.PlusMemoModuleDetails->toPlainText().contains(QStringLiteral("Number of entries: 2")));

    // Back to the first tab and on to two others: the count stays at 1 because the module has been
    // scanned already.
    ClickTab(window.RzPageControl1, 0);
    ClickTab(window.RzPageControl1, 3);
    ClickTab(window.RzPageControl1, 4);
    EXPECT_EQ(Scans, 1);
}

// The numbers follow from ModuleWithAssets: one web image, four files of which only A.png is
// referenced (4 - 1 = 3 unused), and C.png referenced without a file.
TEST_F(ModuleMaintenance, CaptionsCountTheListsAndTheZipWarningShows)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    EXPECT_EQ(window.RzPageControlAssets->tabText(0), QStringLiteral("External Images (1)"));
    EXPECT_EQ(window.RzPageControlAssets->tabText(1), QStringLiteral("Unused Asset Files (3)"));
    EXPECT_EQ(window.RzPageControlAssets->tabText(2), QStringLiteral("Missing Asset Files (1)"));
    EXPECT_EQ(Items(window.RzCheckListExternalFiles), QStringList({QStringLiteral("http://example.com/pic.png")}));
    // Web images start out checked, which is why
    // ClosingDuringTheRewriteOfEntriesStillReloadsThePanels can press Localize without checking
    // anything.
    EXPECT_EQ(CheckedItems(window.RzCheckListExternalFiles), Items(window.RzCheckListExternalFiles));
    // The move and preview tests address B.png by its row in this order, which is 2.
    EXPECT_EQ(
        Items(window.RzCheckListUnusedAssetFiles),
        QStringList({QStringLiteral("0123ABCD_x.png"), QStringLiteral("0123abcd_y.png"), QStringLiteral("B.png")}));
    EXPECT_EQ(Items(window.RzListBoxMissingAssetFiles), QStringList({QStringLiteral("C.png")}));
    // isHidden reads the label's own flag, so the check does not depend on which tab is current,
    // as isVisible would.
    EXPECT_FALSE(window.LabelZipImageWarning->isHidden());
    EXPECT_TRUE(window.ButtonLocalizeImages->isEnabled());
    EXPECT_TRUE(window.ButtonDeleteCheckedUnusedFiles->isEnabled());
    EXPECT_TRUE(window.ButtonCopyDetailsMissingAssetFiles->isEnabled());
    EXPECT_TRUE(Answers.MessageBoxes.empty());
}

// Of the three unused files only 0123ABCD_x.png matches; 0123abcd_y.png fails through its
// lower-case letters and B.png has no such digits at all.
TEST_F(ModuleMaintenance, OnlyFilesNamedByLocalisationAreChecked)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    EXPECT_EQ(CheckedItems(window.RzCheckListUnusedAssetFiles), QStringList({QStringLiteral("0123ABCD_x.png")}));
    window.PUUnused_CheckAll->trigger();
    EXPECT_EQ(CheckedItems(window.RzCheckListUnusedAssetFiles).size(), 3);
    // This command sets the checks anew rather than adding to them: from three checked rows it
    // goes back to one.
    window.PUUnused_CheckLXFiles->trigger();
    EXPECT_EQ(CheckedItems(window.RzCheckListUnusedAssetFiles), QStringList({QStringLiteral("0123ABCD_x.png")}));
    window.PUUnused_UncheckAll->trigger();
    EXPECT_TRUE(CheckedItems(window.RzCheckListUnusedAssetFiles).isEmpty());
}

// The scan is stopped inside its first position, the window is closed by the button, and the test
// then looks at how far the worker got and whether it reported.
TEST_F(ModuleMaintenance, CancelDuringAHeldScanClosesTheWindowAndStopsTheScan)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    QSemaphore reached;
    std::atomic<int> positions{0};
    std::atomic<bool> stopSeen{false};
    // Runs on the scan's thread. The first call signals the test and blocks until the window asks
    // the worker to stop; later calls only add to the count, so a scan that ran on would leave
    // positions above 1.
    Hold = [&](TMaintenanceWorker &worker, int) {
        if (positions++ > 0)
            return;
        reached.release();
        worker.WaitForStopRequest();
        stopSeen = worker.StopRequested();
    };
    bool cancelled = false;
    // ExecuteModuleMaintenance does not return until the window closes, so the clicks are queued
    // beforehand and run from its event loop, when MaintenanceForm is set.
    QTimer::singleShot(0, [&] {
        TFormModuleMaintenance *window = MaintenanceForm;
        ASSERT_NE(window, nullptr);
        CountReports(*window);
        ClickTab(window->RzPageControl1, 1);
        // The scan is held in its first entry.
        reached.acquire();
        // The caption is read before the click, because the click closes the window.
        cancelled = window->ButtonDone->text() == QStringLiteral("Cancel");
        QTest::mouseClick(window->ButtonDone, Qt::LeftButton);
    });
    ExecuteModuleMaintenance(*module);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(MaintenanceForm, nullptr);
    EXPECT_TRUE(stopSeen);
    // It ended after its current entry and reported nothing.
    EXPECT_EQ(positions, 1);
    EXPECT_EQ(Reports, 0);
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("SetStatusText")), QStringList({QString(), QStringLiteral("false")}));
}

// Both refusals are exceptions thrown before a window of their own appears: one for a module that
// cannot be written, one while another window is open.
TEST_F(ModuleMaintenance, OnlyWritableModulesAndOneWindowAtATime)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    const QString copy = Folder.file(QStringLiteral("RO.lx5cmty"));
    ASSERT_TRUE(QFile::copy(module->FileName(), copy));
    TLXCommentaryModule readOnly(copy, false);
    ASSERT_TRUE(readOnly.IsReadOnly());
    // Gives the message of the exception, or an empty string when the call threw nothing, so a
    // missing refusal shows up as a failed comparison.
    const auto message = [](const std::function<void()> &call) {
        try {
            call();
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { ExecuteModuleMaintenance(readOnly); }), QStringLiteral("Invalid module for maintenence"));
    // This window was made directly by the fixture, and it still counts as the open one.
    Open(*module);
    EXPECT_EQ(message([&] { ExecuteModuleMaintenance(*module); }), QStringLiteral("DlgForm still assigned"));
}

// After a successful delete the file is taken out of the lists already held, and the report is
// made from them again.
TEST_F(ModuleMaintenance, DeletingToTheTrashShrinksTheListsWithoutAScan)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    ASSERT_EQ(Reports, 1);
    Answers.Buttons = {QMessageBox::Yes};
    QTest::mouseClick(window.ButtonDeleteCheckedUnusedFiles, Qt::LeftButton);
    // Waits for the second report, since no second scan will come to wait for.
    RunEventsUntil([&] { return Reports == 2; });
    EXPECT_EQ(Answers.Texts(),
              QStringList({QStringLiteral("Delete 1 file(s)? (These files will be moved to the Trash.)")}));
    // No is the default, so pressing Enter by accident deletes nothing.
    EXPECT_EQ(Answers.MessageBoxes.front().DefaultButton, QMessageBox::No);
    EXPECT_EQ(Trashed, QStringList({Assets() + QStringLiteral("0123ABCD_x.png")}));
    EXPECT_TRUE(QFileInfo::exists(Trash.file(QStringLiteral("0123ABCD_x.png"))));
    EXPECT_EQ(Scans, 1);
    EXPECT_EQ(window.RzPageControlAssets->tabText(1), QStringLiteral("Unused Asset Files (2)"));
    EXPECT_EQ(Items(window.RzCheckListUnusedAssetFiles),
              QStringList({QStringLiteral("0123abcd_y.png"), QStringLiteral("B.png")}));
    // Four files less the deleted one; A.png counts here because this list holds used files as
    // well.
    EXPECT_EQ(window.Lists().AssetFiles.Count(), 3);
    EXPECT_FALSE(window.PlusMemoModuleDetails->toPlainText().contains(QStringLiteral("0123ABCD_x.png")));
    EXPECT_EQ(window.ButtonDone->text(), QStringLiteral("Close"));
    EXPECT_TRUE(window.ButtonDone->isEnabled());

    // Nothing checked: said, and nothing changes.
    Answers.MessageBoxes.clear();
    // The one checked row has gone and the two that remain were never checked, so this click finds
    // nothing to delete.
    QTest::mouseClick(window.ButtonDeleteCheckedUnusedFiles, Qt::LeftButton);
    EXPECT_EQ(Answers.Texts(), QStringList({QStringLiteral("No files selected.")}));
    EXPECT_EQ(Trashed.size(), 1);
}

// A failure leaves it unknown which files are still there, so the lists cannot just be shortened
// and the folder has to be read again.
TEST_F(ModuleMaintenance, AFailedDeleteScansAgain)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    TrashWorks = false;
    // All three unused files are handed over. The seam moves them and still answers false, so only
    // A.png, which is in use, remains for the second scan.
    window.PUUnused_CheckAll->trigger();
    Answers.Buttons = {QMessageBox::Yes};
    QTest::mouseClick(window.ButtonDeleteCheckedUnusedFiles, Qt::LeftButton);
    RunEventsUntil([&] { return Scans == 2; });
    // Later scans cannot be cancelled.
    EXPECT_EQ(ScanStartedCancellable, QList<bool>({true, false}));
    WaitUntilIdle(window);
    // The scan tells what the shell left: every file is gone.
    EXPECT_EQ(window.RzPageControlAssets->tabText(1), QStringLiteral("Unused Asset Files (0)"));
}

TEST_F(ModuleMaintenance, MovingChecksAndAsksForTheFolder)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    const TTestFolder target;
    // Row 2 is B.png. Together with 0123ABCD_x.png, checked since the scan, that makes the two
    // files of the question.
    window.RzCheckListUnusedAssetFiles->item(2)->setCheckState(Qt::Checked);
    Answers.Files = {target.path()};
    Answers.Buttons = {QMessageBox::Yes};
    QTest::mouseClick(window.ButtonMoveCheckedUnusedFiles, Qt::LeftButton);
    RunEventsUntil([&] { return Reports == 2; });
    EXPECT_EQ(Answers.FileDialogTitles, QStringList({QStringLiteral("Select Destination Folder")}));
    EXPECT_EQ(Answers.Texts(), QStringList({QStringLiteral("Move 2 file(s) to %1?").arg(target.path())}));
    EXPECT_TRUE(QFileInfo::exists(target.file(QStringLiteral("B.png"))));
    EXPECT_TRUE(QFileInfo::exists(target.file(QStringLiteral("0123ABCD_x.png"))));
    // The moved files leave the list without a new scan, just as deleted ones do.
    EXPECT_EQ(Items(window.RzCheckListUnusedAssetFiles), QStringList({QStringLiteral("0123abcd_y.png")}));
    EXPECT_EQ(Scans, 1);
}

TEST_F(ModuleMaintenance, PreviewShowsTheSelectedPicture)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    window.RzPageControl1->setCurrentWidget(window.TabSheetModuleAssets);
    window.RzPageControlAssets->setCurrentIndex(1);
    EXPECT_TRUE(window.VqImageBoxUnusedPreview->isHidden());
    window.RzCheckListUnusedAssetFiles->setCurrentRow(2);
    EXPECT_FALSE(window.VqImageBoxUnusedPreview->isHidden());
    // The width ModuleWithAssets gave its pictures, so it is the file itself that was loaded.
    EXPECT_EQ(window.VqImageBoxUnusedPreview->ImageWidth(), 40);
    // A file that is no picture hides the preview.
    Folder.write(QStringLiteral("UCMT-Assets/B.png"), QByteArray("not a picture"));
    // Going to another row and back is needed: selecting the row that is already current would
    // signal no change, and the file would not be read again.
    window.RzCheckListUnusedAssetFiles->setCurrentRow(0);
    window.RzCheckListUnusedAssetFiles->setCurrentRow(2);
    EXPECT_TRUE(window.VqImageBoxUnusedPreview->isHidden());
}

// The module has no asset folder yet. Its future path is shown all the same, but the label does
// not act as a link.
TEST_F(ModuleMaintenance, LabelsOfAModuleWithoutAssetFolder)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))});
    TFormModuleMaintenance &window = Open(*module);
    EXPECT_EQ(window.LabelAssetsFolder->text(), Folder.path() + QStringLiteral("/UCMT-Assets/"));
    EXPECT_EQ(window.LabelAssetFolderInfo->text(),
              QStringLiteral("(This folder is automatically created when needed.)"));
    EXPECT_EQ(window.LabelAssetsFolder->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(window.LabelModuleTitle->text(), QStringLiteral("[UCMT] User Notes"));
    EXPECT_EQ(window.LabelModuleType->text(), QStringLiteral("Module type: User Commentary"));
    EXPECT_EQ(window.LabelPath->text(), QStringLiteral("Module File Path: ") + module->FileName());
    window.RzPageControl1->setCurrentWidget(window.TabSheetModuleAssets);
    WaitUntilIdle(window);
    QTest::mouseClick(window.LabelAssetsFolder, Qt::LeftButton);
    // The click on the folder label opened nothing, while the path label next takes the user to
    // the module file.
    EXPECT_TRUE(Shown.isEmpty());
    QTest::mouseClick(window.LabelPath, Qt::LeftButton);
    EXPECT_EQ(Shown, QStringList({module->FileName()}));
    // Every asset reference of such a module is missing; there is nothing unused.
    EXPECT_EQ(window.RzPageControlAssets->tabText(1), QStringLiteral("Unused Asset Files (0)"));
}

// The first export is held halfway by two semaphores: reached tells the test that the worker has
// arrived, gate keeps it there until the checks are done.
TEST_F(ModuleMaintenance, ASecondExportClickWhileOneRunsDoesNothing)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = Open(*ModuleWithAssets());
    QSemaphore reached;
    QSemaphore gate;
    Hold = [&](TMaintenanceWorker &, int position) {
        if (position == 1) {
            reached.release();
            gate.acquire();
        }
    };
    const TTestFolder out;
    // The second answer is there to be left over: if the second click got as far as a dialog,
    // second.txt would be written.
    Answers.Files = {out.file(QStringLiteral("first.txt")), out.file(QStringLiteral("second.txt"))};
    QTest::mouseClick(window.ButtonExportBrelm, Qt::LeftButton);
    // From here to gate.release() the checks must not leave the test early, or the worker would
    // stay blocked at the gate.
    reached.acquire();
    EXPECT_FALSE(window.ButtonExportBrelm->isEnabled());
    EXPECT_FALSE(window.ButtonDone->isEnabled());
    // The handler is called directly because a disabled button ignores mouse clicks; the handler
    // itself has to refuse as well.
    window.ButtonExportBrelmClick();
    EXPECT_EQ(Answers.FileDialogTitles, QStringList({QStringLiteral("Export User Module")}));
    gate.release();
    WaitUntilIdle(window);
    EXPECT_TRUE(QFileInfo::exists(out.file(QStringLiteral("first.txt"))));
    EXPECT_FALSE(QFileInfo::exists(out.file(QStringLiteral("second.txt"))));
    EXPECT_TRUE(window.ButtonDone->isEnabled());
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("SaveOpenDialogInitialDirFromFilename")),
              QStringList({out.file(QStringLiteral("first.txt")), QStringLiteral("SaveDialogExportUserModule")}));
    EXPECT_EQ(Scans, 0);
}

TEST_F(ModuleMaintenance, AFailedExportIsShownAndLeavesTheBusyState)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = Open(*ModuleWithAssets());
    // The folder does not exist, so the output file cannot be created.
    Answers.Files = {Folder.file(QStringLiteral("no-such-folder/out.html"))};
    QTest::mouseClick(window.ButtonExportHTML, Qt::LeftButton);
    WaitUntilIdle(window);
    ASSERT_EQ(Answers.MessageBoxes.size(), 1u);
    EXPECT_EQ(Answers.MessageBoxes.front().Icon, QMessageBox::Critical);
    EXPECT_FALSE(Answers.MessageBoxes.front().Text.isEmpty());
    // An error has to undo the busy state like a success does; otherwise the window could be
    // neither used nor closed.
    EXPECT_TRUE(window.ButtonDone->isEnabled());
    EXPECT_TRUE(window.ButtonExportHTML->isEnabled());
    EXPECT_TRUE(window.RzPageControl1->isVisible());
}

// Pressed twice: first with style removal, where the question is answered No, then without it,
// where the rebuild runs without asking.
TEST_F(ModuleMaintenance, RebuildReloadsThePanelsAndScansAgain)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    TFormModuleMaintenance &window = OpenScanned(*module);
    window.RzPageControl1->setCurrentWidget(window.TabSheetRebuild);
    EXPECT_TRUE(window.FrameHTMLCleanOptions1->isHidden());
    window.CheckBoxRebuildRemoveStyles->setChecked(true);
    EXPECT_FALSE(window.FrameHTMLCleanOptions1->isHidden());
    // The confirmation's default answer is No: nothing happens.
    QTest::mouseClick(window.ButtonRebuild, Qt::LeftButton);
    EXPECT_EQ(Answers.MessageBoxes.size(), 1u);
    EXPECT_TRUE(Answers.MessageBoxes.front().Text.endsWith(QStringLiteral("Are you sure you wish to continue?")));
    // No worker was even created after the refusal.
    EXPECT_EQ(window.RebuildThread(), nullptr);
    window.CheckBoxRebuildRemoveStyles->setChecked(false);
    QTest::mouseClick(window.ButtonRebuild, Qt::LeftButton);
    RunEventsUntil([&] { return Scans == 2; });
    WaitUntilIdle(window);
    // The first box is the question refused above. Only the closing message follows it, so a
    // rebuild that keeps the styles asks nothing.
    EXPECT_EQ(Answers.Texts().mid(1), QStringList({QStringLiteral("Rebuild operation complete.")}));
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("ReloadCmtyAndDictPanels")), QStringList({QStringLiteral("UCMT")}));
    EXPECT_EQ(ScanStartedCancellable, QList<bool>({true, false}));
    // Entry 0 is Gen 1:1, whose plain reference has become a link.
    EXPECT_TRUE(module->GetEntryText(0).contains(QStringLiteral("<vrl:2>Gen 1:2</vrl>")));
}

// The failed write of the rebuilt file goes, with the backup the module kept, to the main window's failed-write
// report like every other writer's; this window shows the error only when the main window reported nothing. Either
// way the file is as it was and the report is made again.
TEST_F(ModuleMaintenance, AFailedRebuildKeepsTheFileShowsTheErrorAndScansAgain)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported ? "reported by the main window" : "not reported by the main window");
        // Decides what the fake main window answers when it is given the failure, and with it
        // whether this window must show the error itself.
        Main.ModuleWriteFailureReported = reported;
        Main.Log.Clear();
        Answers.MessageBoxes.clear();
        // Each pass opens its own window, whose first scan counts 1 and whose scan after the
        // failure counts 2. Without the reset the wait below would be met too early in the second
        // pass.
        Scans = 0;
        // The file is read and closed again inside the lambda, so no handle is open on it when the
        // rebuild tries to replace it.
        const QByteArray before = [&] {
            QFile file(module->FileName());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        TFormModuleMaintenance &window = OpenScanned(*module);
        {
            // Makes the rename onto the module file fail with EIO. The block keeps the fault in
            // place until the second scan has started, by which time the write has failed.
            const TLXAtomicFileFault fault(TLXAtomicFileStep::Rename, EIO, QStringLiteral("/UCMT.lx5cmty"));
            QTest::mouseClick(window.ButtonRebuild, Qt::LeftButton);
            RunEventsUntil([&] { return Scans == 2; });
        }
        WaitUntilIdle(window);
        // The main window is told in both passes; only the message box below depends on its
        // answer.
        ASSERT_EQ(Main.Log.Count(QStringLiteral("HandleModuleFileModificationException")), 1);
        EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("HandleModuleFileModificationException")).value(0),
                  QStringLiteral("UCMT"));
        EXPECT_FALSE(module->BackupFile().isEmpty());
        ASSERT_EQ(Answers.MessageBoxes.size(), reported ? 0u : 1u);
        if (!reported) {
            EXPECT_EQ(Answers.MessageBoxes.front().Icon, QMessageBox::Critical);
        }
        // The module's contents did not change, so the panels have nothing to reload.
        EXPECT_EQ(Main.Log.Count(QStringLiteral("ReloadCmtyAndDictPanels")), 0);
        QFile file(module->FileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        EXPECT_TRUE(window.ButtonDone->isEnabled());
    }
}

// First with nothing checked, which brings a message and starts no worker, then with the web image
// checked.
TEST_F(ModuleMaintenance, LocalisationMakesTheWebImageAnAsset)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    TFormModuleMaintenance &window = OpenScanned(*module);
    window.PUExternalImages_UncheckAll->trigger();
    QTest::mouseClick(window.ButtonLocalizeImages, Qt::LeftButton);
    EXPECT_EQ(Answers.Texts(), QStringList({QStringLiteral("No items checked.  Check the items you want to convert.  "
                                                           "You can right-click the list and select Check All.")}));
    window.PUExternalImages_CheckAll->trigger();
    QTest::mouseClick(window.ButtonLocalizeImages, Qt::LeftButton);
    RunEventsUntil([&] { return Scans == 2; });
    WaitUntilIdle(window);
    EXPECT_EQ(Downloader.Urls, QStringList({QStringLiteral("http://example.com/pic.png")}));
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("ReloadCmtyAndDictPanels")), QStringList({QStringLiteral("UCMT")}));
    EXPECT_EQ(window.RzPageControlAssets->tabText(0), QStringLiteral("External Images (0)"));
    // Entries are numbered from 0 and verses from 1, so the entry of Jude 3, in book 65, is its
    // verse number less one.
    const int32_t jude3 = KJV().GetVerseNum(65, 1, 3) - 1;
    EXPECT_TRUE(module->GetEntryText(jude3).contains(QStringLiteral("{ModuleAssets}/")));
    // The single box is the earlier "No items checked"; a localisation that succeeds shows none.
    EXPECT_EQ(Answers.MessageBoxes.size(), 1u);
}

// The window is closed while the worker stands at the entry of Jude 3. That entry is still
// written, so the panels must be reloaded even though the window is going.
TEST_F(ModuleMaintenance, ClosingDuringTheRewriteOfEntriesStillReloadsThePanels)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    TFormModuleMaintenance &window = OpenScanned(*module);
    const int32_t jude3 = KJV().GetVerseNum(65, 1, 3) - 1;
    QSemaphore reached;
    // Set after the first scan, and limited to the localising worker, so that nothing else is
    // held.
    Hold = [&](TMaintenanceWorker &worker, int position) {
        // The second pass names entries; the first counts items from 0.
        if (dynamic_cast<TLocalizeImagesThread *>(&worker) != nullptr && position == jude3) {
            reached.release();
            worker.WaitForStopRequest();
        }
    };
    QTest::mouseClick(window.ButtonLocalizeImages, Qt::LeftButton);
    reached.acquire();
    // Closing asks the worker to stop, which frees it from Hold, and waits for its end: the thread
    // is gone as soon as close returns.
    window.close();
    EXPECT_EQ(window.LocalizeThread(), nullptr);
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("ReloadCmtyAndDictPanels")), QStringList({QStringLiteral("UCMT")}));
    EXPECT_TRUE(module->GetEntryText(jude3).contains(QStringLiteral("{ModuleAssets}/")));
    EXPECT_EQ(Scans, 1);
}

TEST_F(ModuleMaintenance, ZipCopyOfferedUnderTheShortTitle)
{
    REQUIRE_KJV();
    TFormModuleMaintenance &window = OpenScanned(*ModuleWithAssets());
    const TTestFolder out;
    QString offered;
    // Takes the place of the prepared answers for one dialog, because the test also needs the name
    // the dialog offers. The old hook must be back before the next dialog.
    const TovFileDialogHook old = SetFileDialogHook([&](QFileDialog &dialog) {
        offered = dialog.selectedFiles().value(0);
        return out.file(QStringLiteral("copy.zip"));
    });
    QTest::mouseClick(window.ButtonZipEditable, Qt::LeftButton);
    SetFileDialogHook(old);
    EXPECT_TRUE(offered.endsWith(QStringLiteral("/UCMT.zip"))) << offered.toStdString();
    EXPECT_EQ(Answers.Texts(), QStringList({QStringLiteral("Zip file successfully created.")}));
    EXPECT_TRUE(QFileInfo::exists(out.file(QStringLiteral("copy.zip"))));
    EXPECT_EQ(Main.Log.LastArgs(QStringLiteral("SaveOpenDialogInitialDirFromFilename")),
              QStringList({out.file(QStringLiteral("copy.zip")), QStringLiteral("SaveDialogZip")}));
    // The read-only copy asks first; its default answer is No.
    Answers.MessageBoxes.clear();
    // With no button prepared the default answer counts, so the question stays the only box and no
    // success message follows.
    QTest::mouseClick(window.ButtonZipReadOnly, Qt::LeftButton);
    ASSERT_EQ(Answers.MessageBoxes.size(), 1u);
    EXPECT_TRUE(Answers.MessageBoxes.front().Text.endsWith(QStringLiteral("\n\nContinue?")));
}

TEST_F(ModuleMaintenance, TheScriprefBoxKeepsItsStateAcrossWindows)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    // Set explicitly, so the test does not depend on what earlier tests or the stored settings
    // left.
    ExportModulesWithScripRefs = true;
    Open(*module);
    EXPECT_TRUE(Window->CheckBoxExportScripRefTags->isChecked());
    Window->CheckBoxExportScripRefTags->setChecked(false);
    Window->close();
    // Checked after close, when the state of the box must have reached the setting.
    EXPECT_FALSE(ExportModulesWithScripRefs);
    // The first window is destroyed before the next is built, so the new box can take its state
    // from the setting alone.
    Window.reset();
    Open(*module);
    EXPECT_FALSE(Window->CheckBoxExportScripRefTags->isChecked());
}
