// The program's windows that show beside the main window, opened as a user opens them in the running program under a
// window manager: a click into the main window leaves each of them above it, and minimising the main window minimises
// them with it; the window manager is told a dialog of the main window for a window without a taskbar button of its
// own and an ordinary window for one with it, and keeps the window's frame buttons. The help window, a program of its
// own beside the others, does neither: the main window comes up over it. After a message box of each and the minimise,
// and after a resize, both windows show their bars on the screen as they paint them. Every case in the light and the
// dark mode, pictured from the X server before and after the click when LECTRIX_SCREENSHOTS names a folder. A modal
// window opened while the daily reading window (kept on top) shows lies above it, and the reading window is kept on
// top again after. The help window asked for from Preferences comes up above them and the main window. One start of the
// program; every wait is for an event.
#include "authoring/editor/lxForm_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"
#include "tests/shell/modal/ScreenBars.h"
#include "tests/shell/modal/XDesktop.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/RemadeWindows.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/UserEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tools/study/lxForm_ListMarkupVerses.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int WaitMs = 30000;

bool WaitUntil(const std::function<bool()> &condition)
{
    return RunEventsUntil(condition, WaitMs);
}

// The F1 key.
constexpr uint32_t XKF1 = 0xffbe;

// The window's X window. (QWidget::winId can name an old one: a window whose flags change is made anew.)
uint32_t Id(const QWidget &window)
{
    return uint32_t(window.windowHandle() ? window.windowHandle()->winId() : window.winId());
}

QSet<QWidget *> ShownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && qobject_cast<TovForm_Base *>(widget))
            shown.insert(widget);
    return shown;
}

// Runs a command of the main window and returns the window of ours that it showed, once it shows.
QWidget *OpenWith(TMain &main, const std::function<void()> &command)
{
    const QSet<QWidget *> before = ShownWindows();
    command();
    QWidget *opened = nullptr;
    WaitUntil([&] {
        const QSet<QWidget *> now = ShownWindows() - before;
        opened = now.isEmpty() ? nullptr : *now.begin();
        return opened != nullptr && opened != &main;
    });
    return opened;
}

QWidget *OpenWithAction(TMain &main, const char *action)
{
    return OpenWith(main, [&main, action] { main.Action(QLatin1String(action))->trigger(); });
}

// How a window stands to the main window on the desktop.
struct TStackingCase
{
    const char *Name;
    std::function<QWidget *(TMain &main)> Open;
    // Above the main window, transient for it and minimised with it.
    bool KeptAbove;
    // An ordinary window for the window manager (a taskbar button of its own), else a dialog of the main window.
    bool TaskbarButton;
    // Minimise and maximise buttons in its frame besides the close button.
    bool MinMaxButtons;
};

// A commentary of the user's own, for the entry editor.
bool WriteUserCommentary(const TUserEnvironment &user)
{
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    fixture.Title = QStringLiteral("My Commentary");
    fixture.ShortTitle = QStringLiteral("MYC");
    fixture.InternalID = QStringLiteral("MYC");
    fixture.Entries = {FixtureEntry(QStringLiteral("John 3:16"), {QStringLiteral("A comment.")})};
    fixture.Seed = LXModuleHashStartUserModule;
    const QString folder = user.Folder.file(QStringLiteral("Documents/Lectrix User Modules"));
    QFile out(folder + QStringLiteral("/MYC.lx5cmty"));
    return QDir().mkpath(folder) && out.open(QIODevice::WriteOnly) && out.write(BuildLibraryFixture(fixture)) > 0;
}

// A picture of the whole screen as the X server has it, for a person to look at, when LECTRIX_SCREENSHOTS names a
// folder (xwd's format).
void PictureScreen(const QString &name)
{
    const QString folder = qEnvironmentVariable("LECTRIX_SCREENSHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QProcess::execute(QStringLiteral("xwd"),
                      {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"),
                       QDir(folder).filePath(QString(name).replace(u' ', u'-') + QStringLiteral(".xwd"))});
}

// Shows a message box of the window through the program's own seam, as the window's commands do (the editor's question
// before it closes, a search that found nothing), and closes it once it shows.
void ShowMessageBoxOf(QWidget &window)
{
    class TCloser : public QObject
    {
    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show)
                QMetaObject::invokeMethod(
                    box, [box] { box->done(QMessageBox::Ok); }, Qt::QueuedConnection);
            return false;
        }
    } closer;
    qApp->installEventFilter(&closer);
    TovMessageBoxRequest request;
    request.Caption = window.windowTitle();
    request.Text = QStringLiteral("A message of the window.");
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(&window, request);
    qApp->removeEventFilter(&closer);
}

} // namespace

class TWindowStackingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void staysWithTheMainWindow_data();
    void staysWithTheMainWindow();
    void modalWindowLiesAboveTheReadingSchedule();
    void helpFromPreferencesShowsAboveThem();

private:
    TMain &Main() const { return *FRun->Main(); }
    // A point of the main window's client area that the window does not cover.
    bool FreePointOfMain(const QWidget &window, QPoint &point) const;
    // Clicks the main window where the window leaves it free; then checks how the two lie and what the window
    // manager was told. Empty when as the case says, else what went wrong.
    QString ClickMainAndCheck(const TStackingCase &stacking, QWidget &window, const QString &pictures);
    // Minimises the main window and restores it; the window goes and comes back with it when it is kept above.
    QString MinimiseMainAndCheck(const TStackingCase &stacking, QWidget &window);
    // Both windows show their bars on the screen, also after a resize (where one covers the other, the rest of it).
    QString BarsOfBothShown(QWidget &window);

    std::unique_ptr<TUserEnvironment> FUser;
    std::unique_ptr<TLXProgram> FRun;
    std::unique_ptr<TXDesktop> FDesktop;
    // Windows made anew while they show: none, from the start on.
    std::unique_ptr<TRemadeWindows> FRemade;
    std::vector<TStackingCase> FCases;
};

bool TWindowStackingTest::FreePointOfMain(const QWidget &window, QPoint &point) const
{
    const QRect area = FDesktop->OnScreen(Main()).adjusted(40, 80, -40, -40);
    // With room for the window's frame.
    const QRect covered = FDesktop->OnScreen(window).adjusted(-30, -40, 30, 30);
    for (const QPoint candidate : {area.bottomLeft(), QPoint(area.left(), area.center().y()), area.topLeft()})
        if (!covered.contains(candidate)) {
            point = candidate;
            return true;
        }
    return false;
}

QString TWindowStackingTest::ClickMainAndCheck(const TStackingCase &stacking, QWidget &window, const QString &pictures)
{
    QPoint point;
    if (!FreePointOfMain(window, point))
        return QStringLiteral("no free point of the main window to click");
    PictureScreen(pictures + QStringLiteral("-before"));
    FDesktop->Click(point);
    if (!FDesktop->SyncWithWindowManager())
        return QStringLiteral("the window manager did not answer");
    if (!WaitUntil([&] { return FDesktop->ActiveWindow() == Id(Main()); }))
        return QStringLiteral("the main window is not active after a click into it");
    if (!FDesktop->SyncWithWindowManager())
        return QStringLiteral("the window manager did not answer");
    PictureScreen(pictures + QStringLiteral("-after"));
    const QList<uint32_t> order = FDesktop->Stacking();
    const qsizetype main = order.indexOf(Id(Main()));
    const qsizetype shown = order.indexOf(Id(window));
    if (main < 0 || shown < 0)
        return QStringLiteral("the window manager does not list both windows");
    if ((shown > main) != stacking.KeptAbove)
        return QStringLiteral("after a click into the main window the window lies %1 it")
            .arg(shown > main ? QStringLiteral("above") : QStringLiteral("under"));
    const uint32_t transientFor = FDesktop->TransientFor(Id(window));
    if (transientFor != (stacking.KeptAbove ? Id(Main()) : 0))
        return QStringLiteral("transient for %1").arg(transientFor, 0, 16);
    const QStringList types = FDesktop->AtomNames(Id(window), "_NET_WM_WINDOW_TYPE");
    const QString type = stacking.TaskbarButton ? QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")
                                                : QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG");
    if (types.value(0) != type)
        return QStringLiteral("of the type %1").arg(types.join(u", "));
    // The frame the window asks for (Motif hints: flags, functions, decorations; decorations minimise 1 << 5 and
    // maximise 1 << 6 count when the flags have 1 << 1 and "all" 1 << 0 is not among them).
    const QList<uint32_t> motif = FDesktop->Values(Id(window), "_MOTIF_WM_HINTS");
    const bool decorated = motif.size() >= 3 && (motif[0] & 2u) && !(motif[2] & 1u);
    const bool minMax = !decorated || (motif[2] & 0x60u) == 0x60u;
    if (minMax != stacking.MinMaxButtons)
        return QStringLiteral("minimise and maximise buttons %1")
            .arg(minMax ? QStringLiteral("asked for") : QStringLiteral("missing"));
    if (!FDesktop->AtomNames(Id(window), "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("_NET_WM_ACTION_CLOSE")))
        return QStringLiteral("no close button");
    return {};
}

QString TWindowStackingTest::MinimiseMainAndCheck(const TStackingCase &stacking, QWidget &window)
{
    const QPoint placed = FDesktop->ToScreen(Id(Main()), QPoint());
    FDesktop->Minimize(Id(Main()));
    if (!WaitUntil([&] { return Main().isMinimized() && (!stacking.KeptAbove || window.isMinimized()); }))
        return QStringLiteral("the window was not minimised with the main window");
    if (!FDesktop->SyncWithWindowManager())
        return QStringLiteral("the window manager did not answer");
    if (!stacking.KeptAbove && window.isMinimized())
        return QStringLiteral("the window was minimised with the main window");
    Main().showNormal();
    if (!WaitUntil([&] { return !Main().isMinimized() && !window.isMinimized(); }))
        return QStringLiteral("the window did not come back with the main window");
    Main().activateWindow();
    // The window manager draws the frame growing back into place first.
    if (!WaitUntil([&] {
            return FDesktop->ActiveWindow() == Id(Main()) && FDesktop->ToScreen(Id(Main()), QPoint()) == placed;
        }))
        return QStringLiteral("the main window is not back in its place and active");
    return {};
}

QString TWindowStackingTest::BarsOfBothShown(QWidget &window)
{
    const QList<uint32_t> order = FDesktop->Stacking();
    const bool windowAbove = order.indexOf(Id(window)) > order.indexOf(Id(Main()));
    const QList<const QWidget *> overMain = windowAbove ? QList<const QWidget *>{&window} : QList<const QWidget *>{};
    const QList<const QWidget *> overWindow = windowAbove ? QList<const QWidget *>{} : QList<const QWidget *>{&Main()};
    QString failure = BarsNotShown(*FDesktop, Main(), overMain);
    if (failure.isEmpty())
        failure = BarsNotShown(*FDesktop, window, overWindow);
    if (failure.isEmpty())
        failure = BarsNotShownAfterResizing(*FDesktop, Main(), overMain);
    if (failure.isEmpty())
        failure = BarsNotShownAfterResizing(*FDesktop, window, overWindow);
    return failure;
}

void TWindowStackingTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server and a window manager (scripts/with-window-manager)");
    FUser = std::make_unique<TUserEnvironment>();
    FDesktop = std::make_unique<TXDesktop>();
    QVERIFY(FDesktop->Available());
    QVERIFY(WriteUserCommentary(*FUser));
    // A picture for the image viewer, whose command needs one.
    const QString program = FUser->MakeProgramFolder({});
    QVERIFY(QDir().mkpath(program + QStringLiteral("Images/Maps")));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(program + QStringLiteral("Images/Maps/Jerusalem.png")));
    {
        // The first start's welcome has been seen.
        TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        store.WriteInteger(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), 0);
        store.UpdateFile();
    }
    FRemade = std::make_unique<TRemadeWindows>();
    FRun = std::make_unique<TLXProgram>();
    QCOMPARE(FRun->Start({QStringLiteral("lectrix")}), -1);
    QSignalSpy finished(FRun->Main(), &TMain::StartupFinished);
    QVERIFY(Main().FirstIdleDone() || finished.wait(WaitMs));
    QCoreApplication::processEvents();
    Main().showNormal();
    Main().setGeometry(40, 60, 1100, 820);
    QVERIFY(WaitUntil([this] { return FDesktop->ActiveWindow() == Id(Main()); }));

    const auto action = [](const char *name) { return [name](TMain &main) { return OpenWithAction(main, name); }; };
    FCases = {
        {"Table of contents", action("ActionTOC"), true, true, true},
        {"Word Trees", action("ActionWordTree"), true, true, true},
        {"Verses with User Markup",
         [](TMain &main) { return OpenWith(main, [] { TFormListMarkupVerses::InitShow(ReferenceBible); }); }, true,
         false, false},
        {"Passage Analysis", action("ActionPassageStats"), true, true, true},
        {"Entry editor",
         [](TMain &main) {
             return OpenWith(main, [&main] {
                 main.LoadResourceLink(QStringLiteral("lectrix://edit+MYC/John3.16"), false, true, nullptr);
             });
         },
         true, true, true},
        {"Clone panel", action("ActionCloneBiblePanel"), true, true, true},
        {"Image viewer", action("ActionImageViewer"), true, true, true},
        {"Help", action("ActionOpenHelp"), false, true, true},
    };
}

void TWindowStackingTest::cleanupTestCase()
{
    if (FRun) {
        Main().close();
        FRun->Finish();
        FRun.reset();
    }
    FRemade.reset();
    FDesktop.reset();
    FUser.reset();
}

void TWindowStackingTest::staysWithTheMainWindow_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("index");
    for (const TLXColorProfileStyle style : {cpsLight, cpsDark})
        for (size_t i = 0; i < FCases.size(); ++i)
            QTest::addRow("%s, %s", style == cpsDark ? "dark" : "light", FCases[i].Name) << int(style) << int(i);
}

void TWindowStackingTest::staysWithTheMainWindow()
{
    QFETCH(int, style);
    QFETCH(int, index);
    const TStackingCase &stacking = FCases[size_t(index)];
    if (CurrentColorStyle != style) {
        QSignalSpy applied(&Main(), &TMain::ColorModeApplied);
        Main()
            .Action(style == cpsDark ? QStringLiteral("ActionSetColorModeDark")
                                     : QStringLiteral("ActionSetColorModeLight"))
            ->trigger();
        QVERIFY(applied.wait(WaitMs));
    }
    QPointer<QWidget> window = stacking.Open(Main());
    QVERIFY2(window, "the window did not open");
    // Beside the main window's left part, over its right part.
    window->setGeometry(760, 140, std::min(window->width(), 700), std::min(window->height(), 640));
    QVERIFY(WaitUntil([&] { return FDesktop->Stacking().contains(Id(*window)) && window->isActiveWindow(); }));
    const QString pictures = QString::fromLatin1(QTest::currentDataTag());
    QString failure = ClickMainAndCheck(stacking, *window, pictures);
    if (failure.isEmpty()) {
        ShowMessageBoxOf(Main());
        if (window)
            ShowMessageBoxOf(*window);
        failure = MinimiseMainAndCheck(stacking, *window);
    }
    if (failure.isEmpty() && window)
        failure = BarsOfBothShown(*window);
    if (window)
        window->close();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WaitUntil([&] { return !window || !window->isVisible(); }));
    const QStringList remade = std::exchange(FRemade->Remade, {});
    QVERIFY2(remade.isEmpty(), qPrintable(QStringLiteral("made anew while shown: %1").arg(remade.join(u", "))));
}

namespace {

// Runs an answer, from the window's own loop, once a window of the title shows.
class TOnShow : public QObject
{
public:
    TOnShow(QString title, std::function<void(QWidget &)> answer) : FTitle(std::move(title)), FAnswer(std::move(answer))
    {
        qApp->installEventFilter(this);
    }
    ~TOnShow() override { qApp->removeEventFilter(this); }
    TOnShow(const TOnShow &) = delete;
    TOnShow &operator=(const TOnShow &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow() && window->windowTitle() == FTitle &&
            FAnswer) {
            const QPointer<QWidget> shown(window);
            QMetaObject::invokeMethod(
                this,
                [shown, answer = std::exchange(FAnswer, nullptr)] {
                    if (shown)
                        answer(*shown);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString FTitle;
    std::function<void(QWidget &)> FAnswer;
};

// Sets painted when the window paints.
class TOnPaint : public QObject
{
public:
    TOnPaint(QWidget &window, bool &painted) : FWindow(window), FPainted(painted) { window.installEventFilter(this); }
    ~TOnPaint() override { FWindow.removeEventFilter(this); }
    TOnPaint(const TOnPaint &) = delete;
    TOnPaint &operator=(const TOnPaint &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            FPainted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget &FWindow;
    bool &FPainted;
};

} // namespace

void TWindowStackingTest::modalWindowLiesAboveTheReadingSchedule()
{
    // The splash, kept on top too, has gone (it fades out after the start).
    QVERIFY(WaitUntil([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(),
                            [](const QWidget *window) { return qobject_cast<const TFormSplashScreen *>(window); });
    }));
    QPointer<QWidget> schedule = OpenWithAction(Main(), "ActionReadingSchedule");
    QVERIFY2(schedule, "the reading schedule did not open");
    // Over the middle of the main window, where Preferences opens.
    const QRect main = Main().geometry();
    schedule->setGeometry(QRect(main.center() - QPoint(160, 200), schedule->size()));
    QVERIFY(WaitUntil([&] { return FDesktop->Stacking().contains(Id(*schedule)) && schedule->isActiveWindow(); }));
    QString failure = QStringLiteral("Preferences did not open");
    TOnShow prefs(QStringLiteral("Lectrix Preferences and Settings"), [&](QWidget &window) {
        if (!WaitUntil([&] { return FDesktop->ActiveWindow() == Id(window); }) || !FDesktop->SyncWithWindowManager()) {
            failure = QStringLiteral("Preferences did not become the active window");
        } else {
            const QList<uint32_t> order = FDesktop->Stacking();
            failure = order.indexOf(Id(window)) > order.indexOf(Id(*schedule))
                          ? QString()
                          : QStringLiteral("Preferences lie under the reading schedule");
            // The picture once the window has painted what the window manager uncovered.
            bool painted = false;
            TOnPaint paints(window, painted);
            window.update();
            if (WaitUntil([&] { return painted; }) && FDesktop->SyncWithWindowManager())
                PictureScreen(QStringLiteral("modal-over-reading-schedule"));
        }
        if (auto *dialog = dynamic_cast<TovForm_Base *>(&window))
            dialog->SetModalResult(mrCancel);
    });
    Main().Action(QStringLiteral("ActionPrefs"))->trigger();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Back on top after the modal run: a click into the main window leaves it above.
    QPoint point;
    QVERIFY(FreePointOfMain(*schedule, point));
    FDesktop->Click(point);
    QVERIFY(FDesktop->SyncWithWindowManager());
    QVERIFY(WaitUntil([&] { return FDesktop->ActiveWindow() == Id(Main()); }));
    QVERIFY(FDesktop->SyncWithWindowManager());
    const QList<uint32_t> order = FDesktop->Stacking();
    QVERIFY(order.indexOf(Id(*schedule)) > order.indexOf(Id(Main())));
    QVERIFY(FDesktop->AtomNames(Id(*schedule), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    schedule->close();
    QVERIFY(WaitUntil([&] { return !schedule || !schedule->isVisible(); }));
}

void TWindowStackingTest::helpFromPreferencesShowsAboveThem()
{
    // The help window open from before, under the main window since the user clicked that; then F1 in Preferences
    // brings it up above the main window and Preferences, where the user reads it beside them.
    QPointer<QWidget> earlier = OpenWithAction(Main(), "ActionOpenHelp");
    QVERIFY2(earlier, "the help window did not open");
    QVERIFY(WaitUntil([&] { return FDesktop->ActiveWindow() == Id(*earlier); }));
    // Over the lower right of the main window, leaving its left side to click.
    earlier->setGeometry(QRect(Main().geometry().center(), QSize(600, 400)));
    QPoint point;
    QVERIFY(WaitUntil([&] { return FreePointOfMain(*earlier, point); }));
    FDesktop->Click(point);
    QVERIFY(WaitUntil([&] { return FDesktop->ActiveWindow() == Id(Main()); }));
    QString failure = QStringLiteral("Preferences did not open");
    TOnShow prefs(QStringLiteral("Lectrix Preferences and Settings"), [&](QWidget &window) {
        QWidget *help = nullptr;
        if (!WaitUntil([&] { return FDesktop->ActiveWindow() == Id(window); })) {
            failure = QStringLiteral("Preferences did not become the active window");
        } else {
            FDesktop->PressKey(XKF1);
            failure = QStringLiteral("the help window did not become the active window");
            if (WaitUntil([&] {
                    help = Main().findChild<QWidget *>(QStringLiteral("FormHelp"));
                    return help && help->isVisible() && FDesktop->ActiveWindow() == Id(*help);
                }) &&
                FDesktop->SyncWithWindowManager()) {
                const QList<uint32_t> order = FDesktop->Stacking();
                const qsizetype at = order.indexOf(Id(*help));
                failure = at > order.indexOf(Id(Main())) && at > order.indexOf(Id(window))
                              ? QString()
                              : QStringLiteral("the help window lies under the main window or Preferences");
                PictureScreen(QStringLiteral("help-from-preferences"));
            }
        }
        if (help)
            help->close();
        if (auto *dialog = dynamic_cast<TovForm_Base *>(&window))
            dialog->SetModalResult(mrCancel);
    });
    Main().Action(QStringLiteral("ActionPrefs"))->trigger();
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
    TWindowStackingTest test;
    return RunQtTest(&test, argc, argv);
}

#include "WindowStackingTest.moc"
