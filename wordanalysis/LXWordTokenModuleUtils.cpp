// Word-token content of Bible passages, and the verses and search patterns of phrase occurrences in it.
#include "wordanalysis/LXWordTokenModuleUtils.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "platform/StringLists.h"
#include "wordanalysis/ovWordTokenContent.h"

#include <algorithm>
#include <optional>

namespace {

// Adds the sections of a passage: each verse's section waits until the next verse decides whether it ends hard.
class TContentBuilder
{
public:
    // Both tables are indexed by the number itself, verse or book, so slot 0 is spare; -1 in the
    // book table means the last verse has not been looked up yet.
    TContentBuilder(const TLXBibleModule &module, bool caseSensitive, IovImmutableWordTokenContent &content)
        : FModule(module), FCaseSensitive(caseSensitive), FContent(content),
          FAdded(size_t(std::max(module.NumberOfVerses(), 0)) + 1, false),
          FLastVerseOfBook(size_t(std::max(module.NumberOfBooks(), 0)) + 1, -1)
    {
    }

    // Returns false once cancelFlag stops the build.
    bool AddRange(const TVerseRange &range, const std::atomic<int64_t> &cancelFlag)
    {
        for (int32_t verse = range.First; verse <= range.Last; ++verse) {
            // Any nonzero value stops the build before the next verse is read; the verse still
            // pending is added first, so the content keeps every worded verse visited so far.
            if (cancelFlag.load(std::memory_order_acquire) != 0) {
                Flush(true);
                return false;
            }
            // A verse enters the content once, however many ranges hold it. The pending verse then
            // ends hard, because the next new verse does not follow it: after 4-5, the range 3-6
            // adds 3 and 6 with a hard end between them.
            if (AlreadyAdded(verse)) {
                Flush(true);
                continue;
            }
            const std::shared_ptr<const TWordTokenList> tokens = FModule.GetVerseWordTokens(verse, FCaseSensitive);
            FAdded[size_t(verse)] = true;
            // A wordless verse gets no section and leaves the pending one waiting, so with verse 6
            // empty, verse 5 still ends softly before 7.
            if (tokens->empty()) {
                // A wordless last verse of a book still ends the book for the verse before it.
                if (VerseIsLastInBook(verse))
                    Flush(true);
                continue;
            }
            // A following verse with words has turned up, so the pending one ends softly unless it
            // closes its book.
            Flush(false);
            FPending = TPending{tokens, verse, VerseIsLastInBook(verse)};
            if (verse == range.Last)
                break;
        }
        // The end of a range is a hard end even when the next range starts at the very next verse.
        Flush(true);
        return true;
    }

private:
    struct TPending
    {
        std::shared_ptr<const TWordTokenList> Tokens;
        int32_t Verse = 0;
        bool HardStop = false;
    };

    // The module finds a book's last verse by walking the book; asked once per book, not once per verse.
    bool VerseIsLastInBook(int32_t verse)
    {
        const int32_t book = FModule.GetBookForVerseNum(verse);
        // A book number outside the table is not cached; the module is asked directly.
        if (book < 1 || size_t(book) >= FLastVerseOfBook.size())
            return FModule.VerseIsLastInBook(verse);
        int32_t &last = FLastVerseOfBook[size_t(book)];
        if (last < 0) {
            const int32_t chapter = FModule.GetMaxChapter(book);
            last = FModule.GetVerseNum(book, chapter, FModule.GetMaxVerse(book, chapter));
        }
        return verse == last;
    }

    bool AlreadyAdded(int32_t verse) const
    {
        return verse >= 1 && size_t(verse) < FAdded.size() && FAdded[size_t(verse)];
    }

    void Flush(bool hardStop)
    {
        // Nothing is pending at the first verse, or when a wordless book end has already flushed
        // just before the range ends.
        if (!FPending)
            return;
        // The module's address goes in as the untyped source that FindModuleContentMatches casts
        // back, so the module must outlive every use of the content and its matches.
        FContent.AddContent(FPending->Tokens, &FModule, FPending->Verse, FPending->HardStop || hardStop);
        FPending.reset();
    }

    const TLXBibleModule &FModule;
    bool FCaseSensitive;
    IovImmutableWordTokenContent &FContent;
    std::vector<bool> FAdded;
    std::vector<int32_t> FLastVerseOfBook;
    // At most one verse waits here; it must be flushed before another replaces it, or its section
    // is lost.
    std::optional<TPending> FPending;
};

// Makes a word literal inside a regular expression: "a.b" becomes "a\.b", and a null character
// becomes a backslash and a zero.
QString EscapeWord(const QString &word)
{
    static const QString special = QStringLiteral("$()*+.?[\\]^{|}");
    QString escaped;
    escaped.reserve(word.size() + 4);
    for (const QChar c : word) {
        if (c == QChar(0)) {
            escaped += QLatin1String("\\0");
            continue;
        }
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// The reference points into the dictionary and is good only while that stays alive and unchanged.
// An unknown token raises an error, since an empty word would be dropped silently from the
// pattern.
const QString &WordOf(uint32_t token, const TWordTokenDictionary &dictionary)
{
    const auto found = dictionary.constFind(token);
    if (found == dictionary.constEnd())
        throw EListError(QStringLiteral("Item not found"));
    return *found;
}

// A sorted list without duplicates, compared as the content compares words.
class TSortedTerms
{
public:
    explicit TSortedTerms(bool caseSensitive) : FCase(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) {}
    void Add(const QString &term)
    {
        const auto less = [this](const QString &a, const QString &b) { return a.compare(b, FCase) < 0; };
        const auto at = std::lower_bound(FTerms.begin(), FTerms.end(), term, less);
        // The first spelling added wins: without case sensitivity, "Lord" keeps a later "lord"
        // out. The search relies on the list being ordered by this same comparison.
        if (at == FTerms.end() || at->compare(term, FCase) != 0)
            FTerms.insert(at, term);
    }
    const QStringList &Terms() const { return FTerms; }

private:
    Qt::CaseSensitivity FCase;
    QStringList FTerms;
};

// The pieces of an occurrence that crosses verse ends: the first anchored at its verse's end, the middle ones at
// both ends, the last at its verse's start.
void AddOccurrencePieces(const TModuleContentMatchInfo &match, const TWordTokenList &tokens,
                         const TWordTokenDictionary &dictionary, TSortedTerms &terms)
{
    const IovImmutableWordTokenContent &content = *match.Content;
    TovWordTokenContentTokenPtr ptr = match.MatchTokenPtr;
    const int32_t length = int32_t(tokens.size());
    int32_t offset = 0;
    bool anchorStart = false;
    bool anchorEnd = true;
    for (;;) {
        // The advance count plus one, for the token ptr stands on, is how many phrase tokens this
        // section can take. With 5 tokens and 2 left in the first section, the first piece is
        // tokens 0-1; if the next section has 10, the count is cut to 3 and the piece is tokens
        // 2-4.
        int32_t count = content.AdvanceTokenPtrEndSection(ptr, false) + 1;
        // A phrase that ends exactly with its section does not come in here, so its last piece
        // keeps the end anchor as well.
        if (offset + count > length) {
            anchorEnd = false;
            count = length - offset;
        }
        const TWordTokenList piece(tokens.begin() + offset, tokens.begin() + offset + count);
        terms.Add(PhrasePattern(piece, dictionary, anchorStart, anchorEnd));
        anchorStart = true;
        offset += count;
        if (offset >= length || !content.AdvanceTokenPtr(ptr, false, false))
            return;
    }
}

} // namespace

std::shared_ptr<IovImmutableWordTokenContent> BuildModuleWordTokenContent(const TLXBibleModule &module,
                                                                          bool caseSensitive,
                                                                          const TVerseRangeList &ranges,
                                                                          const std::atomic<int64_t> &cancelFlag)
{
    // Taken before the dictionary is fetched and held until return, so the tokens read and the
    // dictionary belong to the same state.
    const auto lock = module.LockWordTokens();
    std::shared_ptr<IovImmutableWordTokenContent> content =
        NewWordTokenContent(module.GetWordTokenDict(caseSensitive), caseSensitive);
    // One builder serves all ranges, which is what lets it recognise a verse repeated in a later
    // range.
    TContentBuilder builder(module, caseSensitive, *content);
    for (const TVerseRange &range : ranges) {
        if (range.Last < range.First)
            continue;
        // A cancelled build is still finalized and returned with what it holds, so the caller must
        // look at the flag to tell it from a full one.
        if (!builder.AddRange(range, cancelFlag))
            break;
    }
    // Still under the token lock: the content copies the dictionary as it stands now.
    content->Finalize();
    return content;
}

TModuleContentMatches FindModuleContentMatches(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                               const TWordTokenList &tokens, int32_t maxCount)
{
    TModuleContentMatches matches;
    const std::shared_ptr<IovWordTokenContentSearch> search = content->InitSearch(tokens, false);
    TovWordTokenContentTokenPtr ptr;
    // A maxCount of zero or less means no limit. The limit is tested first, so no further match is
    // searched for once it is reached.
    while ((maxCount <= 0 || int32_t(matches.size()) < maxCount) && search->Match(ptr)) {
        TModuleContentMatchInfo match;
        const void *source = nullptr;
        content->GetContentDetailsAtTokenPtr(ptr, source, match.FirstIndex);
        match.Module = static_cast<const TLXBibleModule *>(source);
        // The verse of the last word is that of the section holding it: wordless verses have no section, so the
        // verse numbers of consecutive sections need not be consecutive.
        const TovWordTokenContentTokenPtr last{ptr._ListIndex + search->GetLastMatchSectionSpan() - 1, 0};
        const void *lastSource = nullptr;
        // A match starting in section 7 with a span of 3 takes its last verse from section 9. A
        // span of 1 gives the same section, hence equal first and last verses.
        content->GetContentDetailsAtTokenPtr(last, lastSource, match.LastIndex);
        // Sharing the content keeps the token pointer usable after the caller has let go of its
        // own reference.
        match.Content = content;
        match.MatchTokenPtr = ptr;
        matches.push_back(std::move(match));
    }
    return matches;
}

TVerseRangeList MatchesToVerseRanges(const TModuleContentMatches &matches)
{
    TVerseRangeList ranges;
    const TLXBibleModule *bible = nullptr;
    for (const TModuleContentMatchInfo &match : matches) {
        if (match.Module == nullptr)
            continue;
        ranges.push_back({match.FirstIndex, match.LastIndex});
        bible = match.Module;
    }
    // More than one range implies that bible was set, so the dereference holds. It is the last
    // match's module, so all matches must come from the same one.
    if (ranges.size() > 1)
        ranges = ConsolidateVerseRangeList(ranges, *bible);
    return ranges;
}

TVerseList MatchesToVerseList(const TModuleContentMatches &matches)
{
    // The first match's module sets the verse count for all the others.
    if (matches.empty() || matches.front().Module == nullptr)
        return {};
    const int32_t verseCount = matches.front().Module->NumberOfVerses();
    // Marking verses first gives an ascending list without duplicates: matches over 3-4 and 4-5
    // yield 3, 4, 5.
    std::vector<bool> marked(size_t(std::max(verseCount, 0)) + 1, false);
    for (const TModuleContentMatchInfo &match : matches) {
        if (match.Module == nullptr)
            continue;
        for (int32_t verse = std::max(match.FirstIndex, 1); verse <= std::min(match.LastIndex, verseCount); ++verse)
            marked[size_t(verse)] = true;
    }
    TVerseList verses;
    for (int32_t verse = 1; verse <= verseCount; ++verse)
        if (marked[size_t(verse)])
            verses.push_back(uint16_t(verse));
    return verses;
}

QStringList MatchesToSearchTerms(const TWordTokenList &tokens, const TModuleContentMatches &matches)
{
    if (matches.empty())
        return {};
    const std::shared_ptr<IovImmutableWordTokenContent> &content = matches.front().Content;
    const std::shared_ptr<const TWordTokenDictionary> dictionary = content->GetWordTokenDictionary();
    TSortedTerms terms(content->GetCaseSensitive());
    // The whole phrase is added unanchored in every case and covers occurrences inside one verse;
    // the loop below adds pieces only for those that cross a verse end. The tokens must belong to
    // the content's dictionary.
    terms.Add(PhrasePattern(tokens, *dictionary, false, false));
    for (const TModuleContentMatchInfo &match : matches)
        if (match.FirstIndex != match.LastIndex)
            AddOccurrencePieces(match, tokens, *dictionary, terms);
    return terms.Terms();
}

QString PhrasePattern(const TWordTokenList &tokens, const TWordTokenDictionary &dictionary, bool anchorStart,
                      bool anchorEnd)
{
    QString pattern = anchorStart ? QStringLiteral("\\A") : QString();
    QString lastWord;
    for (const uint32_t token : tokens) {
        const QString word = EscapeWord(WordOf(token, dictionary));
        if (word.isEmpty())
            continue;
        // Whitespace between words is optional, so punctuation may touch its neighbour. The
        // lookbehind added before a word keeps this from joining words: "in", "to" does not match
        // "into", because "to" would follow a letter.
        if (!lastWord.isEmpty())
            pattern += QLatin1String("\\s*");
        if (!IsTokenPunctuation(word.front()))
            pattern += QLatin1String("(?<![\\p{L}\\p{N}])");
        pattern += word;
        lastWord = word;
    }
    // The end anchor replaces the closing word boundary, as no letter can follow the end of the
    // text. Without it, the lookahead keeps "love" from matching inside "loved".
    if (anchorEnd)
        pattern += QLatin1String("\\z");
    else if (!lastWord.isEmpty() && !IsTokenPunctuation(lastWord.back()))
        pattern += QLatin1String("(?![\\p{L}\\p{N}])");
    return pattern;
}
