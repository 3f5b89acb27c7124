// The windows over the default library's KJV and the audio Bible's reading times, as a newcomer uses them: "Bible in a
// Year" started today, and a New Testament plan of ten minutes a day designed, saved and read on its first day.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "readingplans/ReadingPlanTimes.h"
#include "readingplans/lxForm_ReadingPlanDesigner.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "tests/readingplans/PlanWindowTestSupport.h"
#include "tests/support/DefaultLibrary.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives the designer and schedule windows by their buttons and keys on a real Bible module. SetUp
// points ReferenceBible at the default library's KJV, or fails or skips the test when that file is
// missing. Design runs a designer to its preview page, keeps the summary text and saves the plan;
// each test then opens a schedule window and reads the rows and the status text.
class WindowsDefaultLibraryTest : public TPlanWindowTest
{
protected:
    void SetUp() override
    {
        TPlanWindowTest::SetUp();
        if (!QFileInfo::exists(DefaultKJVFile())) {
            // A missing library is an error on the build server and a skip elsewhere. Both macros
            // return from SetUp, and GoogleTest then does not run the test body.
            if (qEnvironmentVariable("CI") == u"true")
                FAIL() << "the default library was not built";
            GTEST_SKIP() << "the default library was not built";
        }
        // Static, so the module is opened once and ReferenceBible stays valid after SetUp returns
        // and in the next test.
        static TLXBibleModule kjv(DefaultKJVFile());
        ReferenceBible = &kjv;
        SetReadingTimeFunctions({});
    }

    // Runs the designer to its save page and saves.
    void Design(const std::function<void(TFormReadingPlanDesigner &)> &choose, const QString &title)
    {
        TFormReadingPlanDesigner designer;
        designer.show();
        choose(designer);
        // A failed ASSERT leaves only Design, not the test that called it; the plan is then not
        // saved.
        ASSERT_EQ(designer.Page(), TFormReadingPlanDesigner::pgPreview);
        // Copied before Next leaves the preview page, and kept in a member because the designer is
        // gone when Design returns.
        Summary = designer.LabelSummary->text();
        designer.ButtonNext->click();
        designer.EditTitle->setText(title);
        designer.ButtonNext->click();
    }
    QStringList Captions(const TFormReadingSchedule &window) const
    {
        QStringList captions;
        for (int r = 0; r < window.VirtualStringTree1->topLevelItemCount(); ++r)
            captions << window.VirtualStringTree1->topLevelItem(r)->text(0);
        return captions;
    }

    QString Summary;
};

} // namespace

TEST_F(WindowsDefaultLibraryTest, BibleInAYearStartsTodayWithGenesisOneToThreeAndMatthewOne)
{
    Design([](TFormReadingPlanDesigner &designer) { designer.ButtonNext->click(); }, u"Bible in a Year"_qs);
    TFormReadingSchedule window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(Captions(window),
              (QStringList{u"Bible in a Year"_qs, u"Genesis 1"_qs, u"Genesis 2"_qs, u"Genesis 3"_qs, u"Matthew 1"_qs}));
    EXPECT_EQ(window.StatusText->text(), u"You have unread items on today's schedule."_qs);
}

TEST_F(WindowsDefaultLibraryTest, TenMinutesADayThroughTheNewTestamentIsUpToDateAfterDayOne)
{
    Design(
        [this](TFormReadingPlanDesigner &designer) {
            designer.RadioDesignPlan->setChecked(true);
            designer.ButtonNext->click();
            designer.ButtonNext->click();
            // From the first verse of the New Testament to the last verse of the Bible. The
            // passage has to be set before the click that adds it as a segment.
            Controls->LastSelector()->UserSetsPassage({{NewTestamentFirstVerse, BibleVerseCount}});
            designer.ButtonAddSegment->click();
            designer.ButtonNext->click();
        },
        u"New Testament"_qs);
    EXPECT_TRUE(Summary.contains(u"you will read about 10 minutes each day"_qs)) << Summary.toStdString();
    ASSERT_EQ(ReadingSchedule.PlanCount(), 1);
    // Taken from the saved plan, so the summary is checked against what was stored and no fixed
    // number of days is needed.
    const int32_t days = ReadingSchedule.Plan(0)->DayCount();
    EXPECT_TRUE(Summary.startsWith(u"This plan will take %1 days to complete."_qs.arg(days)));

    TFormReadingSchedule window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTreeWidget *list = window.VirtualStringTree1;
    ASSERT_GT(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"New Testament"_qs);
    // Only the first nine characters are compared, because a day of ten minutes may join more to
    // the caption than chapter 1.
    EXPECT_EQ(list->topLevelItem(1)->text(0).left(9), u"Matthew 1"_qs);
    // Row 0 is the plan's title, so the readings start at row 1. The space key acts on the current
    // item, which is why each row is made current first.
    for (int r = 1; r < list->topLevelItemCount(); ++r) {
        list->setCurrentItem(list->topLevelItem(r));
        QTest::keyClick(list, Qt::Key_Space);
    }
    EXPECT_EQ(window.StatusText->text(), u"You are up to date on your reading schedule."_qs);
    EXPECT_TRUE(SavedSchedule()->Plan(0)->DayIsCompleted(0));
}
