// Tests of the preview tiles and their list: pages of tiles, the limit, declined words, clicks on each half, hot
// colours and retired tiles.
#include "wordanalysis/ovWordTreePreviewList.h"

#include "tests/wordanalysis/WordTreeTestSupport.h"
#include "uikit/ovWinLoadingAnimationControl.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Holds builds until opened.
class THeldBuilds
{
public:
    // The returned function captures this, so the object must outlive whatever still holds the
    // gate. Each call blocks its own thread until FOpen is set; since nothing sets FOpen back to
    // false, calls made after Open pass straight through.
    std::function<void()> Gate()
    {
        return [this] {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [this] { return FOpen; });
        };
    }
    // Wakes all waiters, since several builds can be blocked on the one gate at the same time.
    void Open()
    {
        const std::lock_guard lock(FLock);
        FOpen = true;
        FChanged.notify_all();
    }

private:
    std::mutex FLock; // guards FOpen
    std::condition_variable FChanged;
    bool FOpen = false;
};

// A content of count distinct words w1 ... w<count>, word i occurring count + 1 - i times, a verse each.
struct TWordsContent
{
    // With count 3 the sections are w1 three times, w2 twice and w3 once. No two words share a
    // frequency, so an order by frequency has no ties and the tests can name the word expected at
    // each place.
    explicit TWordsContent(int count)
    {
        for (int i = 1; i <= count; ++i)
            Words.Repeat(count + 1 - i, QStringLiteral("w%1").arg(i));
        Content = Words.Build();
    }
    // Turns a tile's tokens back into text through the dictionary that made them, so tiles can be
    // compared by word instead of by token number.
    QString WordOf(const TovWordTreeDualPreview *tile) const { return Words.Words(tile->RootWordTokens()); }

    TTestContent Words;
    std::shared_ptr<IovImmutableWordTokenContent> Content;
};

class WordTreePreviews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The padding is 5 pixels at the right and bottom only; the paging test counts on the 5
        // between two tiles.
        FList = std::make_unique<TovWordTreePreviewList>();
        FList->SetPadding(QMargins(0, 0, 5, 5));
        FList->resize(500, 400);
        FList->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FList.get()));
    }
    void TearDown() override
    {
        // A test that stops early can leave builds waiting on the gate. Opening it before the list
        // is destroyed makes sure that none of them is still blocked for good.
        FHeld.Open();
        FList.reset();
    }
    void AwaitIdle()
    {
        // qWaitFor keeps processing events while it waits, so work handed back to this thread can
        // arrive. A timeout fails the test but returns only from this helper, not from the calling
        // test body.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FList->Working(); }));
    }

    // Declared before FList, so it is destroyed after it: builds started by the list call into
    // this object.
    THeldBuilds FHeld;
    std::unique_ptr<TovWordTreePreviewList> FList;
};

} // namespace

// Of 25 words the first page takes w1 to w20, and the link stays visible for the 5 left over. One
// click brings those in, after which there is nothing more to offer and the link hides.
TEST_F(WordTreePreviews, TilesComeInPagesOfTwentyWithALinkForMore)
{
    const TWordsContent words(25);
    FList->PreviewContent(words.Content);
    ASSERT_EQ(FList->PreviewPanels().size(), 20u);
    EXPECT_EQ(words.WordOf(FList->PreviewPanels().front()), QStringLiteral("w1")) << "most frequent first";
    EXPECT_EQ(words.WordOf(FList->PreviewPanels().back()), QStringLiteral("w20"));
    EXPECT_FALSE(FList->MoreLabel()->isHidden());
    EXPECT_GT(FList->MoreLabel()->y(), FList->PreviewPanels().back()->y());
    // Tiles are placed one under the other, the padding between them.
    EXPECT_EQ(FList->PreviewPanels()[1]->y(), FList->PreviewPanels()[0]->y() + FList->PreviewPanels()[0]->height() + 5);
    AwaitIdle();
    // The link sits below twenty tiles in a list only 400 pixels high, so it is scrolled into view
    // before the mouse event is sent to it.
    FList->ensureWidgetVisible(FList->MoreLabel());
    QTest::mouseClick(FList->MoreLabel(), Qt::LeftButton);
    EXPECT_EQ(FList->PreviewPanels().size(), 25u);
    EXPECT_TRUE(FList->MoreLabel()->isHidden());
    AwaitIdle();
    // The last tile is now w25, which belongs to the second page, so this checks that tiles added
    // later get their trees too.
    EXPECT_FALSE(FList->PreviewPanels().back()->ViewerRight()->Empty()) << "the new tiles built their trees";
}

TEST_F(WordTreePreviews, NeverMoreThanAHundredTiles)
{
    const TWordsContent words(150);
    FList->PreviewContent(words.Content);
    // The first page gives 20 tiles and four more loads reach 100. The remaining six calls must
    // add nothing, although 50 of the 150 words have no tile yet.
    for (int page = 0; page < 10; ++page) {
        AwaitIdle();
        FList->LoadMorePreviews();
    }
    EXPECT_EQ(FList->PreviewPanels().size(), 100u);
    EXPECT_TRUE(FList->MoreLabel()->isHidden());
    AwaitIdle();
}

TEST_F(WordTreePreviews, DeclinedWordsGetNoTile)
{
    const TWordsContent words(6);
    // Set before PreviewContent, because the tiles are already chosen when that call returns: the
    // list is read right after it, without waiting.
    FList->OnIncludeToken = [&](uint32_t token, bool &include) {
        const QString word = words.Words.Words({token});
        include = word != QStringLiteral("w2");
    };
    FList->PreviewContent(words.Content);
    QStringList shown;
    for (const TovWordTreeDualPreview *tile : FList->PreviewPanels())
        shown.append(words.WordOf(tile));
    // Declining w2 leaves no gap; the other words keep their order by frequency.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("w1"), QStringLiteral("w3"), QStringLiteral("w4"),
                                  QStringLiteral("w5"), QStringLiteral("w6")}));
    EXPECT_TRUE(FList->MoreLabel()->isHidden());
    AwaitIdle();
}

TEST_F(WordTreePreviews, AClickReportsTheHalfOnceTheTreesAreBuilt)
{
    const TWordsContent words(3);
    int selections = 0;
    // Starts as a value that neither click is expected to report, so a handler that failed to set
    // it would show up.
    TovWordTreePreviewListClickedTree clicked = plctBoth;
    std::shared_ptr<IovImmutableWordTokenTree> reverse;
    std::shared_ptr<IovImmutableWordTokenTree> forward;
    FList->OnSelect = [&](const TWordTokenList &tokens, TovWordTreePreviewListClickedTree tree,
                          const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                          const std::shared_ptr<IovImmutableWordTokenTree> &forwardTree) {
        ++selections;
        EXPECT_EQ(words.Words.Words(tokens), QStringLiteral("w1"));
        clicked = tree;
        reverse = reverseTree;
        forward = forwardTree;
    };
    // The gate has to be in place before the content is given, since the builds start with
    // PreviewContent and would otherwise be finished or running freely by the time of the first
    // click.
    FList->SetBuildGateForTesting(FHeld.Gate());
    FList->PreviewContent(words.Content);
    TovWordTreeDualPreview *tile = FList->PreviewPanels().front();
    ASSERT_TRUE(tile->Building());
    QTest::mouseClick(tile->ViewerLeft(), Qt::LeftButton);
    EXPECT_EQ(selections, 0) << "nothing while building";
    FHeld.Open();
    AwaitIdle();
    // The same click on the same half as before; only the finished build makes the difference.
    QTest::mouseClick(tile->ViewerLeft(), Qt::LeftButton);
    EXPECT_EQ(selections, 1);
    EXPECT_EQ(clicked, plctReverse);
    ASSERT_NE(reverse, nullptr);
    // The left half carries the reverse tree, with the words before the phrase, and the right half
    // the forward tree.
    EXPECT_TRUE(reverse->Reverse());
    EXPECT_EQ(reverse->Caption(), QStringLiteral("w1"));
    QTest::mouseClick(tile->ViewerRight(), Qt::LeftButton);
    EXPECT_EQ(clicked, plctForward);
    ASSERT_NE(forward, nullptr);
    EXPECT_FALSE(forward->Reverse());
    // The half is known only while the click is being reported; afterwards the tile is back to
    // none.
    EXPECT_EQ(tile->ClickingTree(), ctNone);
}

TEST_F(WordTreePreviews, ATileShowsItsCaptionOnlyWhenAsked)
{
    // Not const as in the other tests, because Tokens may add words to the dictionary.
    TWordsContent words(2);
    TovWordTreeDualPreview tile;
    tile.resize(400, 100);
    tile.Init(words.Content, words.Words.Tokens(QStringLiteral("w1")), false, false);
    tile.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    EXPECT_FALSE(tile.CaptionLabel()->isVisible());
    // Without a caption the halves are a twentieth of the width and 2 pixels apart.
    EXPECT_EQ(tile.ViewerLeft()->width(), (400 - 20 - 2) / 2);
    // The width is (400 - 20 - 2) / 2 = 189, which puts the right half at x = 211.
    EXPECT_EQ(tile.ViewerRight()->x(), 400 - tile.ViewerLeft()->width());
    tile.SetShowCaption(true);
    EXPECT_TRUE(tile.CaptionLabel()->isVisible());
    EXPECT_EQ(tile.CaptionLabel()->text(), QStringLiteral("w1"));
    // The caption's 44 pixels take the place of the 20-pixel gap, so each half shrinks from 189 to
    // 177.
    EXPECT_EQ(tile.ViewerLeft()->width(), (400 - 44 - 2) / 2);
    // Clicks are ignored while trees are being built, so the tile must be idle before the caption
    // is clicked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile.BuildingDeep(); }));
    int clicks = 0;
    TovWordTreeDualPreviewClickingTree half = ctReverse;
    // The half is read inside the slot, as it is reset once the click has been reported. A click
    // on the caption belongs to neither half and so reports none.
    QObject::connect(&tile, &TovWordTreeDualPreview::Clicked, &tile, [&] {
        ++clicks;
        half = tile.ClickingTree();
    });
    QTest::mouseClick(tile.CaptionLabel(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(half, ctNone);
}

TEST_F(WordTreePreviews, TheMouseTurnsATileHot)
{
    const TWordsContent words(2);
    FList->SetColorStyle(csRiver);
    FList->PreviewContent(words.Content);
    AwaitIdle();
    TovWordTreeDualPreview *tile = FList->PreviewPanels().front();
    const TWTVColorStyleColors &river = WordTreeColorStyleColors(csRiver);
    // The real pointer may happen to rest over the window and have made the tile hot already; a
    // leave event sent first gives a known start.
    QEvent away(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &away);
    EXPECT_EQ(tile->ViewerLeft()->Color(), river.Background);
    EXPECT_EQ(tile->palette().color(QPalette::Window), river.Background);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(tile, &enter);
    // The tile's own palette and both viewers have to change together, or the tile would show
    // patches of the old background.
    EXPECT_EQ(tile->palette().color(QPalette::Window), river.HotTileBackground);
    EXPECT_EQ(tile->ViewerLeft()->Color(), river.HotTileBackground);
    EXPECT_EQ(tile->ViewerRight()->Color(), river.HotTileBackground);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tile, &leave);
    EXPECT_EQ(tile->ViewerRight()->Color(), river.Background);
}

TEST_F(WordTreePreviews, ANewContentShowsAtOnceAndRetiredTilesGoOnceTheirBuildsEnd)
{
    const TWordsContent first(5);
    const TWordsContent second(3);
    FList->SetBuildGateForTesting(FHeld.Gate());
    FList->PreviewContent(first.Content);
    ASSERT_TRUE(FList->Working());
    // Replaces the content while the first five builds are still held. The three new tiles show at
    // once, and the five old ones are only hidden, because their builds have not ended.
    FList->PreviewContent(second.Content);
    EXPECT_EQ(FList->PreviewPanels().size(), 3u);
    EXPECT_EQ(FList->HiddenPreviewPanelCount(), 5);
    // Cleaning up is tried twice: with builds running it must leave the count at 5, and once the
    // list is idle it must bring it to 0.
    FList->CleanupHiddenPanels();
    EXPECT_EQ(FList->HiddenPreviewPanelCount(), 5) << "not while builds run";
    FHeld.Open();
    AwaitIdle();
    FList->CleanupHiddenPanels();
    EXPECT_EQ(FList->HiddenPreviewPanelCount(), 0);
    for (const TovWordTreeDualPreview *tile : FList->PreviewPanels())
        EXPECT_FALSE(tile->ViewerLeft()->Empty());
    // Clearing with true removes the tiles and leaves the loading animation showing and running in
    // their place.
    FList->Clear(true);
    EXPECT_TRUE(FList->PreviewPanels().empty());
    EXPECT_FALSE(FList->LoadingAnimation()->isHidden());
    EXPECT_TRUE(FList->LoadingAnimation()->LoadingAnimation());
}
