// The English-Strong's index: classification, the search, the walk over the tagged text of the matching verses and
// the search texts of its items.
#include "tools/study/LXEsiIndex.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"

#include <algorithm>

namespace {

// Where a rendering stops when reading back from its match.
bool IsRenderingStop(QChar c)
{
    switch (c.unicode()) {
    case u'!':
    case u'(':
    case u')':
    case u',':
    case u'.':
    case u':':
    case u';':
    case u'<':
    case u'>':
    case u'?':
        return true;
    default:
        return false;
    }
}

// Whether the character six before at is a tag marker: at is the first position after a tag.
bool DirectlyAfterTag(const QString &text, qsizetype at)
{
    return at >= EsiTagLength && IsEsiTagMarker(text[at - EsiTagLength]);
}

// The number of one tag (the five characters after its marker); false when they do not read as a 16-bit number.
bool ReadTagNumber(QStringView digits, uint16_t &value)
{
    int32_t number = 0;
    if (digits.size() != EsiTagLength - 1 || !TryStrToInt(digits, number) || number < 0 || number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

QString HeadingKey(const QString &run)
{
    QString key = run;
    for (QChar &c : key) {
        if (c.unicode() == 2)
            c = u'0';
        else if (c.unicode() == 3)
            c = u'1';
    }
    return key;
}

bool KeyLess(const QString &a, const QString &b)
{
    return CompareText(a, b) < 0;
}

} // namespace

// --- renderings and headings

TVerseList TLXEsiIndexItemDetail::VerseList() const
{
    return BitsToVerseList(FVerses);
}

TVerseRangeList TLXEsiIndexItemDetail::VerseRangeList() const
{
    bool more = false;
    return BitsToVerseRanges(FVerses, more, 0);
}

void TLXEsiIndexItemDetail::AddMatch(int32_t verse)
{
    FVerses.SetItemValue(verse - 1, true);
    ++FCount;
}

TLXEsiIndexItems::TLXEsiIndexItems(const QString &rawStrongs)
{
    for (qsizetype at = 0; at + EsiTagLength <= rawStrongs.size(); at += EsiTagLength) {
        TLXEsiStrongsNumber number;
        if (!ReadTagNumber(QStringView(rawStrongs).mid(at + 1, EsiTagLength - 1), number.Value))
            break;
        number.Hebrew = rawStrongs[at].unicode() == 2;
        FStrongsNumbers.push_back(number);
    }
}

int32_t TLXEsiIndexItems::MatchCount() const
{
    int32_t total = 0;
    for (const TItem &item : FItems)
        total += item.Detail->Count();
    return total;
}

TVerseList TLXEsiIndexItems::VerseList() const
{
    return BitsToVerseList(FVerses);
}

TVerseRangeList TLXEsiIndexItems::VerseRangeList() const
{
    bool more = false;
    return BitsToVerseRanges(FVerses, more, 0);
}

void TLXEsiIndexItems::AddMatch(const QString &rendering, int32_t verse)
{
    FVerses.SetItemValue(verse - 1, true);
    auto found = std::find_if(FItems.begin(), FItems.end(),
                              [&rendering](const TItem &item) { return SameText(item.Rendering, rendering); });
    if (found == FItems.end()) {
        FItems.push_back(TItem{rendering, std::make_unique<TLXEsiIndexItemDetail>()});
        found = std::prev(FItems.end());
    }
    found->Detail->AddMatch(verse);
}

void TLXEsiIndexItems::SortByCount()
{
    std::stable_sort(FItems.begin(), FItems.end(), [](const TItem &a, const TItem &b) {
        if (a.Detail->Count() != b.Detail->Count())
            return a.Detail->Count() > b.Detail->Count();
        return CompareText(a.Rendering, b.Rendering) < 0;
    });
}

bool EsiRenderingAt(const QString &text, qsizetype at, QString &rendering, qsizetype &runStart, qsizetype &runEnd)
{
    qsizetype marker = at;
    while (marker < text.size() && !IsEsiTagMarker(text[marker]))
        ++marker;
    if (marker >= text.size())
        return false;
    runStart = marker;
    while (runStart >= EsiTagLength && IsEsiTagMarker(text[runStart - EsiTagLength]))
        runStart -= EsiTagLength;
    runEnd = marker + EsiTagLength;
    while (runEnd < text.size() && IsEsiTagMarker(text[runEnd]))
        runEnd += EsiTagLength;
    runEnd = std::min(runEnd, text.size());

    qsizetype start = std::min(at, runStart - 1);
    if (start > 0) {
        while (start > 0 && !DirectlyAfterTag(text, start) && !IsRenderingStop(text[start]))
            --start;
        while (start < runStart && (text[start] == u' ' || IsRenderingStop(text[start])))
            ++start;
    }
    start = std::max<qsizetype>(start, 0);
    rendering = start < runStart ? text.mid(start, runStart - start) : QStringLiteral("_");
    return true;
}

// --- the index

TLXEsiSearchType TLXEsiIndex::Classify(const QString &trimmedText, QString &searchText)
{
    searchText = trimmedText;
    if (trimmedText.isEmpty())
        return esiError;
    if (IsStrongsNumberQuery(trimmedText))
        return esiStrongs;
    if (trimmedText.contains(u'@') || ContainsStrongsNumber(trimmedText))
        return esiError;
    searchText = trimmedText + QStringLiteral(" @*");
    return esiEnglish;
}

QString TLXEsiIndex::QuotedNumbers(const TLXEsiStrongsNumbers &numbers)
{
    QStringList written;
    for (const TLXEsiStrongsNumber &number : numbers)
        written << (number.Hebrew ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(number.Value);
    return u'"' + written.join(u' ') + u'"';
}

void TLXEsiIndex::Clear()
{
    FEnglishRootSearch.clear();
    FSearchType = esiError;
    FMatchingVerses.clear();
    FSearchData = TLXBibleSearchDataStruct();
    FSearchCompleted = false;
    FTotalVerseCount = 0;
    FTotalMatchCount = 0;
    FMatchedStrings.clear();
    FIndex.clear();
}

bool TLXEsiIndex::StillCurrent() const
{
    return FShouldContinueCheck == nullptr || FShouldContinueCheck->load() == FSearchID;
}

void TLXEsiIndex::Collate(const TLXBibleModule &bible, const TVerseRangeList &ranges, TLXBibleSearchOptions options,
                          const QString &rawSearchText, int64_t searchId, const std::atomic<int64_t> *continueSearchId)
{
    FSearchID = searchId;
    FShouldContinueCheck = continueSearchId;
    // However the collation ends, the owner's counter is not read afterwards.
    struct TForget
    {
        TLXEsiIndex &Index;
        ~TForget() { Index.FShouldContinueCheck = nullptr; }
    } forget{*this};

    Clear();
    const QString text = Trim(rawSearchText);
    QString searchText;
    FSearchType = Classify(text, searchText);
    if (FSearchType == esiError)
        return;
    if (FSearchType == esiEnglish)
        FEnglishRootSearch = text;
    FSearchData.Text = searchText;
    FSearchData.Evaluate = FSearchType == esiEnglish;
    FSearchData.Options = options;
    FSearchData.Ranges = ranges;
    FSearchData.Bible = &bible;
    TShouldContinueSearch shouldContinue;
    if (FShouldContinueCheck)
        shouldContinue = [this](const TLXBibleModule *, bool &go) { go = StillCurrent(); };
    FMatchingVerses = RunBibleSearch(FSearchData, shouldContinue);
    FTotalVerseCount = static_cast<int32_t>(FMatchingVerses.size());
    if (StillCurrent())
        BuildHeadings(bible);
    if (!StillCurrent()) {
        Clear();
        return;
    }
    for (THead &head : FIndex)
        head.Items->SortByCount();
    FSearchCompleted = true;
}

void TLXEsiIndex::BuildHeadings(const TLXBibleModule &bible)
{
    FTotalMatchCount = 0;
    TSearchProperties &properties = FSearchData.SearchResultKeysData.SearchProperties;
    properties.VerseMatchCounts.assign(BibleVerseCount, 0);
    TMatchedWordList matched(false);
    for (const uint16_t verse : FMatchingVerses) {
        if (!StillCurrent())
            return;
        QString text = bible.GetVerseText(verse, true);
        TMatchLocations locations;
        const int count =
            HighlightSearchMatches(text, WordSeparatorChars, FSearchData.SearchResultKeysData, QString(), QString(),
                                   &locations, false, false, false, false, &matched, false, false, -1, false);
        if (verse >= 1 && verse <= BibleVerseCount)
            properties.VerseMatchCounts[verse - 1] = count;
        FTotalMatchCount += count;
        AddVerseMatches(text, locations, verse);
    }
    TakeMatchedStrings(matched.Items());
}

void TLXEsiIndex::AddVerseMatches(const QString &text, const TMatchLocations &locations, int32_t verse)
{
    for (const int32_t at : locations) {
        QString rendering;
        qsizetype runStart = 0, runEnd = 0;
        if (!EsiRenderingAt(text, at, rendering, runStart, runEnd))
            continue;
        HeadingFor(text.mid(runStart, runEnd - runStart)).AddMatch(rendering, verse);
    }
}

TLXEsiIndexItems &TLXEsiIndex::HeadingFor(const QString &run)
{
    const QString key = HeadingKey(run);
    auto at = std::lower_bound(FIndex.begin(), FIndex.end(), key,
                               [](const THead &head, const QString &k) { return KeyLess(head.Key, k); });
    if (at == FIndex.end() || KeyLess(key, at->Key))
        at = FIndex.insert(at, THead{key, std::make_unique<TLXEsiIndexItems>(run)});
    return *at->Items;
}

void TLXEsiIndex::TakeMatchedStrings(const QStringList &matched)
{
    QStringList strings;
    for (const QString &item : matched) {
        QString word = item;
        if (FSearchType == esiEnglish) {
            const qsizetype at = item.indexOf(u'@');
            if (at < 0)
                continue;
            word = Trim(QStringView(item).left(at));
        }
        const auto place = std::lower_bound(strings.begin(), strings.end(), word, KeyLess);
        if (place == strings.end() || KeyLess(word, *place))
            strings.insert(place, word);
    }
    FMatchedStrings = strings;
}

QString TLXEsiIndex::GetSearchTextForItem(int indexHead, int indexItem, bool strongsOnly) const
{
    if (indexHead < 0 || indexHead >= Count())
        return QString();
    const TLXEsiIndexItems &head = IndexHeads(indexHead);
    const QString numbers = QuotedNumbers(head.StrongsNumbers());
    if (strongsOnly || indexItem == -1) {
        if (strongsOnly || FSearchType == esiStrongs)
            return numbers;
        return FEnglishRootSearch + QStringLiteral(" @ ") + numbers;
    }
    if (indexItem < 0 || indexItem >= head.Count())
        return QString();
    QString rendering = head.Items(indexItem);
    rendering.remove(u'[');
    rendering.remove(u']');
    return QStringLiteral("\"%1\" @ %2").arg(rendering, numbers);
}
