// The module tree on the default library: both views and their rows, the text filter and its labels, check marks
// and their one notification, writing a module set, picking with Enter, keys, sorting by adjusted titles, the
// shortcut column and a scroll asked for before the tree shows.
#include "engine/bible/LX5Bible.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "platform/Exception.h"
#include "platform/StringLists.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "tests/panels/choosers/ChoosersTestSupport.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WidgetEvents.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class ResourceTreeList : public TChoosersTest
{
protected:
    void SetUp() override
    {
        TChoosersTest::SetUp();
        Frame = std::make_unique<TFrameResourceTreeList>();
        Frame->resize(520, 420);
    }

    void TearDown() override
    {
        Frame.reset();
        TChoosersTest::TearDown();
    }

    // The check list of the Module Sets editor.
    void InitCheckList() { Frame->Init(vtModuleType, true, true, true, true, true, false, true, false, false, false); }
    // The pick-one list of one kind, as a select button accepting only that kind opens it.
    void InitSelection(bool bibles, bool books, bool commentaries)
    {
        Frame->Init(vtModuleSelection, bibles, books, commentaries, false, true, false, false, false, true, true);
    }

    QTreeView *Tree() const { return Frame->VirtualStringTree1; }
    TResourceTreeModel *Model() const { return Frame->Model(); }

    // The rows a user sees, top to bottom: the abbreviation column, modules indented by two blanks under kinds.
    QStringList VisibleRows() const
    {
        QStringList rows;
        const std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
            for (int row = 0; row < Model()->rowCount(parent); ++row) {
                if (Tree()->isRowHidden(row, parent))
                    continue;
                const QModelIndex index = Model()->index(row, 0, parent);
                rows << QString(depth * 2, u' ') + index.data().toString();
                if (Tree()->isExpanded(index))
                    walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return rows;
    }

    TResourceNode *Kind(TResourceTreeKind kind) const
    {
        for (const auto &node : Model()->Kinds()) {
            if (node->Kind == kind)
                return node.get();
        }
        return nullptr;
    }

    void Show()
    {
        Frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame.get()));
        // Under a window manager the activation comes later; only a widget of the active window has the focus.
        ASSERT_TRUE(ActivateWindowForInput(Frame.get()));
    }

    std::unique_ptr<TFrameResourceTreeList> Frame;
};

TEST_F(ResourceTreeList, CheckListGroupsTheDefaultLibraryByKind)
{
    InitCheckList();
    EXPECT_EQ(VisibleRows(), QStringList({"Bibles", "  KJV", "  KJVSL", "  WEB", "Books and Dictionaries", "  Nave",
                                          "  StrGrk", "  StrHeb", "Commentaries", "  MHCC"}));
    EXPECT_EQ(Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Abbreviation"));
    EXPECT_EQ(Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Title"));
    EXPECT_TRUE(Kind(rtkBibles)->HasCheckBox);
    EXPECT_TRUE(Kind(rtkBibles)->Tristate);
    EXPECT_TRUE(Frame->NoneChecked(true));
    // Without module shortcuts the shortcut column stays hidden.
    EXPECT_TRUE(Tree()->header()->isSectionHidden(TResourceTreeModel::colShortcut));
    EXPECT_THROW(Frame->GetSelectedModulePtr(), Exception);
}

TEST_F(ResourceTreeList, SelectionListsOneKindFlatAndSeveralUnderTheirKinds)
{
    InitSelection(true, false, false);
    EXPECT_EQ(VisibleRows(), QStringList({"KJV", "KJVSL", "WEB"}));
    EXPECT_EQ(Tree()->indentation(), 0);
    EXPECT_FALSE(Model()->index(0, 0).data(Qt::CheckStateRole).isValid());

    Frame->SetModuleSelectForceParentVisible(true);
    InitSelection(false, true, true);
    EXPECT_EQ(VisibleRows(),
              QStringList({"Books and Dictionaries", "  Nave", "  StrGrk", "  StrHeb", "Commentaries", "  MHCC"}));
    EXPECT_EQ(Frame->GetSelectedModulePtr(), TLXModuleRef());
}

TEST_F(ResourceTreeList, TextFilterLabelsBoldSpansAndNoMatch)
{
    InitCheckList();
    Show();
    Frame->SetFilterText(QStringLiteral("kj"));
    EXPECT_EQ(Frame->FilterText(), QStringLiteral("kj"));
    // Kinds without a match stay, collapsed and disabled.
    EXPECT_EQ(VisibleRows(),
              QStringList({"Bibles (2 matching items.)", "  KJV", "  KJVSL",
                           "Books and Dictionaries (No matching items.)", "Commentaries (No matching items.)"}));
    EXPECT_EQ(Frame->LabelFilterInfo->text(), QStringLiteral("2 matching items."));
    // The first module left is selected and focused, and the kinds have no check boxes while filtered.
    EXPECT_EQ(Frame->CurrentSelectedModule(), TLXModuleRef(Library->KJV));
    EXPECT_FALSE(Kind(rtkBibles)->HasCheckBox);
    EXPECT_FALSE(Kind(rtkBooks)->Enabled);

    Frame->SetChecked(Library->KJV, true);
    Frame->SetFilterText(QStringLiteral("no such module"));
    EXPECT_EQ(Frame->LabelFilterInfo->text(), QStringLiteral("No matching items. (ESC to clear text filter)"));
    for (const auto &kind : Model()->Kinds()) {
        EXPECT_FALSE(kind->Enabled);
        EXPECT_FALSE(kind->HasCheckBox);
        EXPECT_FALSE(Tree()->isExpanded(Model()->IndexOf(kind.get())));
    }
    // Escape in the box clears the text: boxes come back with states from their modules.
    QTest::keyClick(Frame->ButtonedEditFilter(), Qt::Key_Escape);
    EXPECT_TRUE(Frame->FilterText().isEmpty());
    EXPECT_TRUE(Frame->LabelFilterInfo->text().isEmpty());
    EXPECT_TRUE(Kind(rtkBibles)->HasCheckBox);
    EXPECT_EQ(Kind(rtkBibles)->Check, Qt::PartiallyChecked);
    EXPECT_EQ(VisibleRows().size(), 10);
}

TEST_F(ResourceTreeList, EmptyBookListGivesADisabledKindAndSavesNothingForBooks)
{
    const TLXDictionaryModuleArray books = BookModules;
    BookModules.clear();
    InitCheckList();
    BookModules = books;
    const TResourceNode *booksKind = Kind(rtkBooks);
    ASSERT_NE(booksKind, nullptr);
    EXPECT_FALSE(booksKind->Enabled);
    EXPECT_FALSE(booksKind->HasCheckBox);
    EXPECT_EQ(Model()->rowCount(Model()->IndexOf(booksKind)), 0);
    EXPECT_FALSE(Model()->flags(Model()->IndexOf(booksKind)).testFlag(Qt::ItemIsEnabled));
    Tree()->expand(Model()->IndexOf(booksKind));
    EXPECT_FALSE(Tree()->isExpanded(Model()->IndexOf(booksKind)));

    Frame->CheckAll(true);
    TLXReferenceSet set;
    Frame->SaveChecklistToRefset(set);
    EXPECT_EQ(set.ReferenceList().Items(), QStringList({"?BIBLES", "?COMMENTARIES"}));
}

TEST_F(ResourceTreeList, SavedSetsUseKindMarkersOnlyWithKindBoxes)
{
    InitCheckList();
    for (TLXBibleModule *bible : BibleModules)
        Frame->SetChecked(bible, true);
    Frame->SetChecked(Library->Nave, true);
    EXPECT_TRUE(Frame->GetChecked(&BibleModules));
    EXPECT_FALSE(Frame->GetChecked(&BookModules));
    TLXReferenceSet withKinds;
    Frame->SaveChecklistToRefset(withKinds);
    EXPECT_EQ(withKinds.ReferenceList().Items(), QStringList({"?BIBLES", Library->Nave->Title()}));

    // The visible-tabs page of the preferences: no kind boxes, every checked module by its title.
    Frame->Init(vtModuleType, true, true, true, false, true, true, false, false, false, false);
    EXPECT_TRUE(Frame->GetChecked(Library->KJV));
    EXPECT_FALSE(Model()->flags(Model()->IndexOf(Model()->ModuleNodes().front())).testFlag(Qt::ItemIsEnabled));
    for (TLXBibleModule *bible : BibleModules)
        Frame->SetChecked(bible, true);
    TLXReferenceSet withoutKinds;
    Frame->SaveChecklistToRefset(withoutKinds);
    QStringList titles;
    for (TLXBibleModule *bible : BibleModules)
        titles << bible->Title();
    titles.sort(Qt::CaseInsensitive);
    EXPECT_EQ(withoutKinds.ReferenceList().Items(), titles);
}

TEST_F(ResourceTreeList, OneNotificationForAKindBoxThatChecksTenModules)
{
    TFixtureModules modules;
    for (int i = 0; i < 7; ++i)
        modules.AddBook(QStringLiteral("Fixture Book %1").arg(i), QStringLiteral("FIX%1").arg(i));
    ASSERT_EQ(BookModules.size(), 10u);
    InitCheckList();
    Show();
    QSignalSpy notified(Frame.get(), &TFrameResourceTreeList::CheckStateChangedByUser);
    const QModelIndex booksKind = Model()->IndexOf(Kind(rtkBooks));
    QStyleOptionViewItem option;
    option.initFrom(Tree());
    option.rect = Tree()->visualRect(booksKind);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box = Tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Tree());
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(notified.count(), 0) << "the notification comes after the click has been handled";
    RunEventsUntil([&] { return notified.count() > 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(notified.count(), 1);
    for (TLXDictionaryModule *book : BookModules)
        EXPECT_TRUE(Frame->GetChecked(book));
    EXPECT_EQ(Kind(rtkBooks)->Check, Qt::Checked);

    // A double click on a module's row (beside its box) toggles it; the frame's own writes notify nobody.
    const QRect nave = Tree()->visualRect(Model()->IndexOf(Frame->Model()->ModuleNodes()[3], 1));
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, nave.center());
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, nave.center());
    RunEventsUntil([&] { return notified.count() > 1; });
    EXPECT_EQ(Kind(rtkBooks)->Check, Qt::PartiallyChecked);
    Frame->CheckAll(true);
    Frame->SetChecked(&BibleModules, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(notified.count(), 2);
}

TEST_F(ResourceTreeList, EnterWithOneModuleLeftPicksItOnce)
{
    InitSelection(false, true, false);
    Show();
    QSignalSpy picked(Frame.get(), &TFrameResourceTreeList::Selection);
    Frame->ButtonedEditFilter()->setFocus();
    QTest::keyClicks(Frame->ButtonedEditFilter(), QStringLiteral("gr"));
    ASSERT_EQ(Frame->VisibleModuleCount(), 1);
    QTest::keyClick(Frame->ButtonedEditFilter(), Qt::Key_Return);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(Frame->GetSelectedModulePtr(), TLXModuleRef(Library->StrGrk));

    // With more than one module left, Enter moves into the tree; Escape there clears the text, then leaves.
    QSignalSpy left(Frame.get(), &TFrameResourceTreeList::ExitSelection);
    Frame->SetFilterText(QStringLiteral("str"));
    QTest::keyClick(Frame->ButtonedEditFilter(), Qt::Key_Return);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_TRUE(Tree()->hasFocus());
    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_TRUE(Frame->FilterText().isEmpty());
    EXPECT_EQ(left.count(), 0);
    QTest::keyClick(Tree(), Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);
}

TEST_F(ResourceTreeList, TypingInTheTreeMovesToTheFilterBox)
{
    InitSelection(true, true, true);
    Show();
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_W);
    EXPECT_TRUE(Frame->ButtonedEditFilter()->hasFocus());
    EXPECT_EQ(Frame->ButtonedEditFilter()->text(), QStringLiteral("w"));
    EXPECT_EQ(Frame->ButtonedEditFilter()->cursorPosition(), 1);
    QTest::keyClicks(Frame->ButtonedEditFilter(), QStringLiteral("eb"));
    EXPECT_EQ(Frame->CurrentSelectedModule(), TLXModuleRef(Library->WEB));
    // A click on a module picks it only with SelectOnClick.
    QSignalSpy picked(Frame.get(), &TFrameResourceTreeList::Selection);
    const QRect row = Tree()->visualRect(Model()->IndexOf(Model()->ModuleNodes()[2]));
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(picked.count(), 0);
    Frame->SetSelectOnClick(true);
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(ResourceTreeList, TitlesSortUnderTheirAdjustedFirstWord)
{
    TFixtureModules modules;
    modules.AddBook(QStringLiteral("A Commentary on Romans"), QStringLiteral("AROM"));
    modules.AddBook(QStringLiteral("Bible Dictionary"), QStringLiteral("BD"));
    modules.AddBook(QStringLiteral("Dictionary of Words"), QStringLiteral("DW"));
    const TLXDictionaryModuleArray books = BookModules;
    BookModules.assign(books.end() - 3, books.end());
    InitSelection(false, true, false);
    BookModules = books;
    Frame->SetSortColumn(TResourceTreeModel::colTitle);
    auto titles = [this] {
        QStringList shown;
        for (int row = 0; row < Model()->rowCount(); ++row)
            shown << Model()->index(row, TResourceTreeModel::colTitle).data().toString();
        return shown;
    };
    EXPECT_EQ(titles(), QStringList({"Bible Dictionary", "Commentary on Romans, A", "Dictionary of Words"}));
    Frame->SetAdjustTitlesForAThe(false);
    EXPECT_EQ(titles(), QStringList({"A Commentary on Romans", "Bible Dictionary", "Dictionary of Words"}));
}

TEST_F(ResourceTreeList, ContextMenuAndShortcutColumn)
{
    GlobalCustomShortcuts.Add(scCtrl | scAlt | 'K', csaModule, Library->KJV);
    InitCheckList();
    InitSelection(true, false, false);
    EXPECT_FALSE(Tree()->header()->isSectionHidden(TResourceTreeModel::colShortcut));
    EXPECT_EQ(Model()->index(0, TResourceTreeModel::colShortcut).data().toString(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_LE(Tree()->header()->sectionSize(TResourceTreeModel::colShortcut), 110);

    InitCheckList();
    Show();
    std::unique_ptr<QMenu> menu(Frame->BuildContextMenu());
    QStringList captions;
    for (QAction *action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(captions,
              QStringList({"Module Information", "-", "Check All", "Uncheck All", "-", "Expand All", "Collapse All",
                           "-", "Sort by Abbreviation", "Sort by Title", "-", "Adjust Titles (A, An, The)"}));
    QSignalSpy notified(Frame.get(), &TFrameResourceTreeList::CheckStateChangedByUser);
    menu->actions()[2]->trigger();
    RunEventsUntil([&] { return notified.count() > 0; });
    EXPECT_TRUE(Frame->AllChecked(true));
    EXPECT_FALSE(menu->actions()[5]->isEnabled()) << "every kind is expanded";
}

TEST_F(ResourceTreeList, ScrollAskedBeforeShowingHappensOnShow)
{
    TFixtureModules modules;
    for (int i = 0; i < 40; ++i)
        modules.AddBook(QStringLiteral("Book %1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')));
    InitSelection(false, true, false);
    Frame->resize(400, 200);
    // Last in the sorted list: the abbreviations B00 to B39 come first.
    TLXDictionaryModule *last = Library->StrHeb;
    Frame->ScrollToNodeWithModule(last, true);
    EXPECT_EQ(Frame->CurrentSelectedModule(), TLXModuleRef(last));
    Show();
    const QModelIndex index = Model()->IndexOf(Model()->ModuleNodes().back());
    ASSERT_EQ(Model()->NodeOf(index)->Module, TLXModuleRef(last));
    RunEventsUntil([&] { return Tree()->viewport()->rect().contains(Tree()->visualRect(index)); });
    EXPECT_GT(Tree()->verticalScrollBar()->value(), 0);
}

TEST_F(ResourceTreeList, DuplicateModuleRaisesAndTheTreeStillBuilds)
{
    BookModules.push_back(Library->Nave);
    EXPECT_THROW(InitCheckList(), EListError);
    BookModules.pop_back();
    InitCheckList();
    EXPECT_TRUE(Frame->Initialized());
}

} // namespace
