#include "wordanalysis/lxSaveImage.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/Exception.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QStandardPaths>

void SaveImageAs(QWidget *parent, const QString &caption, const QString &dialogName, const QString &what,
                 const std::function<QImage()> &picture)
{
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setNameFilters({QStringLiteral("PNG Image (*.png)"), QStringLiteral("Windows BMP Image (*.bmp)"),
                           QStringLiteral("JPEG Image (*.jpg)")});
    // A name typed without an extension takes the chosen type's: the extension decides the format.
    FollowNameFilterWithSuffix(dialog);
    if (MainFormIntf == nullptr || !MainFormIntf->LoadOpenDialogInitialDir(&dialog))
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    const QString fileName = ovExecFileDialog(dialog);
    if (fileName.isEmpty())
        return;
    if (MainFormIntf != nullptr)
        MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, dialog.objectName());
    const QString suffix = QFileInfo(fileName).suffix();
    const QString extension = suffix.toLower();
    QImageWriter writer(fileName);
    if (extension == u"bmp") {
        writer.setFormat("bmp");
    } else if (extension == u"png") {
        writer.setFormat("png");
        // Qt's PNG writer takes its zlib level from the quality: 0 is level 9, the strongest compression.
        writer.setQuality(0);
    } else if (extension == u"jpg") {
        writer.setFormat("jpeg");
        writer.setQuality(95);
    } else {
        ovMessageBox(parent,
                     {QMessageBox::NoIcon, ApplicationTitle(),
                      QStringLiteral("Unknown image extension %1").arg(suffix.isEmpty() ? QString() : u'.' + suffix),
                      QMessageBox::Ok, QMessageBox::Ok, Qt::PlainText});
        return;
    }
    // JPEG and BMP carry no alpha: the picture goes on its own background colour, which it fills already.
    const QImage image = picture();
    if (!writer.write(extension == u"png" ? image : image.convertToFormat(QImage::Format_RGB32)))
        throw Exception(QStringLiteral("%1 could not be saved to %2: %3")
                            .arg(what, QDir::toNativeSeparators(fileName), writer.errorString()));
}
