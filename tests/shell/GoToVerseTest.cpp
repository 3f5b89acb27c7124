// Going to a verse on the fake main window over the default library: range limiting, synchronisation, the Verse
// Guide panel, verse stepping and the verse taken from the commentary panel.
#include "shell/LXGoToVerse.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "settings/LXSettings.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/LibraryFixture.h"

#include <QAction>
#include <QDockWidget>

#include <gtest/gtest.h>

namespace {

// Runs jumps, verse steps and jumps from the commentary against fake panels and checks which calls
// they cause. A jump goes into TLXGoToVerse, which drives the Bible and commentary panels and the
// omni box, whose calls land in the logs of the fakes, and the Verse Guide, whose hooks write to
// HookLog. Global settings decide which of these follow, so the fixture saves them, sets known
// values and restores them. Tests often clear a log after preparing a state, so that only the
// calls of the step under test are compared.
class GoToVerseTest : public TShellLibraryTest
{
protected:
    void SetUp() override
    {
        TShellLibraryTest::SetUp();
        // The values are assigned by position, so their order must match the fields of FOld.
        FOld = {SyncGTVCommentary, SyncGTVVerseGuide,     DblClickBibleTagTGuide,
                GTVCmtyAction,     GTVCmtyFavoriteModule, LastBibleVerse};
        // Both panels follow a jump unless a test says otherwise, so each test changes only the
        // setting it is about.
        SyncGTVCommentary = true;
        SyncGTVVerseGuide = true;
        DblClickBibleTagTGuide = false;
        GTVCmtyAction = 0;
        // Builds a real dock, because the code under test asks for the panel's dock and must
        // notice when the panel is destroyed. The dock owns the returned panel, so resetting Dock
        // closes the guide.
        Hooks.NewVerseGuidePanel = [this](const QString &desc, bool noDock) {
            HookLog.Record(QStringLiteral("NewVerseGuidePanel"), {desc, FakeArg(noDock)});
            Dock = std::make_unique<QDockWidget>(desc);
            auto *panel = new QWidget(Dock.get());
            panel->setObjectName(QStringLiteral("VerseGuide"));
            Dock->setWidget(panel);
            Dock->setObjectName(QStringLiteral("VerseGuideDock"));
            return panel;
        };
        // Logs SuppressAutoShowPanels as it stands during the call. The flag is down again once
        // the jump is over, so this is the only place where a test can see it raised.
        Hooks.LoadVerseGuide = [this](QWidget *, int first, int last, const QString &desc, bool) {
            HookLog.Record(QStringLiteral("LoadVerseGuide"),
                           {FakeArg(first), FakeArg(last), desc, FakeArg(SuppressAutoShowPanels)});
        };
        // QDockWidget::setWidget makes the panel a child of the dock, so the parent is the docking
        // control.
        Hooks.DockingControlOf = [](QWidget *panel) { return panel->parentWidget(); };
        Hooks.SetDockCaption = [this](QWidget *dock, const QString &caption) {
            dock->setWindowTitle(caption);
            HookLog.Record(QStringLiteral("SetDockCaption"), {caption});
        };
        Hooks.RestoreMaximizedPanel = [this] { HookLog.Record(QStringLiteral("RestoreMaximizedPanel")); };
    }
    void TearDown() override
    {
        SyncGTVCommentary = FOld.SyncCommentary;
        SyncGTVVerseGuide = FOld.SyncGuide;
        DblClickBibleTagTGuide = FOld.TopicGuide;
        GTVCmtyAction = FOld.Action;
        GTVCmtyFavoriteModule = FOld.Favourite;
        LastBibleVerse = FOld.LastVerse;
        Dock.reset();
        TShellLibraryTest::TearDown();
    }

    // The long form is used for guide captions and the short one for the omni box, as in "Gen
    // 1:5-2:4".
    QString Refs(const TVerseRangeList &list, bool longForm) const
    {
        return ReferenceBible->ReadableVerseRefs(list, longForm, longForm, true, DefaultOmitSingleBookChapterNumber);
    }
    // Picks the texts sent to the omni box out of the main window's log, in call order, so other
    // calls there do not disturb the comparison.
    QStringList OmniTexts() const
    {
        QStringList texts;
        for (const TFakeCall &call : Main->Log.Calls())
            if (call.Name == QStringLiteral("UpdateOmniSearchText"))
                texts.append(call.Args);
        return texts;
    }

    // Handed to TLXGoToVerse when it is constructed, so a test that needs a further hook sets it
    // before that.
    TLXGoToVerseHooks Hooks;
    TFakeCallLog HookLog;
    // Owns the guide's dock; resetting it is how tests imitate a user closing the panel.
    std::unique_ptr<QDockWidget> Dock;

private:
    struct
    {
        bool SyncCommentary, SyncGuide, TopicGuide;
        int Action;
        QString Favourite;
        int LastVerse;
    } FOld{};
};

} // namespace

TEST_F(GoToVerseTest, PassageIsLimitedToTheVerseCountOfItsFirstChapter)
{
    TLXGoToVerse gtv(*Main, Hooks);
    const int gen15 = Verse(1, 1, 5);
    // Genesis 1 has 31 verses, so at most 31 verses are kept from 1:5 on: 27 up to 1:31 and four
    // more up to 2:4.
    const int gen24 = Verse(1, 2, 4);
    TVerseRangeList list{TVerseRange{gen15, Verse(1, 2, 10)}};
    gtv.DoGoToVerseActions(list, gen15);
    const TVerseRangeList limited{TVerseRange{gen15, gen24}};
    // The list is shortened in place, so the caller sees the limited passage too.
    EXPECT_EQ(list, limited);
    EXPECT_EQ(gtv.LastGTV(), limited);
    EXPECT_EQ(LastBibleVerse, gen15);
    EXPECT_EQ(BiblePanel->Log.Lines(), (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(gen15)}));
    // The commentary panel counts verses from 0 and the Bible panel from 1, hence the - 1.
    EXPECT_EQ(CommentPanel->Log.Lines(),
              (QStringList{QStringLiteral("LoadEntryTextByVerse0(%1, true)").arg(gen15 - 1)}));
    EXPECT_EQ(OmniTexts(), (QStringList{Refs(limited, false)}));
    // A literal text besides the computed one, so a change in the formatter cannot slip through
    // unnoticed.
    EXPECT_EQ(OmniTexts().value(0), QStringLiteral("Gen 1:5-2:4"));
    const QString caption = QStringLiteral("Verse Guide: ") + Refs(limited, true);
    // The panel is made first and then loaded. The final true is the suppress flag during the
    // load, and the check below makes sure that it is lowered afterwards.
    EXPECT_EQ(HookLog.Lines(),
              (QStringList{QStringLiteral("NewVerseGuidePanel(%1, false)").arg(caption),
                           QStringLiteral("LoadVerseGuide(%1, %2, %3, true)").arg(gen15).arg(gen24).arg(caption)}));
    EXPECT_FALSE(SuppressAutoShowPanels);
}

TEST_F(GoToVerseTest, SingleVerseLeavesTheOmniBoxAndOnlyTheFirstRangeIsLimited)
{
    TLXGoToVerse gtv(*Main, Hooks);
    const int john316 = Verse(43, 3, 16);
    // The second range is the whole of Psalms, far longer than a chapter, and still must come back
    // unchanged.
    TVerseRangeList list{TVerseRange{john316, john316}, TVerseRange{Verse(19, 1, 1), Verse(19, 150, 6)}};
    const TVerseRangeList before = list;
    gtv.DoGoToVerseActions(list, john316);
    EXPECT_EQ(list, before);
    // A jump to one verse leaves the text of the box alone, unlike a verse step, which does write
    // its verse there.
    EXPECT_TRUE(OmniTexts().isEmpty());
}

TEST_F(GoToVerseTest, EmptyListDoesNothing)
{
    TLXGoToVerse gtv(*Main, Hooks);
    TVerseRangeList list;
    // The verse itself is valid, so it is the empty list alone that stops the jump.
    gtv.DoGoToVerseActions(list, 5);
    EXPECT_TRUE(Main->Log.Lines().isEmpty());
    EXPECT_TRUE(BiblePanel->Log.Lines().isEmpty());
}

TEST_F(GoToVerseTest, SyncSettingsDecideWhatFollows)
{
    // The first three fields are the settings and the last two say which panels must follow.
    struct Case
    {
        bool SyncCommentary;
        bool SyncGuide;
        int Action;
        bool CommentaryLoaded;
        bool GuideLoaded;
    };
    const int verse = Verse(45, 8, 28);
    // In the last case the commentary is set to follow, but action 7 is neither 0 nor 1, the
    // values that load a commentary in these tests, so nothing is loaded.
    for (const Case &c : {Case{true, true, 0, true, true}, Case{false, true, 0, false, true},
                          Case{true, false, 0, true, false}, Case{true, false, 7, false, false}}) {
        SyncGTVCommentary = c.SyncCommentary;
        SyncGTVVerseGuide = c.SyncGuide;
        GTVCmtyAction = c.Action;
        CommentPanel->Log.Clear();
        HookLog.Clear();
        // Without its dock the guide of the previous case is gone, so each case starts with no
        // panel open.
        Dock.reset();
        TLXGoToVerse gtv(*Main, Hooks);
        TVerseRangeList list{TVerseRange{verse, verse}};
        gtv.DoGoToVerseActions(list, verse);
        EXPECT_EQ(!CommentPanel->Log.Lines().isEmpty(), c.CommentaryLoaded) << c.Action;
        EXPECT_EQ(HookLog.Count(QStringLiteral("LoadVerseGuide")) == 1, c.GuideLoaded) << c.Action;
    }
}

TEST_F(GoToVerseTest, FavouriteCommentaryOrTheLastOne)
{
    // Declared before the modules, so the folder outlives the modules whose files are written into
    // it.
    TTestFolder folder;
    std::vector<std::unique_ptr<TLXCommentaryModule>> extra;
    for (const QString &name : {QStringLiteral("ZA"), QStringLiteral("ZB")}) {
        TLibraryFixture fixture;
        fixture.IsCommentary = true;
        fixture.ShortTitle = name;
        fixture.InternalID = name;
        fixture.Entries = {FixtureEntry(QStringLiteral("Ge 1:1"), {QStringLiteral("text")})};
        extra.push_back(std::make_unique<TLXCommentaryModule>(
            WriteLibraryFixture(folder, fixture, name + QStringLiteral(".lx8cmty")), false));
        // The global list gets a plain pointer while extra keeps the ownership.
        CommentaryModules.push_back(extra.back().get());
    }
    GTVCmtyAction = 1;
    const int verse = Verse(43, 1, 1);
    struct Case
    {
        QString Favourite;
        size_t Index;
    };
    // The two added modules are the last ones, so ZA has the index last - 1 and ZB has last.
    const size_t last = CommentaryModules.size() - 1;
    // The title must match exactly in case: "za" is not found and falls back to the last module,
    // just like a title that does not exist.
    for (const Case &c : {Case{QStringLiteral("ZA"), last - 1}, Case{QStringLiteral("za"), last},
                          Case{QStringLiteral("Missing"), last}, Case{CommentaryModules[0]->ShortTitle(), 0}}) {
        GTVCmtyFavoriteModule = c.Favourite;
        CommentPanel->Log.Clear();
        TLXGoToVerse gtv(*Main, Hooks);
        TVerseRangeList list{TVerseRange{verse, verse}};
        gtv.DoGoToVerseActions(list, verse);
        EXPECT_EQ(CommentPanel->Log.Lines(),
                  (QStringList{QStringLiteral("LoadModuleAndEntryByVerse0(%1, %2, false, 0, 0, -1, true)")
                                   .arg(c.Index)
                                   .arg(verse - 1)}))
            << c.Favourite.toStdString();
    }
    // The two pointers must leave the global list before extra destroys their modules at the end
    // of the test.
    CommentaryModules.resize(CommentaryModules.size() - 2);
}

TEST_F(GoToVerseTest, VerseStepsWrapRoundTheBibleAndStepFromTheRightRange)
{
    const int last = ReferenceBible->NumberOfVerses();
    struct Case
    {
        TVerseRangeList Start;
        bool Forward;
        int Expected;
    };
    const TVerseRangeList passage{TVerseRange{Verse(43, 3, 16), Verse(43, 3, 16)},
                                  TVerseRange{Verse(45, 5, 8), Verse(45, 5, 8)}};
    // Stepping back from verse 1 gives the last verse and stepping on from the last gives 1. With
    // several ranges a step forward starts at the last one, Romans 5:8 to 5:9, and a step back at
    // the first, John 3:16 to 3:15.
    const std::vector<Case> cases = {
        {{TVerseRange{1, 1}}, false, last},
        {{TVerseRange{last, last}}, true, 1},
        {passage, true, Verse(45, 5, 9)},
        {passage, false, Verse(43, 3, 15)},
    };
    for (const Case &c : cases) {
        TLXGoToVerse gtv(*Main, Hooks);
        // The jump may shorten the list it is given, so it gets a copy of the constant case.
        TVerseRangeList start = c.Start;
        gtv.DoGoToVerseActions(start, start.front().First);
        // Drops the calls of the preparing jump, so exactly one SetVerse must come from the step.
        BiblePanel->Log.Clear();
        Main->Log.Clear();
        if (c.Forward)
            gtv.GoToNextVerse();
        else
            gtv.GoToPreviousVerse();
        EXPECT_EQ(BiblePanel->Log.Lines(), (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(c.Expected)}));
        // A step replaces the whole remembered passage by the single verse reached.
        EXPECT_EQ(gtv.LastGTV(), (TVerseRangeList{TVerseRange{c.Expected, c.Expected}}));
        EXPECT_EQ(OmniTexts(), (QStringList{ReferenceBible->ReadableVerseRef(c.Expected, false,
                                                                             DefaultOmitSingleBookChapterNumber)}));
    }
}

TEST_F(GoToVerseTest, SteppingWithoutAnyRangeStartsFromTheBiblePanel)
{
    TLXGoToVerse gtv(*Main, Hooks);
    // The panel is moved directly, so gtv remembers no range and has to ask the panel. The fake
    // logs this call as well, hence the clearing.
    BiblePanel->SetVerse(Verse(1, 1, 2), false, false);
    BiblePanel->Log.Clear();
    gtv.GoToNextVerse();
    EXPECT_EQ(BiblePanel->Log.Lines(), (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(Verse(1, 1, 3))}));
}

TEST_F(GoToVerseTest, PreferringTheTopicGuideStepsWithoutAVerseGuide)
{
    DblClickBibleTagTGuide = true;
    TLXGoToVerse gtv(*Main, Hooks);
    // Only sets the remembered verse and makes no jump, so the single commentary load counted
    // below belongs to the step.
    gtv.SetLastGoToVerse(Verse(43, 3, 16));
    gtv.GoToNextVerse();
    EXPECT_EQ(CommentPanel->Log.Count(QStringLiteral("LoadEntryTextByVerse0")), 1);
    // The guide stays away although its synchronisation is on, because the Topic Guide is
    // preferred.
    EXPECT_EQ(HookLog.Count(QStringLiteral("LoadVerseGuide")), 0);
}

TEST_F(GoToVerseTest, RefreshedVerseGuideChangesCaptionWithoutPoppingUpDuringSync)
{
    TLXGoToVerse gtv(*Main, Hooks);
    gtv.LoadVerseGuide(10, 12, QStringLiteral("first"), false);
    ASSERT_NE(gtv.ActiveVerseGuide(), nullptr);
    HookLog.Clear();
    const int verse = Verse(43, 3, 16);
    TVerseRangeList list{TVerseRange{verse, verse}};
    gtv.DoGoToVerseActions(list, verse);
    const QString caption = QStringLiteral("Verse Guide: ") + Refs(list, true);
    // The open panel is reused: it gets its caption and then its content, and no new panel is
    // made.
    EXPECT_EQ(HookLog.Names(), (QStringList{QStringLiteral("SetDockCaption"), QStringLiteral("LoadVerseGuide")}));
    EXPECT_EQ(Dock->windowTitle(), caption);
    // A jump must not bring a hidden guide to the front.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("ForceShowDockedControl")), 0);

    HookLog.Clear();
    // Loaded directly and not through a jump, the guide is brought into view, which includes
    // undoing a maximized panel before the load.
    gtv.LoadVerseGuide(verse, verse, QStringLiteral("direct"), false);
    EXPECT_EQ(HookLog.Names(), (QStringList{QStringLiteral("SetDockCaption"), QStringLiteral("RestoreMaximizedPanel"),
                                            QStringLiteral("LoadVerseGuide")}));
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("ForceShowDockedControl")),
              (QStringList{QStringLiteral("VerseGuideDock")}));
}

TEST_F(GoToVerseTest, ClosedVerseGuideIsMadeAgain)
{
    TLXGoToVerse gtv(*Main, Hooks);
    gtv.LoadVerseGuide(1, 1, QStringLiteral("one"), false);
    // Destroys the panel behind the back of gtv, which must then report null and not a dangling
    // pointer.
    Dock.reset();
    EXPECT_EQ(gtv.ActiveVerseGuide(), nullptr);
    gtv.LoadVerseGuide(2, 2, QStringLiteral("two"), true);
    EXPECT_EQ(HookLog.Count(QStringLiteral("NewVerseGuidePanel")), 2);
    // The last argument of LoadVerseGuide is passed on as the request not to dock.
    EXPECT_EQ(HookLog.LastArgs(QStringLiteral("NewVerseGuidePanel")),
              (QStringList{QStringLiteral("two"), QStringLiteral("true")}));
}

TEST_F(GoToVerseTest, ActiveVerseFromTheCommentaryDoesNotReloadTheCommentary)
{
    TLXGoToVerse gtv(*Main, Hooks);
    const int verse = Verse(43, 3, 16);
    // Puts the fake commentary at John 3:16, counted from 0, and the log is cleared because this
    // call is recorded too.
    CommentPanel->LoadEntryTextByVerse0(verse - 1, false);
    CommentPanel->Log.Clear();
    ASSERT_TRUE(gtv.CanSetActiveVerseFromCommentary());
    EXPECT_EQ(gtv.SetActiveVerseFromCommentaryHint(),
              QStringLiteral("Set the active verse from the commentary panel (John 3:16)"));
    gtv.SetActiveVerseFromCommentary();
    // The commentary is where the verse came from, so it is not loaded again, while the Bible
    // panel and the guide follow.
    EXPECT_TRUE(CommentPanel->Log.Lines().isEmpty());
    EXPECT_EQ(BiblePanel->Log.Lines(), (QStringList{QStringLiteral("SetVerse(%1, true, false)").arg(verse)}));
    EXPECT_EQ(HookLog.Count(QStringLiteral("LoadVerseGuide")), 1);

    // Afterwards the commentary follows again.
    TVerseRangeList list{TVerseRange{verse + 1, verse + 1}};
    // A normal jump must reach the commentary again, so the exemption may last for one action
    // only.
    gtv.DoGoToVerseActions(list, verse + 1);
    EXPECT_EQ(CommentPanel->Log.Count(QStringLiteral("LoadEntryTextByVerse0")), 1);
}

TEST_F(GoToVerseTest, CommentaryActionIsDisabledWithoutAShowingPanelAndDoesNothingOutsideTheBible)
{
    TLXGoToVerse gtv(*Main, Hooks);
    Main->CommentaryPanelShowing = false;
    EXPECT_FALSE(gtv.CanSetActiveVerseFromCommentary());
    EXPECT_TRUE(gtv.SetActiveVerseFromCommentaryHint().isEmpty());
    // Called although the action would be disabled: the method checks for itself and leaves the
    // Bible panel alone.
    gtv.SetActiveVerseFromCommentary();
    EXPECT_TRUE(BiblePanel->Log.Lines().isEmpty());
}

TEST_F(GoToVerseTest, ActionsCarryAltUpAndAltDown)
{
    QWidget owner;
    TLXGoToVerse gtv(*Main, Hooks);
    const TLXGoToVerse::TActions actions = gtv.CreateActions(&owner);
    EXPECT_EQ(actions.ActionGTVDec->text(), QStringLiteral("Previous Verse"));
    EXPECT_EQ(actions.ActionGTVDec->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Up));
    EXPECT_EQ(actions.ActionGTVInc->text(), QStringLiteral("Next Verse"));
    EXPECT_EQ(actions.ActionGTVInc->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Down));
    gtv.SetLastGoToVerse(Verse(1, 1, 1));
    // Triggering the actions proves that they are connected to the steps, which their texts and
    // shortcuts do not show.
    actions.ActionGTVInc->trigger();
    EXPECT_EQ(gtv.LastGTV().front().First, Verse(1, 1, 2));
    actions.ActionGTVDec->trigger();
    EXPECT_EQ(gtv.LastGTV().front().First, Verse(1, 1, 1));
}

TEST_F(GoToVerseTest, DocumentUpdateStoresTheBiblePanelsVerse)
{
    int requests = 0;
    // Set before gtv is constructed, since the hooks are handed over there.
    Hooks.RequestDocumentIdleUpdates = [&requests] { ++requests; };
    TLXGoToVerse gtv(*Main, Hooks);
    // Moves the panel without gtv, so LastBibleVerse can get this value only from the update
    // below.
    BiblePanel->SetVerse(Verse(19, 23, 1), false, false);
    gtv.AfterResourceDocumentUpdate();
    EXPECT_EQ(LastBibleVerse, Verse(19, 23, 1));
    EXPECT_EQ(requests, 1);
}
