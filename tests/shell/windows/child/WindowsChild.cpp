// The child program of the shell window tests. "crash-worker FOLDER" and "crash-null FOLDER" install the crash
// handlers for FOLDER and then let an exception escape a worker thread or write through a null pointer; "editor" shows
// a window "Target Editor" with a text edit, prints "active" once it has the keyboard and "text:" plus its text (with
// line breaks as "\n") after every change, and ends when its standard input closes.
#include "platform/Exception.h"
#include "shell/windows/LXCrashHandler.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

void Say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int RunEditor(QApplication &application)
{
    QPlainTextEdit editor;
    editor.setWindowTitle(QStringLiteral("Target Editor"));
    // Away from the screen's centre, so that a window placed over it is told from one centred on the screen.
    editor.setGeometry(40, 60, 500, 300);
    bool activeSaid = false;
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, &editor, [&](QWindow *window) {
        if (window && !activeSaid) {
            activeSaid = true;
            Say(QStringLiteral("active"));
        }
    });
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor, [&] {
        Say(QStringLiteral("text:") + editor.toPlainText().replace(u'\n', QStringLiteral("\\n")));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            application.quit();
    });
    editor.show();
    editor.raise();
    editor.activateWindow();
    return application.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "editor") {
        QApplication application(argc, argv);
        return RunEditor(application);
    }
    if (argc < 3)
        return 2;
    InstallCrashHandlers(QString::fromLocal8Bit(argv[2]));
    if (mode == "crash-worker") {
        std::thread worker([] { throw Exception(QStringLiteral("The worker gave up.")); });
        worker.join();
    } else if (mode == "crash-null") {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    }
    return 3;
}
