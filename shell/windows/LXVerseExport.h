// Verses exported to a file: the text in the copy format, cut for long texts of most Bibles (the file's bytes and
// the writing are VerseExportBytes and WriteVerseExport).
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "render/text/LXVerseCopyFormat.h"

#include <QByteArray>
#include <QString>

class TLXBibleModule;

// The ranges in CopyFormatting, as HTML or plain text; for a Bible other than "KJV", "KJVC" and "KJVSL" a text over
// ClipboardCharacterLimit characters is cut there cleanly (tags closed, no character split) and cut is set.
QString VerseExportText(const TVerseRangeList &ranges, const TLXBibleModule &bible, bool html, bool &cut);
