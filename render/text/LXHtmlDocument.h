// HTML documents without a browser (gumbo): the rendered text of a body, and body fragments parsed and written out
// again so that a broken fragment closes its own elements.
#pragma once

#include <QString>

// The text a browser would render for the body of Html, as its innerText gives it: block elements and table rows
// on lines of their own (paragraphs with a blank line between), "<br>" as a line break, table cells separated by a
// tab, runs of white space as one blank outside "pre", nothing from script, style, template, head and title.
// Lines end in "\n". False (and Text empty) when the document has no body.
bool HTMLBodyInnerText(const QString &html, QString &text);

// Html parsed as the content of a body element and written out again: every element closed where the parser
// closed it, attribute values double-quoted with "&", '"' and U+00A0 escaped, text with "&", "<", ">" and U+00A0
// escaped, comments kept, void elements without an end tag, raw-text elements (script, style, ...) written as
// they came.
QString NormalizeBodyFragment(const QString &html);
