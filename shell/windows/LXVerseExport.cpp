// Verses exported to a file.
#include "shell/windows/LXVerseExport.h"

#include "engine/bible/LX5Bible.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"

namespace {

bool ExportedWhole(const TLXBibleModule &bible)
{
    // The comparison is exact and case-sensitive, so a longer title that merely starts with "KJV"
    // does not count.
    const QString title = bible.ShortTitle();
    return title == u"KJV" || title == u"KJVC" || title == u"KJVSL";
}

} // namespace

QString VerseExportText(const TVerseRangeList &ranges, const TLXBibleModule &bible, bool html, bool &cut)
{
    cut = false;
    const QString text = FormatVerseRanges(ranges, bible, CopyFormatting, html, false, true);
    // A text of exactly ClipboardCharacterLimit characters still passes uncut; on this path cut
    // keeps the false set above.
    if (ExportedWhole(bible) || text.size() <= ClipboardCharacterLimit)
        return text;
    return CutClipboardText(text, ClipboardCharacterLimit, html, cut);
}
