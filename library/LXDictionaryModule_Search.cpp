// Searching one library module: words with modifiers in the word index, boolean expressions, and phrases whose
// candidate entries are confirmed against their text in parallel.
#include "library/LXDictionaryModule.h"

#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "engine/text/LXPorterStem.h"
#include "engine/text/ujwStrcomp.h"
#include "library/ModuleBuildProcs.h"
#include "platform/SysUtils.h"

#include <QMutex>
#include <QtConcurrent>

#include <atomic>

namespace {

// Similar spelling needs at least this strcmp95 score.
constexpr double FuzzyThreshold = 0.93;
// Deeper nesting of groups and operators ends the search with a message instead of exhausting the stack.
constexpr int MaxExpressionDepth = 100;

const QString ModifyingMessage = QStringLiteral("Attempt to access module while being updated.");

enum class TWordMatchKind { Exact, StartsWith, EndsWith, Contains, Pattern };

TWordMatchKind KindOfWord(QString &Word, bool SubString)
{
    TWordMatchKind kind = TWordMatchKind::Exact;
    if (Word.contains(u'?') || (Word.size() >= 3 && QStringView(Word).mid(1, Word.size() - 2).contains(u'*'))) {
        kind = TWordMatchKind::Pattern;
    } else if (Word.size() >= 2 && Word.startsWith(u'*') && Word.endsWith(u'*')) {
        kind = TWordMatchKind::Contains;
        Word = Word.mid(1, Word.size() - 2);
    } else if (Word.startsWith(u'*')) {
        kind = TWordMatchKind::EndsWith;
        Word.remove(0, 1);
    } else if (Word.endsWith(u'*')) {
        kind = TWordMatchKind::StartsWith;
        Word.chop(1);
    }
    if (SubString) {
        // Contains needs a literal: the stars of a pattern go too.
        Word.remove(u'*');
        kind = TWordMatchKind::Contains;
    }
    return kind;
}

bool KindMatches(TWordMatchKind Kind, QStringView IndexWord, const QString &Word)
{
    switch (Kind) {
    case TWordMatchKind::Exact:
        return IndexWord == Word;
    case TWordMatchKind::StartsWith:
        return IndexWord.startsWith(Word);
    case TWordMatchKind::EndsWith:
        return IndexWord.endsWith(Word);
    case TWordMatchKind::Contains:
        return IndexWord.contains(Word);
    case TWordMatchKind::Pattern:
        return MatchesWildcard(IndexWord, Word);
    }
    return false;
}

QString JoinTokens(const QStringList &Tokens, qsizetype From, qsizetype To)
{
    QStringList part;
    for (qsizetype i = From; i < To; ++i)
        part.append(Tokens[i]);
    return part.join(u' ');
}

// The first operator, trying "^", then "|", then "&", then "!"; -1 without one.
qsizetype SplittingOperator(const QStringList &Tokens)
{
    for (const char16_t *op : {u"^", u"|", u"&", u"!"}) {
        const qsizetype at = Tokens.indexOf(QString::fromUtf16(op));
        if (at >= 0)
            return at;
    }
    return -1;
}

} // namespace

bool LibrarySearchMayContinue(const TShouldContinueSearch &ShouldContinue)
{
    if (!ShouldContinue)
        return true;
    bool proceed = true;
    ShouldContinue(nullptr, proceed);
    return proceed;
}

TEntryIndexArray EntryBitsToIndexArray(const TEntrySet &Bits)
{
    TEntryIndexArray entries;
    if (!Bits)
        return entries;
    for (int32_t i = 0; i < Bits->Count(); ++i)
        if (Bits->GetItemValue(i))
            entries.push_back(i);
    return entries;
}

// One search over one module: its options, entry range, stop callback and stop state.
struct TLXDictionaryModule::TSearch
{
    const TLXDictionaryModule &Module;
    TLXResourceSearchOptions Options;
    int32_t FirstEntry;
    int32_t LastEntry;
    const TShouldContinueSearch &ShouldContinue;
    std::atomic<bool> Stopped{false};

    TSearch(const TLXDictionaryModule &AModule, TLXResourceSearchOptions AOptions, int32_t First, int32_t Last,
            const TShouldContinueSearch &Continue)
        : Module(AModule), Options(AOptions), FirstEntry(First < 0 ? 0 : First),
          LastEntry(Last < 0 ? AModule.EntryCount() - 1 : std::min(Last, AModule.EntryCount() - 1)),
          ShouldContinue(Continue)
    {
    }

    TBooleanArray Empty() const { return TBooleanArray(Module.EntryCount()); }

    void ClearOutsideRange(TBooleanArray &Set) const
    {
        for (int32_t i = 0; i < Set.Count(); ++i)
            if (i < FirstEntry || i > LastEntry)
                Set.SetItemValue(i, false);
    }

    // Sets the entries of index word Item that lie in the range.
    void SetEntriesTrue(TBooleanArray &Result, int64_t Item) const
    {
        for (const int32_t entry : Module.WordEntries(Item)) {
            if (entry < 0 || entry >= Result.Count())
                throw EResourceSearchError(
                    QStringLiteral("SetEntriesTrue for module %1 caused exception: entry %2 is outside the module")
                        .arg(Module.Title())
                        .arg(entry));
            if (entry >= FirstEntry && entry <= LastEntry)
                Result.SetItemValue(entry, true);
        }
    }

    TBooleanArray WordEntries(const QString &Text, TLXSearchKeyMatchingWords &Term) const;
    TEntrySet Phrase(const QString &Text, TLXSearchKeyNode &Node);
    void ConfirmPhrase(const TLXSearchKeyNode &Node, TBooleanArray &Candidates);
    bool EntryHoldsPhrase(const TLXSearchKeyNode &Node, int32_t Entry) const;
    TEntrySet Evaluate(const QString &Expression, TLXSearchKeysData &Keys, int Depth);
    TBooleanArray EvaluateOrEmpty(const QString &Expression, TLXSearchKeysData &Keys, int Depth)
    {
        TEntrySet set = Evaluate(Expression, Keys, Depth);
        return set ? std::move(*set) : Empty();
    }
    TBooleanArray Combine(QChar Operator, const QString &Left, const QString &Right, TLXSearchKeysData &Keys,
                          int Depth);
};

TBooleanArray TLXDictionaryModule::TSearch::WordEntries(const QString &Text, TLXSearchKeyMatchingWords &Term) const
{
    TBooleanArray result = Empty();
    const TLXResourceWordListPtr words = Module.IndexedWordList();
    if (Text.isEmpty() || !words)
        return result;
    const bool fuzzy = Options.Contains(rsoFuzzy) || Text.contains(u'~');
    const bool stem = Options.Contains(rsoStemming) || Text.contains(u'=');
    const bool caseSensitive = Options.Contains(rsoCaseSensitive) || Text.contains(u'_');
    QString word = Text;
    word.remove(u'~').remove(u'=').remove(u'_');
    if (word.isEmpty())
        return result;
    if (word == u"*") {
        for (int32_t i = FirstEntry; i <= LastEntry; ++i)
            result.SetItemValue(i, true);
        Term.AddWord(word);
        return result;
    }
    const TWordMatchKind kind = KindOfWord(word, Options.Contains(rsoSubString));
    TjwStrComp2k comparator;
    if (fuzzy) {
        comparator.SetConvertUpper(!caseSensitive);
        comparator.SetString1(word);
    }
    if (!caseSensitive)
        word = AnsiLowerCase(word);
    const QString stemmed = stem ? PorterStem(word) : QString();
    const TLXResourceWordListPtr compared = caseSensitive ? words : Module.LowerCaseWordList(words);
    for (qsizetype i = 0; i < words->size(); ++i) {
        const QString &indexWord = (*compared)[i];
        if (indexWord.isEmpty())
            continue;
        bool match = KindMatches(kind, indexWord, word);
        if (!match && stem && !stemmed.isEmpty() && stemmed[0] == indexWord[0])
            match = (caseSensitive ? AnsiSameText(indexWord, stemmed) : indexWord == stemmed) ||
                    PorterStem(indexWord) == stemmed;
        if (!match && fuzzy) {
            comparator.SetString2(indexWord);
            match = comparator.Match() >= FuzzyThreshold;
        }
        if (!match)
            continue;
        SetEntriesTrue(result, i);
        Term.AddWord((*words)[i]);
    }
    return result;
}

bool TLXDictionaryModule::TSearch::EntryHoldsPhrase(const TLXSearchKeyNode &Node, int32_t Entry) const
{
    const bool skipStopWords = Options.Contains(rsoPhraseSkipStopWords);
    if (TextMatchesPhraseNode(Module.GetEntryText(Entry), ModuleWordSeparators, Node, false, true, skipStopWords))
        return true;
    return !Module.IsCommentary() && Entry < Module.FEntryTitles.size() &&
           TextMatchesPhraseNode(Module.FEntryTitles[Entry], ModuleWordSeparators, Node, false, false, skipStopWords);
}

// Clears the candidates whose text does not hold the phrase, one entry per pool task. A stopped search clears the
// entries not yet confirmed; an entry that cannot be read is no hit.
void TLXDictionaryModule::TSearch::ConfirmPhrase(const TLXSearchKeyNode &Node, TBooleanArray &Candidates)
{
    const TEntryIndexArray items = EntryBitsToIndexArray(Candidates);
    QMutex candidatesLock;
    const auto clear = [&](int32_t Entry) {
        const QMutexLocker lock(&candidatesLock);
        Candidates.SetItemValue(Entry, false);
    };
    QtConcurrent::blockingMap(&SearchThreadPool(), items, [&](int32_t Entry) {
        if (Stopped.load() || !LibrarySearchMayContinue(ShouldContinue)) {
            Stopped.store(true);
            clear(Entry);
            return;
        }
        try {
            if (!EntryHoldsPhrase(Node, Entry))
                clear(Entry);
        } catch (const std::exception &e) {
            qWarning("Library phrase search: entry %d could not be checked: %s", Entry, e.what());
            clear(Entry);
        } catch (...) {
            qWarning("Library phrase search: entry %d could not be checked", Entry);
            clear(Entry);
        }
    });
}

TEntrySet TLXDictionaryModule::TSearch::Phrase(const QString &Text, TLXSearchKeyNode &Node)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, Text, QueryWordSeparatorChars, words, false, false, false);
    if (words.isEmpty())
        return std::nullopt;
    if (words.size() == 1) {
        Node.GrowSequence();
        return WordEntries(words.first(), Node.MatchSequence.back());
    }
    TEntrySet result;
    for (const QString &word : words) {
        Node.GrowSequence();
        const TBooleanArray set = WordEntries(word, Node.MatchSequence.back());
        if (result)
            result->AndMask(&set);
        else
            result = set;
    }
    ConfirmPhrase(Node, *result);
    return result;
}

TBooleanArray TLXDictionaryModule::TSearch::Combine(QChar Operator, const QString &Left, const QString &Right,
                                                    TLXSearchKeysData &Keys, int Depth)
{
    const bool hasLeft = !Left.isEmpty();
    const bool hasRight = !Right.isEmpty();
    if (Operator == u'!') {
        // The excluded words are searched into keys of their own, so they are never marked as hits.
        TLXSearchKeysData excluded;
        TBooleanArray result = Empty();
        if (hasLeft && hasRight) {
            result = EvaluateOrEmpty(Left, Keys, Depth);
            TBooleanArray other = EvaluateOrEmpty(Right, excluded, Depth);
            other.FlipAll();
            result.AndMask(&other);
        } else if (hasLeft) {
            result = EvaluateOrEmpty(Left, Keys, Depth);
        } else {
            result = EvaluateOrEmpty(Right, excluded, Depth);
            result.FlipAll();
        }
        ClearOutsideRange(result);
        return result;
    }
    if (!hasLeft)
        return EvaluateOrEmpty(Right, Keys, Depth);
    TBooleanArray result = EvaluateOrEmpty(Left, Keys, Depth);
    if (!hasRight)
        return result;
    const TBooleanArray other = EvaluateOrEmpty(Right, Keys, Depth);
    if (Operator == u'^')
        result.XorMask(&other);
    else if (Operator == u'|')
        result.OrMask(&other);
    else
        result.AndMask(&other);
    return result;
}

TEntrySet TLXDictionaryModule::TSearch::Evaluate(const QString &Expression, TLXSearchKeysData &Keys, int Depth)
{
    if (Expression.isEmpty())
        return std::nullopt;
    if (Depth > MaxExpressionDepth)
        throw EResourceSearchError(QStringLiteral("The search expression is nested too deeply (more than %1 levels).")
                                       .arg(MaxExpressionDepth));
    if (Expression.size() >= 2 && Expression.startsWith(u'"') && Expression.endsWith(u'"')) {
        Keys.GrowNodes();
        return Phrase(Expression.mid(1, Expression.size() - 2), Keys.SearchNodes.back());
    }
    const QStringList tokens = SplitSearchExpression(Expression, SearchOperatorChars);
    if (tokens.isEmpty())
        return Empty();
    if (tokens.size() == 1) {
        if (SearchOperatorChars.Contains(tokens.first()[0]))
            return Empty();
        Keys.GrowNodes();
        return Phrase(tokens.first(), Keys.SearchNodes.back());
    }
    const qsizetype at = SplittingOperator(tokens);
    if (at < 0) {
        TEntrySet result;
        for (const QString &token : tokens) {
            const TEntrySet next = Evaluate(token, Keys, Depth + 1);
            if (!next)
                continue;
            if (!result)
                result = next;
            else if (Options.Contains(rsoDefaultOR))
                result->OrMask(&*next);
            else
                result->AndMask(&*next);
        }
        return result;
    }
    return Combine(tokens[at][0], JoinTokens(tokens, 0, at), JoinTokens(tokens, at + 1, tokens.size()), Keys,
                   Depth + 1);
}

void TLXDictionaryModule::CheckNotModifying() const
{
    if (FModifying)
        throw Exception(ModifyingMessage);
}

TBooleanArray TLXDictionaryModule::GetBoolArrayEntriesWithWord(const QString &Word, TLXResourceSearchOptions Options,
                                                               int32_t FirstEntry, int32_t LastEntry,
                                                               TLXSearchKeyMatchingWords &Term) const
{
    CheckNotModifying();
    const TSearch search(*this, Options, FirstEntry, LastEntry, {});
    return search.WordEntries(Word, Term);
}

TEntryIndexArray TLXDictionaryModule::GetEntriesWithWord(const QString &Text, TLXResourceSearchOptions SearchOptions,
                                                         TLXSearchKeysData &SearchKeysData, int32_t FirstEntry,
                                                         int32_t LastEntry) const
{
    CheckNotModifying();
    SearchKeysData.GrowNodes();
    TLXSearchKeyNode &node = SearchKeysData.SearchNodes.back();
    node.GrowSequence();
    const TSearch search(*this, SearchOptions, FirstEntry, LastEntry, {});
    return EntryBitsToIndexArray(search.WordEntries(Text, node.MatchSequence.back()));
}

TEntryIndexArray TLXDictionaryModule::GetEntriesWithPhrase(const QString &Text, TLXResourceSearchOptions SearchOptions,
                                                           TLXSearchKeysData &SearchKeysData,
                                                           const TShouldContinueSearch &ShouldContinueSearchProc,
                                                           int32_t FirstEntry, int32_t LastEntry, bool *Stopped) const
{
    CheckNotModifying();
    SearchKeysData.GrowNodes();
    TSearch search(*this, SearchOptions, FirstEntry, LastEntry, ShouldContinueSearchProc);
    const TEntrySet result = search.Phrase(Text, SearchKeysData.SearchNodes.back());
    if (Stopped)
        *Stopped = search.Stopped.load();
    return EntryBitsToIndexArray(result);
}

TEntryIndexArray TLXDictionaryModule::GetEntriesMatchingExpression(
    const QString &Expression, TLXResourceSearchOptions SearchOptions, TLXSearchKeysData &SearchKeysData,
    const TShouldContinueSearch &ShouldContinueSearchProc, int32_t FirstEntry, int32_t LastEntry, bool *Stopped) const
{
    CheckNotModifying();
    TSearch search(*this, SearchOptions, FirstEntry, LastEntry, ShouldContinueSearchProc);
    const TEntrySet result = search.Evaluate(u'(' + Expression + u')', SearchKeysData, 0);
    if (Stopped)
        *Stopped = search.Stopped.load();
    return EntryBitsToIndexArray(result);
}
