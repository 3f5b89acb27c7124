// Turns one OSIS entry of a SWORD export into our stored verse text with its inline markup.
#pragma once

#include <QString>

// The stored text of one entry and whether a paragraph begins in it or with the next entry.
struct TOsisVerseText
{
    QString Text;
    bool ParagraphStart = false;
    // A paragraph mark stood after the entry's text (outside titles), so the paragraph begins with the next entry.
    bool ParagraphNext = false;
};

// Maps the markup tag by tag (the source is not always well-formed XML):
// - <w lemma="strong:H0430"> words </w>: the words, then per Strong's number code 2 (Hebrew) or code 3 (Greek)
//   and "$" with four upper-case hexadecimal digits;
// - <transChange type="added">: "[" ... "]";  <q who="Jesus">: "+r/" ... "-r/";  <title>: "<<" ... ">>";
// - <note placement="foot">: "{" ... "}" without its annotateRef label and inner tags; a blank follows the "}"
//   when a word would otherwise run into it; other notes (cross references) are dropped with their content;
// - every other element is dropped and its content kept; stray "\nd " and "\+nd*" codes are dropped;
// - "¶" is removed and marks a paragraph start, as do x-p paragraph starts; U+2019 becomes "'"; the entities
//   &amp; &lt; &gt; &quot; &apos; are decoded; white space runs become one blank and both ends are trimmed.
TOsisVerseText OsisToVerseText(const QString &osis);

// The Strong's marker of a number: code 2 or 3, "$" and four upper-case hexadecimal digits.
QString StrongsMarker(bool hebrew, int number);
