// The image viewer's commands on the picture shown: copy, print, and a link into the entry editor.
#include "shell/windows/lxForm_ImageView.h"

#include "contracts/lxIntf_Editor.h"
#include "render/text/LXLink.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Up to this size in each direction the clipboard gets 24 bits per pixel; larger pictures get 16.
constexpr int FullDepthLimit = 2000;

void ShowViewerMessage(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(parent, request);
}

bool RunPrintDialog(QPrinter &printer, QWidget *parent)
{
    // Printing to a PDF file stays offered: on a machine without a print queue it is the one printer there is.
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The picture of a file, or the reader's error.
QImage ReadPicture(const QString &fileName, QString &error)
{
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull())
        error = reader.errorString();
    return picture;
}

} // namespace

void TImageViewForm::CopyImage()
{
    if (FCurrentImageFile.isEmpty())
        return;
    QString error;
    QImage picture = ReadPicture(FCurrentImageFile, error);
    if (picture.isNull()) {
        ShowViewerMessage(this, QStringLiteral("Unable to copy image. ") + error);
        return;
    }
    const bool fullDepth = picture.width() <= FullDepthLimit && picture.height() <= FullDepthLimit;
    picture = picture.convertToFormat(fullDepth ? QImage::Format_RGB888 : QImage::Format_RGB16);
    QApplication::clipboard()->setImage(picture);
}

void TImageViewForm::PrintImage()
{
    if (FCurrentImageFile.isEmpty())
        return;
    if (NoPrinterInstalled()) {
        ShowViewerMessage(this, QStringLiteral("No printers installed."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!RunPrintDialog(printer, this))
        return;
    QString error;
    const QImage picture = ReadPicture(FCurrentImageFile, error);
    if (picture.isNull()) {
        ShowViewerMessage(this, error);
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowViewerMessage(this, QStringLiteral("The printer could not be started."));
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect target =
        ImagePrintRect(picture.size(), printer.logicalDpiX(), printer.logicalDpiY(), CurrentDPI(), page.size());
    painter.drawImage(target, picture);
    if (!painter.end())
        ShowViewerMessage(this, QStringLiteral("The picture could not be printed."));
}

void TImageViewForm::SendLinkToEditor()
{
    if (FCurrentImageLink.isEmpty() || !EditorAvailable() || !EditorIsEditing())
        return;
    // The name comes from a file name: shown as text, never as markup.
    EditorInsertText(QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(LinkEncode(FCurrentImageLink).toHtmlEscaped(), FCurrentImageName.toHtmlEscaped()),
                     true);
}
