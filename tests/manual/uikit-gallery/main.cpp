// The widget gallery: shows the shared library's windows and controls; with --screenshot it writes a picture
// of all of them in the light and the dark palette and quits.
#include "GalleryWindow.h"

#include "uikit/LXStyleFixes.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/ovShadowWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStyleFactory>

#include <vector>

namespace {

constexpr int Gap = 24;
constexpr int ShadowWidth = 30;

QImage Grab(QWidget &window)
{
    QCoreApplication::processEvents();
    return window.grab().toImage();
}

// A frameless window's picture with the soft shadow it has on screen.
QImage WithShadow(const QImage &window)
{
    const int w = window.width() + 2 * ShadowWidth, h = window.height() + 2 * ShadowWidth;
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    TovShadowWindow::FillShadowBits(shadow.bits(), w, h, int(shadow.bytesPerLine()), ShadowWidth);
    QPainter painter(&shadow);
    painter.drawImage(ShadowWidth, ShadowWidth, window);
    return shadow;
}

// One row of the picture: the gallery window, then the dialog, the drop-down and the progress window.
QImage ThemeRow(bool dark)
{
    ApplyGalleryPalette(dark);
    TGalleryWindow gallery;
    gallery.show();
    gallery.FinishAnimations();
    const QImage main = Grab(gallery);

    TGalleryDialog dialog(&gallery);
    dialog.show();
    const QImage dialogImage = Grab(dialog);
    dialog.hide();

    TGalleryPopup popup(&gallery);
    popup.SetAnimateDropDown(false);
    popup.show();
    const QImage popupImage = WithShadow(Grab(popup));
    popup.hide();

    // Grabbed without showing: shown, it would disable the gallery for the picture too.
    TFormImportProgress progress(&gallery);
    progress.UpdatePass(QStringLiteral("Compiling module..."));
    progress.SetMeterBounds(0, 100);
    progress.PBar->setValue(62);
    progress.LabelProg->setText(QStringLiteral("Entry 62 of 100"));
    progress.ensurePolished();
    const QImage progressImage = progress.grab().toImage();

    const int sideWidth = std::max({dialogImage.width(), popupImage.width() + progressImage.width() + Gap});
    const int sideHeight = dialogImage.height() + Gap + std::max(popupImage.height(), progressImage.height());
    QImage row(main.width() + Gap + sideWidth + 2 * Gap, std::max(main.height(), sideHeight) + 2 * Gap,
               QImage::Format_ARGB32_Premultiplied);
    row.fill(dark ? QColor(0x50, 0x50, 0x58) : QColor(0xc8, 0xcc, 0xd4));
    QPainter painter(&row);
    painter.drawImage(Gap, Gap, main);
    const int x = Gap + main.width() + Gap;
    painter.drawImage(x, Gap, dialogImage);
    const int y = Gap + dialogImage.height() + Gap;
    painter.drawImage(x - ShadowWidth, y - ShadowWidth / 2, popupImage);
    painter.drawImage(x + popupImage.width() + Gap / 2, y, progressImage);
    return row;
}

int WriteScreenshot(const QString &fileName)
{
    const QImage light = ThemeRow(false);
    const QImage dark = ThemeRow(true);
    QImage picture(std::max(light.width(), dark.width()), light.height() + dark.height(),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, light);
    painter.drawImage(0, light.height(), dark);
    painter.end();
    return picture.save(fileName) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("uikit-gallery"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationDefaultFont();
    InstallStyleFixes();

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark palette."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Write a picture of everything, light and dark, and quit."),
                                        QStringLiteral("file"));
    parser.addOption(dark);
    parser.addOption(screenshot);
    parser.process(app);

    if (parser.isSet(screenshot))
        return WriteScreenshot(parser.value(screenshot));

    ApplyGalleryPalette(parser.isSet(dark));
    TGalleryWindow gallery;
    FormImportProgress = new TFormImportProgress(&gallery);
    gallery.show();
    return QApplication::exec();
}
