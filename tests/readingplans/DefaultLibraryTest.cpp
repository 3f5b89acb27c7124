// The reading plans over the default library's KJV and the audio Bible's reading times: the stock plan's first day as
// the user reads it, and a New Testament plan of ten minutes a day.
#include "tests/support/DefaultLibrary.h"
#include "audio/BibleVerseAudioTimes.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanTimes.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"

#include <QFileInfo>

namespace {

class DefaultLibraryTest : public TReadingPlanTest
{
protected:
    void SetUp() override
    {
        TReadingPlanTest::SetUp();
        if (!QFileInfo::exists(DefaultKJVFile())) {
            if (qEnvironmentVariable("CI") == u"true")
                FAIL() << "the default library was not built";
            GTEST_SKIP() << "the default library was not built";
        }
        static TLXBibleModule kjv(DefaultKJVFile());
        KJV = &kjv;
        ReferenceBible = KJV;
        // The audio Bible's reading times and texts instead of the round numbers.
        SetReadingTimeFunctions({});
    }

    TLXBibleModule *KJV = nullptr;
};

} // namespace

TEST_F(DefaultLibraryTest, StockDayOneReadsGenesisOneToThreeAndMatthewOne)
{
    TReadingPlan plan;
    plan.InitFromStockPlan(srpBibleInAYearOTandNT);
    QStringList readings;
    for (const TVerseRange &range : plan.DayReadings(0))
        readings << KJV->ReadableVerseRefs(range, true, true, DefaultOmitSingleBookChapterNumber);
    EXPECT_EQ(readings, (QStringList{u"Genesis 1"_qs, u"Genesis 2"_qs, u"Genesis 3"_qs, u"Matthew 1"_qs}));
    QStringList last;
    for (const TVerseRange &range : plan.DayReadings(364))
        last << KJV->ReadableVerseRefs(range, true, true, DefaultOmitSingleBookChapterNumber);
    EXPECT_EQ(last,
              (QStringList{u"Malachi 1"_qs, u"Malachi 2"_qs, u"Malachi 3"_qs, u"Malachi 4"_qs, u"Revelation 22"_qs}));
}

TEST_F(DefaultLibraryTest, TenMinutesADayThroughTheNewTestament)
{
    const TVerseRangeList newTestament{{NewTestamentFirstVerse, BibleVerseCount}};
    TReadingPlan plan;
    plan.InitByDailyAllotment({{newTestament, 1}}, 10);
    // As many days as the whole reading time needs at ten minutes, rounded up.
    const int64_t total = VerseRangeListReadingTimeMS(newTestament);
    EXPECT_EQ(plan.DayCount(), (total + 599999) / 600000);
    EXPECT_GT(plan.DayCount(), 100);
    EXPECT_EQ(plan.GetAverageDailyReadingTimeMinutes(), 10);
    // Every verse of the New Testament once, in order, each reading within a chapter; no day far from ten minutes.
    int32_t next = NewTestamentFirstVerse;
    for (int32_t d = 0; d < plan.DayCount(); ++d) {
        for (const TVerseRange &range : plan.DayReadings(d)) {
            EXPECT_EQ(range.First, next) << d;
            EXPECT_TRUE(KJV->VersesInSameChapter(range.First, range.Last)) << d;
            next = range.Last + 1;
        }
        EXPECT_GT(plan.DayReadingTimeTotal(d), 6 * 60000) << d;
        EXPECT_LT(plan.DayReadingTimeTotal(d), 14 * 60000) << d;
    }
    EXPECT_EQ(next, BibleVerseCount + 1);
}
