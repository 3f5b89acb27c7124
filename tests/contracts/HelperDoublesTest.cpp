// The Bible-information and tab-painting doubles: the helper answers from the real KJV around the verse the test
// sets, and the tab helper records what the tab strips ask.
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_RzTabHelper.h"
#include "engine/bible/LX5Bible.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/doubles/FakeBibleInfoHelper.h"
#include "tests/support/doubles/RecordingTabHelper.h"

#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using BibleInfoHelperDouble = TDefaultKJVTest;

TEST_F(BibleInfoHelperDouble, PassagesAroundTheActiveVerse)
{
    TFakeBibleInfoHelper helper(*Module);
    helper.ActiveVerse = 26137; // John 3:16
    // All six passages are derived from the one active verse or from fixed limits. The testaments
    // meet without a gap, the Old ending at 23145 and the New starting at 23146.
    const std::pair<TlxBibleInfoPassage, TVerseRange> cases[] = {
        {bipActiveVerse, {26137, 26137}},       {bipActiveChapter, {26122, 26157}}, {bipActiveBook, {26046, 26924}},
        {bipEntireBible, {1, BibleVerseCount}}, {bipOldTestament, {1, 23145}},      {bipNewTestament, {23146, 31102}},
    };
    for (const auto &[passage, range] : cases)
        EXPECT_EQ(helper.BIHGetPassageVRL(passage, nullptr), TVerseRangeList({range})) << passage;
    EXPECT_EQ(helper.BIHGetVRLCaption({{26137, 26139}}, false, nullptr), QStringLiteral("John 3:16-18"));
    // Words that are not references are skipped. Jude has a single chapter, so "Jude 3" is read as
    // chapter 1 verse 3, and each reference gives a range of one verse.
    EXPECT_EQ(helper.BIHGetVRLFromText(QStringLiteral("see Ge 1:1 and Jude 3"), nullptr),
              TVerseRangeList({{1, 1}, {Module->GetVerseNum(65, 1, 3), Module->GetVerseNum(65, 1, 3)}}));
    EXPECT_EQ(helper.BIHGetBibleBookCount(nullptr), 66);
    EXPECT_EQ(helper.BIHGetBookName(43, nullptr), Module->GetLongBookTitle(43));
}

TEST_F(BibleInfoHelperDouble, PresetRangeLinesSplitIntoCaptionAndRanges)
{
    TFakeBibleInfoHelper helper(*Module);
    // The bracketed part is the caption, whether it comes before or after the range. With two
    // bracketed parts the first wins, and the second is left out of the range, giving First and
    // Ro.
    helper.PresetRanges = {QStringLiteral("[Gospels] Mt-Joh"), QStringLiteral("Mt-Joh [Gospels]"),
                           QStringLiteral("[First] Ro [Second]")};
    // The helper is a local, so the shared pointer gets a deleter that does nothing. The reset at
    // the end of the test drops the global pointer before the helper goes out of scope.
    BibleInfoHelperIntf = std::shared_ptr<IlxBibleInfoHelper>(&helper, [](IlxBibleInfoHelper *) {});
    QString caption, range;
    TVerseRangeList vrl;
    BibleInfoHelperIntf->BIHGetPresetRangeData(0, caption, range, vrl);
    // Copied because the next call overwrites vrl; both orders of the line must yield the same
    // ranges.
    const TVerseRangeList gospels = vrl;
    EXPECT_EQ(caption, QStringLiteral("Gospels"));
    BibleInfoHelperIntf->BIHGetPresetRangeData(1, caption, range, vrl);
    EXPECT_EQ(caption, QStringLiteral("Gospels"));
    EXPECT_EQ(range, QStringLiteral("Mt-Joh"));
    EXPECT_EQ(vrl, gospels);
    BibleInfoHelperIntf->BIHGetPresetRangeData(2, caption, range, vrl);
    EXPECT_EQ(caption, QStringLiteral("First"));
    EXPECT_EQ(range, QStringLiteral("Ro"));
    BibleInfoHelperIntf.reset();
}

TEST(TabHelperDouble, RecordsPaintCallsAndAnswers)
{
    QTabBar tabs;
    // The log identifies a tab bar by its object name.
    tabs.setObjectName(QStringLiteral("Tabs"));
    QPixmap canvas(40, 20);
    QPainter painter(&canvas);
    {
        // The constructor installs the helper as RzTabHelperIntf and its destruction clears that
        // pointer, which is why it lives in an inner block.
        TRecordingTabHelper helper;
        ASSERT_EQ(RzTabHelperIntf, &helper);
        helper.TextColor = Qt::yellow;
        RzTabHelperIntf->DrawTabBackground(&tabs, &painter, QRect(0, 0, 40, 20), 2);
        // Starts false, so the true expected below can only come from the helper.
        bool handled = false;
        QColor colour;
        RzTabHelperIntf->GetTabTextColor(&tabs, 2, QTabBar::RoundedNorth, colour, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(colour, QColor(Qt::yellow));
        EXPECT_EQ(helper.Log.Lines(),
                  QStringList({"DrawTabBackground(Tabs, 0,0 40x20, 2)", "GetTabTextColor(Tabs, 2)"}));
    }
    EXPECT_EQ(RzTabHelperIntf, nullptr);
}
