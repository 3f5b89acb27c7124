// The request of each page of the Bible search dialog, and its small texts.
#include "tools/search/lxSearchBibleRules.h"

#include "engine/bible/LX5Bible.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

// Turns what the search dialog holds into an engine request and makes the small texts shown around
// a search. BibleSearchRequest switches on the active page and fills a new request; on the normal
// page DecideSearchEvaluation chooses between expression and phrase, and an operator character
// found by TextHasOperatorCharacter overrules the chosen method. Text from the main window goes
// from PromptSearchText to CleanSearchText, which asks IsSearchDelimiter about each character. The
// functions share no changing state and can be called in any order.
bool TextHasOperatorCharacter(const QString &text)
{
    for (QChar ch : text) {
        if (ch == u'!' || ch == u'&' || ch == u'^' || ch == u'|' || ch == u'"')
            return true;
    }
    return false;
}

// With smAny, "faith hope" sets both evaluate and defaultOr, while "faith & hope" sets evaluate
// alone, because the typed operator already says how the words are joined.
void DecideSearchEvaluation(const QString &text, TSearchMethod method, bool &evaluate, bool &defaultOr)
{
    // Cleared first, so that the early return below leaves it defined too.
    defaultOr = false;
    if (TextHasOperatorCharacter(text)) {
        evaluate = true;
        return;
    }
    evaluate = method == smAll || method == smAny || method == smBoolean;
    defaultOr = method == smAny;
}

TLXBibleSearchDataStruct BibleSearchRequest(const TSearchBibleDialogState &state)
{
    TLXBibleSearchDataStruct request;
    request.Ranges = state.Ranges;
    request.Bible = state.Bible;
    const TLXBibleModule *bible = state.Bible;
    // A null Bible counts as one without red letters. The stemming and Hebrew tests below check
    // the pointer first in the same way, so a state without a Bible loses those options and
    // nothing is called through the null pointer.
    const bool redLetter = bible && bible->HasRedletters();
    TLXBibleSearchOptions &options = request.Options;
    switch (state.Page) {
    case sbpNormal: {
        request.Text = Trim(state.NormalText);
        if (state.MatchCase)
            options.Include(bsoCaseSensitive);
        if (state.Footnotes)
            options.Include(bsoIncludeFootnotes);
        if (state.Substring)
            options.Include(bsoSubString);
        if (state.Stemming && bible && !bible->NonEnglish())
            options.Include(bsoStemming);
        if (state.Fuzzy)
            options.Include(bsoFuzzy);
        if (state.ConsonantsOnly && bible && bible->HasHebrew())
            options.Include(bsoHebConsonantSearch);
        if (state.WordsOfChristOnly && redLetter)
            options.Include(bsoWordsOfChristOnly);
        bool defaultOr = false;
        DecideSearchEvaluation(request.Text, state.Method, request.Evaluate, defaultOr);
        if (defaultOr)
            options.Include(bsoDefaultOR);
        break;
    }
    case sbpProximity:
        request.Text = Trim(state.ProximityPrimary);
        request.TextSecondary = Trim(state.ProximitySecondary);
        options.Include(bsoProximity);
        if (state.ProximityMatchCase)
            options.Include(bsoCaseSensitive);
        if (state.ProximityStemming)
            options.Include(bsoStemming);
        if (state.ProximityFuzzy)
            options.Include(bsoFuzzy);
        if (state.ProximityWordsOfChrist)
            options.Include(bsoWordsOfChristOnly);
        request.Evaluate = true;
        request.VerseProximity = state.ProximityVerses;
        // An item other than 1 or 2, -1 included, falls back to N verses within the chapter. The
        // verse count above is handed on whichever item is chosen.
        request.VerseProximityType = state.ProximityChapterItem == 1   ? bsptSameChapter
                                     : state.ProximityChapterItem == 2 ? bsptIgnoreChapters
                                                                       : bsptNVersesInChapter;
        break;
    case sbpCharacterString:
        request.Text = state.CharacterString;
        options.Include(bsoCharacterString);
        if (state.StringMatchCase)
            options.Include(bsoCaseSensitive);
        if (state.StringKeepBrackets)
            options.Include(bsoKeepBrackets);
        if (state.StringWordsOfChrist && redLetter)
            options.Include(bsoWordsOfChristOnly);
        break;
    case sbpRegEx:
        request.Text = state.RegEx;
        options.Include(bsoRegEx);
        if (state.RegexMatchCase)
            options.Include(bsoCaseSensitive);
        if (state.RegexKeepBrackets)
            options.Include(bsoKeepBrackets);
        if (state.RegexWordsOfChrist && redLetter)
            options.Include(bsoWordsOfChristOnly);
        if (state.RegexRemovePScripts)
            options.Include(bsoRegExRemovePScripts);
        break;
    }
    return request;
}

QString ProximityVersesLabel(int chapterItem)
{
    switch (chapterItem) {
    case 0:
        return QStringLiteral("verses (in same chapter)");
    case 1:
        return QStringLiteral("verses [disabled due to Chapter Boundaries setting below]");
    default:
        return QStringLiteral("verses");
    }
}

// A caption of 34 characters with references of 60 just fits: the references shrink to 43, and 34
// + 43 plus a blank and two parentheses makes 80.
QString PresetRangeMenuCaption(const QString &caption, const QString &references)
{
    QString refs = references;
    if (refs.size() > 40)
        refs = refs.left(40) + QStringLiteral("...");
    // The two-argument arg fills both places in one pass, so a "%2" inside a caption stays plain
    // text.
    const QString item = caption.isEmpty() ? refs : QStringLiteral("%1 (%2)").arg(caption, refs);
    return item.left(80);
}

bool CheckRegExPattern(const QString &pattern, QString &errorHint)
{
    errorHint.clear();
    if (pattern.isEmpty())
        return true;
    try {
        // The constructor compiles the pattern and throws when it cannot, so building the object
        // is the whole check; nothing is matched.
        TPerlRegEx regex(pattern.toUtf8(), false);
        return true;
    } catch (const Exception &error) {
        QString message = error.Message();
        // Leaves the user the reason without the name of the routine that raised it.
        message.remove(QStringLiteral("TPerlRegEx.Compile() - "));
        errorHint = QStringLiteral("Invalid RegEx.\n\n") + message;
        return false;
    }
}

// --- searches started from the main window

namespace {

// Codes 2 and 3 are left out on purpose of the range: the English-Strong's index reads them as the
// first character of a number tag. Hyphen and apostrophe are no delimiters either, so a hyphenated
// word stays whole.
bool IsSearchDelimiter(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code == 0 || code == 1 || (code >= 4 && code <= 32))
        return true;
    static const QString punctuation = QStringLiteral("!\"(),.:;<>?[]`{}");
    return punctuation.contains(ch);
}

} // namespace

// A delimiter adds a blank only after text that does not already end in one. For "(Faith,  hope)"
// the opening parenthesis adds nothing, the comma adds one blank, the two blanks add none, and the
// closing parenthesis leaves a last blank for Trim to remove: "Faith hope".
QString CleanSearchText(const QString &searchText)
{
    QString cleaned;
    cleaned.reserve(searchText.size());
    for (QChar ch : searchText) {
        if (!IsSearchDelimiter(ch))
            cleaned += ch;
        else if (!cleaned.isEmpty() && !cleaned.endsWith(u' '))
            cleaned += u' ';
    }
    return Trim(cleaned);
}

QString PromptSearchText(const QString &searchText)
{
    const QString cleaned = CleanSearchText(searchText);
    // Tested on the raw text, since cleaning removes the quotes. The length test keeps a lone
    // quote from counting as both the opening and the closing one.
    if (searchText.size() >= 2 && searchText.startsWith(u'"') && searchText.endsWith(u'"'))
        return u'"' + cleaned + u'"';
    return cleaned;
}

// The order of the tests decides if several of these options are set; BibleSearchRequest sets at
// most one of them.
QString BibleSearchVerb(TLXBibleSearchOptions options)
{
    if (options.Contains(bsoCharacterString))
        return QStringLiteral("Character String Search");
    if (options.Contains(bsoRegEx))
        return QStringLiteral("RegEx Search");
    if (options.Contains(bsoProximity))
        return QStringLiteral("Proximity search");
    return QStringLiteral("Search");
}

QString BibleSearchPanelCaption(const QString &searchTerms, const QString &searchModule)
{
    QString terms = searchTerms;
    if (terms.size() > 20) {
        terms.truncate(20);
        // Overwrites the last of the 20 characters kept, so the cut text with its ellipsis is
        // still 20 long.
        terms[19] = QChar(0x2026);
    }
    return QStringLiteral("%1 [%2]").arg(terms, searchModule);
}

QString BibleSearchDescription(const QString &searchModule, const QString &searchVerb, const QString &searchTerms)
{
    // The blank belongs to the verb, so that an empty verb leaves the colon directly after the
    // module.
    const QString verb = searchVerb.isEmpty() ? QString() : u' ' + searchVerb;
    return QStringLiteral("%1%2: %3").arg(searchModule, verb, searchTerms);
}
