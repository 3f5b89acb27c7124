// Operations of the search key records.
#include "engine/search/LXBibleSearchTypes.h"

#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// The list must be in ascending code unit order, else the binary search can miss a word. Comparing
// views avoids building a QString for word.
bool ContainsSorted(const QStringList &list, QStringView word)
{
    const auto it = std::lower_bound(list.begin(), list.end(), word,
                                     [](const QString &item, QStringView w) { return QStringView(item) < w; });
    // lower_bound gives the first item not less than word, which may be the end or a larger word,
    // so both cases are checked.
    return it != list.end() && *it == word;
}

} // namespace

// Finds the place by binary search and inserts there, which keeps the order that
// WordExistsBinSearch depends on.
void TLXSearchKeyMatchingWords::AddWord(const QString &word)
{
    const auto it = std::lower_bound(WordList.begin(), WordList.end(), word);
    if (it == WordList.end() || *it != word)
        WordList.insert(it, word);
}

// Needed when WordList was filled other than through AddWord. Duplicates are kept.
void TLXSearchKeyMatchingWords::Sort()
{
    std::sort(WordList.begin(), WordList.end());
}

bool TLXSearchKeyMatchingWords::WordExistsBinSearch(QStringView word) const
{
    if (ContainsSorted(WordList, word))
        return true;
    // "God's" is looked up as it stands first and then as "God". An empty shortened form counts as
    // not found.
    const QStringView plain = WordWithoutPossessive(word);
    return !plain.isEmpty() && ContainsSorted(WordList, plain);
}

QString TLXSearchKeyMatchingWords::Describe() const
{
    return Trim(WordList.join(u' '));
}

QString TLXSearchKeyNode::Describe() const
{
    QString result;
    for (const TLXSearchKeyMatchingWords &entry : MatchSequence)
        result += u'>' + entry.Describe() + LineBreak;
    return result;
}

QString TLXSearchKeysData::Describe() const
{
    QString result;
    for (const TLXSearchKeyNode &node : SearchNodes)
        result += node.Describe() + LineBreak;
    return result;
}

// The node's flag is tested first, which can save going through its words; it stops at the first
// hit.
bool SearchKeysContainStrongs(const TLXSearchKeysData &keys)
{
    for (const TLXSearchKeyNode &node : keys.SearchNodes) {
        if (node.ContainsStrongsInNode)
            return true;
        for (const TLXSearchKeyMatchingWords &entry : node.MatchSequence)
            if (std::any_of(entry.WordList.begin(), entry.WordList.end(),
                            [](const QString &word) { return IsStrongsToken(word); }))
                return true;
    }
    return false;
}
