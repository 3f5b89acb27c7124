// The head block of every page and the bytes a page is served as.
#include "render/view/LXPageHead.h"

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

} // namespace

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
