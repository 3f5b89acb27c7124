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

// How WriteHTMLDocument writes; all off is the form NormalizeBodyFragment writes.
struct THTMLWriterOptions
{
    // Void elements as "<br />".
    bool TerminateEmptyElements = false;
    // A boolean attribute without value written with its name as value (checked="checked").
    bool UnminimizeBooleanAttributes = false;
    // The property names of style attributes in lower case.
    bool LowerCaseStyleProperties = false;
    // No base element.
    bool HideBaseElement = false;
    // A line break and two blanks per level before each block element inside a container of blocks (the body always
    // counts as one) and before the end tag of such a container; white space beside those blocks is dropped, also at
    // the end of a text that meets one (or the edge of a block container). Never inside pre, textarea and their kind,
    // so the rendering is the same; writing a written document again, or what a browser gives back of it, gives it
    // unchanged.
    bool Indent = false;
};

// The options of the entry editor's source: all on.
THTMLWriterOptions EditorSourceWriterOptions();

// Html parsed as a whole document (html, head and body made when missing) and written out again as
// NormalizeBodyFragment writes nodes, with the given options; a doctype is kept. Line breaks added are CR LF.
QString WriteHTMLDocument(const QString &html, const THTMLWriterOptions &options);

// The declarations of a style attribute with their property names in lower case; values, quoted text and
// parentheses untouched.
QString LowerCaseStylePropertyNames(const QString &style);
