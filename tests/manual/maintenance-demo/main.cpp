// The maintenance window over a fixture user commentary with an asset folder (a used picture, unused ones, a missing
// one and a web image), on the default library's KJV. Without arguments the window opens for a person; with
// "--screenshot DIR" the first scan (pictured while it runs) and every tab (the three lists of "Assets" each, "Rebuild"
// with its clean options shown) and the module name dialog are written to DIR as pictures.
#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "authoring/windows/lxForm_ModuleMaintenance.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/core/LXModuleLocations.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSemaphore>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

// A picture for the asset folder: a coloured field with a few shapes.
bool WritePicture(const QString &fileName, QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color.lighter(160));
    // The shapes are placed by fractions of the size, so they fit a picture of any shape. At 320 x
    // 200 the ellipse starts at (48, 40) and measures 160 x 100, and the rectangle below starts at
    // (176, 90) and measures 96 x 80.
    painter.drawEllipse(QRectF(size.width() * 0.15, size.height() * 0.2, size.width() * 0.5, size.height() * 0.5));
    painter.setBrush(color.darker(160));
    painter.drawRect(QRectF(size.width() * 0.55, size.height() * 0.45, size.width() * 0.3, size.height() * 0.4));
    painter.end();
    return image.save(fileName);
}

// One entry for BuildResourceModule: the title is the verse it belongs to, the text its whole HTML
// as a single line.
TLXBuildEntry Entry(const QString &title, const QString &text)
{
    TLXBuildEntry entry;
    entry.Title = title;
    entry.Lines = QStringList{text};
    return entry;
}

// The fixture commentary "NOTES" in folder, with its asset folder.
std::unique_ptr<TLXCommentaryModule> MakeCommentary(const QString &folder, const TLXBibleModule &kjv)
{
    // Each image source serves one case of the asset scan. creation-map.png is written below and
    // so is in use, lost-drawing.png is never written and so is missing, and world.jpg is a web
    // address. The Jude entry has no image at all.
    const TLXBuildEntryList entries = {
        Entry(QStringLiteral("Gen 1:1"),
              QStringLiteral("<p>The map of creation: <img src=\"{ModuleAssets}/creation-map.png\"></p>"
                             "<p>A drawing that was lost: <img src=\"{ModuleAssets}/lost-drawing.png\"> compare John "
                             "1:1.</p>")),
        Entry(QStringLiteral("John 3:16"),
              QStringLiteral("<p>See <a href=\"https://example.org/john316\">a study</a> and the picture "
                             "<img src=\"https://example.org/images/world.jpg\">.</p>")),
        Entry(QStringLiteral("Jude 1:3"), QStringLiteral("<p>Contend for the faith; Eph 6:11-17.</p>")),
    };
    QByteArray image;
    BuildResourceModule(nullptr, {}, true, entries, QStringLiteral("My Study Notes"), QStringLiteral("NOTES"),
                        QStringLiteral("USER"), QStringLiteral("Made by the maintenance demo."), true,
                        LXModuleHashStartUserModule, image, kjv, nullptr, 5, false, false);
    auto module = TLXCommentaryModule::CreateNew(image, folder + QStringLiteral("/NOTES.lx5cmty"));
    // The folder stands beside the module file and carries its name. The window looks where
    // MaintenanceAssetFolder points, so the two have to agree for these files to be found.
    const QString assets = folder + QStringLiteral("/NOTES-Assets/");
    QDir().mkpath(assets);
    WritePicture(assets + QStringLiteral("creation-map.png"), {320, 200}, QColor(70, 130, 180));
    // No entry refers to this file or to the two after it, which makes them the unused ones.
    // WriteScreenshots selects old-photo.png by name, so a new name has to be changed there as
    // well.
    WritePicture(assets + QStringLiteral("old-photo.png"), {480, 320}, QColor(200, 120, 60));
    WritePicture(assets + QStringLiteral("5F3A9C21_world.jpg.png"), {200, 200}, QColor(60, 160, 90));
    // A file that is not a picture, so that the unused list has one of those too.
    QFile notes(assets + QStringLiteral("notes.txt"));
    if (notes.open(QIODevice::WriteOnly))
        notes.write("left over\n");
    return module;
}

// Runs a local event loop for the given time, so that pending layout and paint events are handled
// while the caller waits.
void Settle(int milliseconds = 150)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Settles first, because a window that was just shown or switched to another tab may not be laid
// out yet. The result is true when the file was written; callers add its negation to their count
// of failures.
bool Save(QWidget &window, const QString &file)
{
    Settle();
    const bool ok = window.grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

// Returns how many pictures could not be written, 0 when all went well. The numbers in the file
// names are not the order of taking: 1-export.png comes first, while the window still shows its
// opening tab, and 0-scanning.png second.
int WriteScreenshots(TLXDictionaryModule &module, const TLXBibleModule &bible, const QString &folder)
{
    QDir().mkpath(folder);
    int failures = 0;
    // The first scan is held at its first entry while its progress panel is pictured.
    QSemaphore reached;
    // Both semaphores start at 0. The scan's thread releases reached and then blocks on gate; this
    // thread waits for reached, takes its picture and releases gate.
    QSemaphore gate;
    // exchange returns the old value, so only the first entry sees false and stops. Later entries
    // see true and pass, which is why a single release of gate is enough.
    std::atomic<bool> held{false};
    // The hook captures the semaphores and the flag by reference. They are declared before the
    // window and so outlive it, and the seams are emptied before this function returns.
    SetMaintenanceSeams({[&](TMaintenanceWorker &, int) {
                             if (!held.exchange(true)) {
                                 reached.release();
                                 gate.acquire();
                             }
                         },
                         {},
                         {},
                         nullptr});
    TFormModuleMaintenance window(module, bible, MaintenanceAssetFolder(module));
    window.show();
    failures += !Save(window, folder + QStringLiteral("/1-export.png"));
    window.RzPageControl1->setCurrentWidget(window.TabSheetModuleAssets);
    // Blocks without running events, so the scan must already have been started when this line is
    // reached; the tab change above is there for that.
    reached.acquire();
    failures += !Save(window, folder + QStringLiteral("/0-scanning.png"));
    gate.release();
    // Events have to run here so that the window can take in the worker's results. The lists are
    // pictured only when it is no longer busy.
    RunEventsUntil([&] { return !window.Busy(); });
    // In the order of the inner tabs, since the loop uses one index for both: 0 is external, 1
    // unused, 2 missing.
    const char *assetPictures[] = {"/2-assets-external.png", "/3-assets-unused.png", "/4-assets-missing.png"};
    for (int i = 0; i < 3; ++i) {
        window.RzPageControlAssets->setCurrentIndex(i);
        if (i == 1) {
            const auto found =
                window.RzCheckListUnusedAssetFiles->findItems(QStringLiteral("old-photo.png"), Qt::MatchExactly);
            // findItems gives an empty list when the file is not listed; the tab is then pictured
            // without a selection.
            if (!found.isEmpty())
                window.RzCheckListUnusedAssetFiles->setCurrentItem(found.front());
        }
        failures += !Save(window, folder + QLatin1String(assetPictures[i]));
    }
    window.RzPageControl1->setCurrentWidget(window.TabSheetRebuild);
    window.CheckBoxRebuildRemoveStyles->setChecked(true);
    failures += !Save(window, folder + QStringLiteral("/5-rebuild.png"));
    window.RzPageControl1->setCurrentWidget(window.TabSheetZip);
    failures += !Save(window, folder + QStringLiteral("/6-zip.png"));
    window.RzPageControl1->setCurrentWidget(window.TabSheetModuleReport);
    failures += !Save(window, folder + QStringLiteral("/7-validate.png"));
    window.close();
    SetMaintenanceSeams({});

    TImportNameDlg dialog;
    dialog.setWindowTitle(QStringLiteral("Rename User Commentary"));
    dialog.LabelOldName->setText(QStringLiteral("Old name: [NOTES] My Study Notes"));
    dialog.EditNewName->setText(QStringLiteral("My Study Notes"));
    dialog.EditNewAbbreviation->setText(QStringLiteral("NOTES"));
    // Shown with show() and not run as a modal dialog, so that control comes back here for the
    // picture.
    dialog.show();
    failures += !Save(dialog, folder + QStringLiteral("/8-name-dialog.png"));
    return failures;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lectrix"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Write each tab as a picture to DIR."), QStringLiteral("DIR")});
    parser.process(app);

    TFakeMain fakeMain;
    InitSettingsDefaults();
    TLXColorProfile::ApplyStartupDefaultColors();
    const QString kjvFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Modules/KJV.lx8bible");
    if (!QFileInfo::exists(kjvFile)) {
        std::fprintf(stderr, "the default library is missing: build the target default_library\n");
        return 1;
    }
    // Lives on main's stack, while ReferenceBible and BibleModules get its plain address. Both are
    // cleared before main returns.
    TLXBibleModule kjv(kjvFile);
    kjv.SetShortTitle(QStringLiteral("KJV"));
    ReferenceBible = &kjv;
    BibleModules.push_back(&kjv);
    // Declared before the module, which is also reset explicitly, so the files are no longer in
    // use when the folder is deleted.
    QTemporaryDir folder;
    std::unique_ptr<TLXCommentaryModule> module = MakeCommentary(folder.path(), kjv);
    CommentaryModules.push_back(module.get());
    // A second folder for user modules, so that the name dialog offers a choice.
    const QString userFolder = folder.path() + QStringLiteral("/User Modules/Commentaries and notes/");
    QDir().mkpath(userFolder);
    ModuleLocations->Add(userFolder);
    UserCommentaryModules.push_back(module.get());

    int result = 0;
    if (parser.isSet(QStringLiteral("screenshot"))) {
        // Nobody is there to answer a message box.
        SetMessageBoxHook([](const TovMessageBoxRequest &request) {
            // The text goes to stderr, so that a message answered automatically can still be read.
            std::fprintf(stderr, "message: %s\n", qPrintable(request.Text));
            return QMessageBox::Ok;
        });
        // Any number of failed pictures becomes exit code 1.
        result = WriteScreenshots(*module, kjv, parser.value(QStringLiteral("screenshot"))) == 0 ? 0 : 1;
    } else {
        // There is no app.exec() in this main. The demo relies on this call to run the window and
        // to return only when it is closed, since the module is freed right after.
        ExecuteModuleMaintenance(*module);
    }
    // The lists and ReferenceBible hold plain pointers, so they are emptied before the commentary
    // is freed here and the Bible at the end of main.
    CommentaryModules.clear();
    UserCommentaryModules.clear();
    BibleModules.clear();
    ReferenceBible = nullptr;
    module.reset();
    FinalizeSettings();
    return result;
}
