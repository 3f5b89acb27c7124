// Every window of the main menu on the X server in both colour modes. Started light, each is opened, switched to the
// dark mode and back (while it shows, or between two showings of a modal window) and pictured from the X server each
// time; started dark, each is pictured as it first opens. A window that stays light in the dark mode (or dark in the
// light one) is reported; the pictures are for a person to look at.
#include "tests/shell/colors/ColorModes.h"

#include "render/view/lxFrame_ResourceView.h"
#include "shell/lxForm_Main.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int WaitMs = 30000;
// How long a window's view may go without a page before it is looked at as it is.
constexpr int PageWaitMs = 8000;
// How long the screen may take to show a window in the colours of a new mode.
constexpr int ScreenWaitMs = 15000;
// How long a loaded page may stay blank on the screen before it is taken for an empty one.
constexpr int PageDrawMs = 4000;
// In the dark mode at most this share of a window's pixels is light, in the light mode at most this share dark.
constexpr double MostOtherShare = 0.5;

// Windows drawn in colours of their own in both modes: the word trees and the word cloud in the user's colour scheme,
// the about box on its picture.
const QSet<QString> OwnColours = {QStringLiteral("TDlgWordTrees"), QStringLiteral("TDlgPassageCloud"),
                                  QStringLiteral("TAboutDlg")};

QString ClassOf(const QWidget &window)
{
    return QString::fromLatin1(window.metaObject()->className());
}

// Menu commands that end with "..." but open no window of their own.
const QSet<QString> NoWindowOfTheirOwn = {
    // The ten "Set Bookmark" commands open the same window: the first stands for them.
    QStringLiteral("ActionSetBookmark2"), QStringLiteral("ActionSetBookmark3"), QStringLiteral("ActionSetBookmark4"),
    QStringLiteral("ActionSetBookmark5"), QStringLiteral("ActionSetBookmark6"), QStringLiteral("ActionSetBookmark7"),
    QStringLiteral("ActionSetBookmark8"), QStringLiteral("ActionSetBookmark9"), QStringLiteral("ActionSetBookmark0")};
// Commands whose captions have no "..." and still open a window.
const QStringList WindowsWithoutDots = {QStringLiteral("ActionOpenHelp"),
                                        QStringLiteral("ActionQuickStart"),
                                        QStringLiteral("Emailtechnicalsupport1"),
                                        QStringLiteral("ActionShowInstalledModules"),
                                        QStringLiteral("SystemInformation1"),
                                        QStringLiteral("ActionShowModuleLoadErrorLog"),
                                        QStringLiteral("ActionAbout"),
                                        QStringLiteral("ActionImageViewer"),
                                        QStringLiteral("ActionCloneBiblePanel")};

// The commands of the main menu that open a window, in menu order.
std::vector<QAction *> WindowCommands(TMain *main)
{
    std::vector<QAction *> found;
    std::vector<QMenu *> menus;
    for (QAction *action : main->MainMenu()->actions())
        if (action->menu())
            menus.push_back(action->menu());
    for (size_t i = 0; i < menus.size(); ++i)
        for (QAction *action : menus[i]->actions()) {
            if (action->menu()) {
                menus.push_back(action->menu());
                continue;
            }
            const QString text = action->text();
            const bool opens = text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)) ||
                               WindowsWithoutDots.contains(action->objectName());
            if (opens && !NoWindowOfTheirOwn.contains(action->objectName()) &&
                std::find(found.begin(), found.end(), action) == found.end())
                found.push_back(action);
        }
    return found;
}

// The X server's picture of the window's client area
QImage ScreenPicture(const QRect &global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen shows the window as it paints itself now, apart from its pages (drawn by the browser, not the window) and
// the hints over it (a hint of the window's own, in a window of its own): nearly all other pixels agree.
bool ScreenShowsWindow(QWidget &window)
{
    const QImage painted = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = ScreenPicture(QRect(window.mapToGlobal(QPoint()), window.size()));
    if (painted.size() != shown.size())
        return false;
    QRegion compared(painted.rect());
    for (TFrameResourceView *view : window.findChildren<TFrameResourceView *>())
        if (view->isVisible())
            compared -= QRect(view->mapTo(&window, QPoint()), view->size());
    const QPoint origin = window.mapToGlobal(QPoint());
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other->isVisible() && (other->windowType() == Qt::ToolTip || other->windowType() == Qt::Popup))
            compared -= other->frameGeometry().translated(-origin);
    qint64 total = 0;
    qint64 same = 0;
    for (const QRect &rect : compared)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++total;
                same += painted.pixel(x, y) == shown.pixel(x, y);
            }
    return total == 0 || same >= total * 97 / 100;
}

// Every page the window shows has been drawn on the X server: something stands out from its background.
bool PagesOnScreen(QWidget &window)
{
    for (TFrameResourceView *view : window.findChildren<TFrameResourceView *>()) {
        if (!view->isVisible() || !view->IsLoaded() || view->IsCovered())
            continue;
        const QImage page = ScreenPicture(QRect(view->mapToGlobal(QPoint()), view->size()));
        const QRgb background = CommonColor(page, page.rect()).rgb();
        qint64 other = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                other += (page.pixel(x, y) | 0xFF000000u) != background;
        if (other * 500 < qint64(page.width()) * page.height())
            return false;
    }
    return true;
}

// The share of the area's pixels on the X server that are light (grey above 160) or dark (grey below 96).
double ShareOnScreen(const QRect &global, bool light)
{
    const QRect area = global.intersected(QGuiApplication::primaryScreen()->geometry());
    if (area.isEmpty())
        return 0;
    const QImage picture = ScreenPicture(area);
    qint64 counted = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            counted += light ? grey > 160 : grey < 96;
        }
    return double(counted) / (double(picture.width()) * picture.height());
}

class TWindowPass
{
public:
    TWindowPass(TMain *main, TLXColorProfileStyle startMode)
        : FMain(main), FStart(startMode), FWindows(main, [this](QWidget &window) { Visit(window); })
    {
        FFolder = qEnvironmentVariable("LECTRIX_SCREENSHOTS");
    }

    // Triggers the command; every window it opens is looked at and closed. Started light, each is looked at in both
    // modes: a window that runs modally blocks the switch (the user switches between two showings of it), so it is
    // opened again in the dark mode and once more back in the light one; any other window is switched while it shows.
    void Open(QAction *command)
    {
        FCommand = command->objectName();
        ++FCommandNumber;
        FStep = 1;
        FModal = false;
        if (FWindows.Run([command] { command->trigger(); }) == 0) {
            NoWindow << FCommand;
            return;
        }
        if (!FModal || !Switching())
            return;
        for (const TLXColorProfileStyle mode : {Other(), FStart}) {
            ++FStep;
            if (!SwitchColorMode(FMain, mode))
                Problems << FCommand + QStringLiteral(": the switch did not complete");
            FWindows.Run([command] { command->trigger(); });
        }
    }

    QStringList Visited;
    QStringList NoWindow;
    QStringList Problems;

private:
    TLXColorProfileStyle Other() const { return FStart == cpsDark ? cpsLight : cpsDark; }
    bool Switching() const { return FStart == cpsLight; }

    void Visit(QWidget &window)
    {
        const QString name =
            QStringLiteral("%1-%2-%3").arg(FCommandNumber, 2, 10, QLatin1Char('0')).arg(FCommand, ClassOf(window));
        if (FStep == 1)
            Visited << QStringLiteral("%1 \"%2\"").arg(ClassOf(window), window.windowTitle());
        PlaceBesideMain(window);
        if (window.isModal() || !Switching()) {
            FModal = window.isModal();
            Shoot(window, name + QStringLiteral("-%1").arg(FStep));
            return;
        }
        Shoot(window, name + QStringLiteral("-1"));
        if (!SwitchColorMode(FMain, Other()))
            Problems << name + QStringLiteral(": the switch did not complete");
        Shoot(window, name + QStringLiteral("-2"));
        if (!SwitchColorMode(FMain, FStart))
            Problems << name + QStringLiteral(": the switch back did not complete");
        Shoot(window, name + QStringLiteral("-3"));
    }

    // Beside the main window (a page's window over it shows black on a virtual X server, README), the pointer below
    // both: no control is hovered, no hint covers the picture.
    void PlaceBesideMain(QWidget &window)
    {
        const QRect area = FMain->screen()->availableGeometry();
        const int width = std::min(window.width(), area.width() / 2 - 40);
        const int height = std::min(window.height(), area.height() - 80);
        window.setGeometry(area.center().x() + 20, area.top() + 40, width, height);
        window.raise();
        QCursor::setPos(area.bottomRight() - QPoint(2, 2));
    }

    // Waits for the window's pages, then checks the window's colours on the screen and saves the picture.
    void Shoot(QWidget &window, const QString &name)
    {
        if (!QTest::qWaitForWindowExposed(&window, WaitMs)) {
            Problems << name + QStringLiteral(": not shown");
            return;
        }
        // A page is looked at once it is in; a view that gets none (a guide before a topic is chosen) is looked at as
        // it is after a while.
        for (TFrameResourceView *view : window.findChildren<TFrameResourceView *>())
            if (view->isVisible() &&
                !RunEventsUntil([view] { return view->IsLoaded() && !view->IsLoading() && !view->IsCovered(); },
                                PageWaitMs))
                RunEventsUntil([view] { return !view->IsLoading() && (!view->IsLoaded() || !view->IsCovered()); },
                               WaitMs);
        window.raise();
        // The screen follows the window's painting, and a page the browser's drawing, a little later: wait until it
        // shows what the window paints, its pages drawn, and, pages and all, the colours of the mode.
        const bool dark = CurrentColorStyle == cpsDark;
        bool current = false;
        double other = 1;
        const auto shown = [&] {
            // Where the window is now: the window manager may still be moving it.
            current = ScreenShowsWindow(window);
            other = ShareOnScreen(QRect(window.mapToGlobal(QPoint()), window.size()), dark);
            return current && (other <= MostOtherShare || OwnColours.contains(ClassOf(window)));
        };
        const bool settled = QTest::qWaitFor([&] { return PagesOnScreen(window) && shown(); }, PageDrawMs) ||
                             QTest::qWaitFor(shown, ScreenWaitMs);
        if (!settled && !current)
            Problems << name + QStringLiteral(": the screen does not show what the window paints");
        if (other > MostOtherShare && !OwnColours.contains(ClassOf(window)))
            Problems << QStringLiteral("%1 (%2): %3% %4")
                            .arg(name, ModeName(CurrentColorStyle))
                            .arg(qRound(other * 100))
                            .arg(dark ? QStringLiteral("light") : QStringLiteral("dark"));
        if (!FFolder.isEmpty()) {
            const QRect frame = window.frameGeometry();
            QGuiApplication::primaryScreen()
                ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .save(QDir(FFolder).filePath(
                    QStringLiteral("%1-%2-start-%3.png").arg(name, ModeName(CurrentColorStyle), ModeName(FStart))));
        }
    }

    TMain *FMain;
    TLXColorProfileStyle FStart;
    QString FFolder;
    QString FCommand;
    int FCommandNumber = 0;
    int FStep = 1;
    bool FModal = false;
    TShownWindows FWindows;
};

} // namespace

void TWindowPassTest::everyWindowInBothModes_data()
{
    QTest::addColumn<int>("start");
    QTest::newRow("started light") << int(cpsLight);
    QTest::newRow("started dark") << int(cpsDark);
}

void TWindowPassTest::everyWindowInBothModes()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server (scripts/with-window-manager)");
    QFETCH(int, start);
    TUserEnvironment user;
    StoreInteger(QStringLiteral("ColorStyle"), QStringLiteral("ColorStyle"), start);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QCOMPARE(CurrentColorStyle, TLXColorProfileStyle(start));
    // Questions are answered with their safest button, files and texts are not given.
    QStringList messages;
    const TovMessageBoxHook previousBox = SetMessageBoxHook([&](const TovMessageBoxRequest &request) {
        messages << request.Text;
        for (QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close})
            if (request.Buttons.testFlag(button))
                return button;
        return QMessageBox::Ok;
    });
    const TovFileDialogHook previousFile = SetFileDialogHook([](QFileDialog &) { return QString(); });
    const TovTextPromptHook previousPrompt =
        SetTextPromptHook([](const TovTextPromptRequest &, QString &) { return false; });
    const QRect area = main->screen()->availableGeometry();
    if (main->isMaximized())
        main->showNormal();
    main->setGeometry(QRect(area.topLeft() + QPoint(0, 30), QSize(area.width() / 2 - 10, area.height() - 70)));
    {
        TWindowPass pass(main, TLXColorProfileStyle(start));
        for (QAction *command : WindowCommands(main)) {
            if (!command->isEnabled()) {
                pass.NoWindow << command->objectName() + QStringLiteral(" (disabled)");
                continue;
            }
            pass.Open(command);
            QCOMPARE(CurrentColorStyle, TLXColorProfileStyle(start));
        }
        qInfo().noquote() << "windows looked at:" << pass.Visited.join(u"; ");
        qInfo().noquote() << "commands without a window:" << pass.NoWindow.join(u"; ");
        qInfo().noquote() << "messages:" << messages.join(u" | ");
        QVERIFY(pass.Visited.size() > 20);
        QVERIFY2(pass.Problems.isEmpty(), qPrintable(pass.Problems.join(u"; ")));
    }
    SetTextPromptHook(previousPrompt);
    SetFileDialogHook(previousFile);
    SetMessageBoxHook(previousBox);
}
