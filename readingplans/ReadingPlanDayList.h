// Day-list text files: one day of references a line. Read with byte-order-mark detection (UTF-8, UTF-16 either
// way), else as Windows-1252; written in Windows-1252 with CR LF after every line and no byte-order mark, or as UTF-8
// with a byte-order mark when a line holds a character Windows-1252 lacks.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The lines of a text: CR LF, CR and LF each end a line; a last line break adds no empty line.
QStringList DayListTextLines(QByteArrayView bytes);
// DayListTextLines of a file's bytes; raises when the file cannot be read.
QStringList ReadDayListTextFile(const QString &fileName);
// The bytes of a day-list text file holding lines.
QByteArray DayListTextFileBytes(const QStringList &lines);
