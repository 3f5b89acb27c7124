// The link dispatcher on the fake main window over the default library: every action, the Ctrl-click choices and the
// messages.
#include "shell/LXLinkDispatch.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXCommentaryModule.h"
#include "platform/FailureReported.h"
#include "platform/LXAtomicFile.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/doubles/FakeEditor.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sends link strings through a real dispatcher and checks what reaches the fakes around it. Load
// builds a dispatcher over the fake main window and the table of hooks. Calls on the window and
// its panels land in their own logs, hook calls in HookLog, and messages in Answers. SetUp
// installs the hooks and saves the two global Ctrl-click settings, which tests may overwrite and
// TearDown puts back. Logs grow with each link until a test clears them. The fixtures further down
// add a writable book and an entry editor for edit links.
class LinkDispatchTest : public TShellLibraryTest
{
protected:
    void SetUp() override
    {
        TShellLibraryTest::SetUp();
        // Both settings are globals that outlive a test, so their values are kept before a test
        // can change them.
        FOldVerseAction = VerseLinkCtrlClickAction;
        FOldResourceAction = ResourceLinkCtrlClickAction;
        Hooks.SetBiblePendingHighlight = [this](ILXBibleViewer *, const TLXSearchKeysData &keys) {
            // Only the number of keys is logged, so a link without search words shows up as
            // SetBiblePendingHighlight(0).
            HookLog.Record(QStringLiteral("SetBiblePendingHighlight"), {FakeArg(keys.Count())});
        };
        Hooks.SetVerseNoScroll = [this](ILXBibleViewer *, int verse) {
            HookLog.Record(QStringLiteral("SetVerseNoScroll"), {FakeArg(verse)});
        };
        Hooks.CancelLoading = [this](ILXViewer *panel) {
            // The panel arrives as an ILXViewer; the cast reaches its widget side, which the log
            // shows by name, as in CancelLoading(FrameComment).
            HookLog.Record(QStringLiteral("CancelLoading"), {FakeArg(dynamic_cast<QWidget *>(panel))});
        };
        Hooks.SetHighlightData = [this](ILXViewer *, const TLXSearchKeysData &keys) {
            HookLog.Record(QStringLiteral("SetHighlightData"), {FakeArg(keys.Count())});
        };
        Hooks.PositionToNamedAnchor = [this](ILXViewer *, const QString &anchor) {
            HookLog.Record(QStringLiteral("PositionToNamedAnchor"), {anchor});
        };
        Hooks.ClearHighlightDataAfterLoad = [this](ILXViewer *) {
            HookLog.Record(QStringLiteral("ClearHighlightDataAfterLoad"));
        };
        Hooks.SyncActiveVerseList = [this](int verse) {
            HookLog.Record(QStringLiteral("SyncActiveVerseList"), {FakeArg(verse)});
            // The test chooses the answer: true means the list took the verse and the dispatcher
            // stops there, false sends it on to the Bible panel.
            return VerseListHoldsVerse;
        };
        Hooks.LoadTSKRefs = [this](const TLXLink &link) {
            HookLog.Record(QStringLiteral("LoadTSKRefs"), {FakeArg(link.ParsedVerseList)});
        };
        Hooks.ExecuteTopicGuide = [this](const QString &text) {
            HookLog.Record(QStringLiteral("ExecuteTopicGuide"), {text});
        };
        Hooks.InitTopicGuide = [this](const QString &text) {
            HookLog.Record(QStringLiteral("InitTopicGuide"), {text});
        };
        Hooks.ShowWordTree = [this](const QString &word, TLXBibleModule *bible, const TVerseRangeList &scope) {
            HookLog.Record(QStringLiteral("ShowWordTree"), {word, FakeArg(bible), FakeArg(scope)});
        };
        Hooks.ShowEnglishStrongsIndexer = [this](const QString &word, const TVerseRangeList &ranges) {
            HookLog.Record(QStringLiteral("ShowEnglishStrongsIndexer"), {word, FakeArg(ranges)});
        };
        Hooks.SelectImage = [this](const QString &name) {
            HookLog.Record(QStringLiteral("SelectImage"), {name});
            // Only map.png counts as found; any other name returns false and leads to the error
            // message.
            return name == QStringLiteral("map.png");
        };
    }
    void TearDown() override
    {
        // Without this, a Ctrl-click choice made by one test would carry over into the next test
        // of the same run.
        VerseLinkCtrlClickAction = FOldVerseAction;
        ResourceLinkCtrlClickAction = FOldResourceAction;
        TShellLibraryTest::TearDown();
    }

    // Each call makes a new dispatcher, so nothing kept inside one can pass from link to link. The
    // defaults describe a plain click that asks for focus and names no sending widget.
    void Load(const QString &link, bool ctrl = false, bool focus = true, QWidget *sender = nullptr)
    {
        TLXLinkDispatcher dispatcher(*Main, Hooks);
        dispatcher.LoadResourceLink(link, ctrl, focus, sender);
    }

    TLXLinkDispatchHooks Hooks;
    TFakeCallLog HookLog;
    bool VerseListHoldsVerse = false;

private:
    int FOldVerseAction = 0;
    int FOldResourceAction = 0;
};

// Picks the logged calls of one method, in order. The opening parenthesis is part of the match so
// that a name does not also catch longer ones: "LoadVerse" would not pick up
// "LoadVerseGuide(...)".
QStringList MainLines(const TFakeMain &main, const QString &name)
{
    QStringList lines;
    for (const QString &line : main.Log.Lines())
        if (line.startsWith(name + u'('))
            lines.append(line);
    return lines;
}

} // namespace

TEST_F(LinkDispatchTest, BibleLinkSetsTheBiblePanelAndFocusesIt)
{
    const int john316 = Verse(43, 3, 16);
    Load(QStringLiteral("lectrix://bible/John3.16"));
    // The whole log is compared, so the order counts: the verse is set first and the focus
    // follows.
    EXPECT_EQ(BiblePanel->Log.Lines(),
              (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(john316), QStringLiteral("FocusViewer()")}));
    // The hook runs twice for one plain Bible link, both times without keys, and a missing or
    // extra call fails the test.
    EXPECT_EQ(HookLog.Lines(), (QStringList{QStringLiteral("SetBiblePendingHighlight(0)"),
                                            QStringLiteral("SetBiblePendingHighlight(0)")}));
    EXPECT_TRUE(Answers->MessageBoxes.empty());
}

TEST_F(LinkDispatchTest, BibleLinkOfAnotherBibleSwitchesThePanelFirstAndFocusOnlyWhenAsked)
{
    // The third argument turns focus off, so FocusViewer must be missing from the list of names
    // below.
    Load(QStringLiteral("lectrix://bible+WEB/Ge1.1"), false, false);
    // The Bible has to change before the verse is set, or the verse would go to the Bible that is
    // about to be replaced.
    EXPECT_EQ(BiblePanel->Log.Names(), (QStringList{QStringLiteral("SetCurrentBible"), QStringLiteral("SetVerse")}));
    EXPECT_EQ(BiblePanel->CurrentBible(), BibleByShortTitle(QStringLiteral("WEB")));
}

TEST_F(LinkDispatchTest, CtrlClickedVerseLinkFollowsTheUsersChoice)
{
    const int john316 = Verse(43, 3, 16);
    TFakeBibleViewer clone(ReferenceBible);
    clone.setObjectName(QStringLiteral("Clone"));
    // The clone has a log of its own, which shows whether the clone or the main Bible panel
    // received the verse.
    Main->ClonePanel = &clone;
    // One Ctrl-click choice with the full log expected from each of the four receivers. An empty
    // list is a check too: that receiver must not be called at all.
    struct Case
    {
        int Action;
        QStringList MainCalls;
        QStringList Hooks;
        QStringList BiblePanel;
        QStringList Clone;
    };
    const QString v = QString::number(john316);
    // Only 0, which spawns a clone, and 3, which moves the Bible panel, set a verse. 1, 2, 4 and 5
    // hand the link to the verse guide, topic guide, related verse search and passage statistics.
    // 6 and -1 lie outside the choices and must do nothing, without a message.
    const std::vector<Case> cases = {
        {0,
         {QStringLiteral("SpawnClonePanel(FrameBible, false, true)")},
         {QStringLiteral("SetBiblePendingHighlight(0)"), QStringLiteral("SetBiblePendingHighlight(0)")},
         {},
         {QStringLiteral("SetVerse(%1, true, true)").arg(v)}},
        {1, {QStringLiteral("LoadVerseGuide(%1, %1, Verse Guide: John 3:16, false)").arg(v)}, {}, {}, {}},
        {2, {}, {QStringLiteral("InitTopicGuide(John3.16)")}, {}, {}},
        {3,
         {QStringLiteral("BibleVerseTagDoubleClicked(%1, true)").arg(v)},
         {},
         {QStringLiteral("SetVerse(%1, true, false)").arg(v)},
         {}},
        {4, {QStringLiteral("ExecuteRelatedVerseSearch(KJV, %1-%1)").arg(v)}, {}, {}, {}},
        {5, {QStringLiteral("LoadPassageStats(KJV, %1-%1, false)").arg(v)}, {}, {}, {}},
        {6, {}, {}, {}, {}},
        {-1, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        // One fixture serves all eight actions, so every log is emptied first; otherwise calls
        // from the previous action would spoil the comparison.
        Main->Log.Clear();
        HookLog.Clear();
        BiblePanel->Log.Clear();
        clone.Log.Clear();
        VerseLinkCtrlClickAction = c.Action;
        // Focus is asked for, yet no expected list holds FocusViewer: these Ctrl-click paths leave
        // the focus alone.
        Load(QStringLiteral("lectrix://bible/John3.16"), true, true);
        EXPECT_EQ(Main->Log.Lines(), c.MainCalls) << "action " << c.Action;
        EXPECT_EQ(HookLog.Lines(), c.Hooks) << "action " << c.Action;
        EXPECT_EQ(BiblePanel->Log.Lines(), c.BiblePanel) << "action " << c.Action;
        EXPECT_EQ(clone.Log.Lines(), c.Clone) << "action " << c.Action;
    }
    EXPECT_TRUE(Answers->MessageBoxes.empty());
}

TEST_F(LinkDispatchTest, CtrlAction3FromTheBiblePanelItselfDoesNotScrollIt)
{
    VerseLinkCtrlClickAction = 3;
    const int verse = Verse(45, 8, 28);
    // The sender is the Bible panel itself. Choice 3 would normally call SetVerse on that panel
    // and move the text the user has just clicked in, so the dispatcher must take the
    // SetVerseNoScroll hook instead.
    Load(QStringLiteral("lectrix://bible/Rom8.28"), true, true, BiblePanel.get());
    EXPECT_EQ(HookLog.Lines(), (QStringList{QStringLiteral("SetVerseNoScroll(%1)").arg(verse)}));
    EXPECT_TRUE(BiblePanel->Log.Lines().isEmpty());
    // The double-click notice still goes to the main window, just as it does when the link comes
    // from elsewhere.
    EXPECT_EQ(MainLines(*Main, QStringLiteral("BibleVerseTagDoubleClicked")),
              (QStringList{QStringLiteral("BibleVerseTagDoubleClicked(%1, true)").arg(verse)}));
}

TEST_F(LinkDispatchTest, CtrlAction1ShowsAVerseGuideForTheFirstRangeOnly)
{
    VerseLinkCtrlClickAction = 1;
    // Two ranges are given, John 3:16-18 and Romans 5:8. The guide takes its bounds and its
    // caption from the first.
    Load(QStringLiteral("lectrix://bible/John3.16-18;Rom5.8"), true, true);
    // A second guide for Romans would add another LoadVerseGuide line and fail the comparison,
    // while other calls on the window are ignored.
    EXPECT_EQ(MainLines(*Main, QStringLiteral("LoadVerseGuide")),
              (QStringList{QStringLiteral("LoadVerseGuide(%1, %2, Verse Guide: John 3:16-18, false)")
                               .arg(Verse(43, 3, 16))
                               .arg(Verse(43, 3, 18))}));
}

TEST_F(LinkDispatchTest, ActiveVerseListLinkTriesTheCurrentVerseListFirst)
{
    const int verse = Verse(43, 3, 16);
    // With the verse found in the list, the link ends there and the Bible panel must stay
    // untouched.
    VerseListHoldsVerse = true;
    Load(QStringLiteral("lectrix://activeverselist/John3.16"));
    EXPECT_EQ(HookLog.Lines(), (QStringList{QStringLiteral("SyncActiveVerseList(%1)").arg(verse)}));
    EXPECT_TRUE(BiblePanel->Log.Lines().isEmpty());

    HookLog.Clear();
    // The hook reads this flag when it is called, so changing it between two loads is enough to
    // switch the answer.
    VerseListHoldsVerse = false;
    Load(QStringLiteral("lectrix://activeverselist/John3.16"));
    // The panel log was empty after the first half, so it holds only what the second link did: the
    // same calls as for a plain Bible link.
    EXPECT_EQ(BiblePanel->Log.Lines(),
              (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(verse), QStringLiteral("FocusViewer()")}));
}

TEST_F(LinkDispatchTest, VerseListAndCrossReferenceLinksLoadVerseLists)
{
    // Both references travel in one call as a single verse list, and References serves as the
    // caption when the link brings none.
    Load(QStringLiteral("lectrix://verselist/John3.16;Rom5.8"));
    EXPECT_EQ(MainLines(*Main, QStringLiteral("LoadReferenceVerseList")),
              (QStringList{QStringLiteral("LoadReferenceVerseList(%1,%2, References, References, KJV)")
                               .arg(Verse(43, 3, 16))
                               .arg(Verse(45, 5, 8))}));
    // This kind of link carries the number of the source verse first, then the references after a
    // slash.
    const QString tsk =
        QStringLiteral("lectrix://tskrefs/") + QString::number(Verse(43, 3, 16)) + QStringLiteral("/Rom5.8");
    TLXLink parsed;
    if (ParseLink(parsed, tsk, TLXModuleRef())) {
        Load(tsk);
        EXPECT_EQ(HookLog.Count(QStringLiteral("LoadTSKRefs")), 1);
    }
}

TEST_F(LinkDispatchTest, StrongsLinkOpensTheLexiconInTheBookPanelOrAClone)
{
    TFakeDictViewer clone;
    clone.setObjectName(QStringLiteral("Clone"));
    Main->ClonePanel = &clone;
    struct Case
    {
        bool Ctrl;
        int ResourceAction;
        bool InClone;
    };
    // A clone needs both Ctrl and choice 1. The first case has the choice without Ctrl and the
    // second has Ctrl with choice 0; both must stay in the book panel.
    for (const Case &c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        DictPanel->Log.Clear();
        clone.Log.Clear();
        ResourceLinkCtrlClickAction = c.ResourceAction;
        Load(QStringLiteral("lectrix://strongs/G5485"), c.Ctrl, true);
        TFakeDictViewer &target = c.InClone ? clone : *DictPanel;
        TFakeDictViewer &other = c.InClone ? *DictPanel : clone;
        // Entries count from 0, so Strong's number G5485 is entry 5484.
        EXPECT_EQ(target.Log.Lines(),
                  (QStringList{QStringLiteral("SetDictAndEntry(%1, 5484, 0, 0)").arg(GreekLexicon->ShortTitle()),
                               QStringLiteral("FocusViewer()")}))
            << c.Ctrl << c.ResourceAction;
        // The panel that was not chosen must stay silent, which rules out opening the entry in
        // both.
        EXPECT_TRUE(other.Log.Lines().isEmpty());
    }
}

TEST_F(LinkDispatchTest, StrongsLinkWithoutTheLexiconShowsTheParsersMessage)
{
    TLXDictionaryModule *greek = GreekLexicon;
    // The lexicon is a global pointer, so setting it to null stands for a library without one. It
    // is put back straight after the load, before the checks, so that the rest of the run finds it
    // again.
    GreekLexicon = nullptr;
    Load(QStringLiteral("lectrix://strongs/G5485"));
    GreekLexicon = greek;
    EXPECT_EQ(Answers->Texts(), (QStringList{QStringLiteral("Requested Strong's lexicon not loaded.")}));
    EXPECT_TRUE(DictPanel->Log.Lines().isEmpty());
}

TEST_F(LinkDispatchTest, SearchLinksSearchTheBibleOrTheLibraryModule)
{
    Load(QStringLiteral("lectrix://search+KJV/love"));
    // The bracketed part limits the search. Matthew1-28 becomes the range from Matthew 1:1 to
    // 28:20, while the link above, without brackets, passes null for its range.
    Load(QStringLiteral("lectrix://search+KJV[r=Matthew1-28]/love"));
    const TLXDictionaryModule *commentary = CommentaryModules.at(0);
    // The link has the same form as a Bible search; the module named after the plus sign decides
    // that it becomes a resource search.
    Load(QStringLiteral("lectrix://search+%1/grace").arg(commentary->ShortTitle()));
    EXPECT_EQ(
        Main->Log.Lines(),
        (QStringList{
            QStringLiteral("ExecuteBibleSearch(love, KJV, false, null)"),
            QStringLiteral("ExecuteBibleSearch(love, KJV, false, %1-%2)").arg(Verse(40, 1, 1)).arg(Verse(40, 28, 20)),
            QStringLiteral("ExecuteSimpleResourceSearch(grace, %1, false)").arg(commentary->ShortTitle())}));
}

TEST_F(LinkDispatchTest, TreeAndIndexerLinksOpenTheirTools)
{
    // Without a range the word tree gets the whole Bible written out, from verse 1 to the last,
    // unlike the Bible search, which gets null.
    const QString whole = QStringLiteral("1-%1").arg(ReferenceBible->NumberOfVerses());
    Load(QStringLiteral("lectrix://tree+KJV/love"));
    Load(QStringLiteral("lectrix://tree+KJV[r=Matthew1-28]/love"));
    // No range is given here and none is filled in: the indexer receives an empty list, which is
    // logged as nothing after the comma.
    Load(QStringLiteral("lectrix://esi/love"));
    EXPECT_EQ(HookLog.Lines(),
              (QStringList{QStringLiteral("ShowWordTree(love, KJV, %1)").arg(whole),
                           QStringLiteral("ShowWordTree(love, KJV, %1-%2)").arg(Verse(40, 1, 1)).arg(Verse(40, 28, 20)),
                           QStringLiteral("ShowEnglishStrongsIndexer(love, )")}));
}

TEST_F(LinkDispatchTest, TopicAndImageLinks)
{
    Load(QStringLiteral("lectrix://tvg/grace"));
    Load(QStringLiteral("lectrix://image/map.png"));
    // Checked before the missing image is tried, so the single message found at the end can only
    // come from that image.
    EXPECT_TRUE(Answers->MessageBoxes.empty());
    Load(QStringLiteral("lectrix://image/missing.png"));
    EXPECT_EQ(HookLog.Lines(),
              (QStringList{QStringLiteral("ExecuteTopicGuide(grace)"), QStringLiteral("SelectImage(map.png)"),
                           QStringLiteral("SelectImage(missing.png)")}));
    EXPECT_EQ(Answers->Texts(), (QStringList{QStringLiteral("Error: Image not found.")}));
}

TEST_F(LinkDispatchTest, CommentaryLinkLoadsTheCommentScrollsToTheAnchorAndMarksKeysOnce)
{
    const TLXCommentaryModule *commentary = CommentaryModules.at(0);
    const int verse = Verse(43, 3, 16);
    Load(QStringLiteral("lectrix://cmty+%1/John3.16#note").arg(commentary->ShortTitle()));
    // The verse number counts from 1 but this method takes it from 0, hence verse - 1.
    EXPECT_EQ(CommentPanel->Log.Lines(),
              (QStringList{QStringLiteral("LoadModuleAndEntryByVerse0(0, %1, false, 0, 0, -1, true)").arg(verse - 1),
                           QStringLiteral("FocusViewer()")}));
    // The order within the hooks matters: a load still running is cancelled before new highlight
    // data is set, and the data is cleared last so that it serves this load only. The panel has a
    // separate log, so its calls are not ordered against these.
    EXPECT_EQ(
        HookLog.Lines(),
        (QStringList{QStringLiteral("CancelLoading(FrameComment)"), QStringLiteral("SetHighlightData(0)"),
                     QStringLiteral("PositionToNamedAnchor(note)"), QStringLiteral("ClearHighlightDataAfterLoad()")}));
}

TEST_F(LinkDispatchTest, BookLinkOpensTheEntryInTheBookPanelOrAClone)
{
    TLXDictionaryModule *book = BookModules.at(0);
    // Entry 2 is the third one, so the book needs at least three; the test stops here rather than
    // read past the end of the titles.
    ASSERT_GT(book->EntryCount(), 2);
    const QString title = book->EntryTitles().at(2);
    TFakeDictViewer clone;
    clone.setObjectName(QStringLiteral("Clone"));
    Main->ClonePanel = &clone;
    // Set for both loads below, to show that the choice has no effect until Ctrl is held.
    ResourceLinkCtrlClickAction = 1;
    // The title is encoded because it may hold characters that have a meaning of their own inside
    // a link.
    const QString link = QStringLiteral("lectrix://book+%1/%2").arg(book->ShortTitle(), LinkEncode(title));
    Load(link, false, false);
    EXPECT_EQ(DictPanel->Log.Lines(),
              (QStringList{QStringLiteral("SetDictAndEntry(%1, 2, 0, 0)").arg(book->ShortTitle())}));
    Load(link, true, false);
    EXPECT_EQ(clone.Log.Lines(), (QStringList{QStringLiteral("SetDictAndEntry(%1, 2, 0, 0)").arg(book->ShortTitle())}));
    // One cancelled load for each of the two clicks, whether the entry opens in the panel or in
    // the clone.
    EXPECT_EQ(HookLog.Count(QStringLiteral("CancelLoading")), 2);
}

TEST_F(LinkDispatchTest, LinkThatDoesNotParseShowsItsErrorAndDoesNothingElse)
{
    // Four ways to fail: a known kind with a reference that does not exist, an unknown kind, text
    // that is no link, and an empty string.
    for (const QString &link : {QStringLiteral("lectrix://bible/Xyzzy99.99"), QStringLiteral("lectrix://nothing/x"),
                                QStringLiteral("not a link at all"), QString()}) {
        Answers->MessageBoxes.clear();
        Load(link);
        // The messages were cleared for this link, so exactly one must be its own. ASSERT also
        // stops the test before index 0 is read from an empty list.
        ASSERT_EQ(Answers->MessageBoxes.size(), 1u) << link.toStdString();
        EXPECT_FALSE(Answers->MessageBoxes[0].Text.isEmpty());
        EXPECT_EQ(Answers->MessageBoxes[0].Icon, QMessageBox::NoIcon);
        EXPECT_EQ(Answers->MessageBoxes[0].Buttons, QMessageBox::Ok);
    }
    // Checked once after the loop: the logs are never cleared in it, so a call made by any of the
    // four links would still be there.
    EXPECT_TRUE(BiblePanel->Log.Lines().isEmpty());
    EXPECT_TRUE(Main->Log.Lines().isEmpty());
    EXPECT_TRUE(HookLog.Lines().isEmpty());
}

TEST_F(LinkDispatchTest, EditLinksAreRefusedFromOutside)
{
    EXPECT_TRUE(LinkAllowedFromOutside(QStringLiteral("lectrix://bible/John3.16")));
    // The scheme may be left out, and the reference may be written with a space and a colon.
    EXPECT_TRUE(LinkAllowedFromOutside(QStringLiteral("bible/John 3:16")));
    // Without a Bible panel around, references still read in the reference Bible.
    Main->BiblePanel = nullptr;
    EXPECT_TRUE(LinkAllowedFromOutside(QStringLiteral("bible/John 3:16")));
    // The panel is put back first, so the refusals below come from the text alone and not from a
    // missing panel.
    Main->BiblePanel = BiblePanel.get();
    EXPECT_FALSE(LinkAllowedFromOutside(QStringLiteral("garbage")));
    EXPECT_FALSE(LinkAllowedFromOutside(QString()));
}

namespace {

// A writable user book joined to the open books for one test.
class UserBookLinkTest : public LinkDispatchTest
{
protected:
    void SetUp() override
    {
        LinkDispatchTest::SetUp();
        TLibraryFixture fixture;
        fixture.ShortTitle = QStringLiteral("MyBook");
        fixture.Title = QStringLiteral("My Book");
        fixture.InternalID = QStringLiteral("MyBook");
        fixture.Seed = LXModuleHashStartUserModule;
        // Alpha and Gamma leave a gap, so a new entry Beta has to land between them at index 1.
        fixture.Entries = {FixtureEntry(QStringLiteral("Alpha"), {QStringLiteral("first")}),
                           FixtureEntry(QStringLiteral("Gamma"), {QStringLiteral("third")})};
        const QString file = WriteLibraryFixture(Folder, fixture, QStringLiteral("MyBook.lx8book"));
        Book = std::make_unique<TLXDictionaryModule>(file, true);
        // The list holds a plain pointer; Book remains the owner.
        BookModules.push_back(Book.get());
    }
    void TearDown() override
    {
        // Taken out of the list before the book is destroyed, or the list would keep a dangling
        // pointer. pop_back is right only while this book is the last in the list, so a test must
        // not leave another behind it.
        BookModules.pop_back();
        Book.reset();
        LinkDispatchTest::TearDown();
    }

    // Declared before Book, so it is destroyed after the module whose file lies in it.
    TTestFolder Folder;
    std::unique_ptr<TLXDictionaryModule> Book;
};

// The same with an entry editor registered.
class EditLinkTest : public UserBookLinkTest
{
protected:
    // Its Editor() stays null until a link has opened an editor, and the tests use this to tell
    // whether editing began.
    TFakeEditorRegistration Editor;
};

} // namespace

TEST_F(EditLinkTest, ExistingEntryOpensInTheEditor)
{
    ASSERT_FALSE(Book->IsReadOnly());
    Load(QStringLiteral("lectrix://edit+MyBook/Gamma"));
    ASSERT_NE(Editor.Editor(), nullptr);
    // Gamma is the second of two entries, index 1.
    EXPECT_EQ(Editor.Editor()->EditingEntry, 1);
    EXPECT_TRUE(Answers->MessageBoxes.empty());
}

TEST_F(EditLinkTest, MissingEntryIsCreatedThenEdited)
{
    Load(QStringLiteral("lectrix://edit+MyBook/Beta"));
    EXPECT_EQ(Book->EntryTitles(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}));
    ASSERT_NE(Editor.Editor(), nullptr);
    // Index 1 is now Beta; Gamma, which was there before, has moved to 2.
    EXPECT_EQ(Editor.Editor()->EditingEntry, 1);
    // A wait cursor set while the entry was being created must be gone again by the end.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A new entry that cannot be written: once the main window has reported the failure, it only breaks off the link
// (no error report follows); otherwise the failure goes on to be reported.
TEST_F(EditLinkTest, FailedNewEntryIsReportedOnce)
{
    for (const bool reported : {false, true}) {
        // Tells the fake window whether to act as if it had already shown the failure to the user.
        Main->ModuleWriteFailureReported = reported;
        Main->Log.Clear();
        bool brokenOff = false;
        try {
            // Makes a write of MyBook fail as if the disk were full. The object lives only inside
            // the try block, so it is gone before the checks run, and each pass sets up a new one.
            const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("MyBook"), 10);
            Load(QStringLiteral("lectrix://edit+MyBook/Beta"));
        } catch (const EFailureReported &) {
            brokenOff = true;
        } catch (const Exception &) {
        }
        // Only a failure the user has already seen turns into EFailureReported; in the other pass
        // a different exception comes through and the flag stays false.
        EXPECT_EQ(brokenOff, reported);
        EXPECT_EQ(Main->Log.Count(QStringLiteral("HandleModuleFileModificationException")), 1);
        // The entry must be gone from the open book as well, not just from the file. This also
        // lets the second pass start with Beta missing again.
        EXPECT_EQ(Book->EntryTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Gamma")}));
        EXPECT_EQ(Editor.Editor(), nullptr);
    }
    Main->ModuleWriteFailureReported = false;
}

TEST_F(EditLinkTest, SecondEditWhileEditingOnlyShowsTheMessage)
{
    Load(QStringLiteral("lectrix://edit+MyBook/Alpha"));
    ASSERT_NE(Editor.Editor(), nullptr);
    // Drops the calls made while Alpha was opened, so the last check sees only what the second
    // link caused.
    Editor.Editor()->Log.Clear();
    Load(QStringLiteral("lectrix://edit+MyBook/Gamma"));
    EXPECT_EQ(Answers->Texts(), (QStringList{QStringLiteral("You are already using the editor. You must finish your "
                                                            "current editing before editing something else.")}));
    // Still Alpha at index 0; switching to Gamma would have given 1.
    EXPECT_EQ(Editor.Editor()->EditingEntry, 0);
    // The editor already open is brought forward and receives no other call, so the text being
    // edited is not disturbed.
    EXPECT_EQ(Editor.Editor()->Log.Names(), (QStringList{QStringLiteral("FocusEditor")}));
}
