// What the omni search box makes of a typed line: verse entries, the rows of its drop-down list, the module filter
// and the texts each row shows. None of it needs a window.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "library/LXModules.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IVerseRefStringParser;
class TLXBibleModule;
class TVerseLinkRegex;

// The kind of a list row.
enum TOmniSearchListAction {
    osliInvalid,
    osliURL,
    osliGoToVerse,
    osliTVG,
    osliDefBibleSearch,
    osliVerseList,
    osliRelatedVerseSearch,
    osliPassageAnalysis,
    osliBibleWordCloud,
    osliModule,
    osliBibleSearchSuggestion,
    osliBibleSearchWordForms,
    osliWordTree,
    osliCloneBible
};

// A Bible search request as the rows keep it: shared, because the record is large and never changes once made.
using TOmniSearchRequest = std::shared_ptr<const TLXBibleSearchDataStruct>;

// One row of the drop-down list.
struct TOmniSearchListItem
{
    // A separator line is drawn above the row.
    bool Divider = false;
    TOmniSearchListAction ListAction = osliInvalid;
    // The action can run (icon enabled; "not a verse reference" otherwise).
    bool Valid = false;
    // Run by Enter when no row is highlighted.
    bool Bold = false;
    QString TextData;
    // Grey note drawn after the text.
    QString Info;
    // The module of an osliModule row; the row acts and draws only while the module is open.
    TLXModuleRef Module;
    // The id of the background search filling this row (0: none); ids are never reused, so a row that a superseded
    // search was filling can never be filled by a later one.
    uint64_t SearchId = 0;
    // Passage of reference actions.
    TVerseRangeList VRL;
    // Search of search rows: the request, and once searched the request with its result keys.
    TOmniSearchRequest BibleSearchData;
    // Its hits, once known.
    TVerseList BibleSearchResults;
};
using TOmniSearchListItemArray = std::vector<TOmniSearchListItem>;

// The verse recognizers of the box for one Bible (the reference Bible), made on first use: the reference-string
// parser, the strict recognizer of high-confidence references and the loose recognizer of every reference in a
// text. Main thread only; the Bible must outlive the object (Reset when it changes).
class TOmniVerseRecognizers
{
public:
    explicit TOmniVerseRecognizers(const TLXBibleModule *bible = nullptr);
    ~TOmniVerseRecognizers();
    TOmniVerseRecognizers(const TOmniVerseRecognizers &) = delete;
    TOmniVerseRecognizers &operator=(const TOmniVerseRecognizers &) = delete;

    // Drops the recognizers when bible is another one than they were made for.
    void Reset(const TLXBibleModule *bible);
    const TLXBibleModule *Bible() const { return FBible; }

    // Whether text names a verse: its ranges, and whether it is a high-confidence reference. currentVerse (the Bible
    // panel's verse) places texts without letters ("3:16", "5") in its book and chapter.
    bool ParseVerseEntry(const QString &text, int currentVerse, TVerseRangeList &ranges, bool &highConfidence);
    // The ranges of text when it is exactly one reference with nothing else of letters or digits beside it.
    TVerseRangeList ParseHighConfidenceReference(const QString &text);
    // Every reference of text, through the loose recognizer; the recognizer keeps the nodes (LooseParser).
    TVerseRangeList ParseLoose(const QString &text);
    TVerseLinkRegex &LooseParser();

private:
    TVerseLinkRegex &StrictParser();
    IVerseRefStringParser &VerseParser();
    bool ParseNumbersOnly(const QString &text, int currentVerse, int32_t &verse) const;

    const TLXBibleModule *FBible;
    std::shared_ptr<IVerseRefStringParser> FVerseParser;
    std::unique_ptr<TVerseLinkRegex> FLooseVerseRefParser;
    std::unique_ptr<TVerseLinkRegex> FHighConfidenceVerseReferenceParser;
    QRegularExpression FRegexVerseNumber;
};

// What BuildDefaultActions reads besides the text.
struct TOmniDefaultInputs
{
    // The Bible the box searches (the Bible panel's current Bible) and the verse it shows.
    const TLXBibleModule *CurrentBible = nullptr;
    int CurrentVerse = 1;
    // The last finished default search whose text matched the box, and its hits.
    TOmniSearchRequest LastDefSearch;
    TVerseList LastDefResults;
    // Whether the tool behind a kind of row exists; rows of a missing tool are left out. Unset: every tool exists.
    std::function<bool(TOmniSearchListAction kind)> RowAvailable;
    // True when the text is an internal link.
    std::function<bool(const QString &text)> IsLink;
};

// The first part of the list for text (which the caller passes as typed): a link row, or the go-to-verse row, the
// default search row and the tool rows that fit. The default search row carries a new request unless it took the
// last search; the caller starts the search for a row without hits. Empty without a letter or digit in the text.
TOmniSearchListItemArray BuildDefaultActions(const QString &text, TOmniVerseRecognizers &recognizers,
                                             const TOmniDefaultInputs &inputs);
// The request of the box's own searches: no option, the whole Bible, text as given.
TOmniSearchRequest NewOmniSearchRequest(const QString &text, const TLXBibleModule *bible, bool evaluate);
// The first range of ranges with its end kept within the chapter of its first verse (as going to a verse does).
TVerseRange ClampToFirstChapter(const TVerseRange &range, const TLXBibleModule &bible);

// A text of 2 or more characters loses a trailing chr(1), "*", "=", "?", "_" or "~".
QString StripTrailingModifier(const QString &text);

// The module filter: text lower-cased and trimmed by the caller. A module matches when its lower-cased short title
// begins with the text, or (texts over 2 characters) contains it, or (texts of 3 or more other than "the") its
// lower-cased title contains it.
bool ModuleMatchesFilter(const QString &lowerText, const QString &shortTitle, const QString &title);
// The rows of the module part: one valid osliModule row per module, kind noted in Info, divider on the first.
TOmniSearchListItemArray ModuleSuggestionRows(const std::vector<TLXModuleRef> &modules);
// The rows of the suggestion part: a word-forms row when there are 2 or more forms, then one row per suggestion,
// each searching bible as a phrase.
TOmniSearchListItemArray SuggestionRows(const QStringList &suggestions, const QStringList &wordForms,
                                        const TLXBibleModule *bible);
// Whether a finished word-suggestion thread's list still applies: it completed, searched the current Bible and its
// text is exactly the box text.
bool SuggestionsStillApply(bool completed, const TLXBibleModule *threadBible, const TLXBibleModule *currentBible,
                           const QString &threadText, const QString &boxText);

// How one piece of a row's text is drawn.
struct TOmniTextPiece
{
    QString Text;
    bool Bold = false;
    bool Underline = false;
    bool operator==(const TOmniTextPiece &other) const = default;
};
// What a row shows: its icon (index in the global icon set, -1 none), the pieces of its text and the grey note.
struct TOmniRowDisplay
{
    int Icon = -1;
    std::vector<TOmniTextPiece> Pieces;
    QString Info;
    // The text of all pieces.
    QString Text() const;
};
// The display of row item. typedText is the text as the user typed it; referenceBible writes references (the word
// tree row: currentBible).
TOmniRowDisplay OmniRowDisplay(const TOmniSearchListItem &item, const QString &typedText,
                               const TLXBibleModule *referenceBible, const TLXBibleModule *currentBible);

// "Sorry, "<text>" is not a recognized verse or passage reference." and the help that follows it.
QString NotAVerseReferenceMessage(const QString &text);
