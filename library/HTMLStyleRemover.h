// Plain, style-free HTML from an HTML fragment: only a chosen set of structural elements is kept.
#pragma once

#include "platform/EnumSet.h"

#include <QString>

#include <cstdint>

enum THTMLCleanOption : uint8_t {
    coKeepBlockQuote = 0,
    coKeepHeadings = 1,
    coKeepHR = 2,
    coKeepA = 3,
    coKeepImg = 4,
    coKeepMap = 5,
    coKeepTable = 6,
    coKeepLists = 7,
    coKeepFontStyles = 8,
    coKeepBR = 9,
    coKeepSupSub = 10,
    coKeepParaAlign = 11,
    coNoDefTableProperties = 12,
    coKeepNBSP = 13,
};
using THTMLCleanOptions = TEnumSet<THTMLCleanOption, uint16_t, coKeepNBSP>;

// The first ten options, the set the program starts with.
inline constexpr THTMLCleanOptions DefaultHTMLCleanOptions = THTMLCleanOptions::FromBits(0x03FF);

// Rebuilds HTML from the parsed document's body: font tags are removed first; then each element of a kept kind is
// written with only the attributes that matter (a: href and name; img: src and usemap; p: align with
// coKeepParaAlign; table and td get default border and alignment unless coNoDefTableProperties), p is always kept,
// the other block elements become "<p>", and everything else keeps only its text. Block elements start new lines,
// joined with CR LF, and a trailing CR LF is dropped. With coKeepFontStyles, text that is bold, italic, struck
// through or underlined (outside links) is wrapped in b, i, s and u, and adjacent runs of the same kind merge.
//
// Text styles come from the elements' usual browser defaults (b, strong, h1-h6, th bold; i, em, cite, var, dfn,
// address italic; u, ins underlined; s, strike, del struck through) and their inline style attributes; weight and
// italics are inherited, decoration is not. Style sheets (<style> blocks, linked CSS) are not applied. A font
// weight that is not a number counts as bold for "bold" and "bolder" and as not bold otherwise.
//
// Attribute values are escaped, and links and images whose address would run a script (javascript:, vbscript:)
// lose it. The input is parsed as an HTML5 parser does after excess nesting (more than a few hundred open
// elements) and excess attributes are dropped, so any input is cleaned in time and memory linear in its size.
// Callable from any thread.
QString RemoveHTMLStyles(const QString &html, THTMLCleanOptions options);
