// The reading plan: copies and templates, dates, progress, days behind, averages, coverage and plan files.
#include "readingplans/ReadingPlan.h"

#include "platform/Exception.h"
#include "readingplans/ReadingPlanStream.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QFile>

namespace {

// Drives a reading plan through its public methods: copying, date arithmetic, reading marks,
// rescheduling, averages, coverage, and saving and loading. Days and readings are counted from 0,
// and a start date of 0 stands for a template. Most tests build their plan with ThreeChapters or
// MakePlan and read "today" from the fixture's fixed clock, so expected dates are offsets from
// TestTodayDate. Refused calls are checked by their message through MessageOf. The stream tests
// write with TPlanStreamWriter and read the bytes back with TPlanStreamReader.
class ReadingPlanTest : public TReadingPlanTest
{
};

// Genesis 1, 2 and 3 on three days.
std::unique_ptr<TReadingPlan> ThreeChapters(TReadingPlanDate start)
{
    // The days have 31, 25 and 24 verses. At the fixture's default of one second a verse, these
    // are also their reading times in seconds.
    return MakePlan(start, {{{V(1, 1, 1), V(1, 1, 31)}}, {{V(1, 2, 1), V(1, 2, 25)}}, {{V(1, 3, 1), V(1, 3, 24)}}});
}

// Gives the message of the Exception that the action throws. An action that throws nothing gives a
// marker text instead, so a missing refusal fails the comparison and shows why. Exceptions of
// other types pass through.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

} // namespace

TEST_F(ReadingPlanTest, NewPlanIsAnUntitledTemplateWithItsOwnGUID)
{
    TReadingPlan a;
    TReadingPlan b;
    EXPECT_EQ(a.Title(), u"Untitled Reading Plan"_qs);
    EXPECT_EQ(a.StartDate(), 0);
    EXPECT_EQ(a.DayCount(), 0);
    EXPECT_FALSE(a.GUID().isNull());
    EXPECT_NE(a.GUID(), b.GUID());
    EXPECT_FALSE(a.ValidPlan());
    // A plan without days counts as completed, and has no end date.
    EXPECT_TRUE(a.AllDaysCompleted());
    EXPECT_TRUE(a.NoDaysCompleted());
    EXPECT_EQ(a.EndDate(), 0);
    // The end date is not stored by itself but moves the start date by the number of days, so a
    // plan without days has nothing to count back from.
    EXPECT_EQ(MessageOf([&a] { a.SetEndDate(TestTodayDate()); }),
              u"Can't set end date with no days defined in plan"_qs);
}

TEST_F(ReadingPlanTest, AssignAsTemplateKeepsTheReceiversDateAndGUIDAndDropsTheMarks)
{
    auto source = ThreeChapters(TestTodayDate() - 5);
    source->SetOriginalDescription(u"Three chapters"_qs);
    MarkDay(*source, 0);
    source->SetDayReadingComplete(1, 0, true);
    source->SetDisabled(true);
    TReadingPlan copy;
    copy.SetStartDate(TestTodayDate());
    const QUuid guid = copy.GUID();

    // The source is dated, partly read and disabled, so each of these would show in the copy if it
    // were taken over with the title, description and days.
    copy.Assign(*source, true);
    EXPECT_EQ(copy.Title(), u"Plan"_qs);
    EXPECT_EQ(copy.OriginalDescription(), u"Three chapters"_qs);
    EXPECT_EQ(copy.StartDate(), TestTodayDate());
    EXPECT_EQ(copy.GUID(), guid);
    EXPECT_FALSE(copy.Disabled());
    EXPECT_TRUE(copy.NoDaysCompleted());
    EXPECT_EQ(copy.DayReadings(2), source->DayReadings(2));

    // Not as a template: the start date and the marks come along; the days are the copy's own.
    copy.Assign(*source, false);
    EXPECT_EQ(copy.StartDate(), TestTodayDate() - 5);
    EXPECT_TRUE(copy.DayIsCompleted(0));
    // Marking the last day in the copy must not reach the source; shared day data would show up
    // here.
    copy.SetDayIsCompleted(2, true);
    EXPECT_FALSE(source->DayIsCompleted(2));
    // Self-assignment leaves the plan as it is: a template copy drops the marks, yet the mark on
    // day 2 is still there afterwards.
    copy.Assign(copy, true);
    EXPECT_TRUE(copy.DayIsCompleted(2));
}

TEST_F(ReadingPlanTest, DatesOfAScheduledPlanAndOfATemplate)
{
    const TReadingPlanDate start = TestTodayDate();
    auto plan = ThreeChapters(start);
    // Both ends count, so three days end on start + 2. Dates outside that span give -1 instead of
    // an exception.
    EXPECT_EQ(plan->EndDate(), start + 2);
    EXPECT_EQ(plan->DateDay(start), 0);
    EXPECT_EQ(plan->DateDay(start + 2), 2);
    EXPECT_EQ(plan->DateDay(start - 1), -1);
    EXPECT_EQ(plan->DateDay(start + 3), -1);
    EXPECT_EQ(plan->DayDate(1), start + 1);
    // Setting the end date shifts the whole plan and keeps its length: an end of start + 10 with
    // three days puts the start at start + 8.
    plan->SetEndDate(start + 10);
    EXPECT_EQ(plan->StartDate(), start + 8);

    plan->MakeTemplate();
    // A template's start date is 0, so plain subtraction would make date 0 its first day. A
    // template has no dated days, and the answer must be -1.
    EXPECT_EQ(plan->DateDay(0), -1);
    EXPECT_EQ(plan->DateDay(start), -1);
    EXPECT_EQ(plan->DayDate(0), 0);
    // The index is checked for a template too, although each valid index just gives date 0.
    EXPECT_EQ(MessageOf([&plan] { plan->DayDate(3); }), u"Invalid day index"_qs);
}

TEST_F(ReadingPlanTest, IndexesOutOfRangeAreRefused)
{
    auto plan = ThreeChapters(TestTodayDate());
    // The plan has three days of one reading each, so day 3 and reading 1 are the first indexes
    // past the end. The two searches differ in their limits: the forward one takes -1 to 2, the
    // backward one 0 to 3.
    const struct
    {
        const char *Name;
        std::function<void()> Action;
        QString Message;
    } cases[] = {
        {"DayReadingCount", [&] { plan->DayReadingCount(-1); }, u"Invalid day index"_qs},
        {"DayReadings", [&] { plan->DayReadings(3); }, u"Invalid day index"_qs},
        {"DayReadingComplete day", [&] { plan->DayReadingComplete(3, 0); }, u"Invalid day index"_qs},
        {"DayReadingComplete reading", [&] { plan->DayReadingComplete(0, 1); }, u"Invalid reading index"_qs},
        {"SetDayReadingComplete", [&] { plan->SetDayReadingComplete(0, -1, true); }, u"Invalid reading index"_qs},
        {"SetDayIsCompleted", [&] { plan->SetDayIsCompleted(3, true); }, u"Invalid day index"_qs},
        {"DayReadingTime", [&] { plan->DayReadingTime(0, 1); }, u"Invalid reading index"_qs},
        {"DayReadingTimeTotal", [&] { plan->DayReadingTimeTotal(-1); }, u"Invalid day index"_qs},
        {"DayUnreadReadingTimeTotal", [&] { plan->DayUnreadReadingTimeTotal(3); }, u"Invalid day index"_qs},
        {"NextUnreadPlanDay below", [&] { plan->NextUnreadPlanDay(-2); }, u"Invalid day index"_qs},
        {"NextUnreadPlanDay at end", [&] { plan->NextUnreadPlanDay(3); }, u"Invalid day index"_qs},
        {"PrevUnreadPlanDay below", [&] { plan->PrevUnreadPlanDay(-1); }, u"Invalid day index"_qs},
        {"PrevUnreadPlanDay past end", [&] { plan->PrevUnreadPlanDay(4); }, u"Invalid day index"_qs},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(MessageOf(testCase.Action), testCase.Message) << testCase.Name;
    // Both searches leave out the index they are given. Starting at -1 or at the day count is
    // therefore the way to include the first or the last day.
    EXPECT_EQ(plan->NextUnreadPlanDay(-1), 0);
    EXPECT_EQ(plan->PrevUnreadPlanDay(3), 2);
}

TEST_F(ReadingPlanTest, ProgressOfDaysAndUnreadDays)
{
    // The first day is given as one range, Genesis 1:1 to 2:25, and is split at the chapter end.
    // The empty second day has nothing left to read, so searches for unread days skip it.
    auto plan = MakePlan(TestTodayDate(), {{{V(1, 1, 1), V(1, 2, 25)}}, {}, {{V(1, 3, 1), V(1, 3, 24)}}});
    // A day of two chapters has two readings; a day without readings is completed.
    EXPECT_EQ(plan->DayReadingCount(0), 2);
    EXPECT_TRUE(plan->DayIsCompleted(1));
    EXPECT_FALSE(plan->DayIsPartiallyCompleted(1));
    EXPECT_EQ(plan->FirstUnreadPlanDay(), 0);

    // Reading 1 is Genesis 2 with 25 verses. The 31 verses of Genesis 1 stay unread, so at 1000 ms
    // a verse 31 s remain of 56 s.
    plan->SetDayReadingComplete(0, 1, true);
    EXPECT_TRUE(plan->DayIsPartiallyCompleted(0));
    EXPECT_FALSE(plan->NoDaysCompleted());
    EXPECT_EQ(plan->DayUnreadReadingTimeTotal(0), 31 * 1000);
    EXPECT_EQ(plan->DayReadingTimeTotal(0), 56 * 1000);
    EXPECT_EQ(plan->NextUnreadPlanDay(0), 2);
    // A partly read day still counts as unread, so the backward search stops at day 0.
    EXPECT_EQ(plan->PrevUnreadPlanDay(2), 0);

    plan->SetDayIsCompleted(0, true);
    EXPECT_FALSE(plan->DayIsPartiallyCompleted(0));
    EXPECT_EQ(plan->FirstUnreadPlanDay(), 2);
    EXPECT_EQ(plan->PrevUnreadPlanDay(2), -1);
    plan->SetDayIsCompleted(2, true);
    EXPECT_TRUE(plan->AllDaysCompleted());
    // With nothing left to read, the first-unread query answers with the day count, here 3, while
    // the next and previous searches answer -1. Callers must test for the right one before using
    // the result as an index.
    EXPECT_EQ(plan->FirstUnreadPlanDay(), 3);
    EXPECT_EQ(plan->NextUnreadPlanDay(-1), -1);
}

TEST_F(ReadingPlanTest, DaysBehindAndTheAutomaticRescheduleDates)
{
    const TReadingPlanDate today = TestTodayDate();
    // First unread day three days before today.
    auto behind = ThreeChapters(today - 4);
    // Day 0 was due on today - 4. With it read, the first unread day is day 1, due on today - 3,
    // which makes the plan 3 days behind.
    MarkDay(*behind, 0);
    TReadingPlanDate newStart = 0;
    TReadingPlanDate newEnd = 0;
    int32_t daysBehind = 0;
    EXPECT_EQ(behind->DaysBehindToday(), 3);
    EXPECT_TRUE(behind->GetAutoRescheduleInfo(newStart, newEnd, daysBehind));
    EXPECT_EQ(daysBehind, 3);
    // The plan moves by the days behind: start today - 4 + 3 = today - 1, and the end two days
    // later on today + 1.
    EXPECT_EQ(newStart, today - 1);
    EXPECT_EQ(newEnd, today + 1);
    // Applying the proposed start puts the first unread day, day 1, on today.
    behind->SetStartDate(newStart);
    EXPECT_EQ(behind->DayDate(behind->FirstUnreadPlanDay()), today);

    // First unread day today, later, or none: not behind.
    for (const TReadingPlanDate start : {today, today + 1}) {
        auto plan = ThreeChapters(start);
        EXPECT_EQ(plan->DaysBehindToday(), 0);
        EXPECT_FALSE(plan->GetAutoRescheduleInfo(newStart, newEnd, daysBehind));
        // Even when the answer is false the dates are filled in, with the plan's present start and
        // end.
        EXPECT_EQ(newStart, start);
        EXPECT_EQ(newEnd, start + 2);
    }
    // This plan ended eight days ago, but a plan with all days read is never behind.
    auto done = ThreeChapters(today - 10);
    for (int32_t d = 0; d < 3; ++d)
        MarkDay(*done, d);
    EXPECT_EQ(done->DaysBehindToday(), 0);
    EXPECT_FALSE(done->GetAutoRescheduleInfo(newStart, newEnd, daysBehind));
}

TEST_F(ReadingPlanTest, AveragesRoundHalvesToEven)
{
    // The exact averages are 31/3 = 10.33, 32/3 = 10.67, 5/2 = 2.5 and 7/2 = 3.5. The last two
    // tell rounding to even from rounding up, which would give 3 and 4, and from cutting off,
    // which would give 2 and 3.
    const struct
    {
        std::vector<int32_t> VersesPerDay;
        int64_t Average;
    } cases[] = {{{10, 10, 11}, 10}, {{10, 11, 11}, 11}, {{2, 3}, 2}, {{3, 4}, 4}};
    for (const auto &testCase : cases) {
        std::vector<TVerseRangeList> days;
        for (const int32_t verses : testCase.VersesPerDay)
            days.push_back({{V(19, 119, 1), V(19, 119, verses)}});
        EXPECT_EQ(MakePlan(0, days)->GetAverageDailyVerseCount(), testCase.Average);
    }
    // No days means an average of 0 and no division by zero.
    EXPECT_EQ(TReadingPlan().GetAverageDailyVerseCount(), 0);
    // 90 s and 150 s a day average 120 s: 2 minutes; 150 s alone is 2.5 minutes, rounded to 2.
    VerseTimes = {{V(19, 119, 1), 90000}, {V(19, 119, 2), 150000}};
    EXPECT_EQ(MakePlan(0, {{{V(19, 119, 1), V(19, 119, 1)}}, {{V(19, 119, 2), V(19, 119, 2)}}})
                  ->GetAverageDailyReadingTimeMinutes(),
              2);
    EXPECT_EQ(MakePlan(0, {{{V(19, 119, 2), V(19, 119, 2)}}})->GetAverageDailyReadingTimeMinutes(), 2);
    EXPECT_EQ(TReadingPlan().GetAverageDailyReadingTimeMinutes(), 0);
}

TEST_F(ReadingPlanTest, CoverageJoinsOverlapsAndRunsAcrossBooks)
{
    // The ranges are out of order on purpose. Exodus 1:3-8 overlaps the range that ends at Exodus
    // 1:5, so they join across the book border. Genesis 50:1-10 stays apart because verses 11 to
    // 19 are not read.
    auto plan = MakePlan(0, {{{V(1, 50, 20), V(2, 1, 5)}, {V(1, 50, 1), V(1, 50, 10)}}, {{V(2, 1, 3), V(2, 1, 8)}}});
    EXPECT_EQ(plan->GetPlanCoverage(), (TVerseRangeList{{V(1, 50, 1), V(1, 50, 10)}, {V(1, 50, 20), V(2, 1, 8)}}));
    EXPECT_FALSE(plan->PlanCoversFullBible());
    // Neither range covers the Bible alone; they overlap from verse 15000 to 20000 and join into
    // one.
    auto whole = MakePlan(0, {{{1, 20000}}, {{15000, BibleVerseCount}}});
    EXPECT_EQ(whole->GetPlanCoverage(), (TVerseRangeList{{1, BibleVerseCount}}));
    EXPECT_TRUE(whole->PlanCoversFullBible());
}

TEST_F(ReadingPlanTest, StreamRoundTripKeepsEverything)
{
    auto plan = ThreeChapters(TestTodayDate());
    plan->SetTitle(u"Ünïcode \u05D0 title"_qs);
    plan->SetOriginalDescription(u"line one\nline two"_qs);
    plan->SetDayReadingComplete(1, 0, true);
    plan->SetDisabled(true);
    TPlanStreamWriter writer;
    plan->SaveToStream(writer);
    // One extra byte behind the plan shows whether loading reads further than it should.
    writer.WriteByte(0x55);

    TReadingPlan read;
    TPlanStreamReader reader(writer.Bytes());
    read.LoadFromStream(reader);
    // The reader stops just behind the end mark.
    EXPECT_EQ(reader.Left(), 1);
    EXPECT_EQ(read.GUID(), plan->GUID());
    EXPECT_EQ(read.Title(), plan->Title());
    EXPECT_EQ(read.OriginalDescription(), plan->OriginalDescription());
    EXPECT_EQ(read.StartDate(), plan->StartDate());
    // The saved plan was disabled, but the loaded one is not: the flag does not come along with
    // the stream.
    EXPECT_FALSE(read.Disabled());
    // Stops here on a wrong count, because DayReadings and DayIsCompleted throw for an index out
    // of range.
    ASSERT_EQ(read.DayCount(), 3);
    for (int32_t d = 0; d < 3; ++d) {
        EXPECT_EQ(read.DayReadings(d), plan->DayReadings(d));
        EXPECT_EQ(read.DayIsCompleted(d), plan->DayIsCompleted(d));
    }

    // A template comes back with start date 0.
    plan->MakeTemplate();
    TPlanStreamWriter templateWriter;
    plan->SaveToStream(templateWriter);
    TPlanStreamReader templateReader(templateWriter.Bytes());
    // Loads into the plan that already holds a date and a mark, so old state that survived a load
    // would show.
    read.LoadFromStream(templateReader);
    EXPECT_EQ(read.StartDate(), 0);
    EXPECT_TRUE(read.NoDaysCompleted());
}

TEST_F(ReadingPlanTest, TheTwoDayTemplateFileReadsAndWritesTheSameBytes)
{
    const QByteArray bytes = ReadFile(TestDataFolder() + u"/readingplans/two-day-template.lxplan"_qs);
    ASSERT_FALSE(bytes.isEmpty());
    TReadingPlan plan;
    TPlanStreamReader reader(bytes);
    plan.LoadFromStream(reader);
    EXPECT_EQ(reader.Left(), 0);
    EXPECT_EQ(plan.GUID(), QUuid::fromString(TestPlanGUID));
    EXPECT_EQ(plan.Title(), u"Two Days"_qs);
    EXPECT_EQ(plan.OriginalDescription(), u"Genesis 1-3"_qs);
    EXPECT_EQ(plan.StartDate(), 0);
    ASSERT_EQ(plan.DayCount(), 2);
    // Verses are numbered through the whole Bible: Genesis 1 is 1 to 31, Genesis 2 is 32 to 56 and
    // Genesis 3 is 57 to 80.
    EXPECT_EQ(plan.DayReadings(0), (TVerseRangeList{{1, 31}}));
    EXPECT_EQ(plan.DayReadings(1), (TVerseRangeList{{32, 56}, {57, 80}}));
    EXPECT_TRUE(plan.NoDaysCompleted());

    TPlanStreamWriter writer;
    plan.SaveToStream(writer);
    EXPECT_EQ(writer.Bytes(), bytes);
    // The GUID's text of 38 characters has the prefix byte 0x4C.
    EXPECT_EQ(static_cast<uint8_t>(bytes[53]), 0x4C);
}

TEST_F(ReadingPlanTest, StringLengthsAreSevenBitEncoded)
{
    TPlanStreamWriter writer;
    writer.WriteString(QString(100, u'x'));
    writer.WriteString(QString(63, u'y'));
    writer.WriteString(QString(64, u'z'));
    const QByteArray bytes = writer.Bytes();
    // The length counts bytes, not characters. 100 characters are 200 bytes: the low seven bits
    // with the continuation bit give 0xC8, and the rest, 200 >> 7, gives 0x01.
    EXPECT_EQ(bytes.left(2), QByteArray("\xC8\x01"));
    // The first string takes 2 + 200 bytes, so the second starts at 202. Its 126 bytes still fit
    // in one length byte; the 128 bytes of the third are the smallest length that needs two.
    EXPECT_EQ(bytes.mid(202, 1), QByteArray("\x7E"));
    EXPECT_EQ(bytes.mid(202 + 1 + 126, 2), QByteArray("\x80\x01"));
    TPlanStreamReader reader(bytes);
    EXPECT_EQ(reader.ReadString(u"bad"_qs), QString(100, u'x'));
    EXPECT_EQ(reader.ReadString(u"bad"_qs), QString(63, u'y'));
    EXPECT_EQ(reader.ReadString(u"bad"_qs), QString(64, u'z'));
    EXPECT_EQ(reader.Left(), 0);
}

TEST_F(ReadingPlanTest, PlanFilesByExtensionIgnoringCase)
{
    auto plan = ThreeChapters(0);
    plan->SetTitle(u"Saved"_qs);
    // Any name but ".txt" is a plan stream; ".txt" in any case is day-list text.
    const QString streamFile = Folder.file(u"plan.lxplan"_qs);
    plan->SaveToFile(streamFile, EnglishTestBible());
    TReadingPlan read;
    read.LoadFromFile(streamFile);
    EXPECT_EQ(read.Title(), u"Saved"_qs);
    EXPECT_EQ(read.GUID(), plan->GUID());

    // Where file names ignore case both names are the same file, which does no harm as each pass
    // writes before it reads.
    for (const QString &name : {u"plan.txt"_qs, u"PLAN.TXT"_qs}) {
        const QString textFile = Folder.file(name);
        plan->SaveToFile(textFile, EnglishTestBible());
        // The text has one line per day, each ended by CR LF, and a full chapter is written
        // without verse numbers.
        EXPECT_EQ(ReadFile(textFile), QByteArray("Genesis 1\r\nGenesis 2\r\nGenesis 3\r\n")) << name.toStdString();
        TReadingPlan text;
        text.LoadFromFile(textFile);
        EXPECT_EQ(text.OriginalDescription(), u"Imported from text file."_qs);
        EXPECT_EQ(text.DayCount(), 3);
        EXPECT_EQ(text.DayReadings(2), plan->DayReadings(2));
    }
    EXPECT_EQ(MessageOf([&] { read.LoadFromFile(Folder.file(u"missing.lxplan"_qs)); }), u"File does not exist"_qs);
}
