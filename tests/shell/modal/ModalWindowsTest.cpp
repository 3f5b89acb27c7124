// Every window the program shows modally, opened as a user opens it (from the main window, from a tool window and from
// inside another modal window) in the running program under a window manager: a click into the main window (and into
// the window it was opened from) leaves it on top of them, its button and Escape close it, a window that keeps its
// place opens again exactly where it was, and then the window it blocked answers again. One start of the program for
// the whole table; every wait is for an event.
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"
#include "tests/shell/modal/ScreenBars.h"
#include "tests/shell/modal/XDesktop.h"
#include "tests/support/RemadeWindows.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/UserEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovFormBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int WaitMs = 30000;

bool WaitUntil(const std::function<bool()> &condition)
{
    return RunEventsUntil(condition, WaitMs);
}

// The window's X window. (QWidget::winId can name an old one: a window whose flags change is made anew.)
uint32_t Id(const QWidget &window)
{
    return uint32_t(window.windowHandle() ? window.windowHandle()->winId() : window.winId());
}

void Trigger(TMain &main, const char *name)
{
    if (auto *action = main.findChild<QAction *>(QLatin1String(name)))
        action->trigger();
    else
        qWarning("no action %s", name);
}

// How the user closes the window: its button, Escape, the close button of its title bar.
enum class TClosing { Button, Escape, TitleBar };

// One window shown modally. Open opens it from the window it blocks, as the user does, and returns once it closed;
// outer is the modal window of the case named by Within while that shows.
struct TModalCase
{
    const char *Name;
    const char *Within;
    std::function<void(TMain &main, QWidget *outer)> Open;
    // The outer window steps aside while this one shows, and comes back, still modal, when it closes.
    bool HidesOuter = false;
    // Escape closes it as its button does. (Preferences leave Escape to their lists until the focus left one.)
    bool EscapeCloses = true;
    // It keeps its place: opened again, it is exactly where it was.
    bool KeepsPlace = false;
    // How it is closed the first time (the second time with Escape where that closes it, else again so).
    TClosing First = TClosing::Button;
};

// The button that closes the window without changing anything: Cancel, else Close, else the only way out.
QAbstractButton *CloseButton(QWidget &window)
{
    if (auto *box = qobject_cast<QMessageBox *>(&window)) {
        if (box->escapeButton())
            return box->escapeButton();
        const QList<QAbstractButton *> buttons = box->buttons();
        return buttons.isEmpty() ? nullptr : buttons.back();
    }
    if (auto *dialog = dynamic_cast<TovDlg_Base *>(&window)) {
        if (dialog->CancelButton() && dialog->CancelButton()->isVisible())
            return dialog->CancelButton();
    }
    if (auto *box = window.findChild<QDialogButtonBox *>()) {
        for (const auto role : {QDialogButtonBox::Cancel, QDialogButtonBox::Close, QDialogButtonBox::No})
            if (QAbstractButton *button = box->button(role); button && button->isVisible())
                return button;
    }
    QList<QAbstractButton *> named;
    for (const QString &text : {QStringLiteral("Cancel"), QStringLiteral("Close"), QStringLiteral("OK")}) {
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (button->window() == &window && button->isVisible() && button->isEnabled() &&
                button->text().remove(u'&') == text)
                return button;
        }
    }
    return nullptr;
}

// Hands each modal window, once it shows, to the next inspection queued (run from the window's own modal loop); a
// window nobody expects is recorded and closed.
class TModalWindows : public QObject
{
public:
    TModalWindows() { qApp->installEventFilter(this); }
    ~TModalWindows() override { qApp->removeEventFilter(this); }

    void Next(std::function<void(QWidget &window)> inspect) { FQueue.push_back(std::move(inspect)); }
    bool AllSeen() const { return FQueue.empty(); }
    QStringList Unexpected;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow() ||
            window->windowModality() == Qt::NonModal || FInspected.contains(window))
            return QObject::eventFilter(watched, event);
        FInspected.append(window);
        std::function<void(QWidget &)> inspect;
        if (!FQueue.empty()) {
            inspect = std::move(FQueue.front());
            FQueue.pop_front();
        }
        const QPointer<QWidget> shown(window);
        QMetaObject::invokeMethod(
            this,
            [this, shown, inspect] {
                if (!shown)
                    return;
                if (inspect) {
                    inspect(*shown);
                } else {
                    Unexpected.append(shown->windowTitle());
                    shown->close();
                }
                FInspected.removeAll(shown.data());
                FInspected.removeAll(nullptr);
            },
            Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::deque<std::function<void(QWidget &)>> FQueue;
    QList<QPointer<QWidget>> FInspected;
};

} // namespace

class TModalWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void staysOnTopAndCloses_data();
    void staysOnTopAndCloses();
    void mainWindowDrawsItsBarsAfterMinimiseAndResize();

private:
    TMain &Main() const { return *FRun->Main(); }
    const TModalCase *Case(const QString &name) const;
    // A point of target's client area that none of the windows over it covers.
    bool FreePoint(const QWidget &target, const QList<const QWidget *> &over, QPoint &point) const;
    // Clicks target where nothing covers it and waits for the window manager to deal with the click; then the window
    // must lie above every window of blocked, in that order. Empty when so, else what went wrong.
    QString ClickAndCheckOrder(const QWidget &target, const QList<const QWidget *> &order);
    // Inspects the shown modal window (blocked: the windows under it, the main window first) and closes it; place:
    // where the X server had the window's own rectangle once it was active.
    QString Inspect(QWidget &window, const QList<const QWidget *> &blocked, TClosing closing, QRect &place);
    // After the window closed: the window it was opened from is the active one again and answers.
    QString Answers(const QList<const QWidget *> &blocked);
    // Opens the case's window twice (closing it with its button, then with Escape) from the window it blocks.
    QString RunCase(const TModalCase &modal, QWidget *outer, const QList<const QWidget *> &blocked);

    std::unique_ptr<TUserEnvironment> FUser;
    std::unique_ptr<TLXProgram> FRun;
    std::unique_ptr<TXDesktop> FDesktop;
    std::unique_ptr<TModalWindows> FWindows;
    // Windows made anew while they show: none, from the start on.
    std::unique_ptr<TRemadeWindows> FRemade;
    std::vector<TModalCase> FCases;
};

const TModalCase *TModalWindowsTest::Case(const QString &name) const
{
    for (const TModalCase &modal : FCases)
        if (name == QLatin1String(modal.Name))
            return &modal;
    return nullptr;
}

bool TModalWindowsTest::FreePoint(const QWidget &target, const QList<const QWidget *> &over, QPoint &point) const
{
    // Where the X server has the windows; a window over the target counts with room for its frame.
    const QRect area = FDesktop->OnScreen(target).adjusted(40, 40, -40, -40);
    for (const QPoint candidate : {area.bottomLeft(), area.bottomRight(), area.topRight(), area.topLeft(),
                                   QPoint(area.center().x(), area.bottom()), QPoint(area.right(), area.center().y())}) {
        bool covered = false;
        for (const QWidget *window : over)
            covered = covered || FDesktop->OnScreen(*window).adjusted(-30, -40, 30, 30).contains(candidate);
        if (!covered) {
            point = candidate;
            return true;
        }
    }
    return false;
}

QString TModalWindowsTest::ClickAndCheckOrder(const QWidget &target, const QList<const QWidget *> &order)
{
    const qsizetype at = order.indexOf(&target);
    QPoint point;
    if (!FreePoint(target, order.mid(at + 1), point))
        return QStringLiteral("no free point of %1 to click").arg(target.windowTitle());
    FDesktop->Click(point);
    if (!FDesktop->SyncWithWindowManager())
        return QStringLiteral("the window manager did not answer");
    // Qt answers the blocked window's activation by activating the modal window again; that ends with it active.
    if (!WaitUntil([&] { return FDesktop->ActiveWindow() == Id(*order.back()); }))
        return QStringLiteral("%1 is not active after a click into %2")
            .arg(order.back()->windowTitle(), target.windowTitle());
    if (!FDesktop->SyncWithWindowManager())
        return QStringLiteral("the window manager did not answer");
    const QList<uint32_t> stacking = FDesktop->Stacking();
    for (qsizetype i = 1; i < order.size(); ++i) {
        const qsizetype below = stacking.indexOf(Id(*order[i - 1]));
        const qsizetype above = stacking.indexOf(Id(*order[i]));
        if (below < 0 || above < 0 || above < below)
            return QStringLiteral("after a click into %1, %2 lies under %3 (transient for %4)")
                .arg(target.windowTitle(), order[i]->windowTitle(), order[i - 1]->windowTitle())
                .arg(FDesktop->TransientFor(Id(*order[i])), 0, 16);
    }
    return {};
}

QString TModalWindowsTest::Inspect(QWidget &window, const QList<const QWidget *> &blocked, TClosing closing,
                                   QRect &place)
{
    const QPointer<QWidget> shown(&window);
    const QString title = window.windowTitle();
    QList<const QWidget *> order = blocked;
    order.append(&window);
    QString failure;
    // Shown as the user sees it: active, its pages loaded (a window is made anew when its browser first shows), no
    // cover over it (the form's own, or a "Loading..." panel of the window's).
    if (!WaitUntil([&] {
            if (!shown)
                return true;
            for (const TFrameResourceView *view : shown->findChildren<TFrameResourceView *>())
                if (view->isVisible() && (!view->IsLoaded() || view->IsLoading() || view->IsCovered()))
                    return false;
            for (const QString &cover : {QStringLiteral("BasePanelCover"), QStringLiteral("PanelCover")})
                if (const QWidget *panel = shown->findChild<QWidget *>(cover); panel && panel->isVisible())
                    return false;
            return QApplication::activeModalWidget() == shown && FDesktop->ActiveWindow() == Id(*shown);
        }))
        failure = QStringLiteral("%1 did not become the active window").arg(title);
    if (shown)
        place = QRect(FDesktop->ToScreen(Id(*shown), QPoint(0, 0)), shown->size());
    // A click into the main window, then into the window it was opened from.
    QList<const QWidget *> clicked{blocked.front()};
    if (blocked.size() > 1)
        clicked.append(blocked.back());
    for (const QWidget *target : clicked)
        if (failure.isEmpty() && shown)
            failure = ClickAndCheckOrder(*target, order);
    if (failure.isEmpty() && shown) {
        if (closing == TClosing::Escape) {
            FDesktop->PressEscape();
        } else if (closing == TClosing::TitleBar) {
            FDesktop->CloseWindow(Id(*shown));
        } else if (QAbstractButton *button = CloseButton(*shown)) {
            FDesktop->Click(FDesktop->ToScreen(*shown, button->mapTo(shown, button->rect().center())));
        } else {
            // A window without a button of its own closes with the close button of its title bar.
            FDesktop->CloseWindow(Id(*shown));
        }
    }
    if (failure.isEmpty() && !WaitUntil([&] { return !shown || !shown->isVisible(); }))
        failure = QStringLiteral("%1 did not close with %2")
                      .arg(title, closing == TClosing::Escape     ? QStringLiteral("Escape")
                                  : closing == TClosing::TitleBar ? QStringLiteral("the close button of its title bar")
                                                                  : QStringLiteral("its button"));
    // Whatever happened, the window goes, so that the program goes on.
    if (shown && shown->isVisible())
        shown->close();
    return failure;
}

QString TModalWindowsTest::Answers(const QList<const QWidget *> &blocked)
{
    const QWidget *back = blocked.back();
    const QWidget *expectedModal = blocked.size() > 1 ? back : nullptr;
    if (!WaitUntil([&] {
            return QApplication::activeModalWidget() == expectedModal && FDesktop->ActiveWindow() == Id(*back);
        }))
        return QStringLiteral("%1 is not active again").arg(back->windowTitle());
    if (back != &Main())
        return {};
    // The main window answers: its Help menu opens under a click and closes on Escape.
    QMenuBar *bar = Main().findChild<QMenuBar *>();
    QAction *help = nullptr;
    for (QAction *action : bar->actions())
        if (action->text().remove(u'&') == QStringLiteral("Help"))
            help = action;
    FDesktop->Click(FDesktop->ToScreen(Main(), bar->mapTo(&Main(), bar->actionGeometry(help).center())));
    if (!WaitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }))
        return QStringLiteral("the main window's menu does not open");
    FDesktop->PressEscape();
    if (!WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }))
        return QStringLiteral("the main window's menu does not close");
    return {};
}

QString TModalWindowsTest::RunCase(const TModalCase &modal, QWidget *outer, const QList<const QWidget *> &blocked)
{
    QList<QRect> places;
    const TClosing second = modal.EscapeCloses ? TClosing::Escape : modal.First;
    for (const TClosing closing : {modal.First, second}) {
        QString failure;
        bool seen = false;
        FWindows->Next([&](QWidget &window) {
            seen = true;
            QRect place;
            failure = Inspect(window, modal.HidesOuter ? blocked.first(1) : blocked, closing, place);
            places.append(place);
        });
        modal.Open(Main(), outer);
        if (!seen)
            return QStringLiteral("%1 did not open").arg(QLatin1String(modal.Name));
        if (failure.isEmpty())
            failure = Answers(blocked);
        if (!failure.isEmpty())
            return failure;
    }
    if (modal.KeepsPlace && places.size() == 2 && places[0] != places[1])
        return QStringLiteral("%1 opened at %2,%3 and then at %4,%5")
            .arg(QLatin1String(modal.Name))
            .arg(places[0].x())
            .arg(places[0].y())
            .arg(places[1].x())
            .arg(places[1].y());
    return {};
}

void TModalWindowsTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server and a window manager (scripts/with-window-manager)");
    FUser = std::make_unique<TUserEnvironment>();
    FDesktop = std::make_unique<TXDesktop>();
    QVERIFY(FDesktop->Available());
    {
        // The first start's welcome has been seen (it is a case of the table itself).
        TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        store.WriteInteger(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), 0);
        store.UpdateFile();
    }
    FWindows = std::make_unique<TModalWindows>();
    FRemade = std::make_unique<TRemadeWindows>();
    FRun = std::make_unique<TLXProgram>();
    QCOMPARE(FRun->Start({QStringLiteral("lectrix")}), -1);
    QSignalSpy finished(FRun->Main(), &TMain::StartupFinished);
    QVERIFY(Main().FirstIdleDone() || finished.wait(WaitMs));
    // The splash fades out after the first idle pass; it stays above every window until it has gone.
    QVERIFY(WaitUntil([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(),
                            [](const QWidget *window) { return qobject_cast<const TFormSplashScreen *>(window); });
    }));
    QCoreApplication::processEvents();
    // The main window on the left of the screen, room beside it.
    Main().showNormal();
    Main().setGeometry(40, 60, 1100, 820);
    QVERIFY(WaitUntil([this] { return FDesktop->ActiveWindow() == Id(Main()); }));
    QVERIFY2(FWindows->Unexpected.isEmpty(), qPrintable(FWindows->Unexpected.join(u", ")));
    QVERIFY2(FRemade->Remade.isEmpty(), qPrintable(FRemade->Remade.join(u", ")));

    const auto action = [](const char *name) { return [name](TMain &main, QWidget *) { Trigger(main, name); }; };
    FCases = {
        {"Installed Modules", nullptr, action("ActionShowInstalledModules"), false, true, true},
        {"System Information", nullptr, action("SystemInformation1"), false, true, true},
        {"About Lectrix", nullptr, action("ActionAbout")},
        {"Preferences", nullptr, action("ActionPrefs"), false, false, true},
        {"Search Bible", nullptr, action("ActionSearchBible")},
        {"Select Library Module", nullptr, action("ActionResourceChooser")},
        {"Copy Verses", nullptr, action("ActionCopyVerses")},
        {"Export Verses", nullptr, action("ActionExportVerses")},
        {"Copy Range of Comments", nullptr, action("ActionCopyCommentRange")},
        {"Copy Range of Book Entries", nullptr, action("ActionCopyBookRange")},
        {"Display Verses", nullptr, action("ActionPopVerseList")},
        {"Add a New Reading Plan", nullptr, action("ActionDesignReadingPlan")},
        {"Configure Module Sets", nullptr, action("ActionDefineSets")},
        {"Configure Audio Bibles", nullptr, action("ActionConfigureBibleAudio"), false, true, true},
        {"Save, Load, or Restore Settings", nullptr, action("ActionSaveLoadSettings")},
        {"Reference Pattern Search", nullptr, action("ActionRefPatternSearch")},
        {"Find Related Verses", nullptr, action("ActionRelatedVerseSearch")},
        {"Bible margin links", nullptr, action("ActionConfigureBibleMarginLinks"), false, false},
        {"Configure Verse Widgets", nullptr, action("ActionConfigureVerseWidgets"), false, false},
        {"Bookmark Titles", nullptr, action("ActionSetTitles")},
        {"Verse Export Formatting", nullptr, action("ActionConfigureFormat")},
        // The box of a search that found nothing, with OK and Help: the close button of its title bar, then Escape.
        {"No verses found", nullptr,
         [](TMain &main, QWidget *) {
             main.ExecuteBibleSearch(QStringLiteral("xyzzyq"), QStringLiteral("KJV"), false, nullptr);
         },
         false, true, false, TClosing::TitleBar},
        {"Module Information from the chooser", "Select Library Module",
         [](TMain &, QWidget *outer) {
             auto *chooser = static_cast<TFormResourceChooser *>(outer);
             TButtonItem *item = chooser->FindItem(ReferenceBible);
             if (chooser->PreparePopupMenu(item))
                 chooser->PUModInfo->trigger();
         }},
        {"Individual panel properties from Preferences", "Preferences",
         [](TMain &, QWidget *outer) {
             auto *link = outer->findChild<QLabel *>(QStringLiteral("RzURLLabelIndividualPanels"));
             QVERIFY(link);
             const QPointF point(2, 2);
             QMouseEvent release(QEvent::MouseButtonRelease, point, link->mapToGlobal(point), Qt::LeftButton,
                                 Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(link, &release);
         },
         true},
    };
}

void TModalWindowsTest::cleanupTestCase()
{
    FWindows.reset();
    FRemade.reset();
    if (FRun) {
        Main().close();
        FRun->Finish();
        FRun.reset();
    }
    FDesktop.reset();
    FUser.reset();
}

void TModalWindowsTest::staysOnTopAndCloses_data()
{
    QTest::addColumn<QString>("name");
    for (const TModalCase &modal : FCases)
        QTest::newRow(modal.Name) << QString::fromLatin1(modal.Name);
}

void TModalWindowsTest::staysOnTopAndCloses()
{
    QFETCH(QString, name);
    const TModalCase *modal = Case(name);
    QVERIFY(modal);
    QString failure;
    if (!modal->Within) {
        failure = RunCase(*modal, nullptr, {&Main()});
    } else {
        // The outer window is opened as its own case does; the case runs inside it, which then closes with Escape.
        const TModalCase *outer = Case(QLatin1String(modal->Within));
        QVERIFY(outer);
        bool seen = false;
        FWindows->Next([&](QWidget &window) {
            seen = true;
            const QPointer<QWidget> shown(&window);
            if (!WaitUntil([&] { return !shown || FDesktop->ActiveWindow() == Id(window); }))
                failure = QStringLiteral("%1 did not become the active window").arg(window.windowTitle());
            if (failure.isEmpty())
                failure = RunCase(*modal, &window, {&Main(), &window});
            if (shown && shown->isVisible() && outer->EscapeCloses) {
                FDesktop->PressEscape();
            } else if (QAbstractButton *button = shown ? CloseButton(*shown) : nullptr) {
                FDesktop->Click(FDesktop->ToScreen(Id(*shown), button->mapTo(shown, button->rect().center())));
            }
            if (!WaitUntil([&] { return !shown || !shown->isVisible(); }))
                shown->close();
        });
        outer->Open(Main(), nullptr);
        QVERIFY2(seen, qPrintable(QStringLiteral("%1 did not open").arg(QLatin1String(outer->Name))));
        if (failure.isEmpty())
            failure = Answers({&Main()});
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(FWindows->AllSeen(), "a window that should have opened did not");
    QVERIFY2(FWindows->Unexpected.isEmpty(), qPrintable(FWindows->Unexpected.join(u", ")));
    const QStringList remade = std::exchange(FRemade->Remade, {});
    QVERIFY2(remade.isEmpty(), qPrintable(QStringLiteral("made anew while shown: %1").arg(remade.join(u", "))));
}

void TModalWindowsTest::mainWindowDrawsItsBarsAfterMinimiseAndResize()
{
    // After every modal window above has come and gone (among them windows the program asks a text in, which once gave
    // the main window's bars native windows of their own), the main window draws its menu bar, tool bar and status bar
    // on the screen, also after a minimise and restore and after a resize.
    QVERIFY(FDesktop->SyncWithWindowManager());
    QString failure = BarsNotShown(*FDesktop, Main(), {});
    if (failure.isEmpty()) {
        const QPoint placed = FDesktop->ToScreen(Id(Main()), QPoint());
        FDesktop->Minimize(Id(Main()));
        QVERIFY(WaitUntil([this] { return Main().isMinimized(); }));
        Main().showNormal();
        Main().activateWindow();
        // The window manager draws the frame growing back into place first.
        QVERIFY(WaitUntil([&] {
            return FDesktop->ActiveWindow() == Id(Main()) && FDesktop->ToScreen(Id(Main()), QPoint()) == placed;
        }));
        failure = BarsNotShown(*FDesktop, Main(), {});
        if (!failure.isEmpty())
            failure += QStringLiteral(" after a minimise and restore");
    }
    if (failure.isEmpty())
        failure = BarsNotShownAfterResizing(*FDesktop, Main(), {});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TModalWindowsTest test;
    return RunQtTest(&test, argc, argv);
}

#include "ModalWindowsTest.moc"
