// Starts the program as a user would, waits until the first chapter is on screen (the start-up has completed, the
// splash is gone and every panel shows its page, the Bible panel's chapter among them) and writes a picture of the
// main window (and one of the splash beside it, out-splash.png). scripts/run uses it on a machine without a display:
// scripts/with-window-manager build/bin/screenshot-main-window out.png ["John 3:16"]
#include "contracts/lxIntf_BibleViewer.h"
#include "panels/lxFrame_BibleView.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXApplication.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The pages the window shows: the Bible panel's first, then those of the other panels on screen.
std::vector<const TFrameResourceView *> PagesOnScreen(TMain &mainWindow)
{
    std::vector<const TFrameResourceView *> pages;
    auto *biblePanel = dynamic_cast<TFrameBibleView *>(mainWindow.FrameBible());
    if (biblePanel && biblePanel->View())
        pages.push_back(biblePanel->View());
    for (const TFrameResourceView *page : mainWindow.findChildren<TFrameResourceView *>())
        if (page->isVisible() && (pages.empty() || page != pages.front()))
            pages.push_back(page);
    return pages;
}

// Whether the page's area of a picture of the window holds more than a few colours (text, not an empty page).
bool PageHasText(const QImage &image, const TMain &mainWindow, const QWidget &page)
{
    const qreal scale = qreal(image.width()) / mainWindow.width();
    const QRect area(page.mapTo(&mainWindow, QPoint(0, 0)) * scale, page.size() * scale);
    QSet<QRgb> colors;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            colors.insert(image.pixel(x, y));
            if (colors.size() > 16)
                return true;
        }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    TLXApplication app(argc, argv);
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
    // After the start-up, the window is looked at until the splash has faded and the chapter is on screen (a loaded
    // page reaches the screen with the browser's next frame); after a minute it is written as it is.
    auto look = std::make_unique<QTimer>();
    look->setInterval(100);
    int looks = 0;
    QObject::connect(look.get(), &QTimer::timeout, mainWindow, [&]() {
        const QImage image = mainWindow->grab().toImage();
        const std::vector<const TFrameResourceView *> pages = PagesOnScreen(*mainWindow);
        bool shown = !SplashIsShowing() && !pages.empty();
        for (const TFrameResourceView *page : pages)
            shown = shown && page->IsLoaded() && !page->IsCovered() && PageHasText(image, *mainWindow, *page);
        if (!shown && ++looks < 600)
            return;
        look->stop();
        if (!shown)
            std::fprintf(stderr,
                         "The first chapter was not shown within a minute; the picture shows the window as it is.\n");
        result = image.save(output) ? 0 : 1;
        if (result != 0)
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(output));
        mainWindow->close();
    });
    QObject::connect(mainWindow, &TMain::StartupFinished, mainWindow, [&]() { look->start(); });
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
