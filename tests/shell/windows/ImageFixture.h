// Image folders for the image viewer's tests: pictures made on the spot, broken and oversized files, empty folders.
#pragma once

#include "tests/support/TestSupport.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class TImageFolder
{
public:
    // The image folder at relativePath (a name ending in "Images") inside a temporary folder.
    explicit TImageFolder(const QString &relativePath = QStringLiteral("Images"));

    QString ImagePath() const { return FImagePath; }
    // A picture of size at name (folders created), PNG or JPEG by its extension, with a few coloured bands.
    void AddPicture(const QString &name, QSize size = QSize(24, 16));
    void AddFolder(const QString &name);
    void AddFile(const QString &name, const QByteArray &bytes);
    // A PNG file whose header claims width by height pixels (its data is a few bytes): no reader may allocate it.
    void AddHugePng(const QString &name, quint32 width, quint32 height);

    TTestFolder Root;

private:
    QString FImagePath;
};
