// Day-list text: lines of references into days, the error messages, the encodings read and written, and a plan
// exported and imported again.
#include "readingplans/ReadingPlan.h"
#include "readingplans/ReadingPlanDayList.h"
#include "tests/readingplans/ReadingPlanTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QStringEncoder>

namespace {

class DayListTest : public TReadingPlanTest
{
protected:
    // Returns the text of the import's exception, or a null string when the import succeeds. Each
    // call uses a new plan, so one failed import cannot affect the next.
    QString ImportMessage(const QStringList &lines)
    {
        TReadingPlan plan;
        try {
            plan.LoadFromDayList(lines, EnglishTestBible());
        } catch (const Exception &e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace

TEST_F(DayListTest, EachLineWithReferencesIsADayAndBlankLinesAreSkipped)
{
    TReadingPlan plan;
    // Kept to show that an import gives the plan a new identity even when the object is reused.
    const QUuid before = plan.GUID();
    plan.SetStartDate(TestTodayDate());
    // Five lines make three days: the empty line and the one of blanks and a tab are skipped, and
    // a semicolon separates readings within one day. Blanks around a line do not matter.
    plan.LoadFromDayList({u"Genesis 1"_qs, QString(), u"  \t "_qs, u" Gen 2; Matt 1:1-5 "_qs, u"Jude"_qs},
                         EnglishTestBible());
    EXPECT_NE(plan.GUID(), before);
    EXPECT_EQ(plan.OriginalDescription(), u"Imported from text file."_qs);
    ASSERT_EQ(plan.DayCount(), 3);
    // A chapter given without verses stands for all of them, here 1 to 31. In the same way the
    // bare book name Jude becomes its one chapter, verses 1 to 25.
    EXPECT_EQ(plan.DayReadings(0), (TVerseRangeList{{V(1, 1, 1), V(1, 1, 31)}}));
    EXPECT_EQ(plan.DayReadings(1), (TVerseRangeList{{V(1, 2, 1), V(1, 2, 25)}, {V(40, 1, 1), V(40, 1, 5)}}));
    EXPECT_EQ(plan.DayReadings(2), (TVerseRangeList{{V(65, 1, 1), V(65, 1, 25)}}));
    EXPECT_TRUE(plan.NoDaysCompleted());
}

TEST_F(DayListTest, LinesWithoutReferencesAreReportedByTheirNumberFromOne)
{
    // The blank second line gives no day but still counts, so the number matches what a text
    // editor shows.
    EXPECT_EQ(ImportMessage({u"Genesis 1"_qs, QString(), u"nothing here"_qs, u"Exodus 2"_qs}),
              u"No verses recognized on line 3\n"_qs);
    QStringList seven;
    for (int line = 0; line < 7; ++line)
        seven << u"Gen 1"_qs << u"word %1"_qs.arg(line);
    EXPECT_EQ(ImportMessage(seven), u"No verses recognized on line 2\nNo verses recognized on line 4\n"
                                    "No verses recognized on line 6\nNo verses recognized on line 8\n"
                                    "No verses recognized on line 10\nNo verses recognized on line 12\n"
                                    "Too many errors.\n"_qs);
    // Without any bad line the message is a different one, which tells an empty file from an
    // unreadable one.
    EXPECT_EQ(ImportMessage({}), u"No daily readings recognized in text file."_qs);
    EXPECT_EQ(ImportMessage({QString(), u"   "_qs}), u"No daily readings recognized in text file."_qs);
    EXPECT_EQ(ImportMessage({u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA \u4E00"_qs}),
              u"No verses recognized on line 1\n"_qs);
}

TEST_F(DayListTest, TextIsReadWithItsByteOrderMarkOrAsWindows1252)
{
    // Mixes all three line endings. The double \n stands for one blank line, and the final break
    // must not add a sixth line.
    const QString text = u"Gen 1 caf\u00E9\r\nEx 2\rLev 3\n\nNum 4\r\n"_qs;
    const QStringList lines{u"Gen 1 caf\u00E9"_qs, u"Ex 2"_qs, u"Lev 3"_qs, QString(), u"Num 4"_qs};
    // These encoders write no byte order mark by default, so the tests put it in front by hand.
    QStringEncoder utf16le(QStringConverter::Utf16LE);
    QStringEncoder utf16be(QStringConverter::Utf16BE);
    EXPECT_EQ(DayListTextLines(QByteArray("\xFF\xFE") + QByteArray(utf16le.encode(text))), lines);
    EXPECT_EQ(DayListTextLines(QByteArray("\xFE\xFF") + QByteArray(utf16be.encode(text))), lines);
    EXPECT_EQ(DayListTextLines(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), lines);
    EXPECT_EQ(DayListTextLines(QByteArray("Gen 1 caf\xE9\r\nEx 2\rLev 3\n\nNum 4\r\n")), lines);
    // Without a last line break the last line still counts.
    EXPECT_EQ(DayListTextLines("a\r\nb"), (QStringList{u"a"_qs, u"b"_qs}));

    const QString file = Folder.write(u"plan.txt"_qs, QByteArray("\xFF\xFE") + QByteArray(utf16le.encode(text)));
    TReadingPlan plan;
    plan.LoadFromFile(file);
    // Five lines give four days, as the blank one is skipped. The extra word after Gen 1 does not
    // spoil its line.
    EXPECT_EQ(plan.DayCount(), 4);
    EXPECT_EQ(plan.DayReadings(3), (TVerseRangeList{{V(4, 4, 1), V(4, 4, 49)}}));
}

TEST_F(DayListTest, TextIsWrittenInWindows1252UnlessALineNeedsMore)
{
    EXPECT_EQ(DayListTextFileBytes({u"Genesis 1"_qs, u"Caf\u00E9"_qs}), QByteArray("Genesis 1\r\nCaf\xE9\r\n"));
    // One character outside Windows-1252 switches the whole file to UTF-8. The mark is then
    // required, because the reader takes unmarked text as Windows-1252.
    EXPECT_EQ(DayListTextFileBytes({u"Genesis 1"_qs, u"\u03A9"_qs}),
              QByteArray("\xEF\xBB\xBFGenesis 1\r\n\xCE\xA9\r\n"));
    // No lines means no bytes at all, not even a mark.
    EXPECT_EQ(DayListTextFileBytes({}), QByteArray());
}

TEST_F(DayListTest, ExportedDaysImportAsTheSameDays)
{
    TReadingPlan stock;
    stock.InitFromStockPlan(srpBibleInAYearOTandNT);
    // Gives the plan some progress, so that the check on the imported plan shows that progress is
    // not exported.
    stock.SetDayIsCompleted(0, true);
    // Covers a range across a chapter end, verses inside a one-chapter book, and a later psalm
    // listed before an earlier one, whose order must survive.
    auto partial = MakePlan(TestTodayDate(), {{{V(1, 1, 3), V(1, 2, 4)}, {V(65, 1, 3), V(65, 1, 5)}},
                                              {{V(19, 119, 1), V(19, 119, 176)}, {V(19, 117, 1), V(19, 117, 2)}}});
    for (TReadingPlan *plan : {&stock, partial.get()}) {
        const QString file = Folder.file(u"export.txt"_qs);
        plan->SaveTemplateTextFile(file, EnglishTestBible());
        TReadingPlan imported;
        imported.LoadFromFile(file);
        ASSERT_EQ(imported.DayCount(), plan->DayCount());
        for (int32_t d = 0; d < plan->DayCount(); ++d)
            EXPECT_EQ(imported.DayReadings(d), plan->DayReadings(d)) << d;
        EXPECT_TRUE(imported.NoDaysCompleted());
    }
    stock.SaveTemplateTextFile(Folder.file(u"stock.txt"_qs), EnglishTestBible());
    // Neighbouring chapters are written as one reference, Genesis 1-3, although the plan holds
    // them as separate readings; the comparison above shows that importing splits them again.
    EXPECT_TRUE(
        ReadFile(Folder.file(u"stock.txt"_qs)).startsWith("Genesis 1-3; Matthew 1\r\nGenesis 4-6; Matthew 2\r\n"));
}

TEST_F(DayListTest, ALongTextInSeveralScriptsGivesADayPerLine)
{
    QStringList lines;
    for (int line = 0; line < 3000; ++line)
        lines << u"\u05EA\u05D4\u05D9\u05DC\u05D9\u05DD \u8A69\u7BC7 Psalm %1 \u0394"_qs.arg(line % 150 + 1);
    TReadingPlan plan;
    plan.LoadFromDayList(lines, EnglishTestBible());
    ASSERT_EQ(plan.DayCount(), 3000);
    // The last line has index 2999, and 2999 % 150 + 1 is 150. The words in other scripts around
    // the reference are passed over without an error.
    EXPECT_EQ(plan.DayReadings(2999), (TVerseRangeList{{V(19, 150, 1), V(19, 150, 6)}}));
}
