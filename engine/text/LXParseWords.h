// Turning text into words for searching: character classes, the word splitter for queries and verse text, the
// splitter of boolean search expressions, Strong's number tests, the wildcard matcher, text clean-up and the
// process-wide stop-word list.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <vector>

// A set of the code units 0 to 255; a code unit above 255 is never a member.
class TCharSet
{
public:
    constexpr TCharSet() = default;
    constexpr TCharSet(std::initializer_list<char16_t> members)
    {
        for (char16_t c : members)
            Include(c);
    }
    // The members from first to last inclusive.
    static constexpr TCharSet Range(char16_t first, char16_t last)
    {
        TCharSet result;
        for (char16_t c = first; c <= last; ++c)
            result.Include(c);
        return result;
    }

    constexpr bool Contains(char16_t c) const { return c < 256 && (FBits[c >> 6] >> (c & 63)) & 1; }
    constexpr bool Contains(QChar c) const { return Contains(c.unicode()); }
    constexpr void Include(char16_t c)
    {
        if (c < 256)
            FBits[c >> 6] |= uint64_t(1) << (c & 63);
    }
    constexpr TCharSet operator+(const TCharSet &other) const
    {
        TCharSet result;
        for (int i = 0; i < 4; ++i)
            result.FBits[i] = FBits[i] | other.FBits[i];
        return result;
    }
    constexpr TCharSet operator-(const TCharSet &other) const
    {
        TCharSet result;
        for (int i = 0; i < 4; ++i)
            result.FBits[i] = FBits[i] & ~other.FBits[i];
        return result;
    }

private:
    uint64_t FBits[4] = {0, 0, 0, 0};
};

// Codes 0, 1, 4 to 32 and ! " ( ) , . : ; < > ? [ ] ` { }. Codes 2 and 3 start Strong's markers instead.
inline constexpr TCharSet WordSeparatorChars =
    TCharSet{0, 1} + TCharSet::Range(4, 32) +
    TCharSet{u'!', u'"', u'(', u')', u',', u'.', u':', u';', u'<', u'>', u'?', u'[', u']', u'`', u'{', u'}'};
// Codes 0 to 32 and every printable ASCII punctuation character.
inline constexpr TCharSet PunctuationChars =
    TCharSet::Range(0, 47) + TCharSet::Range(58, 64) + TCharSet::Range(91, 96) + TCharSet::Range(123, 126);
inline constexpr TCharSet SearchOperatorChars = {u'!', u'&', u'^', u'|'};
inline constexpr TCharSet StrongsOperatorChars = {u'@'};
inline constexpr TCharSet TermModifierChars = {1, u'*', u'=', u'?', u'_', u'~'};
// Keeps code 1 and "?" inside query words.
inline constexpr TCharSet QueryWordSeparatorChars = WordSeparatorChars - TermModifierChars;
inline constexpr TCharSet PlainPunctuationChars = PunctuationChars - TermModifierChars;

// Start positions of the words a splitter produced. Positions are 0-based indexes into the text, as every
// character position of our interfaces (the original format counted from 1).
using TLXParsedStringLocations = std::vector<int32_t>;

// True when c separates words: c is in separators, or c is above 126 and is Unicode punctuation (including
// U+00AD), white space, a symbol, U+00A0 or in U+2000 to U+206F.
bool IsWordSeparator(QChar c, const TCharSet &separators);

// Splits text into words in text order (list is cleared; unsorted; case kept). separators decide the word
// boundaries; "--" separates too; code 2 and code 3 start a new word (a Strong's marker); hyphens and apostrophes
// inside words stay, leading apostrophes are skipped; words without a letter or digit are dropped (except the
// single character code 1). skipStrongs drops Strong's tokens. htmlMode reads only the body and skips tags.
// With wantLocations, locations receives each listed word's start.
void SplitIntoWords(TLXParsedStringLocations &locations, const QString &text, const TCharSet &separators,
                    QStringList &list, bool skipStrongs, bool htmlMode, bool wantLocations);
// The words of plain text with WordSeparatorChars.
QStringList SplitIntoWords(const QString &text, bool skipStrongs = false);

// One word's place in a text.
struct TLXWordSpan
{
    qsizetype Start = 0;
    qsizetype Length = 0;
};

// The places of the words SplitIntoWords lists, without copying the words.
std::vector<TLXWordSpan> FindWordSpans(const QString &text, const TCharSet &separators, bool skipStrongs,
                                       bool htmlMode);

// The word without its final possessive mark: "'s" or "'S" (words of 3 or more characters) or "'" (2 or more);
// empty when it ends in neither. Word indexes list such a word under both forms.
QString WordWithoutPossessive(const QString &word);
// As WordWithoutPossessive, as a view of word.
QStringView WordWithoutPossessive(QStringView word);

// The text reduced to its words separated by single blanks.
QString ReduceToWords(const QString &text);

// Splits a boolean search expression into terms, quoted phrases, parenthesised groups and the operator
// characters of operators (each its own token).
QStringList SplitSearchExpression(const QString &text, const TCharSet &operators);
// True when a character is a search operator, a term modifier or the Strong's operator.
bool ContainsSearchOperators(QStringView text);

// The text of the body with tags removed; character references are left as they are.
QString HTMLBodyToPlainText(const QString &html);
// Same-length copies in which the footnote spans ("{" to "}") or everything outside them become blanks.
QString BlankOutFootnotes(const QString &text);
QString KeepOnlyFootnotes(const QString &text);
// Deletes every character from U+0591 to U+05F4 that is not a letter (Hebrew points and accents).
QString StripHebrewPoints(const QString &text);
// The words-of-Christ spans ("+r/" to "-r/") of verse text read with its red-letter marks, joined by blanks.
QString ExtractWordsOfChrist(const QString &text);

// A Strong's token: at least two characters; the first is code 2, code 3, G, H, g or h; then "$" and hexadecimal
// digits, or decimal digits only.
bool IsStrongsToken(QStringView word);
// True when the text holds a word of G or H (either case) and one to four digits.
bool ContainsStrongsNumber(QStringView text);
// True when the whole text is a query of Strong's numbers: optional "!" and double quotes around numbers.
bool IsStrongsNumberQuery(QStringView text);
// Every "!", double quote and Strong's number (G/H, any leading zeros and one to four digits) in order; numbers
// are upper-cased and lose leading zeros ("g0026" and "g00026" give "G26").
QStringList ExtractStrongsTerms(const QString &text);

// pattern match where "?" (on either side) stands for one character and "*" for any run, with backtracking,
// so "a*bc" matches "abcbc". Comparison is by code unit.
bool MatchesWildcard(QStringView word, QStringView pattern);

// The process-wide stop words (sorted, case-insensitive), read from the built-in list on first use.
class TStopWordList
{
public:
    explicit TStopWordList(const QStringList &words);
    bool Contains(QStringView word) const;
    int Count() const { return int(FWords.size()); }
    const QStringList &Words() const { return FWords; }

private:
    QStringList FWords;
};
const TStopWordList &StopWordList();
