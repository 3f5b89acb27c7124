// The removal of active content: a small tokenizer that reads tag names, attributes and comments the way the HTML
// tokenizer does, and copies everything it keeps unchanged.
#include "render/text/LXHtmlSanitize.h"

#include "platform/SysUtils.h"

#include <QStringView>

#include <algorithm>

#include <vector>

namespace {

// Only these letters can start a tag name in HTML. QChar's own letter test would also accept
// accented and other scripts' letters.
bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// DropElement removes the start tag and everything up to the matching end tag; DropTag removes the
// tag alone and leaves the content in place.
enum class TTagRule { Keep, DropElement, DropTag };

// Compares the whole name without regard to case, so "SCRIPT" matches "script" but "frameset" does
// not match "frame".
TTagRule RuleFor(QStringView name)
{
    for (const char *element : {"script", "iframe", "object", "applet"})
        if (name.compare(QLatin1String(element), Qt::CaseInsensitive) == 0)
            return TTagRule::DropElement;
    // For form this means that the fields and text inside it stay in the page.
    for (const char *tag : {"embed", "frame", "base", "meta", "form"})
        if (name.compare(QLatin1String(tag), Qt::CaseInsensitive) == 0)
            return TTagRule::DropTag;
    return TTagRule::Keep;
}

// Decodes the character references a browser would decode in an attribute value, enough to read a URL scheme.
QString DecodeReferences(QStringView value)
{
    // The result serves only to judge the value. What is kept is copied from the source, with its
    // references as written.
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            out += value[i];
            continue;
        }
        qsizetype j = i + 1;
        if (j < value.size() && value[j] == u'#') {
            ++j;
            const bool hex = j < value.size() && (value[j] == u'x' || value[j] == u'X');
            if (hex)
                ++j;
            const qsizetype digitsStart = j;
            uint32_t code = 0;
            while (j < value.size() && (hex ? HexDigitValue(value[j]) >= 0 : value[j] >= u'0' && value[j] <= u'9')) {
                const int digit = hex ? HexDigitValue(value[j]) : value[j].unicode() - u'0';
                // Held at the highest Unicode code point after each digit, so that a long row of
                // digits cannot overflow: the largest step, 0x10FFFF * 16 + 15, still fits in 32
                // bits.
                code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(digit), 0x10FFFF);
                ++j;
            }
            // "&#" without digits is no reference. The "&" is kept and reading goes on with the
            // next character.
            if (j == digitsStart) {
                out += value[i];
                continue;
            }
            // The semicolon is optional: "&#106;" and "&#x6A" both give "j".
            if (j < value.size() && value[j] == u';')
                ++j;
            // Code points from 0x10000 up need two UTF-16 units, which a single QChar cannot hold.
            out += code < 0x10000 ? QString(QChar(static_cast<char16_t>(code)))
                                  : QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            // One less, because the loop adds it again.
            i = j - 1;
            continue;
        }
        // Of the named references only three matter for a scheme: the colon that ends it, and the
        // tab and line feed that may be scattered through it. Others, such as "&amp;", stay
        // undecoded.
        qsizetype k = j;
        while (k < value.size() && IsAsciiLetter(value[k]))
            ++k;
        const QStringView name = value.mid(j, k - j);
        QChar decoded;
        if (name.compare(u"colon", Qt::CaseInsensitive) == 0)
            decoded = u':';
        else if (name.compare(u"tab", Qt::CaseInsensitive) == 0)
            decoded = u'\t';
        else if (name.compare(u"newline", Qt::CaseInsensitive) == 0)
            decoded = u'\n';
        if (decoded.isNull()) {
            out += value[i];
            continue;
        }
        out += decoded;
        // Moves to the last character used: in "&colon;" at 0, k is 6 and holds the semicolon, so
        // reading goes on at 7. Without a semicolon it goes on at k.
        i = (k < value.size() && value[k] == u';') ? k : k - 1;
    }
    return out;
}

// Drops blanks and control characters anywhere in the value and ignores case before it looks at
// the scheme, so "Java script&#58;x" is read as "javascript:x". An empty value gives false.
bool IsScriptURL(QStringView value)
{
    QString url;
    for (QChar c : DecodeReferences(value))
        if (c.unicode() > 0x20)
            url += c.toLower();
    return url.startsWith(u"javascript:") || url.startsWith(u"vbscript:");
}

// Goes by the prefix alone and needs no list of event names. The bare name "on" does not count.
bool IsEventAttribute(QStringView name)
{
    return name.size() > 2 && name.left(2).compare(u"on", Qt::CaseInsensitive) == 0;
}

// One tag read from the text.
struct TTag
{
    qsizetype Start = 0;
    // One past the closing ">"; -1 when the text ends inside the tag.
    qsizetype End = -1;
    bool EndTag = false;
    // A view into the caller's text, with the case as written; valid only as long as that text.
    QStringView Name;
    // Character ranges of the attributes to drop, leading white space included.
    std::vector<std::pair<qsizetype, qsizetype>> Dropped;
};

// Reads the tag that starts at Start ("<" followed by a letter, or "</" and a letter).
TTag ReadTag(QStringView text, qsizetype start)
{
    TTag tag;
    tag.Start = start;
    // The caller has checked the characters after "<", so the first reads are within the text.
    qsizetype i = start + 1;
    if (text[i] == u'/') {
        tag.EndTag = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && !IsTagSpace(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    tag.Name = text.mid(nameStart, i - nameStart);
    while (i < text.size()) {
        // Taken before the separators are skipped, so that dropping an attribute also removes the
        // blank before it: <a onclick="x" href="y"> becomes <a href="y">.
        const qsizetype attributeStart = i;
        // A slash only separates here, which also covers the end of "<br/>".
        while (i < text.size() && (IsTagSpace(text[i]) || text[i] == u'/'))
            ++i;
        if (i >= text.size())
            break;
        if (text[i] == u'>') {
            tag.End = i + 1;
            return tag;
        }
        const qsizetype nameBegin = i;
        // The first character may be "=" (it then belongs to the name).
        ++i;
        while (i < text.size() && !IsTagSpace(text[i]) && text[i] != u'/' && text[i] != u'>' && text[i] != u'=')
            ++i;
        const QStringView name = text.mid(nameBegin, i - nameBegin);
        // Looks ahead for "=" past white space. If there is none, i stays put and the white space
        // goes to the next attribute's range.
        qsizetype j = i;
        while (j < text.size() && IsTagSpace(text[j]))
            ++j;
        QStringView value;
        if (j < text.size() && text[j] == u'=') {
            ++j;
            while (j < text.size() && IsTagSpace(text[j]))
                ++j;
            if (j < text.size() && (text[j] == u'"' || text[j] == u'\'')) {
                const QChar quote = text[j];
                // A ">" inside quotes does not end the tag. If the quote is never closed, the tag
                // has no end and End stays -1.
                const qsizetype close = text.indexOf(quote, j + 1);
                if (close < 0)
                    return tag;
                value = text.mid(j + 1, close - j - 1);
                j = close + 1;
            } else {
                const qsizetype valueStart = j;
                // An unquoted value ends at white space or ">"; a slash belongs to it, as in
                // href=a/b.
                while (j < text.size() && !IsTagSpace(text[j]) && text[j] != u'>')
                    ++j;
                value = text.mid(valueStart, j - valueStart);
            }
            i = j;
        }
        // Every attribute's value is tested for a script URL, whatever its name. The ranges are
        // added in text order without overlap, as AppendKeptTag needs them.
        if (IsEventAttribute(name) || IsScriptURL(value))
            tag.Dropped.emplace_back(attributeStart, i);
    }
    return tag;
}

// The end of a comment or other markup declaration starting at Start ("<!" or "<?"); the text's length when open.
qsizetype DeclarationEnd(QStringView text, qsizetype start)
{
    if (text.mid(start).startsWith(u"<!--")) {
        const qsizetype body = start + 4;
        // "<!-->" and "<!--->" are complete, empty comments to an HTML tokenizer, so the search
        // for "-->" must not run past them.
        if (text.mid(body).startsWith(u">"))
            return body + 1;
        if (text.mid(body).startsWith(u"->"))
            return body + 2;
        for (qsizetype i = body; i < text.size(); ++i)
            if (text.mid(i).startsWith(u"-->"))
                return i + 3;
            else if (text.mid(i).startsWith(u"--!>"))
                return i + 4;
        return text.size();
    }
    // Doctypes and the other forms end at the first ">".
    const qsizetype close = text.indexOf(u'>', start);
    return close < 0 ? text.size() : close + 1;
}

// The position after the end tag of a dropped element, or the text's length when it is never closed.
qsizetype ElementEnd(QStringView text, QStringView name, qsizetype from)
{
    for (qsizetype at = text.indexOf(u"</", from); at >= 0; at = text.indexOf(u"</", at + 2)) {
        // The name must match and also end there: "</scripts>" does not close a script.
        const qsizetype afterName = at + 2 + name.size();
        if (afterName > text.size() || text.mid(at + 2, name.size()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (afterName < text.size() && !IsTagSpace(text[afterName]) && text[afterName] != u'/' &&
            text[afterName] != u'>')
            continue;
        // Whatever stands between the name and ">" goes with the end tag.
        const qsizetype close = text.indexOf(u'>', afterName);
        return close < 0 ? text.size() : close + 1;
    }
    return text.size();
}

// Copies the pieces between the dropped ranges unchanged. The tag must be complete, as End is the
// limit of the last piece.
void AppendKeptTag(QString &out, QStringView text, const TTag &tag)
{
    qsizetype from = tag.Start;
    for (const auto &[dropStart, dropEnd] : tag.Dropped) {
        out += text.mid(from, dropStart - from);
        from = dropEnd;
    }
    out += text.mid(from, tag.End - from);
}

} // namespace

QString RemoveActiveContent(const QString &html)
{
    const QStringView text(html);
    QString out;
    out.reserve(html.size());
    // Everything before this position has been copied or dropped; at runs ahead of it to the next
    // "<". Text that is merely passed over is copied later in one piece. "a<script>b</script>c"
    // gives "ac".
    qsizetype from = 0;
    qsizetype at = text.indexOf(u'<');
    while (at >= 0 && at + 1 < text.size()) {
        const QChar next = text[at + 1];
        if (next == u'!' || next == u'?') {
            // The position from is left alone, so the declaration stays in the output; a "<"
            // inside it is not read as a tag.
            at = text.indexOf(u'<', DeclarationEnd(text, at));
            continue;
        }
        // Any other "<", as in "a < b", is plain text and stays.
        const bool isTag = IsAsciiLetter(next) || (next == u'/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2]));
        if (!isTag) {
            at = text.indexOf(u'<', at + 1);
            continue;
        }
        const TTag tag = ReadTag(text, at);
        // Comes before the test for an unfinished tag, so the text in front of it is kept while
        // everything from its "<" on is dropped.
        out += text.mid(from, at - from);
        if (tag.End < 0)
            return out;
        const TTagRule rule = RuleFor(tag.Name);
        if (rule == TTagRule::Keep)
            AppendKeptTag(out, text, tag);
        // A lone end tag of a dropped element removes only itself; skipping on from there would
        // swallow what follows.
        from = rule == TTagRule::DropElement && !tag.EndTag ? ElementEnd(text, tag.Name, tag.End) : tag.End;
        at = text.indexOf(u'<', from);
    }
    out += text.mid(from);
    return out;
}
