// Starts the program as a user would, waits until the start-up has completed (the panels show their first pages) and
// writes a picture of the main window (and one of the splash beside it, out-splash.png); scripts/run uses it on a
// machine without a display:
//   scripts/with-window-manager build/bin/screenshot-main-window out.png ["John 3:16"] [--dark] [--layout N]
//       [--menu View]
// --dark switches to the dark colour mode first, --layout N applies built-in layout N, --menu NAME opens that main
// menu ("View", "File", ...) and draws it into the picture. --all FOLDER writes light and dark pictures of layouts
// 1 and 5 and of the View menu into FOLDER; with --verify the program fails when a picture is blank. --fresh-home
// runs on settings of its own in a temporary folder. --open chooser|sets|compare opens the library chooser, the Module
// Sets editor or the compare picker over the window and draws it into the picture.
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXApplication.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"
#include "uikit/ovFormBase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// How often the program looks whether every page is on screen, and how long it waits at most.
constexpr int SettleCheckMs = 50;
constexpr int SettleLimitMs = 20000;
constexpr int StillCheckMs = 150;

struct TShot
{
    QString File;
    bool Dark = false;
    int Layout = -1;
    QString Menu;
    QString Open;
};

struct TOptions
{
    std::vector<TShot> Shots;
    QString Reference;
    bool Verify = false;
    bool FreshHome = false;
};

TOptions ParseOptions(const QStringList &arguments)
{
    TOptions options;
    TShot single;
    QString allFolder;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--dark")
            single.Dark = true;
        else if (argument == u"--layout" && i + 1 < arguments.size())
            single.Layout = arguments[++i].toInt();
        else if (argument == u"--menu" && i + 1 < arguments.size())
            single.Menu = arguments[++i];
        else if (argument == u"--open" && i + 1 < arguments.size())
            single.Open = arguments[++i];
        else if (argument == u"--all" && i + 1 < arguments.size())
            allFolder = arguments[++i];
        else if (argument == u"--verify")
            options.Verify = true;
        else if (argument == u"--fresh-home")
            options.FreshHome = true;
        else if (single.File.isEmpty())
            single.File = argument;
        else
            options.Reference = argument;
    }
    if (!allFolder.isEmpty()) {
        QDir().mkpath(allFolder);
        for (const bool dark : {false, true}) {
            const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
            options.Shots.push_back(
                {allFolder + QStringLiteral("/layout1-") + mode + QStringLiteral(".png"), dark, 1, {}, {}});
            options.Shots.push_back(
                {allFolder + QStringLiteral("/layout5-") + mode + QStringLiteral(".png"), dark, 5, {}, {}});
            options.Shots.push_back({allFolder + QStringLiteral("/menu-view-") + mode + QStringLiteral(".png"),
                                     dark,
                                     1,
                                     QStringLiteral("View"),
                                     {}});
        }
        return options;
    }
    if (single.File.isEmpty())
        single.File = QStringLiteral("main-window.png");
    options.Shots.push_back(single);
    return options;
}

// A picture is blank when it holds fewer than a few colours.
bool LooksBlank(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) {
            colours.insert(image.pixel(x, y));
            if (colours.size() > 16)
                return false;
        }
    return true;
}

// The modal window the program shows now (a chooser or dialog over the main window), or null.
TovForm_Base *OpenModalWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TovForm_Base *>(window); form && form->IsModalRunning() && form->isVisible())
            return form;
    return nullptr;
}

// The window with the named main menu open, drawn where it opens, and any modal window over it where it stands.
QPixmap Picture(TMain *mainWindow, const QString &menuName)
{
    // A modal window is shown as the screen shows it, frames and placement included.
    if (TovForm_Base *modal = OpenModalWindow())
        if (QScreen *screen = mainWindow->screen()) {
            const QRect area = mainWindow->frameGeometry().united(modal->frameGeometry());
            return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        }
    // On an X server the picture is what the screen shows, frame included: a window that paints itself into a grab
    // may still be black on the screen.
    if (QGuiApplication::platformName() == u"xcb")
        if (QScreen *screen = mainWindow->screen()) {
            const QRect area = mainWindow->frameGeometry();
            return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        }
    QPixmap picture = mainWindow->grab();
    if (menuName.isEmpty())
        return picture;
    QMenu *menu = mainWindow->MainMenu()->findChild<QMenu *>(QStringLiteral("Menu") + menuName);
    if (!menu)
        return picture;
    QPainter painter(&picture);
    const QPoint at = mainWindow->mapFromGlobal(menu->pos());
    painter.drawPixmap(at, menu->grab());
    return picture;
}

// Opens the named window over the main window; it runs modally, so it is opened from the event loop.
void OpenWindow(TMain *mainWindow, const QString &windowName)
{
    const char *actionName = windowName == u"chooser"   ? "ActionResourceChooser"
                             : windowName == u"sets"    ? "ActionDefineSets"
                             : windowName == u"compare" ? "ActionSetCompareVersion"
                                                        : nullptr;
    if (QAction *action = actionName ? mainWindow->Action(QString::fromLatin1(actionName)) : nullptr)
        QTimer::singleShot(0, action, &QAction::trigger);
}

void OpenMenu(TMain *mainWindow, const QString &menuName)
{
    QMenu *menu = mainWindow->MainMenu()->findChild<QMenu *>(QStringLiteral("Menu") + menuName);
    if (!menu)
        return;
    const QRect item = mainWindow->MainMenu()->actionGeometry(menu->menuAction());
    menu->popup(mainWindow->MainMenu()->mapToGlobal(item.bottomLeft()));
}

// Every visible page has loaded, none is covered for a reload, and the splash is gone.
bool Settled(TMain *mainWindow)
{
    if (SplashIsShowing() || !mainWindow->DockingValid())
        return false;
    for (TFrameResourceView *view : LiveResourceViews)
        if (view->isVisible() && (!view->IsLoaded() || view->IsLoading() || view->IsCovered()))
            return false;
    return true;
}

// The pictures of the window stop changing: a page that was just resized has drawn itself again.
void WhenStill(TMain *mainWindow, const QString &menuName, std::function<void(const QPixmap &)> then, int tries = 40)
{
    const QImage before = Picture(mainWindow, menuName).toImage();
    QTimer::singleShot(StillCheckMs, mainWindow, [mainWindow, menuName, then, tries, before]() {
        const QPixmap now = Picture(mainWindow, menuName);
        if (now.toImage() == before || tries <= 0)
            then(now);
        else
            WhenStill(mainWindow, menuName, then, tries - 1);
    });
}

// Calls then once Settled() holds (or after the limit).
void WhenSettled(TMain *context, std::function<void()> then)
{
    auto *timer = new QTimer(context);
    auto *elapsed = new QElapsedTimer();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, context, [context, timer, elapsed, then]() {
        if (!Settled(context) && elapsed->elapsed() < SettleLimitMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete elapsed;
        then();
    });
    timer->start(SettleCheckMs);
}

void SetFreshHome(QTemporaryDir &home)
{
    for (const auto &[name, sub] :
         {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
          std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_RUNTIME_DIR", "/runtime"}}) {
        const QString path = home.path() + QString::fromLatin1(sub);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (int i = 1; i < argc; ++i)
        if (QByteArrayView(argv[i]) == "--fresh-home")
            SetFreshHome(home);
    RegisterLectrixURLScheme();
    TLXApplication app(argc, argv);
    const TOptions options = ParseOptions(QApplication::arguments());
    // Any further argument is handed to the program as its own (a reference to show).
    QStringList programArguments{QApplication::arguments().value(0)};
    if (!options.Reference.isEmpty())
        programArguments.append(options.Reference);
    if (options.FreshHome) {
        // The pictures show the program at work, not its first-run welcome.
        TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        store.WriteBool(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), false);
        store.UpdateFile();
    }
    TLXProgram program;
    const int started = program.Start(programArguments);
    if (started >= 0)
        return started;
    TMain *mainWindow = program.Main();
    int result = 0;
    size_t next = 0;
    std::function<void()> takeNext;
    takeNext = [&]() {
        if (next >= options.Shots.size()) {
            mainWindow->close();
            return;
        }
        const TShot shot = options.Shots[next++];
        auto switched = std::make_shared<QMetaObject::Connection>();
        *switched = QObject::connect(mainWindow, &TMain::ColorModeApplied, mainWindow, [&, shot, switched]() {
            QObject::disconnect(*switched);
            if (shot.Layout >= 0)
                mainWindow->ApplyBuiltInLayout(shot.Layout);
            WhenSettled(mainWindow, [&, shot]() {
                OpenMenu(mainWindow, shot.Menu);
                OpenWindow(mainWindow, shot.Open);
                WhenSettled(mainWindow, [&, shot]() {
                    WhenStill(mainWindow, shot.Menu, [&, shot](const QPixmap &picture) {
                        if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                            open->close();
                        if (TovForm_Base *modal = OpenModalWindow())
                            modal->hide();
                        if (!picture.save(shot.File)) {
                            std::fprintf(stderr, "Cannot write %s\n", qPrintable(shot.File));
                            result = 1;
                        } else if (options.Verify && LooksBlank(picture.toImage())) {
                            std::fprintf(stderr, "%s is blank\n", qPrintable(shot.File));
                            result = 1;
                        }
                        // After a modal window its loop ends first.
                        QTimer::singleShot(0, mainWindow, takeNext);
                    });
                });
            });
        });
        mainWindow->QueueColorMode(shot.Dark ? cpsDark : cpsLight);
    };
    QObject::connect(mainWindow, &TMain::StartupFinished, mainWindow, [&]() { takeNext(); });
    QApplication::exec();
    TFrameResourceView::KillBrowsersForever();
    program.Finish();
    // The splash as the start-up shows it, beside the main window's picture.
    if (result == 0 && options.Shots.size() == 1) {
        TFormSplashScreen splash;
        splash.Logo()->SetStatus(QStringLiteral("Initializing Bibles"));
        QString splashFile = options.Shots.front().File;
        splashFile.insert(splashFile.endsWith(QStringLiteral(".png")) ? splashFile.size() - 4 : splashFile.size(),
                          QStringLiteral("-splash"));
        result = splash.grab().save(splashFile) ? 0 : 1;
    }
    return result;
}
