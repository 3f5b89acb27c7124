// Finding the chapter files of a folder, recognising the recording by their lengths, and the linking thread.
#include "audio/LXChapterAudio.h"
#include "audio/lxDlg_LinkBibleAudioProgress.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Empty files named for every chapter in the layout, in folder.
void WriteEmptyBible(const QString &folder, const QString &extension, int32_t skipChapter = -1)
{
    // Opening a file for writing creates no directories, so the folder must exist first. An
    // existing folder is fine, which lets a test fill the same one twice with different
    // extensions.
    QDir().mkpath(folder);
    // Chapter indexes count from 0, so skipChapter = BibleChapterCount - 1 leaves out Revelation
    // 22, and the default of -1 equals no index and skips nothing. Each temporary QFile closes at
    // the end of its statement and leaves a file of zero bytes.
    for (int32_t c = 0; c < BibleChapterCount; ++c)
        if (c != skipChapter)
            QFile(folder + QLatin1Char('/') + FixtureChapterFileName(c, TFixtureNameLayout::TestamentTrack, extension))
                .open(QIODevice::WriteOnly);
}

// Creates an empty file along with the folders above it, so tests can name nested paths directly;
// a file already there is emptied.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile(path).open(QIODevice::WriteOnly);
}

} // namespace

// Scans temporary folders of empty files, since only names and places decide what is found here. A
// result maps the global number of a chapter's first verse to the path of its file: Genesis 1 has
// key 1, Matthew 1 has GlobalVerse(40, 1, 1).
class ChapterScan : public TDefaultKJVTest
{
protected:
    TChapterAudioFiles Scan(const QString &folder) { return FindChapterAudioFiles(folder, *Module, 5, nullptr); }
    // The key each file name is recorded under (0 when the name is ignored), scanned alone in its own folder.
    int32_t KeyOf(const QString &name)
    {
        // A new folder for each name keeps an earlier file from supplying the key or clashing over
        // a chapter. Returning 0 for "ignored" is unambiguous because verse numbers start at 1.
        TTestFolder folder;
        Touch(folder.file(name));
        const TChapterAudioFiles files = Scan(folder.path());
        return files.empty() ? 0 : files.begin()->first;
    }
};

TEST_F(ChapterScan, NameLayouts)
{
    // Expected keys by file name. Track numbers run through a testament, so NT track 260 is
    // Revelation 22 and 261 is past the end; book 67 is likewise out of range. In the "003 _05"
    // layout the leading number is not the chapter: with book 5, 003 gives chapter 27 and 155
    // gives chapter 1. Letter case is ignored in names and extensions.
    const std::pair<const char *, int32_t> cases[] = {
        {"OT TN 1.mp3", 1},
        {"nt tn 1.mp3", GlobalVerse(40, 1, 1)},
        {"NT TN 260.mp3", GlobalVerse(66, 22, 1)},
        {"NT TN 261.mp3", 0},
        {"05_Deuteronomy_27_QKJV1.mp3", GlobalVerse(5, 27, 1)},
        {"67_Nowhere_1_QKJV1.mp3", 0},
        {"003 _05 KJV Deut.mp3", GlobalVerse(5, 27, 1)},
        {"155 _05 KJV Deut.mp3", GlobalVerse(5, 1, 1)},
        {"001 _01 KJV Gen.mp3", 0},
        {"Jud12.mp3", GlobalVerse(7, 12, 1)},
        {"a01__12__genesis.mp3", GlobalVerse(1, 12, 1)},
        {"Song_of_Songs_2.mp3", GlobalVerse(22, 2, 1)},
        {"Psalm 117.mp3", GlobalVerse(19, 117, 1)},
        {"Revelation 22.MP3", GlobalVerse(66, 22, 1)},
        {"liner notes.mp3", 0},
        {"Ψαλμοί 3 — \u05EA\u05D4\u05D9\u05DC\u05D9\u05DD.mp3", 0},
    };
    for (const auto &[name, key] : cases)
        EXPECT_EQ(KeyOf(QString::fromUtf8(name)), key) << name;
    EXPECT_EQ(KeyOf(QStringLiteral("A \"quoted\" Genesis 1.mp3")), 0) << "the link record cannot store the path";
}

// Adds one format at a time to the same folder, so each scan has to prefer the new format over
// those still lying beside it.
TEST_F(ChapterScan, Mp3BeforeWmaBeforeWav)
{
    TTestFolder folder;
    WriteEmptyBible(folder.path(), QStringLiteral("wav"));
    EXPECT_TRUE(Scan(folder.path()).begin()->second.endsWith(QStringLiteral(".wav")));
    WriteEmptyBible(folder.path(), QStringLiteral("wma"));
    EXPECT_TRUE(Scan(folder.path()).begin()->second.endsWith(QStringLiteral(".wma")));
    // A single mp3 in a subfolder outweighs a full set of 1,189 wma and 1,189 wav files: formats
    // are not mixed to fill gaps, so the result holds Genesis 5 alone.
    Touch(folder.file(QStringLiteral("extra/Genesis 5.mp3")));
    const TChapterAudioFiles files = Scan(folder.path());
    ASSERT_EQ(files.size(), 1u) << "one mp3 file keeps the others from being searched";
    EXPECT_EQ(files.begin()->first, GlobalVerse(1, 5, 1));
}

TEST_F(ChapterScan, DepthFolderNamesAndLinks)
{
    TTestFolder folder;
    // Five folders down is still searched and six is not, matching the 5 that Scan passes.
    Touch(folder.file(QStringLiteral("1/2/3/4/5/OT TN 1.mp3")));
    Touch(folder.file(QStringLiteral("1/2/3/4/5/6/OT TN 2.mp3")));
    // macOS archives carry a __MACOSX folder of side files whose names resemble the real ones. It
    // is skipped at any level and in any letter case.
    Touch(folder.file(QStringLiteral("__MACOSX/OT TN 3.mp3")));
    Touch(folder.file(QStringLiteral("a/__macosx/OT TN 4.mp3")));
    TTestFolder elsewhere;
    Touch(elsewhere.file(QStringLiteral("OT TN 5.mp3")));
    QFile::link(elsewhere.path(), folder.file(QStringLiteral("linked")));
    const TChapterAudioFiles files = Scan(folder.path());
    // Comparing the whole map also proves that tracks 2 to 5 are absent: too deep, in the two
    // skipped folders, and behind the link.
    EXPECT_EQ(files, (TChapterAudioFiles{{1, folder.file(QStringLiteral("1/2/3/4/5/OT TN 1.mp3"))}}));
}

TEST_F(ChapterScan, TwoFilesForOneChapter)
{
    TTestFolder folder;
    Touch(folder.file(QStringLiteral("OT TN 1.mp3")));
    // Two naming layouts lead to the same key: track 1 of the Old Testament and "Genesis 1" are
    // both verse 1.
    Touch(folder.file(QStringLiteral("b/Genesis 1.mp3")));
    const TChapterAudioFiles files = Scan(folder.path());
    EXPECT_EQ(files.size(), 1u) << "the first file found stays";
    // The error is kept outside the returned map and the next scan replaces it, so it has to be
    // read before scanning again.
    const QString error = GetLastAudioScanError();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Files \""))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("\" appear to match the same chapter (Gen 1)."))) << error.toStdString();
    EXPECT_TRUE(Scan(folder.path() + QStringLiteral("/none")).empty());
    EXPECT_EQ(GetLastAudioScanError(), QStringLiteral("Invalid search path."));
    EXPECT_TRUE(Scan(folder.file(QStringLiteral("OT TN 1.mp3"))).empty()) << "a file is no folder";
}

namespace {

// The link thread on folder, run to its end; the thread's end handler copies what it left.
struct TLinkResult
{
    QString Error;
    std::optional<TChapterAudioFiles> Files;
    TKnownAudioBible Recording = kabNone;
    QStringList Statuses;
};

TLinkResult Link(const QString &folder, const TLXBibleModule *bible, bool abortAtOnce = false)
{
    // The callbacks below hold references to these locals, so the function may not return before
    // the thread has reported its end.
    TLinkResult result;
    bool ended = false;
    TLinkAudioFilesThread *thread = TLinkAudioFilesThread::Create(
        folder, bible, true,
        [&](TThread *sender) {
            auto *link = static_cast<TLinkAudioFilesThread *>(sender);
            result.Error = link->Error;
            // A null pointer means that nothing was linked; Files then stays without a value,
            // which differs from an empty map.
            if (link->LinkedChapterFiles())
                result.Files = *link->LinkedChapterFiles();
            result.Recording = link->TimingType();
            ended = true;
        },
        [&](const QString &status) { result.Statuses << status; });
    // Terminate is called before this function starts running events, so a test can count on
    // "Aborted." as the outcome.
    if (abortAtOnce)
        thread->Terminate();
    RunEventsUntil([&] { return ended; });
    // Delivers what is still queued, such as a last status text, while result still exists to
    // receive it.
    QCoreApplication::sendPostedEvents();
    return result;
}

} // namespace

TEST_F(ChapterScan, TheLinkThreadChecksForEveryChapter)
{
    TTestFolder folder;
    WriteEmptyBible(folder.path(), QStringLiteral("mp3"), BibleChapterCount - 1);
    TLinkResult result = Link(folder.path(), Module);
    EXPECT_EQ(result.Error, QStringLiteral("Missing chapter audio for: Rev 22; "));
    EXPECT_FALSE(result.Files);

    TTestFolder nothing;
    result = Link(nothing.path(), Module);
    EXPECT_EQ(result.Error, QStringLiteral("No chapter audio files found."));

    // The folder now has two files for Genesis 1 and still lacks Revelation 22; the duplicate has
    // to appear in the error.
    Touch(folder.file(QStringLiteral("x/Genesis 1.mp3")));
    result = Link(folder.path(), Module);
    EXPECT_TRUE(result.Error.contains(QStringLiteral("appear to match the same chapter (Gen 1)")));
    EXPECT_TRUE(result.Statuses.contains(QStringLiteral("Scanning ") + folder.path() + QLatin1Char('/')));
    EXPECT_EQ(GetLastAudioScanError(), QString()) << "the thread hands the scan's error over and clears it";

    // The same folder would fail over its duplicate, so "Aborted." shows that the abort takes
    // precedence.
    result = Link(folder.path(), Module, true);
    EXPECT_EQ(result.Error, QStringLiteral("Aborted."));
}

// The fixture recording as 1,189 WAV files, written once for the recognition cases, which change one file each.
class Recognition : public ChapterScan
{
protected:
    // These static functions hide those of the base class, so each calls its counterpart: the base
    // first on the way up and last on the way down.
    static void SetUpTestSuite()
    {
        ChapterScan::SetUpTestSuite();
        Folder = new TTestFolder;
        Paths = WriteFixtureAudioBible(Folder->path());
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
        ChapterScan::TearDownTestSuite();
    }
    void SetUp() override
    {
        ChapterScan::SetUp();
        ASSERT_EQ(Paths.size(), size_t(BibleChapterCount));
        // Scanned anew for every test, so one that erases an entry from Files leaves the next
        // unaffected.
        Files = Scan(Folder->path());
    }
    // Rewrites one chapter longer by extraMS for the life of the returned guard.
    std::shared_ptr<void> Lengthen(int32_t chapterIndex, int32_t extraMS)
    {
        const QString path = Paths[size_t(chapterIndex)];
        const QByteArray original = ReadFile(path);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(WavFile(FixtureChapterSamples(chapterIndex, extraMS), FixtureSampleRate));
        file.close();
        // A shared_ptr made from null with a deleter still runs the deleter when its last copy
        // goes, which writes the original bytes back. Path and bytes are captured by value because
        // the locals are gone by then. The caller must keep the guard in a variable, or the file
        // is restored at once.
        return std::shared_ptr<void>(nullptr, [path, original](void *) {
            QFile restore(path);
            restore.open(QIODevice::WriteOnly);
            restore.write(original);
        });
    }
    TKnownAudioBible Recognise(const TAudioScanContinue &callback = nullptr)
    {
        return GetTimingTypeForFiles(Files, *Module, callback);
    }

    static inline TTestFolder *Folder = nullptr;
    static inline std::vector<QString> Paths;
    TChapterAudioFiles Files;
};

TEST_F(Recognition, TheFixtureFolderIsTheFixtureRecording)
{
    ASSERT_EQ(Files.size(), size_t(BibleChapterCount));
    QStringList statuses;
    EXPECT_EQ(Recognise([&](const QString &status) {
                  statuses << status;
                  return true;
              }),
              FixtureRecording)
        << "two recordings match every chapter: the closer one wins";
    // One status per book, not per chapter.
    EXPECT_EQ(statuses.size(), 66);
    EXPECT_EQ(statuses.first(), QStringLiteral("Checking audio timing... (Genesis)"));
}

TEST_F(Recognition, OneChapterOffByFourHundredMilliseconds)
{
    // 400 ms off the fixture, 100 ms off the slower edition, whose other chapters lie 300 ms off: that edition.
    {
        // So a difference of 300 ms still counts as a match and one of 400 ms does not. The braces
        // end the guard, restoring Psalm 117 before the next case.
        const auto longer = Lengthen(FixtureChapterIndex(19, 117), 400);
        EXPECT_EQ(Recognise(), FixtureRecordingSlower);
    }
    // A chapter no recording matches settles it at once.
    const auto longer = Lengthen(FixtureChapterIndex(1, 3), 1000);
    int books = 0;
    // The callback returns true on each call and so only counts; stopping after Genesis is the
    // recogniser's own decision.
    EXPECT_EQ(Recognise([&](const QString &) { return ++books > 0; }), kabNone);
    EXPECT_EQ(books, 1);
}

TEST_F(Recognition, AbortAndUnreadableFiles)
{
    int books = 0;
    // Calls one and two return true and the third returns false, which ends the run with no
    // recording.
    EXPECT_EQ(Recognise([&](const QString &) { return ++books < 3; }), kabNone);
    EXPECT_EQ(books, 3);

    const QString path = Paths[size_t(FixtureChapterIndex(2, 1))];
    const QByteArray original = ReadFile(path);
    // Opening for writing cuts the file to zero bytes. It still exists and is still listed in
    // Files, so the failure comes from opening it as audio.
    QFile(path).open(QIODevice::WriteOnly);
    try {
        Recognise();
        ADD_FAILURE() << "no exception";
    } catch (const EChapterAudioError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to open ") + path + QStringLiteral(" : ")))
            << e.Message().toStdString();
    }
    // The folder is shared by the whole suite, so the chapter must be put back for the tests that
    // follow.
    QFile restore(path);
    restore.open(QIODevice::WriteOnly);
    restore.write(original);

    // A map without one of the chapters is an error too, not merely an unrecognised recording.
    Files.erase(GlobalVerse(66, 1, 1));
    EXPECT_THROW(Recognise(), EChapterAudioError);
}

TEST_F(Recognition, TheLinkThreadRecognisesTheFolder)
{
    const TLinkResult result = Link(Folder->path(), Module);
    EXPECT_EQ(result.Error, QString());
    ASSERT_TRUE(result.Files);
    EXPECT_EQ(result.Files->size(), size_t(BibleChapterCount));
    EXPECT_EQ(result.Recording, FixtureRecording);
    EXPECT_TRUE(result.Statuses.contains(QStringLiteral("Checking audio timing... (Genesis)")));
}
