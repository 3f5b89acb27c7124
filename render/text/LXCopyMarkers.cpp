// The cleaning of verse-page HTML for the clipboard.
#include "render/text/LXCopyMarkers.h"

#include "platform/SysUtils.h"

#include <QStringView>

#include <array>

namespace {

// Removed tags, in both the cases the browser and the page builder write them.
constexpr std::array<QStringView, 28> RemovedTagPrefixes = {
    u"<tr",    u"</tr",    u"<TR",    u"</TR",    u"<td",  u"</td",  u"<TD",    u"</TD",    u"<span",  u"<SPAN",
    u"</span", u"</SPAN",  u"<a",     u"<A",      u"</a",  u"</A",   u"<TBODY", u"</TBODY", u"<tbody", u"</tbody",
    u"<TABLE", u"</TABLE", u"<table", u"</table", u"<DIV", u"</DIV", u"<div",   u"</div"};

struct TMarkerReplacement
{
    QStringView Marker;
    QStringView Replacement;
};

// Markers whose replacement is the same for each call. The two hit markers are kept apart because
// their replacement depends on keepMarkup and the colour.
constexpr std::array<TMarkerReplacement, 6> FixedMarkers = {{{u"<!--lxcopyitalicon-->", u"<I>"},
                                                             {u"<!--lxcopyitalicoff-->", u"</I>"},
                                                             {u"<!--lxcopybr-->", u"<BR>\r\n"},
                                                             {u"<!--supon-->", u"<SUP>"},
                                                             {u"<!--supoff-->", u"</SUP>"},
                                                             {u"<!--lxcopyspc-->", u" "}}};

constexpr QStringView MatchStart = u"<!--lxcopymatchstart-->";
constexpr QStringView MatchEnd = u"<!--lxcopymatchend-->";

// Compares with letter case. The length is checked first, so a prefix that would run past the end
// of the text simply doesn't match.
bool HasAt(QStringView text, qsizetype at, QStringView prefix)
{
    return text.size() - at >= prefix.size() && text.mid(at, prefix.size()) == prefix;
}

// Only the beginning is compared, without a look at where the tag name ends, so "<a" also takes a
// longer name such as "<abbr".
bool IsRemovedTag(QStringView text, qsizetype at)
{
    for (QStringView prefix : RemovedTagPrefixes) {
        if (HasAt(text, at, prefix))
            return true;
    }
    return false;
}

// Where the text proper starts: behind a left-out part the text began inside.
qsizetype CopiedStart(QStringView text)
{
    // In "abc<!--lxcopyon-->def" the on-marker has no off-marker before it, so copying starts at
    // "def". If an off-marker comes first, the text began in a copied part and the start is 0.
    const qsizetype on = text.indexOf(QStringView(CopyOnMarker));
    if (on < 0)
        return 0;
    const qsizetype off = text.indexOf(QStringView(CopyOffMarker));
    return off < 0 || on < off ? on + QStringView(CopyOnMarker).size() : 0;
}

} // namespace

QString ApplyCopyMarkers(const QString &html, bool keepMarkup, const QString &hitColor)
{
    const QStringView text(html);
    const QStringView off(CopyOffMarker);
    const QStringView on(CopyOnMarker);
    // Without keepMarkup both replacements are empty strings, so the hit markers vanish and the
    // text between them stays.
    const QString hitStart =
        keepMarkup ? QStringLiteral("<span style=\"background-color:%1;font-weight:bold\">").arg(hitColor) : QString();
    const QString hitEnd = keepMarkup ? QStringLiteral("</span>") : QString();
    QString out;
    out.reserve(text.size());
    // Two positions drive the pass: "copied" is where the text not yet written begins, and i is
    // where the search stands. Each branch that drops or replaces something flushes up to i, moves
    // i past it and then sets "copied" to i.
    qsizetype copied = CopiedStart(text);
    qsizetype i = copied;
    // Appends the text between the last copied position and i.
    const auto flush = [&] { out += text.mid(copied, i - copied); };
    while (i < text.size()) {
        const qsizetype lt = text.indexOf(u'<', i);
        if (lt < 0) {
            i = text.size();
            break;
        }
        i = lt;
        // Tested before the tags, so that everything in a left-out part is skipped in one step,
        // including tags and other markers. The on-marker itself is skipped too.
        if (HasAt(text, i, off)) {
            flush();
            const qsizetype next = text.indexOf(on, i + off.size());
            i = next < 0 ? text.size() : next + on.size();
            copied = i;
            continue;
        }
        if (IsRemovedTag(text, i)) {
            flush();
            const qsizetype close = text.indexOf(u'>', i);
            // A tag that never closes runs to the end: the builder's pages and the browser always close theirs.
            i = close < 0 ? text.size() : close + 1;
            copied = i;
            continue;
        }
        // The break below leaves only the inner loop, so this flag tells the outer loop that i has
        // already moved on.
        bool replaced = false;
        if (HasAt(text, i, u"<!--")) {
            for (const TMarkerReplacement &marker : FixedMarkers) {
                if (HasAt(text, i, marker.Marker)) {
                    flush();
                    out += marker.Replacement;
                    i += marker.Marker.size();
                    replaced = true;
                    break;
                }
            }
            if (!replaced && (HasAt(text, i, MatchStart) || HasAt(text, i, MatchEnd))) {
                const bool start = HasAt(text, i, MatchStart);
                flush();
                out += start ? hitStart : hitEnd;
                i += start ? MatchStart.size() : MatchEnd.size();
                replaced = true;
            }
        }
        if (replaced) {
            copied = i;
            continue;
        }
        // A "<" that is kept, such as that of "<b>" or of an unknown comment. Only i moves, so the
        // tag goes out with the next flush: in "a<b>c<span>" the text "a<b>c" is written when
        // "<span" is reached.
        ++i;
    }
    // Writes what is left after the last removed or replaced piece; when a left-out part ran to
    // the end, this is empty.
    flush();
    return Trim(out);
}
