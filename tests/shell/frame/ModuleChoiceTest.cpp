// Choosing modules in the running program: the Bible tab menu's chooser items, the library chooser, the compare
// picker and its toggle, stepping through the Bibles, the focused panel's history, showing a module per kind, a module
// set made in the editor that controls the tabs across a restart, and the select button of the paste window.
#include "tests/shell/frame/FrameTests.h"

#include "contracts/lxIntf_CommentViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "panels/lxDlg_ModuleRefSetList.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModuleFromTree.h"
#include "panels/lxDlg_SelectModulePopup.h"
#include "panels/lxDlg_UserSets.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxFrame_ModuleSetList.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXResultsPanels.h"
#include "shell/windows/lxDlg_AutoPaste.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

template <class TWindow> TWindow *OpenWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TWindow *>(window); found && found->isVisible())
            return found;
    return nullptr;
}

// Runs start, which opens a modal window and returns when it closes; during runs once inside that window's loop and
// must close it. A window it leaves open fails the test and is closed, so that a failing test never hangs.
void WhileModal(const std::function<void()> &during, const std::function<void()> &start)
{
    bool ran = false;
    QTimer::singleShot(0, qApp, [&ran, during] {
        ran = true;
        during();
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TovForm_Base *>(window);
                form && form->IsModalRunning() && form->isVisible()) {
                if (!QTest::currentTestFailed())
                    QTest::qFail("a modal window was left open", __FILE__, __LINE__);
                form->hide();
            }
    });
    start();
    QVERIFY2(ran, "no modal window opened");
}

// "Caption" of each category (with " +" when collapsed), then the short titles of its items.
QStringList ChooserLists(TFormResourceChooser &chooser)
{
    QStringList lines;
    TButtonCategories &categories = chooser.CategoryButtons1->Categories();
    for (int c = 0; c < categories.Count(); ++c) {
        lines << categories.Items(c)->Caption() + (categories.Items(c)->Collapsed() ? QStringLiteral(" +") : "");
        for (int i = 0; i < categories.Items(c)->Items().Count(); ++i)
            lines << QStringLiteral("  ") +
                         ModuleShortTitle(TFormResourceChooser::ItemModule(categories.Items(c)->Items().Items(i)));
    }
    return lines;
}

QStringList VisibleTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    return texts;
}

} // namespace

void TModuleChoiceTest::bibleTabMenuAndTheLibraryChooser()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameBibleView *bible = BiblePanel(main);
    QVERIFY(bible->PrepareTabMenu(BibleIndex(QStringLiteral("KJV"))));
    const QStringList items = VisibleTexts(bible->PopupMenuTab);
    QVERIFY2(items.contains(QStringLiteral("Select Bible...")) &&
                 items.contains(QStringLiteral("KJV in Module Sets...")),
             qPrintable(items.join(u'|')));
    // The File menu starts with the library chooser on Ctrl+M; the Bible, Book and Commentary menus with theirs.
    const auto firstItem = [main](const char *menu) {
        return main->MainMenu()->findChild<QMenu *>(QString::fromLatin1(menu))->actions().front();
    };
    QCOMPARE(firstItem("MenuFile")->text(), QStringLiteral("Select Library Module..."));
    QCOMPARE(firstItem("MenuFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    QCOMPARE(firstItem("MenuBible")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
    QCOMPARE(firstItem("MenuBook")->text(), QStringLiteral("Select Book..."));
    QCOMPARE(firstItem("MenuCommentary")->text(), QStringLiteral("Select Commentary..."));

    // "Select Bible..." of the tab menu opens the chooser with only the Bibles expanded; WEB keeps the verse.
    bible->SetVerse(ReferenceBible->GetVerseNum(43, 3, 16), false, false);
    const int verse = bible->Verse();
    QAction *chooseBible = nullptr;
    for (QAction *action : bible->PopupMenuTab->actions())
        if (action->text() == u"Select Bible...")
            chooseBible = action;
    QVERIFY(chooseBible);
    WhileModal(
        [&] {
            TFormResourceChooser *chooser = FormResourceChooser;
            QVERIFY(chooser && chooser->isVisible());
            QCOMPARE(ChooserLists(*chooser).filter(QStringLiteral("+")),
                     QStringList({"Books and Dictionaries +", "Commentaries +"}));
            chooser->ClickItem(chooser->FindItem(FindBibleByShortTitle(QStringLiteral("WEB"))), false);
        },
        [&] { chooseBible->trigger(); });
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("WEB"));
    QCOMPARE(bible->Verse(), verse);

    // Ctrl+M: every module, and "lex" leaves the two lexicons.
    QVERIFY(FocusBiblePanel(main));
    WhileModal(
        [&] {
            TFormResourceChooser *chooser = FormResourceChooser;
            QCOMPARE(chooser->windowTitle(), QStringLiteral("Select Library Module"));
            QCOMPARE(ChooserLists(*chooser),
                     QStringList({"Bibles", "  KJV", "  KJVSL", "  WEB", "  WEBSL", "Books and Dictionaries", "  Nave",
                                  "  StrGrk", "  StrHeb", "Commentaries", "  MHCC"}));
            QTest::keyClicks(chooser->CategoryButtons1, QStringLiteral("lex"));
            QCOMPARE(ChooserLists(*chooser), QStringList({"Bibles (0)", "Books and Dictionaries (2)", "  StrGrk",
                                                          "  StrHeb", "Commentaries (0)"}));
            QTest::keyClick(chooser->CategoryButtons1, Qt::Key_Escape);
            QTest::keyClick(chooser->CategoryButtons1, Qt::Key_Escape);
        },
        [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier); });
    // The User menu's chooser lists only user modules; without one it is disabled.
    QVERIFY(!main->Action(QStringLiteral("ActionChooseUserModule"))->isEnabled());
}

void TModuleChoiceTest::compareToggleAsksFirst()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameBibleView *bible = BiblePanel(main);
    QAction *toggle = main->Action(QStringLiteral("ActionToggleCompareVersion"));
    main->UpdateActions();
    // The settings remember the KJV until the user compares with another Bible.
    QCOMPARE(toggle->text(), QStringLiteral("Enable Compare Version (KJV)"));
    TPropertiesBibleView properties = bible->ActiveViewProperties();
    properties.LastCompareVersion = QStringLiteral("NIV");
    bible->SetActiveViewProperties(properties);
    main->UpdateActions();
    QCOMPARE(toggle->text(), QStringLiteral("Disable Compare Version"));
    QVERIFY(!toggle->isEnabled());

    // Without a remembered Bible that is open, the panel's toggle asks for one under its compare button.
    WhileModal(
        [&] {
            TFormSelectModuleFromTree *picker = OpenWindow<TFormSelectModuleFromTree>();
            QVERIFY(picker);
            QCOMPARE(picker->windowTitle(), QStringLiteral("Select Compare Version"));
            const QPoint under =
                bible->RzToolButtonCompare->mapToGlobal(QPoint(0, bible->RzToolButtonCompare->height()));
            QVERIFY2(qAbs(picker->geometry().top() - under.y()) <= 40,
                     qPrintable(QStringLiteral("%1 %2").arg(picker->geometry().top()).arg(under.y())));
            picker->FrameResourceTreeList1->SetFilterText(QStringLiteral("web"));
            picker->ButtonOK->click();
        },
        [&] { bible->ActionToggleCompare->trigger(); });
    QCOMPARE(bible->CurrentCompareBible(), FindBibleByShortTitle(QStringLiteral("WEB")));
    QCOMPARE(bible->View()->CompareBible, FindBibleByShortTitle(QStringLiteral("WEB")));
    main->UpdateActions();
    QCOMPARE(toggle->text(), QStringLiteral("Disable Compare Version (WEB)"));
    toggle->trigger();
    QCOMPARE(bible->CurrentCompareBible(), nullptr);
    main->UpdateActions();
    QCOMPARE(toggle->text(), QStringLiteral("Enable Compare Version (WEB)"));
    // Remembered: no question this time.
    toggle->trigger();
    QCOMPARE(bible->CurrentCompareBible(), FindBibleByShortTitle(QStringLiteral("WEB")));
    // In paragraph mode the compare text is not shown: the toggle offers the remembered version.
    bible->ActionToggleParaMode->trigger();
    QVERIFY(bible->ActiveViewProperties().ParaMode);
    main->UpdateActions();
    QCOMPARE(toggle->text(), QStringLiteral("Enable Compare Version (WEB)"));
}

void TModuleChoiceTest::bibleStepsAndPanelHistory()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameBibleView *bible = BiblePanel(main);
    QStringList order;
    for (TLXBibleModule *module : BibleModules)
        order << module->ShortTitle();
    QCOMPARE(order, QStringList({"KJV", "KJVSL", "WEB", "WEBSL"}));
    // A hidden tab comes back when its Bible is stepped to.
    const int kjvsl = BibleIndex(QStringLiteral("KJVSL"));
    QVERIFY(bible->PrepareTabMenu(kjvsl));
    bible->PopupMenuTab->findChild<QAction *>(QStringLiteral("PopupMenuItemHideTab"))->trigger();
    QVERIFY(!bible->TabBar()->isTabVisible(kjvsl));
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("KJV"));
    QAction *next = main->Action(QStringLiteral("ActionNextBible"));
    QAction *previous = main->Action(QStringLiteral("ActionPrevBible"));
    next->trigger();
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("KJVSL"));
    QVERIFY(bible->TabBar()->isTabVisible(kjvsl));
    QCOMPARE(bible->TabBar()->TabIndex(), kjvsl);
    next->trigger();
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("WEB"));
    next->trigger();
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("WEBSL"));
    next->trigger();
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("KJV"));
    previous->trigger();
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("WEBSL"));

    // Alt+Left walks the focused Bible panel back; without the focus in a panel it does nothing.
    bible->SetVerse(ReferenceBible->GetVerseNum(1, 1, 3), false, false);
    bible->SetVerse(ReferenceBible->GetVerseNum(45, 8, 28), false, false);
    const int romans = ReferenceBible->GetVerseNum(45, 8, 28);
    QCOMPARE(bible->Verse(), romans);
    QVERIFY(!bible->BackList().empty());
    main->OmniSearch()->DoFocus(false, QString());
    main->Action(QStringLiteral("ActionFocusedViewBack"))->trigger();
    QCOMPARE(bible->Verse(), romans);
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(bible->Verse(), ReferenceBible->GetVerseNum(1, 1, 3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(bible->Verse(), romans);
    // Alt+3 puts the keyboard in the book panel, where Alt+Left walks the book's own history.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::AltModifier);
    TFrameDictView *books = BookPanel(main);
    QVERIFY(WaitUntil([books]() { return books->isAncestorOf(QApplication::focusWidget()); }));
    QCOMPARE(main->GetActivePanelFrame(), books);
}

void TModuleChoiceTest::showModulePerKind()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TFrameBibleView *bible = BiblePanel(main);
    const int verse = bible->Verse();
    main->ShowModule(FindBibleByShortTitle(QStringLiteral("WEB")));
    QCOMPARE(bible->CurrentBible()->ShortTitle(), QStringLiteral("WEB"));
    QCOMPARE(bible->Verse(), verse);

    // A book opens at the entry closest to the text in the book panel's entry selector.
    TFrameDictView *books = BookPanel(main);
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    TLXDictionaryModule *greek = FindBookByShortTitle(QStringLiteral("StrGrk"));
    books->SetDictAndEntry(greek, 25, 0, 0);
    const QString shown = books->vComboEdit->EditText();
    QVERIFY(!shown.isEmpty());
    bool good = false;
    const int closest = nave->GetBestMatchingEntry(shown, good);
    main->ShowModule(nave);
    QCOMPARE(books->CurrentDictionary(), nave);
    QCOMPARE(books->Entry(), closest);
    QVERIFY(main->DockBooks()->isVisible());
    // The book shown already: only its panel comes forward, the entry stays.
    books->SetDictAndEntry(nave, 7, 0, 0);
    main->ShowModule(nave);
    QCOMPARE(books->Entry(), 7);

    // The commentary shown already keeps its entry.
    ILXCommentViewer *comment = main->FrameComment();
    const int entry = comment->Entry();
    main->ShowModule(comment->CurrentCommentary());
    QCOMPARE(comment->Entry(), entry);
    QVERIFY(main->DockCommentaries()->isVisible());
    // No module: nothing.
    main->ShowModule(TLXModuleRef());
    QCOMPARE(books->CurrentDictionary(), nave);
}

void TModuleChoiceTest::moduleSetControlsTheTabsAcrossARestart()
{
    TUserEnvironment user;
    QUuid greekGuid;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QAction *defineSets = main->Action(QStringLiteral("ActionDefineSets"));
        QVERIFY(defineSets->isVisible());
        TDialogAnswers answers;
        answers.PromptTexts = {QStringLiteral("Greek")};
        WhileModal(
            [&] {
                TFormUserSets *editor = FormUserSets;
                QVERIFY(editor && editor->isVisible());
                editor->ButtonNew->click();
                for (const char *title : {"StrGrk", "StrHeb"}) {
                    editor->FrameResourceTreeList1->SetChecked(FindBookByShortTitle(QString::fromLatin1(title)), true);
                    Q_EMIT editor->FrameResourceTreeList1->CheckStateChangedByUser();
                }
                editor->CheckBoxTabs->click();
                editor->ButtonOK->click();
            },
            [&] { defineSets->trigger(); });
        QCOMPARE(answers.Prompts.size(), size_t(1));
        TLXReferenceSet *greek = main->GetRefSetControllingTabs();
        QVERIFY(greek);
        greekGuid = greek->Guid();
        TFrameDictView *books = BookPanel(main);
        QVERIFY(books->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrGrk"))));
        QVERIFY(books->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrHeb"))));
        QVERIFY(!books->TabIsVisible(FindBookByShortTitle(QStringLiteral("Nave"))));
        QVERIFY(BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("KJV"))));
        QVERIFY(!BiblePanel(main)->TabBar()->isTabVisible(BibleIndex(QStringLiteral("WEB"))));

        // "Select Which Tabs to Show..." now opens the editor at the controlling set.
        main->UpdateActions();
        QAction *configure = main->Action(QStringLiteral("ActionTabsConfigure"));
        QVERIFY(configure->isVisible());
        WhileModal(
            [&] {
                TFormUserSets *editor = FormUserSets;
                QVERIFY(editor->isVisible());
                QCOMPARE(editor->ListBoxSetList->currentItem()->text(), QStringLiteral("Greek"));
                editor->ButtonCancel->click();
            },
            [&] { configure->trigger(); });
        QCOMPARE(main->GetRefSetControllingTabs(), greek);
        run.Close();
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(main->GetRefSetControllingTabs());
    QCOMPARE(main->GetRefSetControllingTabs()->Guid(), greekGuid);
    TFrameDictView *books = BookPanel(main);
    QVERIFY(!books->TabIsVisible(FindBookByShortTitle(QStringLiteral("Nave"))));
    QVERIFY(books->TabIsVisible(FindBookByShortTitle(QStringLiteral("StrGrk"))));
    // "Module in Module Sets" for StrGrk has Greek ticked.
    WhileModal(
        [&] {
            auto *dialog = OpenWindow<TFormModuleRefSetList>();
            QVERIFY(dialog);
            TFrameModuleSetList *list = dialog->FrameModuleSetList1;
            QCOMPARE(list->Count(), 1);
            QCOMPARE(list->Set(0)->Guid(), greekGuid);
            QVERIFY(list->Ticked(0));
            dialog->CancelBtn->click();
        },
        [&] { PanelHooks().ShowModuleRefSetList(FindBookByShortTitle(QStringLiteral("StrGrk")), true); });
}

void TModuleChoiceTest::selectButtonOfThePasteWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TDlgAutoPaste::Execute(*main, 0);
    TDlgAutoPaste *paste = TDlgAutoPaste::Instance();
    QVERIFY(paste);
    TLXModuleSelectButton *button = paste->LXModuleSelectButton1;
    QVERIFY(WaitUntil([button]() { return button->isVisible(); }));
    QCOMPARE(button->Module(), TLXModuleRef(ReferenceBible));
    QPointer<TSelectModulePopupForm> popup;
    QTimer::singleShot(0, qApp, [&] {
        popup = OpenWindow<TSelectModulePopupForm>();
        QVERIFY(popup);
        QVERIFY(button->DroppedDown());
        popup->ChooseModule(FindBibleByShortTitle(QStringLiteral("WEB")));
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(WaitUntil([button]() { return !button->DroppedDown(); }));
    QCOMPARE(button->Module(), TLXModuleRef(FindBibleByShortTitle(QStringLiteral("WEB"))));
    QCOMPARE(paste->Module(), FindBibleByShortTitle(QStringLiteral("WEB")));
    paste->close();
}

void TModuleChoiceTest::focusCommands()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(FocusBiblePanel(main));
    const auto focusIn = [](QWidget *panel) {
        return WaitUntil([panel]() { return panel->isAncestorOf(QApplication::focusWidget()); });
    };
    // No results panel yet: the verse-list commands leave the focus where it is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    QVERIFY(main->FrameBible()->ContainsControl(QApplication::focusWidget()));
    main->LoadVerseList({static_cast<uint16_t>(ReferenceBible->GetVerseNum(43, 3, 16))}, QStringLiteral("Love"),
                        QStringLiteral("Love"), ReferenceBible);
    auto *list = main->DockResults()->findChild<TFrameVerseListView *>();
    QVERIFY(list);
    QVERIFY(FocusBiblePanel(main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::AltModifier);
    QVERIFY(focusIn(list));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4, Qt::AltModifier);
    QVERIFY(focusIn(main->DockCommentaries()));
    // The verse list has no Bible selector here: its view takes the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(focusIn(list));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(WaitUntil([main]() { return BookPanel(main)->vComboEdit->hasFocus(); }));
    // Without an entry editor in the program, "Focus Editor" does nothing (it must not ask a missing editor).
    QWidget *before = QApplication::focusWidget();
    main->Action(QStringLiteral("ActionFocusEditor"))->trigger();
    QCOMPARE(QApplication::focusWidget(), before);
    // The search bar, also when its tool bar was hidden.
    main->Action(QStringLiteral("ActionViewOmniSearch"))->trigger();
    QVERIFY(!main->ToolbarPanel(QStringLiteral("RzPanelOmniSearch"))->isVisible());
    main->Action(QStringLiteral("ActionFocusQuickBibleSearch"))->trigger();
    QVERIFY(main->ToolbarPanel(QStringLiteral("RzPanelOmniSearch"))->isVisible());
    QVERIFY(WaitUntil([main]() { return main->OmniSearch()->isAncestorOf(QApplication::focusWidget()); }));
}

void TModuleChoiceTest::focusRequestRestoresTheMinimisedWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->showMinimized();
    QVERIFY(WaitUntil([main]() { return main->isMinimized(); }));
    // A verse typed elsewhere (the omni search box of another window, a study tool) asks for the Bible panel.
    main->FocusBibleOnIdle();
    QVERIFY(WaitUntil([main]() { return !main->isMinimized() && main->isVisible(); }));
    auto *bible = dynamic_cast<TFrameBibleView *>(main->FrameBible());
    QVERIFY(WaitUntil([bible]() { return bible->isAncestorOf(QApplication::focusWidget()); }));
}
