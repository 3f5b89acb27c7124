// Tests of the Word Trees window over the default library's KJV: its pages, the content and tree builds (superseded
// builds never show, an equal passage rebuilds only the trees), case matching, the clicks and hint on nodes, the
// previews' clicks, the editor link, saving pictures and the window's registration.
#include "wordanalysis/lxForm_WordTree.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LXVerseListUtils.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeEditor.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakePassageControls.h"
#include "tests/wordanalysis/WordTreeTestSupport.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovDlgBase.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The number of John in the book order that starts with Genesis as 1. The expected captions, such
// as "John (KJV)", the verse numbers and the hit counts below rest on this book.
constexpr int32_t WindowJohn = 43;

// The child of node whose run starts (next to node) with word; null when none.
TovWordTokenTreeNode *ChildWithFirstWord(TovWordTokenTreeNode *node, const QString &word)
{
    // Only the first token of a child's run is looked up and compared, so a child that holds
    // several words is found by its first one alone. The comparison is exact: trees built without
    // case matching hold upper-cased words, so callers pass "ONE", not "one". The node itself must
    // not be null.
    for (TovWordTokenTreeNode *child : node->Children())
        if (child->WordTree()->WordTokenDictionary()->value(child->FirstWordToken()) == word)
            return child;
    return nullptr;
}

// Gives a test its own window, shown but with no passage yet, over the module of the base fixture.
// A test loads it through InitTree or OpenTrees, lets events run until the builds have been shown,
// and then reads the window's counters, trees and captions.
class WordTreeWindow : public TDefaultKJVTest
{
protected:
    void SetUp() override
    {
        TDefaultKJVTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // here, or the window would be made without its library. The googletest framework still
        // calls TearDown afterwards, which is why TearDown copes with members that were not made.
        if (IsSkipped())
            return;
        FMain = std::make_unique<TFakeMain>();
        InitSettingsDefaults();
        ReferenceBible = Module;
        FControls = std::make_unique<TFakePassageControls>();
        Window = std::make_unique<TDlgWordTrees>();
        Window->show();
        // A fatal failure here keeps the test body from running, so the bodies can count on an
        // exposed window for clicks and grabs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    void TearDown() override
    {
        Window.reset();
        FControls.reset();
        ReferenceBible = nullptr;
        // FMain is made just before the settings are initialised, so a null FMain tells that SetUp
        // stopped early and there are no settings to finalise.
        if (FMain)
            FinalizeSettings();
        FMain.reset();
    }

    // Returns the list by value and asks the module on each call, so two calls give equal lists
    // rather than one shared object. The test of equal passages relies on this.
    TVerseRangeList John() const { return Module->GetVRLForBookNum(WindowJohn); }
    // Turns a chapter and verse of John into the module's verse number, the unit in which ranges
    // are given to InitTree and verse lists arrive at the main window.
    int32_t Verse(int chapter, int verse) const { return Module->GetVerseNum(WindowJohn, chapter, verse); }

    // Opens phrase over John and waits until its trees are shown.
    void OpenTrees(const QString &phrase, bool caseSensitive = false)
    {
        // The count is read before InitTree, so that the wait is for the show this call causes.
        // Read afterwards, it could already include that show, and the wait would be for one more
        // that does not come.
        const int shown = Window->TreesShownCount();
        Window->InitTree(phrase, Module, John(), caseSensitive, false);
        WaitForTrees(shown + 1);
    }
    void WaitForTrees(int shown)
    {
        // Waits for at least this many shows, not for exactly this many. Tests that must rule out
        // an extra show let the remaining events run and then compare the count themselves.
        RunEventsUntil([&] { return Window->TreesShownCount() >= shown; });
    }
    // Waits until both viewers have laid their trees out and faded them in.
    void WaitForViewers()
    {
        // Needed before anything that depends on the final picture: clicks at a node's rectangle,
        // the context menu over a tree and saving an image. Waiting for the trees to be shown is
        // not enough for these.
        for (TovScrollingWordTreeViewer *viewer : {Window->ViewerTop, Window->ViewerBottom})
            ASSERT_TRUE(QTest::qWaitFor([viewer] {
                return !viewer->Viewer()->Building() && !viewer->Viewer()->Animating() && viewer->Viewer()->CanCopy();
            }));
    }
    TovWordTokenTreeNode *ForwardNode(const QStringList &words) const
    {
        // Walks down from the phrase in the lower tree, one word for each step: {"ONE", "ANOTHER"}
        // goes from LOVE to ONE to ANOTHER. Once a word is not found, node stays null through the
        // remaining words, so the caller gets null and not a partial match.
        TovWordTokenTreeNode *node = PhraseNode(*Window->WordTreeBottom());
        for (const QString &word : words)
            node = node != nullptr ? ChildWithFirstWord(node, word) : nullptr;
        return node;
    }
    QString NoContentCaption() const { return Window->ViewerBottom->Viewer()->NoContentCaption(); }

    std::unique_ptr<TDlgWordTrees> Window;

private:
    std::unique_ptr<TFakeMain> FMain;
    std::unique_ptr<TFakePassageControls> FControls;

protected:
    TFakeMain &Main() const { return *FMain; }
    TFakePassageSelector *Selector() const { return FControls->LastSelector(); }
};

} // namespace

TEST_F(WordTreeWindow, AnEmptyPhraseOpensThePreviewsAndTheTreesPageAsksForAPhrase)
{
    // Two spaces count as no phrase, so the window opens on the previews page, tab 0, instead of
    // searching for blanks.
    Window->InitTree(QStringLiteral("  "), Module, John(), false, false);
    EXPECT_TRUE(Window->PreviewsShowing());
    EXPECT_EQ(Window->RzTabControlCard->currentIndex(), 0);
    // The content is built in the background and reaches the previews only while events run, so
    // the comparison with CurrentContent has to wait for it.
    RunEventsUntil([&] { return Window->Previews->Content() != nullptr; });
    EXPECT_EQ(Window->Previews->Content(), Window->CurrentContent());
    EXPECT_EQ(Window->LabelPreviewInfo->toolTip(),
              QStringLiteral("Here are some of the most common words from John (KJV). Click on any preview to explore "
                             "the word trees."));
    EXPECT_EQ(Selector()->Passage(), John());
    EXPECT_EQ(Selector()->BibleModule(), Module);

    // Changing the tab by hand builds no trees. With no phrase to look for, the viewer shows the
    // invitation to type one instead of saying that something does not appear.
    Window->RzTabControlCard->setCurrentIndex(1);
    EXPECT_TRUE(Window->PhraseShowing());
    EXPECT_EQ(NoContentCaption(), QStringLiteral("Type a word or phrase in the edit box above, or try the \"Scope "
                                                 "Previews\" tab for ideas."));
    EXPECT_TRUE(Window->WordTreeBottom() == nullptr);
}

TEST_F(WordTreeWindow, LoveInJohnShowsBothTreesUnderTheUpperCasedPhrase)
{
    // The blanks around the word are trimmed and, as case does not count, the phrase is
    // upper-cased. Both the phrase box and the newest entry of its history show the result.
    OpenTrees(QStringLiteral(" love "));
    EXPECT_TRUE(Window->PhraseShowing());
    EXPECT_EQ(Window->RzTabControlCard->currentIndex(), 1);
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text(), QStringLiteral("LOVE"));
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->HistoryItems().value(0), QStringLiteral("LOVE"));
    // These counts come from the KJV text of John: 22 hits for LOVE, of which 5 go on with ONE.
    // Another text or passage would change them.
    EXPECT_EQ(PhraseNode(*Window->WordTreeTop())->HitCount(), 22);
    EXPECT_EQ(ForwardNode({QStringLiteral("ONE")})->HitCount(), 5);
    // Compares identity, not contents: the viewers must hold the very trees the window reports,
    // because nodes are later recognised by their address.
    EXPECT_EQ(Window->ViewerTop->Viewer()->WordTree(), Window->WordTreeTop());
    EXPECT_EQ(Window->ViewerBottom->Viewer()->WordTree(), Window->WordTreeBottom());
    // The reversed upper tree branches into the words before the phrase, the lower one into the
    // words after it.
    EXPECT_TRUE(Window->WordTreeTop()->Reverse());
    EXPECT_FALSE(Window->WordTreeBottom()->Reverse());
}

TEST_F(WordTreeWindow, APhraseThatDoesNotOccurNamesThePassageAndTheBible)
{
    OpenTrees(QStringLiteral("love xyzzy"));
    // With no hits there may be no tree at all or an empty one; both count as right, and the
    // caption tells the user the same thing in either case.
    EXPECT_TRUE(Window->WordTreeBottom() == nullptr || Window->WordTreeBottom()->IsEmpty());
    EXPECT_EQ(NoContentCaption(), QStringLiteral("\"LOVE XYZZY\" does not appear in John (KJV)."));
    EXPECT_EQ(Window->ViewerTop->Viewer()->NoContentCaption(), NoContentCaption());
}

TEST_F(WordTreeWindow, AnEqualPassageRebuildsOnlyTheTrees)
{
    OpenTrees(QStringLiteral("love"));
    // The content of a passage is built once and the trees are built from it. The two are counted
    // apart, which lets the steps below tell a rebuild of the trees from a rebuild of everything.
    EXPECT_EQ(Window->ContentBuildCount(), 1);
    // An equal list of ranges made anew.
    OpenTrees(QStringLiteral("lord"));
    EXPECT_EQ(Window->ContentBuildCount(), 1);
    EXPECT_EQ(Window->WordTreeBottom()->Caption(), QStringLiteral("LORD"));

    const int shown = Window->TreesShownCount();
    // The first chapter of John is a different passage, so the content is built anew although the
    // phrase stays the same. The single hit then shows that the trees came from the new content.
    Window->InitTree(QStringLiteral("lord"), Module, {{Verse(1, 1), Verse(1, 51)}}, false, false);
    WaitForTrees(shown + 1);
    EXPECT_EQ(Window->ContentBuildCount(), 2);
    EXPECT_EQ(PhraseNode(*Window->WordTreeBottom())->RealHitCount(), 1) << "John 1:23";
}

TEST_F(WordTreeWindow, ABuildHeldAndSupersededNeverShows)
{
    OpenTrees(QStringLiteral("love"));
    TGate gate;
    // Holds the tree build at the gate, so that it is certain to be unfinished when the next
    // phrase arrives.
    Window->SetTreeBuildGateForTesting(gate.Wait());
    // The window waits for the old build on this same thread, so no later line of the test could
    // open the gate. Without this hook the wait and the held build would block each other.
    Window->SetBeforeBuildWaitForTesting([&gate] { gate.Open(); });
    const int shown = Window->TreesShownCount();
    Window->InitTree(QStringLiteral("world"), Module, John(), false, false);
    // Makes sure the build has reached the gate. Otherwise the second InitTree could come before
    // the first build was under way, and a different case would be tested.
    gate.WaitForWaiting(1);
    // The held build is told to stop, the gate opens while the window waits for it, and the new phrase builds.
    Window->InitTree(QStringLiteral("light"), Module, John(), false, false);
    WaitForTrees(shown + 1);
    // The first wait ends with the trees for LIGHT. Letting the rest of the work and the queued
    // events finish gives a late result for WORLD its chance to appear, which would raise the
    // count to shown + 2.
    RunEventsUntil([&] { return !Window->Building(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->TreesShownCount(), shown + 1);
    EXPECT_EQ(Window->WordTreeBottom()->Caption(), QStringLiteral("LIGHT"));
    EXPECT_EQ(Window->ViewerBottom->Viewer()->WordTree()->Caption(), QStringLiteral("LIGHT"));
}

TEST_F(WordTreeWindow, AFinishedBuildWhoseResultWaitsIsDroppedWhenSuperseded)
{
    OpenTrees(QStringLiteral("love"));
    const int shown = Window->TreesShownCount();
    Window->InitTree(QStringLiteral("world"), Module, John(), false, false);
    // The build ends and its result waits in the queue, then a new phrase comes first.
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_FALSE(Window->TreesBuilding());
    Window->InitTree(QStringLiteral("light"), Module, John(), false, false);
    WaitForTrees(shown + 1);
    RunEventsUntil([&] { return !Window->Building(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->TreesShownCount(), shown + 1);
    EXPECT_EQ(Window->ViewerBottom->Viewer()->WordTree()->Caption(), QStringLiteral("LIGHT"));
}

TEST_F(WordTreeWindow, ANewPassageWhileTheContentBuildsIsTheOnlyOneShown)
{
    TGate gate;
    // Here the gate holds the build of the content, so the passage changes before there is
    // anything to make trees from.
    Window->SetContentBuildGateForTesting(gate.Wait());
    Window->SetBeforeBuildWaitForTesting([&gate] { gate.Open(); });
    Window->InitTree(QStringLiteral("lord"), Module, John(), false, false);
    gate.WaitForWaiting(1);
    // Only the passage changes, as if picked by the user; the phrase given to InitTree stays in
    // force and is searched for in the new passage.
    Selector()->UserSetsPassage({{Verse(1, 1), Verse(1, 51)}});
    // The window has shown nothing yet, so the first show is number 1, and it has to be the one
    // for the new passage.
    WaitForTrees(1);
    RunEventsUntil([&] { return !Window->Building(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->TreesShownCount(), 1);
    // The superseded build counts as well, hence 2 content builds for the one show. The one real
    // hit is that of John 1:1-51, which tells the new passage from the whole book.
    EXPECT_EQ(Window->ContentBuildCount(), 2);
    EXPECT_EQ(PhraseNode(*Window->WordTreeBottom())->RealHitCount(), 1);
    EXPECT_FALSE(Window->FromVerseList());
}

TEST_F(WordTreeWindow, CaseMatchingSwitchesToTheOtherContentWithoutBuildingAgain)
{
    OpenTrees(QStringLiteral("love"));
    // Asks isVisibleTo, which tells whether the box would show within the window, whatever the
    // state of the window itself.
    EXPECT_FALSE(Window->PaintBoxInfo->isVisibleTo(Window.get()));
    const int shown = Window->TreesShownCount();
    Window->ActionCaseSensitive->trigger();
    EXPECT_TRUE(Window->CaseMatching());
    EXPECT_TRUE(Window->PaintBoxInfo->isVisibleTo(Window.get()));
    WaitForTrees(shown + 1);
    // The count stays at 1 although the content now in use is case-sensitive: the one build had
    // made both contents, and the switch only builds new trees from the other one.
    EXPECT_EQ(Window->ContentBuildCount(), 1);
    EXPECT_TRUE(Window->CurrentContent()->GetCaseSensitive());
    // The KJV spells it "love": the upper-cased phrase matches nothing once case counts.
    EXPECT_EQ(NoContentCaption(), QStringLiteral("\"LOVE\" does not appear in John (KJV). (Note: case matching is "
                                                 "currently enabled.)"));
    // The state of an action is brought up to date by UpdateActions, so the tests call it before
    // they read whether an action is checked or enabled.
    Window->UpdateActions();
    EXPECT_TRUE(Window->ActionCaseSensitive->isChecked());

    // Opened with case matching, the phrase keeps its case.
    OpenTrees(QStringLiteral("Jesus"), true);
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text(), QStringLiteral("Jesus"));
    EXPECT_EQ(Window->WordTreeBottom()->Caption(), QStringLiteral("Jesus"));
    ASSERT_NE(PhraseNode(*Window->WordTreeBottom()), nullptr);
    EXPECT_GT(PhraseNode(*Window->WordTreeBottom())->HitCount(), 200);
    EXPECT_EQ(Window->ContentBuildCount(), 1) << "both contents exist already";
}

TEST_F(WordTreeWindow, ShiftClickOnABranchLoadsItsVersesWithTheirPatterns)
{
    OpenTrees(QStringLiteral("love"));
    // The click below is aimed at a pixel, so the layout and the fade must be over before the
    // node's rectangle is taken.
    WaitForViewers();
    TovWordTokenTreeNode *another = ForwardNode({QStringLiteral("ONE"), QStringLiteral("ANOTHER")});
    ASSERT_NE(another, nullptr);
    TovWordTreeViewer *viewer = Window->ViewerBottom->Viewer();
    const QRect box = viewer->GetNodeDisplayRect(another);
    // If the centre of the node lay outside the viewer, the click would not land on the node, and
    // the failures after it would mislead.
    ASSERT_TRUE(viewer->rect().contains(box.center()));
    const int layouts = viewer->LayoutCount();
    // Sends a real mouse click through the viewer, so finding the node under the pointer is tested
    // too. The other click tests call OnNodeClick directly.
    QTest::mouseClick(viewer, Qt::LeftButton, Qt::ShiftModifier, box.center());
    EXPECT_EQ(Window->LastEventNode(), another);
    const QStringList args = Main().Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList"));
    ASSERT_EQ(args.size(), 5);
    // The branch occurs in three verses, John 13:34, 15:12 and 15:17, passed as verse numbers
    // joined by commas in the order of the text.
    EXPECT_EQ(args[0], QStringLiteral("%1,%2,%3").arg(Verse(13, 34)).arg(Verse(15, 12)).arg(Verse(15, 17)));
    EXPECT_EQ(args[1], QStringLiteral("LOVE ONE ANOTHER"));
    EXPECT_EQ(args[2], QStringLiteral("KJV"));
    EXPECT_EQ(args[3], QStringLiteral("Word Tree"));
    // One pattern of the branch, each word whole.
    EXPECT_EQ(
        args[4],
        QStringLiteral(R"((?<![\p{L}\p{N}])LOVE\s*(?<![\p{L}\p{N}])ONE\s*(?<![\p{L}\p{N}])ANOTHER(?![\p{L}\p{N}]))"));
    // A modified click never narrows the tree.
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->LayoutCount(), layouts);
}

TEST_F(WordTreeWindow, AltClickOnTheUpperTreeMakesTheBranchThePhrase)
{
    OpenTrees(QStringLiteral("love"));
    // In the upper tree a child is the word that comes before its parent, so the branch YE under
    // LOVE reads "YE LOVE" and becomes the phrase in that order.
    TovWordTokenTreeNode *ye = ChildWithFirstWord(PhraseNode(*Window->WordTreeTop()), QStringLiteral("YE"));
    ASSERT_NE(ye, nullptr);
    const int shown = Window->TreesShownCount();
    // The flag goes in as true and the handler clears it when it has dealt with the click itself.
    // Left true, it lets the viewer do its own action of toggling the branch.
    bool doDefault = true;
    Window->ViewerTop->Viewer()->OnNodeClick(Qt::AltModifier, ye, doDefault);
    EXPECT_FALSE(doDefault);
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text(), QStringLiteral("YE LOVE"));
    WaitForTrees(shown + 1);
    EXPECT_EQ(Window->WordTreeBottom()->Caption(), QStringLiteral("YE LOVE"));
    EXPECT_EQ(Window->LastEventNode(), nullptr) << "new trees forget the last node";
}

TEST_F(WordTreeWindow, ControlClickGoesToTheFirstVerseAndAPlainClickLeavesItToTheViewer)
{
    OpenTrees(QStringLiteral("love"));
    TovWordTokenTreeNode *one = ForwardNode({QStringLiteral("ONE")});
    ASSERT_NE(one, nullptr);
    bool doDefault = true;
    Window->ViewerBottom->Viewer()->OnNodeClick(Qt::NoModifier, one, doDefault);
    EXPECT_TRUE(doDefault);
    EXPECT_EQ(Window->LastEventNode(), one);
    // Without a Bible panel the command has nowhere to go.
    Window->ViewerBottom->Viewer()->OnNodeClick(Qt::ControlModifier, one, doDefault);
    EXPECT_FALSE(doDefault);
    Window->ViewerBottom->Viewer()->OnNodeClick(Qt::ShiftModifier | Qt::ControlModifier, one, doDefault);
    EXPECT_FALSE(doDefault);
    // Shift together with Control is not taken for a plain Shift click: the click is handled, but
    // no verse list is loaded.
    EXPECT_EQ(Main().Log.Count(QStringLiteral("LoadBibleSearchVerseList")), 0);
}

TEST_F(WordTreeWindow, TheHintNamesTheBranchItsOccurrencesAndTheClicks)
{
    OpenTrees(QStringLiteral("love"));
    TovWordTokenTreeNode *one = ForwardNode({QStringLiteral("ONE")});
    ASSERT_NE(one, nullptr);
    QString hint;
    Window->ViewerBottom->Viewer()->OnGetNodeHint(Qt::NoModifier, one, Window->WordTreeBottom(), hint);
    EXPECT_EQ(Window->LastEventNode(), one);
    // The 5 occurrences are the hit count of the ONE branch, and the place is named in the same
    // way as in the other captions, by passage and Bible.
    EXPECT_TRUE(hint.startsWith(QStringLiteral("<b>\"LOVE ONE\"</b><br>5 occurrences (John, KJV).<br><font size=1>"
                                               "Click: Toggle active branch.")))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Alt+Click: Rebuild Word Trees with the text from this branch.</font>")));
    EXPECT_TRUE(hint.contains(QStringLiteral("13:34"))) << hint.toStdString();
    // A title over 40 characters ends in an ellipsis as its 40th; a single occurrence has no count.
    OpenTrees(QStringLiteral("I say unto you, He that entereth not by the door"));
    const QString title = Window->WordTreeBottom()->Caption();
    ASSERT_GT(title.size(), 40);
    QString longHint;
    Window->ViewerBottom->Viewer()->OnGetNodeHint(Qt::NoModifier, PhraseNode(*Window->WordTreeBottom()),
                                                  Window->WordTreeBottom(), longHint);
    // The first 39 characters and the ellipsis make 40. Unlike the short title above, this one
    // stands without quotation marks.
    EXPECT_TRUE(longHint.startsWith(QStringLiteral("<b>%1\u2026</b><br><font size=1>Click:").arg(title.left(39))))
        << longHint.toStdString();
    EXPECT_TRUE(longHint.contains(QStringLiteral("this branch.</font><br><br>"))) << longHint.toStdString();
    // A node of no shown tree is not remembered.
    QString none;
    // Built outside the window from the same content and for the same phrase, so only the identity
    // of its nodes differs from a shown tree. The remembered node must become null, not stay at
    // the one from the hint before.
    const auto other = NewWordTokenTree(Window->CurrentContent(), QStringLiteral("love"), false, Running);
    Window->ViewerBottom->Viewer()->OnGetNodeHint(Qt::NoModifier, PhraseNode(*other), other, none);
    EXPECT_EQ(Window->LastEventNode(), nullptr);
}

TEST_F(WordTreeWindow, APreviewClickShowsItsTreesAndMovesTheSplitterOnlyWhenTheHalfIsSmall)
{
    OpenTrees(QStringLiteral("lord"));
    const std::shared_ptr<IovImmutableWordTokenContent> content = Window->CurrentContent();
    // Both trees are made here from the window's own content, so that the checks below can tell
    // that the window shows exactly the trees handed to it and does not build its own.
    const auto reverse = NewWordTokenTree(content, QStringLiteral("love"), true, Running);
    const auto forward = NewWordTokenTree(content, QStringLiteral("love"), false, Running);
    const TWordTokenList tokens{PhraseNode(*forward)->FirstWordToken()};
    struct TCase
    {
        TovWordTreePreviewListClickedTree Half;
        double Before;
        double After;
    };
    // The percentage is the share of the upper half. A click on the upper tree raises a share of
    // 30 to 50 but leaves 70, a click on the lower tree lowers 70 to 50 but leaves 30, and a click
    // on both sets 50 from either side.
    const TCase cases[] = {{plctReverse, 30, 50}, {plctReverse, 70, 70}, {plctForward, 70, 50},
                           {plctForward, 30, 30}, {plctBoth, 30, 50},    {plctBoth, 70, 50}};
    for (const TCase &c : cases) {
        Window->SetSplitterPercent(c.Before);
        const int shown = Window->TreesShownCount();
        Window->Previews->OnSelect(tokens, c.Half, reverse, forward);
        EXPECT_DOUBLE_EQ(Window->SplitterPercent(), c.After) << int(c.Half) << " at " << c.Before;
        WaitForTrees(shown + 1);
        EXPECT_EQ(Window->ViewerBottom->Viewer()->WordTree(), forward);
        EXPECT_EQ(Window->ViewerTop->Viewer()->WordTree(), reverse);
    }
    EXPECT_TRUE(Window->PhraseShowing());
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text(), QStringLiteral("LOVE"));
    EXPECT_EQ(Window->ContentBuildCount(), 1);
}

TEST_F(WordTreeWindow, TheEditorLinkIsOfferedOnlyForAPassageWithoutCaseMatching)
{
    TFakeEditorRegistration editor;
    OpenTrees(QStringLiteral("love"));
    Window->UpdateActions();
    // An editor is registered but has not been started, which is not enough for the link to be
    // offered.
    EXPECT_FALSE(Window->ActionSendLinkToEditor->isEnabled()) << "no editor is editing";
    EditorStartEditor(TLXModuleRef(Module), 1);
    ASSERT_TRUE(EditorIsEditing());
    Window->UpdateActions();
    EXPECT_TRUE(Window->ActionSendLinkToEditor->isEnabled());
    Window->ActionSendLinkToEditor->trigger();
    ASSERT_EQ(editor.Editor()->Inserted.size(), 1);
    EXPECT_EQ(editor.Editor()->Inserted[0], QStringLiteral("<a href=\"%1\">Word Tree: LOVE (John, KJV)</a>")
                                                .arg(BuildWordTreeLink(John(), *Module, QStringLiteral("LOVE"))));

    Window->ActionCaseSensitive->trigger();
    Window->UpdateActions();
    EXPECT_FALSE(Window->ActionSendLinkToEditor->isEnabled()) << "case matching";
    // Switches case matching off again, so that the missing phrase is the only reason left for the
    // next refusal.
    Window->ActionCaseSensitive->trigger();
    Window->InitTree(QString(), Module, John(), false, false);
    Window->UpdateActions();
    EXPECT_FALSE(Window->ActionSendLinkToEditor->isEnabled()) << "no phrase";
    const int shown = Window->TreesShownCount();
    // The last argument marks the ranges as a verse list. John 3:16 is one verse and 13:34-35 are
    // two, which gives the 3 in "Verse List (3)".
    Window->InitTree(QStringLiteral("love"), Module, {{Verse(3, 16), Verse(3, 16)}, {Verse(13, 34), Verse(13, 35)}},
                     false, true);
    WaitForTrees(shown + 1);
    Window->UpdateActions();
    EXPECT_FALSE(Window->ActionSendLinkToEditor->isEnabled()) << "a verse list";
    EXPECT_EQ(Selector()->placeholderText(), QStringLiteral("Verse List (3)"));
}

TEST_F(WordTreeWindow, APictureIsSavedByItsExtensionWhateverItsCase)
{
    OpenTrees(QStringLiteral("love"));
    WaitForViewers();
    // Opening the context menu of a viewer makes it the one that the save action works on; the
    // size check at the end therefore compares with the lower viewer.
    Q_EMIT Window->ViewerBottom->Viewer()->ContextPopup(QPoint());
    Window->UpdateActions();
    ASSERT_TRUE(Window->ActionSaveViewer->isEnabled());
    const TTestFolder folder;
    struct TCase
    {
        QString Name;
        QByteArray Format; // empty: nothing written
    };
    const TCase cases[] = {{QStringLiteral("tree.JPG"), "jpeg"},
                           {QStringLiteral("tree.png"), "png"},
                           {QStringLiteral("tree.Bmp"), "bmp"},
                           {QStringLiteral("tree.gif"), {}}};
    for (const TCase &c : cases) {
        // Made anew for each name, so that the dialog titles and messages recorded belong to this
        // case alone.
        TDialogAnswers answers;
        const QString file = folder.file(c.Name);
        answers.Files.push_back(file);
        Window->ActionSaveViewer->trigger();
        EXPECT_EQ(answers.FileDialogTitles, QStringList{QStringLiteral("Save Word Tree Image")});
        if (c.Format.isEmpty()) {
            EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("Unknown image extension .gif")});
            EXPECT_FALSE(QFile::exists(file));
            continue;
        }
        EXPECT_TRUE(answers.Texts().isEmpty()) << c.Name.toStdString();
        QImageReader reader(file);
        // Makes the reader ignore the extension and look at the bytes, so a file named .JPG that
        // held another format would be noticed.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.Format) << c.Name.toStdString();
        EXPECT_EQ(reader.size(), Window->ViewerBottom->Viewer()->CopyToBitmap().size());
    }
}

TEST_F(WordTreeWindow, TheOneWindowIsMadeThroughItsRegisteredGetter)
{
    // The getter is shared by the whole process, so it is cleared first, whatever was registered
    // before, and cleared again at the end so that later tests do not inherit it.
    RegisterWordTreeFormGetter({});
    EXPECT_FALSE(WordTreeFormAvailable());
    EXPECT_EQ(MessageOf([] { GetWordTreeForm(); }), QStringLiteral("Form getter not registered."));
    RegisterWordTreeForm();
    ASSERT_TRUE(WordTreeFormAvailable());
    ShowWordTree(QStringLiteral("love"), Module, John(), false, false);
    TDlgWordTrees *made = WordTreeFormIfMade();
    ASSERT_NE(made, nullptr);
    // The cast matters: the interface may lie at another address within the object than the class
    // itself, and it is the interface pointer that the getter returns.
    EXPECT_EQ(GetWordTreeForm(), static_cast<IlxWordTreeForm *>(made));
    EXPECT_TRUE(made->IsShowing());
    EXPECT_EQ(made->SearchText(), QStringLiteral("LOVE"));
    EXPECT_EQ(made->Module(), Module);
    RunEventsUntil([made] { return made->TreesShownCount() > 0; });
    FreeWordTreeForm();
    EXPECT_EQ(WordTreeFormIfMade(), nullptr);
    RegisterWordTreeFormGetter({});
}

TEST_F(WordTreeWindow, AnyPhraseGivesTreesOrTheTextThatItDoesNotAppear)
{
    const QString hebrew = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d");
    const QString longPhrase = QStringLiteral("love ").repeated(200).trimmed();
    // Covers a phrase without any word, markup, another script, great length, the special
    // characters of patterns and an embedded null character, which QStringLiteral keeps. The long
    // phrase is 200 times 5 characters less the last blank, 999, just within the limit checked
    // below.
    const QString cases[] = {QStringLiteral("."), QStringLiteral("<b>&amp;"),      hebrew,
                             longPhrase,          QStringLiteral("(love)+ [one]"), QStringLiteral("love\u0000one")};
    for (const QString &phrase : cases) {
        OpenTrees(phrase);
        const std::shared_ptr<IovImmutableWordTokenTree> tree = Window->WordTreeBottom();
        const bool hasTree = tree && !tree->IsEmpty();
        // Whether such a phrase is found is left open; what must not happen is a page with neither
        // a tree nor an explanation.
        EXPECT_TRUE(hasTree || NoContentCaption().endsWith(QStringLiteral("\" does not appear in John (KJV).")))
            << phrase.left(40).toStdString();
    }
    // The phrase box takes at most 1000 characters, as typing would.
    Window->RzMRUComboBoxPhrase->lineEdit()->setText(QStringLiteral("x").repeated(1200));
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text().size(), 1000);
}

TEST_F(WordTreeWindow, TypingAPhraseAndEnterShowsItsTreesOnce)
{
    Window->InitTree(QString(), Module, John(), false, false);
    RunEventsUntil([&] { return Window->Previews->Content() != nullptr; });
    QLineEdit *edit = Window->RzMRUComboBoxPhrase->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("  love one  "));
    QTest::keyClick(edit, Qt::Key_Return);
    WaitForTrees(1);
    EXPECT_TRUE(Window->PhraseShowing());
    // Typing trims the phrase but keeps its case in the box, unlike InitTree, which puts the
    // upper-cased form there. The trees are upper-cased in both cases, as the caption shows.
    EXPECT_EQ(Window->RzMRUComboBoxPhrase->Text(), QStringLiteral("love one")) << "case-insensitive trees convert";
    EXPECT_EQ(Window->WordTreeBottom()->Caption(), QStringLiteral("LOVE ONE"));
    EXPECT_EQ(PhraseNode(*Window->WordTreeBottom())->HitCount(), 5);
    RunEventsUntil([&] { return !Window->Building(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(Window->TreesShownCount(), 1) << "Enter asks for one build";
}

// The phrase box losing the focus with a phrase of its history in it enters nothing: the trees are not built again
// and the page shown stays.
TEST_F(WordTreeWindow, LeavingThePhraseBoxEntersNothing)
{
    Window->InitTree(QString(), Module, John(), false, false);
    RunEventsUntil([&] { return Window->Previews->Content() != nullptr; });
    // Qt gives the keyboard focus only within the active window, so the focus changes below would
    // not take place without this.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QLineEdit *edit = Window->RzMRUComboBoxPhrase->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("love"));
    QTest::keyClick(edit, Qt::Key_Return);
    WaitForTrees(1);
    RunEventsUntil([&] { return !Window->Building(); });
    ASSERT_EQ(Window->RzMRUComboBoxPhrase->HistoryItems().value(0), QStringLiteral("love"));

    // Back on the previews page, a phrase entered by mistake would be noticed twice: the page
    // would change and the trees would be shown again.
    Window->RzTabControlCard->setCurrentIndex(0);
    ASSERT_TRUE(Window->PreviewsShowing());
    Window->RzMRUComboBoxPhrase->setFocus();
    ASSERT_TRUE(Window->RzMRUComboBoxPhrase->hasFocus());
    Window->RzTabControlCard->setFocus();
    ASSERT_FALSE(Window->RzMRUComboBoxPhrase->hasFocus());
    // The two passes let work queued by the loss of focus run, and also work that this queues in
    // its turn, before it is judged that nothing happened.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Window->PreviewsShowing());
    EXPECT_EQ(Window->RzTabControlCard->currentIndex(), 0);
    EXPECT_FALSE(Window->Building());
    EXPECT_EQ(Window->TreesShownCount(), 1);
}

// At the window's default size both tabs show whole, without scroll arrows, whichever is selected (bold).
TEST_F(WordTreeWindow, BothTabsFitAtTheDefaultSize)
{
    Window->InitTree(QStringLiteral("love"), Module, John(), false, false);
    WaitForTrees(1);
    for (int tab : {0, 1}) {
        Window->RzTabControlCard->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        const QList<QToolButton *> arrows = Window->RzTabControlCard->findChildren<QToolButton *>();
        // QTabBar keeps its scroll buttons as children even while they are not needed, so the
        // check is that they are hidden, not that there are none.
        for (const QToolButton *arrow : arrows)
            EXPECT_FALSE(arrow->isVisible()) << "tab " << tab;
        const QRect last = Window->RzTabControlCard->tabRect(1);
        EXPECT_LE(last.right(), Window->RzTabControlCard->width()) << "tab " << tab;
    }
}

TEST_F(WordTreeWindow, ClosingTheWindowMidBuildWaitsForTheBuild)
{
    TGate gate;
    Window->SetContentBuildGateForTesting(gate.Wait());
    Window->SetBeforeBuildWaitForTesting([&gate] { gate.Open(); });
    Window->InitTree(QStringLiteral("love"), Module, John(), false, false);
    gate.WaitForWaiting(1);
    // Destroying the window has to wait for the held build, and the hook opens the gate during
    // that wait. Exactly one pass through the gate shows that the build had gone on before the
    // window was gone.
    Window.reset();
    EXPECT_EQ(gate.Passed(), 1);
    // Nothing of the build is left to reach the window.
    QCoreApplication::processEvents();
}

TEST_F(WordTreeWindow, ARightClickOnThePreviewsOpensTheirMenu)
{
    Window->InitTree(QString(), Module, John(), false, false);
    RunEventsUntil([&] { return Window->Previews->Content() != nullptr; });
    QStringList shown;
    QObject::connect(Window->PopupMenuPreviews, &QMenu::aboutToShow, Window.get(), [&] {
        shown << QStringLiteral("previews");
        // The close is queued because the menu is not open yet while aboutToShow is being handled.
        // It runs once the menu is up, so the test is not left waiting for a user.
        QMetaObject::invokeMethod(Window->PopupMenuPreviews, &QMenu::close, Qt::QueuedConnection);
    });
    // The event goes to the child widget under the centre, as a real right click would, with the
    // position converted to that child's coordinates. This also tests that the request finds its
    // way from the child to the previews' menu.
    QWidget *target = Window->Previews->childAt(Window->Previews->rect().center());
    ASSERT_NE(target, nullptr);
    const QPoint at = target->mapFrom(Window->Previews, Window->Previews->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_EQ(shown, QStringList{QStringLiteral("previews")});
    QStringList captions;
    for (const QAction *action : Window->PopupMenuPreviews->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Match Case"), QStringLiteral("-"), QStringLiteral("Color"),
                                     QStringLiteral("-"), QStringLiteral("Help with Word Trees")}));
}

TEST_F(WordTreeWindow, ARightClickOnATreeOpensItsMenuEndingWithHelp)
{
    OpenTrees(QStringLiteral("love"));
    WaitForViewers();
    TovWordTreeViewer *viewer = Window->ViewerTop->Viewer();
    QStringList captions;
    QObject::connect(Window->PopupMenuViewers, &QMenu::aboutToShow, Window.get(), [&] {
        // The captions are read at the moment of opening, so the menu compared is the one a user
        // would see.
        for (const QAction *action : Window->PopupMenuViewers->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QMetaObject::invokeMethod(Window->PopupMenuViewers, &QMenu::close, Qt::QueuedConnection);
    });
    const QPoint at = viewer->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewer->mapToGlobal(at));
    QApplication::sendEvent(viewer, &event);
    ASSERT_FALSE(captions.isEmpty());
    // Only the last four entries are compared, which leaves the rest of the menu free to change.
    EXPECT_EQ(captions.mid(captions.size() - 4),
              (QStringList{QStringLiteral("-"), QStringLiteral("Send Word Tree Link to Editor"), QStringLiteral("-"),
                           QStringLiteral("Help with Word Trees")}));
    std::vector<int> shown;
    SetApplicationHelpHandler([&](int context) { shown.push_back(context); });
    Window->PopupMenuViewers->actions().back()->trigger();
    // The handler is shared by the application and refers to a local variable of this test, so it
    // is removed before that variable goes.
    SetApplicationHelpHandler(nullptr);
    EXPECT_EQ(shown, std::vector<int>{1737});
}

// While the window is shown, and while it is hidden, its cover has the background of the chosen colour scheme.
TEST_F(WordTreeWindow, TheCoverTakesTheColourSchemesBackground)
{
    const std::vector<std::pair<QAction *, TWTVColorStyle>> schemes = {{Window->ActionColorLight, csLight},
                                                                       {Window->ActionColorMustang, csMustang},
                                                                       {Window->ActionColorRiver, csRiver},
                                                                       {Window->ActionColorDark, csDark}};
    for (const auto &[action, style] : schemes) {
        // Each round ends with the window hidden, so it is shown again before the next scheme is
        // chosen.
        Window->show();
        action->trigger();
        EXPECT_TRUE(
            RunEventsUntil([&] { return Window->CoverColor() == WordTreeColorStyleColors(style).Background; }, 10000));
        Window->hide();
        // Grabbing paints the window even though it is hidden, and the pixel in the centre tells
        // what a user would see at first when it opens again.
        const QImage picture = Window->grab().toImage();
        EXPECT_EQ(picture.pixelColor(picture.rect().center()), WordTreeColorStyleColors(style).Background)
            << action->objectName().toStdString();
    }
}

// A colour mode chosen while the window was closed reaches its menus: they open in the program's new colours, not in
// the window's colour scheme or the colours they were made in.
TEST_F(WordTreeWindow, ItsMenusOpenInTheColoursOfAModeChosenWhileItWasClosed)
{
    Window->InitTree(QString(), Module, John(), false, false);
    RunEventsUntil([&] { return Window->Previews->Content() != nullptr; });
    Window->hide();
    // The palette belongs to the whole application, so the old one is kept here and put back once
    // the menu has been looked at.
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2B));
    dark.setColor(QPalette::WindowText, QColor(0xE6, 0xE6, 0xE6));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xE6, 0xE6, 0xE6));
    QApplication::setPalette(dark);
    // The program goes through its event loop before the window can be opened again.
    QCoreApplication::processEvents();
    Window->show();
    // Both colours start out invalid, so if the menu did not open, the comparisons at the end
    // would fail.
    QColor menuWindow;
    QColor menuText;
    QObject::connect(Window->PopupMenuPreviews, &QMenu::aboutToShow, Window.get(), [&] {
        menuWindow = Window->PopupMenuPreviews->palette().color(QPalette::Window);
        menuText = Window->PopupMenuPreviews->palette().color(QPalette::WindowText);
        QMetaObject::invokeMethod(Window->PopupMenuPreviews, &QMenu::close, Qt::QueuedConnection);
    });
    QWidget *target = Window->Previews->childAt(Window->Previews->rect().center());
    ASSERT_NE(target, nullptr);
    const QPoint at = target->mapFrom(Window->Previews, Window->Previews->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
    EXPECT_EQ(menuWindow, QColor(0x2B, 0x2B, 0x2B));
    EXPECT_EQ(menuText, QColor(0xE6, 0xE6, 0xE6));
}
