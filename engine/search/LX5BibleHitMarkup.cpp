// Hit counting and hit markup: phrase matching on the word list of a text, a bit per character for the marks.
#include "engine/search/LX5BibleHitMarkup.h"

#include "engine/bible/LX5Bible.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearchInternal.h"
#include "platform/Exception.h"
#include "platform/LXErrorReport.h"
#include "platform/SysUtils.h"

#include <QStringMatcher>
#include <QStringView>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The words of one pass with where they start and how long they stand in the text.
struct TPassWords
{
    QStringList Words;
    TLXParsedStringLocations Locations;
    std::vector<int32_t> Lengths;
    std::vector<bool> IsMarker;
};

TPassWords SplitPass(const QString &copy, const TCharSet &separators, bool skipStrongs, bool htmlMode)
{
    TPassWords p;
    SplitIntoWords(p.Locations, copy, separators, p.Words, skipStrongs, htmlMode, true);
    p.Lengths.resize(size_t(p.Words.size()));
    p.IsMarker.resize(size_t(p.Words.size()), false);
    for (qsizetype i = 0; i < p.Words.size(); ++i) {
        QString &w = p.Words[i];
        p.Lengths[size_t(i)] = int32_t(w.size());
        if (skipStrongs || w.isEmpty() || (w[0] != QChar(2) && w[0] != QChar(3)))
            continue;
        p.IsMarker[size_t(i)] = true;
        int32_t number = 0;
        // A marker that does not read as a number stays as it is and matches nothing.
        if (TryStrToInt(QStringView(w).mid(1, 5), number))
            w = (w[0] == QChar(2) ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(number);
    }
    return p;
}

// The phrase matcher of the search (MatchPhraseNodeAt) evaluated for every start at once. Passing over stop words
// and markers makes the matcher's cost per start grow with the text, so trying each start on its own is
// quadratic on texts such as long runs of "the"; here each (term, word) pair is decided once, from the end of the
// text backwards, with the same rules.
class TPhraseStarts
{
public:
    struct TMatch
    {
        bool Found = false;
        int LastWord = -1;
        int FirstStrongs = -1;
        int LastStrongs = -1;
    };

    TPhraseStarts(const QStringList &words, const TLXSearchKeyNode &node, bool skipStrongsTokens, bool skipStopWords)
    {
        const int n = int(words.size());
        const bool strongsWords = skipStrongsTokens && NodeHoldsStrongsTerms(node);
        std::vector<TMatch> later(size_t(n) + 1);
        FAt.assign(size_t(n) + 1, TMatch());
        for (int t = node.Count() - 1; t >= 0; --t) {
            const TLXSearchKeyMatchingWords &entry = node.MatchSequence[size_t(t)];
            const bool last = t == node.Count() - 1;
            FAt[size_t(n)] = TMatch();
            for (int p = n - 1; p >= 0; --p) {
                TMatch r;
                const QString &w = words[p];
                if (entry.WordList.isEmpty())
                    r = TMatch(); // an entry without words matches nothing, and nothing is passed over
                else if (EntryMatches(entry, w)) {
                    if (!last)
                        r = later[size_t(p) + 1];
                    else if (node.TranslatedFrom.isEmpty())
                        r = TMatch{true, p, -1, -1};
                    else if (StrongsAttachmentMatches(words, p, node.TranslatedFrom, r.FirstStrongs, r.LastStrongs))
                        r = TMatch{true, p, r.FirstStrongs, r.LastStrongs};
                    else
                        r = TMatch();
                } else if ((skipStopWords && t > 0 && IsStopWord(w)) ||
                           (skipStrongsTokens && !strongsWords && IsStrongsToken(w))) {
                    r = FAt[size_t(p) + 1];
                }
                FAt[size_t(p)] = r;
            }
            if (t > 0)
                std::swap(later, FAt);
        }
    }
    // The phrase matched from word start on.
    const TMatch &At(int start) const { return FAt[size_t(start)]; }

private:
    static bool EntryMatches(const TLXSearchKeyMatchingWords &entry, const QString &word)
    {
        const QString &first = entry.WordList.first();
        if (first == u"*")
            return true;
        if (first == QChar(1) && StopWordList().Count() > 0 && !StopWordList().Contains(word))
            return true;
        return entry.WordExistsBinSearch(word);
    }
    std::vector<TMatch> FAt;
};

// The thread's matcher of a word: a count asks for the same few words in every verse, and setting a matcher up
// costs as much as the search.
const QStringMatcher &WordMatcher(const QString &word)
{
    constexpr size_t maxMatchers = 32;
    thread_local std::vector<std::pair<QString, std::unique_ptr<QStringMatcher>>> matchers;
    for (const auto &[pattern, matcher] : matchers)
        if (pattern == word)
            return *matcher;
    if (matchers.size() >= maxMatchers)
        matchers.clear();
    matchers.emplace_back(word, std::make_unique<QStringMatcher>(word));
    return *matchers.back().second;
}

// Whether a key node may match in the text. A match starts with a word of the node's first entry, and every word
// stands in the text as it is (footnotes are blanked, never cut out), so a first entry none of whose words is in
// the text matches nothing. A wildcard, a placeholder for any word and a Strong's number (made from a marker) may
// match without standing in the text.
bool MayMatchIn(const TLXSearchKeyNode &node, const QString &text)
{
    if (node.Count() == 0 || node.MatchSequence.front().WordList.isEmpty())
        return false;
    const QStringList &firstWords = node.MatchSequence.front().WordList;
    if (firstWords.first() == u"*" || firstWords.first() == QChar(1))
        return true;
    // The skipping search passes over long marked-up verses several times faster than QString::contains does
    // with words of five characters or fewer.
    return std::any_of(firstWords.begin(), firstWords.end(), [&text](const QString &word) {
        return IsStrongsToken(word) || WordMatcher(word).indexIn(text) >= 0;
    });
}

// Where the footnote braces of a text are, to tell whether a place is inside a footnote.
class TFootnoteBraces
{
public:
    explicit TFootnoteBraces(const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == u'{' || text[i] == u'}')
                FBraces.emplace_back(i, text[i] == u'{');
    }

    // The nearest "{" or "}" before the place is a "{".
    bool Inside(qsizetype at) const
    {
        const auto after = std::lower_bound(
            FBraces.begin(), FBraces.end(), at,
            [](const std::pair<qsizetype, bool> &brace, qsizetype place) { return brace.first < place; });
        return after != FBraces.begin() && std::prev(after)->second;
    }

private:
    // Place and whether it is an opening brace, in text order.
    std::vector<std::pair<qsizetype, bool>> FBraces;
};

// The marked parts of a text as [from, to) ranges.
using TMarkedRanges = std::vector<std::pair<qsizetype, qsizetype>>;

// The ranges sorted, with overlapping and touching ones joined.
TMarkedRanges JoinedRanges(TMarkedRanges ranges)
{
    std::sort(ranges.begin(), ranges.end());
    TMarkedRanges joined;
    for (const auto &range : ranges) {
        if (!joined.empty() && range.first <= joined.back().second)
            joined.back().second = std::max(joined.back().second, range.second);
        else
            joined.push_back(range);
    }
    return joined;
}

// Widens a hit on Strong's markers over the English words the markers tag.
void ExtendOverStrongs(const TPassWords &p, int &first, int &last)
{
    const int count = int(p.Words.size());
    if (p.IsMarker[size_t(last)])
        while (last + 1 < count && p.IsMarker[size_t(last + 1)])
            ++last;
    while (first > 0 && p.IsMarker[size_t(first)])
        --first;
    if (!p.IsMarker[size_t(first)])
        while (first > 0 && !p.IsMarker[size_t(first - 1)])
            --first;
}

QString DescribeHit(const TPassWords &p, int first, int last, int firstStrongs, int lastStrongs, bool caseSensitive)
{
    QString words = first == last ? p.Words[first] : p.Words.mid(first, last - first + 1).join(u' ');
    if (!caseSensitive)
        words = AnsiLowerCase(words);
    if (firstStrongs >= 0) {
        words += QLatin1String(" @");
        for (int i = firstStrongs; i <= lastStrongs && i < p.Words.size(); ++i)
            words += u' ' + p.Words[i];
    }
    return words;
}

struct TMarkupRequest
{
    const QString &Text;
    const TLXSearchKeysData &Keys;
    TMatchLocations *MatchLocations;
    bool SkipStrongs;
    bool SkipFootnoteMatches;
    TMatchedWordList *MatchedWords;
    bool ExtendStrongsMatches;
    bool ExtendAllMatches;
    int MarkOnlyMatch;
};

// The text places of a hit's first and last word: two key nodes that find the same words find one match.
// Held in descending order, the order in which a node finds its hits, so most hits are added at the end: cheaper
// than a tree's allocation per hit.
class TFoundHits
{
public:
    // Whether the hit is new; it is recorded.
    bool Add(int32_t first, int32_t last)
    {
        const std::pair<int32_t, int32_t> hit(first, last);
        const auto at = std::lower_bound(FHits.begin(), FHits.end(), hit, std::greater<>());
        if (at != FHits.end() && *at == hit)
            return false;
        FHits.insert(at, hit);
        return true;
    }

private:
    std::vector<std::pair<int32_t, int32_t>> FHits;
};

// Runs every key node over one pass's words; marks, locates and lists as asked. count and found carry on across
// passes; a hit already found by another node is not counted, located or listed again.
void MatchPass(const TMarkupRequest &r, const TPassWords &p, TMarkedRanges &marks, const TFootnoteBraces *braces,
               int &count, TFoundHits &found)
{
    const int wordCount = int(p.Words.size());
    for (const TLXSearchKeyNode &node : r.Keys.SearchNodes) {
        if (node.Count() == 0 || node.MatchSequence.front().WordList.isEmpty() || wordCount == 0)
            continue;
        const TPhraseStarts starts(p.Words, node, !r.SkipStrongs, r.Keys.SearchProperties.PhraseSkipStopWords);
        int start = wordCount - node.Count();
        while (start >= 0) {
            const TPhraseStarts::TMatch &hit = starts.At(start);
            if (!hit.Found) {
                --start;
                continue;
            }
            const int lastWord = hit.LastWord, firstStrongs = hit.FirstStrongs, lastStrongs = hit.LastStrongs;
            int first = start, last = std::min(lastWord, wordCount - 1);
            if (!found.Add(p.Locations[size_t(first)], p.Locations[size_t(last)])) {
                start -= node.Count();
                continue;
            }
            ++count;
            const bool inNote = braces != nullptr && braces->Inside(p.Locations[size_t(first)]);
            if (!inNote) {
                if (r.ExtendAllMatches || (r.ExtendStrongsMatches && first > 0 && p.IsMarker[size_t(first)]))
                    ExtendOverStrongs(p, first, last);
                if (r.MatchLocations)
                    r.MatchLocations->push_back(p.Locations[size_t(first)]);
                if (r.MarkOnlyMatch == -1 || r.MarkOnlyMatch == count - 1) {
                    const qsizetype from = p.Locations[size_t(first)];
                    const qsizetype to =
                        std::min(r.Text.size(), qsizetype(p.Locations[size_t(last)] + p.Lengths[size_t(last)]));
                    if (from < to)
                        marks.emplace_back(from, to);
                }
                if (r.MatchedWords)
                    r.MatchedWords->Add(
                        DescribeHit(p, first, last, firstStrongs, lastStrongs, r.MatchedWords->CaseSensitive()));
            }
            start -= node.Count();
        }
    }
}

bool StartsWithNoCase(QStringView text, qsizetype at, QLatin1String tag)
{
    return text.mid(at).startsWith(tag, Qt::CaseInsensitive);
}

// Where openings (true) and closings (false) go, in text order.
using TTagPositions = std::vector<std::pair<qsizetype, bool>>;

// Walks the marked ranges (sorted and joined); outside them nothing happens but the closing of a run.
TTagPositions TagPositions(const QString &text, const TMarkedRanges &marks, bool spanAware,
                           const std::vector<int32_t> &wordStarts)
{
    TTagPositions tags;
    bool inRun = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto range = marks.begin();
    while (i < n) {
        while (range != marks.end() && range->second <= i)
            ++range;
        if (range == marks.end() || range->first > i) {
            if (inRun)
                tags.emplace_back(i, false);
            inRun = false;
            i = range == marks.end() ? n : range->first;
            continue;
        }
        if (inRun && spanAware && StartsWithNoCase(text, i, QLatin1String("<span"))) {
            tags.emplace_back(i, false);
            inRun = false;
            const qsizetype close = text.indexOf(u'>', i);
            i = close < 0 ? n : close + 1;
            continue;
        }
        if (inRun && spanAware && StartsWithNoCase(text, i, QLatin1String("</span"))) {
            tags.emplace_back(i, false);
            inRun = false;
            const auto next = std::upper_bound(wordStarts.begin(), wordStarts.end(), int32_t(i));
            i = next == wordStarts.end() ? n : qsizetype(*next);
            continue;
        }
        if (!inRun)
            tags.emplace_back(i, true);
        inRun = true;
        ++i;
    }
    // A run still open at the end is closed, so the markup stays balanced.
    if (inRun)
        tags.emplace_back(n, false);
    return tags;
}

void InsertTags(QString &text, const TTagPositions &tags, const QString &openTag, const QString &closeTag)
{
    qsizetype opens = 0;
    for (const auto &tag : tags)
        opens += tag.second ? 1 : 0;
    const qsizetype closes = qsizetype(tags.size()) - opens;
    QString result;
    result.reserve(text.size() + opens * openTag.size() + closes * closeTag.size());
    qsizetype from = 0;
    for (const auto &[at, isOpen] : tags) {
        result += QStringView(text).mid(from, at - from);
        result += isOpen ? openTag : closeTag;
        from = at;
    }
    result += QStringView(text).mid(from);
    text = result;
}

} // namespace

int32_t TMatchedWordList::Counter(const QString &item) const
{
    const auto found = FItems.find(item);
    return found == FItems.end() ? 0 : found->second;
}

QStringList TMatchedWordList::Items() const
{
    QStringList result;
    result.reserve(qsizetype(FItems.size()));
    for (const auto &item : FItems)
        result.append(item.first);
    return result;
}

int HighlightSearchMatches(QString &text, const TCharSet &separators, const TLXSearchKeysData &keys,
                           const QString &openTag, const QString &closeTag, TMatchLocations *matchLocations,
                           bool skipStrongs, bool htmlMode, bool skipFootnoteMatches, bool searchFootnotes,
                           TMatchedWordList *matchedWords, bool extendStrongsMatches, bool extendAllMatches,
                           int markOnlyMatch, bool spanAware)
{
    if (keys.SearchNodes.empty() || text.isEmpty())
        return 0;
    // Most verses of a page hold no key word at all; they need no word split.
    if (std::none_of(keys.SearchNodes.begin(), keys.SearchNodes.end(),
                     [&text](const TLXSearchKeyNode &node) { return MayMatchIn(node, text); }))
        return 0;
    const TMarkupRequest request{text,
                                 keys,
                                 matchLocations,
                                 skipStrongs,
                                 skipFootnoteMatches,
                                 matchedWords,
                                 extendStrongsMatches,
                                 extendAllMatches,
                                 markOnlyMatch};
    TMarkedRanges marks;
    const std::optional<TFootnoteBraces> braces =
        skipFootnoteMatches ? std::optional<TFootnoteBraces>(text) : std::nullopt;
    const TFootnoteBraces *inFootnote = braces ? &*braces : nullptr;
    int count = 0;
    const TPassWords main = SplitPass((skipFootnoteMatches || searchFootnotes) ? BlankOutFootnotes(text) : text,
                                      separators, skipStrongs, htmlMode);
    TFoundHits found;
    MatchPass(request, main, marks, inFootnote, count, found);
    std::vector<int32_t> wordStarts(main.Locations.begin(), main.Locations.end());
    if (searchFootnotes) {
        const TPassWords notes = SplitPass(KeepOnlyFootnotes(text), separators, skipStrongs, htmlMode);
        MatchPass(request, notes, marks, inFootnote, count, found);
        wordStarts.insert(wordStarts.end(), notes.Locations.begin(), notes.Locations.end());
        std::sort(wordStarts.begin(), wordStarts.end());
    }
    if (!openTag.isEmpty() || !closeTag.isEmpty()) {
        const TTagPositions tags = TagPositions(text, JoinedRanges(std::move(marks)), spanAware, wordStarts);
        if (!tags.empty())
            InsertTags(text, tags, openTag, closeTag);
    }
    return count;
}

namespace {
constexpr size_t CountStopCheckVerses = 16;
// Verses per block of the parallel count.
constexpr size_t CountBlockVerses = 1024;
// Counts over at least this many verses read the module's corpus of the counted form (made by the first such count
// and kept with the module while no other form replaces it): inflating each verse again is a third of a count.
constexpr size_t CountCorpusMinVerses = 2000;

// Names the form of GetVerseText's texts with these options and the settings it reads.
QByteArray CountCorpusKey(bool wantStrongs, bool footnotes, bool redLetters)
{
    QByteArray key("counted:");
    key += wantStrongs ? 's' : '-';
    key += footnotes ? 'f' : '-';
    key += redLetters ? 'r' : '-';
    key += RemoveOptionalHyphens.load(std::memory_order_relaxed) ? 'h' : '-';
    return key;
}

// Reads the verse texts of a count: from the module's corpus of their form for long lists, else verse by verse.
class TCountedTexts
{
public:
    TCountedTexts(const TLXBibleModule &bible, size_t verseCount, bool wantStrongs, bool footnotes, bool redLetters)
        : FBible(bible), FWantStrongs(wantStrongs), FFootnotes(footnotes), FRedLetters(redLetters)
    {
        const QByteArray key = CountCorpusKey(wantStrongs, footnotes, redLetters);
        FCorpus = bible.KeptVerseTextCorpus(key);
        if (!FCorpus && verseCount >= CountCorpusMinVerses)
            FCorpus = bible.VerseTextCorpus(key, [&] {
                return MakeVerseTextCorpus(
                    bible, key, [&](int32_t v) { return bible.GetVerseText(v, wantStrongs, footnotes, redLetters); });
            });
    }

    // Raises what GetVerseText raises for the verse.
    QString Text(int32_t verse) const
    {
        if (!FCorpus || verse < 1 || verse > FCorpus->VerseCount())
            return FBible.GetVerseText(verse, FWantStrongs, FFootnotes, FRedLetters);
        FCorpus->RaiseFailure(verse);
        const QByteArrayView text = FCorpus->VerseText(verse);
        return QString::fromUtf8(text.data(), text.size());
    }

private:
    const TLXBibleModule &FBible;
    const bool FWantStrongs;
    const bool FFootnotes;
    const bool FRedLetters;
    TLXBibleModule::TVerseTextCorpusPtr FCorpus;
};

} // namespace

int CountBibleSearchMatches(TLXBibleSearchDataStruct &searchData, const TVerseList &verses,
                            TMatchedWordList *matchedWords)
{
    return CountBibleSearchMatches(searchData, verses, matchedWords, {});
}

int CountBibleSearchMatches(TLXBibleSearchDataStruct &searchData, const TVerseList &verses,
                            TMatchedWordList *matchedWords, const std::function<bool()> &shouldStop)
{
    if (matchedWords)
        matchedWords->Reset(searchData.Options.Contains(bsoCaseSensitive));
    TLXSearchKeysData &keys = searchData.SearchResultKeysData;
    if (keys.SearchNodes.empty())
        return 0;
    if (!searchData.Bible)
        throw Exception(QStringLiteral("No Bible module to count the search matches in."));
    const TLXBibleModule &bible = *searchData.Bible;
    TSearchProperties &properties = keys.SearchProperties;
    const bool wantStrongs = bible.StrongsAvailable() && SearchKeysContainStrongs(keys);
    const bool redOnly = bible.HasRedletters() && searchData.Options.Contains(bsoWordsOfChristOnly);
    const bool footnotes = properties.IncludeFootnotes;
    properties.AllMatchOffsets.assign(size_t(BibleVerseCount), TMatchLocations());
    properties.VerseMatchCounts.resize(size_t(BibleVerseCount), 0);
    // Blocks of verses counted in parallel: each writes only its own verses' entries and its own word list.
    struct TCountBlock
    {
        size_t First = 0;
        size_t Last = 0;
        int Total = 0;
        bool Stopped = false;
        TMatchedWordList Words;
        TUnreadVerses Unread;
        std::exception_ptr Error;
    };
    // Blocks may share no verse: a list that is not strictly ascending is counted in one block.
    const bool ascending =
        std::adjacent_find(verses.begin(), verses.end(), [](auto a, auto b) { return a >= b; }) == verses.end();
    const size_t blockVerses = ascending ? CountBlockVerses : std::max<size_t>(verses.size(), 1);
    const size_t blockCount = std::max<size_t>((verses.size() + blockVerses - 1) / blockVerses, 1);
    std::vector<TCountBlock> blocks(blockCount);
    for (size_t b = 0; b < blockCount; ++b) {
        blocks[b].First = b * blockVerses;
        blocks[b].Last = std::min(verses.size(), (b + 1) * blockVerses);
        blocks[b].Words.Reset(searchData.Options.Contains(bsoCaseSensitive));
    }
    const TCountedTexts texts(bible, verses.size(), wantStrongs, footnotes, redOnly);
    const auto countBlock = [&](TCountBlock &block) {
        try {
            for (size_t i = block.First; i < block.Last; ++i) {
                // Asked per group of verses: often enough that a superseded count of a common word ends within
                // milliseconds, rarely enough to cost nothing.
                if (shouldStop && (i - block.First) % CountStopCheckVerses == 0 && shouldStop()) {
                    block.Stopped = true;
                    return;
                }
                const auto verse = verses[i];
                if (verse < 1 || verse > BibleVerseCount || verse > bible.NumberOfVerses())
                    throw Exception(QStringLiteral("Verse number (%1) out of range.").arg(verse));
                QString text;
                try {
                    text = texts.Text(int32_t(verse));
                } catch (const Exception &e) {
                    // A damaged verse that the search kept: it shows no hit. One the search did not note already was
                    // found by the word index: a match whose text cannot be shown.
                    block.Unread.push_back({int32_t(verse), ReadFailureCause(e), true});
                    continue;
                }
                if (redOnly)
                    text = ExtractWordsOfChrist(text);
                const int n = HighlightSearchMatches(text, WordSeparatorChars, keys, QString(), QString(),
                                                     &properties.AllMatchOffsets[size_t(verse - 1)], !wantStrongs,
                                                     false, false, footnotes && bible.HasFootnotes(),
                                                     matchedWords ? &block.Words : nullptr, true, false, -1, false);
                properties.VerseMatchCounts[size_t(verse - 1)] = n;
                block.Total += n;
            }
        } catch (...) {
            block.Error = std::current_exception();
        }
    };
    if (blockCount == 1)
        countBlock(blocks[0]);
    else
        QtConcurrent::blockingMap(&SearchThreadPool(), blocks, countBlock);
    int total = 0;
    for (const TCountBlock &block : blocks) {
        if (block.Error)
            std::rethrow_exception(block.Error);
        if (block.Stopped)
            return -1;
        total += block.Total;
        if (matchedWords)
            matchedWords->Merge(block.Words);
        NoteVerseReadFailures(properties, block.Unread);
    }
    properties.MatchCount = total;
    return total;
}
