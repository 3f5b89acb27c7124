// The editor's link builders.
#include "authoring/LXEditorLinks.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/refs/VerseRefStringParser.h"
#include "platform/SysUtils.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXUrlScheme.h"
#include "render/text/LXVerseTags.h"

// Builds lectrix links and the HTML anchors around them, as plain functions without shared state.
// EntryLinkHTML has EntryLinkText make the raw link, which sends a commentary entry through
// CommentaryEntryLinkForm but takes a book title as it stands; the link is then encoded and
// wrapped by AnchorHTML. SearchLinkText encodes its own result. An empty string means that there
// is no link.
QString CommentaryEntryLinkForm(const QString &entry, IVerseRefStringParser &parser, const TLXBibleModule &bible)
{
    const TVerseRangeList ranges = parser.ParseString(entry, true, true);
    if (ranges.empty())
        return {};
    return LinkVerseRefs(ranges, bible);
}

QString EntryLinkText(const TEntryLinkRequest &request, IVerseRefStringParser &parser, const TLXBibleModule &bible)
{
    const QString entry = request.Commentary ? CommentaryEntryLinkForm(request.Entry, parser, bible) : request.Entry;
    // An empty book title ends here too, not only an unrecognised reference.
    if (entry.isEmpty())
        return {};
    const QString kind = request.Commentary ? QStringLiteral("cmty") : QStringLiteral("book");
    const QString module = request.ModuleShortTitle.isEmpty() ? QString() : u'+' + request.ModuleShortTitle;
    return QLatin1String(LectrixLinkPrefix) + kind + module + u'/' + entry;
}

QString DefaultEntryAnchorText(const TEntryLinkRequest &request)
{
    if (!request.ModuleShortTitle.isEmpty())
        return request.ModuleShortTitle + QStringLiteral(": ") + request.Entry;
    return request.Commentary ? QStringLiteral("Cmt. on ") + request.Entry : request.Entry;
}

QString AnchorHTML(const QString &encodedLink, const QString &anchorText)
{
    // Both values go into one arg call, because with chained calls a percent sign and digit in the
    // encoded link could be taken for a place marker.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(EscapeHTMLText(encodedLink), EscapeHTMLText(anchorText));
}

QString EntryLinkHTML(const TEntryLinkRequest &request, IVerseRefStringParser &parser, const TLXBibleModule &bible)
{
    const QString link = EntryLinkText(request, parser, bible);
    if (link.isEmpty())
        return {};
    // Trim serves only the test for blank, so typed text keeps its outer blanks.
    const QString anchor = Trim(request.AnchorText).isEmpty() ? DefaultEntryAnchorText(request) : request.AnchorText;
    return AnchorHTML(LinkEncode(link), anchor);
}

QString BibleSearchRangePart(const TVerseRangeList &ranges, const TLXBibleModule &bible)
{
    if (ranges.empty() || VerseRangeListIsWholeBible(ranges, bible))
        return {};
    QString passage = bible.ReadableVerseRefs(ranges, false, true, false, false);
    // A passage written "Gen 1:1" ends as "[r=gen1.1]".
    passage.replace(u':', u'.');
    passage.remove(u' ');
    return QStringLiteral("[r=") + passage.toLower() + u']';
}

QString SearchLinkText(const QString &moduleShortTitle, const QString &rangePart, const QString &expression)
{
    const QString trimmed = Trim(expression);
    if (trimmed.isEmpty() || moduleShortTitle.isEmpty())
        return {};
    // The encoding covers prefix, range and expression together, so the result must not be encoded
    // again.
    return LinkEncode(QLatin1String(LectrixLinkPrefix) + QStringLiteral("search+") + moduleShortTitle + rangePart +
                      u'/' + trimmed);
}

QString SearchAnchorText(const QString &anchorField, const QString &expression)
{
    const QString anchor = Trim(anchorField);
    // The fallback is the expression as passed, not trimmed.
    return anchor.isEmpty() ? expression : anchor;
}
