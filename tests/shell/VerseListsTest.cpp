// Verse lists into results panels on a fake results host: reuse rules, captions, cross references, the empty-module
// message and the verse-actions submenu.
#include "shell/LXVerseLists.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXCommentaryModule.h"
#include "library/LibrarySearchResultStore.h"
#include "render/text/LXLink.h"
#include "settings/LXSettings.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/LibraryFixture.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Stands in for a verse list panel: it keeps the properties it is given and records each load as a
// line of text. Its widget sits in a real dock, because the host finds the dock through the
// widget's parent.
class TFakeVerseListPanel : public ILXVerseListPanel
{
public:
    explicit TFakeVerseListPanel(const QString &name)
    {
        // The name identifies the panel in the log, where a dock appears by its object name.
        Dock.setObjectName(name);
        // QDockWidget::setWidget makes the dock the parent, so Dock deletes Widget. The member
        // initialiser has already created Widget when this runs.
        Dock.setWidget(Widget);
    }
    QWidget *PanelWidget() override { return Widget; }
    TLXBibleModule *Bible() const override { return FBible; }
    void SetBible(TLXBibleModule *value) override { FBible = value; }
    TLXBibleModule *CompareBible() const override { return FCompare; }
    void SetCompareBible(TLXBibleModule *value) override { FCompare = value; }
    // The last argument is the verse that cross references start from, and 0 for an ordinary list.
    // It closes the recorded line, which is why plain loads end in ", 0)".
    void LoadVerseList(const TVerseList &vl, const QString &description, int tskRedLink) override
    {
        Loaded.Record(QStringLiteral("LoadVerseList"), {FakeArg(vl), description, FakeArg(tskRedLink)});
    }
    // Recorded under a name of its own, so a test can tell which overload was called. Of the
    // search data only the text is kept.
    void LoadVerseList(const TVerseList &vl, const QString &description, const TLXBibleSearchDataStruct &searchData,
                       bool barGraphVisible, bool drawBreaks, int tskRedLink) override
    {
        Loaded.Record(QStringLiteral("LoadSearchVerseList"),
                      {FakeArg(vl), description, searchData.Text, FakeArg(barGraphVisible), FakeArg(drawBreaks),
                       FakeArg(tskRedLink)});
    }
    QString PanelCaption() const override { return FCaption; }
    void SetPanelCaption(const QString &value) override { FCaption = value; }

    QDockWidget Dock;
    QWidget *Widget = new QWidget;
    TFakeCallLog Loaded;

private:
    // Neither Bible is owned. Both stay null until they are set.
    TLXBibleModule *FBible = nullptr;
    TLXBibleModule *FCompare = nullptr;
    QString FCaption;
};

// Keeps just the last values it was given, since the tests look at the final state of a tree and
// not at the order of calls. A null store is accepted.
class TFakeResultsTree : public ILXResultsTreePanel
{
public:
    TFakeResultsTree() { Dock.setWidget(Widget); }
    QWidget *PanelWidget() override { return Widget; }
    void LoadSearchResultStore(std::shared_ptr<TSearchResultStore> searchResults) override
    {
        Store = std::move(searchResults);
    }
    void SetDescription(const QString &value) override { Description = value; }
    QString PanelCaption() const override { return Caption; }
    void SetPanelCaption(const QString &value) override { Caption = value; }

    QDockWidget Dock;
    QWidget *Widget = new QWidget;
    std::shared_ptr<TSearchResultStore> Store;
    QString Description;
    QString Caption;
};

// Plays the window that owns the panels. It creates and keeps them, names the active one and logs
// requests. Since it never reuses a panel itself, the number of panels shows what TLXVerseLists
// decided.
class TFakeResultsHost : public ILXResultsHost
{
public:
    ILXVerseListPanel *ActiveVerseList() override { return Active; }
    ILXVerseListPanel *NewVerseListPanel(const QString &caption) override
    {
        Log.Record(QStringLiteral("NewVerseListPanel"), {caption});
        // The size is read before the panel is added, so the first one is named Panel1.
        Panels.push_back(std::make_unique<TFakeVerseListPanel>(QStringLiteral("Panel%1").arg(Panels.size() + 1)));
        Panels.back()->Dock.setWindowTitle(caption);
        // A new panel becomes the active one at once, as the next load with reuse switched on has
        // to find it through ActiveVerseList.
        Active = Panels.back().get();
        return Active;
    }
    ILXResultsTreePanel *ActiveResultsTree() override { return ActiveTree; }
    // The reuse flag is logged but not acted on: each call adds a tree. Reuse therefore shows up
    // as this method not being called a second time.
    ILXResultsTreePanel *NewResultsTreePanel(const QString &caption, bool isVerseGuide, bool noDock,
                                             bool reuse) override
    {
        Log.Record(QStringLiteral("NewResultsTreePanel"),
                   {caption, FakeArg(isVerseGuide), FakeArg(noDock), FakeArg(reuse)});
        Trees.push_back(std::make_unique<TFakeResultsTree>());
        ActiveTree = Trees.back().get();
        return ActiveTree;
    }
    QDockWidget *DockingControlOf(QWidget *control) override
    {
        // Works because setWidget made the dock the direct parent. A null control, or one whose
        // parent is no dock, gives null.
        return control ? qobject_cast<QDockWidget *>(control->parentWidget()) : nullptr;
    }
    void RestoreMaximizedPanel() override { Log.Record(QStringLiteral("RestoreMaximizedPanel")); }
    void FocusResultsOnIdle(QDockWidget *dockingControl) override
    {
        Log.Record(QStringLiteral("FocusResultsOnIdle"), {FakeArg(static_cast<const QWidget *>(dockingControl))});
    }

    // Held by pointer, so panels keep their address when the vector grows and Active, as well as
    // pointers already returned, stays valid.
    std::vector<std::unique_ptr<TFakeVerseListPanel>> Panels;
    std::vector<std::unique_ptr<TFakeResultsTree>> Trees;
    // Points into Panels without owning. Null means no current list, a state that tests also set
    // by hand.
    TFakeVerseListPanel *Active = nullptr;
    TFakeResultsTree *ActiveTree = nullptr;
    TFakeCallLog Log;
};

// Saves and restores the five global settings that the tests change, and offers a ready
// cross-reference link. TShellLibraryTest supplies the main window, the modules and the recorded
// message boxes.
class VerseListsTest : public TShellLibraryTest
{
protected:
    void SetUp() override
    {
        TShellLibraryTest::SetUp();
        // The values are matched by position with the fields of FOld. The first four are all bool,
        // so a swapped pair would compile and restore the wrong setting.
        FOld = {ReuseVerseLists, ReuseTSKRefLists, ReuseResultTrees, VerseListKJVTSKModuleUseOverride,
                VerseListKJVTSKModuleOverride};
    }
    void TearDown() override
    {
        ReuseVerseLists = FOld.Lists;
        ReuseTSKRefLists = FOld.TSK;
        ReuseResultTrees = FOld.Trees;
        VerseListKJVTSKModuleUseOverride = FOld.UseOverride;
        VerseListKJVTSKModuleOverride = FOld.Override;
        TShellLibraryTest::TearDown();
    }

    // Builds a link from John 3:16 to Romans 5:8 and 1 John 4:9, with books given by number (43,
    // 45 and 62). An empty description is allowed and leads to the default caption.
    TLXLink CrossReferences(const QString &desc) const
    {
        TLXLink link;
        link.Action = QStringLiteral("tskrefs");
        link.ParsedVerseList = {static_cast<uint16_t>(Verse(45, 5, 8)), static_cast<uint16_t>(Verse(62, 4, 9))};
        link.TSKDesc = desc;
        link.TSKFromVerseNum = Verse(43, 3, 16);
        return link;
    }

    TFakeResultsHost Host;

private:
    struct
    {
        bool Lists, TSK, Trees, UseOverride;
        QString Override;
    } FOld{};
};

} // namespace

TEST_F(VerseListsTest, ReuseSettingDecidesBetweenTheCurrentPanelAndANewOne)
{
    // The order matters for Main, whose log runs on through both rounds. The round without reuse
    // adds no ForceShowDockedControl, so the single one counted in the second round comes from
    // that round.
    for (const bool reuse : {false, true}) {
        ReuseVerseLists = reuse;
        // A fresh host per round starts with no panels and an empty log, so its counts belong to
        // this round alone.
        TFakeResultsHost host;
        TLXVerseLists lists(*Main, host);
        lists.LoadVerseList({1, 2}, QStringLiteral("First"), QStringLiteral("first list"), ReferenceBible);
        lists.LoadVerseList({3}, QStringLiteral("Second"), QStringLiteral("second list"), ReferenceBible);
        ASSERT_EQ(host.Panels.size(), reuse ? 1u : 2u);
        // With reuse this is the only panel and now holds the second list; without it, it is the
        // second of two.
        TFakeVerseListPanel &last = *host.Panels.back();
        EXPECT_EQ(last.PanelCaption(), QStringLiteral("Second"));
        EXPECT_EQ(last.Dock.windowTitle(), QStringLiteral("Second"));
        EXPECT_EQ(last.Loaded.Lines().last(), QStringLiteral("LoadVerseList(3, second list, 0)"));
        EXPECT_EQ(last.Bible(), ReferenceBible);
        EXPECT_EQ(host.Log.LastArgs(QStringLiteral("FocusResultsOnIdle")), (QStringList{last.Dock.objectName()}));
        // Once for each load, whether the list went into a new panel or into the current one.
        EXPECT_EQ(host.Log.Count(QStringLiteral("RestoreMaximizedPanel")), 2);
        EXPECT_EQ(Main->Log.Count(QStringLiteral("ForceShowDockedControl")), reuse ? 1 : 0);
    }
}

// The check for an empty list has to come before the host is touched: no panel is opened, none is
// focused and no maximized panel is restored. For a link without verses LoadTSKRefs returns null,
// which its callers must expect.
TEST_F(VerseListsTest, EmptyListDoesNothing)
{
    TLXVerseLists lists(*Main, Host);
    lists.LoadVerseList({}, QStringLiteral("x"), QStringLiteral("x"), ReferenceBible);
    EXPECT_TRUE(Host.Log.Lines().isEmpty());
    EXPECT_EQ(lists.LoadTSKRefs(TLXLink()), nullptr);
    EXPECT_TRUE(Host.Log.Lines().isEmpty());
}

TEST_F(VerseListsTest, CrossReferencesReuseTheCurrentListOrTheLastCrossReferencePanel)
{
    struct Case
    {
        bool ReuseLists;
        bool ReuseTSK;
        bool CurrentList;
        size_t Panels;
    };
    // Row one reuses the current list because of the general setting. Row two finds the earlier
    // cross-reference panel although no list is current. Row three has both settings off and opens
    // a second panel. Row four shows the limit of the cross-reference setting: it does not take
    // over an ordinary list, so a second panel opens.
    for (const Case &c : {Case{true, false, true, 1}, Case{false, true, false, 1}, Case{false, false, false, 2},
                          Case{false, true, true, 2}}) {
        ReuseVerseLists = c.ReuseLists;
        ReuseTSKRefLists = c.ReuseTSK;
        TFakeResultsHost host;
        // Both loads go through the same object. Once host.Active is cleared, the panel of the
        // first load can only be found by what was remembered from it.
        TLXVerseLists lists(*Main, host);
        if (c.CurrentList)
            lists.LoadVerseList({1}, QStringLiteral("List"), QStringLiteral("List"), ReferenceBible);
        else
            lists.LoadTSKRefs(CrossReferences(QStringLiteral("first")));
        // Without a current list only the cross-reference panel can be reused.
        if (!c.CurrentList)
            host.Active = nullptr;
        // The empty description selects the default caption, checked below for new and reused
        // panels alike.
        ILXVerseListPanel *panel = lists.LoadTSKRefs(CrossReferences(QString()));
        EXPECT_EQ(host.Panels.size(), c.Panels) << c.ReuseLists << c.ReuseTSK << c.CurrentList;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->PanelCaption(), QStringLiteral("KJV-TSK References"));
    }
}

TEST_F(VerseListsTest, CrossReferencesMarkTheirVerseAndUseTheChosenBible)
{
    TLXBibleModule *web = BibleByShortTitle(QStringLiteral("WEB"));
    // A null here would make the comparisons with web below meaningless, so the test stops.
    ASSERT_NE(web, nullptr);
    struct Case
    {
        bool UseOverride;
        QString Override;
        TLXBibleModule *Bible;
        bool CompareKept;
    };
    // A module name in the override picks that Bible, while "None" gives the reference Bible; both
    // keep the compare Bible. With the override off the name is ignored, the reference Bible is
    // used and the compare Bible does not stay.
    for (const Case &c :
         {Case{true, QStringLiteral("WEB"), web, true}, Case{true, QStringLiteral("None"), ReferenceBible, true},
          Case{false, QStringLiteral("WEB"), ReferenceBible, false}}) {
        VerseListKJVTSKModuleUseOverride = c.UseOverride;
        VerseListKJVTSKModuleOverride = c.Override;
        ReuseVerseLists = true;
        TFakeResultsHost host;
        TLXVerseLists lists(*Main, host);
        // This first list exists only to create a panel that can be given a compare Bible. As
        // ReuseVerseLists is on, the cross references then land in the same panel, where it shows
        // whether the compare Bible was kept.
        lists.LoadVerseList({1}, QStringLiteral("List"), QStringLiteral("List"), ReferenceBible);
        host.Panels[0]->SetCompareBible(web);
        ILXVerseListPanel *panel = lists.LoadTSKRefs(CrossReferences(QStringLiteral("TSK: John 3:16, loved")));
        ASSERT_EQ(panel, host.Panels[0].get());
        EXPECT_EQ(panel->Bible(), c.Bible) << c.Override.toStdString();
        EXPECT_EQ(panel->CompareBible() == web, c.CompareKept);
        EXPECT_EQ(panel->PanelCaption(), QStringLiteral("TSK: John 3:16, loved"));
        // The line holds both target verses, the description and last the source verse John 3:16,
        // where an ordinary list has 0.
        EXPECT_EQ(host.Panels[0]->Loaded.Lines().last(),
                  QStringLiteral("LoadVerseList(%1,%2, TSK: John 3:16, loved, %3)")
                      .arg(Verse(45, 5, 8))
                      .arg(Verse(62, 4, 9))
                      .arg(Verse(43, 3, 16)));
    }
}

TEST_F(VerseListsTest, SearchResultCaptionCutsLongTermsWithAnEllipsis)
{
    struct Case
    {
        QString Terms;
        QString Caption;
    };
    // Up to 18 characters stay whole. Longer terms are cut to 17 plus the ellipsis, so the result
    // is again 18 long: the text of 19 loses its last two characters and gains one. Empty terms
    // leave just the bracketed module with its leading space.
    const std::vector<Case> cases = {
        {QStringLiteral("the Spirit of the Lord God"),
         QStringLiteral("the Spirit of the") + QChar(0x2026) + QStringLiteral(" [MHCC]")},
        {QStringLiteral("eighteen letters!!"), QStringLiteral("eighteen letters!! [MHCC]")},
        {QStringLiteral("nineteen letters!!!"),
         QStringLiteral("nineteen letters!") + QChar(0x2026) + QStringLiteral(" [MHCC]")},
        {QString(), QStringLiteral(" [MHCC]")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SearchResultsCaption(c.Terms, QStringLiteral("MHCC")), c.Caption) << c.Terms.toStdString();
    // Positions count from 0, so index 17 means that exactly 17 characters come before the
    // ellipsis.
    EXPECT_EQ(SearchResultsCaption(cases[0].Terms, QStringLiteral("MHCC")).indexOf(QChar(0x2026)), 17);
}

TEST_F(VerseListsTest, SearchResultsGoIntoTheCurrentTreeOrANewOne)
{
    for (const bool reuse : {false, true}) {
        ReuseResultTrees = reuse;
        TFakeResultsHost host;
        TLXVerseLists lists(*Main, host);
        // The store may be null here, because only captions, descriptions and the number of trees
        // are checked.
        lists.LoadSearchResultsTree(nullptr, QStringLiteral("grace"), QStringLiteral("MHCC"),
                                    QStringLiteral("searched"));
        ILXResultsTreePanel *tree = lists.LoadSearchResultsTree(nullptr, QStringLiteral("the Spirit of the Lord God"),
                                                                QStringLiteral("MHCC"), QStringLiteral("searched"));
        EXPECT_EQ(host.Trees.size(), reuse ? 1u : 2u);
        ASSERT_NE(tree, nullptr);
        // The description keeps the full search terms, while the caption goes through
        // SearchResultsCaption and is cut.
        EXPECT_EQ(host.Trees.back()->Description, QStringLiteral("MHCC searched: the Spirit of the Lord God"));
        EXPECT_EQ(tree->PanelCaption(),
                  SearchResultsCaption(QStringLiteral("the Spirit of the Lord God"), QStringLiteral("MHCC")));
        // Without the caption, these are isVerseGuide, noDock and reuse. The reuse argument is
        // true in both rounds, so it does not follow ReuseResultTrees. In the round with reuse the
        // logged call is that of the first load.
        EXPECT_EQ(host.Log.LastArgs(QStringLiteral("NewResultsTreePanel")).mid(1),
                  (QStringList{QStringLiteral("false"), QStringLiteral("false"), QStringLiteral("true")}));
    }
}

TEST_F(VerseListsTest, ModuleWithoutReferencesGivesTheMessageAndNoPanel)
{
    // Declared before the module that is opened from a file in it, so it is destroyed after the
    // module.
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(QStringLiteral("Plain"), {QStringLiteral("no references here")})};
    TLXDictionaryModule book(WriteLibraryFixture(folder, fixture, QStringLiteral("plain.lx8book")), false);
    TLXVerseLists lists(*Main, Host);
    lists.LoadModuleCompleteRefVerseList(&book);
    // The message box is answered and recorded by Answers, so the test does not wait for a user.
    EXPECT_EQ(Answers->Texts(), (QStringList{QStringLiteral("No verses referenced in this module.")}));
    EXPECT_TRUE(Host.Panels.empty());
}

TEST_F(VerseListsTest, ModuleReferencesListIsCaptionedWithItsShortTitle)
{
    // Guards the access to element 0 below.
    ASSERT_FALSE(CommentaryModules.empty());
    TLXCommentaryModule *commentary = CommentaryModules[0];
    TLXVerseLists lists(*Main, Host);
    lists.LoadModuleCompleteRefVerseList(commentary);
    ASSERT_EQ(Host.Panels.size(), 1u);
    const QString caption = commentary->ShortTitle() + QStringLiteral("Ref. Verses");
    EXPECT_EQ(Host.Panels[0]->PanelCaption(), caption);
    // The caption also serves as the description of the list, and the closing 0 marks it as having
    // no source verse.
    EXPECT_TRUE(Host.Panels[0]->Loaded.Lines().front().endsWith(QStringLiteral(", %1, 0)").arg(caption)));
    EXPECT_TRUE(Answers->MessageBoxes.empty());
}

namespace {

// Makes single-verse ranges on every second number, so no two are adjacent. Range i sits at 1000 +
// 2 * i: Ranges(31) runs from 1000 to 1060, and the thirtieth, at index 29, is 1058.
TVerseRangeList Ranges(int count)
{
    TVerseRangeList list;
    for (int i = 0; i < count; ++i)
        list.push_back(TVerseRange{1000 + 2 * i, 1000 + 2 * i});
    return list;
}

} // namespace

TEST_F(VerseListsTest, SubmenuShowsThirtyRangesThenMoreAndLoadVerseList)
{
    QMenu menu;
    // Must be gone afterwards: the menu is emptied before it is filled. The count of 33 is made up
    // of 30 ranges, the disabled "...", the separator and the load item.
    menu.addAction(QStringLiteral("old item"));
    TLXVerseLists lists(*Main, Host);
    lists.CreatePopupVerseMenuItemsSubmenu(&menu, Ranges(31), QStringLiteral("References"));
    const QList<QAction *> items = menu.actions();
    ASSERT_EQ(items.size(), 33);
    EXPECT_EQ(items[0]->text(), ReferenceBible->ReadableVerseRefs(1000, 1000, true, false, true));
    EXPECT_EQ(items[29]->text(), ReferenceBible->ReadableVerseRefs(1058, 1058, true, false, true));
    EXPECT_EQ(items[30]->text(), QStringLiteral("..."));
    EXPECT_FALSE(items[30]->isEnabled());
    EXPECT_TRUE(items[31]->isSeparator());
    EXPECT_EQ(items[32]->text(), QStringLiteral("Load Verse List"));
    // "Load Verse List" loads every range, also the one not shown.
    items[32]->trigger();
    ASSERT_EQ(Host.Panels.size(), 1u);
    // 1060 is the range left out of the menu, so finding it last in the list proves that the load
    // does not work from the visible items.
    EXPECT_TRUE(Host.Panels[0]->Loaded.Lines().front().contains(QStringLiteral(",1060, References, 0)")));
    EXPECT_EQ(Host.Panels[0]->PanelCaption(), QStringLiteral("References"));
}

TEST_F(VerseListsTest, SubmenuOfOneRangeAndOfNone)
{
    QMenu menu;
    TLXVerseLists lists(*Main, Host);
    // One range gives three entries: the range, a separator and the load item. There is no "..."
    // as nothing was left out.
    lists.CreatePopupVerseMenuItemsSubmenu(&menu, Ranges(1), QStringLiteral("x"));
    EXPECT_EQ(menu.actions().size(), 3);
    // The same menu is used again, so an empty list has to remove the three earlier entries and
    // add nothing, not even the load item.
    lists.CreatePopupVerseMenuItemsSubmenu(&menu, {}, QStringLiteral("x"));
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(VerseListsTest, EachSubmenuKeepsItsOwnRanges)
{
    QMenu older;
    QMenu newer;
    TLXVerseLists lists(*Main, Host);
    lists.CreatePopupVerseMenuItemsSubmenu(&older, {TVerseRange{Verse(43, 3, 16), Verse(43, 3, 17)}},
                                           QStringLiteral("Older"));
    // The second submenu is built before anything in the first is triggered. If the ranges were
    // kept in one place shared by all submenus, the older menu would now open Genesis 1:1.
    lists.CreatePopupVerseMenuItemsSubmenu(&newer, {TVerseRange{Verse(1, 1, 1), Verse(1, 1, 1)}},
                                           QStringLiteral("Newer"));
    older.actions().front()->trigger();
    const QStringList args = Main->Log.LastArgs(QStringLiteral("LoadResourceLink"));
    ASSERT_FALSE(args.isEmpty());
    // The first action passes on the link for its own range, John 3:16 to 17, and names FrameBible
    // among the arguments, whose position is left open.
    EXPECT_EQ(args[0], BuildBibleLink(TVerseRange{Verse(43, 3, 16), Verse(43, 3, 17)}, *ReferenceBible, false, false));
    EXPECT_TRUE(args.contains(QStringLiteral("FrameBible")));
    // The last action loads the whole list. Its ranges and its caption both have to come from the
    // older submenu.
    older.actions().last()->trigger();
    ASSERT_EQ(Host.Panels.size(), 1u);
    EXPECT_EQ(Host.Panels[0]->PanelCaption(), QStringLiteral("Older"));
}
