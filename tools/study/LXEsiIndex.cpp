// The English-Strong's index: classification, the search, the walk over the tagged text of the matching verses and
// the search texts of its items.
#include "tools/study/LXEsiIndex.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/core/LXThreadList.h"
#include "engine/search/LX5BibleHitMarkup.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "platform/SysUtils.h"

#include <QtConcurrent>

#include <algorithm>
#include <numeric>

namespace {

// Where a rendering stops when reading back from its match.
bool IsRenderingStop(QChar c)
{
    // Square brackets are no stops, so a rendering can contain them; GetSearchTextForItem takes
    // them out again before it writes a search text.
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
    // The length test comes first, so that a position near the start of the text does not index
    // before it.
    return at >= EsiTagLength && IsEsiTagMarker(text[at - EsiTagLength]);
}

// The number of one tag (the five characters after its marker); false when they do not read as a 16-bit number.
bool ReadTagNumber(QStringView digits, uint16_t &value)
{
    int32_t number = 0;
    // The range is checked before the cast, which would otherwise wrap: "07225" gives 7225, while
    // "99999" is refused.
    if (digits.size() != EsiTagLength - 1 || !TryStrToInt(digits, number) || number < 0 || number > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(number);
    return true;
}

// Makes the marker a printable digit for sorting: marker 2 with "00430" becomes "000430" and
// marker 3 with "02316" becomes "102316", so headings that begin with a Hebrew number come first.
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

// SameText's equality as a hash key: the text with ASCII letters in one case. A text already in that case is shared,
// not copied.
QString AsciiCase(const QString &text, bool upper)
{
    // Only the 26 ASCII letters change; accented letters stay as they are, so renderings that
    // differ in the case of such a letter get separate keys.
    const char16_t from = upper ? u'a' : u'A';
    const char16_t to = upper ? u'A' : u'a';
    const auto other = [from](QChar c) { return c.unicode() >= from && c.unicode() <= from + 25; };
    if (std::none_of(text.cbegin(), text.cend(), other))
        return text;
    QString changed = text;
    for (QChar &c : changed)
        if (other(c))
            c = QChar(c.unicode() - from + to);
    return changed;
}

// Two texts are equal for the callers when neither is less than the other, which here ignores case
// as CompareText does.
bool KeyLess(const QString &a, const QString &b)
{
    return CompareText(a, b) < 0;
}

} // namespace

// --- renderings and headings

TBooleanArray TLXEsiVerses::VersesBits() const
{
    // Verse n is bit n - 1. A number outside 1 to BibleVerseCount has no bit and is skipped.
    TBooleanArray bits(BibleVerseCount);
    for (const uint16_t verse : FVerses)
        if (verse >= 1 && verse <= BibleVerseCount)
            bits.SetItemValue(verse - 1, true);
    return bits;
}

// Needs the verses ascending and without repeats. A maxCount of 0 or less sets no limit. Verses 1,
// 2, 3 and 7 within one chapter give 1-3 and 7; with maxCount 1 they give 1-3 alone, and more is
// true because verse 7 is left over.
TVerseRangeList TLXEsiVerses::VerseRangeList(int maxCount, bool &more) const
{
    TVerseRangeList ranges;
    size_t at = 0;
    while (at < FVerses.size() && (maxCount <= 0 || static_cast<int>(ranges.size()) < maxCount)) {
        TVerseRange range{FVerses[at], FVerses[at]};
        // As the bit-set form: a range goes on over consecutive verses up to the end of a chapter.
        while (at + 1 < FVerses.size() && FVerses[at + 1] == range.Last + 1 && !IsLastVerseOfChapter(range.Last)) {
            ++range.Last;
            ++at;
        }
        ranges.push_back(range);
        ++at;
    }
    more = at < FVerses.size();
    return ranges;
}

TLXEsiIndexItems::TLXEsiIndexItems(const QString &rawStrongs)
{
    // Reads one tag per step. An unreadable tag ends the reading but keeps the numbers before it,
    // and a remainder shorter than a tag is ignored.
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
        total += item.Detail.Count();
    return total;
}

// Renderings that differ only in ASCII case share one item, which keeps the spelling met first:
// "God" followed by "god" counts twice under "God".
void TLXEsiIndexItems::AddMatch(const QString &rendering, int32_t verse)
{
    Add(verse);
    const QString key = AsciiCase(rendering, false);
    auto found = FItemOf.constFind(key);
    if (found == FItemOf.cend()) {
        // The size before the push is the index the new item will get, so the insert has to come
        // first.
        found = FItemOf.insert(key, FItems.size());
        FItems.push_back(TItem{rendering, {}});
    }
    FItems[*found].Detail.AddMatch(verse);
}

// Sorts by falling count, then by name. The map holds positions that the sort makes wrong, so it
// is emptied; a match added afterwards would open a second item for a known rendering, so this
// must come after the last AddMatch.
void TLXEsiIndexItems::SortByCount()
{
    FItemOf.clear();
    std::stable_sort(FItems.begin(), FItems.end(), [](const TItem &a, const TItem &b) {
        if (a.Detail.Count() != b.Detail.Count())
            return a.Detail.Count() > b.Detail.Count();
        return CompareText(a.Rendering, b.Rendering) < 0;
    });
}

// Finds the first tag at or after the match, widens it to the whole run of adjoining tags, then
// reads back to the previous tag or punctuation. With # as the marker, "In the beginning#07225
// God#00430" matched at "beginning" gives "In the beginning"; matched at "God" it stops right
// after the first tag, skips the blank and gives "God". False means that no tag follows the match.
bool EsiRenderingAt(const QString &text, qsizetype at, QString &rendering, qsizetype &runStart, qsizetype &runEnd)
{
    qsizetype marker = at;
    while (marker < text.size() && !IsEsiTagMarker(text[marker]))
        ++marker;
    if (marker >= text.size())
        return false;
    runStart = marker;
    // The marker found may belong to a later tag of the run when the match itself lies inside the
    // run, so the start is looked for backwards as well.
    while (runStart >= EsiTagLength && IsEsiTagMarker(text[runStart - EsiTagLength]))
        runStart -= EsiTagLength;
    runEnd = marker + EsiTagLength;
    while (runEnd < text.size() && IsEsiTagMarker(text[runEnd]))
        runEnd += EsiTagLength;
    // A last tag cut short by the end of the text would put the end past it.
    runEnd = std::min(runEnd, text.size());

    // A match on or inside the run is moved to the character before it. When the run opens the
    // text this gives -1, which skips the block below and is raised to 0 afterwards.
    qsizetype start = std::min(at, runStart - 1);
    if (start > 0) {
        while (start > 0 && !DirectlyAfterTag(text, start) && !IsRenderingStop(text[start]))
            --start;
        // The backward walk may have halted on a stop or a blank, which is not part of the
        // rendering. If nothing else precedes the run, start reaches runStart and "_" stands for
        // the empty rendering.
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
    // The order of the tests matters: a text that is a Strong's query as a whole is accepted
    // first, and only then does a number or "@" among other words make it an error. "love" becomes
    // "love @*"; the caller must have trimmed the text.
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

// A heading with Hebrew 853 and Greek 25 would give "H853 G25", quotes included.
QString TLXEsiIndex::QuotedNumbers(const TLXEsiStrongsNumbers &numbers)
{
    QStringList written;
    for (const TLXEsiStrongsNumber &number : numbers)
        written << (number.Hebrew ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(number.Value);
    return u'"' + written.join(u' ') + u'"';
}

// Leaves the search id and the counter pointer alone: Collate sets them before it calls this, and
// StillCurrent needs them afterwards.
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
    FHeadOf.clear();
}

// Without a counter the search cannot be overtaken. The walk asks this from pool threads while the
// owner may change the counter, hence the atomic load.
bool TLXEsiIndex::StillCurrent() const
{
    return FShouldContinueCheck == nullptr || FShouldContinueCheck->load() == FSearchID;
}

// Runs the steps in order: classify the text, search, build the headings from the verses found,
// sort each heading's renderings. FSearchCompleted becomes true only at the very end, so it stays
// false after a text that cannot be searched, an overtaken search or an exception, which goes on
// to the caller.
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
    for (THead &head : FIndex) {
        if (!StillCurrent())
            break;
        head.Items->SortByCount();
    }
    // An overtaken search may have left a partly built index at any of the steps above; it is
    // thrown away as a whole.
    if (!StillCurrent()) {
        Clear();
        return;
    }
    FSearchCompleted = true;
}

void TLXEsiIndex::BuildHeadings(const TLXBibleModule &bible)
{
    FTotalMatchCount = 0;
    TSearchProperties &properties = FSearchData.SearchResultKeysData.SearchProperties;
    // Verse n has its count at n - 1. These counts lie inside the search data that the blocks
    // read, so they are written only before the walk starts and after it has ended.
    properties.VerseMatchCounts.assign(BibleVerseCount, 0);
    // The verses are read and matched in blocks on the search pool (a common word has tens of thousands of them),
    // then added in verse order, so that the index is the one a walk verse by verse builds.
    const size_t blockCount = (FMatchingVerses.size() + WalkBlockVerses - 1) / WalkBlockVerses;
    // Sized once in advance: each block writes to its own element, which needs no lock and never
    // moves.
    std::vector<TEsiBlockFindings> findings(blockCount);
    const auto walkBlock = [&](size_t block) {
        try {
            WalkBlock(bible, block, findings[block]);
        } catch (...) {
            // Kept with its block and thrown again on the calling thread, so that with several
            // failures the earliest block's error is the one reported.
            findings[block].Error = std::current_exception();
        }
    };
    if (blockCount <= 2) {
        for (size_t block = 0; block < blockCount; ++block)
            walkBlock(block);
    } else {
        std::vector<size_t> blocks(blockCount);
        std::iota(blocks.begin(), blocks.end(), size_t(0));
        // Returns only when the blocks are done, so the local variables that walkBlock refers to
        // outlive their use.
        QtConcurrent::blockingMap(&SearchThreadPool(), blocks, walkBlock);
    }
    TMatchedWordList matched(false);
    for (const TEsiBlockFindings &block : findings) {
        if (block.Error)
            std::rethrow_exception(block.Error);
        // Adding the findings of a common word takes as long as walking them: a newer search stops it too.
        if (block.Stopped || !StillCurrent())
            return;
        for (const TEsiVerseFindings &verse : block.Verses) {
            properties.VerseMatchCounts[verse.Verse - 1] = verse.Count;
            FTotalMatchCount += verse.Count;
            for (const TEsiMatchFinding &match : verse.Matches)
                HeadingFor(match.Run).AddMatch(match.Rendering, verse.Verse);
        }
        for (const QString &item : block.Matched)
            matched.Add(item);
    }
    // The positions in the map are wrong once the headings are sorted, so HeadingFor must not be
    // called for known runs after this.
    FHeadOf.clear();
    std::stable_sort(FIndex.begin(), FIndex.end(),
                     [](const THead &a, const THead &b) { return KeyLess(a.Key, b.Key); });
    TakeMatchedStrings(matched.Items());
}

// Runs on several threads at once, so it changes nothing in the index and writes only to its own
// findings.
void TLXEsiIndex::WalkBlock(const TLXBibleModule &bible, size_t block, TEsiBlockFindings &findings) const
{
    TMatchedWordList matched(false);
    const size_t end = std::min(FMatchingVerses.size(), (block + 1) * WalkBlockVerses);
    for (size_t i = block * WalkBlockVerses; i < end; ++i) {
        if (!StillCurrent()) {
            findings.Stopped = true;
            return;
        }
        const int32_t verse = FMatchingVerses[i];
        QString text = bible.GetVerseText(verse, true);
        TMatchLocations locations;
        TEsiVerseFindings found;
        found.Verse = verse;
        found.Count =
            HighlightSearchMatches(text, WordSeparatorChars, FSearchData.SearchResultKeysData, QString(), QString(),
                                   &locations, false, false, false, false, &matched, false, false, -1, false);
        for (const int32_t at : locations) {
            QString rendering;
            qsizetype runStart = 0, runEnd = 0;
            // A match without a tag after it gets no heading but stays in the verse's count, so
            // the total can exceed the matches listed under the headings.
            if (!EsiRenderingAt(text, at, rendering, runStart, runEnd))
                continue;
            found.Matches.push_back({text.mid(runStart, runEnd - runStart), std::move(rendering)});
        }
        // Keeps the verse number a valid index for the count array in BuildHeadings.
        if (verse >= 1 && verse <= BibleVerseCount)
            findings.Verses.push_back(std::move(found));
    }
    findings.Matched = matched.Items();
}

// The whole run is the key, so a word tagged with two numbers has a heading apart from those of
// either number alone. The returned reference survives further headings, because growing the
// vector moves the pointers and not the items they own.
TLXEsiIndexItems &TLXEsiIndex::HeadingFor(const QString &run)
{
    const QString runKey = AsciiCase(run, true);
    auto found = FHeadOf.constFind(runKey);
    if (found == FHeadOf.cend()) {
        found = FHeadOf.insert(runKey, FIndex.size());
        FIndex.push_back(THead{HeadingKey(run), std::make_unique<TLXEsiIndexItems>(run)});
    }
    return *FIndex[*found].Items;
}

// Builds a sorted list without repeats. For an English search only the word before "@" is kept,
// and an item without "@" is passed over.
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
        // The place found holds the first string not less than the word; if the word is not less
        // than it either, both are the same text apart from case and the word is dropped.
        if (place == strings.end() || KeyLess(word, *place))
            strings.insert(place, word);
    }
    FMatchedStrings = strings;
}

// For an English search of "God" and heading H430, strongsOnly gives "H430" in quotes, item -1
// gives God @ "H430", and a rendering gives "God" @ "H430". strongsOnly ignores the item index,
// and an index out of range gives an empty text.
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
