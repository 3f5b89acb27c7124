// Character-string and regular-expression searches that read the verse text of every searched verse.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

#include <QMutex>
#include <QtConcurrent>

#include <atomic>
#include <exception>
#include <memory>
#include <numeric>
#include <utility>

namespace {

// The verse text both searches look at; empty when the verse is to be skipped.
QString SearchableVerseText(const TLXBibleModule &bible, int32_t verse, TLXBibleSearchOptions options,
                            bool stripPScripts)
{
    if (!bible.HasVerse(verse))
        return {};
    const bool redOnly = options.Contains(bsoWordsOfChristOnly);
    QString text = bible.GetVerseText(verse, false, false, redOnly, false, bible.ShowStrongs(), stripPScripts);
    if (redOnly)
        text = ExtractWordsOfChrist(text);
    text = Trim(text);
    // Looking for one character first is many times cheaper than for the two.
    if (text.contains(u'<'))
        text.remove(QLatin1String("<<"));
    if (text.contains(u'>'))
        text.remove(QLatin1String(">>"));
    if (!options.Contains(bsoKeepBrackets))
        text.remove(u'[').remove(u']');
    return text;
}

void SetStringSearchKeys(TLXSearchKeysData &keys, TLXBibleSearchOptions options, bool stripPScripts)
{
    keys.SearchProperties.IncludeFootnotes = false;
    keys.SearchProperties.PhraseSkipStopWords = false;
    TStringSearchProperties &s = keys.SearchProperties.StringSearch;
    s.CaseSensitive = options.Contains(bsoCaseSensitive);
    s.KeepBrackets = options.Contains(bsoKeepBrackets);
    s.RedWordsOnly = options.Contains(bsoWordsOfChristOnly);
    s.StripPScripts = stripPScripts;
}

TVerseRangeList ClampedRange(const TLXBibleModule &bible, int32_t firstVerse, int32_t lastVerse)
{
    if (lastVerse <= 0 || lastVerse > bible.NumberOfVerses())
        lastVerse = bible.NumberOfVerses();
    return {TVerseRange{std::max(firstVerse, 1), lastVerse}};
}

void CountHit(TLXSearchKeysData &keys, TBooleanArray &found, int32_t verse, int32_t count)
{
    found.SetItemValue(verse - 1, true);
    if (verse - 1 < int32_t(keys.SearchProperties.VerseMatchCounts.size()))
        keys.SearchProperties.VerseMatchCounts[size_t(verse - 1)] = count;
    keys.SearchProperties.MatchCount += count;
}

int32_t CountOccurrences(const QString &text, const QString &wanted)
{
    int32_t count = 0;
    for (qsizetype at = text.indexOf(wanted); at >= 0; at = text.indexOf(wanted, at + wanted.size()))
        ++count;
    return count;
}

// Verses per pool task: small enough to spread a scan of the whole Bible over every thread, large enough that
// setting up a task (a regular expression compiled for it) costs little beside the verses it reads.
constexpr int32_t ScanBlockVerses = 512;

// The verses one pool task scans: consecutive pieces of the range list, in its order.
using TScanBlock = std::vector<TVerseRange>;

// The range list cut into blocks of ScanBlockVerses verses (the last one shorter); verses outside the module are
// left out. A verse in two ranges is scanned twice, as the ranges ask.
std::vector<TScanBlock> ScanBlocks(const TLXBibleModule &bible, const TVerseRangeList &ranges)
{
    std::vector<TScanBlock> blocks(1);
    int32_t inBlock = 0;
    for (const TVerseRange &range : ranges) {
        int32_t first = std::max(range.First, 1);
        const int32_t last = std::min(range.Last, bible.NumberOfVerses());
        while (first <= last) {
            if (inBlock == ScanBlockVerses) {
                blocks.emplace_back();
                inBlock = 0;
            }
            const int32_t take = std::min(last - first + 1, ScanBlockVerses - inBlock);
            blocks.back().push_back(TVerseRange{first, first + take - 1});
            inBlock += take;
            first += take;
        }
    }
    return blocks;
}

// The stop question of a scan shared by its tasks. The questions are asked one at a time and none after the first
// that said stop, so a caller sees exactly the questions a scan in one thread would have asked until then.
class TScanStop
{
public:
    TScanStop(const TLXBibleModule &bible, const TShouldContinueSearch &shouldContinue)
        : FBible(bible), FShouldContinue(shouldContinue)
    {
    }
    bool MayContinue()
    {
        if (FStopped.load(std::memory_order_relaxed))
            return false;
        if (!FShouldContinue)
            return true;
        QMutexLocker locker(&FLock);
        if (FStopped.load())
            return false;
        if (!SearchMayContinue(FShouldContinue, FBible))
            Stop();
        return !FStopped.load();
    }
    void Stop() { FStopped.store(true); }
    bool Stopped() const { return FStopped.load(); }

private:
    const TLXBibleModule &FBible;
    const TShouldContinueSearch &FShouldContinue;
    QMutex FLock; // serialises the calls of FShouldContinue
    std::atomic<bool> FStopped{false};
};

// What one block found: verse and hit count of each verse with hits, in scan order; the matched texts; the error
// that ended it.
struct TBlockHits
{
    std::vector<std::pair<int32_t, int32_t>> Hits;
    TMatchStringCounts Matched;
    std::exception_ptr Error;
};

// Scans the verses of ranges in blocks on SearchThreadPool until stop says otherwise: makeScanner() makes a
// block's scanner, whose scanner(verse, matched) gives the verse's hit count. The hits are then counted in range
// order, so keys, matchStringList and the result are those of one scan in turn; the first block's error (in range
// order) is raised.
template <typename TMakeScanner>
TVerseList ScanRanges(const TLXBibleModule &bible, const TVerseRangeList &ranges,
                      const TShouldContinueSearch &shouldContinue, TLXSearchKeysData &keys,
                      TMatchStringCounts *matchStringList, TMakeScanner makeScanner)
{
    const std::vector<TScanBlock> blocks = ScanBlocks(bible, ranges);
    std::vector<TBlockHits> found(blocks.size());
    TScanStop stop(bible, shouldContinue);
    const auto scanBlock = [&](size_t index) {
        TBlockHits &hits = found[index];
        if (index > 0 && stop.Stopped())
            return;
        try {
            auto scanner = makeScanner();
            for (const TVerseRange &part : blocks[index])
                for (int32_t v = part.First; v <= part.Last; ++v) {
                    if (!stop.MayContinue())
                        return;
                    if (const int32_t count = scanner(v, hits.Matched); count > 0)
                        hits.Hits.emplace_back(v, count);
                }
        } catch (...) {
            hits.Error = std::current_exception();
            stop.Stop();
        }
    };
    if (blocks.size() == 1) {
        scanBlock(0);
    } else {
        std::vector<size_t> indexes(blocks.size());
        std::iota(indexes.begin(), indexes.end(), size_t(0));
        QtConcurrent::blockingMap(&SearchThreadPool(), indexes, scanBlock);
    }
    TBooleanArray result(bible.NumberOfVerses());
    for (TBlockHits &hits : found) {
        if (hits.Error)
            std::rethrow_exception(hits.Error);
        for (const auto &[verse, count] : hits.Hits)
            CountHit(keys, result, verse, count);
        if (matchStringList != nullptr)
            for (const auto &[text, count] : hits.Matched)
                (*matchStringList)[text] += count;
    }
    return BooleanArrayToVerseList(result);
}

int32_t CountRegExMatches(TPerlRegEx &regEx, const QString &text, bool caseSensitive,
                          TMatchStringCounts *matchStringList)
{
    regEx.SetSubject(text.toUtf8());
    int32_t count = 0;
    for (bool found = regEx.Match(); found; found = regEx.MatchAgain()) {
        ++count;
        if (matchStringList != nullptr) {
            const QString matched = QString::fromUtf8(regEx.MatchedText());
            ++(*matchStringList)[caseSensitive ? matched : AnsiLowerCase(matched)];
        }
    }
    if (regEx.LimitReached())
        throw EBibleSearchError(
            QStringLiteral("The regular expression needs too much work to search this text. Please simplify it."));
    return count;
}

} // namespace

TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              const TVerseRangeList &verseRangeList,
                                              const TShouldContinueSearch &shouldContinue)
{
    const bool caseSensitive = searchOptions.Contains(bsoCaseSensitive);
    const QString wanted = caseSensitive ? characterString : AnsiLowerCase(characterString);
    SetStringSearchKeys(searchKeysData, searchOptions, false);
    searchKeysData.SearchProperties.StringSearch.CharacterString = wanted;
    if (wanted.isEmpty())
        return {};
    return ScanRanges(bible, verseRangeList, shouldContinue, searchKeysData, nullptr, [&] {
        return [&](int32_t v, TMatchStringCounts &) {
            const QString text = SearchableVerseText(bible, v, searchOptions, false);
            return CountOccurrences(caseSensitive ? text : AnsiLowerCase(text), wanted);
        };
    });
}

TVerseList GetVersesContainingCharacterString(const TLXBibleModule &bible, const QString &characterString,
                                              TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                              int32_t firstVerse, int32_t lastVerse,
                                              const TShouldContinueSearch &shouldContinue)
{
    return GetVersesContainingCharacterString(bible, characterString, searchOptions, searchKeysData,
                                              ClampedRange(bible, firstVerse, lastVerse), shouldContinue);
}

TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  const TVerseRangeList &verseRangeList, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue)
{
    const bool caseSensitive = searchOptions.Contains(bsoCaseSensitive);
    const bool stripPScripts = searchOptions.Contains(bsoRegExRemovePScripts);
    SetStringSearchKeys(searchKeysData, searchOptions, stripPScripts);
    searchKeysData.SearchProperties.StringSearch.RegEx = regEx;
    const QByteArray pattern = regEx.toUtf8();
    return ScanRanges(bible, verseRangeList, shouldContinue, searchKeysData, matchStringList, [&] {
        // Each block matches with a compiled pattern of its own: match state is one thread's.
        return [&, compiled = std::make_unique<TPerlRegEx>(pattern, !caseSensitive)](int32_t v,
                                                                                     TMatchStringCounts &matched) {
            const QString text = SearchableVerseText(bible, v, searchOptions, stripPScripts);
            if (text.isEmpty())
                return 0;
            return CountRegExMatches(*compiled, text, caseSensitive, matchStringList != nullptr ? &matched : nullptr);
        };
    });
}

TVerseList GetVersesMatchingRegEx(const TLXBibleModule &bible, const QString &regEx,
                                  TLXBibleSearchOptions searchOptions, TLXSearchKeysData &searchKeysData,
                                  int32_t firstVerse, int32_t lastVerse, TMatchStringCounts *matchStringList,
                                  const TShouldContinueSearch &shouldContinue)
{
    return GetVersesMatchingRegEx(bible, regEx, searchOptions, searchKeysData,
                                  ClampedRange(bible, firstVerse, lastVerse), matchStringList, shouldContinue);
}
