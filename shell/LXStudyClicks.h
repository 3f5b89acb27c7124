// Study clicks (Ctrl+click and Ctrl+Alt+click on a word) and their hover hints, and the double-clicks on a verse
// number, a Bible word and a word in book or commentary text.
#pragma once

#include "engine/core/LXModuleCommonTypes.h"
#include "library/LXModules.h"

#include <QString>

#include <cstdint>
#include <functional>

class ILXMain;
class QWidget;
class TLXBibleModule;
class TLXDictionaryModule;
struct TLXBibleSearchDataStruct;

// The tools a study click reaches beyond ILXMain. Each is filled by the part of the program that owns the tool; the
// main window sets them all at start-up, and a click that needs an unset one does nothing.
struct TLXStudyClickHooks
{
    // The Topic Guide window, opened on the text.
    std::function<void(const QString &text)> InitTopicGuide;
    // The library search dialog with the text (and the module to search, none for all).
    std::function<void(const QString &text, TLXModuleRef module)> ExecuteFullLibrarySearch;
    // The library search over every module at once.
    std::function<void(const QString &text, bool totalSilent)> ExecuteFullLibrarySearchNoPrompt;
    // The quick concordance window with a new search, and the search request it would run (for the hint preview).
    std::function<void(const QString &text, TLXBibleModule *bible)> QuickConcordanceShowNewSearch;
    std::function<void(TLXBibleSearchDataStruct &request, TLXBibleModule *bible, const QString &text)>
        InitQuickConcordanceSearchData;
    // The word tree of a phrase in a Bible over a scope.
    std::function<void(const QString &phrase, TLXBibleModule *bible, const TVerseRangeList &scope, bool caseSensitive,
                       bool fromVerseList)>
        ShowWordTree;
    // Set by the main window: the go-to-verse synchronisation, the 1828 dictionary lookup in the book panel, and the
    // verses of a verse-list panel (False for any other frame).
    std::function<void(const TVerseRangeList &vrl, int verse, bool allowVerseGuide)> GoToVerseSync;
    std::function<void(const QString &word)> LoadBestMatchInQuorran;
    std::function<bool(QWidget *frame, TVerseRangeList &ranges)> VerseListRanges;
    // The main window's last go-to range (BibleVerseTagDoubleClicked replaces it).
    std::function<void(const TVerseRangeList &vrl)> SetLastGoToRange;
};

// The study-click actions as stored (the numbers of the preferences lists).
enum TLXStudyClickAction : uint8_t {
    scaTopicGuide = 0,
    scaSearchImmediate = 1,
    scaSearchWithOptions = 2,
    scaSearchBibleImmediate = 3,
    scaSearchBibleWithOptions = 4,
    scaClosestEntryCurrentBook = 5,
    scaClosestEntryLookupBook = 6,
    scaClosestEntry1828 = 7,
    scaLibrarySearchImmediate = 8,
    scaLibrarySearchWithOptions = 9,
    scaWordTreeBible = 10,
    scaWordTreeScope = 11,
    scaQuickConcordance = 12,
    scaQuickConcordanceBible = 13,
};

// Main thread only. Every text that goes into hint HTML from outside (the clicked text, module names, entry titles)
// is HTML-escaped.
class TLXStudyClicks
{
public:
    TLXStudyClicks(ILXMain &main, TLXStudyClickHooks &hooks) : FMain(main), FHooks(hooks) {}

    // The action for a click on text of sourceModule (none: action 0, no module name).
    static uint8_t GetStudyClickAction(TLXModuleRef sourceModule, bool alternate, QString &moduleName, bool &isBible);

    void HandleHoverClick(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText, bool alternate);
    QString GetHoverClickHint(QWidget *sourceFrame, TLXModuleRef sourceModule, const QString &clickedText,
                              bool alternate);
    TLXBibleModule *GetHoverClickBibleSearchModule(TLXModuleRef sourceModule);
    QString GetHoverClickBibleSearchPreview(TLXBibleModule *bibleModule, const QString &searchText, bool immediate,
                                            bool quickConc);
    QString GetHoverClickBookEntryPreview(TLXDictionaryModule *bookModule, const QString &entryTitle);

    void BibleVerseTagDoubleClicked(uint16_t verse, bool fromWidget);
    void BibleWordDoubleClicked(const QString &clickedWord);
    void ResourceWordDoubleClicked(const QString &clickedWord);

private:
    void InitTopicGuide(const QString &text);
    void LookUpInBookPanel(TLXDictionaryModule *book, const QString &text);
    void LookUpInCurrentBook(const QString &text);
    void LoadBestMatchInQuorran(const QString &text);
    void FocusBookPanel();
    void ShowWordTree(const QString &phrase, TLXBibleModule *bible, const TVerseRangeList &scope, bool fromVerseList);
    TVerseRangeList WordTreeScope(QWidget *sourceFrame, TLXBibleModule *bible, bool &fromVerseList);
    QString EntryHint(TLXDictionaryModule *book, const QString &text);
    QString Quorran1828Hint(const QString &text);
    QString VerseLine(TLXBibleModule &bible, int verse, const TLXBibleSearchDataStruct &request);

    ILXMain &FMain;
    TLXStudyClickHooks &FHooks;
};
