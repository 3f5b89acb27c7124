// Hits of search keys in one text and in the verses of a result: counts, positions, markup and matched words.
#include "engine/search/LX5BibleHitMarkup.h"

#include "engine/bible/LX5Bible.h"
#include "tests/engine/search/BibleSearchTestSupport.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Builds the keys by hand, without parsing a search text, so a test controls each node exactly.
// The search properties keep their defaults, and tests that need stop words skipped set that
// afterwards.
TLXSearchKeysData KeysOf(std::initializer_list<TLXSearchKeyNode> nodes)
{
    TLXSearchKeysData keys;
    keys.SearchNodes.assign(nodes.begin(), nodes.end());
    return keys;
}

// What one call gives back: the text with the tags put in, the number of hits, and where they
// start. The locations count in the text as it was before the tags were added.
struct TMarkup
{
    QString Text;
    int Count = 0;
    TMatchLocations Locations;
};

// The switches of HighlightSearchMatches with the values most tests want, so that a test names
// just the ones it changes. Designated initializers need them named in the order declared here.
struct TMarkupOptions
{
    bool SkipStrongs = false;
    bool HTMLMode = false;
    bool SkipFootnoteMatches = false;
    bool SearchFootnotes = false;
    // When on, a hit on a Strong's number widens back over the words the number tags; when off, it
    // covers the marker alone.
    bool ExtendStrongs = true;
    // -1 marks every hit. Other values pick one hit by its place in the order found, which starts
    // at the end of the text: 0 is the last hit of a phrase, 1 the one before it.
    int MarkOnlyMatch = -1;
    bool SpanAware = false;
};

TMarkup Mark(const QString &text, const TLXSearchKeysData &keys, TMarkupOptions o = {},
             TMatchedWordList *words = nullptr)
{
    // The text is copied first because the highlighter writes the tags into the string it is
    // given. The caller's text stays as it was and can be used for the next call.
    TMarkup m{text, 0, {}};
    m.Count = HighlightSearchMatches(m.Text, WordSeparatorChars, keys, QStringLiteral("<b>"), QStringLiteral("</b>"),
                                     &m.Locations, o.SkipStrongs, o.HTMLMode, o.SkipFootnoteMatches, o.SearchFootnotes,
                                     words, o.ExtendStrongs, false, o.MarkOnlyMatch, o.SpanAware);
    return m;
}

} // namespace

TEST(HitMarkup, APhraseTwiceIsFoundLastFirstAndMarkOnlyMatchPicksOne)
{
    const TLXSearchKeysData keys = KeysOf({NodeOf({"In|in", "the", "beginning"})});
    const QString text = QStringLiteral("In the beginning was the Word; in the beginning.");
    const TMarkup all = Mark(text, keys);
    EXPECT_EQ(all.Count, 2);
    // The second phrase starts at 31 and is found first, because the walk runs from the end of the
    // text to its start. Tags put in near the end leave the offsets before them unchanged.
    EXPECT_EQ(all.Locations, (TMatchLocations{31, 0}));
    EXPECT_EQ(all.Text, "<b>In the beginning</b> was the Word; <b>in the beginning</b>.");
    const TMarkup later = Mark(text, keys, {.MarkOnlyMatch = 0});
    // Marking one hit doesn't change what is counted or located: both hits are still reported, and
    // just the tags differ.
    EXPECT_EQ(later.Count, 2);
    EXPECT_EQ(later.Locations, (TMatchLocations{31, 0}));
    EXPECT_EQ(later.Text, "In the beginning was the Word; <b>in the beginning</b>.");
    EXPECT_EQ(Mark(text, keys, {.MarkOnlyMatch = 1}).Text, "<b>In the beginning</b> was the Word; in the beginning.");
    // There are two hits, numbered 0 and 1, so 5 picks none and the text comes back unmarked.
    EXPECT_EQ(Mark(text, keys, {.MarkOnlyMatch = 5}).Text, text);
}

TEST(HitMarkup, NodesCountInTurnAndHitsOfOneNodeNeverOverlap)
{
    const TLXSearchKeysData keys = KeysOf({NodeOf({"a", "a"}), NodeOf({"c"})});
    const TMarkup m = Mark(QStringLiteral("a a a c"), keys);
    EXPECT_EQ(m.Count, 2);
    // From the end, the pair at 2 and 4 is taken first. The word at 2 is then used up, so no
    // second pair starts at 0. The first node's hits all come before the second's, so the list is
    // not sorted over the whole text: 2 stands before 6 because of the nodes' order.
    EXPECT_EQ(m.Locations, (TMatchLocations{2, 6}));
    EXPECT_EQ(m.Text, "a <b>a a</b> <b>c</b>");
    // The blank between two hits is no part of either.
    EXPECT_EQ(Mark(QStringLiteral("c c"), KeysOf({NodeOf({"c"})})).Text, "<b>c</b> <b>c</b>");
}

TEST(HitMarkup, NothingToFindLeavesTheTextAlone)
{
    const QString text = QStringLiteral("the heaven and the earth");
    EXPECT_EQ(Mark(text, TLXSearchKeysData()).Count, 0);
    EXPECT_EQ(Mark(QString(), KeysOf({NodeOf({"the"})})).Count, 0);
    // Two broken forms in one: a term with no words to choose from, and a node with no terms at
    // all. Neither may match, and an empty node must not count as found everywhere.
    TLXSearchKeysData emptyEntry = KeysOf({NodeOf({"the"})});
    emptyEntry.SearchNodes.front().MatchSequence.front().WordList.clear();
    emptyEntry.SearchNodes.emplace_back();
    const TMarkup m = Mark(text, emptyEntry);
    EXPECT_EQ(m.Count, 0);
    EXPECT_EQ(m.Text, text);
    EXPECT_TRUE(m.Locations.empty());
    // Without tags the text is never rebuilt.
    QString same = text;
    // Without tags and without a place for locations or words the call is a plain count, which is
    // how the whole-Bible test below uses it.
    EXPECT_EQ(HighlightSearchMatches(same, WordSeparatorChars, KeysOf({NodeOf({"earth"})}), QString(), QString(),
                                     nullptr, false, false, false, false, nullptr, true, false, -1, false),
              1);
    EXPECT_EQ(same, text);
}

// Texts without a key word are passed over before any word split; these hits do not stand in the text as the key
// word alone and must still be found.
TEST(HitMarkup, HitsWhoseKeyWordIsNotPlainInTheTextAreStillFound)
{
    // The key matches the possessive form, a marker with leading zeros matches the number without
    // them, and a brace ends a word just as a blank does. The last two cases must stay at 0:
    // "light" inside "delight" is not a whole word, and a phrase needs more than one of its words.
    const struct
    {
        QString Text;
        TLXSearchKeyNode Node;
        int Count;
    } cases[] = {
        {QStringLiteral("the Lord's house"), NodeOf({"Lord"}), 1},
        {QStringLiteral("God") + H + "00430 said", NodeOf({"H430"}), 1},
        {QStringLiteral("let there be light"), NodeOf({"*", "light"}), 1},
        {QStringLiteral("love one another"), NodeOf({"\x01", "one"}), 1},
        {QStringLiteral("dark{light} night"), NodeOf({"light"}), 1},
        {QStringLiteral("delight"), NodeOf({"light"}), 0},
        {QStringLiteral("no key here"), NodeOf({"light", "God"}), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Mark(c.Text, KeysOf({c.Node})).Count, c.Count) << c.Text.toStdString();
}

TEST(HitMarkup, AStrongsHitCoversTheWordsItTagsAndItsMarker)
{
    const QString text = QStringLiteral("In the beginning") + H + "07225 God" + H + "00430 created" + H + "01254";
    const TMarkup m = Mark(text, KeysOf({NodeOf({"H430"})}));
    EXPECT_EQ(m.Count, 1);
    // "In the beginning" takes 16 characters and its marker 6 more, so after the blank "God"
    // starts at 23 and its own marker at 26. The widened hit is located at the word, the bare one
    // below at the marker.
    EXPECT_EQ(m.Locations, TMatchLocations{23});
    EXPECT_EQ(m.Text, QStringLiteral("In the beginning") + H + "07225 <b>God" + H + "00430</b> created" + H + "01254");
    // Without the extension only the marker is marked.
    const TMarkup bare = Mark(text, KeysOf({NodeOf({"H430"})}), {.ExtendStrongs = false});
    EXPECT_EQ(bare.Locations, TMatchLocations{26});
    EXPECT_EQ(bare.Text,
              QStringLiteral("In the beginning") + H + "07225 God<b>" + H + "00430</b> created" + H + "01254");
    // A phrase tagged by one number is covered whole; following markers of the same words come along.
    const QString tagged = QStringLiteral("Jesus") + G + "02424 wept" + G + "01145" + G + "09999 sore";
    EXPECT_EQ(Mark(tagged, KeysOf({NodeOf({"G1145"})})).Text,
              QStringLiteral("Jesus") + G + "02424 <b>wept" + G + "01145" + G + "09999</b> sore");
    // Words of a phrase pass over markers between them; with SkipStrongs the markers are no words at all.
    EXPECT_EQ(Mark(text, KeysOf({NodeOf({"beginning", "God"})})).Text,
              QStringLiteral("In the <b>beginning") + H + "07225 God</b>" + H + "00430 created" + H + "01254");
    EXPECT_EQ(Mark(text, KeysOf({NodeOf({"H430"})}), {.SkipStrongs = true}).Count, 0);
}

TEST(HitMarkup, MatchedWordsListEachSequenceOnceWithItsCount)
{
    const TLXSearchKeysData keys = KeysOf({NodeOf({"Lord|lord|LORD"})});
    // With false the list folds case, so the three spellings become one entry with a count of 3.
    // With true, as below, each spelling is an entry of its own, and the entries are sorted with
    // capitals before small letters, not listed in the order of the text.
    TMatchedWordList words(false);
    Mark(QStringLiteral("The Lord is my light; the lord, O LORD"), keys, {}, &words);
    EXPECT_EQ(words.Items(), QStringList{"lord"});
    EXPECT_EQ(words.Counter(QStringLiteral("lord")), 3);
    TMatchedWordList exact(true);
    Mark(QStringLiteral("The Lord, the lord, O LORD"), keys, {}, &exact);
    EXPECT_EQ(exact.Items(), (QStringList{"LORD", "Lord", "lord"}));

    // The Strong's numbers behind an "@" operator follow the words.
    TLXSearchKeysData agape = KeysOf({NodeOf({"love"})});
    // Limits the word to places where it carries this number. The text has "love" twice, tagged
    // G26 and G5368, so just the first one counts, and the item names the number next to the word.
    agape.SearchNodes.front().TranslatedFrom = QStringList{"G26"};
    TMatchedWordList tagged(false);
    const TMarkup m = Mark(QStringLiteral("God is love") + G + "00026, love" + G + "05368", agape, {}, &tagged);
    EXPECT_EQ(m.Count, 1);
    EXPECT_EQ(tagged.Items(), QStringList{"love @ G26"});
}

// An "@" word is matched where it stands: never from the tag of the word before it, which would count it twice.
TEST(HitMarkup, AnAtWordAfterATaggedWordIsHitOnce)
{
    // With "*" as the term any number will do, and the item names the number found at the word,
    // not the star. Two hits of the same word and number raise the count to 2 but make one item.
    // In the last case "love" has another number, so there is no hit.
    const struct
    {
        QString Text;
        QStringList Terms;
        int Count;
        QStringList Items;
    } cases[] = {
        {QStringLiteral("God is") + G + "02076 love" + G + "00026.", {"G26"}, 1, {"love @ G26"}},
        {QStringLiteral("God is") + G + "02076 love" + G + "00026.", {"*"}, 1, {"love @ G26"}},
        {QStringLiteral("love") + G + "00026 love" + G + "00026", {"G26"}, 2, {"love @ G26"}},
        {QStringLiteral("is") + G + "02076 love" + G + "05368", {"G26"}, 0, {}},
    };
    for (const auto &c : cases) {
        TLXSearchKeysData keys = KeysOf({NodeOf({"love"})});
        keys.SearchNodes.front().TranslatedFrom = c.Terms;
        TMatchedWordList words(false);
        const TMarkup m = Mark(c.Text, keys, {}, &words);
        EXPECT_EQ(m.Count, c.Count) << c.Text.toStdString();
        EXPECT_EQ(words.Items(), c.Items) << c.Text.toStdString();
        // The count alone wouldn't show a hit that begins at "is" before the tagged word, so each
        // location must point at "love" itself.
        for (const int32_t at : m.Locations)
            EXPECT_EQ(c.Text.mid(at, 4), QStringLiteral("love")) << c.Text.toStdString();
    }
}

TEST(HitMarkup, FootnoteHitsAreSearchedOrSkippedAsAsked)
{
    const TLXSearchKeysData keys = KeysOf({NodeOf({"love"})});
    const QString text = QStringLiteral("love one another{Or, love your neighbour}");
    const TMarkup searched = Mark(text, keys, {.SearchFootnotes = true});
    EXPECT_EQ(searched.Count, 2);
    // The hit in the main text comes before the one in the footnote, although hits within one
    // stretch of text are listed from the end.
    EXPECT_EQ(searched.Locations, (TMatchLocations{0, 21}));
    EXPECT_EQ(searched.Text, "<b>love</b> one another{Or, <b>love</b> your neighbour}");
    const TMarkup skipped = Mark(text, keys, {.SkipFootnoteMatches = true});
    EXPECT_EQ(skipped.Count, 1);
    EXPECT_EQ(skipped.Locations, TMatchLocations{0});
    // Both: the footnote's hit is counted but neither located nor marked.
    const TMarkup counted = Mark(text, keys, {.SkipFootnoteMatches = true, .SearchFootnotes = true});
    EXPECT_EQ(counted.Count, 2);
    EXPECT_EQ(counted.Locations, TMatchLocations{0});
    EXPECT_EQ(counted.Text, "<b>love</b> one another{Or, love your neighbour}");
    // Neither: the text is searched as it stands, footnotes included.
    EXPECT_EQ(Mark(text, keys).Count, 2);
}

TEST(HitMarkup, SpanAwareMarkupNeverEnclosesASpanBoundary)
{
    const TLXSearchKeysData keys = KeysOf({NodeOf({"in", "the", "beginning"})});
    // The opening tag is in capitals and the closing one in small letters, so both spellings have
    // to be seen as boundaries.
    const QString page = QStringLiteral("<html><body>in <SPAN class=\"x\">the</span> beginning</body></html>");
    const TMarkup m = Mark(page, keys, {.HTMLMode = true, .SpanAware = true});
    EXPECT_EQ(m.Count, 1);
    // The phrase is still one hit, but its markup is closed before each span tag and opened again
    // after it. Each piece then lies wholly inside or outside the span, and the page stays well
    // nested.
    EXPECT_EQ(m.Text, "<html><body><b>in </b><SPAN class=\"x\"><b>the</b></span> <b>beginning</b></body></html>");
    // Without span awareness one pair of tags runs from the first word to the last and takes in
    // the span with it.
    const TMarkup plain = Mark(page, keys, {.HTMLMode = true});
    EXPECT_EQ(plain.Text, "<html><body><b>in <SPAN class=\"x\">the</span> beginning</b></body></html>");
    // A tag without its ">" ends the run and the walk.
    const TMarkup broken = Mark(QStringLiteral("in the <span beginning"), keys, {.SpanAware = true});
    EXPECT_EQ(broken.Count, 0);
}

TEST(HitMarkup, HostileTextsStayInsideTheTextAndFinish)
{
    // One node can match nearly anywhere because its second term takes any word, the other looks
    // for a Strong's number. Together they send both ways of matching over the broken texts.
    const TLXSearchKeysData keys = KeysOf({NodeOf({"the", "*"}), NodeOf({"H1"})});
    // Markers with no digits, too few digits or characters that are no digits, braces that are
    // nested or never closed, span tags without their end, and a text that starts with a null
    // character.
    const QString cases[] = {
        QString(H),
        QStringLiteral("the") + G,
        QStringLiteral("the") + H + "12",
        QStringLiteral("the ") + H + "$zzzz the",
        QStringLiteral("{{{the}}} the {"),
        QStringLiteral("<span the </span the"),
        QString(u'\0') + QStringLiteral("the the"),
    };
    for (const QString &text : cases) {
        const TMarkup m = Mark(text, keys, {.SearchFootnotes = true, .SpanAware = true});
        // The number of hits in such texts is left open. What counts is that the calls return and
        // that each location is an index into the text.
        for (const int32_t at : m.Locations)
            EXPECT_TRUE(at >= 0 && at < text.size()) << text.toStdString();
        EXPECT_EQ(Mark(text, keys, {.SkipFootnoteMatches = true}).Count >= 0, true);
    }
    // A long run of stop words after a first word that matches everywhere.
    QString longText;
    for (int i = 0; i < 4000; ++i)
        longText += QStringLiteral("the ");
    // The words before the final "end" are 4000 times "the". A hit moves the walk back by the two
    // terms of the node, so starts 3999, 3997 and so on down to 1 are hits, 2000 in all.
    TLXSearchKeysData skipping = KeysOf({NodeOf({"the", "end"})});
    skipping.SearchProperties.PhraseSkipStopWords = true;
    // Stop words are passed over between terms, so every other "the" starts a hit ending on "end".
    EXPECT_EQ(Mark(longText + "end", skipping).Count, 2000);
}

// The hits found for every start at once agree with the search's phrase matcher tried at each start.
TEST(HitMarkup, HitsAgreeWithThePhraseMatcherOfTheSearch)
{
    // The two markers use the numbers the nodes below ask for. With so few words to draw from,
    // chance texts hit the phrases often enough to make the comparison worth something.
    const QString vocabulary[] = {QStringLiteral("the"), QStringLiteral("and"),   QStringLiteral("love"),
                                  QStringLiteral("God"), QStringLiteral("light"), QString(G) + "00026",
                                  QString(H) + "00430"};
    const TLXSearchKeyNode nodes[] = {
        NodeOf({"love", "God"}), NodeOf({"the", "love"}),  NodeOf({"love", "*", "light"}), NodeOf({"G26"}),
        NodeOf({"God", "H430"}), NodeOf({"\x01", "love"}), NodeOf({"the", "the"}),
    };
    // A small generator with a fixed seed gives the same texts on every platform. The unsigned
    // arithmetic is meant to wrap, and the upper bits are used because the low bits of such a
    // generator repeat quickly.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 300; ++round) {
        QString text;
        // Gives 0 to 13 words, so the empty text and texts shorter than a phrase are tried too.
        const uint32_t length = next(14);
        for (uint32_t i = 0; i < length; ++i) {
            const QString &w = vocabulary[next(7)];
            // A marker is joined to the word before it and other words get a blank in front. A
            // text can therefore also begin with a marker, or carry several in a row.
            text += (w[0] == G || w[0] == H) ? w : u' ' + w;
        }
        QStringList words;
        TLXParsedStringLocations locations;
        // Splits the text separately from the highlighter. The locations run in step with the
        // words, so the place of a word is found by its index.
        SplitIntoWords(locations, text, WordSeparatorChars, words, false, false, true);
        // The matcher is given numbers in the form of the keys, with the letter and without
        // leading zeros: the marker followed by 00026 becomes "G26".
        for (QString &w : words)
            if (w[0] == G || w[0] == H)
                w = (w[0] == G ? QStringLiteral("G") : QStringLiteral("H")) + QString::number(w.mid(1).toInt());
        for (const bool skipStopWords : {false, true})
            for (TLXSearchKeyNode node : nodes) {
                if (node.MatchSequence.front().WordList.first() == u"\\x01")
                    node.MatchSequence.front().WordList = QStringList{QString(QChar(1))};
                // The node is a copy made for this turn of the loop, so the added term doesn't
                // carry over to later rounds. Of the nodes above just the single "G26" has one
                // term.
                if (round % 3 == 0 && node.Count() == 1)
                    node.TranslatedFrom = QStringList{"G26"};
                TLXSearchKeysData keys = KeysOf({node});
                keys.SearchProperties.PhraseSkipStopWords = skipStopWords;
                TMatchLocations expected;
                // The slow reference walk. It begins at the last start that leaves room for the
                // node and steps back one word after a miss, or by the whole node after a hit, so
                // hits don't share words. With fewer words than terms the start is negative and
                // nothing is tried.
                for (int start = int(words.size()) - node.Count(); start >= 0;) {
                    int firstStrongs, lastStrongs, lastWord;
                    if (MatchPhraseNodeAt(words, start, true, node, skipStopWords, 0, firstStrongs, lastStrongs,
                                          lastWord)) {
                        // Stores hits from the end of the text forwards, which is the order the
                        // highlighter gives, so the lists can be compared without sorting.
                        expected.push_back(locations[size_t(start)]);
                        start -= node.Count();
                    } else {
                        --start;
                    }
                }
                // The matcher reports the word a hit starts at. Widening a Strong's hit would move
                // its location back to the tagged words and the two would no longer agree.
                const TMarkup m = Mark(text, keys, {.ExtendStrongs = false});
                EXPECT_EQ(m.Locations, expected) << text.toStdString() << " / " << node.Describe().toStdString();
                EXPECT_EQ(m.Count, int(expected.size()));
            }
    }
}

TEST(HitMarkup, LongRunsOfStopWordsTakeLinearWork)
{
    // With stop words passed over, a matcher that tried each start on its own would run to "end"
    // from every one of the 200000 words, about twenty thousand million steps. The test finishes
    // in reasonable time only if that work is shared between starts.
    QString longText;
    for (int i = 0; i < 200000; ++i)
        longText += QStringLiteral("the ");
    // "end" is word 200000, counted from 0. The first node hits at 199998 and each third word
    // before it down to 0, the second at 199999 and each second word before it down to 1. Starts
    // that are odd multiples of 3, from 3 to 199995, belong to both, which makes 33333.
    TLXSearchKeysData keys = KeysOf({NodeOf({"the", "the", "end"}), NodeOf({"*", "end"})});
    keys.SearchProperties.PhraseSkipStopWords = true;
    const TMarkup m = Mark(longText + "end", keys);
    // 66667 hits of the first node, 100000 of the second; the 33333 places both find count once.
    EXPECT_EQ(m.Count, 66667 + 100000 - 33333);
}

namespace {

// Puts together search requests on the fixture's small Bible. Search only fills in the request: a
// test has to pass it to RunBibleSearch before counting, because that call stores the keys the
// count works from.
class BibleHitCounting : public TSearchFixtureTest
{
protected:
    static TLXBibleSearchDataStruct Search(const QString &text, TLXBibleSearchOptions options = {},
                                           bool evaluate = false)
    {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = text;
        s.Options = options;
        s.Evaluate = evaluate;
        return s;
    }
};

} // namespace

TEST_F(BibleHitCounting, CountsAndLocatesTheHitsOfEachVerse)
{
    // One struct goes through both calls. The search leaves its keys in it, and the count reads
    // them and writes its totals and offsets into the same key data.
    TLXBibleSearchDataStruct s = Search(QStringLiteral("in the beginning"));
    const TVerseList verses = RunBibleSearch(s);
    EXPECT_EQ(ListVerses(verses), (std::vector<int>{1, 32}));
    TMatchedWordList words;
    EXPECT_EQ(CountBibleSearchMatches(s, verses, &words), 2);
    const TSearchProperties &p = s.SearchResultKeysData.SearchProperties;
    EXPECT_EQ(p.MatchCount, 2);
    // There is one entry for every verse of the Bible, not just for the verses found, and verse v
    // stands at v - 1. Verse 32 is therefore read at 31, and verse 2, which has no hit, has a
    // count of 0.
    ASSERT_EQ(p.AllMatchOffsets.size(), size_t(BibleVerseCount));
    EXPECT_EQ(p.AllMatchOffsets[0], TMatchLocations{0});
    EXPECT_EQ(p.AllMatchOffsets[31], TMatchLocations{0});
    EXPECT_EQ(p.VerseMatchCounts[31], 1);
    EXPECT_EQ(p.VerseMatchCounts[1], 0);
    EXPECT_EQ(words.Items(), QStringList{"in the beginning"});
    EXPECT_EQ(words.Counter(QStringLiteral("in the beginning")), 2);
}

TEST_F(BibleHitCounting, StrongsFootnotesAndWordsOfChrist)
{
    // A Strong's search reads the markers; the hit widens back over the untagged words before the marker.
    TLXBibleSearchDataStruct elohim = Search(QStringLiteral("H430"), {}, true);
    const TVerseList e = RunBibleSearch(elohim);
    ASSERT_EQ(ListVerses(e), std::vector<int>{1});
    EXPECT_EQ(CountBibleSearchMatches(elohim, e, nullptr), 1);
    EXPECT_EQ(elohim.SearchResultKeysData.SearchProperties.AllMatchOffsets[0], TMatchLocations{0});

    // "love" in the footnote of verse 4 only with footnotes included.
    TLXBibleSearchDataStruct notes = Search(QStringLiteral("love"), {bsoIncludeFootnotes});
    const TVerseList n = RunBibleSearch(notes);
    // The verses to count are the caller's choice and need not be the result of the search, which
    // lets the test look at verse 4 alone.
    EXPECT_EQ(CountBibleSearchMatches(notes, TVerseList{4}, nullptr), 1);
    EXPECT_EQ(notes.SearchResultKeysData.SearchProperties.AllMatchOffsets[3], TMatchLocations{44});
    TLXBibleSearchDataStruct plain = Search(QStringLiteral("love"));
    RunBibleSearch(plain);
    // Verse 4 has the word just in its footnote and adds nothing here, so the 3 hits are all from
    // verse 14.
    EXPECT_EQ(CountBibleSearchMatches(plain, TVerseList{4, 14}, nullptr), 3);
    EXPECT_EQ(plain.SearchResultKeysData.SearchProperties.VerseMatchCounts[3], 0);
    EXPECT_EQ(plain.SearchResultKeysData.SearchProperties.VerseMatchCounts[13], 3);
    EXPECT_EQ(plain.SearchResultKeysData.SearchProperties.AllMatchOffsets[13], (TMatchLocations{15, 6, 0}));

    // Only the words of Christ are counted, positions in the extracted text.
    TLXBibleSearchDataStruct red = Search(QStringLiteral("love"), {bsoWordsOfChristOnly});
    RunBibleSearch(red);
    EXPECT_EQ(CountBibleSearchMatches(red, TVerseList{7}, nullptr), 1);
    EXPECT_EQ(red.SearchResultKeysData.SearchProperties.AllMatchOffsets[6], TMatchLocations{2});
}

TEST_F(BibleHitCounting, NoKeysChangeNothingAndBadVersesAreReported)
{
    TLXBibleSearchDataStruct s = Search(QStringLiteral("love"));
    TMatchedWordList words;
    // An old entry shows that the list is emptied even when there is nothing to count.
    words.Add(QStringLiteral("old"));
    // The search has not run yet, so there are no keys. The count is 0 and the offsets are not
    // even set up, as the lines below check.
    EXPECT_EQ(CountBibleSearchMatches(s, TVerseList{14}, &words), 0);
    EXPECT_EQ(words.Count(), 0);
    EXPECT_TRUE(s.SearchResultKeysData.SearchProperties.AllMatchOffsets.empty());
    // The keys have to be there for the next two checks, since without them the count above
    // returned 0 and threw nothing.
    RunBibleSearch(s);
    EXPECT_THROW(CountBibleSearchMatches(s, TVerseList{0}, nullptr), Exception);
    // Verses run from 1 to the number of verses, so 0 and one past the end are the nearest wrong
    // values on either side.
    EXPECT_THROW(CountBibleSearchMatches(s, TVerseList{uint16_t(Module->NumberOfVerses() + 1)}, nullptr), Exception);
}

namespace {

// Adds nothing to its base. It gives the tests on the full KJV a suite name of their own, and
// Module comes from the base.
class BibleHitMarkupKJV : public TDefaultKJVTest
{
protected:
};

} // namespace

TEST_F(BibleHitMarkupKJV, PhraseAndStrongsHitsInTheMarkedUpText)
{
    TLXBibleSearchDataStruct s;
    s.Bible = Module;
    s.Text = QStringLiteral("in the beginning");
    const TVerseList verses = RunBibleSearch(s);
    TMatchedWordList words;
    const int total = CountBibleSearchMatches(s, verses, &words);
    // A verse may hold the phrase more than once, so the total can be above the number of verses
    // but not below it.
    EXPECT_GE(total, int(verses.size()));
    for (const auto v : verses) {
        const TMatchLocations &at = s.SearchResultKeysData.SearchProperties.AllMatchOffsets[v - 1];
        ASSERT_FALSE(at.empty()) << v;
        const QString text = Module->GetVerseText(v);
        // The phrase is 16 characters long and may begin with a capital, so that many characters
        // are compared without regard to case. The offsets fit the verse text as read here,
        // without markers or footnotes.
        for (const int32_t pos : at)
            EXPECT_TRUE(text.mid(pos, 16).compare(QStringLiteral("in the beginning"), Qt::CaseInsensitive) == 0)
                << v << " " << text.toStdString();
    }

    // Genesis 1:1 read with its markers: the hit on H430 covers "God" and its marker.
    TLXBibleSearchDataStruct elohim;
    elohim.Bible = Module;
    elohim.Text = QStringLiteral("H430");
    elohim.Evaluate = true;
    RunBibleSearch(elohim);
    // The second argument asks for the Strong's markers, without which H430 would have nothing to
    // match. The string is not const because the highlighter writes its tags into it.
    QString genesis = Module->GetVerseText(1, true);
    const int n = HighlightSearchMatches(genesis, WordSeparatorChars, elohim.SearchResultKeysData,
                                         QStringLiteral("<b>"), QStringLiteral("</b>"), nullptr, false, false, false,
                                         false, nullptr, true, false, -1, false);
    EXPECT_EQ(n, 1);
    const qsizetype open = genesis.indexOf(QLatin1String("<b>"));
    const qsizetype close = genesis.indexOf(QLatin1String("</b>"));
    // Stops the test when a tag is missing, since the length worked out below would otherwise be
    // wrong.
    ASSERT_TRUE(open >= 0 && close > open);
    const QString marked = genesis.mid(open + 3, close - open - 3);
    // The KJV writes its markers in hexadecimal: 430 is "$01AE".
    EXPECT_EQ(marked, QStringLiteral("God") + QChar(2) + "$01AE");
}

// Long counts read the module's kept texts; short ones and the verse-by-verse markup inflate each verse. Both agree
// on every verse, also after the optional-hyphen setting changes the texts' form.
TEST_F(BibleHitMarkupKJV, CountsOverTheWholeBibleEqualVerseByVerseCounts)
{
    const struct
    {
        const char *Text;
        bool Strongs;
        bool RemoveHyphens;
    } cases[] = {{"the", false, false}, {"G26", true, false}, {"the", false, true}};
    // Puts the global hyphen setting back when the test ends. A failed ASSERT returns at once, so
    // a plain reset at the end could be passed over and later tests would read texts in the wrong
    // form.
    struct TRestore
    {
        ~TRestore() { RemoveOptionalHyphens.store(false); }
    } restore;
    for (const auto &c : cases) {
        // Has to be set before the search, so that the search, the count and the verse-by-verse
        // reading all see the texts in the same form.
        RemoveOptionalHyphens = c.RemoveHyphens;
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = QString::fromUtf8(c.Text);
        s.Evaluate = true;
        const TVerseList verses = RunBibleSearch(s);
        // With just a few verses the count would no longer be a long one, and the two ways of
        // reading the texts would not be compared.
        ASSERT_GT(verses.size(), 100u) << c.Text;
        const int total = CountBibleSearchMatches(s, verses, nullptr);
        int expectedTotal = 0;
        for (const auto v : verses) {
            QString text = Module->GetVerseText(v, c.Strongs);
            // A plain count, as there are no tags and nothing to collect. Markers are skipped
            // exactly when the verse was read without them, so for G26 they are read and searched.
            const int n =
                HighlightSearchMatches(text, WordSeparatorChars, s.SearchResultKeysData, QString(), QString(), nullptr,
                                       !c.Strongs, false, false, false, nullptr, true, false, -1, false);
            // Stops at the first verse that differs, which names the verse and spares a message
            // for each of the many that may follow.
            ASSERT_EQ(s.SearchResultKeysData.SearchProperties.VerseMatchCounts[v - 1], n) << c.Text << " " << v;
            expectedTotal += n;
        }
        EXPECT_EQ(total, expectedTotal) << c.Text;
    }
}

// 1 John 4:8 "for God is love": "is" carries G2076 right before "love" G26.
TEST_F(BibleHitMarkupKJV, AnAtSearchCountsEachTaggedWordOnce)
{
    // The star form must give the same item as the spelled-out number: the word before "love" has
    // a number too, and taking that one would show up in the item as well as in the count.
    const struct
    {
        const char *Text;
        int Verse;
        QStringList Items;
    } cases[] = {
        {"love @ G26", Module->GetVerseNum(62, 4, 8), {"love @ G26"}},
        {"love @*", Module->GetVerseNum(62, 4, 8), {"love @ G26"}},
        {"love @ G26", Module->GetVerseNum(62, 4, 9), {"love @ G26"}},
    };
    for (const auto &c : cases) {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = QString::fromUtf8(c.Text);
        s.Evaluate = true;
        const TVerseList verses = RunBibleSearch(s);
        // The binary search relies on the result being in ascending order of verse.
        ASSERT_TRUE(std::binary_search(verses.begin(), verses.end(), uint16_t(c.Verse))) << c.Text;
        TMatchedWordList words;
        // Counts in this verse alone, so a word hit twice shows up as 2 and is not lost in the
        // total of the whole search.
        EXPECT_EQ(CountBibleSearchMatches(s, TVerseList{uint16_t(c.Verse)}, &words), 1) << c.Text;
        EXPECT_EQ(words.Items(), c.Items) << c.Text;
    }
}

TEST_F(BibleHitMarkupKJV, HitsInWordsOfChristAndFootnotesPointAtTheWord)
{
    const struct
    {
        TLXBibleSearchOptions Options;
        // These two flags say how the test has to read a verse to get the text the offsets were
        // counted in. They must fit the options of the same case.
        bool Footnotes;
        bool RedOnly;
    } cases[] = {{{bsoWordsOfChristOnly}, false, true}, {{bsoIncludeFootnotes}, true, false}};
    for (const auto &c : cases) {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = QStringLiteral("love");
        s.Options = c.Options;
        const TVerseList verses = RunBibleSearch(s);
        // Without this an empty result would pass, because the loop below would have nothing to
        // check.
        ASSERT_FALSE(verses.empty());
        EXPECT_GE(CountBibleSearchMatches(s, verses, nullptr), int(verses.size()));
        for (const auto v : verses) {
            QString text = Module->GetVerseText(v, false, c.Footnotes, c.RedOnly);
            // Offsets of this search count in the extracted words of Christ. In the full verse the
            // same numbers would point at other words.
            if (c.RedOnly)
                text = ExtractWordsOfChrist(text);
            const TSearchProperties &p = s.SearchResultKeysData.SearchProperties;
            // The count and the offsets of a verse are kept apart, so they are checked against
            // each other before the offsets are used.
            EXPECT_EQ(p.VerseMatchCounts[v - 1], int(p.AllMatchOffsets[v - 1].size())) << v;
            // The word is 4 characters long and may be written with a capital, so the text at each
            // offset is compared in small letters.
            for (const int32_t pos : p.AllMatchOffsets[v - 1])
                EXPECT_EQ(text.mid(pos, 4).toLower(), "love") << v << " " << text.toStdString();
        }
    }
}
