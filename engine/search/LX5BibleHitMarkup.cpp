// Hit counting and hit markup: phrase matching on the word list of a text, a bit per character for the marks.
#include "engine/search/LX5BibleHitMarkup.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"

#include <QStringView>

#include <algorithm>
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

TPassWords SplitPass(const QString &Copy, const TCharSet &Separators, bool SkipStrongs, bool HTMLMode)
{
    TPassWords P;
    SplitIntoWords(P.Locations, Copy, Separators, P.Words, SkipStrongs, HTMLMode, true);
    P.Lengths.resize(size_t(P.Words.size()));
    P.IsMarker.resize(size_t(P.Words.size()), false);
    for (qsizetype I = 0; I < P.Words.size(); ++I) {
        QString &W = P.Words[I];
        P.Lengths[size_t(I)] = int32_t(W.size());
        if (SkipStrongs || W.isEmpty() || (W[0] != QChar(2) && W[0] != QChar(3)))
            continue;
        P.IsMarker[size_t(I)] = true;
        int32_t Number = 0;
        // A marker that does not read as a number stays as it is and matches nothing.
        if (TryStrToInt(QStringView(W).mid(1, 5), Number))
            W = (W[0] == QChar(2) ? QStringLiteral("H") : QStringLiteral("G")) + QString::number(Number);
    }
    return P;
}

bool IsStopWord(const QString &Word)
{
    const TStopWordList &StopWords = StopWordList();
    return StopWords.Count() > 0 && StopWords.Contains(Word);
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

    TPhraseStarts(const QStringList &Words, const TLXSearchKeyNode &Node, bool SkipStrongsTokens, bool SkipStopWords)
    {
        const int N = int(Words.size());
        const bool StrongsWords =
            SkipStrongsTokens && std::any_of(Node.MatchSequence.begin(), Node.MatchSequence.end(), [](auto &Entry) {
                return !Entry.WordList.isEmpty() && IsStrongsToken(Entry.WordList.first());
            });
        std::vector<TMatch> Later(size_t(N) + 1);
        FAt.assign(size_t(N) + 1, TMatch());
        for (int T = Node.Count() - 1; T >= 0; --T) {
            const TLXSearchKeyMatchingWords &Entry = Node.MatchSequence[size_t(T)];
            const bool Last = T == Node.Count() - 1;
            FAt[size_t(N)] = TMatch();
            for (int P = N - 1; P >= 0; --P) {
                TMatch R;
                const QString &W = Words[P];
                if (Entry.WordList.isEmpty())
                    R = TMatch(); // an entry without words matches nothing, and nothing is passed over
                else if (EntryMatches(Entry, W)) {
                    if (!Last)
                        R = Later[size_t(P) + 1];
                    else if (Node.TranslatedFrom.isEmpty())
                        R = TMatch{true, P, -1, -1};
                    else if (StrongsAttachmentMatches(Words, P, Node.TranslatedFrom, R.FirstStrongs, R.LastStrongs))
                        R = TMatch{true, P, R.FirstStrongs, R.LastStrongs};
                    else
                        R = TMatch();
                } else if ((SkipStopWords && T > 0 && IsStopWord(W)) ||
                           (SkipStrongsTokens && !StrongsWords && IsStrongsToken(W))) {
                    R = FAt[size_t(P) + 1];
                }
                FAt[size_t(P)] = R;
            }
            if (T > 0)
                std::swap(Later, FAt);
        }
    }
    // The phrase matched from word Start on.
    const TMatch &At(int Start) const { return FAt[size_t(Start)]; }

private:
    static bool EntryMatches(const TLXSearchKeyMatchingWords &Entry, const QString &Word)
    {
        const QString &First = Entry.WordList.first();
        if (First == u"*")
            return true;
        if (First == QChar(1) && StopWordList().Count() > 0 && !StopWordList().Contains(Word))
            return true;
        return Entry.WordExistsBinSearch(Word);
    }
    std::vector<TMatch> FAt;
};

// For each character: the nearest "{" or "}" before it is a "{".
std::vector<bool> InsideFootnotes(const QString &Text)
{
    std::vector<bool> Inside(size_t(Text.size()), false);
    bool Open = false;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        Inside[size_t(I)] = Open;
        if (Text[I] == u'{')
            Open = true;
        else if (Text[I] == u'}')
            Open = false;
    }
    return Inside;
}

// Widens a hit on Strong's markers over the English words the markers tag.
void ExtendOverStrongs(const TPassWords &P, int &First, int &Last)
{
    const int Count = int(P.Words.size());
    if (P.IsMarker[size_t(Last)])
        while (Last + 1 < Count && P.IsMarker[size_t(Last + 1)])
            ++Last;
    while (First > 0 && P.IsMarker[size_t(First)])
        --First;
    if (!P.IsMarker[size_t(First)])
        while (First > 0 && !P.IsMarker[size_t(First - 1)])
            --First;
}

QString DescribeHit(const TPassWords &P, int First, int Last, int FirstStrongs, int LastStrongs, bool CaseSensitive)
{
    QString Words = P.Words.mid(First, Last - First + 1).join(u' ');
    if (!CaseSensitive)
        Words = AnsiLowerCase(Words);
    if (FirstStrongs >= 0) {
        Words += QLatin1String(" @");
        for (int I = FirstStrongs; I <= LastStrongs && I < P.Words.size(); ++I)
            Words += u' ' + P.Words[I];
    }
    return Words;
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

// Runs every key node over one pass's words; marks, locates and lists as asked. Count carries on across passes.
void MatchPass(const TMarkupRequest &R, const TPassWords &P, std::vector<bool> &Marks,
               const std::vector<bool> &InFootnote, int &Count)
{
    const int WordCount = int(P.Words.size());
    for (const TLXSearchKeyNode &Node : R.Keys.SearchNodes) {
        if (Node.Count() == 0 || Node.MatchSequence.front().WordList.isEmpty() || WordCount == 0)
            continue;
        const TPhraseStarts Starts(P.Words, Node, !R.SkipStrongs, R.Keys.SearchProperties.PhraseSkipStopWords);
        int Start = WordCount - Node.Count();
        while (Start >= 0) {
            const TPhraseStarts::TMatch &Hit = Starts.At(Start);
            if (!Hit.Found) {
                --Start;
                continue;
            }
            const int LastWord = Hit.LastWord, FirstStrongs = Hit.FirstStrongs, LastStrongs = Hit.LastStrongs;
            ++Count;
            int First = Start, Last = std::min(LastWord, WordCount - 1);
            const bool InNote = R.SkipFootnoteMatches && InFootnote[size_t(P.Locations[size_t(First)])];
            if (!InNote) {
                if (R.ExtendAllMatches || (R.ExtendStrongsMatches && First > 0 && P.IsMarker[size_t(First)]))
                    ExtendOverStrongs(P, First, Last);
                if (R.MatchLocations)
                    R.MatchLocations->push_back(P.Locations[size_t(First)]);
                if (R.MarkOnlyMatch == -1 || R.MarkOnlyMatch == Count - 1) {
                    const size_t From = size_t(P.Locations[size_t(First)]);
                    const size_t To =
                        std::min(Marks.size(), size_t(P.Locations[size_t(Last)] + P.Lengths[size_t(Last)]));
                    std::fill(Marks.begin() + qsizetype(From), Marks.begin() + qsizetype(std::max(From, To)), true);
                }
                if (R.MatchedWords)
                    R.MatchedWords->Add(
                        DescribeHit(P, First, Last, FirstStrongs, LastStrongs, R.MatchedWords->CaseSensitive()));
            }
            Start -= Node.Count();
        }
    }
}

bool StartsWithNoCase(QStringView Text, qsizetype At, QLatin1String Tag)
{
    return Text.mid(At).startsWith(Tag, Qt::CaseInsensitive);
}

// Where openings (true) and closings (false) go, in text order.
using TTagPositions = std::vector<std::pair<qsizetype, bool>>;

TTagPositions TagPositions(const QString &Text, const std::vector<bool> &Marks, bool SpanAware,
                           const std::vector<int32_t> &WordStarts)
{
    TTagPositions Tags;
    bool InRun = false;
    qsizetype I = 0;
    const qsizetype N = Text.size();
    while (I < N) {
        if (!Marks[size_t(I)]) {
            if (InRun)
                Tags.emplace_back(I, false);
            InRun = false;
            ++I;
            continue;
        }
        if (InRun && SpanAware && StartsWithNoCase(Text, I, QLatin1String("<span"))) {
            Tags.emplace_back(I, false);
            InRun = false;
            const qsizetype Close = Text.indexOf(u'>', I);
            I = Close < 0 ? N : Close + 1;
            continue;
        }
        if (InRun && SpanAware && StartsWithNoCase(Text, I, QLatin1String("</span"))) {
            Tags.emplace_back(I, false);
            InRun = false;
            const auto Next = std::upper_bound(WordStarts.begin(), WordStarts.end(), int32_t(I));
            I = Next == WordStarts.end() ? N : qsizetype(*Next);
            continue;
        }
        if (!InRun)
            Tags.emplace_back(I, true);
        InRun = true;
        ++I;
    }
    // A run still open at the end is closed, so the markup stays balanced.
    if (InRun)
        Tags.emplace_back(N, false);
    return Tags;
}

void InsertTags(QString &Text, const TTagPositions &Tags, const QString &OpenTag, const QString &CloseTag)
{
    qsizetype Opens = 0;
    for (const auto &Tag : Tags)
        Opens += Tag.second ? 1 : 0;
    const qsizetype Closes = qsizetype(Tags.size()) - Opens;
    QString Result;
    Result.reserve(Text.size() + Opens * OpenTag.size() + Closes * CloseTag.size());
    qsizetype From = 0;
    for (const auto &[At, Open] : Tags) {
        Result += QStringView(Text).mid(From, At - From);
        Result += Open ? OpenTag : CloseTag;
        From = At;
    }
    Result += QStringView(Text).mid(From);
    Text = Result;
}

} // namespace

int32_t TMatchedWordList::Counter(const QString &Item) const
{
    const auto Found = FItems.find(Item);
    return Found == FItems.end() ? 0 : Found->second;
}

QStringList TMatchedWordList::Items() const
{
    QStringList Result;
    Result.reserve(qsizetype(FItems.size()));
    for (const auto &Item : FItems)
        Result.append(Item.first);
    return Result;
}

int HighlightSearchMatches(QString &Text, const TCharSet &Separators, const TLXSearchKeysData &Keys,
                           const QString &OpenTag, const QString &CloseTag, TMatchLocations *MatchLocations,
                           bool SkipStrongs, bool HTMLMode, bool SkipFootnoteMatches, bool SearchFootnotes,
                           TMatchedWordList *MatchedWords, bool ExtendStrongsMatches, bool ExtendAllMatches,
                           int MarkOnlyMatch, bool SpanAware)
{
    if (Keys.SearchNodes.empty() || Text.isEmpty())
        return 0;
    const TMarkupRequest Request{Text,
                                 Keys,
                                 MatchLocations,
                                 SkipStrongs,
                                 SkipFootnoteMatches,
                                 MatchedWords,
                                 ExtendStrongsMatches,
                                 ExtendAllMatches,
                                 MarkOnlyMatch};
    std::vector<bool> Marks(size_t(Text.size()), false);
    const std::vector<bool> InFootnote = SkipFootnoteMatches ? InsideFootnotes(Text) : std::vector<bool>();
    int Count = 0;
    const TPassWords Main = SplitPass((SkipFootnoteMatches || SearchFootnotes) ? BlankOutFootnotes(Text) : Text,
                                      Separators, SkipStrongs, HTMLMode);
    MatchPass(Request, Main, Marks, InFootnote, Count);
    std::vector<int32_t> WordStarts(Main.Locations.begin(), Main.Locations.end());
    if (SearchFootnotes) {
        const TPassWords Notes = SplitPass(KeepOnlyFootnotes(Text), Separators, SkipStrongs, HTMLMode);
        MatchPass(Request, Notes, Marks, InFootnote, Count);
        WordStarts.insert(WordStarts.end(), Notes.Locations.begin(), Notes.Locations.end());
        std::sort(WordStarts.begin(), WordStarts.end());
    }
    if (!OpenTag.isEmpty() || !CloseTag.isEmpty()) {
        const TTagPositions Tags = TagPositions(Text, Marks, SpanAware, WordStarts);
        if (!Tags.empty())
            InsertTags(Text, Tags, OpenTag, CloseTag);
    }
    return Count;
}

int CountBibleSearchMatches(TLXBibleSearchDataStruct &SearchData, const TVerseList &Verses,
                            TMatchedWordList *MatchedWords)
{
    if (MatchedWords)
        MatchedWords->Reset(SearchData.Options.Contains(bsoCaseSensitive));
    TLXSearchKeysData &Keys = SearchData.SearchResultKeysData;
    if (Keys.SearchNodes.empty())
        return 0;
    if (!SearchData.Bible)
        throw Exception(QStringLiteral("No Bible module to count the search matches in."));
    TLXBibleModule &Bible = *SearchData.Bible;
    TSearchProperties &Properties = Keys.SearchProperties;
    const bool WantStrongs = Bible.StrongsAvailable() && SearchKeysContainStrongs(Keys);
    const bool RedOnly = Bible.HasRedletters() && SearchData.Options.Contains(bsoWordsOfChristOnly);
    const bool Footnotes = Properties.IncludeFootnotes;
    Properties.AllMatchOffsets.assign(size_t(BibleVerseCount), TMatchLocations());
    Properties.VerseMatchCounts.resize(size_t(BibleVerseCount), 0);
    int Total = 0;
    for (const auto Verse : Verses) {
        QString Text = Bible.GetVerseText(int32_t(Verse), WantStrongs, Footnotes, RedOnly);
        if (Verse < 1 || Verse > BibleVerseCount)
            throw Exception(QStringLiteral("Verse number (%1) out of range.").arg(Verse));
        if (RedOnly)
            Text = ExtractWordsOfChrist(Text);
        const int N = HighlightSearchMatches(Text, WordSeparatorChars, Keys, QString(), QString(),
                                             &Properties.AllMatchOffsets[size_t(Verse - 1)], !WantStrongs, false, false,
                                             Footnotes && Bible.HasFootnotes(), MatchedWords, true, false, -1, false);
        Properties.VerseMatchCounts[size_t(Verse - 1)] = N;
        Total += N;
    }
    Properties.MatchCount = Total;
    return Total;
}
