// Word lists prepared for lookups, one preparation per list.
#include "engine/bible/LXPreparedWordList.h"

#include "platform/SysUtils.h"

#include <QMutex>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Builds a lower-cased copy and hash indexes of a word list and shares them among callers.
// PreparedWordList finds or adds the list's cache entry under a mutex, then fills it outside the
// mutex through call_once. The folded copy is made first because the second index reads it.
std::shared_ptr<const QStringList> Fold(const QStringList &list)
{
    auto folded = std::make_shared<QStringList>();
    folded->reserve(list.size());
    for (const QString &word : list)
        folded->append(AnsiLowerCase(word));
    return folded;
}

// One list's preparation, made once.
struct TPreparation
{
    std::once_flag Made;
    std::shared_ptr<const TLXPreparedWordList> Prepared;
};

} // namespace

TLXExactWordIndex::TLXExactWordIndex(const QStringList &words)
{
    ByText.reserve(words.size());
    for (int32_t j = 0; j < int32_t(words.size()); ++j) {
        const QString &w = words[j];
        if (w.isEmpty())
            continue;
        // A multi-hash keeps the position of each duplicate word.
        ByText.insert(w, j);
        // The word "a-b" at position 7 is found under "a-b" here and under "ab" in the second
        // hash, both giving 7.
        if (w.contains(u'-')) {
            QString plain = w;
            ByTextWithoutHyphens.insert(plain.remove(u'-'), j);
        }
    }
}

TLXPreparedWordList::TLXPreparedWordList(const QStringList &list)
    : Folded(Fold(list)), StoredIndex(list), FoldedIndex(*Folded)
{
}

std::shared_ptr<const TLXPreparedWordList> PreparedWordList(const std::shared_ptr<const QStringList> &list)
{
    static QMutex lock; // guards cache, not the making of a preparation
    static std::vector<std::pair<std::weak_ptr<const QStringList>, std::shared_ptr<TPreparation>>> cache;
    std::shared_ptr<TPreparation> preparation;
    {
        QMutexLocker locker(&lock);
        // Weak pointers let a list die while cached; its entry goes at the next call.
        std::erase_if(cache, [](const auto &entry) { return entry.first.expired(); });
        // Lists match by pointer, so equal contents in another object get their own preparation.
        for (const auto &[source, made] : cache)
            if (source.lock() == list)
                preparation = made;
        if (!preparation) {
            preparation = std::make_shared<TPreparation>();
            cache.emplace_back(list, preparation);
        }
    }
    // If the making throws, the flag stays unset and the next caller tries again.
    std::call_once(preparation->Made,
                   [&] { preparation->Prepared = std::make_shared<const TLXPreparedWordList>(*list); });
    return preparation->Prepared;
}
