// The English-Strong's index over the default library's KJV with Strong's links (stemming off), with the Strong's data
// and both lexicons: the numbers a user sees for G26, love and the.
#include "tools/study/LXEsiIndex.h"
#include "tools/study/LXEsiIndexDoc.h"

#include "engine/bible/LXStrongs.h"
#include "library/LXModules.h"
#include "platform/SysUtils.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/study/StudyTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Pins exact heading, match and verse counts from collating a whole Bible, so a change in tagging,
// grouping or rendering rules shows up as a changed number. A test collates a text into a fresh
// index, checks the totals, then reads the headings through IndexHeads and their renderings
// through Items and Details. The first test also turns the finished index into HTML, which needs
// the index alive while the document is built.
class EsiIndexKJV : public TStudyKJVTest
{
protected:
    static std::unique_ptr<TLXEsiIndex> Collated(const QString &text, const TVerseRangeList &ranges = {})
    {
        // The index is returned by owning pointer, so a test can keep several results side by
        // side.
        auto index = std::make_unique<TLXEsiIndex>();
        index->Collate(*StrongsLinkedBible, ranges, {}, text, 1, nullptr);
        return index;
    }
    static QString Heading(const TLXEsiIndex &index, int i)
    {
        const TLXEsiIndexItems &head = index.IndexHeads(i);
        // The quoted form is meant for search texts, so the quotes are stripped to leave a label
        // such as "G26 (86)".
        QString text = TLXEsiIndex::QuotedNumbers(head.StrongsNumbers());
        text.remove(u'"');
        return QStringLiteral("%1 (%2)").arg(text).arg(head.MatchCount());
    }
};

} // namespace

TEST_F(EsiIndexKJV, AgapeHasOneHeadingWithItsRenderingsAndGloss)
{
    const auto index = Collated(QStringLiteral("G26"));
    ASSERT_TRUE(index->SearchCompleted());
    ASSERT_EQ(index->Count(), 1);
    EXPECT_EQ(index->TotalMatchCount(), 117);
    EXPECT_EQ(index->TotalVerseCount(), 106);
    const TLXEsiIndexItems &head = index->IndexHeads(0);
    QStringList renderings;
    // Reads four items without checking Count() first. Their counts add up to 53 + 22 + 22 + 5 =
    // 102 of the 117 matches, so rarer renderings follow that are not compared.
    for (int i = 0; i < 4; ++i)
        renderings << QStringLiteral("%1 (%2)").arg(head.Items(i)).arg(head.Details(i).Count());
    EXPECT_EQ(renderings, (QStringList{"love (53)", "charity (22)", "the love (22)", "of love (5)"}));
    EXPECT_EQ(head.MatchCount(), 117);

    TLXEsiIndexDoc doc(index.get());
    const QString html = doc.BuildSourceDoc(1, nullptr);
    EXPECT_TRUE(html.contains(
        QStringLiteral("<span class=\"lxunicodegreek\">\u1F00\u03B3\u03AC\u03C0\u03B7</span> ag\u00E1p\u0113 "
                       "<i>ag-ah'-pay</i>")))
        << html.left(3000).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("affection or benevolence")));
    EXPECT_TRUE(html.contains(QStringLiteral("love (53)")));
}

TEST_F(EsiIndexKJV, LoveHasTwentyHeadingsAndNoneForTheWordBeforeIt)
{
    const auto index = Collated(QStringLiteral("love"));
    ASSERT_TRUE(index->SearchCompleted());
    EXPECT_EQ(index->Count(), 20);
    EXPECT_EQ(index->TotalMatchCount(), 311);
    EXPECT_EQ(index->TotalVerseCount(), 281);
    EXPECT_EQ(index->MatchedStrings(), (QStringList{"love", "love's"}));
    std::vector<std::pair<int32_t, QString>> headings;
    for (int i = 0; i < index->Count(); ++i) {
        headings.emplace_back(index->IndexHeads(i).MatchCount(), Heading(*index, i));
        // Keys hold the number in hexadecimal: $081C is 8 * 256 + 28 = 2076.
        EXPECT_NE(index->RawHeadCaption(i), QStringLiteral("1$081C")) << "G2076 is the tag of \"is\"";
    }
    // The index is ordered by key, not by size, so the largest headings have to be sorted out
    // here. The stable sort keeps key order between equal counts.
    std::stable_sort(headings.begin(), headings.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList largest;
    for (size_t i = 0; i < 4; ++i)
        largest << headings[i].second;
    EXPECT_EQ(largest, (QStringList{"G26 (86)", "H157 (75)", "G25 (73)", "H160 (33)"}));
    // Hebrew headings first, each group by number.
    for (int i = 1; i < index->Count(); ++i)
        EXPECT_LT(CompareText(index->RawHeadCaption(i - 1), index->RawHeadCaption(i)), 0);
}

TEST_F(EsiIndexKJV, TheNewTestamentScopeLeavesOnlyGreekAndTheIsTooLargeToShow)
{
    const auto greek = Collated(QStringLiteral("love"), TVerseRangeList{{23146, 31102}});
    // Without this check an empty index would pass the loop below without testing anything.
    ASSERT_GT(greek->Count(), 0);
    for (int i = 0; i < greek->Count(); ++i)
        EXPECT_FALSE(greek->IndexHeads(i).StrongsNumbers().front().Hebrew) << Heading(*greek, i).toStdString();
    const auto the = Collated(QStringLiteral("the"));
    // Just a lower bound is checked, as the point is the sheer number of headings.
    EXPECT_GT(the->Count(), 400);
}
