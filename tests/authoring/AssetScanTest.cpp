// The asset scan of a user module with an asset folder, its worker, and the report made from its lists.
#include "authoring/LXModuleAssetScan.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleCommonTypes.h"
#include "tests/authoring/AuthoringTestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>

#include <memory>

namespace {

// Builds a small module with known references and asset files, runs the scan worker over it and
// checks the lists it fills and the report texts made from them. ModuleWithAssets supplies the
// module, and Scan runs the worker to its end on its own thread before handing back the lists. The
// tests that stop the worker or listen to its progress create it themselves. A book whose second
// entry throws on reading shows how the scan and the report deal with damage.
class AssetScan : public TAuthoringTest
{
protected:
    // A commentary with entries on Gen 1:1 and Jude 3 and an asset folder of four files; see the expectations.
    TLXCommentaryModule *ModuleWithAssets()
    {
        const QString assets = Folder.file(QStringLiteral("UCMT-Assets/"));
        const QString gen =
            QStringLiteral("<img src=\"{ModuleAssets}/A.png\"><img src=\"{ModuleAssets}/C.png\">"
                           "<a href=\"http://example.com/page\">page</a><img src=\"http://example.com/pic.png\">"
                           "<img src=\"file://%1B.png\"><a href=\"#anchor\">here</a>"
                           "<img src=\"{lximagestorepath}/store.png\"><a href=\"lectrix://bible/Gen1.1\">Gen</a>"
                           "<img src='about:blank'><img src=\"%7BModuleAssets%7D/A.png\">")
                .arg(assets);
        // The web picture appears here as well, so one list item must carry two entries. The
        // backslash path must be taken as A.png, since it is not expected among the missing files.
        const QString jude =
            QStringLiteral("<img src=\"{ModuleAssets}/../escape.png\"><img src=\"{ModuleAssets}\\A.png\">"
                           "<img src=\"http://example.com/pic.png\"><a href=\"file:///zz/a%20b.pdf\">f</a>");
        TLXCommentaryModule *module =
            UserCommentary({Entry(QStringLiteral("Gen 1:1"), gen), Entry(QStringLiteral("Jude 1:3"), jude)});
        MakeAssetFolder(*module);
        // Nothing refers to D.png or 0123ABCD_x.png, so these two are the unused files.
        for (const char *name : {"A.png", "B.png", "D.png", "0123ABCD_x.png"})
            Folder.write(QStringLiteral("UCMT-Assets/") + QLatin1String(name), PngBytes());
        // This file really exists beside the asset folder, so listing it as missing proves that a
        // path leaving the folder is refused.
        Folder.write(QStringLiteral("escape.png"), PngBytes());
        return module;
    }
    // Verse numbers count from 1 and entry indexes from 0.
    int32_t Jude3Index() const { return KJV().GetVerseNum(65, 1, 3) - 1; }
    QString Assets() const { return Folder.file(QStringLiteral("UCMT-Assets/")); }

    TModuleAssetLists Scan(const TLXDictionaryModule &module)
    {
        TRecordingProgress progress;
        TInitModuleInfoThread worker(module, KJV(), Assets(), &progress);
        worker.start();
        // The lists are read only after the thread has ended. The progress sink is declared before
        // the worker and so outlives it.
        worker.wait();
        EXPECT_FALSE(worker.Failed()) << worker.ErrorMessage().toStdString();
        EXPECT_TRUE(worker.Completed());
        return worker.Lists();
    }
};

} // namespace

TEST_F(AssetScan, EveryReferenceLandsInItsList)
{
    REQUIRE_KJV();
    const TModuleAssetLists lists = Scan(*ModuleWithAssets());
    const int32_t jude = Jude3Index();
    // The file URL is listed as a plain path, the web picture as its URL.
    EXPECT_EQ(lists.ExternalImageRefs.Items(),
              QStringList({Assets() + QStringLiteral("B.png"), QStringLiteral("http://example.com/pic.png")}));
    // Item 1 is the web picture, used by the first entry and by Jude 3.
    EXPECT_EQ(lists.ExternalImageRefs.Entries(1), std::vector<int32_t>({0, jude}));
    EXPECT_EQ(lists.UnusedAssetFiles.Items(),
              QStringList({Assets() + QStringLiteral("0123ABCD_x.png"), Assets() + QStringLiteral("D.png")}));
    EXPECT_EQ(lists.AssetFiles.Count(), 4);
    // The path that climbs out of the folder is missing, never looked at.
    EXPECT_EQ(lists.MissingAssetRefs.Items(), QStringList({QStringLiteral("../escape.png"), QStringLiteral("C.png")}));
    // B.png counts as a used asset file, yet its reference is listed here because it does not go
    // through {ModuleAssets}. A percent-encoded reference is followed by its decoded form in
    // brackets.
    EXPECT_EQ(lists.NonAssetRefs.Items(),
              QStringList({QStringLiteral("file://") + Assets() + QStringLiteral("B.png"),
                           QStringLiteral("file:///zz/a%20b.pdf (file:///zz/a b.pdf)"),
                           QStringLiteral("http://example.com/page"), QStringLiteral("http://example.com/pic.png")}));
    EXPECT_TRUE(lists.FileRefsSeen);
    EXPECT_TRUE(lists.IntegrityErrors.isEmpty());
}

TEST_F(AssetScan, AModuleWithoutAssetFolderMissesEveryAsset)
{
    REQUIRE_KJV();
    // No asset folder is made in this test, so there are no files that could be unused.
    TLXDictionaryModule *book =
        UserBook({Entry(QStringLiteral("One"), QStringLiteral("<img src=\"{ModuleAssets}/x.png\">"))});
    const TModuleAssetLists lists = Scan(*book);
    EXPECT_EQ(lists.MissingAssetRefs.Items(), QStringList({QStringLiteral("x.png")}));
    EXPECT_TRUE(lists.UnusedAssetFiles.IsEmpty());
}

TEST_F(AssetScan, AStoppedScanIsNotComplete)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    TRecordingProgress progress;
    TInitModuleInfoThread worker(*module, KJV(), Assets(), &progress);
    // This runs on the worker's own thread at the first position reported, and must be set before
    // the start. A stopped scan is neither completed nor failed, so callers have to check both.
    progress.OnPosition = [&](int) { worker.RequestStop(); };
    worker.start();
    worker.wait();
    EXPECT_FALSE(worker.Completed());
    EXPECT_FALSE(worker.Failed());
}

TEST_F(AssetScan, TheReportListsEverythingWithEntryNames)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    const TModuleAssetLists lists = Scan(*module);
    const TModuleReport report =
        BuildModuleReport(lists, {QStringLiteral("Failed to download: http://x/y.png")}, *module, KJV());
    EXPECT_EQ(report.ExternalImagesCaption, QStringLiteral("External Images (2)"));
    EXPECT_EQ(report.UnusedAssetFilesCaption, QStringLiteral("Unused Asset Files (2)"));
    EXPECT_EQ(report.MissingAssetFilesCaption, QStringLiteral("Missing Asset Files (2)"));
    EXPECT_EQ(report.UnusedFileNames, QStringList({QStringLiteral("0123ABCD_x.png"), QStringLiteral("D.png")}));
    // The eight hex digits and underscore mark the first file as one the program created, so it
    // starts ticked; D.png does not.
    EXPECT_EQ(report.UnusedChecked, std::vector<bool>({true, false}));
    EXPECT_TRUE(report.ZipImageWarningVisible);
    EXPECT_FALSE(report.IntegrityFailed);
    EXPECT_TRUE(report.ShowLocalizeErrorsMessage);
    // The test folder's path is replaced by a fixed word so that the golden file fits every run.
    const QString text = report.Lines.join(u'\n').replace(Folder.path(), QStringLiteral("<folder>"));
    EXPECT_TRUE(MatchesGoldenFile(QStringLiteral("module-report.txt"), text.toUtf8()));

    const QString copied = ExternalImagesReportText(lists, *module, KJV());
    // Lines end in CR LF, with the entries below their image. Jude has one chapter, so its
    // reference reads "Jude 3".
    EXPECT_TRUE(copied.contains(QStringLiteral("http://example.com/pic.png\r\n - Gen 1:1\r\n - Jude 3\r\n")));
    EXPECT_TRUE(UnusedAssetFilesReportText(lists, *module).endsWith(Assets() + QStringLiteral("D.png\r\n")));
}

TEST_F(AssetScan, CreatedFileNamesAreRecognised)
{
    // A created name is eight upper-case hex digits, an underscore and at least one more
    // character. Lower-case digits, seven digits or nothing after the underscore do not match, and
    // both kinds of slash end the folder part.
    const struct
    {
        const char *Path;
        bool Created;
    } cases[] = {
        {"/m/X-Assets/0123ABCD_photo.png", true}, {"/m/X-Assets/0123abcd_photo.png", false},
        {"/m/X-Assets/photo.png", false},         {"/m/X-Assets/0123ABCD_", false},
        {"/m/X-Assets/0123ABC_photo.png", false}, {"C:\\m\\X-Assets\\FFFFFFFF_a.jpg", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsCreatedAssetFile(QString::fromLatin1(c.Path)), c.Created) << c.Path;
}

namespace {

// A book that opens normally but throws when its second entry is read, as a damaged stream would.
class TDamagedBook : public TLXDictionaryModule
{
public:
    explicit TDamagedBook(const QString &fileName) : TLXDictionaryModule(fileName, true) {}
    QString GetEntryText(int32_t entryIndex) const override
    {
        if (entryIndex == 1)
            throw EModuleLoadError(QStringLiteral("Unexpected decompressed stream size"));
        return TLXDictionaryModule::GetEntryText(entryIndex);
    }
};

} // namespace

TEST_F(AssetScan, ADamagedEntryFailsTheIntegrityCheck)
{
    REQUIRE_KJV();
    TLXDictionaryModule *built = UserBook(
        {Entry(QStringLiteral("Alpha"), QStringLiteral("a")), Entry(QStringLiteral("Beta"), QStringLiteral("b"))});
    // The name is copied first because Close destroys the module. The file stays and is opened
    // again below.
    const QString file = built->FileName();
    Close(built);
    const TDamagedBook damaged(file);
    const TModuleAssetLists lists = Scan(damaged);
    // The error is kept under the entry's title and the scan still completes; Scan itself expects
    // that.
    EXPECT_EQ(lists.IntegrityErrors, QStringList({QStringLiteral("Beta: Unexpected decompressed stream size")}));
    // A download error is passed in too, but once the integrity check fails its message is not
    // shown.
    const TModuleReport report = BuildModuleReport(lists, {QStringLiteral("ignored")}, damaged, KJV());
    EXPECT_TRUE(report.IntegrityFailed);
    EXPECT_FALSE(report.ShowLocalizeErrorsMessage);
    EXPECT_TRUE(report.Lines.contains(QStringLiteral("!!! WARNING! There were errors reading the module file.")));
    EXPECT_TRUE(report.Lines.contains(QStringLiteral("Beta: Unexpected decompressed stream size")));
}

TEST_F(AssetScan, ProgressReachesTheWindowThreadByQueuedCalls)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = ModuleWithAssets();
    TRecordingProgress window;
    // Held by pointer so that it can be destroyed before the progress object that posts to it.
    auto context = std::make_unique<QObject>();
    TQueuedMaintenanceProgress queued(context.get(), &window);
    TInitModuleInfoThread worker(*module, KJV(), Assets(), &queued);
    // Queued calls arrive only while this thread runs an event loop, so waiting on the worker
    // alone would deliver nothing.
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker.start();
    loop.exec();
    // The step was posted before the worker finished, so it arrived before the end did.
    EXPECT_EQ(window.Calls(),
              QStringList({QStringLiteral("Step:Collecting Module Data. This may take a moment...:31101")}));
    // With the context gone, a later call must be dropped: the count stays at 1 even after the
    // events are processed.
    context.reset();
    queued.SetCancellable(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Calls().size(), 1);
}
