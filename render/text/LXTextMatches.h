// Where the matches of a character-string or regular-expression search lie in the text of one verse cell, so that
// the view can mark them: offsets in UTF-16 code units of the cell's text.
#pragma once

#include "engine/search/LXBibleSearchTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TPerlRegEx;

struct TLXTextMatch
{
    qsizetype Start = 0;
    qsizetype Length = 0;
    friend bool operator==(const TLXTextMatch &, const TLXTextMatch &) = default;
};

// Finds the matches of one search in cell texts. String mode when CharacterString is set: case-insensitively
// unless CaseSensitive, the text lower-cased by the user's locale (the search string as stored), non-overlapping,
// left to right; a lower-casing that changes the text's length never shifts a mark. Regular-expression mode when
// RegEx is set: PCRE2 with match and depth limits; a cell whose matches are more than 10 and more than a quarter of
// its length is left unmarked, a cell whose matches cover it whole is one mark, an empty match marks one character;
// a pattern that does not compile or a search that runs into a limit marks nothing.
class TLXTextMatcher
{
public:
    explicit TLXTextMatcher(const TStringSearchProperties &search);
    ~TLXTextMatcher();
    TLXTextMatcher(const TLXTextMatcher &) = delete;
    TLXTextMatcher &operator=(const TLXTextMatcher &) = delete;

    // A string or a pattern that compiled is there to look for.
    bool Valid() const { return FStringMode || FRegex != nullptr; }
    std::vector<TLXTextMatch> Matches(const QString &text);

private:
    std::vector<TLXTextMatch> StringMatches(const QString &text) const;
    std::vector<TLXTextMatch> RegexMatches(const QString &text);

    bool FStringMode = false;
    bool FCaseSensitive = false;
    QString FSearch;
    std::unique_ptr<TPerlRegEx> FRegex;
};
