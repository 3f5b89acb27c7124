// The Bible search dialog's request of each page, the choice between expression and phrase, the captions of
// pre-defined ranges, the regular-expression check, and the rules of searches started from the main window.
#include "engine/bible/LX5Bible.h"
#include "tests/support/BibleFixture.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tools/search/lxSearchBibleRules.h"

namespace {

using SearchBibleRules = TSearchTest;

// These tests check how the state of the Bible search dialog becomes a search request, and the
// texts that go with such searches. BibleSearchRequest reads the fields of the page in use and
// turns them into text, options and the choice between expression and phrase. Options that the
// chosen Bible cannot serve may be dropped on the way. The remaining tests call plain text
// functions for captions, labels, the pattern check and the cleaning of text taken over from
// elsewhere.
TEST_F(SearchBibleRules, NormalPageExpressionOrPhrase)
{
    struct TCase
    {
        QString Text;
        TSearchMethod Method;
        bool Evaluate;
        bool DefaultOr;
    };
    // With plain words the method decides: all, any and boolean give an expression, phrase and
    // none do not, and only "any" adds the default OR. In "love | peace" the operator overrules
    // "any", so the OR option is left off.
    const std::vector<TCase> cases = {
        {"grace of God", smAll, true, false},
        {"grace of God", smAny, true, true},
        {"grace of God", smPhrase, false, false},
        {"grace of God", smBoolean, true, false},
        {"grace of God", smNone, false, false},
        // A double quote or an operator character decides before the method: an expression, never OR.
        {"\"grace of God\"", smPhrase, true, false},
        {"love | peace", smAny, true, false},
        {"love & peace", smPhrase, true, false},
        {"!hate", smPhrase, true, false},
        {"love ^ hate", smPhrase, true, false},
    };
    for (const TCase &item : cases) {
        // A new state for each case keeps options from leaking into the next. The page is not set,
        // as a new state already stands on the normal one.
        TSearchBibleDialogState state;
        state.Bible = Library->KJV;
        state.NormalText = item.Text;
        state.Method = item.Method;
        const TLXBibleSearchDataStruct request = BibleSearchRequest(state);
        EXPECT_EQ(request.Evaluate, item.Evaluate) << item.Text.toStdString() << " " << item.Method;
        EXPECT_EQ(request.Options.Contains(bsoDefaultOR), item.DefaultOr)
            << item.Text.toStdString() << " " << item.Method;
    }
}

TEST_F(SearchBibleRules, EachPagesRequest)
{
    // One state is filled in for every page at once, so a request that took a field from the wrong
    // page would show it in its text or its options.
    TSearchBibleDialogState state;
    state.Bible = Library->KJV;
    state.Ranges = {TVerseRange{1, 100}};
    state.NormalText = QStringLiteral("  love  ");
    // Every switch of the normal page is on, which makes the one that is missing from the expected
    // options stand out.
    state.MatchCase = state.Footnotes = state.Substring = state.Stemming = state.Fuzzy = state.ConsonantsOnly =
        state.WordsOfChristOnly = true;
    state.ProximityPrimary = QStringLiteral(" faith ");
    state.ProximitySecondary = QStringLiteral(" works ");
    state.ProximityVerses = 3;
    state.ProximityChapterItem = 2;
    state.ProximityStemming = state.ProximityWordsOfChrist = true;
    state.CharacterString = QStringLiteral("  , and  ");
    state.StringKeepBrackets = state.StringWordsOfChrist = true;
    state.RegEx = QStringLiteral(" ^Oh?\\b ");
    state.RegexMatchCase = true;
    state.RegexRemovePScripts = true;

    state.Page = sbpNormal;
    TLXBibleSearchDataStruct normal = BibleSearchRequest(state);
    // The blanks around the word are removed on this page.
    EXPECT_EQ(normal.Text, QStringLiteral("love"));
    EXPECT_EQ(normal.Bible, Library->KJV);
    EXPECT_EQ(normal.Ranges, state.Ranges);
    // The KJV marks the words of Christ and is English; it has no Hebrew, so no consonant search.
    TLXBibleSearchOptions expected{bsoCaseSensitive, bsoIncludeFootnotes, bsoSubString, bsoStemming,
                                   bsoFuzzy,         bsoWordsOfChristOnly};
    EXPECT_EQ(normal.Options, expected);

    state.Page = sbpProximity;
    const TLXBibleSearchDataStruct proximity = BibleSearchRequest(state);
    EXPECT_EQ(proximity.Text, QStringLiteral("faith"));
    EXPECT_EQ(proximity.TextSecondary, QStringLiteral("works"));
    EXPECT_TRUE(proximity.Evaluate);
    // Item 2 of the chapter choice becomes the type that ignores chapter boundaries, so the
    // distance of 3 verses may run from one chapter into the next.
    EXPECT_EQ(proximity.VerseProximity, 3);
    EXPECT_EQ(proximity.VerseProximityType, bsptIgnoreChapters);
    // The proximity page has its own switches. Match case, footnotes and fuzzy were set on the
    // normal page and must not appear here.
    EXPECT_EQ(proximity.Options, (TLXBibleSearchOptions{bsoProximity, bsoStemming, bsoWordsOfChristOnly}));

    state.Page = sbpCharacterString;
    const TLXBibleSearchDataStruct characters = BibleSearchRequest(state);
    // In a character string the blanks are part of what is searched for, so the text is passed on
    // untouched.
    EXPECT_EQ(characters.Text, QStringLiteral("  , and  "));
    EXPECT_FALSE(characters.Evaluate);
    EXPECT_EQ(characters.Options, (TLXBibleSearchOptions{bsoCharacterString, bsoKeepBrackets, bsoWordsOfChristOnly}));

    state.Page = sbpRegEx;
    const TLXBibleSearchDataStruct regex = BibleSearchRequest(state);
    // A blank is a character to match in a regular expression too, so the pattern is not trimmed.
    EXPECT_EQ(regex.Text, QStringLiteral(" ^Oh?\\b "));
    EXPECT_FALSE(regex.Evaluate);
    // The regex page's own switch for the words of Christ was not set, so that option is absent
    // although the other pages had theirs on.
    EXPECT_EQ(regex.Options, (TLXBibleSearchOptions{bsoRegEx, bsoCaseSensitive, bsoRegExRemovePScripts}));
}

TEST_F(SearchBibleRules, OptionsABibleCannotUseAreLeftOut)
{
    // The small fixture has no English words, no Hebrew and no words of Christ.
    TTestFolder folder;
    TLXBibleModule fixture(WriteBibleFixture(folder, SmallBibleFixture()));
    // The checks below mean something only if the fixture really counts as not English, so the
    // test stops here otherwise.
    ASSERT_TRUE(fixture.NonEnglish());
    TSearchBibleDialogState state;
    state.Bible = &fixture;
    state.NormalText = QStringLiteral("alpha");
    state.Stemming = state.ConsonantsOnly = state.WordsOfChristOnly = true;
    // The normal page drops all three options, as the Bible supports none of them.
    EXPECT_TRUE(BibleSearchRequest(state).Options.IsEmpty());
    state.Page = sbpProximity;
    state.ProximityStemming = state.ProximityWordsOfChrist = true;
    // The proximity page does not filter by Bible: both switches reach the request even here.
    EXPECT_EQ(BibleSearchRequest(state).Options,
              (TLXBibleSearchOptions{bsoProximity, bsoStemming, bsoWordsOfChristOnly}));
    state.Page = sbpRegEx;
    state.RegexWordsOfChrist = true;
    // Switched off so that nothing but the regex option itself can remain. The words of Christ are
    // dropped on this page, as on the normal one.
    state.RegexRemovePScripts = false;
    EXPECT_EQ(BibleSearchRequest(state).Options, (TLXBibleSearchOptions{bsoRegEx}));
}

TEST(SearchBibleTexts, PresetRangeCaptions)
{
    const QString refs45 = QStringLiteral("Ge; Ex; Le; Nu; De; Jos; Jg; Ru; 1Sa; 2Sa; 1K");
    ASSERT_EQ(refs45.size(), 45);
    // References longer than 40 characters are cut there and get three dots; without a caption
    // they stand alone, with no brackets.
    EXPECT_EQ(PresetRangeMenuCaption(QString(), refs45), refs45.left(40) + QStringLiteral("..."));
    EXPECT_EQ(PresetRangeMenuCaption(QStringLiteral("Law"), QStringLiteral("Ge-De")), QStringLiteral("Law (Ge-De)"));
    EXPECT_EQ(PresetRangeMenuCaption(QString(), QStringLiteral("Ge-De")), QStringLiteral("Ge-De"));
    const QString caption = QString(60, u'C');
    const QString item = PresetRangeMenuCaption(caption, refs45);
    // The whole item is limited to 80 characters: 60 of caption and 2 for the blank and bracket
    // leave 18 for the references. The dots and the closing bracket are lost in the cut.
    EXPECT_EQ(item.size(), 80);
    EXPECT_EQ(item, (caption + QStringLiteral(" (") + refs45.left(40)).left(80));
}

TEST(SearchBibleTexts, ProximityLabels)
{
    EXPECT_EQ(ProximityVersesLabel(0), QStringLiteral("verses (in same chapter)"));
    EXPECT_EQ(ProximityVersesLabel(1), QStringLiteral("verses [disabled due to Chapter Boundaries setting below]"));
    EXPECT_EQ(ProximityVersesLabel(2), QStringLiteral("verses"));
}

TEST(SearchBibleTexts, RegularExpressionCheck)
{
    // The same variable is used for each call. A valid pattern, and an empty one too, is accepted,
    // and the first check shows that the hint stays empty.
    QString hint;
    EXPECT_TRUE(CheckRegExPattern(QStringLiteral("^Oh?\\b"), hint));
    EXPECT_TRUE(hint.isEmpty());
    EXPECT_TRUE(CheckRegExPattern(QString(), hint));
    EXPECT_FALSE(CheckRegExPattern(QStringLiteral("(unclosed"), hint));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Invalid RegEx.\n\n"))) << hint.toStdString();
    // The fixed opening is 16 characters long, so more than 20 means that an actual reason follows
    // it.
    EXPECT_GT(hint.size(), 20);
}

TEST(SearchBibleTexts, CleaningTextForTheDialog)
{
    // Punctuation, brackets, tabs and the character 1 become blanks, runs of blanks shrink to one,
    // and the ends are trimmed. The operator &, the character 2 and accented letters stay. The
    // literals are split because a hex escape would otherwise swallow the c or d after it as
    // another digit.
    const std::vector<std::pair<QString, QString>> cases = {
        {"love, joy; peace?", "love joy peace"},
        {"  (grace)  ", "grace"},
        {QStringLiteral("a\tb\x01"
                        "c\x02"
                        "d"),
         QStringLiteral("a b c\x02"
                        "d")},
        {"{x}[y]<z>`w`", "x y z w"},
        {"!\"().:;", ""},
        {"faith & hope", "faith & hope"},
        {QStringLiteral("G\u0101d"), QStringLiteral("G\u0101d")},
    };
    for (const auto &[text, cleaned] : cases)
        EXPECT_EQ(CleanSearchText(text), cleaned) << text.toStdString();
    // Quotes survive only as a pair around the text, where they mark a phrase. A single one is
    // removed, and a lone quote leaves an empty text.
    EXPECT_EQ(PromptSearchText(QStringLiteral("\"grace of God\"")), QStringLiteral("\"grace of God\""));
    EXPECT_EQ(PromptSearchText(QStringLiteral("\"grace of God")), QStringLiteral("grace of God"));
    EXPECT_EQ(PromptSearchText(QStringLiteral("\"")), QString());
}

TEST(SearchBibleTexts, PanelCaptionAndDescription)
{
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    // Twenty characters still fit. With 21, the first 19 are kept and an ellipsis takes the
    // twentieth place; the Bible's name is not counted.
    EXPECT_EQ(BibleSearchPanelCaption(twenty, QStringLiteral("KJV")), twenty + QStringLiteral(" [KJV]"));
    EXPECT_EQ(BibleSearchPanelCaption(twenty + u'u', QStringLiteral("KJV")),
              twenty.left(19) + QChar(0x2026) + QStringLiteral(" [KJV]"));
    EXPECT_EQ(BibleSearchPanelCaption(QStringLiteral("love"), QStringLiteral("KJV")), QStringLiteral("love [KJV]"));
    EXPECT_EQ(BibleSearchDescription(QStringLiteral("KJV"), QStringLiteral("Search"), QStringLiteral("love")),
              QStringLiteral("KJV Search: love"));
    // Without a verb its blank goes too, so the colon follows the Bible's name directly.
    EXPECT_EQ(BibleSearchDescription(QStringLiteral("KJV"), QString(), QStringLiteral("love")),
              QStringLiteral("KJV: love"));
}

TEST(SearchBibleTexts, VerbOrder)
{
    // When several kinds are set, character string wins over regex and regex over proximity.
    // Options that only refine a search, such as stemming, do not change the verb.
    EXPECT_EQ(BibleSearchVerb({}), QStringLiteral("Search"));
    EXPECT_EQ(BibleSearchVerb({bsoProximity}), QStringLiteral("Proximity search"));
    EXPECT_EQ(BibleSearchVerb({bsoProximity, bsoRegEx}), QStringLiteral("RegEx Search"));
    EXPECT_EQ(BibleSearchVerb({bsoProximity, bsoRegEx, bsoCharacterString}), QStringLiteral("Character String Search"));
    EXPECT_EQ(BibleSearchVerb({bsoStemming, bsoWordsOfChristOnly}), QStringLiteral("Search"));
}

} // namespace
