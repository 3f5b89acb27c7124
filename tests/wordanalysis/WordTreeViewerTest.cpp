// Tests of the word-tree viewer and the scrolling viewer on screen: fade-in, clicks, hot path, hints and menus while
// busy, resizing, scrolling and the stages of a selection change. Frames wait on a gate and the clock is the test's.
#include "wordanalysis/ovWordTreeViewer.h"

#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <QMenu>
#include <QPointer>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Collects the warnings logged while it lives.
class TWarnings
{
public:
    // Takes over Qt's message handler and keeps the earlier one for the destructor to put back.
    // Objects of this class must therefore end in the reverse order of their creation.
    TWarnings() { FPrevious = qInstallMessageHandler(Handle); }
    ~TWarnings() { qInstallMessageHandler(FPrevious); }
    // Qt wants a plain function as handler, which has no object to write to, so the list is
    // static. It survives the object and is not cleared by the constructor: a test clears it first
    // and may read it after the object is gone.
    static QStringList &Messages()
    {
        static QStringList messages;
        return messages;
    }

private:
    // Nothing is passed on to the earlier handler, so messages of other types are dropped while
    // the object lives.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            Messages().append(message);
    }
    QtMessageHandler FPrevious = nullptr;
};

// "p" followed (or, for a reverse tree, preceded) by words of many kinds: alpha (3 hits), beta (2), gamma (1); long
// runs make the tree wider than the viewer.
std::shared_ptr<IovImmutableWordTokenTree> SampleTree(bool reverse = false)
{
    // Case is ignored, which gives captions in capitals: the tests look for "ALPHA", not "alpha".
    TTestContent content(false);
    const QString run = QStringLiteral("and the words around it run on far beyond the edge of the viewer");
    const QStringList branches = {QStringLiteral("alpha one"),   QStringLiteral("alpha two"),
                                  QStringLiteral("alpha three"), QStringLiteral("beta four"),
                                  QStringLiteral("beta five"),   QStringLiteral("gamma six")};
    for (const QString &branch : branches) {
        const QStringList words = branch.split(u' ');
        // A reverse tree reads away from the phrase to the left, so the words are turned round:
        // "alpha one" becomes "... one alpha p", and alpha is again the word next to p.
        content.Add(reverse ? run + u' ' + words[1] + u' ' + words[0] + QStringLiteral(" p")
                            : QStringLiteral("p ") + branch + u' ' + run,
                    true);
    }
    auto tree = BuildTree(content, QStringLiteral("p"), reverse);
    // Puts the branches in a known order: ALPHA with 3 hits, BETA with 2, GAMMA with 1.
    tree->Sort(smHitCountDesc);
    return tree;
}

class WordTreeViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A child of a host window, so that its size changes at once (a window manager resizes windows later).
        FHost = std::make_unique<QWidget>();
        // Larger than the 400 by 240 viewer, which leaves room to grow and move it in the resize
        // test.
        FHost->resize(700, 600);
        // Owned by the host through Qt's parent link. A test may still delete it itself, since a
        // deleted child takes itself off its parent's list.
        FScrolling = new TovScrollingWordTreeViewer(FHost.get());
        FViewer = FScrolling->Viewer();
        FViewer->SetFrameWaitForTesting(FFrames.Wait());
        // Builds pass freely unless a test sets FHoldBuilds; then each waits for a pass from
        // FBuilds. The second pair of parentheses calls the waiting function that Wait returns.
        FViewer->SetBuildGateForTesting([this] {
            if (FHoldBuilds)
                FBuilds.Wait()();
        });
        FScrolling->SetColorStyle(csLight);
        FScrolling->setGeometry(0, 0, 400, 240);
        FHost->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FHost.get()));
    }
    void TearDown() override
    {
        // Both gates open before the host goes. Destroying a viewer waits for its running build,
        // which would never end behind a closed gate.
        FFrames.Open();
        FBuilds.Open();
        FHost.reset();
    }

    // Shows tree and waits until its fade-in has started.
    void Show(const std::shared_ptr<IovImmutableWordTokenTree> &tree)
    {
        // Returns with the animation started but its frames still held at the gate, so a test can
        // look at the beginning.
        FViewer->SetWordTree(tree, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return FViewer->Animating(); }));
    }
    // Lets the running animation reach its end.
    void Finish()
    {
        // Five seconds is well past the longest animation tested, 750 ms, so a single frame is
        // enough to reach the end. The clock has to move before the frame is released, or that
        // frame would still be drawn at the old time. A pass released before a frame waits is not
        // lost, as the gate counts passes.
        FClock.Advance(5000);
        FFrames.Release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !FViewer->Animating() && !FViewer->Building(); }));
    }
    // Waits for the next animation (after a click, a resize, ...).
    void AwaitAnimation()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return FViewer->Animating(); }));
    }
    // Depends on the current layout, so it has to be asked again after each selection or resize.
    QPoint CentreOf(const TovWordTokenTreeNode *node) const { return FViewer->GetNodeDisplayRect(node).center(); }
    // Moves the mouse over node; on a real display the pointer moves and its event comes back later.
    void Hover(TovWordTokenTreeNode *node)
    {
        QTest::mouseMove(FViewer, CentreOf(node));
        // Waits for the result, not for the event, so it works whether the move is delivered at
        // once or later.
        ASSERT_TRUE(QTest::qWaitFor([&] { return FViewer->HotNode() == node; }));
    }

    // Declared first, so the test's clock is in place before SetUp makes a viewer and stays until
    // the other members are gone.
    TFakeClock FClock;
    // The gates come before FHost, so they outlive the viewer whose frames and builds call into
    // them.
    TGate FFrames;
    TGate FBuilds;
    // Atomic because the test sets it while builds, which run beside the test, read it.
    std::atomic<bool> FHoldBuilds{false};
    std::unique_ptr<QWidget> FHost;
    TovScrollingWordTreeViewer *FScrolling = nullptr;
    TovWordTreeViewer *FViewer = nullptr;
};

// Pixels of the picture (within area) that differ clearly from the background.
int InkPixels(const QImage &image, const QRect &area, const QColor &background)
{
    // Adds up the differences of the three channels and counts a pixel above 90: 30 in each
    // channel does not count, 31 in each does. Faint smoothing at the edges of letters is left out
    // this way. An area outside the picture, or an empty one, gives 0.
    int ink = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                    std::abs(pixel.blue() - background.blue()) >
                90)
                ++ink;
        }
    return ink;
}

int RedPixels(const QImage &image, const QRect &area)
{
    // Needs strong red with little green and blue, so white, whose red is 255 as well, does not
    // count.
    int red = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90)
                ++red;
        }
    return red;
}

} // namespace

TEST_F(WordTreeViewer, ANewTreeFadesInFromTheBackground)
{
    // The clock stands still from here until Finish, so the first frame is drawn at the very start
    // of the fade.
    Show(SampleTree());
    EXPECT_EQ(FViewer->AnimationProgress().Purpose, wtvapFadeIn);
    EXPECT_EQ(FViewer->AnimationProgress().Duration, 250u);
    const QColor background = WordTreeColorStyleColors(csLight).Background;
    // The first frame, at the start of the fade, is (almost) all background.
    FFrames.Release();
    // A second wait begins only after the first frame has gone through, so by now that frame is in
    // the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FFrames.Waiting() >= 2; }));
    EXPECT_EQ(InkPixels(FViewer->grab().toImage(), FViewer->rect(), background), 0);
    Finish();
    EXPECT_GT(InkPixels(FViewer->grab().toImage(), FViewer->rect(), background), 500);
    EXPECT_TRUE(FViewer->CanCopy());
    // The sample's long runs make the tree wider than the viewer, so a copy of the visible part
    // alone would fail the check.
    const QImage copy = FViewer->CopyToBitmap();
    EXPECT_GT(copy.width(), FViewer->width()) << "the whole tree, not what is in view";
}

TEST_F(WordTreeViewer, AClickNarrowsTheTreeAndTheSelectedNodeWidensIt)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    // These nodes belong to the tree, not to the viewer; the test's shared pointer keeps them
    // valid throughout.
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    TovWordTokenTreeNode *alpha = ChildByCaption(phrase, QStringLiteral("ALPHA"));
    TovWordTokenTreeNode *beta = ChildByCaption(phrase, QStringLiteral("BETA"));
    QTest::mouseClick(FViewer, Qt::LeftButton, {}, CentreOf(alpha));
    AwaitAnimation();
    EXPECT_EQ(FViewer->AnimationProgress().Purpose, wtvapChangeSelection);
    Finish();
    EXPECT_EQ(tree->LastSelectedNode(), alpha);
    // A node without a place in the current layout has an empty rectangle. Several tests use this
    // to ask whether a node is shown.
    EXPECT_TRUE(FViewer->GetNodeDisplayRect(beta).isEmpty()) << "the other branches are gone";
    EXPECT_NEAR(FViewer->GetNodeDisplayRect(alpha).center().y(), FViewer->height() / 2, 2)
        << "the branch takes the whole band";

    // Clicking the node that is already selected moves the selection to its parent, here from
    // ALPHA back to the phrase, and BETA gets its place again. The position is worked out anew
    // because ALPHA moved when it was selected.
    QTest::mouseClick(FViewer, Qt::LeftButton, {}, CentreOf(alpha));
    AwaitAnimation();
    Finish();
    EXPECT_EQ(tree->LastSelectedNode(), phrase);
    EXPECT_FALSE(FViewer->GetNodeDisplayRect(beta).isEmpty());

    // The phrase node is the selection's end: its parent is the root, so nothing happens.
    QTest::mouseClick(FViewer, Qt::LeftButton, {}, CentreOf(phrase));
    // Handles what the click may have queued, so that a build started late would still be noticed
    // by the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(FViewer->Building());
    EXPECT_FALSE(FViewer->Animating());
    EXPECT_EQ(tree->LastSelectedNode(), phrase);
}

TEST_F(WordTreeViewer, AClickWithTheRightButtonHeldNeverSelects)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    TovWordTokenTreeNode *alpha = ChildByCaption(PhraseNode(*tree), QStringLiteral("ALPHA"));
    bool clicked = false;
    FViewer->OnNodeClick = [&](Qt::KeyboardModifiers, TovWordTokenTreeNode *, bool &) { clicked = true; };
    // The right button goes down first and stays down during the whole left click. Neither the
    // click handler nor the selection may react, but the hot node follows the mouse as usual.
    QTest::mousePress(FViewer, Qt::RightButton, {}, CentreOf(alpha));
    QTest::mouseClick(FViewer, Qt::LeftButton, {}, CentreOf(alpha));
    QTest::mouseRelease(FViewer, Qt::RightButton, {}, CentreOf(alpha));
    QCoreApplication::processEvents();
    EXPECT_FALSE(clicked);
    EXPECT_FALSE(FViewer->Building());
    EXPECT_FALSE(tree->HasSelection());
    EXPECT_EQ(FViewer->HotNode(), alpha) << "the node still becomes hot";
}

TEST_F(WordTreeViewer, TheHotPathIsDrawnInTheHotColour)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    TovWordTokenTreeNode *beta = ChildByCaption(phrase, QStringLiteral("BETA"));
    // No red before hovering, so red found later must come from the hot path.
    EXPECT_EQ(RedPixels(FViewer->grab().toImage(), FViewer->rect()), 0);
    int changes = 0;
    QObject::connect(FViewer, &TovWordTreeViewer::HotNodeChanged, FViewer, [&] { ++changes; });
    // Moving onto one node must signal exactly one change.
    Hover(beta);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(FViewer->HotNodeCaption(), QStringLiteral("BETA"));
    const QImage hot = FViewer->grab().toImage();
    // More than five pixels is a low bar on purpose: the exact number depends on the font and its
    // smoothing.
    EXPECT_GT(RedPixels(hot, FViewer->GetNodeDisplayRect(beta)), 5);
    EXPECT_GT(RedPixels(hot, FViewer->GetNodeDisplayRect(phrase)), 5) << "the path back to the phrase";
    // ALPHA is a sibling of the hot node and not on its path to the phrase, so it keeps its normal
    // colour.
    EXPECT_EQ(RedPixels(hot, FViewer->GetNodeDisplayRect(ChildByCaption(phrase, QStringLiteral("ALPHA")))), 0);
}

TEST_F(WordTreeViewer, NoHintMenuOrCopyWhileBusy)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    TovWordTokenTreeNode *phrase = PhraseNode(*tree);
    TovWordTokenTreeNode *alpha = ChildByCaption(phrase, QStringLiteral("ALPHA"));
    int hints = 0;
    // Counts its calls, so the test can tell a hint that was refused from one that was asked for
    // and came out empty.
    FViewer->OnGetNodeHint = [&](Qt::KeyboardModifiers, TovWordTokenTreeNode *node,
                                 const std::shared_ptr<IovImmutableWordTokenTree> &of, QString &hint) {
        ++hints;
        EXPECT_EQ(of, tree);
        hint = QStringLiteral("<b>%1</b>").arg(node->Caption());
    };
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    int menus = 0;
    // The menu closes itself as soon as events are handled after it opens; otherwise an open menu
    // could hold up the test.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        ++menus;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    FViewer->SetPopupMenu(&menu);
    Hover(alpha);
    EXPECT_TRUE(FViewer->ShowNodeHint());
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<b>ALPHA</b>"));
    QToolTip::hideText();
    Hover(ChildByCaption(phrase, QStringLiteral("BETA")));
    Hover(alpha);

    // A build held on its gate: the viewer is busy until it is let through.
    FHoldBuilds = true;
    FViewer->SelectNode(alpha);
    ASSERT_TRUE(FViewer->Building());
    // ALPHA is still hot, so the refusals that follow come from the viewer being busy and not from
    // a missing node.
    ASSERT_EQ(FViewer->HotNode(), alpha);
    EXPECT_FALSE(FViewer->ShowNodeHint());
    // Still 1: the handler must not even be asked while the viewer is busy.
    EXPECT_EQ(hints, 1);
    QContextMenuEvent busyMenu(QContextMenuEvent::Mouse, CentreOf(alpha), FViewer->mapToGlobal(CentreOf(alpha)));
    QCoreApplication::sendEvent(FViewer, &busyMenu);
    EXPECT_EQ(menus, 0);
    EXPECT_FALSE(FViewer->CanCopy());
    // CanCopy is the check to make beforehand; a copy tried regardless raises this message.
    EXPECT_EQ(MessageOf([&] { FViewer->CopyToBitmap(); }), QStringLiteral("Cannot copy at this time."));
    // The place is where ALPHA was found before the build, yet no node is reported while the build
    // runs.
    EXPECT_EQ(FViewer->GetNodeAtPos(CentreOf(alpha).x(), CentreOf(alpha).y()), nullptr);
    // The gate stays open from now on, so later builds pass too, although FHoldBuilds is still
    // set.
    FBuilds.Open();
    AwaitAnimation();
    Finish();

    // The selection has moved the nodes, so the mouse has to be brought to ALPHA's new place. The
    // same kind of event as before now opens the menu.
    Hover(alpha);
    QContextMenuEvent idleMenu(QContextMenuEvent::Mouse, CentreOf(alpha), FViewer->mapToGlobal(CentreOf(alpha)));
    QCoreApplication::sendEvent(FViewer, &idleMenu);
    EXPECT_EQ(menus, 1);
}

TEST_F(WordTreeViewer, WidthAloneRepaintsAndHeightLaysOutAgain)
{
    Show(SampleTree());
    Finish();
    // The test compares later counts with this one: each step below must add either none or
    // exactly one layout.
    const int layouts = FViewer->LayoutCount();
    // The layout does not depend on the width of the viewer, which only decides how much of it is
    // in view.
    FScrolling->resize(FScrolling->width() + 60, FScrolling->height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(FViewer->Building());
    EXPECT_EQ(FViewer->LayoutCount(), layouts);

    // A new height changes the band the branches share, so the tree is laid out again and moves
    // there in 300 ms.
    FScrolling->resize(FScrolling->width(), FScrolling->height() + 40);
    AwaitAnimation();
    EXPECT_EQ(FViewer->AnimationProgress().Purpose, wtvapResize);
    EXPECT_EQ(FViewer->AnimationProgress().Duration, 300u);
    Finish();
    EXPECT_EQ(FViewer->LayoutCount(), layouts + 1);

    // Held back while locked, handled once when unlocked.
    FViewer->LockResize();
    FScrolling->resize(FScrolling->width(), FScrolling->height() + 20);
    FScrolling->resize(FScrolling->width(), FScrolling->height() + 20);
    QCoreApplication::processEvents();
    EXPECT_FALSE(FViewer->Building());
    FViewer->UnlockResize();
    AwaitAnimation();
    Finish();
    EXPECT_EQ(FViewer->LayoutCount(), layouts + 2);

    // With the extra animation the old picture stays where it was on the screen while the viewer moves.
    FViewer->SetExtraResizeAnimation(true);
    // The height stays the same, and still a layout is expected: with the extra animation on, a
    // move with a new width is animated too.
    FScrolling->setGeometry(FScrolling->x(), FScrolling->y() + 30, FScrolling->width() - 40, FScrolling->height());
    AwaitAnimation();
    Finish();
    EXPECT_EQ(FViewer->LayoutCount(), layouts + 3);
    EXPECT_GT(InkPixels(FViewer->grab().toImage(), FViewer->rect(), WordTreeColorStyleColors(csLight).Background), 500);
}

TEST_F(WordTreeViewer, ScrollingIsClampedAndFollowsTheBarAndTheWheel)
{
    Show(SampleTree());
    Finish();
    QScrollBar *bar = FScrolling->HorizScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isEnabled(); }));
    // The largest offset allowed: the part of the layout that does not fit into the viewer. It
    // must be well above the offsets used below, or clamping would hide their effect.
    const int room = FViewer->CurrentLayoutWidth() - FViewer->width();
    ASSERT_GT(room, 100);
    // Both ends are tried: -50 is raised to 0, and a million is cut to the room there is.
    FViewer->SetScrollOffset(-50);
    EXPECT_EQ(FViewer->ScrollOffset(), 0);
    FViewer->SetScrollOffset(1000000);
    EXPECT_EQ(FViewer->ScrollOffset(), room);
    // The bar follows the viewer with a delay, hence the wait. In the other direction, setting the
    // bar moves the viewer at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == room; }));

    bar->setValue(30);
    EXPECT_EQ(FViewer->ScrollOffset(), 30);
    // A notch towards the user moves the tree 60 pixels on.
    QWheelEvent wheel(QPointF(50, 50), FViewer->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // One notch is an angle of 120, here negative for towards the user, so the offset goes from 30
    // to 30 + 60 = 90.
    EXPECT_TRUE(QCoreApplication::sendEvent(FViewer, &wheel));
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(FViewer->ScrollOffset(), 90);
}

TEST_F(WordTreeViewer, OneFingerPansTheTreeAndKeepsItsGripPastTheEnd)
{
    Show(SampleTree());
    Finish();
    QPointingDevice *device = QTest::createTouchDevice();
    const int y = FViewer->height() / 2;
    // The finger goes down at x = 300 with the offset at 0. From then on the offset is 300 minus
    // the finger's x, cut off at 0.
    QTest::touchEvent(FViewer, device).press(0, QPoint(300, y));
    QTest::touchEvent(FViewer, device).move(0, QPoint(200, y));
    // 300 - 200 = 100: moving the finger left brings the later part of the tree into view.
    EXPECT_EQ(FViewer->ScrollOffset(), 100);
    // Past the start the tree stops; the finger must take back the over-pan before it moves again.
    QTest::touchEvent(FViewer, device).move(0, QPoint(400, y));
    // 300 - 400 = -100, which is cut off at 0.
    EXPECT_EQ(FViewer->ScrollOffset(), 0);
    QTest::touchEvent(FViewer, device).move(0, QPoint(350, y));
    // At 350 the sum is still -50, so the tree stays where it is.
    EXPECT_EQ(FViewer->ScrollOffset(), 0);
    QTest::touchEvent(FViewer, device).move(0, QPoint(250, y));
    // 300 - 250 = 50. Had the over-pan been forgotten, the 100 pixels from 350 to 250 would have
    // moved the tree by 100.
    EXPECT_EQ(FViewer->ScrollOffset(), 50);
    QTest::touchEvent(FViewer, device).release(0, QPoint(250, y));
}

TEST_F(WordTreeViewer, AReversedTreeStartsWithItsThumbAtTheRight)
{
    Show(SampleTree(true));
    Finish();
    ASSERT_TRUE(FViewer->VisualReverse());
    QScrollBar *bar = FScrolling->HorizScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isEnabled(); }));
    // The start of a reversed tree is its right edge, next to the phrase, so offset 0 matches the
    // bar's maximum.
    EXPECT_EQ(bar->value(), bar->maximum());
    FViewer->SetScrollOffset(40);
    EXPECT_EQ(FViewer->ScrollOffset(), 0) << "a reversed tree scrolls to negative offsets only";
    QWheelEvent wheel(QPointF(50, 50), FViewer->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(FViewer, &wheel);
    // A notch away from the user gives -60, the mirror image of the forward tree.
    EXPECT_EQ(FViewer->ScrollOffset(), -60);
    // For a reversed tree the bar shows its maximum plus the negative offset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == bar->maximum() - 60; }));
}

TEST_F(WordTreeViewer, ASelectionChangeFadesLeavingAndArrivingNodes)
{
    // alpha fills the band; beta's two hits get the smallest share, so only its first branch shows until it is
    // selected.
    TTestContent content(false);
    // BETA has 2 of 100 hits, too small a share of the 120-pixel band to show both of its
    // branches.
    content.Repeat(98, QStringLiteral("p alpha a"))
        .Add(QStringLiteral("p beta one"), true)
        .Add(QStringLiteral("p beta two"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    tree->Sort(smHitCountDesc);
    // The scrolling viewer holds the bar as well, so the bar's height is added to leave 120 pixels
    // for the tree.
    FScrolling->resize(400, 120 + FScrolling->HorizScrollBar()->sizeHint().height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FViewer->height() == 120; }));
    Show(tree);
    Finish();
    TovWordTokenTreeNode *beta = ChildByCaption(PhraseNode(*tree), QStringLiteral("BETA"));
    TovWordTokenTreeNode *two = ChildByCaption(beta, QStringLiteral("TWO"));
    // The starting point the test needs: TWO is hidden now, so selecting BETA must make it appear.
    ASSERT_TRUE(FViewer->GetNodeDisplayRect(two).isEmpty());
    FViewer->SelectNode(beta);
    AwaitAnimation();
    const TWTVAnimationProgress progress = FViewer->AnimationProgress();
    EXPECT_EQ(progress.Duration, 750u);
    // All three stages are needed: ALPHA's branch leaves, BETA moves, and TWO arrives.
    EXPECT_EQ(progress.Stages, StageBit(wtvasNodesHiding) | StageBit(wtvasNodesMoving) | StageBit(wtvasNodesAppearing));
    // Each frame is let through at a chosen moment: hiding up to 175 ms, then moving, appearing from 575 ms.
    const std::vector<std::pair<int, TWTVAnimationStage>> moments = {
        {100, wtvasNodesHiding}, {200, wtvasNodesMoving}, {200, wtvasNodesMoving}, {150, wtvasNodesAppearing}};
    // A frame must already be waiting before the clock moves, so that each step below lets exactly
    // one frame through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FFrames.Blocked() == 1; }));
    for (const auto &[advance, stage] : moments) {
        // Read before the release; otherwise the frame could pass first and the wait below would
        // look for one more than was let go.
        const int passed = FFrames.Passed();
        FClock.Advance(advance);
        // The clock has been moved already, so the released frame is drawn at the new time.
        FFrames.Release();
        // The next frame waits once this one has been rendered and shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return FFrames.Passed() > passed && FFrames.Blocked() == 1; }));
        EXPECT_EQ(FViewer->AnimationProgress().Stage, stage) << advance;
    }
    Finish();
    EXPECT_FALSE(FViewer->GetNodeDisplayRect(two).isEmpty());

    // Selecting the phrase's only child changes no node: it only moves, 400 ms.
    TTestContent single(false);
    // Both verses go through q, so q is the phrase's only child and everything visible stays
    // visible when it is selected.
    single.Add(QStringLiteral("p q a"), true).Add(QStringLiteral("p q b"), true);
    const auto chain = BuildTree(single, QStringLiteral("p"), false);
    Show(chain);
    Finish();
    FViewer->SelectNode(PhraseNode(*chain)->Children().First());
    AwaitAnimation();
    EXPECT_EQ(FViewer->AnimationProgress().Duration, 400u);
    // With nothing to hide and nothing to add, moving is the only stage, and the animation is
    // shorter for it.
    EXPECT_EQ(FViewer->AnimationProgress().Stages, StageBit(wtvasNodesMoving));
    Finish();
}

TEST_F(WordTreeViewer, AHandlerThatReplacesTheTreeStopsTheSelection)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    TovWordTokenTreeNode *alpha = ChildByCaption(PhraseNode(*tree), QStringLiteral("ALPHA"));
    // The handler puts another tree into the viewer while the click on the old one is still being
    // handled. The test's own pointer keeps the old tree, and with it the clicked node, alive.
    FViewer->OnNodeClick = [&](Qt::KeyboardModifiers, TovWordTokenTreeNode *, bool &) {
        FViewer->SetWordTree(SampleTree(), false);
    };
    // The list is static and may hold warnings from earlier, so it is emptied before the click.
    TWarnings::Messages().clear();
    {
        // The scope covers the click alone, so the earlier message handler is back before the
        // checks run.
        const TWarnings warnings;
        QTest::mouseClick(FViewer, Qt::LeftButton, {}, CentreOf(alpha));
    }
    EXPECT_TRUE(TWarnings::Messages().contains(QStringLiteral("Viewer tree changed during event handler.")));
    // The viewer must give up the selection altogether: the old tree gets none, and the new tree
    // stays in place.
    EXPECT_FALSE(tree->HasSelection());
    EXPECT_NE(FViewer->WordTree(), tree);
}

TEST_F(WordTreeViewer, AnEmptyTreeShowsTheCaptionForNoContent)
{
    FViewer->SetNoContentCaption(QStringLiteral("\"zz\" does not appear in the passage."));
    TTestContent content;
    content.Add(QStringLiteral("a b"));
    // The phrase "zz" is not in the text, which gives an empty tree. There is nothing to lay out,
    // so no build starts and the caption can be checked at once.
    FViewer->SetWordTree(BuildTree(content, QStringLiteral("zz"), false), false);
    EXPECT_TRUE(FViewer->NoContent());
    EXPECT_FALSE(FViewer->Building());
    const QImage picture = FViewer->grab().toImage();
    // A strip of 20 pixels at half height, where the caption is expected. The strip at the top
    // must stay blank, so the caption is centred and not just drawn anywhere.
    const QRect middle(0, FViewer->height() / 2 - 10, FViewer->width(), 20);
    EXPECT_GT(InkPixels(picture, middle, WordTreeColorStyleColors(csLight).Background), 20);
    EXPECT_EQ(InkPixels(picture, QRect(0, 0, FViewer->width(), 20), WordTreeColorStyleColors(csLight).Background), 0);
}

TEST_F(WordTreeViewer, DestroyingAViewerMidBuildIsSafe)
{
    const auto tree = SampleTree();
    Show(tree);
    Finish();
    FHoldBuilds = true;
    FViewer->SelectNode(PhraseNode(*tree)->Children().First());
    // Makes sure that a build is really under way; without one the test would pass without testing
    // anything.
    ASSERT_TRUE(FViewer->Building());
    // The build goes on while the viewer is destroyed: destruction waits for it, and its result never arrives.
    FBuilds.Open();
    // The host is still alive and is destroyed in TearDown. FViewer points to a destroyed object
    // after this and must not be used.
    delete FScrolling;
    // Gives a result that was queued in spite of the destruction the chance to arrive while the
    // test is still running.
    QCoreApplication::processEvents();
}

TEST_F(WordTreeViewer, DestroyingAViewerMidAnimationIsSafe)
{
    Show(SampleTree());
    FFrames.Release();
    // One frame has passed and the next is waiting, which puts the viewer in the middle of its
    // fade-in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FFrames.Waiting() >= 2; }));
    // The next frame is queued; destruction lets it run (or drops it) and its follow-up never arrives.
    QPointer<TovWordTreeViewer> viewer = FViewer;
    // Opened before the delete, so a frame waiting at the gate cannot hold up the destruction.
    FFrames.Open();
    delete FScrolling;
    // The pointer clears itself when its object is destroyed, which shows that the viewer went
    // together with the scrolling viewer.
    EXPECT_TRUE(viewer.isNull());
    QCoreApplication::processEvents();
}

TEST(WordTreeColorStyles, TheStoredByteNamesAStyle)
{
    // Only 0 to 3 are stored styles. The values 4 and 255 stand for damaged or unknown settings,
    // which fall back to csMustang instead of failing.
    const std::vector<std::pair<uint8_t, TWTVColorStyle>> cases = {{0, csLight}, {1, csMustang}, {2, csDark},
                                                                   {3, csRiver}, {4, csMustang}, {255, csMustang}};
    for (const auto &[value, style] : cases)
        EXPECT_EQ(WordTreeColorStyleFromSetting(value), style) << int(value);
    EXPECT_EQ(WordTreeColorStyleColors(csDark).Background, QColor(25, 25, 25));
    EXPECT_EQ(WordTreeColorStyleColors(csRiver).LineGamma, 75);
}

TEST(WordTreeDrawing, TheGammaTableShapesLineCoverage)
{
    // The argument is the exponent in hundredths, so 100 is an exponent of 1 and leaves each
    // coverage as it is.
    const auto identity = LineGammaTable(100);
    const auto fuller = LineGammaTable(54);
    for (const int coverage : {0, 1, 64, 128, 200, 255})
        EXPECT_EQ(identity[size_t(coverage)], coverage);
    // The ends stay fixed for any positive exponent: empty pixels stay empty and full ones stay
    // full.
    EXPECT_EQ(fuller[0], 0);
    EXPECT_EQ(fuller[255], 255);
    // 255 * (128 / 255)^0.54: half-covered edge pixels become about 70 % covered.
    EXPECT_EQ(fuller[128], 176);
}

TEST(WordTreeDrawing, LinksJoinEachNodeToItsParentInTheLineColour)
{
    TTestContent content;
    content.Add(QStringLiteral("p a"), true).Add(QStringLiteral("p b"), true);
    const auto tree = BuildTree(content, QStringLiteral("p"), false);
    // The measuring function gives each box a width of 20 whatever its text, so the positions
    // tested below do not depend on the fonts installed.
    const auto layout = NewWordTokenTreeLayout(tree, 100, 20, 10, 40, 5, 2, false,
                                               [](const IovWordTokenTreeLayout *, const QString &, int32_t height,
                                                  const TovWordTokenTreeNode *) { return QSize(20, height); });
    TWTVDrawStyle style;
    style.Color = Qt::white;
    style.LineColor = QColor(0, 0, 255);
    style.LineWidth = 2;
    QImage picture = NewPicture(layout->Extents().Width(), layout->Extents().Height());
    DrawLinks(*layout, picture, 0, 1, nullptr, 255, style);
    // Half way between the phrase's box (right edge 25) and the children (left edge 65), the links pass.
    int blue = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Column 45 is the middle of the gap, (25 + 65) / 2, so it crosses links but no boxes.
        const QColor pixel = picture.pixelColor(45, y);
        // White has red 255 and is ruled out by the second condition. The limits leave room for
        // smoothed edges that are not pure blue.
        if (pixel.blue() > 200 && pixel.red() < 120)
            ++blue;
    }
    // Two children mean two links, and each should leave at least one clearly blue pixel in the
    // column.
    EXPECT_GE(blue, 2);
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(Qt::white)) << "the background";
    // With both children excluded no link is left to draw. The picture is the one used before, so
    // a white column also shows that DrawLinks paints the background over the old links.
    TWTVNodeSet excluded;
    for (TovWordTokenTreeNode *child : PhraseNode(*tree)->Children())
        excluded.insert(child);
    DrawLinks(*layout, picture, 0, 1, &excluded, 255, style);
    for (int y = 0; y < picture.height(); ++y)
        EXPECT_EQ(picture.pixelColor(45, y), QColor(Qt::white)) << y;
}
