// Verses exported to a file.
#include "shell/windows/LXVerseExport.h"

#include "engine/bible/LX5Bible.h"
#include "platform/CodePage1252.h"
#include "platform/LXAtomicFile.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

bool ExportedWhole(const TLXBibleModule &bible)
{
    const QString title = bible.ShortTitle();
    return title == u"KJV" || title == u"KJVC" || title == u"KJVSL";
}

bool FitsCodePage1252(const QString &text)
{
    uint8_t byte = 0;
    for (const QChar ch : text)
        if (!UnicodeToCP1252(ch.unicode(), byte))
            return false;
    return true;
}

} // namespace

QString VerseExportText(const TVerseRangeList &ranges, const TLXBibleModule &bible, bool html, bool &cut)
{
    cut = false;
    const QString text = FormatVerseRanges(ranges, bible, CopyFormatting, html, false, true);
    if (ExportedWhole(bible) || text.size() <= ClipboardCharacterLimit)
        return text;
    return CutClipboardText(text, ClipboardCharacterLimit, html, cut);
}

QByteArray VerseExportBytes(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // A text that ends with a line break has no further line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const QString joined = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    if (FitsCodePage1252(joined))
        return CP1252Encode(joined);
    return QByteArray("\xEF\xBB\xBF") + joined.toUtf8();
}

void WriteVerseExport(const QString &fileName, const QByteArray &bytes)
{
    TLXAtomicFile::WriteFile(fileName, bytes);
}
