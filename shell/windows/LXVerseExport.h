// Verses exported to a file: the text in the copy format, cut for long texts of most Bibles, and the file's bytes.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QByteArray>
#include <QString>

class TLXBibleModule;

// The ranges in CopyFormatting, as HTML or plain text; for a Bible other than "KJV", "KJVC" and "KJVSL" a text over
// ClipboardCharacterLimit characters is cut there cleanly (tags closed, no character split) and cut is set.
QString VerseExportText(const TVerseRangeList &ranges, const TLXBibleModule &bible, bool html, bool &cut);
// The file's bytes: the text's lines ended by CR LF, the last one too; in Windows-1252 when every character fits,
// else in UTF-8 after a byte-order mark (Greek and Hebrew survive).
QByteArray VerseExportBytes(const QString &text);
// Replaces or creates the file with bytes at once: a failure leaves an existing file as it was and raises
// EAtomicFileError with the system's reason.
void WriteVerseExport(const QString &fileName, const QByteArray &bytes);
