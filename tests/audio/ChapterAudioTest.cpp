// The audio link record, the chapter audio data object and the list of linked audio Bibles with its file.
#include "audio/LXChapterAudioCollection.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/core/ovZDecompress.h"
#include "platform/LXAtomicFile.h"
#include "platform/StringLists.h"
#include "tests/support/AudioFixture.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A record made by hand: the header's fields and the text, compressed.
QByteArray Record(const QString &text, int32_t ordinal = 1, int32_t headerSize = 20, int32_t format = 610,
                  std::optional<int32_t> compressedLength = {}, std::optional<int32_t> uncompressedLength = {})
{
    // Two bytes per UTF-16 unit; both lengths in the header count bytes, not characters.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QByteArray compressed = ZCompressBuffer(utf16.constData(), utf16.size());
    // Five 32-bit little-endian fields at offsets 0, 4, 8, 12 and 16, with the compressed text
    // directly after them.
    QByteArray header(20, '\0');
    auto *h = reinterpret_cast<uint8_t *>(header.data());
    WriteLEAs<int32_t>(h, headerSize);
    WriteLEAs<int32_t>(h + 4, format);
    WriteLEAs<int32_t>(h + 8, ordinal);
    // A length given by the caller replaces only the header field. The compressed text stays
    // intact, so a case can make the header disagree with what follows it.
    WriteLEAs<int32_t>(h + 12, compressedLength.value_or(int32_t(compressed.size())));
    WriteLEAs<int32_t>(h + 16, uncompressedLength.value_or(int32_t(utf16.size())));
    return header + compressed;
}

// The message of reading one record from bytes, or "" when it reads.
QString ReadError(const QByteArray &bytes, TChapterAudioFiles *files = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // Takes the result when the caller passes no dictionary. A caller that passes one can inspect
    // what a failed read left in it.
    TChapterAudioFiles read;
    TKnownAudioBible recording = kabNone;
    try {
        ReadAudioLinkRecord(buffer, files ? *files : read, recording, QStringLiteral("audiolinks"));
    } catch (const Exception &e) {
        // Only Exception is turned into text; anything else thrown escapes and fails the test.
        return e.Message();
    }
    return {};
}

// Builds the data object straight from its values, without going through a record.
TLXChapterAudioData Audio(TKnownAudioBible recording, const TChapterAudioFiles &files)
{
    TLXChapterAudioData audio;
    audio.Initialize(recording, files);
    return audio;
}

} // namespace

// The paths hold non-ASCII letters, and one holds "<", ">" and a comma, which are also the marks
// that delimit an item in the record's text.
TEST(AudioLinkRecord, RoundTripKeepsPathsAndRecording)
{
    const TChapterAudioFiles files = {{1, QStringLiteral("/home/ü/Hörbibel/OT TN 1.mp3")},
                                      {32, QStringLiteral("/tmp/聖書/創世記 2.mp3")},
                                      {31102, QStringLiteral("/a/Ψαλμοί <22>, \u00A0 'x'.wav")}};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteAudioLinkRecord(files, FixtureRecording, buffer);
    // Writing left the position at the end of the buffer.
    buffer.seek(0);
    // The stale entry must be gone afterwards: a successful read replaces the content and does not
    // add to it.
    TChapterAudioFiles read = {{7, QStringLiteral("stale")}};
    TKnownAudioBible recording = kabNone;
    ReadAudioLinkRecord(buffer, read, recording, QString());
    EXPECT_EQ(read, files);
    EXPECT_EQ(recording, FixtureRecording);
    // The read must stop exactly at the record's end, since a list file holds several records one
    // after another.
    EXPECT_TRUE(buffer.atEnd());
}

// Text outside the angle brackets is skipped, and the items need not come in the order of their
// numbers.
TEST(AudioLinkRecord, ItemsInAnyOrderAndTextAroundThem)
{
    TChapterAudioFiles read;
    EXPECT_EQ(ReadError(Record(QStringLiteral("junk<32,\"/b.mp3\"> <1,\"/a.mp3\">tail")), &read), QString());
    EXPECT_EQ(read, (TChapterAudioFiles{{1, QStringLiteral("/a.mp3")}, {32, QStringLiteral("/b.mp3")}}));
}

// The entry put in beforehand shows that reading an empty record clears the dictionary and reports
// no error.
TEST(AudioLinkRecord, AnEmptyListStaysReadable)
{
    TChapterAudioFiles read = {{1, QStringLiteral("x")}};
    EXPECT_EQ(ReadError(AudioLinkRecordBytes({}, kabNone), &read), QString());
    EXPECT_TRUE(read.empty());
}

// Each case spoils one thing and expects the message for it. Impossible header values are refused
// as an invalid header, while a plausible but wrong uncompressed length is noticed only after
// decompression.
TEST(AudioLinkRecord, DamagedRecordsAreRefused)
{
    // These 25 characters make 50 bytes of UTF-16, so the stated uncompressed lengths of 10 and 0
    // below both contradict the real size. A length of 16 MiB plus one byte is already refused
    // with the header. Cut to 10 bytes, the record ends inside its 20-byte header and gives a read
    // error; cut to 30 the header is whole, but its compressed length exceeds the 10 bytes left.
    const QString text = QStringLiteral("<1,\"/a.mp3\"><32,\"/b.mp3\">");
    const QString invalid = QStringLiteral("Audio data header invalid.");
    const QString size = QStringLiteral("Unexpected decompressed stream size: audiolinks");
    const std::pair<QByteArray, QString> cases[] = {
        {Record(text, 1, 20, 611), invalid},
        {Record(text, 1, 24), invalid},
        {Record(text, 1, 20, 610, 0), invalid},
        {Record(text, 1, 20, 610, -5), invalid},
        {Record(text, 1, 20, 610, 1000000), invalid},
        {Record(text, 1, 20, 610, {}, 16 * 1024 * 1024 + 1), invalid},
        {Record(text, 1, 20, 610, {}, -1), invalid},
        {Record(text, 1, 20, 610, {}, 10), size},
        {Record(text, 1, 20, 610, {}, 0), size},
        {Record(text).left(10), QStringLiteral("Stream read error")},
        {Record(text).left(30), invalid},
        {Record(QStringLiteral("<1,\"/a.mp3\"><1,\"/b.mp3\">")), QStringLiteral("Duplicates not allowed")},
    };
    // On a failure the first 24 bytes are printed as 48 hex digits, enough to show the header and
    // tell the cases apart.
    for (const auto &[bytes, message] : cases)
        EXPECT_EQ(ReadError(bytes), message) << bytes.toHex().left(48).toStdString();
    // Offset 22 lies in the compressed text, as the header takes offsets 0 to 19. Only the
    // presence of a message is checked, because its wording depends on where decompression notices
    // the damage.
    QByteArray damaged = Record(text);
    damaged[22] = char(damaged[22] ^ 0x55);
    EXPECT_FALSE(ReadError(damaged).isEmpty());
}

// A refused header leaves the dictionary untouched, so entry 5 survives. A duplicate is found only
// while the items are being read, after the old content has been cleared: 5 is gone, 1 and 2 are
// in, and the second item numbered 1 does not overwrite the first.
TEST(AudioLinkRecord, HeaderFailuresLeaveTheDictionaryAndDuplicatesKeepWhatCameBefore)
{
    TChapterAudioFiles files = {{5, QStringLiteral("kept")}};
    ReadError(Record(QStringLiteral("<1,\"/a\">"), 1, 20, 611), &files);
    EXPECT_EQ(files, (TChapterAudioFiles{{5, QStringLiteral("kept")}}));
    ReadError(Record(QStringLiteral("<1,\"/a\"><2,\"/b\"><1,\"/c\">")), &files);
    EXPECT_EQ(files, (TChapterAudioFiles{{1, QStringLiteral("/a")}, {2, QStringLiteral("/b")}}));
}

// An unknown recording number does not fail the read. The object keeps the number, has no timing
// and shows an error caption.
TEST(AudioLinkRecord, AnOrdinalOutsideTheTableIsKeptWithoutTiming)
{
    QBuffer buffer;
    buffer.setData(Record(QStringLiteral("<1,\"/a.mp3\">"), 99));
    buffer.open(QIODevice::ReadOnly);
    const TLXChapterAudioData audio(buffer, QString());
    EXPECT_EQ(int(audio.KnownAudioBible()), 99);
    EXPECT_FALSE(audio.HasVerseTiming());
    EXPECT_EQ(audio.Caption(), QStringLiteral("[error]"));
    // The recording number sits at offset 8 of the record, and 99 is 0x63 in its lowest byte.
    EXPECT_EQ(AudioLinkRecordBytes(audio.ChapterFiles(), audio.KnownAudioBible()).mid(8, 4),
              QByteArray("\x63\0\0\0", 4))
        << "the number is written back as it was read";
    EXPECT_FALSE(Audio(kabRecording5, {}).HasVerseTiming()) << "a row without data";
}

// The expected folder is the common start of all paths, cut back to its last slash.
// "/m/Audio1/a.mp3" and "/m/Audio2/a.mp3" share "/m/Audio", which is no folder of theirs, so the
// answer is "/m/".
TEST(ChapterAudioData, BaseFolder)
{
    const std::pair<TChapterAudioFiles, QString> cases[] = {
        {{{1, QStringLiteral("/m/Audio/Gen/01.mp3")}, {32, QStringLiteral("/m/Audio/Exo/01.mp3")}},
         QStringLiteral("/m/Audio/")},
        {{{1, QStringLiteral("/m/Audio/01.mp3")}, {32, QStringLiteral("/m/Audio/02.mp3")}},
         QStringLiteral("/m/Audio/")},
        {{{1, QStringLiteral("/m/Audio/a.mp3")}}, QStringLiteral("/m/Audio/")},
        {{{1, QStringLiteral("/01.mp3")}, {32, QStringLiteral("/02.mp3")}}, QStringLiteral("/")},
        {{{1, QStringLiteral("/m/Audio1/a.mp3")}, {32, QStringLiteral("/m/Audio2/a.mp3")}}, QStringLiteral("/m/")},
    };
    for (const auto &[files, folder] : cases)
        EXPECT_EQ(Audio(kabNone, files).BaseFolder(), folder);
    EXPECT_EQ(CommonPrefix(QStringLiteral("abc"), QStringLiteral("abd")), QStringLiteral("ab"));
    EXPECT_EQ(CommonPrefix(QStringLiteral("Abc"), QStringLiteral("abc")), QString()) << "case counts";
}

// The result of the first check is kept by the object, so only a new object sees later deletions.
TEST(ChapterAudioData, MissingFilesAreCheckedOnce)
{
    TTestFolder folder;
    const TChapterAudioFiles files = {{1, folder.write(QStringLiteral("1.wav"), "x")},
                                      {32, folder.write(QStringLiteral("2.wav"), "x")},
                                      {56, folder.write(QStringLiteral("3.wav"), "x")}};
    const TLXChapterAudioData intact = Audio(kabNone, files);
    // This call has to come before the files are removed, because it is the one that fixes the
    // answer.
    EXPECT_TRUE(intact.FilesAllExist());
    QFile::remove(files.at(1));
    QFile::remove(files.at(56));
    EXPECT_TRUE(intact.FilesAllExist()) << "a file deleted after the first check is not noticed";
    const TLXChapterAudioData fresh = Audio(kabNone, files);
    // Files 1 and 56 are both gone, but only the first is listed.
    EXPECT_EQ(fresh.MissingFiles(), QStringList{files.at(1)});
    EXPECT_FALSE(fresh.FilesAllExist());
}

// The base fixture supplies Module, which the verse lookups need.
class ChapterAudioOnKJV : public TDefaultKJVTest
{
};

TEST_F(ChapterAudioOnKJV, VerseFilesAndVersesAtPositions)
{
    // Files are keyed by the global number of a chapter's first verse. Adding 15 gives John 3:16,
    // which must lead to the same file, while verse 1 belongs to a chapter without one and 0 is no
    // verse.
    const int32_t john3 = GlobalVerse(43, 3, 1);
    const TLXChapterAudioData audio = Audio(FixtureRecording, {{john3, QStringLiteral("/a/John 3.wav")}});
    EXPECT_EQ(audio.GetVerseAudioFile(john3 + 15, *Module), QStringLiteral("/a/John 3.wav"));
    EXPECT_EQ(audio.GetVerseAudioFile(1, *Module), QString());
    EXPECT_EQ(audio.GetVerseAudioFile(0, *Module), QString());

    // John 3: verse slots of 500 ms, each verse starting 150 ms into its slot.
    float posPct = -1;
    EXPECT_EQ(audio.GetVerseForMillisecondsOffset(0, 43, 3, *Module, posPct), 1);
    EXPECT_EQ(posPct, 0.0f) << "before the first verse starts, clamped";
    // Verse 16 starts at 15 * 500 + 150 = 7650 ms. Another 250 ms is half of its 500 ms slot,
    // hence a position of 0.5.
    EXPECT_EQ(audio.GetVerseForMillisecondsOffset(7650 + 250, 43, 3, *Module, posPct), 16);
    EXPECT_NEAR(posPct, 0.5, 0.01);
    // A time far past the end gives the chapter's last verse, 36, at its very end.
    EXPECT_EQ(audio.GetVerseForMillisecondsOffset(1000000, 43, 3, *Module, posPct), 36);
    EXPECT_EQ(posPct, 1.0f);
    EXPECT_EQ(audio.GetVerseStartPosMS(john3 + 15), 7650);
    // The end is the last millisecond before the next verse starts: 7650 + 500 - 1.
    EXPECT_EQ(audio.GetVerseEndPosMS(john3 + 15), 8149);

    // The same file without a known recording: the chapter can be found, but there is no table of
    // verse times for it.
    const TLXChapterAudioData untimed = Audio(kabNone, {{john3, QStringLiteral("/a/John 3.wav")}});
    try {
        untimed.GetVerseForMillisecondsOffset(0, 43, 3, *Module, posPct);
        FAIL() << "no exception";
    } catch (const EChapterAudioError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("no timing available for this audio set."));
    }
    // Asking for a single verse's start needs the timing as well and fails with the same exception
    // type.
    EXPECT_THROW(untimed.GetVerseStartPosMS(john3), EChapterAudioError);
}

namespace {

// Three audio Bibles whose captions sort Fixture Recording (tones), Fixture Recording (slower), Unknown.
void FillThree(TLXChapterAudioDataCollection &list)
{
    // Clearing first makes the outcome independent of what the list held before.
    list.Clear();
    // The entry captioned "Unknown" is added first although it sorts last, so sorting has
    // something to change.
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(kabNone, {{1, QStringLiteral("/z/1.mp3")}})));
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(FixtureRecordingSlower, {{1, QStringLiteral("/b/1.mp3")}})));
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(FixtureRecording, {{1, QStringLiteral("/a/1.mp3")}})));
}

// Lists the captions in the list's present order, so that one comparison checks both content and
// order.
QStringList Captions(const TLXChapterAudioDataCollection &list)
{
    QStringList captions;
    for (int32_t i = 0; i < list.Count(); ++i)
        captions << list.Items(i)->Caption();
    return captions;
}

} // namespace

TEST(AudioBibleList, SaveAndLoadKeepEntriesInCaptionOrder)
{
    TTestFolder folder;
    TLXChapterAudioDataCollection list;
    FillThree(list);
    // Sorted before saving; the loaded list is not sorted by the test, so its order has to come
    // from the load itself.
    list.SortByCaptionAndPath();
    const QString file = folder.file(QStringLiteral("audiolinks"));
    list.SaveCollectionToFile(file);
    TLXChapterAudioDataCollection loaded;
    loaded.InitCollectionFromFile(file);
    EXPECT_EQ(Captions(loaded), (QStringList{QStringLiteral("Fixture Recording (slower)"), FixtureRecordingName,
                                             QStringLiteral("Unknown")}));
    // Captions alone would not show a mix-up of files, so each position is compared by its chapter
    // files and recording too.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.Items(i)->ChapterFiles(), list.Items(i)->ChapterFiles());
        EXPECT_EQ(loaded.Items(i)->KnownAudioBible(), list.Items(i)->KnownAudioBible());
    }
}

// The ten extra bytes are fewer than the 20 of a header, so reading a second record runs out of
// data. The record before them stays in the list although the load ends in an exception.
TEST(AudioBibleList, ARecordFollowedByGarbageLoadsTheRecordThenFails)
{
    TTestFolder folder;
    const QString file =
        folder.write(QStringLiteral("audiolinks"),
                     AudioLinkRecordBytes({{1, QStringLiteral("/a.mp3")}}, FixtureRecording) + QByteArray(10, '\x7f'));
    TLXChapterAudioDataCollection list;
    try {
        list.InitCollectionFromFile(file);
        FAIL() << "no exception";
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Stream read error"));
    }
    // An assertion that stops the test, because the next line reads entry 0.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->ChapterFiles().at(1), QStringLiteral("/a.mp3"));
    // A file without any bytes counts as an empty list and raises no error.
    TLXChapterAudioDataCollection empty;
    empty.InitCollectionFromFile(folder.write(QStringLiteral("empty"), QByteArray()));
    EXPECT_EQ(empty.Count(), 0);
}

TEST(AudioBibleList, AFailedSaveKeepsTheOldFileAndReachesTheCaller)
{
    TTestFolder folder;
    const QString file = folder.file(QStringLiteral("audiolinks"));
    TLXChapterAudioDataCollection list;
    FillThree(list);
    list.SaveCollectionToFile(file);
    const QByteArray before = ReadFile(file);
    // Makes the list differ from the file, so that a save which got through in spite of the fault
    // would change the bytes.
    list.Delete(0);
    // The save is made to fail in turn when creating, writing and renaming the file. Each time the
    // caller must get the exception and the old content must be unchanged.
    for (TLXAtomicFileStep step : {TLXAtomicFileStep::Create, TLXAtomicFileStep::Write, TLXAtomicFileStep::Rename}) {
        const TLXAtomicFileFault fault(step, ENOSPC, QStringLiteral("audiolinks"));
        EXPECT_THROW(list.SaveCollectionToFile(file), EAtomicFileError);
        EXPECT_EQ(ReadFile(file), before);
    }
    // No half-written file may stay behind next to the real one.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("audiolinks")});
}

// The active entry is meant to follow the object and not the position. The order a, b, c, d
// becomes d, a, b, c because the fixture's caption sorts before "Unknown" and equal captions are
// ordered by path, so b moves from index 1 to 2.
TEST(AudioBibleList, SortingKeepsTheSameEntryActive)
{
    TLXChapterAudioDataCollection list;
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(kabNone, {{1, QStringLiteral("/a/1.mp3")}})));
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(kabNone, {{1, QStringLiteral("/b/1.mp3")}})));
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(kabNone, {{1, QStringLiteral("/c/1.mp3")}})));
    list.SetActiveAudioIndex(1);
    const TLXChapterAudioData *b = list.ActiveAudio();
    list.Add(std::make_unique<TLXChapterAudioData>(Audio(FixtureRecording, {{1, QStringLiteral("/d/1.mp3")}})));
    list.SortByCaptionAndPath();
    EXPECT_EQ(list.ActiveAudio(), b);
    EXPECT_EQ(list.ActiveAudioIndex(), 2);
    EXPECT_EQ(list.Items(0)->Caption(), FixtureRecordingName);
}

TEST(AudioBibleList, ActiveIndex)
{
    TLXChapterAudioDataCollection list;
    FillThree(list);
    list.SetActiveAudioIndex(2);
    // With three entries the valid indexes are 0 to 2; setting 3 or -1 changes nothing.
    for (int32_t ignored : {3, -1})
        list.SetActiveAudioIndex(ignored);
    EXPECT_EQ(list.ActiveAudioIndex(), 2);
    list.SetActiveAudioIndex(0);
    EXPECT_EQ(list.ActiveAudio(), list.Items(0));

    // Deleting the active entry in the middle makes the following one active.
    list.SetActiveAudioIndex(1);
    // Fetched before the deletion, after which this entry moves from index 2 to 1.
    const TLXChapterAudioData *following = list.Items(2);
    list.Delete(1);
    EXPECT_EQ(list.ActiveAudio(), following);
    // Deleting the active last entry leaves no active entry until the index is read, which makes the first active.
    list.Delete(1);
    // ActiveAudio() has to be checked before ActiveAudioIndex(), because reading the index is what
    // makes the first entry active again.
    EXPECT_EQ(list.ActiveAudio(), nullptr);
    EXPECT_EQ(list.ActiveAudioIndex(), 0);
    EXPECT_EQ(list.ActiveAudio(), list.Items(0));
}

// The copy must hold entries of its own: other objects with equal content, so that deleting from
// one list leaves the other intact.
TEST(AudioBibleList, AssignCopiesEntriesAndActiveIndex)
{
    TLXChapterAudioDataCollection source, copy;
    FillThree(source);
    source.SetActiveAudioIndex(2);
    copy.Assign(source);
    // Stops the test on a wrong count, as the lines below read entries 0 and 2.
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_NE(copy.Items(0), source.Items(0));
    EXPECT_EQ(copy.Items(2)->ChapterFiles(), source.Items(2)->ChapterFiles());
    EXPECT_EQ(copy.ActiveAudioIndex(), 2);
}
