// The table of known recordings: rows, display names, timing lookups and their failures.
#include "audio/LXAudioVerseTiming.h"
#include "tests/support/AudioFixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Returns the message of the error the lookup throws, or a null string when it returns normally. A
// comparison with an expected text therefore fails both when nothing is thrown and when the
// wording differs. Exceptions of other types pass through to the calling test.
QString TimingError(TKnownAudioBible recording)
{
    try {
        // The two results are dropped; they exist because the lookup writes through references.
        int32_t start = 0, finish = 0;
        TKnownAudioBibles::GetVerseTiming(recording, John3_16, start, finish);
    } catch (const EKnownAudioBibleError &e) {
        return e.Message();
    }
    return {};
}

// Works like TimingError for the chapter lookup. The verse passed is a valid one, which leaves the
// recording as the reason for a refusal.
QString DurationError(TKnownAudioBible recording)
{
    try {
        TKnownAudioBibles::GetChapterDuration(recording, John3_16);
    } catch (const EKnownAudioBibleError &e) {
        return e.Message();
    }
    return {};
}

} // namespace

// With these slots verse n starts at (n - 1) * 500 + 150 ms. Verse 16 starts at 7650 and verse 17
// at 8150, which makes 8149 the finish of verse 16.
TEST(KnownAudioBibles, FixtureRowGivesVerseStartsAndFinishes)
{
    // John 3 has slots of 500 ms, each starting with 150 ms of silence.
    EXPECT_EQ(TKnownAudioBibles::GetVerseStartOffsetMS(FixtureRecording, John3_16), 15 * 500 + 150);
    int32_t start = 0, finish = 0;
    TKnownAudioBibles::GetVerseTiming(FixtureRecording, John3_16, start, finish);
    EXPECT_EQ(start, 7650);
    EXPECT_EQ(finish, 8150 - 1) << "a verse ends one millisecond before the next one starts";
    // Verse 36 starts at 17650. No later verse in the chapter can supply its finish, so that comes
    // from the chapter's record instead of the verse table.
    TKnownAudioBibles::GetVerseTiming(FixtureRecording, John3_36, start, finish);
    EXPECT_EQ(start, 35 * 500 + 150);
    EXPECT_EQ(finish, TKnownAudioBibles::GetChapterDuration(FixtureRecording, John3_36).LastVerseEndPos)
        << "the last verse of a chapter ends at the chapter's last-verse end";
    // The chapter lookup takes a verse number, and a verse other than the first finds its chapter
    // too. Psalm 117 has two verses, which gives a duration of 1150 ms and a last-verse end of 999
    // ms.
    EXPECT_EQ(TKnownAudioBibles::GetChapterDuration(FixtureRecording, Psalm117_1 + 1),
              (TChapterTimingInfo{2 * 500 + 150, 2 * 500 - 1}));
}

TEST(KnownAudioBibles, EditionsShareVerseStartsButNotChapterLengths)
{
    // The first and last verse numbers are included, so both ends of the verse table are read.
    for (int32_t verse : {1, John3_16, BibleVerseCount}) {
        EXPECT_EQ(TKnownAudioBibles::GetVerseStartOffsetMS(FixtureEditionA, verse),
                  TKnownAudioBibles::GetVerseStartOffsetMS(FixtureEditionB, verse));
        EXPECT_NE(TKnownAudioBibles::GetChapterDuration(FixtureEditionA, verse).Duration,
                  TKnownAudioBibles::GetChapterDuration(FixtureEditionB, verse).Duration);
    }
    // This compares the pointers, not the timings: both rows must refer to one verse table, and a
    // second table with equal contents would fail.
    EXPECT_EQ(TKnownAudioBibles::Data(FixtureEditionA).Verses, TKnownAudioBibles::Data(FixtureEditionB).Verses);
}

TEST(KnownAudioBibles, DisplayNames)
{
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(FixtureRecording), FixtureRecordingName);
    // Asking for a name does not throw. Rows inside the table that hold no data answer "Unknown",
    // while ordinals on either side of the table answer "[error]".
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(kabNone), QStringLiteral("Unknown"));
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(kabRecording14), QStringLiteral("Unknown")) << "a row without data";
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(TKnownAudioBible(15)), QStringLiteral("[error]"));
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(TKnownAudioBible(-1)), QStringLiteral("[error]"));
}

TEST(KnownAudioBibles, RecordingsWithoutTimingRaiseTheirMessages)
{
    // Covers the ways a recording can lack timing: the none value, a row without data, and
    // ordinals above and below the table. HasTiming answers false for them, whereas the lookups
    // throw.
    for (TKnownAudioBible recording : {kabNone, kabRecording3, TKnownAudioBible(15), TKnownAudioBible(-7)}) {
        SCOPED_TRACE(int(recording));
        EXPECT_FALSE(TKnownAudioBibles::HasTiming(recording));
        // The two lookups word their refusal differently, "timing" here and "information" for the
        // chapter, so the texts cannot be shared.
        EXPECT_EQ(TimingError(recording), QStringLiteral("Can't get timing for unknown audio Bible."));
        EXPECT_EQ(DurationError(recording), QStringLiteral("Can't get information for unknown audio Bible."));
        EXPECT_THROW(TKnownAudioBibles::GetVerseStartOffsetMS(recording, 1), EKnownAudioBibleError);
    }
}

TEST(KnownAudioBibles, VersesOutsideTheBibleAreRefused)
{
    // Valid verses run from 1 to BibleVerseCount, and the list holds the nearest value outside
    // each end. 65536 does not fit in 16 bits and would turn into 0 if it were cut to that size.
    for (int32_t verse : {0, -1, BibleVerseCount + 1, 65536}) {
        int32_t start = 0, finish = 0;
        EXPECT_THROW(TKnownAudioBibles::GetVerseTiming(FixtureRecording, verse, start, finish), EKnownAudioBibleError);
        EXPECT_THROW(TKnownAudioBibles::GetChapterDuration(FixtureRecording, verse), EKnownAudioBibleError);
        EXPECT_THROW(TKnownAudioBibles::GetVerseStartOffsetMS(FixtureRecording, verse), EKnownAudioBibleError);
    }
}

TEST(KnownAudioBibles, TheTableIsFilledOnlyOnce)
{
    // An empty list is refused as well: what counts is that the table has been filled already, not
    // what the new rows contain.
    EXPECT_THROW(InitializeKnownAudioBibles({}), EKnownAudioBibleError);
    EXPECT_EQ(TKnownAudioBibles::GetPublicID(FixtureRecording), FixtureRecordingName);
}

TEST(KnownAudioBibles, BadRowsAreRefusedWithoutFillingTheTable)
{
    const auto verses = FixtureVerseTimings();
    const auto chapters = FixtureChapterTimings();
    // Each list departs from a good row in one respect: the none value as key, an ordinal past the
    // table, chapters without verses, and the same recording twice.
    const std::vector<std::vector<TKnownAudioBibleRow>> bad = {
        {{kabNone, chapters, verses, QStringLiteral("none")}},
        {{TKnownAudioBible(15), chapters, verses, QStringLiteral("past the end")}},
        {{kabRecording4, chapters, nullptr, QStringLiteral("no verses")}},
        {{kabRecording4, chapters, verses, QStringLiteral("a")},
         {kabRecording4, chapters, verses, QStringLiteral("b")}},
    };
    for (const auto &rows : bad)
        EXPECT_THROW(InitializeKnownAudioBibles(rows), EKnownAudioBibleError);
}

// The program passes no rows: every row but kabNone is empty. Checked in a child run of this program, whose table
// the test environment leaves unfilled.
TEST(KnownAudioBibles, TheProgramsTableHasNoRecordings)
{
    // The variable tells the child run from the parent run. The child checks the table and returns
    // here, before the code that starts a process, so it does not start a further child.
    if (qEnvironmentVariableIsSet("LECTRIX_TEST_PROGRAM_RECORDINGS")) {
        for (int32_t ordinal = 0; ordinal < KnownAudioBibleCount; ++ordinal) {
            const TAudioBibleData &row = TKnownAudioBibles::Data(TKnownAudioBible(ordinal));
            EXPECT_FALSE(row.Valid);
            EXPECT_EQ(row.Chapters, nullptr);
            EXPECT_EQ(row.Verses, nullptr);
            EXPECT_EQ(row.PublicID, QStringLiteral("Unknown"));
        }
        return;
    }
    QProcess child;
    // The child gets a copy of the whole environment plus the variable, so it keeps the settings
    // this program was started with.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LECTRIX_TEST_PROGRAM_RECORDINGS"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The filter limits the child to this one test; the other tests here need the fixture's rows,
    // which the child does not have.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KnownAudioBibles.TheProgramsTableHasNoRecordings")});
    // An exit code means something once the process has ended, so a timeout after 60 seconds stops
    // the test here.
    ASSERT_TRUE(child.waitForFinished(60000));
    // A failed expectation in the child makes its exit code non-zero, and its output is attached
    // to show which row failed.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}
