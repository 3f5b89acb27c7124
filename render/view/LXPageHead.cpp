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
        qsizetype end = ConstructEnd(html, pos, QLatin1StringView("<!--"), QLatin1StringView("-->"));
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
