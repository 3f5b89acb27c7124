// Italic marks of verse text: brackets to italic markup, nested brackets upright, span-aware cutting.
#include "engine/text/LXItalicMarks.h"

#include <QStringView>

namespace {

// Stand-ins for nested brackets while the outer ones are replaced.
constexpr QChar NestedOpen(u'\x04');
constexpr QChar NestedClose(u'\x05');

// Marks brackets met at depth 2 or more; true when there were any.
bool MarkNestedBrackets(QString &Text)
{
    bool Nested = false;
    int Depth = 0;
    for (QChar &C : Text) {
        if (C == u'[') {
            if (++Depth >= 2) {
                C = NestedOpen;
                Nested = true;
            }
        } else if (C == u']') {
            if (Depth >= 2) {
                C = NestedClose;
                Nested = true;
            }
            --Depth;
        }
    }
    return Nested;
}

// One pass replacing each Open and Close character, the result allocated once.
void ReplacePair(QString &Text, QChar Open, QChar Close, const QString &OpenWith, const QString &CloseWith)
{
    const qsizetype Opens = Text.count(Open);
    const qsizetype Closes = Text.count(Close);
    if (Opens == 0 && Closes == 0)
        return;
    QString Result;
    Result.reserve(Text.size() + Opens * (OpenWith.size() - 1) + Closes * (CloseWith.size() - 1));
    for (const QChar C : std::as_const(Text)) {
        if (C == Open)
            Result += OpenWith;
        else if (C == Close)
            Result += CloseWith;
        else
            Result += C;
    }
    Text = Result;
}

// Appends the inside of one bracketed run with "]" before and "[" after every span tag.
void AppendRunCutAtSpans(QString &Out, QStringView Run)
{
    qsizetype K = 0;
    while (K < Run.size()) {
        const QStringView Rest = Run.mid(K);
        if (Rest.startsWith(u"</span>")) {
            Out += QLatin1String("]</span>[");
            K += 7;
        } else if (Rest.startsWith(u"<span")) {
            const qsizetype Close = Rest.indexOf(u'>');
            if (Close < 0) {
                Out += Rest;
                return;
            }
            Out += u']';
            Out += Rest.left(Close + 1);
            Out += u'[';
            K += Close + 1;
        } else {
            Out += Run[K++];
        }
    }
}

// Cuts each run from a "[" to the next "]" at the span tags inside it.
void CutRunsAtSpans(QString &Text)
{
    if (!Text.contains(QLatin1String("<span")) && !Text.contains(QLatin1String("</span>")))
        return;
    QString Out;
    Out.reserve(Text.size() + 16);
    const QStringView View(Text);
    qsizetype I = 0;
    while (I < View.size()) {
        const qsizetype Open = View.indexOf(u'[', I);
        const qsizetype Close = Open < 0 ? -1 : View.indexOf(u']', Open + 1);
        if (Close < 0) {
            Out += View.mid(I);
            break;
        }
        Out += View.mid(I, Open + 1 - I);
        AppendRunCutAtSpans(Out, View.mid(Open + 1, Close - Open - 1));
        Out += u']';
        I = Close + 1;
    }
    Text = Out;
}

void FormatAsItalics(QString &Text, bool UseCustomMarkup, bool SpanAware, bool KeepBrackets, const QString &OpenMarkup,
                     const QString &CloseMarkup, const QString &CopyMarkerOpen, const QString &CopyMarkerClose)
{
    const bool Nested = MarkNestedBrackets(Text);
    if (UseCustomMarkup) {
        ReplacePair(Text, u'[', u']', CopyMarkerOpen + (KeepBrackets ? u'[' + OpenMarkup : OpenMarkup),
                    (KeepBrackets ? CloseMarkup + u']' : CloseMarkup) + CopyMarkerClose);
    } else {
        if (SpanAware)
            CutRunsAtSpans(Text);
        ReplacePair(Text, u'[', u']', CopyMarkerOpen + (KeepBrackets ? QStringLiteral("[<I>") : QStringLiteral("<I>")),
                    (KeepBrackets ? QStringLiteral("</I>]") : QStringLiteral("</I>")) + CopyMarkerClose);
    }
    if (!Nested)
        return;
    if (UseCustomMarkup)
        ReplacePair(Text, NestedOpen, NestedClose, QStringLiteral("["), QStringLiteral("]"));
    else
        ReplacePair(Text, NestedOpen, NestedClose, QStringLiteral("</I>[<I>"), QStringLiteral("</I>]<I>"));
}

} // namespace

void FormatVerseItalics(QString &Text, int ItalicsMode, bool UseCustomMarkup, bool SpanAware, bool KeepBrackets,
                        bool ConvertAngleBrackets, const QString &OpenMarkup, const QString &CloseMarkup,
                        const QString &CopyMarkerOpen, const QString &CopyMarkerClose)
{
    if (ItalicsMode == ItalicsModeItalic) {
        FormatAsItalics(Text, UseCustomMarkup, SpanAware, KeepBrackets, OpenMarkup, CloseMarkup, CopyMarkerOpen,
                        CopyMarkerClose);
    } else if (ItalicsMode == ItalicsModeHidden && !KeepBrackets) {
        ReplacePair(Text, u'[', u']', CopyMarkerOpen, CopyMarkerClose);
    }
    if (ConvertAngleBrackets) {
        Text.replace(QChar(0x2329), u'[');
        Text.replace(QChar(0x232A), u']');
    }
}
