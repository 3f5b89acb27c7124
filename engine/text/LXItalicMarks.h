// Italic marks of verse text: the "[" "]" of supplied words turned into the display form of the panel.
#pragma once

#include <QString>

// The italics modes of the Bible view settings.
enum : int {
    ItalicsModeItalic = 0,
    ItalicsModeBrackets = 1,
    ItalicsModeHidden = 2,
};

// Turns the brackets of one verse (plain text or page HTML) into the form of ItalicsMode:
// - 0: "[" and "]" become "<I>" and "</I>" (OpenMarkup and CloseMarkup with UseCustomMarkup), kept beside the
//   markup with KeepBrackets. Brackets nested inside a bracketed run show upright within the italic run. With
//   SpanAware (and no custom markup) no italic element crosses a span tag. Each bracket is replaced on its own, so
//   a stray "]" becomes a closing tag.
// - 2: the brackets are removed unless KeepBrackets.
// - any other mode: unchanged.
// Finally, with ConvertAngleBrackets, U+2329 and U+232A become "[" and "]", which are then never italic marks.
// In modes 0 and 2 the copy markers stand around each supplied word (before its opening, after its closing), so a
// copy can find the words again: CopyMarkerOpen + "<I>" ... "</I>" + CopyMarkerClose.
void FormatVerseItalics(QString &Text, int ItalicsMode, bool UseCustomMarkup, bool SpanAware, bool KeepBrackets,
                        bool ConvertAngleBrackets, const QString &OpenMarkup = QString(),
                        const QString &CloseMarkup = QString(), const QString &CopyMarkerOpen = QString(),
                        const QString &CopyMarkerClose = QString());
