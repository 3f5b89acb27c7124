// The rebuild of user modules and their zip copies, read back with libzip.
#include "authoring/LXModuleRebuild.h"
#include "authoring/LXModuleZip.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "engine/refs/VerseLinkRegex.h"
#include "platform/LXAtomicFile.h"
#include "render/text/LXVerseTags.h"
#include "settings/LXSettings.h"
#include "tests/authoring/AuthoringTestEnvironment.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cerrno>
#include <map>

namespace {

class RebuildZip : public TAuthoringTest
{
protected:
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }

    // Runs a rebuild to its end.
    std::unique_ptr<TRebuildModuleThread> Rebuild(TLXDictionaryModule &module, TRecordingProgress &progress,
                                                  bool styleClean = false)
    {
        auto worker = std::make_unique<TRebuildModuleThread>(styleClean, DefaultHTMLCleanOptions, module, KJV(),
                                                             Folder.file(QStringLiteral("none-Assets/")),
                                                             CreateHTMLVerseParser(), &progress);
        worker->Now = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
        worker->start();
        worker->wait();
        return worker;
    }
};

// The archive's entries (name to bytes) and its comment.
struct TZipContents
{
    std::map<QString, QByteArray> Files;
    QString Comment;
    bool Opened = false;
};

TZipContents ReadZip(const QString &fileName)
{
    TZipContents contents;
    int error = 0;
    zip_t *archive = zip_open(fileName.toUtf8().constData(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return contents;
    contents.Opened = true;
    int length = 0;
    const char *comment = zip_get_archive_comment(archive, &length, ZIP_FL_ENC_GUESS);
    contents.Comment = QString::fromUtf8(comment, length);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
        QByteArray bytes(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE) << stat.name;
        contents.Files[QString::fromUtf8(stat.name)] = bytes;
    }
    zip_close(archive);
    return contents;
}

} // namespace

TEST_F(RebuildZip, RebuildingChangesOnlyVerseTags)
{
    REQUIRE_KJV();
    const int32_t jude3 = Verse(65, 1, 3);
    TLXCommentaryModule *module = UserCommentary(
        {Entry(QStringLiteral("Gen 1:1"), QStringLiteral("Read Gen 1:2 and <b>see</b> <vrl:1>Gen 1:1</vrl>.")),
         Entry(QStringLiteral("Jude 1:3"), QStringLiteral("Contend, <vrl:3>Gen 1:3</vrl> and <vrl:%1>Am 1:1</vrl>.")
                                               .arg(VerseRangesToVrlList({{Verse(30, 1, 1), Verse(30, 1, 1)}})))});
    EditorVerseParseExclusionList.Add(QStringLiteral("Am"));
    TRecordingProgress progress;
    const auto worker = Rebuild(*module, progress);
    ASSERT_FALSE(worker->Failed()) << worker->ErrorMessage().toStdString();
    EXPECT_TRUE(worker->Replaced());
    EXPECT_EQ(module->GetEntryText(0),
              QStringLiteral("Read <vrl:2>Gen 1:2</vrl> and <b>see</b> <vrl:1>Gen 1:1</vrl>.\r\n"));
    // One-chapter books keep their verse; the excluded "Am" is no longer tagged.
    EXPECT_EQ(module->GetEntryText(jude3 - 1), QStringLiteral("Contend, <vrl:3>Gen 1:3</vrl> and Am 1:1.\r\n"));
    EXPECT_EQ(module->RealEntryCount(), 2);
    EXPECT_EQ(module->AuthorDetail(),
              QStringLiteral("User module rebuilt ") +
                  QLocale().toString(QDateTime(QDate(2024, 5, 6), QTime(7, 8)), QLocale::ShortFormat) + u'.');
    EXPECT_EQ(progress.Calls(),
              QStringList({QStringLiteral("Cancellable"), QStringLiteral("Step:Rebuilding Entries...:31101"),
                           QStringLiteral("NotCancellable"),
                           QStringLiteral("Marquee:Saving Module Data (This may take a few moments)...")}));
}

TEST_F(RebuildZip, RebuildingABookSortsItsEntries)
{
    REQUIRE_KJV();
    QByteArray image;
    BuildResourceModule(
        nullptr, {}, false,
        {Entry(QStringLiteral("Zeta"), QStringLiteral("z")), Entry(QStringLiteral("Alpha"), QStringLiteral("a"))},
        QStringLiteral("Unsorted"), QStringLiteral("UNS"), QStringLiteral("USER"), QString(), false,
        LXModuleHashStartUserModule, image, KJV(), nullptr, 5, false, false);
    const auto module = TLXDictionaryModule::CreateNew(image, Folder.file(QStringLiteral("UNS.lx5book")));
    ASSERT_EQ(module->EntryTitles(), QStringList({QStringLiteral("Zeta"), QStringLiteral("Alpha")}));
    TRecordingProgress progress;
    ASSERT_FALSE(Rebuild(*module, progress)->Failed());
    EXPECT_EQ(module->EntryTitles(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Zeta")}));
    EXPECT_EQ(module->GetEntryText(1), QStringLiteral("z\r\n"));
}

TEST_F(RebuildZip, StoppingTheEntryPassOrAFailedReplacementKeepsTheFile)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("Gen 1:2"))});
    const QByteArray before = ReadFile(module->FileName());

    TRecordingProgress stopping;
    TRebuildModuleThread stopped(false, DefaultHTMLCleanOptions, *module, KJV(), QString(), CreateHTMLVerseParser(),
                                 &stopping);
    stopping.OnPosition = [&](int) { stopped.RequestStop(); };
    stopped.start();
    stopped.wait();
    EXPECT_FALSE(stopped.Replaced());
    EXPECT_FALSE(stopped.Failed());
    EXPECT_EQ(ReadFile(module->FileName()), before);

    TRecordingProgress progress;
    std::unique_ptr<TRebuildModuleThread> failed;
    {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Rename, EIO, QStringLiteral("UCMT.lx5cmty"));
        failed = Rebuild(*module, progress);
    }
    EXPECT_TRUE(failed->Failed());
    EXPECT_FALSE(failed->Replaced());
    EXPECT_EQ(ReadFile(module->FileName()), before);
    EXPECT_EQ(module->GetEntryText(0), QStringLiteral("Gen 1:2\r\n"));
}

TEST_F(RebuildZip, ZipCopiesHoldTheModuleAndItsUsedAssets)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))},
                                                 QStringLiteral("UCMT"), QStringLiteral("User Notes"));
    const QString assets = MakeAssetFolder(*module);
    const QString used = Folder.write(QStringLiteral("UCMT-Assets/used \u00e9.png"), PngBytes());
    const QString unused = Folder.write(QStringLiteral("UCMT-Assets/unused.png"), PngBytes());
    const QString gone = assets + QStringLiteral("gone.png");
    TModuleZipRequest request;
    request.ZipFileName = Folder.file(QStringLiteral("copy.zip"));
    request.Version = QStringLiteral("5.0.1");
    request.AssetFiles = {gone, unused, used};
    request.UnusedAssetFiles = {unused};

    const TModuleZipResult editable = ZipModule(*module, request);
    EXPECT_TRUE(editable.Written);
    EXPECT_EQ(editable.Message,
              QStringLiteral("Errors occurred.\r\n\r\n") + gone + QStringLiteral(" no longer exists"));
    const TZipContents contents = ReadZip(request.ZipFileName);
    ASSERT_TRUE(contents.Opened);
    EXPECT_EQ(contents.Comment, QStringLiteral("[UCMT] (User Notes)  Module Zip created with Lectrix 5.0.1"));
    ASSERT_EQ(contents.Files.size(), 2u);
    EXPECT_EQ(contents.Files.at(QStringLiteral("UCMT-Assets/used \u00e9.png")), PngBytes());
    QDir(Folder.path()).mkpath(QStringLiteral("copy"));
    QDir(Folder.path()).mkpath(QStringLiteral("ro"));
    const QString editableCopy =
        Folder.write(QStringLiteral("copy/UCMT.lx5cmty"), contents.Files.at(QStringLiteral("UCMT.lx5cmty")));
    EXPECT_FALSE(TLXCommentaryModule(editableCopy, true).IsReadOnly());

    request.ReadOnly = true;
    request.AssetFiles = {used};
    request.ZipFileName = Folder.file(QStringLiteral("readonly.zip"));
    const TModuleZipResult readOnly = ZipModule(*module, request);
    EXPECT_EQ(readOnly.Message, QStringLiteral("Zip file successfully created."));
    const TZipContents readOnlyContents = ReadZip(request.ZipFileName);
    EXPECT_EQ(readOnlyContents.Comment,
              QStringLiteral("[UCMT] (User Notes) {Read Only} Module Zip created with Lectrix 5.0.1"));
    const QString readOnlyCopy =
        Folder.write(QStringLiteral("ro/UCMT.lx5cmty"), readOnlyContents.Files.at(QStringLiteral("UCMT.lx5cmty")));
    EXPECT_TRUE(TLXCommentaryModule(readOnlyCopy, true).IsReadOnly());
}

TEST_F(RebuildZip, AnOldArchiveSurvivesAFailedWrite)
{
    REQUIRE_KJV();
    TLXCommentaryModule *module = UserCommentary({Entry(QStringLiteral("Gen 1:1"), QStringLiteral("x"))});
    TModuleZipRequest request;
    request.ZipFileName = Folder.write(QStringLiteral("old.zip"), QByteArray("old archive"));
    const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("old.zip"), 100);
    const TModuleZipResult result = ZipModule(*module, request);
    EXPECT_FALSE(result.Written);
    EXPECT_TRUE(result.Message.startsWith(QStringLiteral("Unable to create zip file ") + request.ZipFileName));
    EXPECT_EQ(ReadFile(request.ZipFileName), QByteArray("old archive"));
}
