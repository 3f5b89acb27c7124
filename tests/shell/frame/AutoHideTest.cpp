// Auto-hidden panels, verse guides kept with layouts and the touch-size splitters, in the running program.
#include "tests/shell/frame/FrameTests.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "shell/LXDockAutoHide.h"
#include "shell/LXDockTitleBar.h"
#include "shell/LXResultsPanels.h"
#include "shell/lxDlg_CustomLayoutManager.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "tests/shell/frame/FrameFixture.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QEnterEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointingDevice>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Drives the whole program through its docking panels and checks where they end up, what is stored
// and what a restart brings back. Each test writes its settings first, then starts a TFrameRun on
// a TUserEnvironment, because the program has to find them when it starts. The helpers above the
// tests turn pins, tabs and panel positions into yes-or-no answers, with rectangles compared in
// screen coordinates. Tests about restarts put the first run in a block of its own: leaving the
// block closes the program, and a second run on the same user then reads what was stored. Slides
// and layout changes finish over later events, hence WaitForLayout and the polling checks.
const QString LayoutStore = QStringLiteral("Software\\Lectrix\\CustomLayout");

// Call it before TFrameRun::Start. Both values are needed for pins: a start without the first
// leaves AllowAutoHide false, and a locked layout takes the pins away.
void StoreAutoHideAllowed()
{
    StoreString(QStringLiteral("Layout"), QStringLiteral("AllowAutoHide"), QStringLiteral("1"));
    StoreString(QStringLiteral("Layout"), QStringLiteral("LayoutLocked"), QStringLiteral("0"));
}

// Null when the panel has no caption bar of this type. The tests click the result directly, so
// they count on every panel they pin having one.
QToolButton *PinOf(QDockWidget *dock)
{
    auto *titleBar = qobject_cast<TLXDockTitleBar *>(dock->titleBarWidget());
    return titleBar ? titleBar->PinButton() : nullptr;
}

// Asks isHidden() and not isVisible(): a pin counts as offered unless it was itself hidden, even
// while the panel around it is not on screen.
bool PinOffered(QDockWidget *dock)
{
    QToolButton *pin = PinOf(dock);
    return pin && !pin->isHidden();
}

// Docked where the site shows it, not floating and not on a side bar.
bool Docked(TMain *main, QDockWidget *dock)
{
    return !main->AutoHidePanels()->IsAutoHidden(dock) && !dock->isFloating() && dock->isVisible() &&
           main->DockingSite()->dockWidgetArea(dock) != Qt::NoDockWidgetArea;
}

// In global coordinates, so that it can be compared with OnScreen() of a widget at any depth of
// the window.
QRect SiteOnScreen(TMain *main)
{
    return {main->DockingSite()->mapToGlobal(QPoint(0, 0)), main->DockingSite()->size()};
}

QRect OnScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// Slid all the way out: shown, laid over the site along its side.
bool SlidOut(TMain *main, QDockWidget *dock, TAutoHideSide side)
{
    // False while the panel is still moving, so callers poll it with QTRY_VERIFY after starting a
    // slide.
    if (!dock->isVisible() || main->AutoHidePanels()->OutPanel() != dock)
        return false;
    const QRect site = SiteOnScreen(main);
    const QRect panel = OnScreen(dock);
    const bool alongSide = side == TAutoHideSide::Right ? panel.right() == site.right() : panel.left() == site.left();
    // Touching the edge is not enough: the panel must also span the full height of the site, and
    // the width limit rejects a narrow strip that already lies along the side.
    return alongSide && panel.top() == site.top() && panel.height() == site.height() && panel.width() > 100;
}

void Hover(QWidget *widget)
{
    // The real cursor is moved as well as the event sent, so that code asking for the cursor
    // position also finds it over the widget. The event goes straight to the widget and does not
    // depend on the platform reporting the move.
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
    QEnterEvent enter(widget->rect().center(), widget->rect().center(), widget->mapToGlobal(widget->rect().center()));
    QApplication::sendEvent(widget, &enter);
}

// Call it before the dialog is opened, since opening it blocks the caller until it is closed. The
// zero timer then fires inside the dialog's own event loop; when it fires too early, it queues
// itself again until the dialog is the active modal window.
void AnswerSaveLayoutDialog(const QString &title)
{
    QTimer::singleShot(0, [title]() {
        auto *dialog = qobject_cast<TFormCustomLayoutManager *>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerSaveLayoutDialog(title);
            return;
        }
        dialog->RzComboBoxTitle->setEditText(title);
        dialog->OKBtn->click();
    });
}

// Verse lists use the same tree class, so each tree is tested: with one list and one guide open,
// the result has one entry.
QList<TFrameSearchResultsTree *> VerseGuides(TMain *main)
{
    QList<TFrameSearchResultsTree *> guides;
    for (TFrameSearchResultsTree *tree : main->DockingSite()->findChildren<TFrameSearchResultsTree *>())
        if (TLXResultsPanels::IsVerseGuideTree(tree))
            guides.append(tree);
    return guides;
}

// Asks the style with the docking site as the widget, so the answer is the splitter width in force
// for this window.
int SplitterExtent(TMain *main)
{
    return main->DockingSite()->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr,
                                                     main->DockingSite());
}

} // namespace

// Two runs share one user: the first hides the Books panel and ends with it slid out, the second
// must find it hidden on the same side and dock it again.
void TAutoHideTest::panelHiddenHoveredPinnedAcrossRestart()
{
    TUserEnvironment user;
    // Lives across both runs, so a message box in either is answered at once instead of blocking,
    // and its text shows up in the failure output.
    TMessageRecorder messages;
    StoreAutoHideAllowed();
    {
        TFrameRun run;
        QVERIFY2(run.Start(), qPrintable(messages.Texts.join(u'\n')));
        TMain *main = run.Main();
        QVERIFY(run.WaitForLayout());
        QDockWidget *books = main->DockBooks();
        QVERIFY(PinOffered(books) && PinOffered(main->DockBibles()));
        // Taken before the Books panel leaves, to prove below that the commentaries under it grow
        // into the freed space.
        const int commentariesHeight = main->DockCommentaries()->height();
        // "Bible on Left": the Books panel at the top right goes to the right side bar.
        PinOf(books)->click();
        TLXDockAutoHide *autoHide = main->AutoHidePanels();
        QVERIFY(autoHide->IsAutoHidden(books));
        QCOMPARE(autoHide->SideOf(books), TAutoHideSide::Right);
        QVERIFY(!books->isVisible());
        TLXAutoHideTab *tab = autoHide->TabOf(books);
        QVERIFY(tab && tab->isVisible());
        QVERIFY(autoHide->SideBar(TAutoHideSide::Right)->isVisible());
        QVERIFY(!autoHide->SideBar(TAutoHideSide::Left)->isVisible());
        QVERIFY(run.WaitForLayout());
        QTRY_VERIFY(main->DockCommentaries()->height() > commentariesHeight);

        // Hovered, it slides out over the panels; the focus going to the Bible panel sends it back.
        Hover(tab);
        QTRY_VERIFY(SlidOut(main, books, TAutoHideSide::Right));
        // Moving the focus elsewhere is what sends a hovered panel back; the tab must keep it
        // auto-hidden and not dock it.
        QVERIFY(FocusBiblePanel(main));
        QTRY_VERIFY(!books->isVisible());
        QVERIFY(autoHide->IsAutoHidden(books));
        // Clicked, it slides out with the keyboard focus in it.
        QCursor::setPos(SiteOnScreen(main).center());
        tab->click();
        QTRY_VERIFY(SlidOut(main, books, TAutoHideSide::Right));
        QTRY_VERIFY(books->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == books);
    }
    // Read after the block, when the run's destructor has closed the program. The panel was slid
    // out at that moment, and it still has to be stored as auto-hidden.
    QCOMPARE(StoredString(QStringLiteral("LastLayout"), QStringLiteral("AutoHidePanels"), QString(), LayoutStore),
             QStringLiteral("{78FB6111-B2C7-4A31-8B36-944358952C14}"));
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        // The recorder still holds the texts of the first run, so this covers both starts and the
        // first close.
        QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'\n')));
        QVERIFY(run.WaitForLayout());
        QDockWidget *books = main->DockBooks();
        TLXDockAutoHide *autoHide = main->AutoHidePanels();
        QVERIFY(autoHide->IsAutoHidden(books));
        QCOMPARE(autoHide->SideOf(books), TAutoHideSide::Right);
        QVERIFY(!books->isVisible());
        // Pinned from its slid-out caption bar, it is docked where it was: beside the Bible panel, above the
        // commentaries.
        autoHide->SlideOut(books, true);
        QVERIFY(PinOffered(books));
        PinOf(books)->click();
        QVERIFY(Docked(main, books));
        // A docked panel has no tab, and the side bar goes away with its last one.
        QVERIFY(!autoHide->TabOf(books));
        QVERIFY(!autoHide->SideBar(TAutoHideSide::Right)->isVisible());
        QVERIFY(run.WaitForLayout());
        QTRY_VERIFY(books->geometry().left() > main->DockBibles()->geometry().right());
        // Geometries are relative to the docking site, so the two panels can be compared directly.
        QVERIFY(books->geometry().bottom() < main->DockCommentaries()->geometry().top());
    }
}

// Takes one auto-hidden panel through a keyboard action, custom and built-in layouts, the layout
// lock and the setting itself. The steps build on each other: the Bible panel hidden at the start
// is the one saved, restored and finally docked by the lock.
void TAutoHideTest::lockKeysAndCustomLayouts()
{
    TUserEnvironment user;
    StoreAutoHideAllowed();
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    TLXDockAutoHide *autoHide = main->AutoHidePanels();
    QDockWidget *bibles = main->DockBibles();
    QDockWidget *commentaries = main->DockCommentaries();
    PinOf(bibles)->click();
    QCOMPARE(autoHide->SideOf(bibles), TAutoHideSide::Left);
    // Alt+2 on the auto-hidden Bible panel slides it out with the focus.
    main->Action(QStringLiteral("ActionFocusBible"))->trigger();
    QTRY_VERIFY(SlidOut(main, bibles, TAutoHideSide::Left));
    QTRY_VERIFY(bibles->isAncestorOf(QApplication::focusWidget()));

    // Saved with a custom layout, undone by a built-in layout, and back with the custom layout.
    AnswerSaveLayoutDialog(QStringLiteral("Hidden Bible"));
    // Returns once the answer queued above has clicked OK, so the new layout can be read from the
    // list on the next line.
    main->ShowSaveLayoutDialog();
    const QString id = main->UserLayouts().front().ID;
    main->ApplyBuiltInLayout(1);
    QVERIFY(run.WaitForLayout());
    QVERIFY(Docked(main, bibles));
    main->LoadDockingLayout(id);
    QVERIFY(run.WaitForLayout());
    QVERIFY(autoHide->IsAutoHidden(bibles));
    // Hidden as a child of the window and belonging to no dock area: a panel that had merely been
    // floated or closed in its area would fail one of these checks.
    QVERIFY(!bibles->isVisible() && !bibles->isWindow());
    QCOMPARE(main->DockingSite()->dockWidgetArea(bibles), Qt::NoDockWidgetArea);

    // Locking the layout docks every auto-hidden panel and takes the pins away; unlocking offers them again.
    PinOf(commentaries)->click();
    QVERIFY(autoHide->IsAutoHidden(commentaries));
    // Cleared before the action is triggered, because nothing in this test would answer a warning.
    WarnLayoutCustom = false;
    main->Action(QStringLiteral("ActionLayoutCustom"))->trigger();
    QVERIFY(LayoutLocked);
    // The two panels became hidden in different ways, one by loading a layout and one by its pin,
    // and the lock has to dock both.
    QVERIFY(Docked(main, bibles) && Docked(main, commentaries));
    QVERIFY(!PinOffered(bibles) && !PinOffered(commentaries));
    main->Action(QStringLiteral("ActionLayoutCustom"))->trigger();
    QVERIFY(!LayoutLocked);
    QVERIFY(PinOffered(bibles));
    // Without "AllowAutoHide" no pin is offered, unlocked or not.
    AllowAutoHide = false;
    // Changing the variable alone does not touch the caption bars; this call brings the pins in
    // line with it.
    main->UpdateLayoutLocked();
    QVERIFY(!PinOffered(bibles));
    QVERIFY(!autoHide->Enabled());
}

// One row for each side, since SlidOut compares the right edges for one and the left edges for the
// other.
void TAutoHideTest::slidOutPanelLiesInsideTheMainWindow_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("sideName");
    QTest::newRow("Books, right") << QStringLiteral("Books") << QStringLiteral("Right");
    QTest::newRow("Bibles, left") << QStringLiteral("Bibles") << QStringLiteral("Left");
}

// Follows one panel through hiding, sliding out, pinning, hiding again and a maximise of another
// panel. Both times it is pinned it must return to the rectangle it had at first.
void TAutoHideTest::slidOutPanelLiesInsideTheMainWindow()
{
    QFETCH(QString, panel);
    QFETCH(QString, sideName);
    const TAutoHideSide side = AutoHideSideFromName(sideName);
    TUserEnvironment user;
    StoreAutoHideAllowed();
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    QDockWidget *dock = panel == QStringLiteral("Books") ? main->DockBooks() : main->DockBibles();
    // Kept in the site's coordinates before anything moves; both pinning steps below are measured
    // against it.
    const QRect docked = dock->geometry();
    PinOf(dock)->click();
    TLXDockAutoHide *autoHide = main->AutoHidePanels();
    QCOMPARE(autoHide->SideOf(dock), side);
    QVERIFY(run.WaitForLayout());
    autoHide->TabOf(dock)->click();
    QTRY_VERIFY(SlidOut(main, dock, side));
    // A child of the docking site in the main window, not a window of its own, drawn over the panels beside it.
    QVERIFY(!dock->isWindow());
    QCOMPARE(dock->window(), static_cast<QWidget *>(main));
    QCOMPARE(dock->parentWidget(), static_cast<QWidget *>(main->DockingSite()));
    QVERIFY(SiteOnScreen(main).contains(OnScreen(dock)));
    // A point three quarters down the panel, clear of the caption bar. In a panel 400 wide and 600
    // high the centre is (199, 299), and adding 600 / 4 gives (199, 449).
    const QPoint inside = dock->rect().center() + QPoint(0, dock->height() / 4);
    // childAt gives the topmost visible widget at that point. If a docked panel were drawn over
    // the slid-out one, a widget of that panel would come back and the next check would fail.
    QWidget *shown = main->childAt(main->mapFromGlobal(dock->mapToGlobal(inside)));
    QVERIFY(shown && (shown == dock || dock->isAncestorOf(shown)));
    const QList<QDockWidget *> panels = main->DockingSite()->findChildren<QDockWidget *>();
    // The list holds the panel itself and hidden ones too, so both are left out; one visible panel
    // underneath is enough to prove the overlap.
    const bool coversAnother = std::any_of(panels.begin(), panels.end(), [dock](const QDockWidget *other) {
        return other != dock && other->isVisible() && OnScreen(other).intersects(OnScreen(dock));
    });
    QVERIFY(coversAnother);
    // Pinned from its caption bar, it is docked exactly where it was.
    PinOf(dock)->click();
    QVERIFY(Docked(main, dock));
    QVERIFY(run.WaitForLayout());
    QTRY_COMPARE(dock->geometry(), docked);

    // Maximising another panel and restoring the arrangement leaves it on its side bar, out of the layout.
    PinOf(dock)->click();
    QVERIFY(autoHide->IsAutoHidden(dock));
    // Has to be a different panel from the hidden one, as the hidden one must stay out of the
    // maximising.
    QDockWidget *other = dock == main->DockBooks() ? main->DockBibles() : main->DockBooks();
    main->MaximizePanel(other);
    // The second call on the same panel restores the arrangement that the first one replaced.
    main->MaximizePanel(other);
    QVERIFY(run.WaitForLayout());
    QVERIFY(autoHide->IsAutoHidden(dock));
    QCOMPARE(main->DockingSite()->dockWidgetArea(dock), Qt::NoDockWidgetArea);
    QTRY_VERIFY(!dock->isVisible());
    // Pinned again, it is docked where it was.
    autoHide->Pin(dock);
    QVERIFY(Docked(main, dock));
    QVERIFY(run.WaitForLayout());
    QTRY_COMPARE(dock->geometry(), docked);
}

// The last row hides both panels of one column. With the column gone from the layout, no neighbour
// is left in it to show where the panels belong, so the place must come from what was stored.
void TAutoHideTest::pinnedAfterRestartAsBeforeIt_data()
{
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("Books") << QStringList{QStringLiteral("Books")};
    QTest::newRow("Bibles") << QStringList{QStringLiteral("Bibles")};
    QTest::newRow("Books and Commentaries, their whole column")
        << QStringList{QStringLiteral("Books"), QStringLiteral("Commentaries")};
}

// Records an arrangement in one run, ends that run with the panels auto-hidden, and expects
// pinning them in the next run to give the same arrangement. Every docked panel is compared, not
// just the pinned ones, since a neighbour that kept the freed space would be wrong too.
void TAutoHideTest::pinnedAfterRestartAsBeforeIt()
{
    QFETCH(QStringList, panels);
    TUserEnvironment user;
    StoreAutoHideAllowed();
    // Takes the window as an argument because each run has its own dock widgets; only the names
    // carry over from one run to the next.
    const auto docksOf = [&panels](TMain *main) {
        std::vector<QDockWidget *> docks;
        for (const QString &panel : panels)
            docks.push_back(panel == QStringLiteral("Books")    ? main->DockBooks()
                            : panel == QStringLiteral("Bibles") ? main->DockBibles()
                                                                : main->DockCommentaries());
        return docks;
    };
    // Where every docked panel lies, by name.
    const auto arrangement = [](TMain *main) {
        std::map<QString, QRect> places;
        for (QDockWidget *each : main->DockingSite()->findChildren<QDockWidget *>())
            if (Docked(main, each))
                places[each->objectName()] = each->geometry();
        return places;
    };
    const auto describe = [](const std::map<QString, QRect> &places) {
        QStringList text;
        for (const auto &[name, place] : places)
            text.append(QStringLiteral("%1 %2,%3 %4x%5")
                            .arg(name)
                            .arg(place.x())
                            .arg(place.y())
                            .arg(place.width())
                            .arg(place.height()));
        return text.join(QStringLiteral("; "));
    };
    // The same panels at the same places, to the pixel a restored layout may round its splits to.
    const auto same = [](const std::map<QString, QRect> &a, const std::map<QString, QRect> &b) {
        // With equal sizes, finding each name of a in b is enough to show that both hold the same
        // panels.
        if (a.size() != b.size())
            return false;
        for (const auto &[name, place] : a) {
            const auto other = b.find(name);
            if (other == b.end())
                return false;
            const QRect &o = other->second;
            // Compares edges and not sizes: a left edge at 100 matches 101 but not 102. As both
            // edges may be off by one, the widths may differ by two.
            if (std::abs(place.left() - o.left()) > 1 || std::abs(place.top() - o.top()) > 1 ||
                std::abs(place.right() - o.right()) > 1 || std::abs(place.bottom() - o.bottom()) > 1)
                return false;
        }
        return true;
    };
    std::map<QString, QRect> pinnedBefore;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QVERIFY(run.WaitForLayout());
        // Sizes of the user's own, not those of the built-in layout.
        QDockWidget *bibles = main->DockBibles();
        // Uneven amounts, so that falling back to the built-in proportions would show: a width of
        // 400 is asked to become 470, and a height of 500 to become 440.
        main->DockingSite()->resizeDocks({bibles}, {bibles->width() + 70}, Qt::Horizontal);
        main->DockingSite()->resizeDocks({bibles}, {bibles->height() - 60}, Qt::Vertical);
        QVERIFY(run.WaitForLayout());
        // The panels are hidden and pinned once before the arrangement is recorded. The reference
        // is thus itself a pinned state, and the comparison tests the restart alone.
        const std::vector<QDockWidget *> docks = docksOf(main);
        for (QDockWidget *dock : docks)
            PinOf(dock)->click();
        QVERIFY(run.WaitForLayout());
        for (QDockWidget *dock : docks)
            PinOf(dock)->click();
        QVERIFY(run.WaitForLayout());
        pinnedBefore = arrangement(main);
        // Makes sure the panels under test are in the record; one missing from both records would
        // otherwise go unnoticed.
        for (QDockWidget *dock : docks)
            QVERIFY(pinnedBefore.count(dock->objectName()));
        // Left auto-hidden when the program ends.
        for (QDockWidget *dock : docks)
            PinOf(dock)->click();
        QVERIFY(run.WaitForLayout());
    }
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    // Pinned one after another in the order they were hidden, with the layout awaited only when
    // all are back, so the places are judged for the finished arrangement.
    for (QDockWidget *dock : docksOf(main)) {
        QVERIFY(main->AutoHidePanels()->IsAutoHidden(dock));
        main->AutoHidePanels()->Pin(dock);
        QVERIFY(Docked(main, dock));
    }
    QVERIFY(run.WaitForLayout());
    // Polled, because the sizes can still settle after the last panel is placed; on failure both
    // arrangements are printed.
    QVERIFY2(WaitUntil([&]() { return same(arrangement(main), pinnedBefore); }),
             qPrintable(describe(arrangement(main)) + QStringLiteral("\nwas: ") + describe(pinnedBefore)));
}

void TAutoHideTest::warningOnTickingAutoHide_data()
{
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<bool>("stopWarning");
    QTest::newRow("Cancel unticks") << false << false;
    QTest::newRow("OK keeps it, warned again") << true << false;
    QTest::newRow("OK, not shown again") << true << true;
}

// Opens the preferences twice in one run. The first pass checks what the answer to the warning
// does, the second whether the warning comes back.
void TAutoHideTest::warningOnTickingAutoHide()
{
    QFETCH(bool, answerOk);
    QFETCH(bool, stopWarning);
    TUserEnvironment user;
    // Only the lock is stored here: AllowAutoHide must start out false, so that ticking the box is
    // a real change.
    StoreString(QStringLiteral("Layout"), QStringLiteral("LayoutLocked"), QStringLiteral("0"));
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(run.WaitForLayout());
    QVERIFY(!AllowAutoHide && WarnAutoHide);
    // Filled inside the hook and the timer while the dialogs run, and checked after they have
    // closed.
    struct TSeen
    {
        int Warnings = 0;
        QString Title;
        QString Text;
        bool TickedAfter = false;
    } seen;
    // The warning box runs modally from the tick: answered once it is up.
    const auto answerWarning = [&seen, answerOk, stopWarning]() {
        // Queued before the tick, because the click does not return until the warning is closed;
        // the timer runs in the warning's event loop.
        QTimer::singleShot(0, [&seen, answerOk, stopWarning]() {
            auto *box = qobject_cast<TFormWarnInfo *>(QApplication::activeModalWidget());
            // Reached in the second pass when the warning was switched off: no box is up, and the
            // count stays as it was.
            if (!box)
                return;
            ++seen.Warnings;
            seen.Title = box->windowTitle();
            seen.Text = box->HTMLabel->text();
            box->CheckBoxNoShowAgain->setChecked(stopWarning);
            (answerOk ? box->OKBtn : box->CancelBtn)->click();
        });
    };
    // Ticks "Allow auto-hide" on the Layout Options page of the preferences and confirms them with OK.
    const auto tickInPreferences = [&]() {
        // The hook stands in for the form's modal run: it works the page itself and returns the
        // result that the caller of the dialog gets.
        const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
            auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
            prefs.show();
            prefs.OpenPage(ppLayoutOptions);
            // In the second pass the box may still be ticked from the first. Clearing it makes the
            // click below a tick again, and this happens before an answer is queued, so that the
            // answer is kept for the tick.
            if (prefs.LOAllowAutohide->isChecked())
                prefs.LOAllowAutohide->click();
            answerWarning();
            prefs.LOAllowAutohide->click();
            // Read as soon as the click returns, thus after the warning was answered but before OK
            // applies the page.
            seen.TickedAfter = prefs.LOAllowAutohide->isChecked();
            QTest::mouseClick(prefs.OKBtn, Qt::LeftButton);
            prefs.hide();
            return prefs.ModalResult();
        });
        main->Action(QStringLiteral("ActionPrefs"))->trigger();
        // Put back at once, since the hook refers to local variables of this function.
        SetModalFormHook(previous);
    };
    tickInPreferences();
    QCOMPARE(seen.Warnings, 1);
    QCOMPARE(seen.Title, QStringLiteral("Enable Auto Hide"));
    QVERIFY2(seen.Text.contains(QStringLiteral("Auto Hide is an advanced feature")), qPrintable(seen.Text));
    // Cancel unticks the option; OK keeps it, and the panels offer their pins once the preferences are applied.
    QCOMPARE(seen.TickedAfter, answerOk);
    QCOMPARE(AllowAutoHide, answerOk);
    QCOMPARE(PinOffered(main->DockBibles()), answerOk);
    QCOMPARE(WarnAutoHide, !stopWarning);
    // Ticked again: the warning comes again unless it was asked not to.
    tickInPreferences();
    // Counted over both passes: Cancel or a plain OK gives 1 + 1 = 2, while OK with the box ticked
    // leaves it at 1.
    QCOMPARE(seen.Warnings, stopWarning ? 1 : 2);
}

// Follows the object name of the guide's dock, which serves as its stored key, through a layout
// change in the same run and through two later runs.
void TAutoHideTest::verseGuideKeptWithLayouts()
{
    TUserEnvironment user;
    StoreString(QStringLiteral("Layout"), QStringLiteral("LayoutLocked"), QStringLiteral("0"));
    // Declared outside the first block because the later runs are compared with what it found.
    int john316 = 0;
    QString guideKey;
    QString id;
    {
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        john316 = ReferenceBible->GetVerseNum(43, 3, 16);
        // A verse list in the main results panel, and a verse guide in a panel of its own.
        main->LoadVerseList({static_cast<uint16_t>(ReferenceBible->GetVerseNum(1, 1, 1))}, QStringLiteral("List"),
                            QString(), ReferenceBible);
        main->LoadVerseGuide(john316, john316, QStringLiteral("Verse Guide: John 3:16"), false);
        QVERIFY(run.WaitForLayout());
        QCOMPARE(VerseGuides(main).size(), 1);
        QDockWidget *guideDock = TMain::DockingControlOf(VerseGuides(main).front());
        // The guide must have a dock of its own: in the main results panel it would have no
        // separate key to follow.
        QVERIFY(guideDock != main->DockResults());
        guideKey = guideDock->objectName();
        AnswerSaveLayoutDialog(QStringLiteral("With guide"));
        main->ShowSaveLayoutDialog();
        id = main->UserLayouts().front().ID;
        // A custom layout is stored in a section named by its ID, and its entry has to name the
        // kind of content, not just the panel.
        QVERIFY(StoredString(id, QStringLiteral("PanelContents"), QString(), LayoutStore)
                    .contains(QStringLiteral("VerseGuide")));
        // The same run: the guide moves into a panel with its stored key.
        main->ApplyBuiltInLayout(1);
        QVERIFY(run.WaitForLayout());
        main->LoadDockingLayout(id);
        QVERIFY(run.WaitForLayout());
        QCOMPARE(VerseGuides(main).size(), 1);
        QCOMPARE(TMain::DockingControlOf(VerseGuides(main).front())->objectName(), guideKey);
        // Set just before the run ends, so that the guide made anew in a later run has John 3:16
        // as its current verse.
        LastBibleVerse = john316;
    }
    const QString stored = StoredString(QStringLiteral("LastLayout"), QStringLiteral("Panels"), QString(), LayoutStore);
    QVERIFY2(stored.contains(guideKey), qPrintable(stored));
    // The empty entry stands for the last layout, which the start itself restores; the other loads
    // the custom layout on top of it. In both cases exactly one guide may remain.
    for (const QString &layout : {QString(), id}) {
        // A later run: a new guide of the current verse takes the stored key, from the last layout and the custom
        // one alike.
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        if (!layout.isEmpty())
            main->LoadDockingLayout(layout);
        QVERIFY(run.WaitForLayout());
        QTRY_COMPARE(VerseGuides(main).size(), 1);
        QDockWidget *dock = TMain::DockingControlOf(VerseGuides(main).front());
        QCOMPARE(dock->objectName(), guideKey);
        QVERIFY(dock->isVisible());
        QVERIFY2(dock->windowTitle().startsWith(QStringLiteral("Verse Guide")), qPrintable(dock->windowTitle()));
    }
}

// Compares a run without a digitizer with one that has a pen, and checks in between that the
// choice made in the first was not stored.
void TAutoHideTest::touchSplittersOnlyWithADigitizerForTheRun()
{
    TUserEnvironment user;
    {
        // Without a touch screen or pen: no View item, 5-pixel splitters, and the preferences' box for the run.
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QVERIFY(!main->Action(QStringLiteral("ActionUseBigSplitters"))->isVisible());
        QCOMPARE(SplitterExtent(main), 5);
        bool offered = false;
        const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
            auto &prefs = *qobject_cast<TDlgPrefs *>(&form);
            prefs.show();
            prefs.OpenPage(ppMiscOptions);
            // Noted before the click, as the box has to be on offer and still unticked at that
            // point.
            offered = prefs.CheckBoxMOTempBigSplitters->isVisible() && !prefs.CheckBoxMOTempBigSplitters->isChecked();
            prefs.CheckBoxMOTempBigSplitters->click();
            QTest::mouseClick(prefs.OKBtn, Qt::LeftButton);
            prefs.hide();
            return prefs.ModalResult();
        });
        main->Action(QStringLiteral("ActionPrefs"))->trigger();
        SetModalFormHook(previous);
        QVERIFY(offered);
        QCOMPARE(SplitterExtent(main), 30);
        QVERIFY(run.WaitForLayout());
        QDockWidget *bibles = main->DockBibles();
        // QRect::right() is the last pixel inside, hence the - 1: with the Bible panel ending at
        // 399 and the Books panel starting at 430, the gap is 430 - 399 - 1 = 30.
        QTRY_COMPARE(main->DockBooks()->geometry().left() - bibles->geometry().right() - 1, 30);
    }
    // The choice lasts for the run only.
    QVERIFY(StoredString(QStringLiteral("Layout"), QStringLiteral("UseBigSplitters")).isEmpty());
    // Created before the next run starts, so that the program finds the pen among the input
    // devices at start-up.
    std::unique_ptr<QPointingDevice> pen(QTest::createTouchDevice(QInputDevice::DeviceType::Stylus));
    {
        // With a pen: the View item, 7-pixel splitters, and the next run starts without touch-size ones.
        TFrameRun run;
        QVERIFY(run.Start());
        TMain *main = run.Main();
        QAction *splitters = main->Action(QStringLiteral("ActionUseBigSplitters"));
        QVERIFY(splitters->isVisible());
        QCOMPARE(SplitterExtent(main), 7);
        // Called directly, so that the checked state is current without waiting for an idle pass.
        main->UpdateActions();
        QVERIFY(!splitters->isChecked());
        splitters->trigger();
        QCOMPARE(SplitterExtent(main), 30);
        main->UpdateActions();
        QVERIFY(splitters->isChecked());
    }
    // The other tests run without the pen.
    pen.reset();
    // Destroying the device takes it off Qt's list; a pen left there would change the splitter
    // width that later tests see.
    const auto devices = QInputDevice::devices();
    QVERIFY(std::none_of(devices.begin(), devices.end(), [](const QInputDevice *device) {
        return device->type() == QInputDevice::DeviceType::Stylus;
    }));
}
