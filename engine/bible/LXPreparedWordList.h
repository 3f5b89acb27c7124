// What word lookups keep of a module's shared word list: its lower-cased copy and exact indexes of both forms. A
// module prepares its word list in the background when it opens, so a first query finds it made.
#pragma once

#include <QMultiHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The items of a word list by their text, and the items holding a hyphen by their text without hyphens: an exact
// term then needs two look-ups instead of a pass over every word. Empty items are left out.
struct TLXExactWordIndex
{
    QMultiHash<QString, int32_t> ByText;
    QMultiHash<QString, int32_t> ByTextWithoutHyphens;

    explicit TLXExactWordIndex(const QStringList &words);
};

// The lower-cased copy of a list (folding every stored word again on each lookup would cost more than the lookup
// itself) and the exact indexes of the stored and the folded words.
struct TLXPreparedWordList
{
    std::shared_ptr<const QStringList> Folded;
    TLXExactWordIndex StoredIndex;
    TLXExactWordIndex FoldedIndex;

    explicit TLXPreparedWordList(const QStringList &list);
};

// The preparation of list, made once per list (callers for one list wait for one making, callers for other lists
// do not wait for it) and kept as long as the list lives.
std::shared_ptr<const TLXPreparedWordList> PreparedWordList(const std::shared_ptr<const QStringList> &list);
