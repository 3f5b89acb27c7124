// Character-string and regular-expression searches that read the verse text of every searched verse.
#include "engine/search/LX5BibleSearchInternal.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/core/LXThreadList.h"
#include "engine/text/PerlRegEx.h"
#include "platform/SysUtils.h"

#include <QMutex>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <numeric>
#include <optional>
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
// setting up a task (a regular expression compiled for it) costs little beside the verses it reads. Verses read
// from a corpus cost far less than verses inflated one by one, so their blocks are larger.
constexpr int32_t ScanBlockVerses = 512;
constexpr int32_t CorpusScanBlockVerses = 2048;
// Regular-expression scans of at least this many verses read the module's corpus of searchable texts (made on
// the first such scan and kept with the module); smaller ones inflate just their verses.
constexpr int32_t CorpusMinVerses = 2000;

// The verses one pool task scans: consecutive pieces of the range list, in its order.
using TScanBlock = std::vector<TVerseRange>;

// The range list cut into blocks of blockVerses verses (the last one shorter); verses outside the module are
// left out. A verse in two ranges is scanned twice, as the ranges ask.
std::vector<TScanBlock> ScanBlocks(const TLXBibleModule &bible, const TVerseRangeList &ranges, int32_t blockVerses)
{
    std::vector<TScanBlock> blocks(1);
    int32_t inBlock = 0;
    for (const TVerseRange &range : ranges) {
        int32_t first = std::max(range.First, 1);
        const int32_t last = std::min(range.Last, bible.NumberOfVerses());
        while (first <= last) {
            if (inBlock == blockVerses) {
                blocks.emplace_back();
                inBlock = 0;
            }
            const int32_t take = std::min(last - first + 1, blockVerses - inBlock);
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

// Scans the verses of ranges in blocks of blockVerses on SearchThreadPool until stop says otherwise: makeScanner()
// makes a block's scanner, whose scanner(verse, matched) gives the verse's hit count. The hits are then counted in
// range order, so keys, matchStringList and the result are those of one scan in turn; the first block's error (in
// range order) is raised.
template <typename TMakeScanner>
TVerseList ScanRanges(const TLXBibleModule &bible, const TVerseRangeList &ranges,
                      const TShouldContinueSearch &shouldContinue, TLXSearchKeysData &keys,
                      TMatchStringCounts *matchStringList, int32_t blockVerses, TMakeScanner makeScanner)
{
    const std::vector<TScanBlock> blocks = ScanBlocks(bible, ranges, blockVerses);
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

// The compiled pattern of this thread: a scan's blocks, and the next scans with the same pattern, match with the
// one it compiled last rather than compile and free a pattern (with its machine code) for each block.
TPerlRegEx &ThreadRegEx(const QByteArray &pattern, bool caseLess)
{
    thread_local std::unique_ptr<TPerlRegEx> regEx;
    if (!regEx || regEx->RegEx() != pattern || regEx->CaseLess() != caseLess)
        regEx = std::make_unique<TPerlRegEx>(pattern, caseLess);
    return *regEx;
}

// validUtf8: whether text is known to be valid UTF-8 (no value: not known, it is checked).
int32_t CountRegExMatches(TPerlRegEx &regEx, const QByteArray &text, std::optional<bool> validUtf8, bool caseSensitive,
                          TMatchStringCounts *matchStringList)
{
    if (validUtf8)
        regEx.SetSubject(text, *validUtf8);
    else
        regEx.SetSubject(text);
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

// The number of verses a scan of ranges reads.
int64_t ScannedVerseCount(const TLXBibleModule &bible, const TVerseRangeList &ranges)
{
    int64_t count = 0;
    for (const TVerseRange &range : ranges)
        count += std::max(0, std::min(range.Last, bible.NumberOfVerses()) - std::max(range.First, 1) + 1);
    return count;
}

// Names the form of SearchableVerseText that options, stripPScripts and the settings it reads give.
QByteArray CorpusKey(const TLXBibleModule &bible, TLXBibleSearchOptions options, bool stripPScripts)
{
    QByteArray key("searchable:");
    key += options.Contains(bsoWordsOfChristOnly) ? 'r' : '-';
    key += stripPScripts ? 'p' : '-';
    key += options.Contains(bsoKeepBrackets) ? 'k' : '-';
    key += bible.ShowStrongs() ? 's' : '-';
    key += RemoveOptionalHyphens.load(std::memory_order_relaxed) ? 'h' : '-';
    // Strong's numbers shown as words come from the Strong's data open now.
    key += QByteArray::number(quintptr(GlobalStrongsData), 16);
    return key;
}

} // namespace

TLXBibleModule::TVerseTextCorpusPtr MakeVerseTextCorpus(const TLXBibleModule &bible, const QByteArray &key,
                                                        const std::function<QString(int32_t verse)> &verseText)
{
    // What one pool task read of the corpus: the texts of its verses one after another, the end of each, the errors.
    struct TCorpusPiece
    {
        QByteArray Text;
        std::vector<qsizetype> Ends;
        std::map<int32_t, std::exception_ptr> Failures;
        bool ValidUtf8 = false;
    };
    const int32_t count = bible.NumberOfVerses();
    std::vector<TCorpusPiece> pieces(size_t((count + ScanBlockVerses - 1) / ScanBlockVerses));
    std::vector<int32_t> indexes(pieces.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(&SearchThreadPool(), indexes, [&](int32_t index) {
        TCorpusPiece &piece = pieces[size_t(index)];
        const int32_t last = std::min(count, (index + 1) * ScanBlockVerses);
        for (int32_t v = index * ScanBlockVerses + 1; v <= last; ++v) {
            try {
                piece.Text += verseText(v).toUtf8();
            } catch (...) {
                piece.Failures.emplace(v, std::current_exception());
            }
            piece.Ends.push_back(piece.Text.size());
        }
        piece.ValidUtf8 = TPerlRegEx::IsValidUtf8(piece.Text);
    });
    auto corpus = std::make_shared<TLXVerseTextCorpus>();
    corpus->Key = key;
    qsizetype size = 0;
    for (const TCorpusPiece &piece : pieces)
        size += piece.Text.size();
    corpus->Text.reserve(size);
    corpus->Starts.reserve(size_t(count) + 1);
    corpus->Starts.push_back(0);
    corpus->ValidUtf8 = std::all_of(pieces.begin(), pieces.end(), [](const TCorpusPiece &p) { return p.ValidUtf8; });
    for (TCorpusPiece &piece : pieces) {
        const qsizetype base = corpus->Text.size();
        corpus->Text += piece.Text;
        for (const qsizetype end : piece.Ends)
            corpus->Starts.push_back(base + end);
        corpus->Failures.merge(piece.Failures);
    }
    return corpus;
}

namespace {

// The module's corpus of the searchable texts of options and stripPScripts.
TLXBibleModule::TVerseTextCorpusPtr SearchableCorpus(const TLXBibleModule &bible, TLXBibleSearchOptions options,
                                                     bool stripPScripts)
{
    const QByteArray key = CorpusKey(bible, options, stripPScripts);
    return bible.VerseTextCorpus(key, [&] {
        return MakeVerseTextCorpus(bible, key,
                                   [&](int32_t v) { return SearchableVerseText(bible, v, options, stripPScripts); });
    });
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
    return ScanRanges(bible, verseRangeList, shouldContinue, searchKeysData, nullptr, ScanBlockVerses, [&] {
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
    TMatchStringCounts *const counts = matchStringList;
    if (ScannedVerseCount(bible, verseRangeList) >= CorpusMinVerses) {
        // A pattern that does not compile raises before the corpus is made.
        const TPerlRegEx check(pattern, !caseSensitive);
        const TLXBibleModule::TVerseTextCorpusPtr corpus = SearchableCorpus(bible, searchOptions, stripPScripts);
        return ScanRanges(bible, verseRangeList, shouldContinue, searchKeysData, counts, CorpusScanBlockVerses, [&] {
            return [&, &compiled = ThreadRegEx(pattern, !caseSensitive)](int32_t v, TMatchStringCounts &matched) {
                corpus->RaiseFailure(v);
                const QByteArrayView text = corpus->VerseText(v);
                if (text.isEmpty())
                    return 0;
                const std::optional<bool> valid = corpus->ValidUtf8 ? std::optional<bool>(true) : std::optional<bool>();
                return CountRegExMatches(compiled, QByteArray::fromRawData(text.data(), text.size()), valid,
                                         caseSensitive, counts != nullptr ? &matched : nullptr);
            };
        });
    }
    return ScanRanges(bible, verseRangeList, shouldContinue, searchKeysData, counts, ScanBlockVerses, [&] {
        // Each block matches with its thread's compiled pattern: match state is one thread's.
        return [&, &compiled = ThreadRegEx(pattern, !caseSensitive)](int32_t v, TMatchStringCounts &matched) {
            const QString text = SearchableVerseText(bible, v, searchOptions, stripPScripts);
            if (text.isEmpty())
                return 0;
            return CountRegExMatches(compiled, text.toUtf8(), std::nullopt, caseSensitive,
                                     counts != nullptr ? &matched : nullptr);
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
