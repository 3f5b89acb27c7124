// The browser-free rules of live markup and of the study click: verse references in a run of page text, the text that
// "Ignore Reference" leaves, the colours that need fixing, and the cleaning of a study-click text.
#pragma once

#include "render/text/LXTextMatches.h"

#include <QColor>
#include <QString>

#include <vector>

class TVerseLinkRegex;

// The marks of the references the parser finds in one run of text (offsets in the run). A reference between two
// slashes is left out (it is excluded from linking); a "#" or "|" directly before or after a reference is included in
// its mark.
std::vector<TLXTextMatch> ReferenceMarks(TVerseLinkRegex &parser, const QString &run);

// The text that replaces a marked reference when the user ignores it: without one trailing "#" or "|" and one leading
// "#" or "|", between two slashes.
QString IgnoredReferenceText(const QString &markedText);

// round(0.2126 red + 0.7152 green + 0.0722 blue), each 0 to 255.
int Luminance(const QColor &color);
enum class TLXColorFix { None, LightOnLight, DarkOnDark };
// Text whose luminance lies less than 60 from its background's: dark-on-dark on a background of luminance 128 or
// less, light-on-light above.
TLXColorFix ColorFixFor(const QColor &text, const QColor &background);
// A CSS colour as the browser's computed style writes it ("rgb(r, g, b)", "rgba(r, g, b, a)"), a number sign with six
// hexadecimal digits, or a web colour name; invalid for anything else and for a fully transparent colour.
QColor ParseCssColor(const QString &css);

// A study-click text of a Bible or verse-list page: footnote letters (a zero-width space, one letter a to z, a
// zero-width space) go, and with crossReferenceArrows the three arrow glyphs of cross-reference links too.
QString CleanStudyClickText(const QString &text, bool crossReferenceArrows);
