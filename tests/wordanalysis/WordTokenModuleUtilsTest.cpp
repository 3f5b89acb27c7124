// Tests of the content of Bible passages and of the verses and search patterns of phrase occurrences.
#include "wordanalysis/LXWordTokenModuleUtils.h"

#include "engine/search/LX5BibleSearch.h"
#include "tests/wordanalysis/WordTreeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Alpha: verses 1 to 7 (verse 4 has no words); Beta: verses 8 to 10.
TTreeBible &FixtureBible()
{
    // Built on first use and kept until the program ends, so the address of its module stays the
    // same for the tests that compare it. The tests share it, so one that clears token data has to
    // build a Bible of its own.
    static TTreeBible bible({
        {QStringLiteral("one a"), QStringLiteral("two b"), QStringLiteral("three c"), QString(),
         QStringLiteral("the end of"), QStringLiteral("the world is near"), QStringLiteral("seven end")},
        {QStringLiteral("eight start"), QStringLiteral("nine"), QStringLiteral("ten")},
    });
    return bible;
}

// Case-insensitive content of the shared Bible. Each range is a first and a last verse, both
// included.
std::shared_ptr<IovImmutableWordTokenContent> Content(const TVerseRangeList &ranges)
{
    return BuildModuleWordTokenContent(FixtureBible().Module(), false, ranges, Running);
}

// "verse[H]" for each section: its verse number, H when it ends hard.
QString Sections(const IovImmutableWordTokenContent &content)
{
    QStringList sections;
    // An empty content has no first token, and asking for one would throw.
    if (content.GetIsEmpty())
        return {};
    TovWordTokenContentTokenPtr ptr = content.GetTokenPtr(false);
    for (;;) {
        const void *source = nullptr;
        int32_t verse = 0;
        content.GetContentDetailsAtTokenPtr(ptr, source, verse);
        EXPECT_EQ(source, &FixtureBible().Module());
        content.AdvanceTokenPtrEndSection(ptr, false);
        // The step is made on a copy because it answers two questions: its result tells whether
        // the section ends hard, and the moved pointer tells whether another section follows.
        TovWordTokenContentTokenPtr next = ptr;
        // The step is also refused at the end of the content, so the last section is always shown
        // with an H.
        const bool allowed = content.AdvanceTokenPtr(next, false, false);
        sections.append(QString::number(verse) + (allowed ? QString() : QStringLiteral("H")));
        // A refused step still lands in the next section, so the loop tests the pointer and not
        // the result. Testing the result would end the list at the first hard stop.
        if (!content.IsTokenPtrValid(next))
            break;
        ptr = next;
    }
    return sections.join(u' ');
}

// Works on a copy of the dictionary, so the one in the content stays as it was. The text is
// tokenized with the case setting of the content, as otherwise its words might not match.
TWordTokenList Tokens(const IovImmutableWordTokenContent &content, const QString &text)
{
    TWordTokenDictionary dictionary = *content.GetWordTokenDictionary();
    TWordTokenList tokens;
    TextToWordTokens(text, content.GetCaseSensitive(), tokens, dictionary, false);
    return tokens;
}

} // namespace

TEST(WordTokenModuleUtils, PassagesBecomeOneSectionPerVerseWithWords)
{
    struct TCase
    {
        const char *Name;
        TVerseRangeList Ranges;
        QString Expected;
    };
    // Leaving out a wordless verse sets no hard stop, so 3 and 5 become neighbours in "3 5 6H".
    // Leaving out a verse that was added before does set one: after {3, 3}, the range {1, 5} gives
    // "1 2H 5H", and no phrase can run from verse 2 to verse 5.
    const std::vector<TCase> cases = {
        {"empty list", {}, QString()},
        {"inside a book, the range end is hard", {{1, 3}}, QStringLiteral("1 2 3H")},
        {"a wordless verse is left out", {{3, 6}}, QStringLiteral("3 5 6H")},
        {"across books, the book end is hard", {{6, 9}}, QStringLiteral("6 7H 8 9H")},
        {"a reversed range is skipped", {{5, 2}, {9, 10}}, QStringLiteral("9 10H")},
        {"ranges keep their order", {{8, 9}, {1, 2}}, QStringLiteral("8 9H 1 2H")},
        {"an overlap adds no verse twice", {{1, 3}, {2, 5}}, QStringLiteral("1 2 3H 5H")},
        {"before a verse added already the range stops hard", {{3, 3}, {1, 5}}, QStringLiteral("3H 1 2H 5H")},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Sections(*Content(c.Ranges)), c.Expected) << c.Name;
}

TEST(WordTokenModuleUtils, OverlappingRangesCountEveryVerseOnce)
{
    // The second and third range lie wholly within the first and so add no section.
    const auto content = Content({{1, 3}, {1, 3}, {2, 2}});
    EXPECT_EQ(content->WordTokenCount(Tokens(*content, QStringLiteral("two")).front()), 1);
    // "b" ends verse 2 and "three" begins verse 3, so a verse added twice could show up as a
    // second match.
    EXPECT_EQ(FindModuleContentMatches(content, Tokens(*content, QStringLiteral("b three")), 0).size(), 1u);
}

TEST(WordTokenModuleUtils, TheContentOutlivesTheModulesTokenCache)
{
    // A separate Bible, because the test clears the token data of its module.
    TTreeBible bible({{QStringLiteral("in the beginning"), QStringLiteral("god created")}});
    const auto content = BuildModuleWordTokenContent(bible.Module(), false, {{1, 2}}, Running);
    // Tokenized before the cache is cleared, with the dictionary of the content. The phrase
    // crosses from verse 1 to verse 2, so both lists have to survive.
    const TWordTokenList phrase = Tokens(*content, QStringLiteral("beginning god"));
    bible.Module().ClearWordTokenData();
    // The module tokenizes again into a new dictionary; the content keeps its lists and its own dictionary.
    bible.Module().GetVerseWordTokens(2, false);
    const TModuleContentMatches matches = FindModuleContentMatches(content, phrase, 0);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(WordTokenListToText(phrase, *content->GetWordTokenDictionary()), QStringLiteral("BEGINNING GOD"));
}

TEST(WordTokenModuleUtils, ACancelledBuildIsSealedWithWhatWasRead)
{
    // The counter is above zero before the build starts, so no verse is read.
    const std::atomic<int64_t> cancelled{1};
    const auto content = BuildModuleWordTokenContent(FixtureBible().Module(), true, {{1, 10}}, cancelled);
    // An unsealed content would throw here, so this shows the sealing as well as the emptiness.
    EXPECT_TRUE(content->GetIsEmpty());
    // The Bible ends with verse 10, so a range up to 12 is an error and is not cut short.
    EXPECT_THROW(BuildModuleWordTokenContent(FixtureBible().Module(), false, {{9, 12}}, Running), Exception);
}

TEST(WordTokenModuleUtils, MatchesGiveTheirVersesAcrossWordlessVerses)
{
    const auto content = Content({{1, 10}});
    // "c the end": verse 3, the wordless verse 4, then verse 5; a hard stop ends "seven end" at the book's end.
    const TModuleContentMatches across =
        FindModuleContentMatches(content, Tokens(*content, QStringLiteral("c the")), 0);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0].Module, &FixtureBible().Module());
    EXPECT_EQ(across[0].FirstIndex, 3);
    EXPECT_EQ(across[0].LastIndex, 5);
    EXPECT_EQ(MatchesToVerseRanges(across), (TVerseRangeList{{3, 5}}));
    // The list is filled from the range 3 to 5, so it holds verse 4 although that verse gives no
    // word to the match.
    EXPECT_EQ(MatchesToVerseList(across), (TVerseList{3, 4, 5}));
    EXPECT_TRUE(FindModuleContentMatches(content, Tokens(*content, QStringLiteral("end eight")), 0).empty());

    const TWordTokenList end = Tokens(*content, QStringLiteral("end"));
    EXPECT_EQ(FindModuleContentMatches(content, end, 0).size(), 2u);
    // A limit of zero or below means no limit; a limit of 1 keeps the first match in text order.
    EXPECT_EQ(FindModuleContentMatches(content, end, -1).size(), 2u);
    const TModuleContentMatches first = FindModuleContentMatches(content, end, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].FirstIndex, 5);
    EXPECT_EQ(first[0].LastIndex, 5);
    const TModuleContentMatches both = FindModuleContentMatches(content, end, 0);
    // Matches in verses 5 and 7 stay two ranges, and verse 6 between them is not taken in.
    EXPECT_EQ(MatchesToVerseRanges(both), (TVerseRangeList{{5, 5}, {7, 7}}));
    EXPECT_EQ(MatchesToVerseList(both), (TVerseList{5, 7}));
    EXPECT_TRUE(MatchesToVerseList({}).empty());
    EXPECT_TRUE(MatchesToSearchTerms(end, {}).isEmpty());
}

TEST(WordTokenModuleUtils, SearchTermsMarkEachPieceOfAPhraseAcrossAVerseEnd)
{
    const auto content = Content({{1, 10}});
    // "of" ends verse 5, "the world" begins verse 6.
    const TWordTokenList phrase = Tokens(*content, QStringLiteral("of the world"));
    const TModuleContentMatches matches = FindModuleContentMatches(content, phrase, 0);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].LastIndex, 6);
    // A look-behind that refuses a letter or digit just before a word, and below it a look-ahead
    // that refuses one just after the phrase. Since \s* also allows no blank at all, it is the
    // look-behind that keeps "OF THE" from matching "OFTHE".
    const QString word = QStringLiteral("(?<![\\p{L}\\p{N}])");
    const QString after = QStringLiteral("(?![\\p{L}\\p{N}])");
    const QStringList terms = MatchesToSearchTerms(phrase, matches);
    // Sorted: the whole phrase, the first piece anchored at its verse's end, the last at its verse's start.
    EXPECT_EQ(terms, (QStringList{word + QStringLiteral("OF\\s*") + word + QStringLiteral("THE\\s*") + word +
                                      QStringLiteral("WORLD") + after,
                                  word + QStringLiteral("OF\\z"),
                                  QStringLiteral("\\A") + word + QStringLiteral("THE\\s*") + word +
                                      QStringLiteral("WORLD") + after}));
    // The patterns find the verses again, verse by verse.
    TLXBibleSearchDataStruct search;
    search.Options = TLXBibleSearchOptions{bsoRegEx, bsoWordTree};
    search.Bible = &FixtureBible().Module();
    // Only verses 5 and 6 are searched. Neither holds the whole phrase, so verse 5 is found by the
    // piece ending in \z and verse 6 by the piece starting with \A.
    search.Ranges = MatchesToVerseRanges(matches);
    search.Text = terms.join(u'|');
    EXPECT_EQ(RunBibleSearch(search), (TVerseList{5, 6}));
    // Within one verse there are no pieces.
    const TWordTokenList inside = Tokens(*content, QStringLiteral("world is"));
    EXPECT_EQ(MatchesToSearchTerms(inside, FindModuleContentMatches(content, inside, 0)).size(), 1);
}

TEST(WordTokenModuleUtils, PatternsEscapeWordsAndLeaveLookAroundsOffPunctuation)
{
    // The words are put in by hand because they hold characters that need escaping or that decide
    // about the look-arounds.
    const TWordTokenDictionary dictionary = {{1, QStringLiteral("a.b")},
                                             {2, QStringLiteral("(")},
                                             {3, QString(QChar(0)) + u'x'},
                                             {4, QStringLiteral("$^|")},
                                             {5, QStringLiteral("x,")},
                                             {6, QStringLiteral("\x00AD"
                                                                "x")}};
    const QString word = QStringLiteral("(?<![\\p{L}\\p{N}])");
    const QString after = QStringLiteral("(?![\\p{L}\\p{N}])");
    // The word starts and ends with a letter, so it gets both look-arounds, and the dot is escaped
    // to match only itself.
    EXPECT_EQ(PhrasePattern({1}, dictionary, false, false), word + QStringLiteral("a\\.b") + after);
    // The escaped "(" starts and ends with punctuation.
    EXPECT_EQ(PhrasePattern({2, 1}, dictionary, true, true),
              QStringLiteral("\\A\\(\\s*") + word + QStringLiteral("a\\.b\\z"));
    // An escaped word starts with a backslash, which counts as punctuation; "|" is a symbol, not punctuation.
    EXPECT_EQ(PhrasePattern({3}, dictionary, false, false), QStringLiteral("\\0x") + after);
    EXPECT_EQ(PhrasePattern({4}, dictionary, false, false), QStringLiteral("\\$\\^\\|") + after);
    // The look-ahead comes once, after the last word, and depends on how that word ends. Here the
    // comma gets none, and the closing "x" does. The second word starts with U+00AD, which gets
    // neither a backslash nor a look-behind.
    EXPECT_EQ(PhrasePattern({5, 6}, dictionary, false, false), word +
                                                                   QStringLiteral("x,\\s*\x00AD"
                                                                                  "x") +
                                                                   after);
    // A token that the dictionary does not hold throws and is not skipped.
    EXPECT_THROW(PhrasePattern({9}, dictionary, false, false), EListError);
}
