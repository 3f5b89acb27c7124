// The image folders of the viewer's tests.
#include "tests/shell/windows/ImageFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <zlib.h>

// Writes throwaway picture folders to disk for the tests. The constructor joins the relative path
// to the temporary folder Root, which must exist before FImagePath is set, and creates it.
// AddPicture and AddHugePng encode their image in memory and hand the bytes to AddFile, which
// creates missing parent folders.
TImageFolder::TImageFolder(const QString &relativePath) : FImagePath(Root.file(relativePath))
{
    QDir().mkpath(FImagePath);
}

void TImageFolder::AddFolder(const QString &name)
{
    QDir().mkpath(FImagePath + u'/' + name);
}

void TImageFolder::AddFile(const QString &name, const QByteArray &bytes)
{
    const QString path = FImagePath + u'/' + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void TImageFolder::AddPicture(const QString &name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(30, 90, 160));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), QColor(220, 180, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = name.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
                      name.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
    // The format is named because a QBuffer has no file extension for Qt to go by.
    picture.save(&buffer, jpeg ? "JPEG" : "PNG");
    AddFile(name, bytes);
}

void TImageFolder::AddHugePng(const QString &name, quint32 width, quint32 height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // The header chunk follows the 8-byte signature: length, "IHDR", width, height, ..., then its CRC.
    constexpr int headerData = 8 + 8;
    qToBigEndian(width, bytes.data() + headerData);
    qToBigEndian(height, bytes.data() + headerData + 4);
    // A PNG checksum covers the chunk type and the 13 data bytes but not the length, so it starts
    // at offset 12. With the old checksum a decoder could refuse the header before looking at the
    // size.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 4 + 13));
    qToBigEndian(crc, bytes.data() + headerData + 13);
    AddFile(name, bytes);
}
