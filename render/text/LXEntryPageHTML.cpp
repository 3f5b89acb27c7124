// The page of a commentary or book entry: style block, title block, marked verse links, linked verse tags, legacy
// font tags, assets, and numbered search hits.
#include "render/text/LXEntryPageHTML.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXUserModulesLock.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/text/PerlRegEx.h"
#include "library/LXModules.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlSanitize.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXVerseTags.h"

#include <QRegularExpression>

#include <vector>

namespace {

// Builds an entry page by passing one string through ordered rewriting steps, run by
// BuildResourceTextSource under the modules read lock. Link marking and search highlighting are
// separate passes, so their spans first carry this shared placeholder id, and NumberPlaceholders
// later replaces it with running ids in page order. Link marking and tag expansion record the
// verses they meet in the same bit array. A run that is cancelled, or that starts while the
// program is closing, returns before Page and Built are set.
const QString Placeholder = KeyHighlightID(0xFFFF);
// Ends the title block and is also where MarkVerseLinksInRange starts matching, so links inside
// the title are neither marked nor recorded.
const QString TitleEndMarker = QStringLiteral("<!--LX_PANEL_TITLE_END-->");

bool Cancelled(const TLXEntryPageInput &in)
{
    // An empty callback counts as not cancelled.
    return in.Cancelled && in.Cancelled();
}

QString StripHTML4DocType(const QString &text)
{
    // Anchored to the start of the text and limited to the HTML 4 public form, so a plain
    // "<!DOCTYPE html>" stays.
    static const QRegularExpression docType(
        QStringLiteral("^\\s*<!DOCTYPE\\s+HTML\\s+PUBLIC\\s+\"-//W3C//DTD HTML 4[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = docType.match(text);
    return match.hasMatch() ? text.mid(match.capturedEnd()) : text;
}

void InsertStyles(QString &text, const QString &styles)
{
    // Only a bare "<head>" is recognised, in any letter case; the 6 below is its length. Without
    // one, a complete head holding the styles is put in front of the text.
    const qsizetype head = text.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    if (head >= 0)
        text.insert(head + 6, styles);
    else
        text = QStringLiteral("<head>") + styles + QStringLiteral("</head>") + text;
}

void InsertTitleBlock(QString &text, const TLXEntryPageInput &in)
{
    QString block = QStringLiteral("<div id=\"Ilxpaneltitle\"><b>%1</b>").arg(in.Title);
    if (!in.SpecialSubTitle.isEmpty())
        block += QStringLiteral("<br><span class=\"lxsmallerfont\">%1</span>").arg(in.SpecialSubTitle);
    block += QStringLiteral("</div>");
    const QString framed =
        QStringLiteral("<!--LX_PANEL_TITLE_START-->") + block + TitleEndMarker + QStringLiteral("\r\n\r\n");
    // The word boundary keeps longer tag names that merely begin with "body" from matching, while
    // attributes are accepted.
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = body.match(text);
    if (match.hasMatch()) {
        text.insert(match.capturedEnd(), framed);
        return;
    }
    // Without a body tag the title goes right after the head, which InsertStyles may just have
    // added, and at the very front only if no head is closed.
    const qsizetype headEnd = text.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    if (headEnd >= 0)
        text.insert(headEnd + 7, framed);
    else
        text.prepend(framed);
}

// Replaces each verse tag with its linked references (recording the verses in Bits); an empty list stays.
QString ExpandTagsOfEntry(const QString &text, const TLXEntryPageInput &in, QBitArray &bits, bool &found,
                          bool &cancelled)
{
    // Without a reference Bible the list cannot be turned into references, so the tags are left as
    // they are.
    if (!text.contains(QStringLiteral("<vrl:")) || ReferenceBible == nullptr)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 2);
    QStringList items;
    qsizetype from = 0;
    qsizetype open = text.indexOf(QStringLiteral("<vrl:"));
    while (open >= 0) {
        if (Cancelled(in)) {
            cancelled = true;
            break;
        }
        // For "<vrl:1-3>text</vrl>" at position 0, end is 8 and close is 13, so the list is the
        // three characters "1-3" and copying resumes at 19. The inner "text" is dropped in favour
        // of the generated references.
        const qsizetype close = text.indexOf(QStringLiteral("</vrl>"), open + 5);
        const qsizetype end = text.indexOf(u'>', open);
        // An unclosed tag, or one whose first ">" lies beyond the start of "</vrl>", ends the
        // expansion; the rest of the text is then copied unchanged after the loop.
        if (close < 0 || end < 0 || end > close)
            break;
        const QString list = text.mid(open + 5, end - open - 5);
        if (list.isEmpty()) {
            // Copies up to and including "<vrl:" and searches on from there, so the same tag is
            // not found again and the loop advances.
            out += QStringView(text).mid(from, open + 5 - from);
            from = open + 5;
            open = text.indexOf(QStringLiteral("<vrl:"), from);
            continue;
        }
        out += QStringView(text).mid(from, open - from);
        out += VRLListToLinkedHTML(list, *ReferenceBible, found, QStringLiteral("KlxVerseMatchHighlight"),
                                   in.HiLightVerseLow, in.HiLightVerseHi, &bits, &items);
        from = close + 6;
        open = text.indexOf(QStringLiteral("<vrl:"), from);
    }
    out += QStringView(text).mid(from);
    return out;
}

// Numbers the placeholder ids from the left in place, up to id FFFE; later ones keep the placeholder.
void NumberPlaceholders(QString &text, const QString &pattern, int32_t &keyCount, const TLXEntryPageInput &in)
{
    const qsizetype idOffset = pattern.indexOf(Placeholder);
    // The limit keeps a real id from ever equalling the placeholder's own number, 0xFFFF. A
    // replaced id no longer matches the pattern, so the search can go on from the next character.
    for (qsizetype at = text.indexOf(pattern); at >= 0 && keyCount < 0xFFFF; at = text.indexOf(pattern, at + 1)) {
        if (Cancelled(in))
            return;
        // Only the id inside the pattern is exchanged. A count starting at 5 with three matches
        // uses numbers 5, 6 and 7 and leaves keyCount at 8 for the caller.
        text.replace(at + idOffset, Placeholder.size(), KeyHighlightID(keyCount++));
    }
}

} // namespace

// Works in two phases: all links are matched against an unchanged copy, then the text is rebuilt
// once with the spans added. Every matched link contributes its verses to bits, but only one
// touching low to high is highlighted.
void MarkVerseLinksInRange(QString &text, int32_t low, int32_t high, IVerseRefStringParser &parser, QBitArray &bits,
                           bool &hasVersesLinked, const QColor &keyHilightColor)
{
    static const QByteArray pattern = QByteArrayLiteral(
        R"((?i)<a(?:rea)? +[^>]*href *= *["']?(?:lectrix:)?/*(bible|verselist)[|+]?([^\\/\s]*)[\\/]([^\r\n"']+)["']?(?:[^>]*)>([^<]*(?=</a>))?)");
    TPerlRegEx regex(pattern, true);
    // Match offsets in this byte copy are used directly as positions in text, so it must hold
    // exactly one byte for each UTF-16 unit.
    const QByteArray subject = ToParseTextEx(text, text.size(), true, '~');
    // Without the marker indexOf gives -1, which becomes 0, so the whole text is searched.
    const qsizetype start = std::max<qsizetype>(text.indexOf(TitleEndMarker), 0);
    regex.SetSubject(subject);
    struct TMarked
    {
        qsizetype Start;
        qsizetype End;
    };
    std::vector<TMarked> marked;
    for (bool found = regex.MatchFrom(start); found; found = regex.MatchAgain()) {
        const QString reference = text.mid(regex.GroupOffset(3), regex.GroupLength(3));
        bool inRange = false;
        for (const TVerseRange &range : parser.ParseString(reference, true, true))
            for (int32_t verse = range.First; verse <= range.Last; ++verse) {
                // Verse numbers are 1-based and bits are 0-based. The bounds check drops numbers
                // the array has no place for, and all of them when the array is empty.
                if (verse >= 1 && verse <= bits.size()) {
                    bits.setBit(verse - 1);
                    hasVersesLinked = true;
                }
                // One verse in range is enough: a link to verses 5 to 8 with low and high both 7
                // is highlighted as a whole, and bits 4 to 7 are set.
                inRange = inRange || (verse >= low && verse <= high);
            }
        // A link whose text contains further tags has no group 4; its verses are recorded but it
        // gets no highlight.
        if (inRange && regex.GroupOffset(4) >= 0)
            marked.push_back({regex.GroupOffset(4), regex.GroupOffset(4) + regex.GroupLength(4)});
    }
    regex.ClearSubject();
    if (marked.empty())
        return;
    // The template supplies the "#", so mid(1) drops the first character of the colour string.
    const QString opening =
        QStringLiteral("<span style=\"background-color:#%1;font-weight:bold;-ms-high-contrast-adjust: "
                       "none;\" id=\"%2\">")
            .arg(WebColor(keyHilightColor).mid(1), Placeholder);
    QString out;
    out.reserve(text.size() + static_cast<qsizetype>(marked.size()) * (opening.size() + 7));
    qsizetype from = 0;
    // Matches arrive from left to right without overlapping, so a single forward copy is enough.
    for (const TMarked &m : marked) {
        out += QStringView(text).mid(from, m.Start - from);
        out += opening;
        out += QStringView(text).mid(m.Start, m.End - m.Start);
        out += QStringLiteral("</span>");
        from = m.End;
    }
    out += QStringView(text).mid(from);
    text = out;
}

TLXEntryPageResult BuildResourceTextSource(const TLXEntryPageInput &input)
{
    TLXEntryPageResult result;
    if (AppClosing.load())
        return result;
    // Held until the function returns, because ReferenceBible is used in several of the steps
    // below.
    const TUserModulesReadGuard modulesLock;
    // The caller's parser is preferred; with neither a parser nor a reference Bible, link marking
    // is skipped.
    std::shared_ptr<IVerseRefStringParser> parser = input.VerseParser;
    if (!parser && ReferenceBible != nullptr)
        parser = NewVerseRefStringParser(*ReferenceBible, false);
    QString text = RemoveActiveContent(StripHTML4DocType(input.Text));
    InsertStyles(text, input.StylesR);
    // Must come before the link marking, which looks for the title's end marker.
    InsertTitleBlock(text, input);
    result.VersesLinked = QBitArray(ReferenceBible != nullptr ? ReferenceBible->NumberOfVerses() : 0);
    if (parser)
        MarkVerseLinksInRange(text, input.HiLightVerseLow, input.HiLightVerseHi, *parser, result.VersesLinked,
                              result.HasVersesLinked, input.KeyHilightColor);
    bool cancelled = false;
    bool found = false;
    // Runs after the link marking, so the links generated here are not matched and marked a second
    // time; the expansion receives the highlight range and the bits itself.
    text = ExpandTagsOfEntry(text, input, result.VersesLinked, found, cancelled);
    result.HasVersesLinked = result.HasVersesLinked || (found && result.VersesLinked.count(true) > 0);
    if (cancelled || Cancelled(input))
        return result;
    // The font name ends up inside a quoted attribute, hence the escaping.
    text.replace(QStringLiteral("<lxgreek>"),
                 QStringLiteral("<font face=\"%1\">").arg(EscapeHTMLText(input.GreekFontName)));
    text.replace(QStringLiteral("</lxgreek>"), QStringLiteral("</font>"));
    text.replace(QStringLiteral("<lxhebrew>"),
                 QStringLiteral("<font face=\"%1\">").arg(EscapeHTMLText(input.HebrewFontName)));
    text.replace(QStringLiteral("</lxhebrew>"), QStringLiteral("</font>"));
    // Turns the non-breaking hyphen reference into a plain hyphen before the search highlighting
    // reads the text.
    text.replace(QStringLiteral("&#8209;"), QStringLiteral("-"));
    ResolveImageAndAssetPaths(text, input.AssetFolder);
    int32_t keyCount = input.KeyCount;
    if (input.SearchKeys.Count() > 0) {
        const QString first = KeyHighlightID(keyCount);
        const QString opening =
            QStringLiteral("<span style=\"color:#%1;background-color:#%2;font-weight:bold;-ms-high-"
                           "contrast-adjust:none\" id=\"%3\"> ")
                .arg(WebColor(input.MainColor).mid(1), WebColor(input.KeyHilightColor).mid(1), Placeholder);
        HighlightSearchMatches(text, WordSeparatorChars, input.SearchKeys, opening, QStringLiteral("</span>"), nullptr,
                               true, true, false, false, nullptr, false, false, -1, false);
        const int32_t before = keyCount;
        // The verse link spans from MarkVerseLinksInRange end in the same id pattern, so they are
        // numbered together with the search hits in page order.
        NumberPlaceholders(text, QStringLiteral(" id=\"%1\">").arg(Placeholder), keyCount, input);
        // Numbering runs from the left, so the id taken beforehand belongs to the first span on
        // the page; with nothing numbered, FirstHitID is not set.
        if (keyCount > before)
            result.FirstHitID = first;
    } else if (input.HiLightVerseLow > 0) {
        const QString first = KeyHighlightID(keyCount);
        const int32_t before = keyCount;
        // This pattern has no closing ">", so the id is also found when other attributes follow
        // it.
        NumberPlaceholders(text, QStringLiteral("id=\"%1\"").arg(Placeholder), keyCount, input);
        if (keyCount > before)
            result.FirstHitID = first;
    }
    // NumberPlaceholders stops midway when cancelled, so a partly numbered page must not be handed
    // out as built.
    if (Cancelled(input))
        return result;
    // The next free number, equal to the input count when nothing was numbered, so a caller can
    // continue the ids from it.
    result.KeyCount = keyCount;
    result.Page = text;
    result.Built = true;
    return result;
}
