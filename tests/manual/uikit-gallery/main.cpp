// The widget gallery: shows the shared library's windows and controls; with --screenshot it writes one picture of
// the gallery in the light and the dark palette, drop-down lists and menus open, as the screen shows them, and quits.
#include "GalleryWindow.h"

#include "uikit/LXHTMLHintWindow.h"
#include "uikit/LXStyleFixes.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

namespace {

constexpr int Gap = 16;

// Runs the event loop until condition holds (windows shown, exposed and painted by the window system), for five
// seconds at most.
template <typename Condition> void RunUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Lets queued layouts run and their paints reach the screen.
void Settle()
{
    QElapsedTimer clock;
    clock.start();
    RunUntil([&] { return clock.elapsed() > 300; });
}

// The screen's picture of the gallery and of every window open above it, grabbed in one piece.
QImage ThemeShot(const TGalleryBooks &books, bool dark)
{
    ApplyGalleryPalette(dark);
    TGalleryWindow gallery(books);
    gallery.ApplyTheme();
    gallery.move(Gap, Gap);
    gallery.show();
    gallery.activateWindow();
    RunUntil([&] { return gallery.windowHandle() && gallery.windowHandle()->isExposed(); });
    gallery.FinishAnimations();
    if (dark) {
        gallery.Combos()->OpenSearchList();
    } else {
        gallery.Combos()->OpenBookList();
        gallery.SmallControls()->OpenStatusMenu();
    }
    Settle();
    // Drop-down lists slide open: the picture is taken once they are whole.
    RunUntil([] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !window->mask().isEmpty())
                return false;
        }
        return true;
    });
    Settle();
    QRect area = gallery.frameGeometry();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window != &gallery && window->windowType() != Qt::ToolTip)
            area |= window->frameGeometry();
        else if (window->isVisible() && qobject_cast<TovFormVCEDropDown *>(window))
            area |= window->frameGeometry();
    }
    area.adjust(-Gap, -Gap, Gap, Gap);
    QScreen *screen = gallery.screen();
    area &= screen->geometry();
    const QImage shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != &gallery)
            window->hide();
    }
    return shot;
}

int WriteScreenshot(const TGalleryBooks &books, const QString &fileName)
{
    // Composed in the screen's own pixels, whatever its scale.
    QImage light = ThemeShot(books, false);
    QImage dark = ThemeShot(books, true);
    light.setDevicePixelRatio(1);
    dark.setDevicePixelRatio(1);
    QImage picture(std::max(light.width(), dark.width()), light.height() + dark.height(), QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x88));
    QPainter painter(&picture);
    painter.drawImage(QPoint(0, 0), light);
    painter.drawImage(QPoint(0, light.height()), dark);
    painter.end();
    return picture.save(fileName) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen (no display), the gallery gets a screen as large as the one it is made for.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" LECTRIX_SOURCE_DIR "/tests/data/screens/two-screens.json");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("uikit-gallery"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationDefaultFont();
    InstallStyleFixes();
    TLXHTMLHintWindow::Install();
    TFormGlobalImageLists lists;

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark palette."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of everything, light and dark, and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption library(QStringLiteral("library"),
                                     QStringLiteral("Folder of the default library (default: beside the program)."),
                                     QStringLiteral("folder"), QCoreApplication::applicationDirPath());
    parser.addOption(dark);
    parser.addOption(screenshot);
    parser.addOption(library);
    parser.process(app);
    const TGalleryBooks books = TGalleryBooks::Load(parser.value(library));

    if (parser.isSet(screenshot))
        return WriteScreenshot(books, parser.value(screenshot));

    ApplyGalleryPalette(parser.isSet(dark));
    TGalleryWindow gallery(books);
    gallery.ApplyTheme();
    FormImportProgress = new TFormImportProgress(&gallery);
    gallery.show();
    return QApplication::exec();
}
