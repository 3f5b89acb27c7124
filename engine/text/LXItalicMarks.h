// Italic marks of verse text: the "[" "]" of supplied words turned into the display form of the panel.
#pragma once

#include <QString>

// The italics modes of the Bible view settings.
enum : int {
    ItalicsModeItalic = 0,
    ItalicsModeBrackets = 1,
    ItalicsModeHidden = 2,
};

// Turns the brackets of one verse (plain text or page HTML) into the form of italicsMode:
// - 0: "[" and "]" become "<I>" and "</I>" (openMarkup and closeMarkup with useCustomMarkup), kept beside the
//   markup with keepBrackets. Brackets nested inside a bracketed run show upright within the italic run. With
//   spanAware (and no custom markup) no italic element crosses a span tag. Each bracket is replaced on its own, so
//   a stray "]" becomes a closing tag.
// - 2: the brackets are removed unless keepBrackets.
// - any other mode: unchanged.
// Finally, with convertAngleBrackets, U+2329 and U+232A become "[" and "]", which are then never italic marks.
// In modes 0 and 2 the copy markers stand around each supplied word (before its opening, after its closing), so a
// copy can find the words again: copyMarkerOpen + "<I>" ... "</I>" + copyMarkerClose.
void FormatVerseItalics(QString &text, int italicsMode, bool useCustomMarkup, bool spanAware, bool keepBrackets,
                        bool convertAngleBrackets, const QString &openMarkup = QString(),
                        const QString &closeMarkup = QString(), const QString &copyMarkerOpen = QString(),
                        const QString &copyMarkerClose = QString());
