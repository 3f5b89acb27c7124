// References in page text, ignored references, colour fixes and study-click texts.
#include "render/text/LXLiveMarkup.h"

#include "engine/refs/VerseLinkRegex.h"
#include "render/text/LXTSKLinker.h"

#include <QRegularExpression>

#include <cmath>

std::vector<TLXTextMatch> ReferenceMarks(TVerseLinkRegex &parser, const QString &run)
{
    std::vector<TLXTextMatch> marks;
    if (run.isEmpty())
        return marks;
    // One byte per code unit: positions in the reduced text are positions in the run.
    const QByteArray reduced = ToParseTextEx(run, run.size(), true, '~');
    const int count = parser.ParseFullAndPartialLow(reduced, true);
    const qsizetype length = run.size();
    const auto at = [&](qsizetype i) { return i >= 0 && i < length ? run[i] : QChar(); };
    for (int i = 0; i < count; ++i) {
        const TVerseLinkParseNode node = parser.GetParseNode(i);
        qsizetype start = node.StartPos - 1;
        qsizetype end = node.EndPos;
        if (start < 0 || end <= start || end > length)
            continue;
        if (at(start - 1) == u'/' && at(end) == u'/')
            continue;
        if (at(start - 1) == u'#' || at(start - 1) == u'|')
            --start;
        if (at(end) == u'#' || at(end) == u'|')
            ++end;
        marks.push_back({start, end - start});
    }
    parser.Clear();
    return marks;
}

QString IgnoredReferenceText(const QString &markedText)
{
    QString text = markedText;
    if (text.endsWith(u'#') || text.endsWith(u'|'))
        text.chop(1);
    if (text.startsWith(u'#') || text.startsWith(u'|'))
        text.remove(0, 1);
    return u'/' + text + u'/';
}

int Luminance(const QColor &color)
{
    return static_cast<int>(std::nearbyint(0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue()));
}

TLXColorFix ColorFixFor(const QColor &text, const QColor &background)
{
    if (!text.isValid() || !background.isValid())
        return TLXColorFix::None;
    const int backgroundLuminance = Luminance(background);
    if (std::abs(backgroundLuminance - Luminance(text)) >= 60)
        return TLXColorFix::None;
    return backgroundLuminance <= 128 ? TLXColorFix::DarkOnDark : TLXColorFix::LightOnLight;
}

QColor ParseCssColor(const QString &css)
{
    static const QRegularExpression rgb(
        QStringLiteral("^rgba?\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*(?:,\\s*([\\d.]+)\\s*)?\\)$"));
    const QString text = css.trimmed();
    const QRegularExpressionMatch match = rgb.match(text);
    if (match.hasMatch()) {
        if (match.hasCaptured(4) && match.captured(4).toDouble() <= 0)
            return QColor();
        return QColor(std::min(match.captured(1).toInt(), 255), std::min(match.captured(2).toInt(), 255),
                      std::min(match.captured(3).toInt(), 255));
    }
    if (text.compare(QLatin1String("transparent"), Qt::CaseInsensitive) == 0)
        return QColor();
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]+$"));
    if (hex.match(text).hasMatch() || name.match(text).hasMatch())
        return QColor::fromString(text);
    return QColor();
}

QString CleanStudyClickText(const QString &text, bool crossReferenceArrows)
{
    QString out = text;
    // Removing one footnote letter can bring the zero-width spaces of two others together: repeat until none is left.
    static const QRegularExpression footnote(QStringLiteral("\u200B[a-z]\u200B"));
    for (qsizetype before = -1; before != out.size();) {
        before = out.size();
        out.remove(footnote);
    }
    if (crossReferenceArrows) {
        for (const char16_t glyph : {TSKPhraseGlyph, TSKGeneralGlyph, TSKReciprocalGlyph})
            out.remove(QChar(glyph));
    }
    return out;
}
