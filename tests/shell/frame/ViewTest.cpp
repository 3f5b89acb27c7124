// Clone panels, showing and hiding the main panels, maximising one, zoom and font sizes, and commands whose tool is
// not built yet, in the running program.
#include "tests/shell/frame/FrameTests.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/lxForm_Clone.h"
#include "tests/shell/frame/FrameFixture.h"
#include "uikit/lxDlg_WarnInfo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

namespace {

// Pixels by which edges and widths may differ in redock() and maximise() and still count as
// aligned.
constexpr int EdgeTolerance = 2;

int VerseOf(int book, int chapter, int verse)
{
    return ReferenceBible->GetVerseNum(book, chapter, verse);
}

QWidget *CommentaryWidget(TMain *main)
{
    // The widget inside the dock, not the dock itself: the tests pass it as the panel a link was
    // clicked in or a clone is made from.
    return main->DockCommentaries()->widget();
}

} // namespace

void TViewTest::ctrlClickOpensClones()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // Kept to show that a Ctrl-click leaves the main Bible panel where it was and moves only the
    // clone.
    const int before = main->FrameBible()->Verse();
    // A verse link Ctrl-clicked in MHCC and a Nave topic link: each opens in a clone at its target.
    main->LoadResourceLink(QStringLiteral("lectrix://bible/Rom8.28"), true, true, CommentaryWidget(main));
    // The spawn style is left at its default, which gives a window, so the clone is counted in
    // CloneForms() and not in ClonePanels().
    QCOMPARE(static_cast<int>(main->CloneForms().size()), 1);
    auto *bibleClone = main->CloneForms().front()->findChild<TFrameBibleView *>();
    QVERIFY(bibleClone && bibleClone->IsClonedFrame());
    QCOMPARE(bibleClone->Verse(), VerseOf(45, 8, 28));
    QCOMPARE(main->FrameBible()->Verse(), before);
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    main->LoadResourceLink(QStringLiteral("lectrix://book+Nave/ABRAHAM"), true, true, CommentaryWidget(main));
    // New clones go to the end of the list: the Bible clone was at the front, and the book clone
    // is read from the back.
    QCOMPARE(static_cast<int>(main->CloneForms().size()), 2);
    auto *bookClone = main->CloneForms().back()->findChild<TFrameDictView *>();
    QVERIFY(bookClone && bookClone->IsClonedFrame());
    QCOMPARE(bookClone->CurrentDictionary(), nave);
    // Entry() is an index into the titles. value() gives an empty string for an index out of
    // range, so a wrong entry fails the comparison instead of reading past the list.
    QCOMPARE(nave->EntryTitles().value(bookClone->Entry()), QStringLiteral("ABRAHAM"));
    QVERIFY(main->CloneForms().back()->isVisible());
}

void TViewTest::cloneStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("0 a window of its own") << 0;
    QTest::newRow("1 docked beside the results") << 1;
    QTest::newRow("2 floating") << 2;
    // Any number without a style of its own must act as 0 does; 7 is the sample.
    QTest::newRow("other values give a window") << 7;
}

void TViewTest::cloneStyles()
{
    QFETCH(int, style);
    TUserEnvironment user;
    // Stored before the run starts, so that the program reads the style as a setting left from an
    // earlier session.
    StoreInteger(QStringLiteral("Layout"), QStringLiteral("ClonePanelSpawnStyle"), style);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // Books is maximised only for the docked style, where the clone needs the results panel back
    // in the arrangement before it can join it.
    if (style == 1)
        main->MaximizePanel(main->DockBooks());
    // Near the mouse at the right edge of the screen: the clone still lies inside the work area.
    const QRect work = main->screen()->availableGeometry();
    // Only 3 pixels remain to the right of the mouse, so a clone simply placed there would run
    // over the edge. It has to be shifted left to pass the work area checks below.
    QCursor::setPos(work.right() - 3, work.center().y());
    ILXViewer *clone = main->SpawnClonePanel(main->DockBibles()->widget(), true, true);
    QVERIFY(clone);
    // Docked and floating clones are dock widgets listed in ClonePanels(); the other values make
    // forms listed in CloneForms(). The checks differ accordingly.
    if (style == 1 || style == 2) {
        QCOMPARE(static_cast<int>(main->ClonePanels().size()), 1);
        QDockWidget *dock = main->ClonePanels().front();
        QCOMPARE(dock->isFloating(), style == 2);
        if (style == 1) {
            // The maximised arrangement came back before the clone docked beside the results.
            QVERIFY(!main->MaximizedPanel());
            // Beside the results means as a tab in the same group, which tabifiedDockWidgets()
            // lists.
            QVERIFY(main->DockingSite()->tabifiedDockWidgets(main->DockResults()).contains(dock));
        } else {
            QVERIFY(work.contains(dock->geometry()));
        }
    } else {
        QCOMPARE(static_cast<int>(main->CloneForms().size()), 1);
        TLXForm_Clone *form = main->CloneForms().front();
        // Without a parent widget the form is independent: Qt would keep an owned window above the
        // main one and destroy it along with it.
        QVERIFY(form->isWindow() && !form->parentWidget());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral(" - Lectrix")));
        // geometry() leaves out the window frame, so this measures the inside of the form.
        QVERIFY2(work.contains(form->geometry()),
                 qPrintable(QStringLiteral("%1 %2").arg(form->x()).arg(form->width())));
        // The caller gives the caption alone; the form adds the program name after it.
        form->SetCloneCaption(QStringLiteral("Clone Panel"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Clone Panel - Lectrix"));
    }
    // The View menu lists the clone; closing a clone window drops it, closing all of them empties the list.
    main->ViewMenuClick();
    QMenu *cloned = main->MainMenu()->findChild<QMenu *>(QStringLiteral("MenuClonedPanels"));
    QVERIFY(cloned->menuAction()->isVisible());
    // Only a window is closed one by one here. A docked or floating clone skips this and is left
    // for the command that closes all clones.
    if (!main->CloneForms().empty()) {
        main->CloneForms().front()->close();
        QVERIFY(main->CloneForms().empty());
        // ViewMenuClick brings the menu up to date, so it is called again before the submenu's
        // visibility is read.
        main->ViewMenuClick();
        QVERIFY(!cloned->menuAction()->isVisible());
    }
    // For the window styles the only clone is already closed, so the command also has to cope with
    // empty lists. For dock clones the wait allows for removal after the trigger returns.
    main->Action(QStringLiteral("ActionCloseClonePanels"))->trigger();
    QVERIFY(WaitUntil([main]() { return main->ClonePanels().empty() && main->CloneForms().empty(); }));
}

void TViewTest::closeClonesOfModule()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // Style 0 makes two windows, one for commentaries and one for Bibles; style 2 then adds a
    // floating commentary clone. The module is thus open in both lists, and closing its clones
    // must search both.
    ClonePanelSpawnStyle = 0;
    QVERIFY(main->SpawnClonePanel(CommentaryWidget(main), true, false));
    QVERIFY(main->SpawnClonePanel(main->DockBibles()->widget(), true, false));
    ClonePanelSpawnStyle = 2;
    QVERIFY(main->SpawnClonePanel(CommentaryWidget(main), true, false));
    QCOMPARE(static_cast<int>(main->CloneForms().size()), 2);
    QCOMPARE(static_cast<int>(main->ClonePanels().size()), 1);
    main->CloseClonePanelsWithModule(FindCommentaryByShortTitle(QStringLiteral("MHCC")));
    QCOMPARE(static_cast<int>(main->CloneForms().size()), 1);
    // The window that remains must be the Bible clone, not just any one of the two.
    QVERIFY(main->CloneForms().front()->findChild<TFrameBibleView *>());
    QVERIFY(main->ClonePanels().empty());
}

void TViewTest::redock_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("panel");
    // The candidate is the neighbour the panel must return to, and the region is the side of it:
    // "Books" and "below" mean that the panel comes back under Books.
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("region");
    QTest::newRow("Commentaries in layout 1 below Books") << 1 << "Commentaries"
                                                          << "Books"
                                                          << "below";
    QTest::newRow("Books in layout 1 above Commentaries") << 1 << "Books"
                                                          << "Commentaries"
                                                          << "above";
    QTest::newRow("Bibles in layout 1 above Results") << 1 << "Bibles"
                                                      << "Results"
                                                      << "above";
    QTest::newRow("Bibles in layout 0 above Commentaries") << 0 << "Bibles"
                                                           << "Commentaries"
                                                           << "above";
    QTest::newRow("Commentaries in layout 0 below Bibles") << 0 << "Commentaries"
                                                           << "Bibles"
                                                           << "below";
    QTest::newRow("Books in layout 0 below Results") << 0 << "Books"
                                                     << "Results"
                                                     << "below";
}

void TViewTest::redock()
{
    QFETCH(int, layout);
    QFETCH(QString, panel);
    QFETCH(QString, candidate);
    QFETCH(QString, region);
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    main->ApplyBuiltInLayout(layout);
    // Docks get their final sizes only once the layout has settled, and the panel's return is
    // judged by geometry.
    QVERIFY(run.WaitForLayout());
    const auto dock = [main](const QString &name) -> QDockWidget * {
        if (name == u"Bibles")
            return main->DockBibles();
        if (name == u"Books")
            return main->DockBooks();
        if (name == u"Commentaries")
            return main->DockCommentaries();
        // Any other name means Results, which occurs in the rows only as a neighbour.
        return main->DockResults();
    };
    // There is no case for Results here: a name other than Bibles or Books toggles Commentaries. A
    // new row can therefore use Results as the candidate but not as the panel.
    const auto toggle = [main](const QString &name) {
        const QString action = name == u"Bibles"  ? QStringLiteral("ActionViewBible")
                               : name == u"Books" ? QStringLiteral("ActionViewDict")
                                                  : QStringLiteral("ActionViewComment");
        main->Action(action)->trigger();
    };
    // The same command hides the panel and then shows it again, which makes the program choose a
    // place for it.
    toggle(panel);
    QVERIFY(!dock(panel)->isVisible());
    toggle(panel);
    QVERIFY(run.WaitForLayout());
    QVERIFY(dock(panel)->isVisible());
    const QRect moved = dock(panel)->geometry();
    const QRect beside = dock(candidate)->geometry();
    // QRect::bottom() is the last row inside the rectangle: a neighbour from 0 with height 300
    // ends at 299, so a panel starting at 300 counts as below. The left edges must agree too,
    // which rules out a panel in another column.
    if (region == u"below")
        QVERIFY2(moved.top() > beside.bottom() && std::abs(moved.left() - beside.left()) <= EdgeTolerance,
                 qPrintable(QStringLiteral("%1,%2 %3,%4")
                                .arg(moved.left())
                                .arg(moved.top())
                                .arg(beside.left())
                                .arg(beside.bottom())));
    else
        QVERIFY2(moved.bottom() < beside.top() && std::abs(moved.left() - beside.left()) <= EdgeTolerance,
                 qPrintable(QStringLiteral("%1,%2 %3,%4")
                                .arg(moved.left())
                                .arg(moved.bottom())
                                .arg(beside.left())
                                .arg(beside.top())));
}

void TViewTest::maximise()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    // Taken before maximising, to compare with the geometry after the arrangement is brought back.
    const QRect booksBefore = main->DockBooks()->geometry();
    const QRect biblesBefore = main->DockBibles()->geometry();
    main->Action(QStringLiteral("ActionMaxBooks"))->trigger();
    QVERIFY(run.WaitForLayout());
    QCOMPARE(main->MaximizedPanel(), main->DockBooks());
    QVERIFY(!main->DockBibles()->isVisible() && !main->DockCommentaries()->isVisible());
    // Hiding the other panels is not enough: Books must also take up the width they left.
    QVERIFY(std::abs(main->DockBooks()->width() - main->DockingSite()->width()) <= EdgeTolerance);
    main->UpdateActions();
    QVERIFY(main->Action(QStringLiteral("ActionMaxBooks"))->isChecked());
    // Closing the maximised panel brings the arrangement back instead.
    main->DockBooks()->close();
    QVERIFY(run.WaitForLayout());
    QVERIFY(!main->MaximizedPanel());
    QVERIFY(main->DockBooks()->isVisible() && main->DockBibles()->isVisible());
    // Compared exactly, without the edge tolerance: the former arrangement has to come back as it
    // was, not as a similar new one.
    QCOMPARE(main->DockBooks()->geometry(), booksBefore);
    QCOMPARE(main->DockBibles()->geometry(), biblesBefore);
    // Hiding a panel while another is maximised restores the arrangement first.
    main->MaximizePanel(main->DockBibles());
    main->HideCommentary();
    QVERIFY(run.WaitForLayout());
    QVERIFY(!main->MaximizedPanel());
    // Maximising Bibles had hidden Commentaries already, so its absence alone proves nothing.
    // Books being back shows that the arrangement was restored, and Commentaries missing from it
    // shows that the hide came after.
    QVERIFY(main->DockBooks()->isVisible() && !main->DockCommentaries()->isVisible());
}

void TViewTest::zoomAndFonts()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    // The percentage shown is counted from the screen's own zoom by adding, not multiplying: with
    // a screen zoom of 125, a shown 150 is a GlobalZoomPct of 175.
    const int screen = ScreenZoomPercent();
    QCOMPARE(GlobalZoomPct, screen);
    // The status button cycles 100 %, 125 %, 150 % and back.
    QToolButton *button = main->ZoomStatusButton();
    // The cycle starts from 100, so the first click gives 125. The last two values check the step
    // back to 100 and that the cycle then begins again.
    for (const int shown : {125, 150, 100, 125}) {
        button->click();
        QCOMPARE(GlobalZoomPct - screen + 100, shown);
        // The zoom value changes within the click, but the button's text is refreshed later and
        // has to be waited for.
        QVERIFY(WaitUntil([&]() { return button->text() == QStringLiteral("%1%").arg(shown); }));
    }
    // 400 is the upper limit and the screen's own zoom the lower one; a step beyond either leaves
    // the value unchanged.
    main->SetGlobalIEZoomPct(400);
    main->Action(QStringLiteral("ActionZoomIn"))->trigger();
    QCOMPARE(GlobalZoomPct, 400);
    main->SetGlobalIEZoomPct(screen);
    main->Action(QStringLiteral("ActionZoomOut"))->trigger();
    QCOMPARE(GlobalZoomPct, screen);
    // One visible view more than 10 % away: the caption loses its percentage and a click only equalises.
    TFrameResourceView *odd = dynamic_cast<TFrameBibleView *>(main->FrameBible())->View();
    // Only loaded pages are compared: wait for a second one beside the Bible's.
    QVERIFY(WaitUntil([&]() {
        int loaded = 0;
        for (TFrameResourceView *view : main->findChildren<TFrameResourceView *>())
            loaded += view->isVisible() && view->IsLoaded() ? 1 : 0;
        return loaded >= 2;
    }));
    QVERIFY(main->GetAllVisiblePanelZoomsEqual());
    odd->SetZoomPct(screen + 30);
    QVERIFY(!main->GetAllVisiblePanelZoomsEqual());
    main->ViewMenuClick();
    QCOMPARE(main->MainMenu()->findChild<QMenu *>(QStringLiteral("ZoomViewMenuItem"))->title(), QStringLiteral("Zoom"));
    button->click();
    // The global zoom was at the screen's value already. Had the click also moved the cycle on, it
    // would now be 25 higher.
    QCOMPARE(GlobalZoomPct, screen);
    QVERIFY(main->GetAllVisiblePanelZoomsEqual());
    main->ViewMenuClick();
    QCOMPARE(main->MainMenu()->findChild<QMenu *>(QStringLiteral("ZoomViewMenuItem"))->title(),
             QStringLiteral("Zoom (100%)"));
    QVERIFY(main->Action(QStringLiteral("ActionZoomResetAll"))->isChecked());

    // Font sizes move by one point between 6 and 20; the default font does not count for the limits.
    QAction *plus = main->Action(QStringLiteral("ActionFontPlus"));
    QAction *minus = main->Action(QStringLiteral("ActionFontMinus"));
    const int bibleSize = BibleViewProperties.Font.Size;
    plus->trigger();
    // The minimum covers a start size that is already 20, where the step must change nothing.
    QCOMPARE(BibleViewProperties.Font.Size, std::min(20, bibleSize + 1));
    for (int32_t *size : {&BibleViewProperties.Font.Size, &VerseListViewProperties.Font.Size,
                          &BookViewProperties.Font.Size, &CommentaryViewProperties.Font.Size})
        *size = 20;
    // The default font still has room upward at 10, so if it counted for the limits, the plus
    // command would stay enabled with the four views at 20.
    DefaultFontSize = 10;
    main->UpdateActions();
    QVERIFY(!plus->isEnabled());
    QVERIFY(minus->isEnabled());
    // Qt ignores a trigger on a disabled action, so the size must stay at 20 rather than become
    // 21.
    plus->trigger();
    QCOMPARE(BibleViewProperties.Font.Size, 20);
    for (int32_t *size : {&BibleViewProperties.Font.Size, &VerseListViewProperties.Font.Size,
                          &BookViewProperties.Font.Size, &CommentaryViewProperties.Font.Size})
        *size = 6;
    // The enabled states follow the sizes only when UpdateActions runs, so it is called after each
    // direct change to them.
    main->UpdateActions();
    QVERIFY(plus->isEnabled());
    QVERIFY(!minus->isEnabled());
}

void TViewTest::verseAndTopicGuides()
{
    TUserEnvironment user;
    // The switch has to be in the settings before the run starts, so that it is in force for the
    // first typed reference.
    StoreString(QStringLiteral("Sync"), QStringLiteral("SyncGTVVerseGuide"), QStringLiteral("1"));
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // Guides are found by the start of their title, since the rest of it may vary. A second guide
    // would lengthen the list, which is what the waits below look for.
    const auto verseGuides = [main]() {
        QStringList titles;
        for (QDockWidget *dock : main->DockingSite()->findChildren<QDockWidget *>())
            if (dock->windowTitle().startsWith(QStringLiteral("Verse Guide")))
                titles.append(dock->windowTitle());
        return titles;
    };
    // Typed references with the guide kept in step show one Verse Guide, following the last reference.
    for (const QString &reference : {QStringLiteral("John 3:16"), QStringLiteral("Gen 1:1-5")}) {
        main->OmniSearchBox()->setText(reference);
        // Setting the text alone starts nothing; the Return key submits the reference as a user
        // would.
        QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    }
    QVERIFY(run.WaitForLayout());
    QVERIFY(WaitUntil([&]() { return verseGuides().size() == 1; }));
    // A Topic Guide link and a Verse Guide click reach their tools, not a "not available" message.
    main->SetStatusText(QString(), false);
    main->LoadResourceLink(QStringLiteral("lectrix://tvg/grace"), false, true, nullptr);
    // The status was emptied before the link was loaded, so a message found here comes from this
    // link and not from an earlier step.
    QVERIFY2(!main->StatusText().contains(QStringLiteral("not available")), qPrintable(main->StatusText()));
    // With this value a Ctrl-click on a verse link goes to the Verse Guide instead of opening a
    // clone. The guide already open is used again, so the count below stays at 1.
    VerseLinkCtrlClickAction = 1;
    main->LoadResourceLink(QStringLiteral("lectrix://bible/John3.16"), true, true, CommentaryWidget(main));
    QVERIFY2(!main->StatusText().contains(QStringLiteral("not available")), qPrintable(main->StatusText()));
    QVERIFY(WaitUntil([&]() { return verseGuides().size() == 1; }));
}

void TViewTest::statusHintsAndFlicks()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // Each hint is paired with the status text it must give: the first line only, cut at either
    // kind of line break and trimmed, and nothing at all for a hint written in HTML.
    const std::pair<QString, QString> hints[] = {
        {QStringLiteral("  First line  \nsecond line"), QStringLiteral("First line")},
        {QStringLiteral("Only\rline"), QStringLiteral("Only")},
        {QStringLiteral("<b>HTML</b> hint"), QString()},
    };
    for (const auto &[hint, shown] : hints) {
        QStatusTipEvent tip(hint);
        // sendEvent delivers at once and leaves the event with its caller, so it can live on the
        // stack and the status can be read on the next line.
        QCoreApplication::sendEvent(main, &tip);
        QCOMPARE(main->StatusText(), shown);
    }
    // A status text set on purpose stays while hints come and go, and clears with an empty hint.
    main->SetStatusText(QStringLiteral("Searching..."), true);
    QStatusTipEvent other(QStringLiteral("Some control"));
    QCoreApplication::sendEvent(main, &other);
    QCOMPARE(main->StatusText(), QStringLiteral("Searching..."));
    // The braces matter: with round brackets this line would declare a function named none instead
    // of creating an event.
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(main, &none);
    QCOMPARE(main->StatusText(), QString());
    // Flicks: vertical ones are left to the default handling.
    const QPoint onBible = main->DockBibles()->mapToGlobal(main->DockBibles()->rect().center());
    // The point is in screen coordinates, and the last two arguments are the horizontal and
    // vertical directions. The return value tells whether the window took the flick for itself.
    QVERIFY(!main->HandleFlick(onBible, 0, 1));
    QVERIFY(main->HandleFlick(onBible, 1, 0));
    QVERIFY(main->HandleFlick(onBible, -1, 0));
}

void TViewTest::lockedDragOffersCustomization()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    // The test relies on the layout starting out locked, with docks that cannot float; otherwise a
    // drag would move the panel instead of bringing up the offer.
    QVERIFY(LayoutLocked);
    QVERIFY(!(main->DockBibles()->features() & QDockWidget::DockWidgetFloatable));
    QWidget *bar = main->DockBibles()->titleBarWidget();
    int offers = 0;
    const auto drag = [&](bool answerYes, bool stopOffers) {
        // The answer is scheduled before the mouse moves, because the offer is modal and would
        // hold this function until someone closes it. The timer fires inside the dialog's own
        // event loop; if no such dialog is active, it does nothing.
        QTimer::singleShot(0, [&offers, answerYes, stopOffers]() {
            auto *box = qobject_cast<TFormWarnInfo *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++offers;
            // The box is ticked before the button is clicked, since the click ends the dialog and
            // with it the chance to change the answer.
            box->CheckBoxNoShowAgain->setChecked(stopOffers);
            (answerYes ? box->OKBtn : box->CancelBtn)->click();
        });
        // The pointer moves 50 pixels right and 35 down with the button held, far enough to count
        // as a drag and not as a click.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        QTest::mouseMove(bar, QPoint(80, 40));
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
    };
    TMessageRecorder messages;
    drag(false, false);
    // Declining without the tick changes nothing: the layout stays locked and the next drag offers
    // again.
    QCOMPARE(offers, 1);
    QVERIFY(LayoutLocked);
    QVERIFY(WarnOfferLayoutCustom);
    drag(false, true);
    QCOMPARE(offers, 2);
    QVERIFY(!WarnOfferLayoutCustom);
    // The drag would answer yes, but the offer was switched off before it. The count stays at 2
    // because no dialog appears to be answered.
    drag(true, false);
    QCOMPARE(offers, 2);
    // Switched on again by hand, so that the accepting answer gets its dialog and can unlock the
    // layout.
    WarnOfferLayoutCustom = true;
    drag(true, false);
    QCOMPARE(offers, 3);
    QVERIFY(!LayoutLocked);
    QVERIFY(main->DockBibles()->features() & QDockWidget::DockWidgetFloatable);
    // One message over all the drags: the declined offers give none, and only the accepted one
    // announces the change.
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts.front().startsWith(QStringLiteral("Layout customization is now enabled")));
    // Splitters: 5 pixels, 30 with the touch-size switch.
    const auto splitter = [main]() {
        // The width is asked of the docking site's own style, which is where the splitter size has
        // to take effect.
        return main->DockingSite()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr,
                                                         main->DockingSite());
    };
    QCOMPARE(splitter(), 5);
    UseBigSplitters = true;
    // Changing the switch alone does not resize anything; this call applies it to the splitters.
    main->SetAqSplitterSizes();
    QCOMPARE(splitter(), 30);
}

void TViewTest::closingCoversTheWindowWhileItsPagesGo()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    // The viewer is handed out as an interface, and the cast reaches the concrete panel, whose
    // View() holds the web page.
    auto *bible = dynamic_cast<TFrameBibleView *>(main->FrameBible());
    QWidget *page = bible->View()->findChild<QWebEngineView *>();
    QVERIFY(page);
    // The panels' pages go while the window is still up: it shows its cover instead of them.
    bool gone = false;
    // Both flags are written by reference from the handler below, so the page must be destroyed
    // during Close(), while they are still in scope. They start false, so a handler that never ran
    // fails the test.
    bool covered = false;
    // The signal comes from the end of the page's destruction, so the handler must not use the
    // page and asks only the main window. It records the state at that very moment; after Close()
    // it would be too late to see it.
    connect(page, &QObject::destroyed, this, [&gone, &covered, main] {
        gone = true;
        covered = main->isVisible() && main->CoverPanel() && main->CoverPanel()->isVisibleTo(main);
    });
    run.Close();
    // Checked before the cover, so that a page that never went is told apart from one that went
    // uncovered.
    QVERIFY(gone);
    QVERIFY(covered);
}
