// Hits of search keys in one text and in the verses of a result: counts, positions, markup and matched words.
#include "engine/search/LX5BibleHitMarkup.h"

#include "engine/bible/LX5Bible.h"
#include "tests/engine/search/BibleSearchTestSupport.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

namespace {

// Each word may list its forms separated by "|".
TLXSearchKeyNode NodeOf(std::initializer_list<const char *> Words)
{
    TLXSearchKeyNode Node;
    for (const char *Word : Words) {
        Node.GrowSequence();
        for (const QString &Form : QString::fromUtf8(Word).split(u'|'))
            Node.MatchSequence.back().AddWord(Form);
    }
    return Node;
}

TLXSearchKeysData KeysOf(std::initializer_list<TLXSearchKeyNode> Nodes)
{
    TLXSearchKeysData Keys;
    Keys.SearchNodes.assign(Nodes.begin(), Nodes.end());
    return Keys;
}

struct TMarkup
{
    QString Text;
    int Count = 0;
    TMatchLocations Locations;
};

struct TMarkupOptions
{
    bool SkipStrongs = false;
    bool HTMLMode = false;
    bool SkipFootnoteMatches = false;
    bool SearchFootnotes = false;
    bool ExtendStrongs = true;
    int MarkOnlyMatch = -1;
    bool SpanAware = false;
};

TMarkup Mark(const QString &Text, const TLXSearchKeysData &Keys, TMarkupOptions O = {},
             TMatchedWordList *Words = nullptr)
{
    TMarkup M{Text, 0, {}};
    M.Count = HighlightSearchMatches(M.Text, WordSeparatorChars, Keys, QStringLiteral("<b>"), QStringLiteral("</b>"),
                                     &M.Locations, O.SkipStrongs, O.HTMLMode, O.SkipFootnoteMatches, O.SearchFootnotes,
                                     Words, O.ExtendStrongs, false, O.MarkOnlyMatch, O.SpanAware);
    return M;
}

const QChar H(2);
const QChar G(3);

} // namespace

TEST(HitMarkup, APhraseTwiceIsFoundLastFirstAndMarkOnlyMatchPicksOne)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"In|in", "the", "beginning"})});
    const QString Text = QStringLiteral("In the beginning was the Word; in the beginning.");
    const TMarkup All = Mark(Text, Keys);
    EXPECT_EQ(All.Count, 2);
    EXPECT_EQ(All.Locations, (TMatchLocations{31, 0}));
    EXPECT_EQ(All.Text, "<b>In the beginning</b> was the Word; <b>in the beginning</b>.");
    const TMarkup Later = Mark(Text, Keys, {.MarkOnlyMatch = 0});
    EXPECT_EQ(Later.Count, 2);
    EXPECT_EQ(Later.Locations, (TMatchLocations{31, 0}));
    EXPECT_EQ(Later.Text, "In the beginning was the Word; <b>in the beginning</b>.");
    EXPECT_EQ(Mark(Text, Keys, {.MarkOnlyMatch = 1}).Text, "<b>In the beginning</b> was the Word; in the beginning.");
    EXPECT_EQ(Mark(Text, Keys, {.MarkOnlyMatch = 5}).Text, Text);
}

TEST(HitMarkup, NodesCountInTurnAndHitsOfOneNodeNeverOverlap)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"a", "a"}), NodeOf({"c"})});
    const TMarkup M = Mark(QStringLiteral("a a a c"), Keys);
    EXPECT_EQ(M.Count, 2);
    EXPECT_EQ(M.Locations, (TMatchLocations{2, 6}));
    EXPECT_EQ(M.Text, "a <b>a a</b> <b>c</b>");
    // The blank between two hits is no part of either.
    EXPECT_EQ(Mark(QStringLiteral("c c"), KeysOf({NodeOf({"c"})})).Text, "<b>c</b> <b>c</b>");
}

TEST(HitMarkup, NothingToFindLeavesTheTextAlone)
{
    const QString Text = QStringLiteral("the heaven and the earth");
    EXPECT_EQ(Mark(Text, TLXSearchKeysData()).Count, 0);
    EXPECT_EQ(Mark(QString(), KeysOf({NodeOf({"the"})})).Count, 0);
    TLXSearchKeysData EmptyEntry = KeysOf({NodeOf({"the"})});
    EmptyEntry.SearchNodes.front().MatchSequence.front().WordList.clear();
    EmptyEntry.SearchNodes.emplace_back();
    const TMarkup M = Mark(Text, EmptyEntry);
    EXPECT_EQ(M.Count, 0);
    EXPECT_EQ(M.Text, Text);
    EXPECT_TRUE(M.Locations.empty());
    // Without tags the text is never rebuilt.
    QString Same = Text;
    EXPECT_EQ(HighlightSearchMatches(Same, WordSeparatorChars, KeysOf({NodeOf({"earth"})}), QString(), QString(),
                                     nullptr, false, false, false, false, nullptr, true, false, -1, false),
              1);
    EXPECT_EQ(Same, Text);
}

TEST(HitMarkup, AStrongsHitCoversTheWordsItTagsAndItsMarker)
{
    const QString Text = QStringLiteral("In the beginning") + H + "07225 God" + H + "00430 created" + H + "01254";
    const TMarkup M = Mark(Text, KeysOf({NodeOf({"H430"})}));
    EXPECT_EQ(M.Count, 1);
    EXPECT_EQ(M.Locations, TMatchLocations{23});
    EXPECT_EQ(M.Text, QStringLiteral("In the beginning") + H + "07225 <b>God" + H + "00430</b> created" + H + "01254");
    // Without the extension only the marker is marked.
    const TMarkup Bare = Mark(Text, KeysOf({NodeOf({"H430"})}), {.ExtendStrongs = false});
    EXPECT_EQ(Bare.Locations, TMatchLocations{26});
    EXPECT_EQ(Bare.Text,
              QStringLiteral("In the beginning") + H + "07225 God<b>" + H + "00430</b> created" + H + "01254");
    // A phrase tagged by one number is covered whole; following markers of the same words come along.
    const QString Tagged = QStringLiteral("Jesus") + G + "02424 wept" + G + "01145" + G + "09999 sore";
    EXPECT_EQ(Mark(Tagged, KeysOf({NodeOf({"G1145"})})).Text,
              QStringLiteral("Jesus") + G + "02424 <b>wept" + G + "01145" + G + "09999</b> sore");
    // Words of a phrase pass over markers between them; with SkipStrongs the markers are no words at all.
    EXPECT_EQ(Mark(Text, KeysOf({NodeOf({"beginning", "God"})})).Text,
              QStringLiteral("In the <b>beginning") + H + "07225 God</b>" + H + "00430 created" + H + "01254");
    EXPECT_EQ(Mark(Text, KeysOf({NodeOf({"H430"})}), {.SkipStrongs = true}).Count, 0);
}

TEST(HitMarkup, MatchedWordsListEachSequenceOnceWithItsCount)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"Lord|lord|LORD"})});
    TMatchedWordList Words(false);
    Mark(QStringLiteral("The Lord is my light; the lord, O LORD"), Keys, {}, &Words);
    EXPECT_EQ(Words.Items(), QStringList{"lord"});
    EXPECT_EQ(Words.Counter(QStringLiteral("lord")), 3);
    TMatchedWordList Exact(true);
    Mark(QStringLiteral("The Lord, the lord, O LORD"), Keys, {}, &Exact);
    EXPECT_EQ(Exact.Items(), (QStringList{"LORD", "Lord", "lord"}));

    // The Strong's numbers behind an "@" operator follow the words.
    TLXSearchKeysData Agape = KeysOf({NodeOf({"love"})});
    Agape.SearchNodes.front().TranslatedFrom = QStringList{"G26"};
    TMatchedWordList Tagged(false);
    const TMarkup M = Mark(QStringLiteral("God is love") + G + "00026, love" + G + "05368", Agape, {}, &Tagged);
    EXPECT_EQ(M.Count, 1);
    EXPECT_EQ(Tagged.Items(), QStringList{"love @ G26"});
}

TEST(HitMarkup, FootnoteHitsAreSearchedOrSkippedAsAsked)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"love"})});
    const QString Text = QStringLiteral("love one another{Or, love your neighbour}");
    const TMarkup Searched = Mark(Text, Keys, {.SearchFootnotes = true});
    EXPECT_EQ(Searched.Count, 2);
    EXPECT_EQ(Searched.Locations, (TMatchLocations{0, 21}));
    EXPECT_EQ(Searched.Text, "<b>love</b> one another{Or, <b>love</b> your neighbour}");
    const TMarkup Skipped = Mark(Text, Keys, {.SkipFootnoteMatches = true});
    EXPECT_EQ(Skipped.Count, 1);
    EXPECT_EQ(Skipped.Locations, TMatchLocations{0});
    // Both: the footnote's hit is counted but neither located nor marked.
    const TMarkup Counted = Mark(Text, Keys, {.SkipFootnoteMatches = true, .SearchFootnotes = true});
    EXPECT_EQ(Counted.Count, 2);
    EXPECT_EQ(Counted.Locations, TMatchLocations{0});
    EXPECT_EQ(Counted.Text, "<b>love</b> one another{Or, love your neighbour}");
    // Neither: the text is searched as it stands, footnotes included.
    EXPECT_EQ(Mark(Text, Keys).Count, 2);
}

TEST(HitMarkup, SpanAwareMarkupNeverEnclosesASpanBoundary)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"in", "the", "beginning"})});
    const QString Page = QStringLiteral("<html><body>in <SPAN class=\"x\">the</span> beginning</body></html>");
    const TMarkup M = Mark(Page, Keys, {.HTMLMode = true, .SpanAware = true});
    EXPECT_EQ(M.Count, 1);
    EXPECT_EQ(M.Text, "<html><body><b>in </b><SPAN class=\"x\"><b>the</b></span> <b>beginning</b></body></html>");
    const TMarkup Plain = Mark(Page, Keys, {.HTMLMode = true});
    EXPECT_EQ(Plain.Text, "<html><body><b>in <SPAN class=\"x\">the</span> beginning</b></body></html>");
    // A tag without its ">" ends the run and the walk.
    const TMarkup Broken = Mark(QStringLiteral("in the <span beginning"), Keys, {.SpanAware = true});
    EXPECT_EQ(Broken.Count, 0);
}

TEST(HitMarkup, HostileTextsStayInsideTheTextAndFinish)
{
    const TLXSearchKeysData Keys = KeysOf({NodeOf({"the", "*"}), NodeOf({"H1"})});
    const QString Cases[] = {
        QString(H),
        QStringLiteral("the") + G,
        QStringLiteral("the") + H + "12",
        QStringLiteral("the ") + H + "$zzzz the",
        QStringLiteral("{{{the}}} the {"),
        QStringLiteral("<span the </span the"),
        QString(u'\0') + QStringLiteral("the the"),
    };
    for (const QString &Text : Cases) {
        const TMarkup M = Mark(Text, Keys, {.SearchFootnotes = true, .SpanAware = true});
        for (const int32_t At : M.Locations)
            EXPECT_TRUE(At >= 0 && At < Text.size()) << Text.toStdString();
        EXPECT_EQ(Mark(Text, Keys, {.SkipFootnoteMatches = true}).Count >= 0, true);
    }
    // A long run of stop words after a first word that matches everywhere.
    QString Long;
    for (int I = 0; I < 4000; ++I)
        Long += QStringLiteral("the ");
    TLXSearchKeysData Skipping = KeysOf({NodeOf({"the", "end"})});
    Skipping.SearchProperties.PhraseSkipStopWords = true;
    // Stop words are passed over between terms, so every other "the" starts a hit ending on "end".
    EXPECT_EQ(Mark(Long + "end", Skipping).Count, 2000);
}

// The hits found for every start at once agree with the search's phrase matcher tried at each start.
TEST(HitMarkup, HitsAgreeWithThePhraseMatcherOfTheSearch)
{
    const QString Vocabulary[] = {QStringLiteral("the"), QStringLiteral("and"),   QStringLiteral("love"),
                                  QStringLiteral("God"), QStringLiteral("light"), QString(G) + "00026",
                                  QString(H) + "00430"};
    const TLXSearchKeyNode Nodes[] = {
        NodeOf({"love", "God"}), NodeOf({"the", "love"}),  NodeOf({"love", "*", "light"}), NodeOf({"G26"}),
        NodeOf({"God", "H430"}), NodeOf({"\x01", "love"}), NodeOf({"the", "the"}),
    };
    uint32_t Seed = 12345;
    const auto Next = [&Seed](uint32_t Range) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % Range;
    };
    for (int Round = 0; Round < 300; ++Round) {
        QString Text;
        const uint32_t Length = Next(14);
        for (uint32_t I = 0; I < Length; ++I) {
            const QString &W = Vocabulary[Next(7)];
            Text += (W[0] == G || W[0] == H) ? W : u' ' + W;
        }
        QStringList Words;
        TLXParsedStringLocations Locations;
        SplitIntoWords(Locations, Text, WordSeparatorChars, Words, false, false, true);
        for (QString &W : Words)
            if (W[0] == G || W[0] == H)
                W = (W[0] == G ? QStringLiteral("G") : QStringLiteral("H")) + QString::number(W.mid(1).toInt());
        for (const bool SkipStopWords : {false, true})
            for (TLXSearchKeyNode Node : Nodes) {
                if (Node.MatchSequence.front().WordList.first() == u"\\x01")
                    Node.MatchSequence.front().WordList = QStringList{QString(QChar(1))};
                if (Round % 3 == 0 && Node.Count() == 1)
                    Node.TranslatedFrom = QStringList{"G26"};
                TLXSearchKeysData Keys = KeysOf({Node});
                Keys.SearchProperties.PhraseSkipStopWords = SkipStopWords;
                TMatchLocations Expected;
                for (int Start = int(Words.size()) - Node.Count(); Start >= 0;) {
                    int FirstStrongs, LastStrongs, LastWord;
                    if (MatchPhraseNodeAt(Words, Start, true, Node, SkipStopWords, 0, FirstStrongs, LastStrongs,
                                          LastWord)) {
                        Expected.push_back(Locations[size_t(Start)]);
                        Start -= Node.Count();
                    } else {
                        --Start;
                    }
                }
                const TMarkup M = Mark(Text, Keys, {.ExtendStrongs = false});
                EXPECT_EQ(M.Locations, Expected) << Text.toStdString() << " / " << Node.Describe().toStdString();
                EXPECT_EQ(M.Count, int(Expected.size()));
            }
    }
}

TEST(HitMarkup, LongRunsOfStopWordsTakeLinearWork)
{
    QString Long;
    for (int I = 0; I < 200000; ++I)
        Long += QStringLiteral("the ");
    TLXSearchKeysData Keys = KeysOf({NodeOf({"the", "the", "end"}), NodeOf({"*", "end"})});
    Keys.SearchProperties.PhraseSkipStopWords = true;
    const TMarkup M = Mark(Long + "end", Keys);
    EXPECT_EQ(M.Count, 66667 + 100000);
}

namespace {

class BibleHitCounting : public TSearchFixtureTest
{
protected:
    static TLXBibleSearchDataStruct Search(const QString &Text, TLXBibleSearchOptions Options = {},
                                           bool Evaluate = false)
    {
        TLXBibleSearchDataStruct S;
        S.Bible = Module;
        S.Text = Text;
        S.Options = Options;
        S.Evaluate = Evaluate;
        return S;
    }
};

} // namespace

TEST_F(BibleHitCounting, CountsAndLocatesTheHitsOfEachVerse)
{
    TLXBibleSearchDataStruct S = Search(QStringLiteral("in the beginning"));
    const TVerseList Verses = RunBibleSearch(S);
    EXPECT_EQ(ListVerses(Verses), (std::vector<int>{1, 32}));
    TMatchedWordList Words;
    EXPECT_EQ(CountBibleSearchMatches(S, Verses, &Words), 2);
    const TSearchProperties &P = S.SearchResultKeysData.SearchProperties;
    EXPECT_EQ(P.MatchCount, 2);
    ASSERT_EQ(P.AllMatchOffsets.size(), size_t(BibleVerseCount));
    EXPECT_EQ(P.AllMatchOffsets[0], TMatchLocations{0});
    EXPECT_EQ(P.AllMatchOffsets[31], TMatchLocations{0});
    EXPECT_EQ(P.VerseMatchCounts[31], 1);
    EXPECT_EQ(P.VerseMatchCounts[1], 0);
    EXPECT_EQ(Words.Items(), QStringList{"in the beginning"});
    EXPECT_EQ(Words.Counter(QStringLiteral("in the beginning")), 2);
}

TEST_F(BibleHitCounting, StrongsFootnotesAndWordsOfChrist)
{
    // A Strong's search reads the markers; the hit widens back over the untagged words before the marker.
    TLXBibleSearchDataStruct Elohim = Search(QStringLiteral("H430"), {}, true);
    const TVerseList E = RunBibleSearch(Elohim);
    ASSERT_EQ(ListVerses(E), std::vector<int>{1});
    EXPECT_EQ(CountBibleSearchMatches(Elohim, E, nullptr), 1);
    EXPECT_EQ(Elohim.SearchResultKeysData.SearchProperties.AllMatchOffsets[0], TMatchLocations{0});

    // "love" in the footnote of verse 4 only with footnotes included.
    TLXBibleSearchDataStruct Notes = Search(QStringLiteral("love"), {bsoIncludeFootnotes});
    const TVerseList N = RunBibleSearch(Notes);
    EXPECT_EQ(CountBibleSearchMatches(Notes, TVerseList{4}, nullptr), 1);
    EXPECT_EQ(Notes.SearchResultKeysData.SearchProperties.AllMatchOffsets[3], TMatchLocations{44});
    TLXBibleSearchDataStruct Plain = Search(QStringLiteral("love"));
    RunBibleSearch(Plain);
    EXPECT_EQ(CountBibleSearchMatches(Plain, TVerseList{4, 14}, nullptr), 3);
    EXPECT_EQ(Plain.SearchResultKeysData.SearchProperties.VerseMatchCounts[3], 0);
    EXPECT_EQ(Plain.SearchResultKeysData.SearchProperties.VerseMatchCounts[13], 3);
    EXPECT_EQ(Plain.SearchResultKeysData.SearchProperties.AllMatchOffsets[13], (TMatchLocations{15, 6, 0}));

    // Only the words of Christ are counted, positions in the extracted text.
    TLXBibleSearchDataStruct Red = Search(QStringLiteral("love"), {bsoWordsOfChristOnly});
    RunBibleSearch(Red);
    EXPECT_EQ(CountBibleSearchMatches(Red, TVerseList{7}, nullptr), 1);
    EXPECT_EQ(Red.SearchResultKeysData.SearchProperties.AllMatchOffsets[6], TMatchLocations{2});
}

TEST_F(BibleHitCounting, NoKeysChangeNothingAndBadVersesAreReported)
{
    TLXBibleSearchDataStruct S = Search(QStringLiteral("love"));
    TMatchedWordList Words;
    Words.Add(QStringLiteral("old"));
    EXPECT_EQ(CountBibleSearchMatches(S, TVerseList{14}, &Words), 0);
    EXPECT_EQ(Words.Count(), 0);
    EXPECT_TRUE(S.SearchResultKeysData.SearchProperties.AllMatchOffsets.empty());
    RunBibleSearch(S);
    EXPECT_THROW(CountBibleSearchMatches(S, TVerseList{0}, nullptr), Exception);
    EXPECT_THROW(CountBibleSearchMatches(S, TVerseList{uint16_t(Module->NumberOfVerses() + 1)}, nullptr), Exception);
}

namespace {

class BibleHitMarkupKJV : public TDefaultKJVTest
{
protected:
};

} // namespace

TEST_F(BibleHitMarkupKJV, PhraseAndStrongsHitsInTheMarkedUpText)
{
    TLXBibleSearchDataStruct S;
    S.Bible = Module;
    S.Text = QStringLiteral("in the beginning");
    const TVerseList Verses = RunBibleSearch(S);
    TMatchedWordList Words;
    const int Total = CountBibleSearchMatches(S, Verses, &Words);
    EXPECT_GE(Total, int(Verses.size()));
    for (const auto V : Verses) {
        const TMatchLocations &At = S.SearchResultKeysData.SearchProperties.AllMatchOffsets[V - 1];
        ASSERT_FALSE(At.empty()) << V;
        const QString Text = Module->GetVerseText(V);
        for (const int32_t Pos : At)
            EXPECT_TRUE(Text.mid(Pos, 16).compare(QStringLiteral("in the beginning"), Qt::CaseInsensitive) == 0)
                << V << " " << Text.toStdString();
    }

    // Genesis 1:1 read with its markers: the hit on H430 covers "God" and its marker.
    TLXBibleSearchDataStruct Elohim;
    Elohim.Bible = Module;
    Elohim.Text = QStringLiteral("H430");
    Elohim.Evaluate = true;
    RunBibleSearch(Elohim);
    QString Genesis = Module->GetVerseText(1, true);
    const int N = HighlightSearchMatches(Genesis, WordSeparatorChars, Elohim.SearchResultKeysData,
                                         QStringLiteral("<b>"), QStringLiteral("</b>"), nullptr, false, false, false,
                                         false, nullptr, true, false, -1, false);
    EXPECT_EQ(N, 1);
    const qsizetype Open = Genesis.indexOf(QLatin1String("<b>"));
    const qsizetype Close = Genesis.indexOf(QLatin1String("</b>"));
    ASSERT_TRUE(Open >= 0 && Close > Open);
    const QString Marked = Genesis.mid(Open + 3, Close - Open - 3);
    // The KJV writes its markers in hexadecimal: 430 is "$01AE".
    EXPECT_EQ(Marked, QStringLiteral("God") + QChar(2) + "$01AE");
}

TEST_F(BibleHitMarkupKJV, HitsInWordsOfChristAndFootnotesPointAtTheWord)
{
    const struct
    {
        TLXBibleSearchOptions Options;
        bool Footnotes;
        bool RedOnly;
    } cases[] = {{{bsoWordsOfChristOnly}, false, true}, {{bsoIncludeFootnotes}, true, false}};
    for (const auto &c : cases) {
        TLXBibleSearchDataStruct S;
        S.Bible = Module;
        S.Text = QStringLiteral("love");
        S.Options = c.Options;
        const TVerseList Verses = RunBibleSearch(S);
        ASSERT_FALSE(Verses.empty());
        EXPECT_GE(CountBibleSearchMatches(S, Verses, nullptr), int(Verses.size()));
        for (const auto V : Verses) {
            QString Text = Module->GetVerseText(V, false, c.Footnotes, c.RedOnly);
            if (c.RedOnly)
                Text = ExtractWordsOfChrist(Text);
            const TSearchProperties &P = S.SearchResultKeysData.SearchProperties;
            EXPECT_EQ(P.VerseMatchCounts[V - 1], int(P.AllMatchOffsets[V - 1].size())) << V;
            for (const int32_t Pos : P.AllMatchOffsets[V - 1])
                EXPECT_EQ(Text.mid(Pos, 4).toLower(), "love") << V << " " << Text.toStdString();
        }
    }
}
