// Link previews and hover hints: the verses of a reference with or without their context, the start of a
// commentary or book entry, a Strong's definition, or a line saying what a link will do. HTML fragments for the
// hint window, built on the main thread from the loaded modules and cut to fit.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"

#include <QString>

#include <functional>

class TLXBibleModule;
struct TLXLink;

// Whether the desktop asks for high contrast; the hints then use the palette's tool-tip colours. Tests set it.
extern std::function<bool()> PreviewHighContrast;

// The open Bible whose short title equals the setting PopUpVerseTextVersion (the last of several); else the Bible
// panel's current Bible; else ReferenceBible.
TLXBibleModule *GetPopupVerseBible();
// Cuts a text for a hint: at most 1,700 characters, empty lines removed, at most 10 lines, at most 700 characters
// (never inside a surrogate pair); " <b>[...]</b>" appended when anything was cut.
void TrimPreviewText(QString &text);
// The same for plain text going into a hint: the kept text HTML-escaped, then the cut mark.
QString PreviewTextHTML(const QString &plainText);
// The "[" "]" and "<<" ">>" marks of plain verse text in the Bible view's italics mode.
void ApplyItalicsModePlain(QString &text, const TLXBibleModule &bible);

// The verses of the ranges: a context window for a short range when AlwaysUseContextPreview is on, up to 16 verses
// of one range, or each of several ranges with its verses (the first only for long ones); cut at 1,500 characters.
// Prefix (plain text, escaped here) heads the preview. "Error: No verses defined." without ranges.
QString VerseRangesPreviewHTML(const TVerseRangeList &ranges, const TLXBibleModule &bible, const QString &prefix);
// The same under a header that is HTML already (a phrase in bold, small print), used as it is.
QString VerseRangesPreviewHTMLWithHeader(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                                         const QString &headerHtml);
// The first range within about five verses of its chapter, its verse numbers marked when context shows.
QString ContextPreviewHTML(const TVerseRangeList &ranges, const TLXBibleModule &bible, const QString &prefix);
QString ContextPreviewHTMLWithHeader(const TVerseRangeList &ranges, const TLXBibleModule &bible,
                                     const QString &headerHtml);
// "N" or "N-M" (global verse numbers): ContextPreviewHTML of N..M; empty for text that is not a number or a
// number outside the Bible.
QString VerseNumberPreviewHTML(const QString &text, const TLXBibleModule &bible);
// The start of the commentary's entry for a verse with its title and reference; "Error" when no open commentary
// has the short title.
QString CommentaryPreviewHTML(int32_t verseNum, const QString &commentaryShortTitle);
// The hint of an internal link for its action; the parser's error text when it cannot be parsed. The parsed link
// is handed back in Link.
QString LinkHintHTML(const QString &linkText, TLXLink &link, TLXModuleRef contextModule);
