// The program's small windows as a user meets them: the welcome of the first start (once per user), no update request
// and no update command by default, image links, the commands of the Help menu, the exception handler the program
// sets, and the hot key in the program's own windows. One browser; every wait is for an event.
#include "contracts/lxIntf_BibleViewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/ovZDecompress.h"
#include "panels/lxFrame_BibleView.h"
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXMainWindows.h"
#include "shell/LXProgram.h"
#include "shell/lxDlg_InfoBrowserWindow.h"
#include "shell/lxForm_Main.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/ServerPing.h"
#include "shell/windows/lxDlg_AutoPaste.h"
#include "shell/windows/lxDlg_CrashReport.h"
#include "shell/windows/lxForm_Help.h"
#include "shell/windows/lxForm_ImageView.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovX11Connection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int WaitMs = 30000;

// Counts the requests that leave the program.
class TCountingNetwork : public QNetworkAccessManager
{
public:
    int Requests = 0;

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        ++Requests;
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
};

// Answers message boxes with OK, our modal windows with Answer, and records what they showed; information windows
// are recorded by caption and closed at once.
class TWindowRecorder
{
public:
    TWindowRecorder()
    {
        FPreviousBox = SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
            Messages.append(request.Text);
            return QMessageBox::Ok;
        });
        FPreviousModal = SetModalFormHook([this](TovForm_Base &form) {
            Windows.append(form.windowTitle());
            if (auto *report = dynamic_cast<TDlgCrashReport *>(&form))
                Windows.append(report->LabelMessage->text());
            return Answer;
        });
        TFormInfoWindow::SetExecuteHook([this](TFormInfoWindow &window) { Windows.append(window.windowTitle()); });
    }
    ~TWindowRecorder()
    {
        TFormInfoWindow::SetExecuteHook({});
        SetModalFormHook(FPreviousModal);
        SetMessageBoxHook(FPreviousBox);
    }

    int Answer = mrCancel;
    QStringList Messages;
    QStringList Windows;

private:
    TovMessageBoxHook FPreviousBox;
    TovModalFormHook FPreviousModal;
};

// Starts the program and waits for its first idle pass and the steps queued behind it.
std::unique_ptr<TLXProgram> StartProgram()
{
    auto run = std::make_unique<TLXProgram>();
    if (run->Start({QStringLiteral("lectrix")}) != -1)
        return nullptr;
    QSignalSpy finished(run->Main(), &TMain::StartupFinished);
    if (!finished.wait(WaitMs))
        return nullptr;
    // The reminder, the welcome and the daily check were queued when the start-up finished.
    QCoreApplication::processEvents();
    return run;
}

// Runs the event loop until the condition holds.
bool WaitUntil(const std::function<bool()> &condition)
{
    return RunEventsUntil(condition, WaitMs);
}

// Activates the window and waits for the desktop to report it active.
bool Activate(QWidget *window)
{
    QSignalSpy changed(qApp, &QGuiApplication::focusWindowChanged);
    window->activateWindow();
    while (!window->isActiveWindow())
        if (!changed.wait(WaitMs))
            return false;
    return true;
}

// The share of the rectangle's pixels that are not black on the X server itself (a picture of the root window: what
// the user sees, not what the widgets would paint into a picture of their own).
double LitShare(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = global.intersected(screen->geometry());
    if (area.isEmpty())
        return 0;
    const QImage picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 0;
    qint64 lit = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            lit += qGray(line[x]) > 32 ? 1 : 0;
    }
    return double(lit) / (double(picture.width()) * picture.height());
}

// Whether the window shows on the screen: each web view of it, once its page is in, or the whole window when it has
// none, is mostly not black in the X server's picture (polled until the wait is up).
bool ShownOnScreen(QWidget &window)
{
    if (!QTest::qWaitForWindowExposed(&window, WaitMs))
        return false;
    std::vector<QWidget *> areas;
    // (A view without a page yet, as the guide's before a topic is chosen, shows its cover's background.)
    for (TFrameResourceView *view : window.findChildren<TFrameResourceView *>())
        if (view->isVisible() && view->width() > 8 && view->height() > 8) {
            if (!QTest::qWaitFor([view] { return !view->IsLoading() && (!view->IsLoaded() || !view->IsCovered()); },
                                 WaitMs))
                return false;
            areas.push_back(view);
        }
    if (areas.empty())
        areas.push_back(&window);
    for (QWidget *area : areas) {
        window.raise();
        const auto rect = [area] { return QRect(area->mapToGlobal(QPoint()), area->size()); };
        if (!QTest::qWaitFor([&] { return LitShare(rect()) > 0.5; }, WaitMs))
            return false;
    }
    return true;
}

// Puts the main window on the left half of the screen and the window on the right half: a web page's window drawn
// over the main window shows black on a virtual X server with software OpenGL (README, known limits).
void PlaceBesideMain(QWidget &window, QWidget &main)
{
    const QRect area = main.screen()->availableGeometry();
    const QRect left(area.topLeft(), QSize(area.width() / 2 - 10, area.height() - 40));
    if (main.isMaximized())
        main.showNormal();
    if (main.frameGeometry().right() > left.right())
        main.setGeometry(left.adjusted(0, 30, 0, 0));
    if (&window == &main)
        return;
    const int width = std::min(window.width(), area.width() / 2 - 40);
    const int height = std::min(window.height(), area.height() - 80);
    window.setGeometry(area.center().x() + 20, area.top() + 40, width, height);
}

// The program's visible windows besides the main window.
QSet<QWidget *> OtherWindows(QWidget *main)
{
    QSet<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != main && widget->isVisible() && widget->isWindow() &&
            (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog))
            windows.insert(widget);
    return windows;
}

// Shows a plain message box over the window through the program's own seam, as its commands do, and tells whether it
// showed on the screen while it was open.
bool MessageBoxShownOnScreen(QWidget &window)
{
    class TLooker : public QObject
    {
    public:
        bool Shown = false;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && event->type() == QEvent::Show)
                QMetaObject::invokeMethod(
                    this,
                    [this, box] {
                        Shown = ShownOnScreen(*box);
                        box->done(QMessageBox::Ok);
                    },
                    Qt::QueuedConnection);
            return false;
        }
    } looker;
    qApp->installEventFilter(&looker);
    const TovMessageBoxHook previous = SetMessageBoxHook({});
    TovMessageBoxRequest request;
    request.Caption = window.windowTitle();
    request.Text = QStringLiteral("A message of the window.");
    request.Buttons = QMessageBox::Ok;
    ovMessageBox(&window, request);
    SetMessageBoxHook(previous);
    qApp->removeEventFilter(&looker);
    return looker.Shown;
}

// The colormap of the X window; 0 when it cannot be read.
uint32_t ColormapOf(WId window)
{
    xcb_connection_t *connection = X11Connection();
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
    const uint32_t colormap = attributes ? attributes->colormap : 0;
    std::free(attributes);
    return colormap;
}

void CloseProgram(std::unique_ptr<TLXProgram> &run)
{
    run->Main()->close();
    run->Finish();
    run.reset();
}

} // namespace

class TWindowsAppTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstStartWelcomesOnceAndAsksNoServer();
    void imageLinksAndHelpCommands();
    void exceptionsGetTheProgramsHandler();
    void hotKeyDoesNothingInOurOwnWindows();
    void damagedVerseBlockIsExplainedAtItsChapter();
    void informationAndToolWindowsShowOnTheScreen();
    void aStayOnTopDialogHasItsOwnColormapAtEachOpening();

private:
    TCountingNetwork FNetwork;
};

void TWindowsAppTest::init()
{
    // A main window of an earlier case stopped the check for the process.
    TlxServerPing::ResetForTesting();
    TlxServerPing::SetNetworkAccessManager(&FNetwork);
    FNetwork.Requests = 0;
}

void TWindowsAppTest::cleanup()
{
    TlxServerPing::SetNetworkAccessManager(nullptr);
}

void TWindowsAppTest::firstStartWelcomesOnceAndAsksNoServer()
{
    TUserEnvironment user;
    TWindowRecorder recorder;
    recorder.Answer = mrOk;
    auto run = StartProgram();
    QVERIFY(run);
    // "Yes" in the welcome shows the guide's quick start in the help window.
    QCOMPARE(recorder.Windows, QStringList{QStringLiteral("Welcome to Lectrix")});
    QVERIFY(run->Main()->Windows()->HelpWindow()->isVisible());
    QCOMPARE(run->Main()->Windows()->HelpWindow()->CurrentPage(), QStringLiteral("quick-start"));
    QVERIFY(recorder.Messages.isEmpty());
    const TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
    QCOMPARE(store.ReadBool(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), true), false);
    // The daily check's rules ran (the first start's date is set), but without an endpoint nothing was asked.
    QVERIFY(store.ReadDate(QStringLiteral("Update Check"), QStringLiteral("LastPromptDate"), QDateTime()).isValid());
    QCOMPARE(FNetwork.Requests, 0);
    QVERIFY(!TlxServerPing::IsRunning());
    TMain *main = run->Main();
    const auto action = [main](const char *name) {
        return main->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    };
    QVERIFY(action("ActionCheckUpdates"));
    QVERIFY(!action("ActionCheckUpdates")->isVisible());
    QVERIFY(action("ActionTOC"));
    CloseProgram(run);

    // The next start of the same user: no welcome.
    recorder.Windows.clear();
    run = StartProgram();
    QVERIFY(run);
    QVERIFY2(recorder.Windows.isEmpty(), qPrintable(recorder.Windows.join(u',')));
    QCOMPARE(FNetwork.Requests, 0);
    CloseProgram(run);
}

void TWindowsAppTest::imageLinksAndHelpCommands()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({});
    QDir().mkpath(program + QStringLiteral("Images/Maps"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(program + QStringLiteral("Images/Maps/Jerusalem.png")));
    TWindowRecorder recorder;
    auto run = StartProgram();
    QVERIFY(run);
    TMain *main = run->Main();
    TImageViewForm *viewer = main->Windows()->ImageViewer();
    QVERIFY(viewer);
    QCOMPARE(viewer->TotalRealImages(), 1);
    main->LoadResourceLink(QStringLiteral("lectrix://image/Maps/Jerusalem.png"), false, true, nullptr);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentImageName(), QStringLiteral("Jerusalem"));
    QVERIFY(recorder.Messages.isEmpty());

    // The Help menu's commands open their windows; the system information is the program's own.
    recorder.Windows.clear();
    for (const char *name : {"ActionAbout", "SystemInformation1"})
        main->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)->trigger();
    QCOMPARE(recorder.Windows, (QStringList{QStringLiteral("About Lectrix"), QStringLiteral("System information")}));
    // The guide: the quick start, the contents, and a dialog's Help button at the dialog's section.
    TFormHelp *help = main->Windows()->HelpWindow();
    main->findChild<QAction *>(QStringLiteral("ActionQuickStart"), Qt::FindDirectChildrenOnly)->trigger();
    QCOMPARE(help->CurrentPage(), QStringLiteral("quick-start"));
    main->findChild<QAction *>(QStringLiteral("ActionOpenHelp"), Qt::FindDirectChildrenOnly)->trigger();
    QCOMPARE(help->CurrentPage(), TFormHelp::ContentsPage);
    {
        TovDlg_Base dialog(main);
        dialog.SetHelpContext(1250);
        dialog.HelpBtn->click();
    }
    QCOMPARE(help->CurrentPage(), QStringLiteral("bible-search"));
    QVERIFY(help->isVisible());
    const QStringList information = main->GetSystemInformation().split(QStringLiteral("\r\n"));
    QVERIFY(information.front().startsWith(QStringLiteral("Lectrix 9.1 (9.1.0.0")));
    QVERIFY2(information[2].startsWith(QStringLiteral("Module files: ")), qPrintable(information[2]));
    QVERIFY(!information.last().startsWith(QStringLiteral("Current audio loaded")));
    // Without a support address there is no mail link.
    QVERIFY(main->GetEmailLink().isEmpty());
    CloseProgram(run);
}

void TWindowsAppTest::exceptionsGetTheProgramsHandler()
{
    TUserEnvironment user;
    TWindowRecorder recorder;
    auto run = StartProgram();
    QVERIFY(run);
    recorder.Windows.clear();
    RunGuarded("button",
               [] { throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size")); });
    QCOMPARE(recorder.Messages.size(), 1);
    QVERIFY(recorder.Messages.front().startsWith(QStringLiteral("An error was encountered trying to read data:\r\n\r\n"
                                                                "Unexpected decompressed stream size\r\n\r\nThis file "
                                                                "is probably damaged.")));
    recorder.Answer = mrOk;
    RunGuarded("queued call", [] { throw std::logic_error("A list was out of step."); });
    QCOMPARE(recorder.Windows,
             (QStringList{QStringLiteral("Lectrix Error Report"), QStringLiteral("A list was out of step.")}));
    // The report lies in the settings folder, and the program goes on.
    QCOMPARE(CrashReportFiles(user.SettingsFolder() + QStringLiteral("Crash Reports")).size(), 1);
    QVERIFY(run->Main()->isVisible());
    CloseProgram(run);
}

void TWindowsAppTest::hotKeyDoesNothingInOurOwnWindows()
{
    TUserEnvironment user;
    TWindowRecorder recorder;
    auto run = StartProgram();
    QVERIFY(run);
    TMain *main = run->Main();
    QVERIFY(Activate(main));
    main->Windows()->HotKeyPressed();
    QVERIFY(!TDlgAutoPaste::Instance());
    TImageViewForm *viewer = main->Windows()->ImageViewer();
    viewer->show();
    QVERIFY(Activate(viewer));
    main->Windows()->HotKeyPressed();
    QVERIFY(!TDlgAutoPaste::Instance());
    CloseProgram(run);
}

void TWindowsAppTest::damagedVerseBlockIsExplainedAtItsChapter()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({QStringLiteral("Modules/KJV.lx8bible")});
    const QString built = BuiltProgramFolder() + QStringLiteral("/Modules/KJV.lx8bible");
    const QString copy = program + QStringLiteral("Modules/KJV.lx8bible");
    // Romans 8:28's block gets a whole stream that inflates beyond the verse's stated size.
    int32_t romans828 = 0;
    {
        const TLXBibleModule kjv(built);
        romans828 = kjv.GetVerseNum(45, 8, 28);
    }
    QVERIFY(WriteDamagedBible(built, copy, romans828, TBibleDamage::InflatesPastLength));
    TWindowRecorder recorder;
    auto run = StartProgram();
    QVERIFY(run);
    QVERIFY(recorder.Messages.isEmpty());
    TMain *main = run->Main();
    main->OmniSearchBox()->setText(QStringLiteral("Romans 8:28"));
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    // The chapter's panel says in its place which file is damaged and what to do: no box, no error report.
    const TFrameResourceView *view = dynamic_cast<TFrameBibleView *>(main->FrameBible())->View();
    QVERIFY(WaitUntil([&] {
        return view->IsLoaded() && view->DocumentSource().contains(QStringLiteral("This file is probably damaged."));
    }));
    QVERIFY2(view->DocumentSource().contains(QStringLiteral("(") + copy +
                                             QStringLiteral(") is damaged: the text of Rom 8:28 could not be read: "
                                                            "Unexpected decompressed stream size")),
             qPrintable(view->DocumentSource()));
    QVERIFY(recorder.Messages.isEmpty());
    QVERIFY(!recorder.Windows.contains(QStringLiteral("Lectrix Error Report")));
    // The program goes on: another chapter shows.
    main->OmniSearchBox()->setText(QStringLiteral("John 3:16"));
    QTest::keyClick(main->OmniSearchBox(), Qt::Key_Return);
    QCOMPARE(main->FrameBible()->Verse(), ReferenceBible->GetVerseNum(43, 3, 16));
    QVERIFY(WaitUntil([&] {
        return view->IsLoaded() && !view->DocumentSource().contains(QStringLiteral("This file is probably damaged."));
    }));
    CloseProgram(run);
}

void TWindowsAppTest::informationAndToolWindowsShowOnTheScreen()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (scripts/with-window-manager)");
    TUserEnvironment user;
    TWindowRecorder recorder;
    QStringList checked;
    QStringList dark;
    TMain *main = nullptr;
    const auto check = [&](QWidget &window) {
        checked.append(window.windowTitle());
        // (The first start's welcome comes while the main window is being made.)
        if (main)
            PlaceBesideMain(window, *main);
        if (!ShownOnScreen(window))
            dark.append(window.windowTitle());
    };
    // The information windows and our modal windows are shown and looked at while they are open.
    TFormInfoWindow::SetExecuteHook([&](TFormInfoWindow &window) { check(window); });
    const TovModalFormHook previous = SetModalFormHook([&](TovForm_Base &form) {
        form.show();
        check(form);
        form.hide();
        return int(mrCancel);
    });
    auto run = StartProgram();
    QVERIFY(run);
    main = run->Main();
    PlaceBesideMain(*main, *main);
    QVERIFY(ShownOnScreen(*main));
    // A tool window opened over two others, all three beside the main window.
    std::vector<QPointer<QWidget>> tools;
    for (const char *name : {"ActionTopicGuide", "ActionWordTree", "ActionPassageStats"}) {
        const QSet<QWidget *> before = OtherWindows(main);
        main->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)->trigger();
        QCoreApplication::processEvents();
        const QSet<QWidget *> opened = OtherWindows(main) - before;
        QVERIFY2(opened.size() == 1, name);
        tools.emplace_back(*opened.begin());
        check(*tools.back());
    }
    for (const QPointer<QWidget> &tool : tools)
        if (tool)
            tool->close();
    for (const char *name :
         {"ActionQuickStart", "ActionShowInstalledModules", "SystemInformation1", "ActionAbout", "ActionPassageStats",
          "ActionTopicGuide", "ActionESI", "ActionTOC", "ActionWordTree", "ActionPassageCloud"}) {
        QAction *action = main->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        QVERIFY2(action, name);
        const QSet<QWidget *> before = OtherWindows(main);
        const qsizetype seen = checked.size();
        action->trigger();
        QCoreApplication::processEvents();
        for (QWidget *window : OtherWindows(main) - before) {
            check(*window);
            window->close();
        }
        QVERIFY2(checked.size() > seen, name);
    }
    // A plain message box over the main window.
    if (!MessageBoxShownOnScreen(*main))
        dark.append(QStringLiteral("a message box over the main window"));
    SetModalFormHook(previous);
    TFormInfoWindow::SetExecuteHook({});
    QVERIFY2(dark.isEmpty(), qPrintable(u"black on the screen: "_qs + dark.join(u", ")));
    CloseProgram(run);
}

// Bookmark Titles, a dialog that stays on top, opened three times: Qt makes its X window anew at each opening (the
// modal run turns the flag off and on), and each time the window has a colormap of its own, neither the screen's, the
// main window's, nor one it had before.
void TWindowsAppTest::aStayOnTopDialogHasItsOwnColormapAtEachOpening()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (scripts/with-window-manager)");
    TUserEnvironment user;
    TWindowRecorder recorder;
    auto run = StartProgram();
    QVERIFY(run);
    TMain *main = run->Main();
    const uint32_t mainColormap = ColormapOf(main->winId());
    const uint32_t screenColormap = xcb_setup_roots_iterator(xcb_get_setup(X11Connection())).data->default_colormap;
    QVERIFY(mainColormap != 0 && mainColormap != screenColormap);
    std::vector<uint32_t> colormaps;
    // The dialog runs as the program runs it; it is looked at once it is on the screen, then cancelled.
    const TovModalFormHook previous = SetModalFormHook([&colormaps](TovForm_Base &form) {
        QTimer look;
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, &form, [&] {
            if (!form.isVisible() || !form.windowHandle()->isExposed())
                return;
            look.stop();
            // (The widget's own id stays that of the first X window.)
            colormaps.push_back(ColormapOf(form.windowHandle()->winId()));
            form.SetModalResult(mrCancel);
        });
        look.start();
        return form.ShowModal();
    });
    const auto restore = qScopeGuard([previous] { SetModalFormHook(previous); });
    QAction *titles = main->findChild<QAction *>(QStringLiteral("ActionSetTitles"), Qt::FindDirectChildrenOnly);
    QVERIFY(titles);
    for (int opening = 0; opening < 3; ++opening)
        titles->trigger();
    QCOMPARE(colormaps.size(), size_t(3));
    // Qt's own colormap for the windows of a visual would be the same at two openings.
    QSet<uint32_t> distinct;
    QStringList seen;
    for (const uint32_t colormap : colormaps) {
        distinct.insert(colormap);
        seen.append(QString::number(colormap));
    }
    QVERIFY2(distinct.size() == 3 && !distinct.contains(0) && !distinct.contains(screenColormap) &&
                 !distinct.contains(mainColormap),
             qPrintable(QStringLiteral("%1 (screen %2, main window %3)")
                            .arg(seen.join(u' '))
                            .arg(screenColormap)
                            .arg(mainColormap)));
    CloseProgram(run);
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TWindowsAppTest test;
    return RunQtTest(&test, argc, argv);
}

#include "WindowsAppTest.moc"
