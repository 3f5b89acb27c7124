// The generated base style block of every page (Bible pages and resource pages), the CSS value of the line-height
// setting, and the rules for the page body and its scroll bars.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QColor>
#include <QString>

// A settings colour (system colours resolved through the application palette) as "#RRGGBB".
QString WebColor(TColor color);
QString WebColor(const QColor &color);

// The setting LineHeight (percent) as CSS: "normal" below 100 or above 200, else the factor with two decimals and
// a "." whatever the locale (150 gives "1.50").
QString LineHeightCSS();

// The style elements of a page: unless NoCompatibilityMeta a compatibility meta element, then the screen block
// (fonts, links, highlight classes, the table rule; on Bible pages the verse-table, widget and Strong's rules; on
// resource pages the combined-commentary heading, the title block and verse-match rules), then the print block
// (black on white, blue links). Reads the settings LineHeight, BibleTableWhitespaceLevel, MarginFontPct,
// VerseWidgetSize, StrongsInline, UnderlineLinks and MiscColors. Numbers use "." in every locale. Main thread.
QString BuildBaseStyleSheet(TColor background, TColor text, TColor link, TColor strongsColor, int fontSize,
                            const QString &fontName, bool biblePage, bool hideTitleArea, bool noCompatibilityMeta);

// CSS rules (no style element) for html, body, hr and the scroll bars: with SameScrollbarColor every scroll-bar
// colour is the background; with HighContrast or in the light colour profile (the desktop's own style) no hr rule
// and no other scroll-bar colours; otherwise an hr rule in the text colour and the colour profile's scroll-bar
// colours. Scroll-bar colours are written both as the scrollbar-*-color declarations and as ::-webkit-scrollbar
// rules after the body rule. Main thread.
QString BuildScrollbarStyleSheet(TColor background, TColor text, bool highContrast, bool sameScrollbarColor);
