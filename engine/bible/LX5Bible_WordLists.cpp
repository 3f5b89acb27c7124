// Word lists of a Bible module with their verse indexes, word counts and word tokens, each built on first use.
#include "engine/bible/LX5Bible.h"

#include "engine/bible/LXPreparedWordList.h"
#include "engine/core/LXBinaryReading.h"
#include "engine/text/LXParseWords.h"
#include "platform/Collation.h"
#include "platform/LXErrorReport.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Words that the lower-case list leaves out: they begin with a quote, "&", "*", "+", "-", a digit or "\".
bool StartsLikeAWord(const QString &word)
{
    if (word.isEmpty())
        return false;
    const QChar first = word[0];
    if (first >= u'0' && first <= u'9')
        return false;
    return !QStringView(u"\"&'*+-\\").contains(first);
}

} // namespace

// --- stored lists

TLXWordListPtr TLXBibleModule::ReadIndexedList(const TCompressedStringData &block, uint32_t count) const
{
    if (count == 0)
        return std::make_shared<const QStringList>();
    QString text;
    try {
        text = DecodeBlock(block, true);
    } catch (const EModuleLoadError &e) {
        RaiseDamaged(QStringLiteral("a word list"), e);
    } catch (const EDamagedData &e) {
        RaiseDamaged(QStringLiteral("a word list"), e);
    }
    return std::make_shared<const QStringList>(text.isEmpty() ? QStringList()
                                                              : SplitDelimitedText(text, u',', u'"', true));
}

TLXWordListPtr TLXBibleModule::CaseSenstiveWordList() const
{
    QMutexLocker lock(&CritSecWordList);
    if (!FIWords)
        FIWords = ReadIndexedList(FInfo.CSLWordList, FInfo.NumberOfWords);
    return FIWords;
}

TLXWordListPtr TLXBibleModule::IndexedFootnotesWordList() const
{
    QMutexLocker lock(&CritSecFootnoteWords);
    if (!FIFootnotesWords)
        FIFootnotesWords = ReadIndexedList(FInfo.CSLFootnotesWordList, FInfo.NumberOfFootnoteWords);
    return FIFootnotesWords;
}

// The list is kept in collation order; each item remembers its index record, so a file stored in another order
// still finds the right verses.
TLXWordListPtr TLXBibleModule::IndexedStrongsNumbersList() const
{
    QMutexLocker lock(&CritSecStrongsNumberList);
    if (!FIStrongsNumbers) {
        const TLXWordListPtr stored = ReadIndexedList(FInfo.CSLStrongsList, FInfo.NumberOfStrongsNumbers);
        std::vector<int32_t> order(size_t(stored->size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&stored](int32_t a, int32_t b) { return CollationCompare((*stored)[a], (*stored)[b]) < 0; });
        QStringList sorted;
        sorted.reserve(stored->size());
        for (const int32_t item : order)
            sorted.append((*stored)[item]);
        FStrongsRecordOfItem = std::make_shared<const std::vector<int32_t>>(std::move(order));
        FIStrongsNumbers = std::make_shared<const QStringList>(std::move(sorted));
    }
    return FIStrongsNumbers;
}

TLXWordListPtr TLXBibleModule::WordList() const
{
    QMutexLocker lock(&CritSecCaseInsensitiveWordList);
    if (!FICaseInsensitiveAlphaWords) {
        const TLXWordListPtr words = CaseSenstiveWordList();
        QStringList lower;
        for (const QString &word : *words)
            if (StartsLikeAWord(word))
                lower.append(AnsiLowerCase(word));
        CollationSort(lower);
        QStringList distinct;
        for (const QString &word : lower)
            if (distinct.isEmpty() || distinct.last().toCaseFolded() != word.toCaseFolded())
                distinct.append(word);
        FICaseInsensitiveAlphaWords = std::make_shared<const QStringList>(std::move(distinct));
    }
    return FICaseInsensitiveAlphaWords;
}

void TLXBibleModule::PrepareWordTable() const
{
    try {
        PreparedWordList(CaseSenstiveWordList());
        // The KJV is the reference Bible, whose lower-case list the program's word features read.
        if (FShortTitle == QLatin1String("KJV"))
            WordList();
    } catch (...) {
        // A list that cannot be read raises again for the query that needs it.
    }
}

void TLXBibleModule::WaitForWordTable() const
{
    FWordTablePreparation.waitForFinished();
}

void TLXBibleModule::ForceWordListExtraction(bool &listWasAlreadyExtracted) const
{
    QMutexLocker lock(&CritSecWordList);
    listWasAlreadyExtracted = FIWords != nullptr;
    CaseSenstiveWordList();
}

void TLXBibleModule::ReclaimWordListMemory()
{
    QMutexLocker lock(&CritSecWordList);
    FIWords.reset();
}

// --- index runs (checked against the file size when the module was opened)

TIndexOffsetAndCount_16bit TLXBibleModule::IndexRecord(uint32_t tableOffset, uint32_t count, int64_t item) const
{
    if (item < 0 || item >= count)
        return {};
    return TIndexOffsetAndCount_16bit::Read(ModulePointer + tableOffset + item * TIndexOffsetAndCount_16bit::Size);
}

TVerseList TLXBibleModule::IndexVerses(uint32_t tableOffset, uint32_t count, int64_t item) const
{
    const TIndexOffsetAndCount_16bit run = IndexRecord(tableOffset, count, item);
    TVerseList verses(run.Count);
    for (uint32_t i = 0; i < run.Count; ++i)
        verses[i] = ReadLE16(ModulePointer + run.Offset + uint64_t{i} * LXIndexVerseEntrySize);
    return verses;
}

TVerseList TLXBibleModule::WordVerses(int32_t item) const
{
    return IndexVerses(FInfo.OffsetWordListIndexData, FInfo.NumberOfWords, item);
}

TVerseList TLXBibleModule::FootnoteWordVerses(int32_t item) const
{
    return IndexVerses(FInfo.OffsetFootnotesWordListIndexData, FInfo.NumberOfFootnoteWords, item);
}

TVerseList TLXBibleModule::StrongsNumberVerses(int32_t item) const
{
    IndexedStrongsNumbersList();
    std::shared_ptr<const std::vector<int32_t>> recordOfItem;
    {
        QMutexLocker lock(&CritSecStrongsNumberList);
        recordOfItem = FStrongsRecordOfItem;
    }
    if (item < 0 || size_t(item) >= recordOfItem->size())
        return {};
    return IndexVerses(FInfo.OffsetStrongsListIndexData, FInfo.NumberOfStrongsNumbers, (*recordOfItem)[size_t(item)]);
}

std::vector<int32_t> TLXBibleModule::AssignVerseCountsToWords(const QStringList &sortedLowerCaseWordList) const
{
    QHash<QString, int32_t> position;
    for (int32_t i = 0; i < sortedLowerCaseWordList.size(); ++i)
        position.insert(sortedLowerCaseWordList[i], i);
    std::vector<TVerseList> verses(size_t(sortedLowerCaseWordList.size()));
    const TLXWordListPtr words = CaseSenstiveWordList();
    for (int32_t j = 0; j < words->size(); ++j) {
        const auto found = position.constFind(AnsiLowerCase((*words)[j]));
        if (found == position.constEnd())
            continue;
        const TVerseList run = WordVerses(j);
        TVerseList &into = verses[size_t(*found)];
        into.insert(into.end(), run.begin(), run.end());
    }
    std::vector<int32_t> counts(verses.size(), 0);
    for (size_t i = 0; i < verses.size(); ++i) {
        TVerseList &list = verses[i];
        std::sort(list.begin(), list.end());
        counts[i] = int32_t(std::unique(list.begin(), list.end()) - list.begin());
    }
    return counts;
}

double TLXBibleModule::CalcEnglishStopWordRatio(const QStringList &stopWords) const
{
    if (stopWords.isEmpty())
        return 0;
    const TLXWordListPtr words = WordList();
    int found = 0;
    // The list holds lower-case words only.
    for (const QString &stopWord : stopWords)
        if (CollationIndexOf(*words, AnsiLowerCase(stopWord)) >= 0)
            ++found;
    return double(found) / double(stopWords.size());
}

bool TLXBibleModule::NonEnglish() const
{
    QMutexLocker lock(&CritSecNonEnglish);
    if (!FNonEnglishCalculated) {
        FNonEnglish = CalcEnglishStopWordRatio(StopWordList().Words()) < 0.5;
        FNonEnglishCalculated = true;
    }
    return FNonEnglish;
}

// --- word counts

int32_t TLXBibleModule::ComputeVerseWordCount(int32_t verse, bool withStrongs) const
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, GetVerseText(verse, withStrongs), QueryWordSeparatorChars, words, false, false, false);
    return int32_t(words.size());
}

int32_t TLXBibleModule::GetVerseWordCount(int32_t verse) const
{
    if (verse < 1 || verse > NumberOfVerses())
        throw Exception(QStringLiteral("Verse number out of range"));
    const bool withStrongs = ShowStrongs();
    QMutexLocker lock(&CritSecGetVerseWordCount);
    int32_t &cached = FVerseWordCount[withStrongs][size_t(verse - 1)];
    if (cached == -1)
        cached = ComputeVerseWordCount(verse, withStrongs);
    return cached;
}

int32_t TLXBibleModule::GetBookWordCount(int32_t book) const
{
    if (book < 1 || book > NumberOfBooks())
        throw Exception(QStringLiteral("Book value out of range"));
    const bool withStrongs = ShowStrongs();
    QMutexLocker lock(&CritSecGetBookWordCount);
    int32_t &cached = FBookWordCount[withStrongs][size_t(book - 1)];
    if (cached == -1) {
        int32_t sum = 0;
        QMutexLocker verseLock(&CritSecGetVerseWordCount);
        for (int32_t v = GetBookFirstVerse(book); v <= NumberOfVerses() && VerseRecord(v).Book == book; ++v) {
            int32_t &verse = FVerseWordCount[withStrongs][size_t(v - 1)];
            if (verse == -1)
                verse = ComputeVerseWordCount(v, withStrongs);
            sum += verse;
        }
        cached = sum;
    }
    return cached;
}

int32_t TLXBibleModule::GetChapterWordCount(int32_t book, int32_t chapter) const
{
    int32_t sum = 0;
    const int32_t last = GetVerseNum(book, chapter, 255);
    for (int32_t v = GetVerseNum(book, chapter, 1); v <= last; ++v)
        sum += GetVerseWordCount(v);
    return sum;
}

// --- word tokens

std::shared_ptr<TWordTokenDictionary> TLXBibleModule::GetWordTokenDict(bool caseSensitive) const
{
    QMutexLocker lock(&CritSecWordTokens);
    std::shared_ptr<TWordTokenDictionary> &dict = caseSensitive ? FWordTokensCaseSensitive : FWordTokensCaseInSensitive;
    if (!dict)
        dict = std::make_shared<TWordTokenDictionary>();
    return dict;
}

std::vector<std::shared_ptr<const TWordTokenList>> &TLXBibleModule::VerseTokenSlots(bool caseSensitive) const
{
    auto &slots = caseSensitive ? FVerseWordTokensCaseSensitive : FVerseWordTokensCaseInsensitive;
    if (slots.empty())
        slots.resize(size_t(NumberOfVerses()));
    return slots;
}

std::shared_ptr<const TWordTokenList> TLXBibleModule::GetVerseWordTokens(int32_t verseNum, bool caseSensitive) const
{
    if (verseNum < 1 || verseNum > NumberOfVerses())
        throw Exception(QStringLiteral("GetVerseWordTokens verse number (%1) out of range.").arg(verseNum));
    QMutexLocker lock(&CritSecWordTokens);
    const std::shared_ptr<TWordTokenDictionary> dict = GetWordTokenDict(caseSensitive);
    std::shared_ptr<const TWordTokenList> &slot = VerseTokenSlots(caseSensitive)[size_t(verseNum - 1)];
    if (!slot) {
        auto tokens = std::make_shared<TWordTokenList>();
        if (HasVerse(verseNum)) {
            QString text = GetVerseText(verseNum);
            if (HasItalics()) {
                text.remove(u'[');
                text.remove(u']');
            }
            text.remove(QLatin1String("<<"));
            text.remove(QLatin1String(">>"));
            TextToWordTokens(text, caseSensitive, *tokens, *dict, true);
        }
        slot = std::move(tokens);
    }
    return slot;
}

void TLXBibleModule::ClearWordTokenData()
{
    QMutexLocker lock(&CritSecWordTokens);
    FWordTokensCaseSensitive.reset();
    FWordTokensCaseInSensitive.reset();
    FVerseWordTokensCaseSensitive.clear();
    FVerseWordTokensCaseInsensitive.clear();
}
