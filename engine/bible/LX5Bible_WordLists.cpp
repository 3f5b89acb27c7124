// Word lists of a Bible module with their verse indexes, word counts and word tokens, each built on first use.
#include "engine/bible/LX5Bible.h"

#include "engine/core/LXBinaryReading.h"
#include "engine/text/LXParseWords.h"
#include "platform/Collation.h"
#include "platform/StringLists.h"
#include "platform/SysUtils.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Words that the lower-case list leaves out: they begin with a quote, "&", "*", "+", "-", a digit or "\".
bool StartsLikeAWord(const QString &Word)
{
    if (Word.isEmpty())
        return false;
    const QChar First = Word[0];
    if (First >= u'0' && First <= u'9')
        return false;
    return !QStringView(u"\"&'*+-\\").contains(First);
}

} // namespace

// --- stored lists

TLXWordListPtr TLXBibleModule::ReadIndexedList(const TCompressedStringData &Block, uint32_t Count) const
{
    if (Count == 0)
        return std::make_shared<const QStringList>();
    const QString Text = DecodeBlock(Block, true);
    return std::make_shared<const QStringList>(Text.isEmpty() ? QStringList()
                                                              : SplitDelimitedText(Text, u',', u'"', true));
}

TLXWordListPtr TLXBibleModule::CaseSenstiveWordList()
{
    QMutexLocker Lock(&CritSecWordList);
    if (!FIWords)
        FIWords = ReadIndexedList(FInfo.CSLWordList, FInfo.NumberOfWords);
    return FIWords;
}

TLXWordListPtr TLXBibleModule::IndexedFootnotesWordList()
{
    QMutexLocker Lock(&CritSecFootnoteWords);
    if (!FIFootnotesWords)
        FIFootnotesWords = ReadIndexedList(FInfo.CSLFootnotesWordList, FInfo.NumberOfFootnoteWords);
    return FIFootnotesWords;
}

// The list is kept in collation order; each item remembers its index record, so a file stored in another order
// still finds the right verses.
TLXWordListPtr TLXBibleModule::IndexedStrongsNumbersList()
{
    QMutexLocker Lock(&CritSecStrongsNumberList);
    if (!FIStrongsNumbers) {
        const TLXWordListPtr Stored = ReadIndexedList(FInfo.CSLStrongsList, FInfo.NumberOfStrongsNumbers);
        std::vector<int32_t> Order(size_t(Stored->size()));
        std::iota(Order.begin(), Order.end(), 0);
        std::stable_sort(Order.begin(), Order.end(),
                         [&Stored](int32_t A, int32_t B) { return CollationCompare((*Stored)[A], (*Stored)[B]) < 0; });
        QStringList Sorted;
        Sorted.reserve(Stored->size());
        for (const int32_t Item : Order)
            Sorted.append((*Stored)[Item]);
        FStrongsRecordOfItem = std::make_shared<const std::vector<int32_t>>(std::move(Order));
        FIStrongsNumbers = std::make_shared<const QStringList>(std::move(Sorted));
    }
    return FIStrongsNumbers;
}

TLXWordListPtr TLXBibleModule::WordList()
{
    QMutexLocker Lock(&CritSecCaseInsensitiveWordList);
    if (!FICaseInsensitiveAlphaWords) {
        const TLXWordListPtr Words = CaseSenstiveWordList();
        QStringList Lower;
        for (const QString &Word : *Words)
            if (StartsLikeAWord(Word))
                Lower.append(AnsiLowerCase(Word));
        CollationSort(Lower);
        QStringList Distinct;
        for (const QString &Word : Lower)
            if (Distinct.isEmpty() || Distinct.last().toCaseFolded() != Word.toCaseFolded())
                Distinct.append(Word);
        FICaseInsensitiveAlphaWords = std::make_shared<const QStringList>(std::move(Distinct));
    }
    return FICaseInsensitiveAlphaWords;
}

void TLXBibleModule::ForceWordListExtraction(bool &ListWasAlreadyExtracted)
{
    QMutexLocker Lock(&CritSecWordList);
    ListWasAlreadyExtracted = FIWords != nullptr;
    CaseSenstiveWordList();
}

void TLXBibleModule::ReclaimWordListMemory()
{
    QMutexLocker Lock(&CritSecWordList);
    FIWords.reset();
}

// --- index runs (checked against the file size when the module was opened)

TIndexOffsetAndCount_16bit TLXBibleModule::IndexRecord(uint32_t TableOffset, uint32_t Count, int64_t Item) const
{
    if (Item < 0 || Item >= Count)
        return {};
    return TIndexOffsetAndCount_16bit::Read(ModulePointer + TableOffset + Item * TIndexOffsetAndCount_16bit::Size);
}

TVerseList TLXBibleModule::IndexVerses(uint32_t TableOffset, uint32_t Count, int64_t Item) const
{
    const TIndexOffsetAndCount_16bit Run = IndexRecord(TableOffset, Count, Item);
    TVerseList Verses(Run.Count);
    for (uint32_t I = 0; I < Run.Count; ++I)
        Verses[I] = ReadLE16(ModulePointer + Run.Offset + uint64_t{I} * LXIndexVerseEntrySize);
    return Verses;
}

TVerseList TLXBibleModule::WordVerses(int32_t Item) const
{
    return IndexVerses(FInfo.OffsetWordListIndexData, FInfo.NumberOfWords, Item);
}

TVerseList TLXBibleModule::FootnoteWordVerses(int32_t Item)
{
    return IndexVerses(FInfo.OffsetFootnotesWordListIndexData, FInfo.NumberOfFootnoteWords, Item);
}

TVerseList TLXBibleModule::StrongsNumberVerses(int32_t Item)
{
    IndexedStrongsNumbersList();
    std::shared_ptr<const std::vector<int32_t>> RecordOfItem;
    {
        QMutexLocker Lock(&CritSecStrongsNumberList);
        RecordOfItem = FStrongsRecordOfItem;
    }
    if (Item < 0 || size_t(Item) >= RecordOfItem->size())
        return {};
    return IndexVerses(FInfo.OffsetStrongsListIndexData, FInfo.NumberOfStrongsNumbers, (*RecordOfItem)[size_t(Item)]);
}

std::vector<int32_t> TLXBibleModule::AssignVerseCountsToWords(const QStringList &SortedLowerCaseWordList)
{
    QHash<QString, int32_t> Position;
    for (int32_t I = 0; I < SortedLowerCaseWordList.size(); ++I)
        Position.insert(SortedLowerCaseWordList[I], I);
    std::vector<TVerseList> Verses(size_t(SortedLowerCaseWordList.size()));
    const TLXWordListPtr Words = CaseSenstiveWordList();
    for (int32_t J = 0; J < Words->size(); ++J) {
        const auto Found = Position.constFind(AnsiLowerCase((*Words)[J]));
        if (Found == Position.constEnd())
            continue;
        const TVerseList Run = WordVerses(J);
        TVerseList &Into = Verses[size_t(*Found)];
        Into.insert(Into.end(), Run.begin(), Run.end());
    }
    std::vector<int32_t> Counts(Verses.size(), 0);
    for (size_t I = 0; I < Verses.size(); ++I) {
        TVerseList &List = Verses[I];
        std::sort(List.begin(), List.end());
        Counts[I] = int32_t(std::unique(List.begin(), List.end()) - List.begin());
    }
    return Counts;
}

double TLXBibleModule::CalcEnglishStopWordRatio(const QStringList &StopWords)
{
    if (StopWords.isEmpty())
        return 0;
    const TLXWordListPtr Words = WordList();
    int Found = 0;
    // The list holds lower-case words only.
    for (const QString &StopWord : StopWords)
        if (CollationIndexOf(*Words, AnsiLowerCase(StopWord)) >= 0)
            ++Found;
    return double(Found) / double(StopWords.size());
}

bool TLXBibleModule::NonEnglish()
{
    QMutexLocker Lock(&CritSecNonEnglish);
    if (!FNonEnglishCalculated) {
        FNonEnglish = CalcEnglishStopWordRatio(StopWordList().Words()) < 0.5;
        FNonEnglishCalculated = true;
    }
    return FNonEnglish;
}

// --- word counts

int32_t TLXBibleModule::ComputeVerseWordCount(int32_t Verse, bool WithStrongs) const
{
    TLXParsedStringLocations Locations;
    QStringList Words;
    SplitIntoWords(Locations, GetVerseText(Verse, WithStrongs), QueryWordSeparatorChars, Words, false, false, false);
    return int32_t(Words.size());
}

int32_t TLXBibleModule::GetVerseWordCount(int32_t Verse)
{
    if (Verse < 1 || Verse > NumberOfVerses())
        throw Exception(QStringLiteral("Verse number out of range"));
    const bool WithStrongs = ShowStrongs();
    QMutexLocker Lock(&CritSecGetVerseWordCount);
    int32_t &Cached = FVerseWordCount[WithStrongs][size_t(Verse - 1)];
    if (Cached == -1)
        Cached = ComputeVerseWordCount(Verse, WithStrongs);
    return Cached;
}

int32_t TLXBibleModule::GetBookWordCount(int32_t Book)
{
    if (Book < 1 || Book > NumberOfBooks())
        throw Exception(QStringLiteral("Book value out of range"));
    const bool WithStrongs = ShowStrongs();
    QMutexLocker Lock(&CritSecGetBookWordCount);
    int32_t &Cached = FBookWordCount[WithStrongs][size_t(Book - 1)];
    if (Cached == -1) {
        int32_t Sum = 0;
        QMutexLocker VerseLock(&CritSecGetVerseWordCount);
        for (int32_t V = GetBookFirstVerse(Book); V <= NumberOfVerses() && VerseRecord(V).Book == Book; ++V) {
            int32_t &Verse = FVerseWordCount[WithStrongs][size_t(V - 1)];
            if (Verse == -1)
                Verse = ComputeVerseWordCount(V, WithStrongs);
            Sum += Verse;
        }
        Cached = Sum;
    }
    return Cached;
}

int32_t TLXBibleModule::GetChapterWordCount(int32_t Book, int32_t Chapter)
{
    int32_t Sum = 0;
    const int32_t Last = GetVerseNum(Book, Chapter, 255);
    for (int32_t V = GetVerseNum(Book, Chapter, 1); V <= Last; ++V)
        Sum += GetVerseWordCount(V);
    return Sum;
}

// --- word tokens

std::shared_ptr<TWordTokenDictionary> TLXBibleModule::GetWordTokenDict(bool CaseSensitive)
{
    QMutexLocker Lock(&CritSecWordTokens);
    std::shared_ptr<TWordTokenDictionary> &Dict = CaseSensitive ? FWordTokensCaseSensitive : FWordTokensCaseInSensitive;
    if (!Dict)
        Dict = std::make_shared<TWordTokenDictionary>();
    return Dict;
}

std::vector<std::shared_ptr<const TWordTokenList>> &TLXBibleModule::VerseTokenSlots(bool CaseSensitive)
{
    auto &Slots = CaseSensitive ? FVerseWordTokensCaseSensitive : FVerseWordTokensCaseInsensitive;
    if (Slots.empty())
        Slots.resize(size_t(NumberOfVerses()));
    return Slots;
}

std::shared_ptr<const TWordTokenList> TLXBibleModule::GetVerseWordTokens(int32_t VerseNum, bool CaseSensitive)
{
    if (VerseNum < 1 || VerseNum > NumberOfVerses())
        throw Exception(QStringLiteral("GetVerseWordTokens verse number (%1) out of range.").arg(VerseNum));
    QMutexLocker Lock(&CritSecWordTokens);
    const std::shared_ptr<TWordTokenDictionary> Dict = GetWordTokenDict(CaseSensitive);
    std::shared_ptr<const TWordTokenList> &Slot = VerseTokenSlots(CaseSensitive)[size_t(VerseNum - 1)];
    if (!Slot) {
        auto Tokens = std::make_shared<TWordTokenList>();
        if (HasVerse(VerseNum)) {
            QString Text = GetVerseText(VerseNum);
            if (HasItalics()) {
                Text.remove(u'[');
                Text.remove(u']');
            }
            Text.remove(QLatin1String("<<"));
            Text.remove(QLatin1String(">>"));
            TextToWordTokens(Text, CaseSensitive, *Tokens, *Dict, true);
        }
        Slot = std::move(Tokens);
    }
    return Slot;
}

void TLXBibleModule::ClearWordTokenData()
{
    QMutexLocker Lock(&CritSecWordTokens);
    FWordTokensCaseSensitive.reset();
    FWordTokensCaseInSensitive.reset();
    FVerseWordTokensCaseSensitive.clear();
    FVerseWordTokensCaseInsensitive.clear();
}
