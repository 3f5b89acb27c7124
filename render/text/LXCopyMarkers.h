// Copies from Bible and verse-list pages: the copy markers of the page source decide what a copy holds, and the
// table, cell, span, link and division tags go.
#pragma once

#include <QString>

// The markers the verse page builder writes (exact text; case matters).
inline constexpr char16_t CopyOffMarker[] = u"<!--lxcopyoff-->";
inline constexpr char16_t CopyOnMarker[] = u"<!--lxcopyon-->";

// Cleans HTML cut from a verse page for the clipboard, in one pass over the text:
// - text between an off-marker and the next on-marker is left out (to the end when no on-marker follows); a text that
//   begins inside a left-out part (an on-marker before any off-marker, or an on-marker and no off-marker at all)
//   loses everything up to that on-marker;
// - tags beginning with one of the 28 prefixes "<tr", "</tr", "<TR", ..., "<div", "</div" (case as written; a tag in
//   mixed case stays) are removed up to their ">";
// - the italic, line-break, superscript and space markers become "<I>", "</I>", "<BR>" CR LF, "<SUP>", "</SUP>" and
//   a blank; the hit markers become a span in hitColor (a "#RRGGBB" text) with keepMarkup and go without it;
// - leading and trailing characters up to U+0020 are trimmed.
QString ApplyCopyMarkers(const QString &html, bool keepMarkup, const QString &hitColor);
