// The HTML of a Strong's number's definition for hover hints: a header with the number and its word, then the
// lexicon entry (or the short definition of the Strong's data when the lexicon is not loaded).
#pragma once

#include <QString>

#include <functional>

// Whether a font family is installed. By default asks the application's font database (needs a GUI application);
// tests put their own answer here. Main thread.
extern std::function<bool(const QString &family)> StrongsFontInstalled;

// For a key "G3056", "h430" (letter in either case, at most four digits read after it, so "H12345" reads as
// H1234): "Strong's Greek Definition <b>3056. λόγος</b><hr><br>" and the lexicon entry, its Hebrew spans showing
// the headword in "Ezra SIL" when that font is installed, its Greek spans unwrapped, "<p>" and "</p>" removed,
// active content removed, all in one block laid out left to right (<div dir="ltr">). "Undefined " and the key for a key
// that cannot be read or a number outside the lexicon (or outside the Strong's data when the lexicon is not loaded).
// Main thread.
QString StrongsDefinitionHTML(const QString &key);
