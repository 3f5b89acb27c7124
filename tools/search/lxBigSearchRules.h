// How the library search dialogs' choices become a search request: options, expression or phrase, and the modules
// searched, one node each.
#pragma once

#include "library/LXModules.h"
#include "platform/Exception.h"
#include "tools/search/lxSearchBibleRules.h"

#include <QString>
#include <QStringList>

#include <memory>

class TLXReferenceSet;
class TSearchResultStore;

// "Reference list object cannot be nil.": a module-set item without its set.
LX_DECLARE_EXCEPTION(EBigSearchError, Exception);

// The five fixed items of the module-set list, in order: all modules, books and commentaries, Bibles, books,
// commentaries.
const QStringList &BigSearchFixedSetNames();
constexpr int BigSearchFixedSetCount = 5;

// What the "Full Library Search" dialog holds.
struct TBigSearchChoices
{
    QString Text;
    bool MatchCase = false;
    bool Substring = false;
    bool Stemming = false;
    bool Fuzzy = false;
    TSearchMethod Method = smAll;
    // Search the set of SetIndex (a fixed item, or a module set from BigSearchFixedSetCount on), else SingleModule.
    bool SearchSet = true;
    int SetIndex = 0;
    TLXReferenceSet *Set = nullptr;
    TLXModuleRef SingleModule;
};

// Sets the store's options and expression flag: footnotes always, the four boxes for Bibles and library modules
// alike, and the method when the text holds no operator character or double quote.
void SetBigSearchOptions(TSearchResultStore &store, const TBigSearchChoices &choices);
// Adds the nodes of a module-set item (fixed items by kind, in the order of the module arrays; a set's modules
// through the set). Raises EBigSearchError for a module-set item without its set.
void AddBigSearchSetNodes(TSearchResultStore &store, int setIndex, const TLXReferenceSet *set);
// A node for one module: a Bible's verse count, a book's or commentary's entry count.
void AddBigSearchNode(TSearchResultStore &store, TLXModuleRef module);
// The whole request of the dialog: the trimmed text, the options and the nodes.
std::unique_ptr<TSearchResultStore> NewBigSearchStore(const TBigSearchChoices &choices);
// A search of text as one phrase, without options, over every open Bible, book and commentary.
std::unique_ptr<TSearchResultStore> NewLibraryWideSearchStore(const QString &text);
// A search of one book or commentary: as one phrase, or (evaluate) as an expression.
std::unique_ptr<TSearchResultStore> NewResourceSearchStore(const QString &text, TLXModuleRef module, bool evaluate);
