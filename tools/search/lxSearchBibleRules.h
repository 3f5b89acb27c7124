// The rules of the "Search Bible Text" dialog that need no window: the request each page makes, the choice between
// an expression and a phrase, the captions of pre-defined ranges and the regular-expression check.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "engine/search/LXBibleSearchTypes.h"

#include <QString>

class TLXBibleModule;

// The search methods of the dialogs' radio groups, in their order; -1 when none is selected.
enum TSearchMethod { smNone = -1, smAll = 0, smAny = 1, smPhrase = 2, smBoolean = 3 };

// The pages of the dialog, in tab order.
enum TSearchBiblePage { sbpNormal = 0, sbpProximity = 1, sbpCharacterString = 2, sbpRegEx = 3 };

// True when text holds "!", "&", "^", "|" or a double quote: then it is always searched as an expression.
bool TextHasOperatorCharacter(const QString &text);
// Whether text is an expression, and whether its words are joined by OR: an operator character decides at once
// (an expression, no OR); otherwise ALL, ANY (with OR) and BOOLEAN EXPRESSION make an expression, PHRASE and no
// choice a phrase.
void DecideSearchEvaluation(const QString &text, TSearchMethod method, bool &evaluate, bool &defaultOr);

// What the dialog's controls hold, page by page.
struct TSearchBibleDialogState
{
    TSearchBiblePage Page = sbpNormal;
    const TLXBibleModule *Bible = nullptr;
    TVerseRangeList Ranges;

    QString NormalText;
    TSearchMethod Method = smAll;
    bool MatchCase = false;
    bool WordsOfChristOnly = false;
    bool Stemming = false;
    bool Footnotes = false;
    bool Fuzzy = false;
    bool ConsonantsOnly = false;
    bool Substring = false;

    QString ProximityPrimary;
    QString ProximitySecondary;
    int ProximityVerses = 5;
    // 0 within N verses in the same chapter, 1 within the same chapter, 2 ignoring chapters.
    int ProximityChapterItem = 0;
    bool ProximityMatchCase = false;
    bool ProximityStemming = false;
    bool ProximityFuzzy = false;
    bool ProximityWordsOfChrist = false;

    QString CharacterString;
    bool StringMatchCase = false;
    bool StringKeepBrackets = false;
    bool StringWordsOfChrist = false;

    QString RegEx;
    bool RegexMatchCase = false;
    bool RegexKeepBrackets = false;
    bool RegexRemovePScripts = true;
    bool RegexWordsOfChrist = false;
};

// The request of the active page. Options the Bible cannot use are left out: word forms for a Bible that is not
// English, the consonant search without Hebrew, words of Christ where they are not marked (the proximity page
// takes its boxes as they are). Normal and proximity texts are trimmed, character strings and expressions not.
TLXBibleSearchDataStruct BibleSearchRequest(const TSearchBibleDialogState &state);

// The label after the proximity spin box for an item of the chapter-boundary group.
QString ProximityVersesLabel(int chapterItem);
// A menu caption of a pre-defined range: the references cut to 40 characters and "...", after the caption in
// parentheses when there is one, the whole cut to 80 characters.
QString PresetRangeMenuCaption(const QString &caption, const QString &references);
// Compiles a regular expression as the search would; False with the hint of the error mark when it does not compile.
bool CheckRegExPattern(const QString &pattern, QString &errorHint);

// --- searches started from the main window

// The text with every run of delimiters (code points 0, 1 and 4 to 32, and ! " ( ) , . : ; < > ? [ ] ` { }) made one
// blank, none at either end.
QString CleanSearchText(const QString &searchText);
// What the Bible search dialog is given for a text: cleaned, and in double quotes when the text itself begins and
// ends with one.
QString PromptSearchText(const QString &searchText);
// The verb of a search's panel by its options: character string, regular expression, proximity, else "Search".
QString BibleSearchVerb(TLXBibleSearchOptions options);
// "<terms> [<module>]", terms longer than 20 characters cut to 19 and an ellipsis.
QString BibleSearchPanelCaption(const QString &searchTerms, const QString &searchModule);
// "<module> <verb>: <terms>" (no blank before an empty verb).
QString BibleSearchDescription(const QString &searchModule, const QString &searchVerb, const QString &searchTerms);
