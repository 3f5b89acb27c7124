// The reading plans over the default library's KJV: the stock plan's first day as the user reads it.
#include "tests/support/DefaultLibrary.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlan.h"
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
