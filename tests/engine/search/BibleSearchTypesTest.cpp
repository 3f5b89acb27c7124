// The search option set and the operations of the search key records.
#include "engine/search/LXBibleSearchTypes.h"

#include <gtest/gtest.h>

// Fixes the numeric layout of the option set: each option is one bit, and the set fills two bytes.
// Reordering the options would change the numbers and fail here.
TEST(BibleSearchTypes, OptionsAreSixteenBitsInTheirOrder)
{
    static_assert(sizeof(TLXBibleSearchOptions) == 2);
    const struct
    {
        TLXBibleSearchOption Member;
        uint16_t Bit;
    } cases[] = {
        {bsoCaseSensitive, 0x0001},
        {bsoIncludeFootnotes, 0x0002},
        {bsoFuzzy, 0x0004},
        {bsoSubString, 0x0008},
        {bsoStemming, 0x0010},
        {bsoDefaultOR, 0x0020},
        {bsoWordsOfChristOnly, 0x0040},
        {bsoHebConsonantSearch, 0x0080},
        {bsoCharacterString, 0x0100},
        {bsoKeepBrackets, 0x0200},
        {bsoRegEx, 0x0400},
        {bsoRegExRemovePScripts, 0x0800},
        {bsoProximity, 0x1000},
        {bsoPhraseSkipStopWords, 0x2000},
        {bsoWordTree, 0x4000},
    };
    // Checks both directions, from an option to its number and from the number back to the option.
    for (const auto &c : cases) {
        const TLXBibleSearchOptions one{c.Member};
        EXPECT_EQ(one.Bits(), c.Bit) << int(c.Member);
        EXPECT_TRUE(TLXBibleSearchOptions::FromBits(c.Bit).Contains(c.Member));
    }

    // Traced in bits: 0x0004 and 0x0010 give 0x0014; including 0x0400 and excluding 0x0004 leaves
    // 0x0410.
    TLXBibleSearchOptions options{bsoFuzzy, bsoStemming};
    EXPECT_EQ(options.Bits(), 0x0014);
    options.Include(bsoRegEx);
    options.Exclude(bsoFuzzy);
    EXPECT_EQ(options, (TLXBibleSearchOptions{bsoStemming, bsoRegEx}));
    EXPECT_FALSE(options.Contains(bsoFuzzy));
    // The operators return new sets and leave options at 0x0410. That is why the subtraction gives
    // 0x0010 and the addition after it still starts from 0x0410 and gives 0x0411.
    EXPECT_EQ((options - TLXBibleSearchOptions{bsoRegEx}).Bits(), 0x0010);
    EXPECT_EQ((options + TLXBibleSearchOptions{bsoCaseSensitive}).Bits(), 0x0411);
    // Bit 15 stands for no member.
    EXPECT_EQ(TLXBibleSearchOptions::FromBits(0xFFFF).Bits(), 0x7FFF);
    EXPECT_TRUE(TLXBibleSearchOptions().IsEmpty());
}

TEST(BibleSearchTypes, MatchingWordsStaySortedWithoutDuplicates)
{
    TLXSearchKeyMatchingWords words;
    EXPECT_EQ(words.Describe(), QString());
    // "love" is added twice but kept once, while "Love" counts as a word of its own because the
    // comparison respects case.
    for (const char16_t *w : {u"love", u"Love", u"loved", u"love", u"*", u"\x01"})
        words.AddWord(QString::fromUtf16(w));
    // The order is by code unit: the control character, the asterisk, capital letters, then small
    // ones.
    EXPECT_EQ(words.WordList, (QStringList{u"\x01"_qs, u"*"_qs, u"Love"_qs, u"love"_qs, u"loved"_qs}));
    EXPECT_EQ(words.Count(), 5);
    // Trimming removes the leading placeholder, a control character.
    EXPECT_EQ(words.Describe(), u"* Love love loved"_qs);

    // Filling WordList directly bypasses the ordering that AddWord keeps, so Sort has to be called
    // afterwards.
    TLXSearchKeyMatchingWords unsorted;
    unsorted.WordList = {u"b"_qs, u"a"_qs, u"B"_qs};
    unsorted.Sort();
    EXPECT_EQ(unsorted.WordList, (QStringList{u"B"_qs, u"a"_qs, u"b"_qs}));
}

// The word is looked up as it stands and then without a possessive ending. "Moses's" is found as
// "Moses" and "x''" as "x'", but "Moses''" is not, since only one ending is dropped and "Moses'"
// is not in the list. "'s" leaves nothing to look up and does not match the entry "s".
TEST(BibleSearchTypes, WordExistsBinSearchDropsPossessiveEndings)
{
    TLXSearchKeyMatchingWords words;
    // Assigned directly, so the words must already stand in code unit order for the binary search
    // to work.
    words.WordList = {u"Moses"_qs, u"s"_qs, u"x'"_qs};
    const struct
    {
        const char16_t *Word;
        bool Found;
    } cases[] = {
        {u"Moses", true}, {u"Moses'", true},   {u"Moses's", true}, {u"Moses'S", true}, {u"moses'", false},
        {u"Mose", false}, {u"'", false},       {u"s'", true},      {u"'s", false},     {u"x's", false},
        {u"x''", true},   {u"Moses''", false}, {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(words.WordExistsBinSearch(QString::fromUtf16(c.Word)), c.Found)
            << QString::fromUtf16(c.Word).toStdString();
}

TEST(BibleSearchTypes, KeysDescribeAndGrow)
{
    TLXSearchKeysData keys;
    EXPECT_EQ(keys.Count(), 0);
    // The counts have one place per verse of the Bible from the start, even while there are no
    // keys.
    EXPECT_EQ(keys.SearchProperties.VerseMatchCounts.size(), std::size_t(BibleVerseCount));
    keys.GrowNodes();
    keys.SearchNodes[0].GrowSequence();
    keys.SearchNodes[0].GrowSequence();
    keys.SearchNodes[0].MatchSequence[0].AddWord(u"in"_qs);
    keys.SearchNodes[0].MatchSequence[1].AddWord(u"beginning"_qs);
    keys.SearchNodes[0].MatchSequence[1].AddWord(u"Beginning"_qs);
    keys.GrowNodes();
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_EQ(keys.SearchNodes[0].Count(), 2);
    // Each sequence gives a line with ">" and its words, and each node ends with an empty line.
    // The second node has no sequences and so adds only its line break, which makes three breaks
    // in a row at the end.
    EXPECT_EQ(keys.Describe(), u">in\r\n>Beginning beginning\r\n\r\n\r\n"_qs);
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_EQ(keys.Describe(), QString());
}

TEST(BibleSearchTypes, SearchKeysContainStrongs)
{
    TLXSearchKeysData keys;
    EXPECT_FALSE(SearchKeysContainStrongs(keys));
    keys.GrowNodes();
    keys.SearchNodes[0].GrowSequence();
    keys.SearchNodes[0].MatchSequence[0].AddWord(u"God"_qs);
    // A word that merely begins with H must not pass for a Strong's number; it takes digits after
    // the letter, as in H430 below.
    keys.SearchNodes[0].MatchSequence[0].AddWord(u"Hosea"_qs);
    EXPECT_FALSE(SearchKeysContainStrongs(keys));
    keys.SearchNodes[0].MatchSequence[0].AddWord(u"H430"_qs);
    EXPECT_TRUE(SearchKeysContainStrongs(keys));

    TLXSearchKeysData flagged;
    flagged.GrowNodes();
    // The flag alone is enough, as this node has no words that could be examined.
    flagged.SearchNodes[0].ContainsStrongsInNode = true;
    EXPECT_TRUE(SearchKeysContainStrongs(flagged));
}

TEST(BibleSearchTypes, SearchRecordDefaults)
{
    TLXBibleSearchDataStruct search;
    EXPECT_TRUE(search.Options.IsEmpty());
    EXPECT_EQ(search.Bible, nullptr);
    EXPECT_TRUE(search.Ranges.empty());
    EXPECT_EQ(search.VerseProximityType, bsptNVersesInChapter);
    const TLXBibleSearchDataStruct copy = search;
    EXPECT_EQ(copy.SearchResultKeysData.SearchProperties.VerseMatchCounts.size(), std::size_t(BibleVerseCount));
}
