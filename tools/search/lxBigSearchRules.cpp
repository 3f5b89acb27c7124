// The library search request made from the dialogs' choices.
#include "tools/search/lxBigSearchRules.h"

#include "engine/bible/LX5Bible.h"
#include "library/LibrarySearchResultStore.h"
#include "platform/SysUtils.h"
#include "settings/LXReferenceSets.h"

// Builds search stores from a text, options and a choice of modules, ready to be run node by node.
// The position of a name in this list is the set index that AddBigSearchSetNodes switches on, so
// the names, its cases and BigSearchFixedSetCount must change together. NewBigSearchStore applies
// the dialog's options before adding nodes; the other two builders skip SetBigSearchOptions.
const QStringList &BigSearchFixedSetNames()
{
    static const QStringList names = {QStringLiteral("All Bibles, Books, and Commentaries"),
                                      QStringLiteral("All Books and Commentaries"), QStringLiteral("All Bibles"),
                                      QStringLiteral("All Books"), QStringLiteral("All Commentaries")};
    return names;
}

void SetBigSearchOptions(TSearchResultStore &store, const TBigSearchChoices &choices)
{
    // Both sets are replaced, not added to, so calling this again on a store leaves no earlier
    // choice behind.
    store.BibleSearchOptions = {bsoIncludeFootnotes};
    store.ResourceSearchOptions = {};
    const auto both = [&store](bool on, TLXBibleSearchOption bibleOption, TLXResourceSearchOption resourceOption) {
        if (!on)
            return;
        store.BibleSearchOptions.Include(bibleOption);
        store.ResourceSearchOptions.Include(resourceOption);
    };
    both(choices.MatchCase, bsoCaseSensitive, rsoCaseSensitive);
    both(choices.Substring, bsoSubString, rsoSubString);
    both(choices.Stemming, bsoStemming, rsoStemming);
    both(choices.Fuzzy, bsoFuzzy, rsoFuzzy);
    bool defaultOr = false;
    // The decision reads the store's own search text, so the store must be created with its text
    // first. defaultOr starts false and is then applied to both kinds of module like the boxes.
    DecideSearchEvaluation(store.SearchString(), choices.Method, store.EvaluateString, defaultOr);
    both(defaultOr, bsoDefaultOR, rsoDefaultOR);
}

// A reference to neither a Bible nor a library module adds nothing; a store left without nodes
// makes the search thread end at once.
void AddBigSearchNode(TSearchResultStore &store, TLXModuleRef module)
{
    if (TLXBibleModule *bible = module.Bible())
        store.AddNode(bible, bible->NumberOfVerses());
    else if (TLXDictionaryModule *library = module.Library())
        store.AddNode(module, library->EntryCount());
}

void AddBigSearchSetNodes(TSearchResultStore &store, int setIndex, const TLXReferenceSet *set)
{
    // The lambda is generic because the three module arrays hold different pointer types.
    const auto addAll = [&store](const auto &modules) {
        for (auto *module : modules)
            AddBigSearchNode(store, TLXModuleRef(module));
    };
    switch (setIndex) {
    case 0:
        addAll(BibleModules);
        addAll(BookModules);
        addAll(CommentaryModules);
        return;
    case 1:
        addAll(BookModules);
        addAll(CommentaryModules);
        return;
    case 2:
        addAll(BibleModules);
        return;
    case 3:
        addAll(BookModules);
        return;
    case 4:
        addAll(CommentaryModules);
        return;
    // Index 5 is the first module set. Any index outside 0 to 4 needs a set, while the fixed cases
    // return without looking at it.
    default:
        if (!set)
            throw EBigSearchError(QStringLiteral("Reference list object cannot be nil."));
        set->AddToSearchResultNodes(store, BibleModules, BookModules, CommentaryModules);
    }
}

std::unique_ptr<TSearchResultStore> NewBigSearchStore(const TBigSearchChoices &choices)
{
    // Only this builder trims the text. If adding the nodes raises, the unique_ptr frees the
    // half-built store.
    auto store = std::make_unique<TSearchResultStore>(Trim(choices.Text));
    SetBigSearchOptions(*store, choices);
    if (choices.SearchSet)
        AddBigSearchSetNodes(*store, choices.SetIndex, choices.Set);
    else
        AddBigSearchNode(*store, choices.SingleModule);
    return store;
}

std::unique_ptr<TSearchResultStore> NewLibraryWideSearchStore(const QString &text)
{
    auto store = std::make_unique<TSearchResultStore>(text);
    // Index 0 takes the all-modules case, which never touches the null set.
    AddBigSearchSetNodes(*store, 0, nullptr);
    return store;
}

std::unique_ptr<TSearchResultStore> NewResourceSearchStore(const QString &text, TLXModuleRef module, bool evaluate)
{
    auto store = std::make_unique<TSearchResultStore>(text);
    // The caller's flag is stored directly, so DecideSearchEvaluation does not examine the text
    // for operators here.
    store->EvaluateString = evaluate;
    AddBigSearchNode(*store, module);
    return store;
}
