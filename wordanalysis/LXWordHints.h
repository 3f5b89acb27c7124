// Verse lines of word hints: the reference and the verse text with a search's matches in bold, as the word cloud, the
// passage analysis and the study-click search preview show them when the pointer rests on a word.
#pragma once

#include <QString>

#include <cstdint>

class TLXBibleModule;
struct TLXSearchKeysData;

// "<b>reference</b> " and the verse's plain text (without "<<" and ">>", HTML-escaped, then in the Bible view's
// italics mode as markup) with the matches of keys set in "<b>" and "</b>".
QString WordHintVerseHTML(const TLXBibleModule &bible, int32_t verse, const TLXSearchKeysData &keys);
