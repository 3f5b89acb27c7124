// Operations of the search key records.
#include "engine/search/LXBibleSearchTypes.h"

#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

bool ContainsSorted(const QStringList &List, const QString &Word)
{
    return std::binary_search(List.begin(), List.end(), Word);
}

} // namespace

void TLXSearchKeyMatchingWords::AddWord(const QString &Word)
{
    const auto it = std::lower_bound(WordList.begin(), WordList.end(), Word);
    if (it == WordList.end() || *it != Word)
        WordList.insert(it, Word);
}

void TLXSearchKeyMatchingWords::Sort()
{
    std::sort(WordList.begin(), WordList.end());
}

bool TLXSearchKeyMatchingWords::WordExistsBinSearch(const QString &Word) const
{
    if (ContainsSorted(WordList, Word))
        return true;
    const qsizetype n = Word.size();
    if (n >= 3 && Word[n - 2] == u'\'' && (Word[n - 1] == u's' || Word[n - 1] == u'S'))
        return ContainsSorted(WordList, Word.left(n - 2));
    if (n >= 2 && Word[n - 1] == u'\'')
        return ContainsSorted(WordList, Word.left(n - 1));
    return false;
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

bool SearchKeysContainStrongs(const TLXSearchKeysData &Keys)
{
    for (const TLXSearchKeyNode &node : Keys.SearchNodes) {
        if (node.ContainsStrongsInNode)
            return true;
        for (const TLXSearchKeyMatchingWords &entry : node.MatchSequence)
            if (std::any_of(entry.WordList.begin(), entry.WordList.end(),
                            [](const QString &word) { return IsStrongsToken(word); }))
                return true;
    }
    return false;
}
