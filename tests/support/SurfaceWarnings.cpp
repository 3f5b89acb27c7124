// The check of the lines that say a window's OpenGL context could not be made current on a native window.
#include "tests/support/SurfaceWarnings.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Qt hands back its default handler when none was installed; none only for the moment the check is being put in place.
std::atomic<QtMessageHandler> PreviousHandler{nullptr};
std::function<void(const QString &)> Fail;
std::atomic<int> Count{0};
std::atomic<int> OtherThreadCount{0};

void Handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (const QtMessageHandler previous = PreviousHandler.load())
        previous(type, context, message);
    if (!IsSurfaceWarning(message))
        return;
    ++Count;
    if (Fail)
        Fail(message);
}

bool InMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

bool IsSurfaceWarning(const QString &message)
{
    return message.contains(QLatin1String("makeCurrent() called with non-opengl surface")) ||
           message.contains(QLatin1String("Failed to make context current"));
}

void WatchSurfaceWarnings(std::function<void(const QString &message)> fail)
{
    Fail = std::move(fail);
    const QtMessageHandler before = qInstallMessageHandler(Handler);
    if (before != Handler)
        PreviousHandler = before;
}

int SurfaceWarningCount()
{
    return Count.load();
}

void WatchSurfaceWarningsInGoogleTest()
{
    WatchSurfaceWarnings([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
}

int RunQtTest(QObject *test, int argc, char **argv)
{
    QTest::qInit(test, argc, argv);
    // The test library has put its handler in place; the check goes in front of it until qCleanup takes it away.
    const int otherThreadsBefore = OtherThreadCount.load();
    WatchSurfaceWarnings([](const QString &message) {
        if (InMainThread())
            QTest::qFail(qPrintable(message), __FILE__, __LINE__);
        else
            ++OtherThreadCount;
    });
    int failures = QTest::qRun();
    QTest::qCleanup();
    if (OtherThreadCount.load() != otherThreadsBefore)
        ++failures;
    return failures;
}
