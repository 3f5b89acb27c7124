// Shared pieces of the fuzz targets: a private folder for the files the inputs become.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// Writes the input into a file of the given name in a folder private to the process and returns its path; empty
// when it cannot be written.
inline QString WriteFuzzInput(const QString &name, const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(name);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        return {};
    return fileName;
}
