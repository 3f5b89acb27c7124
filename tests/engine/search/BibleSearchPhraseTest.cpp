// Phrase search: word order re-checked on verse text, stop words, Strong's numbers, words of Christ, footnotes, stops.
#include "tests/engine/search/BibleSearchTestSupport.h"

#include "engine/bible/LX5Bible.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class BibleSearchPhrase : public TSearchFixtureTest
{
protected:
    static TVerseSet Search(const QString &Phrase, TLXBibleSearchOptions Options = {}, const QStringList &Terms = {},
                            const TShouldContinueSearch &ShouldContinue = {})
    {
        TLXSearchKeyNode Node;
        return SearchPhrase(*Module, Phrase, Options, 1, Module->NumberOfVerses(), Terms, Node, ShouldContinue);
    }
};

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

// Stops once it has been asked Allowed times.
TShouldContinueSearch StopAfter(int Allowed, std::atomic<int> &Calls)
{
    return [Allowed, &Calls](TLXBibleModule *, bool &Continue) {
        if (Calls.fetch_add(1) >= Allowed)
            Continue = false;
    };
}

} // namespace

TEST_F(BibleSearchPhrase, WordOrderStopWordsFootnotesAndWordsOfChrist)
{
    struct TCase
    {
        const char *Phrase;
        TLXBibleSearchOptions Options;
        std::vector<int> Verses;
    };
    const TCase Cases[] = {
        {"in the beginning", {}, {1, 32}},
        {"the beginning in", {}, {3}},
        {"beginning God", {}, {1}},
        {"beginning God", {bsoPhraseSkipStopWords}, {1, 13}},
        {"God created", {}, {1}},
        {"God H430 created", {}, {1}},
        {"beginning H430", {}, {}},
        {"loving Lord", {}, {7}},
        {"loving Lord", {bsoWordsOfChristOnly}, {}},
        {"I love you", {bsoWordsOfChristOnly}, {7}},
        {"love", {bsoWordsOfChristOnly}, {7}},
        {"to-day love", {}, {}},
        {"to-day love", {bsoIncludeFootnotes}, {4}},
        {"brought light", {}, {7}},
        {"lord", {}, {2, 3, 7}},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(SetVerses(Search(QString::fromUtf8(C.Phrase), C.Options)), C.Verses) << C.Phrase;
}

TEST_F(BibleSearchPhrase, NodeEntriesAndPunctuationOnly)
{
    TLXSearchKeyNode Node;
    EXPECT_FALSE(SearchPhrase(*Module, QStringLiteral(", . ;"), {}, 1, 100, {}, Node, {}));
    EXPECT_EQ(Node.Count(), 0);
    const TVerseSet Set = SearchPhrase(*Module, QStringLiteral("\"The LORD\""), {}, 1, 100, {}, Node, {});
    EXPECT_EQ(SetVerses(Set), std::vector<int>{2});
    ASSERT_EQ(Node.Count(), 2);
    EXPECT_EQ(Node.MatchSequence[1].WordList, (QStringList{"LORD", "Lord", "lord"}));
    EXPECT_FALSE(Node.ContainsStrongsInNode);
    TLXSearchKeyNode Tagged;
    SearchPhrase(*Module, QStringLiteral("love"), {}, 1, 100, {"G26"}, Tagged, {});
    EXPECT_TRUE(Tagged.ContainsStrongsInNode);
    EXPECT_EQ(Tagged.TranslatedFrom, QStringList{"G26"});
}

TEST_F(BibleSearchPhrase, StrongsTermsAfterTheLastWord)
{
    EXPECT_EQ(SetVerses(Search(QStringLiteral("love"), {}, {"G26"})), std::vector<int>{8});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("love"), {}, {"G1"})), std::vector<int>{});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("God"), {}, {"*"})), std::vector<int>{1});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("beginning God"), {}, {"H430"})), std::vector<int>{1});
    EXPECT_EQ(SetVerses(Search(QStringLiteral("God"), {}, {"!", "H430"})), std::vector<int>{});

    struct TCase
    {
        QStringList Words;
        QStringList Terms;
        bool Matches;
        int First, Last;
    };
    const TCase Cases[] = {
        {{"love", "G26", "G5368", "x"}, {"G5368"}, true, 1, 2},
        {{"love", "x", "G26"}, {"G26"}, true, 2, 2},
        {{"love", "x"}, {"G26"}, false, -1, -1},
        {{"love", "G26"}, {"!", "G26"}, false, -1, -1},
        {{"love", "G5368"}, {"!", "G26"}, true, 1, 1},
        {{"love", "G26", "G5368"}, {"\"", "G26", "G5368", "\""}, true, 1, 2},
        {{"love", "G26", "G5368"}, {"\"", "G5368", "G26", "\""}, false, -1, -1},
        {{"love", "G26"}, {"\"", "G26", "G5368", "\""}, false, -1, -1},
        {{"love", "G26"}, {"!", "\"", "G26", "G5368", "\""}, true, 1, 1},
        {{"love", "G26"}, {"*"}, true, 1, 1},
        {{"love", "G26"}, {"*", "!"}, false, -1, -1},
        {{"love", "G26"}, {"\""}, false, -1, -1},
    };
    for (const TCase &C : Cases) {
        int First = -1, Last = -1;
        EXPECT_EQ(StrongsAttachmentMatches(C.Words, 0, C.Terms, First, Last), C.Matches)
            << C.Terms.join(u' ').toStdString();
        EXPECT_EQ(First, C.First);
        EXPECT_EQ(Last, C.Last);
    }
}

TEST(PhraseMatching, SkippedWordsNeverStartAPhrase)
{
    int First, Last, LastWord = -1;
    const TLXSearchKeyNode Node = NodeOf({"beginning", "God"});
    const QStringList Words{"the", "beginning", "of", "H430", "God"};
    EXPECT_FALSE(MatchPhraseNodeAt(Words, 0, true, Node, true, 0, First, Last, LastWord));
    EXPECT_TRUE(MatchPhraseNodeAt(Words, 1, true, Node, true, 0, First, Last, LastWord));
    EXPECT_EQ(LastWord, 4);
    EXPECT_FALSE(MatchPhraseNodeAt(Words, 1, true, Node, false, 0, First, Last, LastWord));
    EXPECT_FALSE(MatchPhraseNodeAt(Words, 1, false, Node, true, 0, First, Last, LastWord));
    // A phrase of Strong's numbers is broken by other numbers.
    EXPECT_FALSE(
        MatchPhraseNodeAt({"H430", "H7", "God"}, 0, true, NodeOf({"H430", "God"}), false, 0, First, Last, LastWord));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("x, God's love!"), WordSeparatorChars, NodeOf({"God", "love"}),
                                      false, false, false));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("any word"), WordSeparatorChars, NodeOf({"*", "word"}), false,
                                      false, false));
    EXPECT_FALSE(TextMatchesPhraseNode(QStringLiteral("the word"), WordSeparatorChars, NodeOf({"\x01", "word"}), false,
                                       false, false));
    EXPECT_TRUE(TextMatchesPhraseNode(QStringLiteral("holy word"), WordSeparatorChars, NodeOf({"\x01", "word"}), false,
                                      false, false));
    EXPECT_FALSE(
        TextMatchesPhraseNode(QStringLiteral("word"), WordSeparatorChars, TLXSearchKeyNode{}, false, false, false));
}

TEST_F(BibleSearchPhrase, AStoppedReCheckKeepsOnlyConfirmedVerses)
{
    TBooleanArray Candidates(Module->NumberOfVerses());
    for (const int V : {1, 3, 32})
        Candidates.SetItemValue(V - 1, true);
    TBooleanArray Stopped = Candidates;
    const TLXSearchKeyNode Node = NodeOf({"In|in", "the", "beginning"});
    std::atomic<int> Calls{0};
    EXPECT_FALSE(ExcludeNonValidMatches(*Module, Node, {}, Stopped, StopAfter(0, Calls)));
    EXPECT_EQ(SetVerses(Stopped), std::vector<int>{});
    EXPECT_TRUE(ExcludeNonValidMatches(*Module, Node, {}, Candidates, {}));
    EXPECT_EQ(SetVerses(Candidates), (std::vector<int>{1, 32}));
    // Stopped while the words are looked up: nothing unconfirmed comes back.
    for (int Allowed : {0, 2, 3}) {
        std::atomic<int> Asked{0};
        EXPECT_EQ(SetVerses(Search(QStringLiteral("in the beginning"), {}, {}, StopAfter(Allowed, Asked))),
                  std::vector<int>{})
            << Allowed;
    }
}

TEST_F(BibleSearchPhrase, AVerseThatCannotBeReadIsNoHit)
{
    // The last candidate lies past the module's verses, so reading its text raises.
    TBooleanArray Candidates(Module->NumberOfVerses() + 1);
    Candidates.SetItemValue(0, true);
    Candidates.SetItemValue(Module->NumberOfVerses(), true);
    EXPECT_TRUE(ExcludeNonValidMatches(*Module, NodeOf({"beginning"}), {}, Candidates, {}));
    EXPECT_EQ(SetVerses(Candidates), std::vector<int>{1});
}
