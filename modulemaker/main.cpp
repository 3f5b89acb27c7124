// modulemaker: builds the default library beside the program from the installed SWORD modules.
#include "modulemaker/DefaultLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Takes the output folder as its single argument, has the library built there and prints the
// returned report lines and the elapsed time. The exit code is 0 on success, 1 when the build
// throws and 2 for wrong usage.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: modulemaker <output folder>\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        for (const QString &line : BuildDefaultLibrary(args[1]))
            std::printf("%s\n", qPrintable(line));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "modulemaker: %s\n", e.what());
        return 1;
    }
    std::printf("Default library built in %.1f s\n", timer.elapsed() / 1000.0);
    return 0;
}
