// The end of the program as a user brings it about: the main window closed (its close button or File > Exit) while
// tool windows are open ends the program's message loop, as main() runs it; the tool windows keep their places, and
// the next start of the same user runs.
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "shell/LXProgram.h"
#include "shell/LXSingleInstance.h"
#include "shell/lxForm_Main.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/UserEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormBase.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace {

constexpr int WaitMs = 30000;

// Runs the event loop until the condition holds; false when the time is up first.
bool WaitUntil(const std::function<bool()> &condition)
{
    return RunEventsUntil(condition, WaitMs);
}

// A tool window opened through a command of the main window, and the section of the settings store that keeps its
// place.
struct TToolWindowCase
{
    const char *Action;
    QString Section;
};

const std::vector<TToolWindowCase> &ToolWindowCases()
{
    static const std::vector<TToolWindowCase> cases{
        {"ActionWordTree", QStringLiteral("WordTreeForm")},
        {"ActionTopicGuide", QStringLiteral("TopicGuideForm")},
        {"ActionQuickConcordance", QStringLiteral("FormQuickConcordance")},
        {"ActionPassageStats", QStringLiteral("PassageStatsForm")},
        {"ActionPassageCloud", QStringLiteral("PassageCloudForm")},
    };
    return cases;
}

TMain *RunningMain()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TMain *>(widget); main && main->isVisible())
            return main;
    return nullptr;
}

std::vector<QWidget *> VisibleWindows()
{
    std::vector<QWidget *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog) &&
            !qobject_cast<TMain *>(widget))
            windows.push_back(widget);
    return windows;
}

// What one run saw: whether its window came up and its tool windows opened, where the last tool window was when the
// main window closed, and whether the loop was still running a wait after that.
struct TRunSeen
{
    bool Started = false;
    bool ToolsOpened = false;
    QRect ToolPlace;
    bool Outlived = false;
};

// Opens the tool windows of the commands in the running program, then closes its main window; the guard ends a loop
// that outlives the main window.
void OpenToolsAndClose(const std::vector<const char *> &actions, bool viaExit, TRunSeen &seen, QTimer &guard)
{
    TMain *main = RunningMain();
    seen.Started = main && WaitUntil([main] { return main->FirstIdleDone(); });
    if (!seen.Started) {
        QCoreApplication::exit(1);
        return;
    }
    seen.ToolsOpened = true;
    QWidget *last = nullptr;
    for (const char *name : actions) {
        const std::vector<QWidget *> before = VisibleWindows();
        main->Action(QString::fromLatin1(name))->trigger();
        const auto opened = [&before, &last] {
            for (QWidget *window : VisibleWindows())
                if (std::find(before.begin(), before.end(), window) == before.end()) {
                    last = window;
                    return true;
                }
            return false;
        };
        seen.ToolsOpened = seen.ToolsOpened && WaitUntil(opened);
    }
    if (last)
        seen.ToolPlace = last->geometry();
    if (viaExit)
        main->Action(QStringLiteral("ActionExit"))->trigger();
    else
        main->close();
    guard.callOnTimeout([&seen] {
        seen.Outlived = true;
        QCoreApplication::exit(1);
    });
    guard.start(WaitMs);
}

// Answers every message box with OK and every modal window with Cancel while it lives.
class TAnswers
{
public:
    TAnswers()
        : FBox(SetMessageBoxHook([](const TovMessageBoxRequest &) { return QMessageBox::Ok; })),
          FModal(SetModalFormHook([](TovForm_Base &) { return int(mrCancel); }))
    {
    }
    ~TAnswers()
    {
        SetMessageBoxHook(FBox);
        SetModalFormHook(FModal);
    }
    TAnswers(const TAnswers &) = delete;
    TAnswers &operator=(const TAnswers &) = delete;

private:
    TovMessageBoxHook FBox;
    TovModalFormHook FModal;
};

} // namespace

class TProgramEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingTheMainWindowEndsTheProgramWhateverIsOpen();
    void workThatRunsOnPastShutdownIsToldAndTheProgramEnds();
};

void TProgramEndTest::closingTheMainWindowEndsTheProgramWhateverIsOpen()
{
    TUserEnvironment user;
    // The first start's welcome and any question are answered: they are not what this test is about.
    const TAnswers answers;
    struct TRun
    {
        std::vector<const char *> Actions;
        bool ViaExit;
        QString Section;
    };
    std::vector<TRun> runs;
    for (const TToolWindowCase &tool : ToolWindowCases())
        runs.push_back({{tool.Action}, false, tool.Section});
    std::vector<const char *> all;
    for (const TToolWindowCase &tool : ToolWindowCases())
        all.push_back(tool.Action);
    runs.push_back({all, true, QString()});
    for (const TRun &run : runs) {
        const QByteArray name = QByteArray(run.Actions.front()) + (run.ViaExit ? " and all, File > Exit" : "");
        TRunSeen seen;
        QTimer guard;
        guard.setSingleShot(true);
        // The program as main() runs it: start, loop, end (its browsers stay for the next run of this process).
        TLXProgram program;
        QCOMPARE(program.Start({QStringLiteral("lectrix")}), -1);
        QTimer::singleShot(0, qApp, [&] { OpenToolsAndClose(run.Actions, run.ViaExit, seen, guard); });
        program.RunLoop();
        guard.stop();
        const int exitCode = program.Finish();
        QVERIFY2(seen.Started, name.constData());
        QVERIFY2(seen.ToolsOpened, name.constData());
        QVERIFY2(!seen.Outlived, name.constData());
        QCOMPARE(exitCode, 0);
        if (run.Section.isEmpty())
            continue;
        // The tool window keeps its place for the next start.
        const TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        const QRect stored(store.ReadInteger(run.Section, QStringLiteral("Left"), -1),
                           store.ReadInteger(run.Section, QStringLiteral("Top"), -1),
                           store.ReadInteger(run.Section, QStringLiteral("Width"), -1),
                           store.ReadInteger(run.Section, QStringLiteral("Height"), -1));
        QCOMPARE(stored, seen.ToolPlace);
    }
    // Nothing of the last run holds the instance: a new start takes it.
    TLXInstanceServer next;
    QVERIFY(next.TryLock());
}

// A background task that does not end within shut-down's bounds: the program still ends, and it says that the work
// ran on, so what the work reads (the modules, the settings) is left in place rather than freed under it.
void TProgramEndTest::workThatRunsOnPastShutdownIsToldAndTheProgramEnds()
{
    TUserEnvironment user;
    const TAnswers answers;
    const TShutdownBounds bounds = ShutdownBounds();
    ShutdownBounds() = TShutdownBounds{1, std::chrono::milliseconds(10), std::chrono::milliseconds(200)};
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    TRunSeen seen;
    QTimer guard;
    guard.setSingleShot(true);
    QVERIFY(!BackgroundWorkRanOnAtShutdown());
    TLXProgram program;
    QCOMPARE(program.Start({QStringLiteral("lectrix")}), -1);
    QThreadPool::globalInstance()->start([&] {
        started = true;
        while (!release.load())
            QThread::msleep(5);
    });
    QTimer::singleShot(0, qApp, [&] { OpenToolsAndClose({}, false, seen, guard); });
    program.RunLoop();
    guard.stop();
    const int exitCode = program.Finish();
    const bool ranOn = BackgroundWorkRanOnAtShutdown();
    release = true;
    QThreadPool::globalInstance()->waitForDone();
    ShutdownBounds() = bounds;
    QVERIFY(started.load());
    QVERIFY(seen.Started);
    QVERIFY(!seen.Outlived);
    QCOMPARE(exitCode, 0);
    QVERIFY(ranOn);
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    TProgramEndTest test;
    return RunQtTest(&test, argc, argv);
}

#include "ProgramEndTest.moc"
