// Italic marks of verse text: brackets to italic markup, nested brackets upright, span-aware cutting.
#include "engine/text/LXItalicMarks.h"

#include <QStringView>

#include <algorithm>

namespace {

// Stand-ins for nested brackets while the outer ones are replaced.
constexpr QChar NestedOpen(u'\x04');
constexpr QChar NestedClose(u'\x05');

// Marks brackets met at depth 2 or more; true when there were any. Goes from bracket to bracket: the single-character
// search passes over the text between them much faster than a loop.
bool MarkNestedBrackets(QString &text)
{
    bool nested = false;
    int depth = 0;
    qsizetype nextOpen = text.indexOf(u'[');
    qsizetype nextClose = text.indexOf(u']');
    while (nextOpen >= 0 || nextClose >= 0) {
        if (nextOpen >= 0 && (nextClose < 0 || nextOpen < nextClose)) {
            if (++depth >= 2) {
                text[nextOpen] = NestedOpen;
                nested = true;
            }
            nextOpen = text.indexOf(u'[', nextOpen + 1);
        } else {
            if (depth >= 2) {
                text[nextClose] = NestedClose;
                nested = true;
            }
            --depth;
            nextClose = text.indexOf(u']', nextClose + 1);
        }
    }
    return nested;
}

// Replaces each open and close character in one pass.
void ReplacePair(QString &text, QChar open, QChar close, const QString &openWith, const QString &closeWith)
{
    // Both characters are found with the fast single-character search; the text is copied only when one occurs.
    const QStringView view(text);
    qsizetype nextOpen = view.indexOf(open);
    qsizetype nextClose = view.indexOf(close);
    if (nextOpen < 0 && nextClose < 0)
        return;
    QString result;
    result.reserve(text.size() + std::max(openWith.size(), closeWith.size()) * 8);
    qsizetype from = 0;
    while (nextOpen >= 0 || nextClose >= 0) {
        const bool isOpen = nextOpen >= 0 && (nextClose < 0 || nextOpen <= nextClose);
        const qsizetype at = isOpen ? nextOpen : nextClose;
        result += view.mid(from, at - from);
        result += isOpen ? openWith : closeWith;
        from = at + 1;
        if (nextOpen >= 0 && nextOpen < from)
            nextOpen = view.indexOf(open, from);
        if (nextClose >= 0 && nextClose < from)
            nextClose = view.indexOf(close, from);
    }
    result += view.mid(from);
    text = result;
}

// Appends the inside of one bracketed run with "]" before and "[" after every span tag.
void AppendRunCutAtSpans(QString &out, QStringView run)
{
    qsizetype k = 0;
    while (k < run.size()) {
        // The text up to the next tag goes in at once.
        const qsizetype tag = run.indexOf(u'<', k);
        if (tag < 0) {
            out += run.mid(k);
            return;
        }
        out += run.mid(k, tag - k);
        k = tag;
        const QStringView rest = run.mid(k);
        if (rest.startsWith(u"</span>")) {
            out += QLatin1String("]</span>[");
            k += 7;
        } else if (rest.startsWith(u"<span")) {
            const qsizetype close = rest.indexOf(u'>');
            if (close < 0) {
                out += rest;
                return;
            }
            out += u']';
            out += rest.left(close + 1);
            out += u'[';
            k += close + 1;
        } else {
            out += run[k++];
        }
    }
}

// Cuts each run from a "[" to the next "]" at the span tags inside it.
void CutRunsAtSpans(QString &text)
{
    if (!text.contains(QLatin1String("<span")) && !text.contains(QLatin1String("</span>")))
        return;
    QString out;
    out.reserve(text.size() + 16);
    const QStringView view(text);
    qsizetype i = 0;
    while (i < view.size()) {
        const qsizetype open = view.indexOf(u'[', i);
        const qsizetype close = open < 0 ? -1 : view.indexOf(u']', open + 1);
        if (close < 0) {
            out += view.mid(i);
            break;
        }
        out += view.mid(i, open + 1 - i);
        AppendRunCutAtSpans(out, view.mid(open + 1, close - open - 1));
        out += u']';
        i = close + 1;
    }
    text = out;
}

void FormatAsItalics(QString &text, bool useCustomMarkup, bool spanAware, bool keepBrackets, const QString &openMarkup,
                     const QString &closeMarkup, const QString &copyMarkerOpen, const QString &copyMarkerClose)
{
    const bool nested = MarkNestedBrackets(text);
    if (useCustomMarkup) {
        ReplacePair(text, u'[', u']', copyMarkerOpen + (keepBrackets ? u'[' + openMarkup : openMarkup),
                    (keepBrackets ? closeMarkup + u']' : closeMarkup) + copyMarkerClose);
    } else {
        if (spanAware)
            CutRunsAtSpans(text);
        ReplacePair(text, u'[', u']', copyMarkerOpen + (keepBrackets ? QStringLiteral("[<I>") : QStringLiteral("<I>")),
                    (keepBrackets ? QStringLiteral("</I>]") : QStringLiteral("</I>")) + copyMarkerClose);
    }
    if (!nested)
        return;
    if (useCustomMarkup)
        ReplacePair(text, NestedOpen, NestedClose, QStringLiteral("["), QStringLiteral("]"));
    else
        ReplacePair(text, NestedOpen, NestedClose, QStringLiteral("</I>[<I>"), QStringLiteral("</I>]<I>"));
}

} // namespace

void FormatVerseItalics(QString &text, int italicsMode, bool useCustomMarkup, bool spanAware, bool keepBrackets,
                        bool convertAngleBrackets, const QString &openMarkup, const QString &closeMarkup,
                        const QString &copyMarkerOpen, const QString &copyMarkerClose)
{
    if (italicsMode == ItalicsModeItalic) {
        FormatAsItalics(text, useCustomMarkup, spanAware, keepBrackets, openMarkup, closeMarkup, copyMarkerOpen,
                        copyMarkerClose);
    } else if (italicsMode == ItalicsModeHidden && !keepBrackets) {
        ReplacePair(text, u'[', u']', copyMarkerOpen, copyMarkerClose);
    }
    if (convertAngleBrackets) {
        text.replace(QChar(0x2329), u'[');
        text.replace(QChar(0x232A), u']');
    }
}
