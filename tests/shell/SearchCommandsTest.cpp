// The rules of the main window's search commands: the search button under a drop and the Topic Guide's selection
// length.
#include "shell/LXSearchCommands.h"

#include <gtest/gtest.h>

TEST(SearchCommands, ButtonUnderADrop)
{
    const std::vector<TSearchButtonEdge> shown = {
        {sbBibleSearch, 0}, {sbLibrarySearch, 30}, {sbTopicGuide, 60}, {sbScanText, 90}};
    const std::pair<int, TSearchButton> cases[] = {
        {-5, sbBibleSearch},   {0, sbBibleSearch}, {29, sbBibleSearch}, {30, sbLibrarySearch},
        {59, sbLibrarySearch}, {60, sbTopicGuide}, {200, sbScanText},
    };
    for (const auto &[x, expected] : cases)
        EXPECT_EQ(SearchButtonAt(shown, x), expected) << x;
    EXPECT_EQ(SearchButtonAt({}, 10), sbBibleSearch);
}

TEST(SearchCommands, TopicGuideSelection)
{
    EXPECT_FALSE(TopicGuideTakesSelection(QString()));
    EXPECT_TRUE(TopicGuideTakesSelection(QStringLiteral("g")));
    EXPECT_TRUE(TopicGuideTakesSelection(QString(24, u'a')));
    EXPECT_FALSE(TopicGuideTakesSelection(QString(25, u'a')));
}
