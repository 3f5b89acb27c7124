// Turns the OSIS entries of SWORD commentary and dictionary exports into the HTML of library module entries: Matthew
// Henry's commentary, Nave's topics and the Strong's lexicons.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

// The first and last global verse of a chapter of the fixed versification; false when the book has no such chapter.
bool ChapterVerseRange(int book, int chapter, TVerseRange &range);
// The global verse number of a verse of the fixed versification; 0 when there is no such verse.
int32_t FixedVerseNumber(int book, int chapter, int verse);

// The verses of an OSIS reference: "Book.C.V", "Book.C" (the whole chapter) or a span "a-b" of those, with the
// standard OSIS book ids of the 66 books. Empty when any part names no verse of the fixed versification
// ("Col.8.16", "Wis.2").
TVerseRangeList OsisRefToVerseRanges(const QString &osisRef);

// Link text escaping of internal links: a double quote becomes "[q]"; every character up to code 126 other than
// letters, digits and - $ & = ? @ _ . + ! * ' ( ) , : / # | ] [ becomes "%" and two upper-case hexadecimal digits;
// U+00A0 becomes "%20"; other characters above 126 stay.
QString OsisLinkEncode(const QString &text);

// Whether HTML holds any text besides its tags and blanks.
bool HtmlHasText(const QString &html);

// A commentary entry: titles become h3 (book titles) or h4 (chapter headings and outlines); table, row and cell
// become table, tr and td; bold hi becomes b; paragraph and introduction milestones delimit p elements; chapter
// and other milestones go; references become vrl tags (their text kept, untagged when they name no verse).
QString MhccEntryToHtml(const QString &osis);

// A topic entry: lb becomes br, list and item ul and li, Bible references vrl tags; a topic reference becomes a
// link "lectrix://book+Nave/<title>" when topicTitle gives the existing title it names, else its text alone.
QString NaveEntryToHtml(const QString &osis, const std::function<QString(const QString &target)> &topicTitle);

// A lexicon entry as three lines: the headword (word in a span of class "lxunicodegreek" or "lxunicodehebrew",
// transliteration, pronunciation in i; empty without a word), "<!--DEFINITIONBEGIN-->", and the definition:
// Strong's references become links "lectrix://strongs/G3004" (the letter from the link text), italic hi i, bold hi
// b, foreign words i, lb br, superscripts plain letters, Bible references vrl tags.
QStringList StrongsLexiconEntryLines(const QString &osis, bool hebrew);
