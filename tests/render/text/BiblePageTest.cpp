// Verse pages of the default library's KJV: every chapter builds in the table and the paragraph layout, with each
// verse's container once and in order, and nothing when there is no Bible or the build is cancelled.
#include "engine/bible/LX5Bible.h"
#include "render/text/LXPageBuild.h"
#include "settings/LXSettings.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

namespace {

class TBiblePageTest : public TRenderTest
{
protected:
    TLXVersePageInput ChapterInput(int book, int chapter, bool paragraphs) const
    {
        TLXVersePageInput input;
        input.Bible = &KJV();
        for (int verse = 1; verse <= KJV().GetMaxVerse(book, chapter); ++verse)
            input.VerseList.push_back(KJV().GetVerseNum(book, chapter, verse));
        input.ViewProperties = BibleViewProperties;
        input.ViewProperties.ParaMode = paragraphs;
        input.Settings = TLXVersePageSettings::FromGlobals(input.ViewProperties);
        input.StylesB = QStringLiteral("<style>/* base */</style>");
        return input;
    }
};

TEST_F(TBiblePageTest, EveryChapterBuildsWithEachVerseContainerOnceAndInOrder)
{
    const QRegularExpression container(QStringLiteral("id=\"Zlxbidvctnr(\\d+)\""));
    for (const bool paragraphs : {false, true})
        for (int book = 1; book <= 66; ++book)
            for (int chapter = 1; chapter <= KJV().GetMaxChapter(book); ++chapter) {
                const TLXVersePageInput input = ChapterInput(book, chapter, paragraphs);
                const TLXVersePageResult result = BuildBibleTextSource(input);
                ASSERT_TRUE(result.Built) << book << ' ' << chapter;
                TVerseList found;
                for (auto it = container.globalMatch(result.Page); it.hasNext();)
                    found.push_back(it.next().captured(1).toInt());
                ASSERT_EQ(found, input.VerseList) << book << ' ' << chapter << " paragraphs " << paragraphs;
                ASSERT_TRUE(result.Page.contains(QStringLiteral("<style>/* base */</style>")));
            }
}

TEST_F(TBiblePageTest, NothingWithoutABibleOrWhenCancelled)
{
    TLXVersePageInput input = ChapterInput(1, 1, false);
    input.Cancelled = [] { return true; };
    EXPECT_FALSE(BuildBibleTextSource(input).Built);
    input.Cancelled = nullptr;
    input.Bible = nullptr;
    EXPECT_FALSE(BuildBibleTextSource(input).Built);
}

TEST_F(TBiblePageTest, VersesOutsideTheBibleGiveNoRow)
{
    TLXVersePageInput input = ChapterInput(1, 1, false);
    input.VerseList = {0, 1, static_cast<uint16_t>(KJV().NumberOfVerses() + 1), 2};
    const TLXVersePageResult result = BuildBibleTextSource(input);
    ASSERT_TRUE(result.Built);
    EXPECT_EQ(result.Page.count(QStringLiteral("id=\"Zlxbidvctnr")), 2);
}

} // namespace
