// The title rules of the search results tree and its guides.
#include "tools/results/SearchResultTitles.h"

#include <QRegularExpression>

namespace {
// Each thread keeps its own compiled copies: the verse guide applies the rules on a worker while the tree draws.
const QRegularExpression &TitleExpression(int which)
{
    constexpr auto options = QRegularExpression::CaseInsensitiveOption;
    // Group 1 is the number part, group 2 the rest: "3a-2 Grace" gives "3a-2 " and "Grace". The
    // lookbehind refuses a letter after a blank, so "12 apostles" keeps its "a" in the rest.
    thread_local const QRegularExpression digitTitleStart(
        QStringLiteral("\\A([- .\\d]+(?:(?<! )[a-z]-?\\d*)?\\.? *)\\b(.+)\\z"), options);
    // Matches at the end of the text and after a word character: in "Grace, 2b" it takes ", 2b".
    thread_local const QRegularExpression titlePartEnd(
        QStringLiteral("(?<=\\w)[.,]? (?:(?:\\d+[a-z]?)|(?:a|an|the))\\z"), options);
    // The lazy second group leaves a closing comma and blanks outside both groups, so they are
    // dropped.
    thread_local const QRegularExpression leadingArticle(QStringLiteral("^(the|an|a)\\s+(\\w.+?)\\s*,?\\s*\\z"),
                                                         options);
    switch (which) {
    case 0:
        return digitTitleStart;
    case 1:
        return titlePartEnd;
    default:
        return leadingArticle;
    }
}

const QRegularExpression &DigitTitleStart()
{
    return TitleExpression(0);
}

const QRegularExpression &TitlePartEnd()
{
    return TitleExpression(1);
}

const QRegularExpression &LeadingArticle()
{
    return TitleExpression(2);
}

void CutTrailingDotsAndBlanks(QString &text)
{
    qsizetype length = text.size();
    // Stopping at one character turns "..." into "." instead of an empty key.
    while (length > 1 && (text[length - 1] == u'.' || text[length - 1] == u' '))
        --length;
    text.truncate(length);
}
} // namespace

bool SplitTitleNumberPrefix(const QString &title, QString &prefix, QString &rest)
{
    const QRegularExpressionMatch match = DigitTitleStart().match(title);
    if (!match.hasMatch()) {
        prefix.clear();
        rest.clear();
        return false;
    }
    prefix = match.captured(1);
    rest = match.captured(2);
    return true;
}

QString NormalizeTitle(const QString &title, bool dashesToSpaces, bool dropNumberPrefix, bool invertArticle)
{
    QString text = title;
    text.remove(u'"');
    QString prefix;
    QString rest;
    const bool hasPrefix = SplitTitleNumberPrefix(text, prefix, rest);
    if (hasPrefix)
        text = rest;
    // Cutting the end before the article test takes "The Lamb 2" to "The Lamb" and then to "Lamb".
    if (!invertArticle) {
        const QRegularExpressionMatch partEnd = TitlePartEnd().match(text);
        if (partEnd.hasMatch())
            text.truncate(partEnd.capturedStart());
    }
    const QRegularExpressionMatch article = LeadingArticle().match(text);
    if (article.hasMatch())
        text = invertArticle ? article.captured(2) + QStringLiteral(", ") + article.captured(1) : article.captured(2);
    if (dashesToSpaces)
        text.replace(u'-', u' ');
    CutTrailingDotsAndBlanks(text);
    // Put back last, so the dash and the blank in "3a-2 " escape the replacing and trimming above.
    if (hasPrefix && !dropNumberPrefix)
        text.prepend(prefix);
    return text;
}

QString AdjustModuleTitle(const QString &title)
{
    if (!LeadingArticle().match(title).hasMatch())
        return title;
    QString adjusted = title;
    // The swap keeps the article's own case, as the expression matches in any case.
    adjusted.replace(LeadingArticle(), QStringLiteral("\\2, \\1"));
    return adjusted;
}
