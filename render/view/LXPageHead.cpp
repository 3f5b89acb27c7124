// The head block of every page and the bytes a page is served as.
#include "render/view/LXPageHead.h"

#include <QRegularExpression>

#include <initializer_list>

const char PageContentSecurityPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline' lectrix:; img-src lectrix: data:; font-src lectrix: data:; "
    "media-src lectrix:; form-action 'none'; base-uri 'none'";

namespace {

bool IsSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == QChar(0xFEFF);
}

// The end of a comment opened at pos ("<!--"), read as the browser's tokenizer reads it: "<!-->" and "<!--->" close
// at once, and "--!>" closes as well as "-->". -1 when the comment never closes (it runs to the end of the text).
qsizetype CommentEnd(const QString &html, qsizetype pos)
{
    enum { Start, StartDash, Text, EndDash, End, EndBang } state = Start;
    for (qsizetype i = pos + 4; i < html.size(); ++i) {
        const QChar c = html.at(i);
        switch (state) {
        case Start:
            state = c == u'-' ? StartDash : Text;
            if (c == u'>')
                return i + 1;
            break;
        case StartDash:
            if (c == u'>')
                return i + 1;
            state = c == u'-' ? End : Text;
            break;
        case Text:
            if (c == u'-')
                state = EndDash;
            break;
        case EndDash:
            state = c == u'-' ? End : Text;
            break;
        case End:
            if (c == u'>')
                return i + 1;
            state = c == u'!' ? EndBang : (c == u'-' ? End : Text);
            break;
        case EndBang:
            if (c == u'>')
                return i + 1;
            state = c == u'-' ? EndDash : Text;
            break;
        }
    }
    return -1;
}

// The end (behind the closing text) of a construct starting at pos with opening text, or -1 when it is not there or
// never closes.
qsizetype ConstructEnd(const QString &html, qsizetype pos, QLatin1StringView opening, QLatin1StringView closing)
{
    if (!QStringView(html).mid(pos).startsWith(opening, Qt::CaseInsensitive))
        return -1;
    const qsizetype end = html.indexOf(closing, pos + opening.size());
    return end < 0 ? -1 : end + closing.size();
}

// Whether the tag name at pos (behind "<" or "</") is one of names, ended by white space, "/" or ">".
bool TagNameAt(const QString &html, qsizetype pos, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView name : names) {
        if (!QStringView(html).mid(pos).startsWith(name, Qt::CaseInsensitive))
            continue;
        const qsizetype end = pos + name.size();
        if (end >= html.size())
            return true;
        const QChar c = html.at(end);
        if (IsSpace(c) || c == u'/' || c == u'>')
            return true;
    }
    return false;
}

// Whether the body's markup from pos on opens no other document part, and ends with white space and the end tags of
// the body and the document only once its last body end tag is reached.
bool PlainBodyContent(const QString &html, qsizetype pos)
{
    qsizetype lastBodyEnd = -1;
    for (qsizetype i = html.indexOf(u'<', pos); i >= 0; i = html.indexOf(u'<', i + 1)) {
        if (TagNameAt(html, i + 1,
                      {QLatin1StringView("html"), QLatin1StringView("head"), QLatin1StringView("body"),
                       QLatin1StringView("frameset")}))
            return false;
        if (i + 1 < html.size() && html.at(i + 1) == u'/' && TagNameAt(html, i + 2, {QLatin1StringView("body")}))
            lastBodyEnd = i;
    }
    if (lastBodyEnd < 0)
        return true;
    static const QRegularExpression tail(QStringLiteral("\\A(?:\\s|</body\\s*>|</html\\s*>)*\\z"),
                                         QRegularExpression::CaseInsensitiveOption);
    return tail.match(QStringView(html).mid(lastBodyEnd)).hasMatch();
}

} // namespace

qsizetype PageBodyStart(const QString &html)
{
    qsizetype at = -1;
    for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
        if (TagNameAt(html, i + 1, {QLatin1StringView("body")})) {
            at = i;
            break;
        }
    }
    if (at < 0 || QStringView(html).left(at).contains(QLatin1StringView("<!--")))
        return -1;
    const qsizetype close = html.indexOf(u'>', at);
    if (close < 0)
        return -1;
    // An attribute value with ">" in it would end the tag elsewhere than found here.
    const QStringView tag = QStringView(html).mid(at, close - at);
    if (tag.contains(u'"') || tag.contains(u'\''))
        return -1;
    return PlainBodyContent(html, close + 1) ? close + 1 : -1;
}

QString PageHeadBlock(const QString &hostCSS)
{
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"") +
           QLatin1String(PageContentSecurityPolicy) +
           QStringLiteral("\"><style>html{visibility:hidden!important}noscript{display:none!important}") + hostCSS +
           QStringLiteral("</style>");
}

qsizetype PageHeadInsertPosition(const QString &html)
{
    qsizetype pos = 0;
    bool doctypeSeen = false;
    for (;;) {
        while (pos < html.size() && IsSpace(html.at(pos)))
            ++pos;
        qsizetype end = QStringView(html).mid(pos).startsWith(QLatin1StringView("<!--")) ? CommentEnd(html, pos) : -1;
        if (end < 0 && !doctypeSeen) {
            end = ConstructEnd(html, pos, QLatin1StringView("<!DOCTYPE"), QLatin1StringView(">"));
            doctypeSeen = end >= 0;
        }
        if (end < 0)
            end = ConstructEnd(html, pos, QLatin1StringView("<?"), QLatin1StringView(">"));
        if (end < 0)
            return pos;
        pos = end;
    }
}

QByteArray PreparePageBytes(const QString &html, const QString &hostCSS)
{
    const qsizetype at = PageHeadInsertPosition(html);
    QByteArray bytes;
    bytes.reserve(html.size() + 1024);
    bytes.append("\xEF\xBB\xBF");
    // A byte-order mark inside the text would read as content and open the body early.
    bytes.append(html.left(at).remove(QChar(0xFEFF)).toUtf8());
    bytes.append(PageHeadBlock(hostCSS).toUtf8());
    bytes.append(QStringView(html).mid(at).toUtf8());
    return bytes;
}
