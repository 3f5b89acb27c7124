// The module chooser window: the default library in its three categories, the filter over captions, abbreviations
// and shortcut keys, Escape twice, opening a module, toggling tabs (never the reference Bible's), the context menu
// with a long set name, user modules only, escaped hints, and touch panning.
#include "engine/bible/LX5Bible.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"
#include "tests/support/doubles/FakeViewers.h"
#include "uikit/ovCategoryButtonsFork.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QTest>

namespace {

// Opens the module chooser on the default library and on fixture modules, and checks its
// categories, filter, hints, context menu, drawing and scrolling. Each test goes through Run,
// which shows the window for one kind of module and hands it to a function that acts in it and
// closes it. Lists turns the categories into lines of text, so a whole window can be compared at
// once. What the chooser did to the program is read afterwards from the fake main window's log,
// from a fake viewer or from the modules and sets themselves.
class ResourceChooser : public TChoosersTest
{
protected:
    static TFormResourceChooser *Chooser() { return FormResourceChooser; }

    // Runs the chooser for the kind; during acts in it and must close it.
    void Run(TResourceKind kind, const std::function<void(TFormResourceChooser &chooser)> &during)
    {
        // The window is looked up only when the first function runs, by which time Execute has
        // created it.
        WhileModal([&] { during(*Chooser()); }, [&] { TFormResourceChooser::Execute(kind); });
    }

    // "Caption (n)" of each category, then its items' captions.
    static QStringList Lists(TFormResourceChooser &chooser)
    {
        QStringList lines;
        TButtonCategories &categories = chooser.CategoryButtons1->Categories();
        for (int c = 0; c < categories.Count(); ++c) {
            // The count is part of the category's own caption and appears only under a filter. The
            // " +" is added here to mark a collapsed category, whose items are still listed below
            // it.
            lines << categories.Items(c)->Caption() + (categories.Items(c)->Collapsed() ? QStringLiteral(" +") : "");
            for (int i = 0; i < categories.Items(c)->Items().Count(); ++i)
                lines << QStringLiteral("  ") +
                             ModuleShortTitle(TFormResourceChooser::ItemModule(categories.Items(c)->Items().Items(i)));
        }
        return lines;
    }

    static void Type(TFormResourceChooser &chooser, const QString &text)
    {
        // Keys go to the button list one at a time, as a user would type them, while SetFilterText
        // replaces the whole filter in one step.
        QTest::keyClicks(chooser.CategoryButtons1, text);
    }
};

TEST_F(ResourceChooser, DefaultLibraryByKindAndTheLexiconFilter)
{
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Select Library Module"));
        EXPECT_TRUE(chooser.windowFlags().testFlag(Qt::Tool));
        EXPECT_EQ(Lists(chooser), QStringList({"Bibles", "  KJV", "  KJVSL", "  WEB", "Books and Dictionaries",
                                               "  Nave", "  StrGrk", "  StrHeb", "Commentaries", "  MHCC"}));
        EXPECT_EQ(chooser.StatusBar1->text(), QStringLiteral("Start typing text to filter."));
        EXPECT_EQ(chooser.width(), 390);
        Type(chooser, QStringLiteral("lex"));
        EXPECT_EQ(chooser.StatusBar1->text(), QStringLiteral("Filter: \"lex\" (ESC clears filter)"));
        // Neither "StrGrk" nor "StrHeb" contains "lex", so the match comes from the rest of their
        // captions. Categories without a match stay in the list with a count of 0.
        EXPECT_EQ(Lists(chooser), QStringList({"Bibles (0)", "Books and Dictionaries (2)", "  StrGrk", "  StrHeb",
                                               "Commentaries (0)"}));
        // Filtering also selects the first item that is left, here the first of the two lexicons.
        EXPECT_EQ(
            TFormResourceChooser::ItemModule(static_cast<TButtonItem *>(chooser.CategoryButtons1->SelectedItem())),
            TLXModuleRef(Library->StrGrk));
        QTest::keyClick(chooser.CategoryButtons1, Qt::Key_Backspace);
        EXPECT_EQ(chooser.FilterText(), QStringLiteral("le"));
        // Escape twice: the filter goes, then the window.
        QTest::keyClick(chooser.CategoryButtons1, Qt::Key_Escape);
        EXPECT_TRUE(chooser.FilterText().isEmpty());
        EXPECT_TRUE(chooser.isVisible());
        QTest::keyClick(chooser.CategoryButtons1, Qt::Key_Escape);
        EXPECT_FALSE(chooser.isVisible());
    });
    // Leaving with Escape must not open the module that was selected.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("FocusToModule")), 0);
}

// Each category is outlined around its caption band only: beside its buttons the list's background shows, where a
// whole-category outline would draw its left edge.
TEST_F(ResourceChooser, CategoriesAreOutlinedAroundTheirCaptionsOnly)
{
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        TovCategoryButtons *buttons = chooser.CategoryButtons1;
        EXPECT_TRUE(buttons->ButtonOptions().testFlag(boCaptionOnlyBorder));
        // A selected item is drawn differently, so the selection is removed before the pixels are
        // compared.
        buttons->SetSelectedItem(nullptr);
        const QImage picture = buttons->viewport()->grab().toImage();
        TButtonCategory *bibles = buttons->Categories().Items(0);
        ASSERT_FALSE(bibles->Collapsed());
        // The rectangle of the whole category gives the x position where an outline around
        // everything would have its left edge. The one asked for with true covers the caption band
        // only.
        const QRect outline = buttons->GetCategoryRect(bibles);
        const QRect firstButton = buttons->GetButtonRect(bibles->Items().Items(0));
        const QRect caption = buttons->GetCategoryRect(bibles, true);
        // Pixels can be read only inside the picture, so the first button has to be in view.
        ASSERT_TRUE(picture.rect().contains(firstButton.center()));
        const auto at = [&picture](int x, int y) { return QColor(picture.pixel(x, y)); };
        // Each check compares the outline's x position with the list's left margin at the same
        // height. Equal colours beside the button mean that no line is drawn there; different ones
        // beside the caption mean that there is one.
        EXPECT_EQ(at(outline.left(), firstButton.center().y()), at(0, firstButton.center().y()));
        EXPECT_NE(at(outline.left(), caption.center().y()), at(0, caption.center().y()));
        chooser.close();
    });
}

TEST_F(ResourceChooser, KindsOpenTheirCategoryAndAClickOpensTheModule)
{
    Run(rkBibles, [&](TFormResourceChooser &chooser) {
        // Picks out the collapsed categories: opening for Bibles leaves just that one expanded.
        EXPECT_EQ(Lists(chooser).filter(QStringLiteral("+")),
                  QStringList({"Books and Dictionaries +", "Commentaries +"}));
        // Executing again while it shows changes nothing.
        TFormResourceChooser::Execute(rkCommentaries);
        EXPECT_EQ(Lists(chooser).filter(QStringLiteral("+")).size(), 2);
        // With false the item is opened as by a plain click, which also closes the window. The tab
        // tests pass true, the Shift-click that toggles a tab and leaves the window open.
        chooser.ClickItem(chooser.FindItem(Library->WEB), false);
        EXPECT_FALSE(chooser.isVisible());
    });
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("FocusToModule")), QStringList({"WEB"}));
}

TEST_F(ResourceChooser, FilterMatchesAbbreviationAndShortcutText)
{
    // Added before the window opens, because the item's caption includes the key text that the
    // filter searches.
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'M', csaModule, Library->MHCC);
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        EXPECT_TRUE(chooser.FindItem(Library->MHCC)->Caption().endsWith(QStringLiteral(" [MHCC] (Ctrl+Alt+M)")));
        Type(chooser, QStringLiteral("kjvsl"));
        EXPECT_EQ(Lists(chooser),
                  QStringList({"Bibles (1)", "  KJVSL", "Books and Dictionaries (0)", "Commentaries (0)"}));
        // Case does not matter: "alt+m" finds "Ctrl+Alt+M" in the caption of MHCC, though neither
        // its title nor its abbreviation was typed.
        chooser.SetFilterText(QStringLiteral("alt+m"));
        EXPECT_EQ(Lists(chooser),
                  QStringList({"Bibles (0)", "Books and Dictionaries (0)", "Commentaries (1)", "  MHCC"}));
        chooser.SetFilterText(QStringLiteral("zzz"));
        EXPECT_EQ(Lists(chooser), QStringList({"Bibles (0)", "Books and Dictionaries (0)", "Commentaries (0)"}));
        EXPECT_EQ(chooser.CategoryButtons1->SelectedItem(), nullptr);
        // A module's shortcut key opens it while it is listed in an open category.
        QTest::keyClick(chooser.CategoryButtons1, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(chooser.isVisible());
        chooser.SetFilterText(QString());
        QTest::keyClick(chooser.CategoryButtons1, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(chooser.isVisible());
    });
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("FocusToModule")), QStringList({"MHCC"}));
}

TEST_F(ResourceChooser, UserModulesOnlyAndTheirCommands)
{
    TFixtureModules modules;
    // The title holds characters that need different treatment in two places: the hint is rich
    // text and needs HTML escapes, the menu only needs its "&" doubled.
    TLXCommentaryModule *notes =
        modules.AddCommentary(QStringLiteral("Notes <&> \"mine\""), QStringLiteral("NOTES"), true);
    // A book that is not a user module, so its absence from the list shows that rkUser goes by
    // that property.
    modules.AddBook(QStringLiteral("Read-only Book"), QStringLiteral("RO"));
    Run(rkUser, [&](TFormResourceChooser &chooser) {
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Select User-Editable Library Module"));
        EXPECT_EQ(Lists(chooser), QStringList({"Bibles", "Books and Dictionaries", "Commentaries", "  NOTES"}));
        const QString hint = chooser.FindItem(notes)->Hint();
        EXPECT_TRUE(hint.startsWith(QStringLiteral("<b>Notes &lt;&amp;&gt; &quot;mine&quot;</b><br>"
                                                   "Commentary panel tab: <b>NOTES</b><br><font size=1><br>")))
            << hint.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("<br><br>This is a user-editable module.<br><br>Click this item to "
                                                 "open it in the Commentary panel. Right-click for more options.")));
        ASSERT_TRUE(chooser.PreparePopupMenu(chooser.FindItem(notes)));
        EXPECT_EQ(chooser.PUOpenItem->text(), QStringLiteral("Open Notes <&&> \"mine\""));
        EXPECT_FALSE(chooser.PUUserModItems->menuAction()->isVisible()) << "hidden until its commands exist";
        // PreparePopupMenu reads this flag each time it runs, so the menu has to be prepared again
        // before the commands appear.
        TFormResourceChooser::UserModuleCommandsShown = true;
        ASSERT_TRUE(chooser.PreparePopupMenu(chooser.FindItem(notes)));
        EXPECT_TRUE(chooser.PUUserModItems->menuAction()->isVisible());
        // The commands act on the item last given to PreparePopupMenu, which is the notes
        // commentary.
        chooser.RenameModule1->trigger();
        chooser.ModuleMaintenance1->trigger();
        chooser.close();
    });
    // The rename call identifies the commentary by its place in the global list, while maintenance
    // is logged with the short title. The notes were appended behind MHCC, so the expected index
    // is 1.
    const int index =
        int(std::find(CommentaryModules.begin(), CommentaryModules.end(), notes) - CommentaryModules.begin());
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("RenameUserCommentary")), QStringList({QString::number(index)}));
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("ModuleMaintenance")), QStringList({"NOTES"}));
}

TEST_F(ResourceChooser, TabTogglingNeverHidesTheReferenceBible)
{
    // Stands in for the Bible panel and logs the calls the chooser makes when the visible tabs
    // change.
    TFakeBibleViewer bibles;
    Main->BiblePanel = &bibles;
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        TButtonItem *kjv = chooser.FindItem(Library->KJV);
        EXPECT_TRUE(
            kjv->Hint().contains(QStringLiteral("This module always shows its library tab in the Bible panel.")));
        // A Shift-click on the reference Bible leaves its tab on, and its menu entry is disabled
        // as well.
        chooser.ClickItem(kjv, true);
        EXPECT_TRUE(Library->KJV->ShowTab);
        ASSERT_TRUE(chooser.PreparePopupMenu(kjv));
        EXPECT_FALSE(chooser.PUToggleTab->isEnabled());

        TButtonItem *web = chooser.FindItem(Library->WEB);
        ASSERT_TRUE(chooser.PreparePopupMenu(web));
        EXPECT_EQ(chooser.PUToggleTab->text(), QStringLiteral("Remove from Visible Tabs List"));
        // For another Bible the same menu entry works: the tab goes off, the hint changes at once
        // and the window stays open.
        chooser.PUToggleTab->trigger();
        EXPECT_FALSE(Library->WEB->ShowTab);
        EXPECT_TRUE(web->Hint().contains(QStringLiteral("This module does not show its tab in the Bible panel by "
                                                        "default. (Shift-click to toggle.)")));
        EXPECT_TRUE(chooser.isVisible());
        chooser.close();
    });
    // One refresh in all, from WEB; the refused toggle on KJV did not cause any.
    EXPECT_EQ(bibles.Log.Count(QStringLiteral("ShowFavoriteTabs")), 1);
}

TEST_F(ResourceChooser, ControllingSetNameIsCutInTheMenuOnly)
{
    const QString name = QStringLiteral("Twenty-six characters long");
    // One character more than the menu shows. The menu keeps 25 and adds dots, giving "Twenty-six
    // characters lon...", while the hint has the full name.
    ASSERT_EQ(name.size(), 26);
    TLXReferenceSet *set = GlobalReferenceSets->New(name);
    set->AddModule(Library->KJV);
    // While a set controls the tabs, toggling changes membership in that set and not the module's
    // own ShowTab.
    Main->RefSetControllingTabs = set;
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        TButtonItem *web = chooser.FindItem(Library->WEB);
        EXPECT_TRUE(web->Hint().contains(QStringLiteral("This module is not included in the active tabs Module Set (") +
                                         name + QStringLiteral("). (Shift-click to toggle.)")));
        ASSERT_TRUE(chooser.PreparePopupMenu(web));
        EXPECT_EQ(chooser.PUToggleTab->text(),
                  QStringLiteral("Add to Active Tabs Module Set (") + name.left(25) + QStringLiteral("...)"));
        // WEB is not in the set yet, so this Shift-click adds it.
        chooser.ClickItem(web, true);
        EXPECT_TRUE(set->ModuleInSet(Library->WEB));
        ASSERT_TRUE(chooser.PreparePopupMenu(chooser.FindItem(Library->KJV)));
        EXPECT_TRUE(chooser.PUToggleTab->text().startsWith(QStringLiteral("Remove from Active Tabs Module Set (")));
        chooser.close();
    });
    EXPECT_EQ(Main->Log.Count(QStringLiteral("SetVisibleTabsFromRefSet")), 1);
    // The module's own flag is untouched, although its tab was toggled through the set.
    EXPECT_TRUE(Library->WEB->ShowTab);
}

TEST_F(ResourceChooser, TouchPanningMovesByWholeRows)
{
    TFixtureModules modules;
    // Sixty books make the list longer than the window, so there is something to scroll. The check
    // on ScrollBarMax makes sure that row 3 can be reached.
    for (int i = 0; i < 60; ++i)
        modules.AddBook(QStringLiteral("Book %1").arg(i), QStringLiteral("BK%1").arg(i));
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        TovCategoryButtons *buttons = chooser.CategoryButtons1;
        ASSERT_GT(buttons->ScrollBarMax(), 3);
        // Qt's scroller sends this event first to learn the current position and range, and goes
        // on only if the widget accepts it.
        QScrollPrepareEvent prepare(QPointF(10, 10));
        QCoreApplication::sendEvent(buttons->viewport(), &prepare);
        EXPECT_TRUE(prepare.isAccepted());
        EXPECT_EQ(prepare.contentPos(), QPointF(0, 0));
        const int row = buttons->ButtonHeight();
        // The event gives pixels while the scroll bar counts rows, so 3.4 rows of movement has to
        // end on row 3.
        QScrollEvent scroll(QPointF(0, 3.4 * row), QPointF(), QScrollEvent::ScrollUpdated);
        QCoreApplication::sendEvent(buttons->viewport(), &scroll);
        EXPECT_EQ(buttons->ScrollBarPos(), 3);
        // A target far past the end stops at the last position.
        QScrollEvent beyond(QPointF(0, 1000.0 * row), QPointF(), QScrollEvent::ScrollFinished);
        QCoreApplication::sendEvent(buttons->viewport(), &beyond);
        EXPECT_EQ(buttons->ScrollBarPos(), buttons->ScrollBarMax());
        chooser.close();
    });
}

TEST_F(ResourceChooser, ReInitStartsTheShowingWindowOver)
{
    // Declared outside Run, so the added book stays loaded until the window listing it has closed.
    TFixtureModules modules;
    Run(rkAll, [&](TFormResourceChooser &chooser) {
        // A filter is set and a book is added behind the window's back, so a window that was not
        // rebuilt would still show the "x" and lack the book.
        chooser.SetFilterText(QStringLiteral("x"));
        modules.AddBook(QStringLiteral("Extra"), QStringLiteral("EXTRA"));
        TFormResourceChooser::ReInitGlobalFormIfVisible();
        EXPECT_TRUE(chooser.FilterText().isEmpty());
        EXPECT_NE(chooser.FindItem(BookModules.back()), nullptr);
        chooser.close();
    });
}

} // namespace
