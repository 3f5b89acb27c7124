// Module files damaged as a reader meets them: a copy of a Bible module file whose stored block of one verse zlib
// rejects, lies past the end of the file, or inflates past its stated length, or the whole file cut short; a copy of a
// library module file whose stored block of one entry zlib rejects; the reports of the damage a test meets.
#pragma once

#include "platform/LXErrorReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

enum class TBibleDamage {
    ZlibRejects,        // the block's deflate data is not deflate data ("invalid block type")
    PointerPastEnd,     // the verse's block pointer lies beyond the end of the file
    InflatesPastLength, // the verse's record states half the length its block inflates to
    Truncated,          // the file cut to two thirds of its length (every block past the cut is gone)
};

// The name of a kind of damage, for test rows.
const char *BibleDamageName(TBibleDamage damage);

// The module file image with the stored block of verse damaged (Truncated: the file cut, whatever the verse).
QByteArray DamagedBibleImage(QByteArray image, int32_t verse, TBibleDamage damage);

// Writes the Bible module file source, damaged at verse, to target (a file of its own, writable).
bool WriteDamagedBible(const QString &source, const QString &target, int32_t verse, TBibleDamage damage);

// The library module file image (a book or commentary) with the stored text block of entry (0-based) damaged so that
// zlib rejects it ("invalid block type"); the file still opens.
QByteArray DamagedLibraryImage(QByteArray image, int32_t entry);

// Records the reports that reach the program's error reporter while it lives: the message of each damaged-data report,
// "(another error)" for any other. They count as shown to the user unless Shown is cleared (a report that only reached
// the log).
class TErrorReports
{
public:
    TErrorReports();
    ~TErrorReports();
    TErrorReports(const TErrorReports &) = delete;
    TErrorReports &operator=(const TErrorReports &) = delete;

    QStringList Messages;
    bool Shown = true;

private:
    TErrorReporter FPrevious;
};
