// The Topic Guide's title matching, and both guides and the excerpts of a whole-library search on the default library.
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "tests/tools/results/ResultsTestSupport.h"
#include "tools/results/lxSRExcerpts.h"
#include "tools/results/lxSRGuides.h"

#include <gtest/gtest.h>

namespace {
struct TMatchCase
{
    const char *Topic;
    bool Loose;
    bool VeryLoose;
    const char *Title;
    bool Matches;
};

TEST(TopicMatching, Table)
{
    const TMatchCase cases[] = {
        {"love", true, false, "Love", true},
        {"love", true, false, "Love of God", true},
        {"love", true, false, "God's loves", true},
        {"love", true, false, "Gloves", false},
        {"love", false, false, "LOVE", true},
        {"love", false, false, "Love of God", false},
        {"love", false, false, "God's loves", false},
        {"Abrahm", false, true, "Abraham", true},
        {"Abrahm", false, false, "Abraham", false},
        {"Abrahm", false, true, "Seed of Abraham", true},
        {"loving kindness", true, false, "Kindness, Loving", true},
        {"the", true, false, "Other", false},
        {"a+b(", true, false, "a+b(", true},
        {"\u05d0\u05d1", true, true, "\u05d0\u05d1", true},
    };
    for (const TMatchCase &c : cases)
        EXPECT_EQ(TTopicMatcher(QString::fromUtf8(c.Topic), c.Loose, c.VeryLoose).Matches(QString::fromUtf8(c.Title)),
                  c.Matches)
            << c.Topic << " / " << c.Title;
}

class DefaultLibraryGuides : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Library = new TPanelsLibrary; }
    static void TearDownTestSuite()
    {
        delete Library;
        Library = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Library->Complete()) << "the default library is missing from "
                                         << TPanelsLibrary::ModulesFolder().toStdString();
    }
    static int Verse(int book, int chapter, int verse) { return Library->KJV->GetVerseNum(book, chapter, verse); }
    static QStringList Texts(TVirtualTreeNodeList &list)
    {
        QStringList texts;
        for (auto &node : list)
            texts << NodeText(*node, true);
        return texts;
    }

    static TPanelsLibrary *Library;
    std::atomic<int64_t> NoStop{0};
};
TPanelsLibrary *DefaultLibraryGuides::Library = nullptr;

TEST_F(DefaultLibraryGuides, VerseGuideOfJohn3_16ListsTenTopics)
{
    int count = 0;
    TVirtualTreeNodeList list = BuildVerseGuide(Verse(43, 3, 16), Verse(43, 3, 16), false, NoStop, count);
    SortGuideNodes(list);
    EXPECT_EQ(count, 10);
    const QStringList texts = Texts(list);
    ASSERT_EQ(texts.size(), 10) << qPrintable(texts.join(QLatin1Char('\n')));
    EXPECT_TRUE(texts.front().startsWith(QStringLiteral("CONDESCENSION OF GOD"))) << qPrintable(texts.front());
    EXPECT_TRUE(texts.back().startsWith(QStringLiteral("WICKED (PEOPLE)"))) << qPrintable(texts.back());
    for (const QString &text : texts)
        EXPECT_TRUE(text.endsWith(QStringLiteral(" - Nave's Topical Bible"))) << qPrintable(text);
}

TEST_F(DefaultLibraryGuides, VerseGuideOfJohn3AddsCommentaries)
{
    int count = 0;
    TVirtualTreeNodeList list = BuildVerseGuide(Verse(43, 3, 1), Verse(43, 3, 36), false, NoStop, count);
    SortGuideNodes(list);
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0]->Caption, QStringLiteral("Commentaries ON John 3"));
    ASSERT_EQ(list[0]->ChildCount(), 1);
    TVirtualTreeNodeInfo &onModule = *list[0]->ChildNodeList->front();
    QStringList onVerses;
    for (auto &entry : *onModule.ChildNodeList)
        onVerses << NodeText(*entry, true);
    EXPECT_EQ(onVerses, QStringList({QStringLiteral("John 3:1"), QStringLiteral("John 3:22")}));
    EXPECT_EQ(list[1]->Caption, QStringLiteral("Commentaries REFERENCING John 3"));
    EXPECT_EQ(list[1]->ChildNodeList->front()->ChildCount(), 3);
    EXPECT_EQ(static_cast<int>(list.size()) - 2, 49);
}

TEST_F(DefaultLibraryGuides, GuideOfAVerseNothingRefersTo)
{
    int count = 1;
    int verse = Verse(4, 7, 1);
    TVirtualTreeNodeList list;
    for (; verse <= Verse(4, 7, 89) && count > 0; ++verse)
        list = BuildVerseGuide(verse, verse, false, NoStop, count);
    ASSERT_EQ(count, 0) << "every verse of Numbers 7 is referred to";
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(NodeText(*list.front(), true), QStringLiteral("No library entries referencing %1 found.")
                                                 .arg(Library->KJV->ReadableVerseRef(verse - 1, true, true)));
}

TEST_F(DefaultLibraryGuides, AStoppedBuildEndsEarly)
{
    std::atomic<int64_t> stop{1};
    int count = 0;
    TVirtualTreeNodeList list = BuildVerseGuide(1, Library->KJV->NumberOfVerses(), true, stop, count);
    EXPECT_EQ(count, 0);
}

TEST_F(DefaultLibraryGuides, TopicGuideOfLoveFindsTheLoveEntry)
{
    int count = 0;
    int exact = -1;
    QStringList status;
    TVirtualTreeNodeList list = BuildTopicGuide(
        QStringLiteral("love"), false, true, false, [&](const QString &s) { status << s; }, count, exact);
    SortGuideNodes(list);
    EXPECT_GT(count, 0);
    ASSERT_GE(exact, 0);
    EXPECT_TRUE(NodeText(*list[static_cast<size_t>(exact)], true).startsWith(QStringLiteral("LOVE")));
    EXPECT_TRUE(status.contains(QStringLiteral("Searching Nave")));
}

TEST_F(DefaultLibraryGuides, WholeLibraryLoveStore)
{
    const auto store = WholeLibraryStore(*Library, QStringLiteral("love"));
    QList<int> hits;
    for (int i = 0; i < store->Count(); ++i)
        hits << store->GetResultNodePointer(i)->Matches->CountSet();
    EXPECT_EQ(hits, QList<int>({281, 319, 729, 45, 14, 20}));
    EXPECT_EQ(store->ResultCount(), 1408);
}

TEST_F(DefaultLibraryGuides, ExcerptOfAVerseMarksEachHitAndEscapes)
{
    const auto store = WholeLibraryStore(*Library, QStringLiteral("love"));
    TSRExcerptList list;
    list.FSearchKeysData = *store->GetResultNodePointer(0)->SearchKeysData;
    list.FCKey = QStringLiteral("FFFF00");
    list.FCText = QStringLiteral("000000");
    list.FExcerptList.resize(2);
    list.FExcerptList[0].Bible = Library->KJV;
    // "A new commandment I give unto you, That ye love one another; as I have loved you, that ye also love ..."
    list.FExcerptList[0].EntryText = Library->KJV->GetVerseText(Verse(43, 13, 34), false, true);
    list.FExcerptList[1].Book = Library->Nave;
    list.FExcerptList[1].EntryText = QStringLiteral("<p>God's love & ours: love &lt;is&gt; kind</p>");
    list.FExcerptList[1].EntryIndex = 0;
    list.BuildExcerpt(0);
    list.BuildExcerpt(1);
    EXPECT_EQ(list.FExcerptList[0].MatchCount, 2);
    EXPECT_EQ(list.FExcerptList[0].MatchesShow, 2);
    EXPECT_EQ(list.FExcerptList[0].ExcerptText.count(QStringLiteral("\">love</span>")), 2);
    const TExcerpt &entry = list.FExcerptList[1];
    EXPECT_EQ(entry.MatchCount, 2);
    EXPECT_TRUE(entry.ExcerptText.contains(QStringLiteral("&amp; ours")));
    EXPECT_TRUE(entry.ExcerptText.contains(QStringLiteral("&lt;is&gt;")));
    EXPECT_EQ(entry.ExcerptFooter, QStringLiteral("Previewing 2 of 2 matches in this entry."));
}
} // namespace
