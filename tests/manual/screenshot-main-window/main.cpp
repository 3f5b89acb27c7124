// Starts the program as a user would, waits until the start-up has completed (the panels show their first pages) and
// writes a picture of the main window (and one of the splash beside it, out-splash.png):
// xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/screenshot-main-window out.png
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString output = arguments.value(1, QStringLiteral("main-window.png"));
    // Any further argument is handed to the program as its own (a reference to show).
    QStringList programArguments{arguments.value(0)};
    if (arguments.size() > 2)
        programArguments.append(arguments.value(2));
    TLXProgram program;
    const int started = program.Start(programArguments);
    if (started >= 0)
        return started;
    TMain *mainWindow = program.Main();
    int result = 1;
    QObject::connect(mainWindow, &TMain::StartupFinished, mainWindow, [&]() {
        // The splash fades for half a second and the pages settle: the picture is taken after both.
        QTimer::singleShot(1500, mainWindow, [&]() {
            result = mainWindow->grab().save(output) ? 0 : 1;
            if (result != 0)
                std::fprintf(stderr, "Cannot write %s\n", qPrintable(output));
            mainWindow->close();
        });
    });
    QApplication::exec();
    TFrameResourceView::KillBrowsersForever();
    program.Finish();
    // The splash as the start-up shows it, beside the main window's picture.
    if (result == 0) {
        TFormSplashScreen splash;
        splash.Logo()->SetStatus(QStringLiteral("Initializing Bibles"));
        QString splashFile = output;
        splashFile.insert(splashFile.endsWith(QStringLiteral(".png")) ? splashFile.size() - 4 : splashFile.size(),
                          QStringLiteral("-splash"));
        result = splash.grab().save(splashFile) ? 0 : 1;
    }
    return result;
}
