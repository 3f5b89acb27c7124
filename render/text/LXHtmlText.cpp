// Small string operations on generated HTML.
#include "render/text/LXHtmlText.h"

#include <QStringList>

#include <algorithm>

// Escapes, collapses and measures generated HTML text; nothing is kept between calls. HTMLEscape
// is the base: EscapeHTMLText calls it only when something needs escaping, and PlainTextParagraphs
// escapes each paragraph through EscapeHTMLText. Collapsing, highlight ids and cutting stand on
// their own. SafeCutLength only returns a length and leaves the cutting to its caller.
QString HTMLEscape(const QString &text, bool escapeSpaces)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u' ':
            out += escapeSpaces ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString PlainTextParagraphs(const QString &text)
{
    QString html;
    const QStringList paragraphs = QString(text)
                                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                       .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    // The text is escaped before its line breaks become tags; the other way round, the "<br>"
    // would be escaped too.
    for (const QString &paragraph : paragraphs)
        html += QStringLiteral("<p>") + EscapeHTMLText(paragraph).replace(u'\n', QStringLiteral("<br>")) +
                QStringLiteral("</p>");
    return html;
}

QString EscapeHTMLText(const QString &text)
{
    // Most texts need nothing escaped; they are shared, not copied.
    const bool plain = std::none_of(text.begin(), text.end(),
                                    [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; });
    if (plain)
        return text;
    QString out = HTMLEscape(text);
    // Quotes come last, so that the "&" of "&quot;" is not escaped a second time.
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString CollapseWhitespace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (QChar c : text) {
        const bool blank = c == u' ' || c.unicode() < 20;
        if (blank && inRun)
            continue;
        out += blank ? QChar(u' ') : c;
        inRun = blank;
    }
    return out;
}

QString KeyHighlightID(int64_t index)
{
    // Negative indexes share FFFF with those that are too large; 26 gives "lxskeyh001A".
    const int64_t shown = index < 0 || index > 0xFFFF ? 0xFFFF : index;
    return QStringLiteral("lxskeyh") + QStringLiteral("%1").arg(shown, 4, 16, QChar(u'0')).toUpper();
}

qsizetype SafeCutLength(const QString &text, qsizetype maxLength, bool html)
{
    qsizetype cut = std::clamp<qsizetype>(maxLength, 0, text.size());
    if (cut > 0 && cut < text.size() && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    if (!html)
        return cut;
    // A tag still open at the cut goes.
    for (qsizetype i = cut - 1; i >= 0; --i) {
        if (text[i] == u'>')
            break;
        if (text[i] == u'<')
            return i;
    }
    // So does a character reference that the cut splits.
    const auto entityChar = [](QChar c) { return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'#'; };
    // A next character that cannot continue a reference means that none is split. In "a&amp;b"
    // with a limit of 3 the next character is "m", so the search walks back to "&" and returns 1.
    if (cut >= text.size() || (!entityChar(text[cut]) && text[cut] != u';'))
        return cut;
    for (qsizetype i = cut - 1; i >= 0; --i) {
        if (text[i] == u'&')
            return i;
        // With a limit of 6 the ";" stops the search here: the reference is complete and stays.
        if (!entityChar(text[i]))
            break;
    }
    return cut;
}
