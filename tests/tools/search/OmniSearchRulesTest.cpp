// The omni search box's rules on the KJV: verse entries, the default rows, the module filter, suggestion rows and the
// texts the rows show.
#include "engine/bible/LX5Bible.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tools/search/lxOmniSearchRules.h"

namespace {

// These tests type texts into the omni box's rule functions and compare the rows and row texts
// that come back. Most start from rows built by Rows or BuildDefaultActions, take them apart with
// Kinds and Find, and feed single rows to OmniRowDisplay for the text that would be drawn.
// References are compared in the KJV's short form. Rows fills in the surroundings those rules ask
// for, so tests that need a tool missing or an earlier search at hand build their own inputs
// instead.
class OmniRules : public TSearchTest
{
protected:
    // The default rows of text with every tool present, the Bible panel at currentVerse.
    TOmniSearchListItemArray Rows(const QString &text, int currentVerse = 0)
    {
        // RowAvailable is left unset, and with it unset no kind of row is held back. The link test
        // is a plain prefix check, so link rows can be tested without the program's own link
        // handling.
        TOmniDefaultInputs inputs;
        inputs.CurrentBible = Library->KJV;
        // Zero stands for "not given", since verse numbers start at 1. Relative entries are then
        // read from John 3:16.
        inputs.CurrentVerse = currentVerse > 0 ? currentVerse : KJVVerse(QStringLiteral("John 3:16"));
        inputs.IsLink = [](const QString &candidate) { return candidate.startsWith(QStringLiteral("lectrix://")); };
        return BuildDefaultActions(text, Recognizers, inputs);
    }
    // Reduces rows to their kinds in order, so that one comparison catches a missing row, an extra
    // row and a wrong order.
    static std::vector<TOmniSearchListAction> Kinds(const TOmniSearchListItemArray &rows)
    {
        std::vector<TOmniSearchListAction> kinds;
        for (const TOmniSearchListItem &row : rows)
            kinds.push_back(row.ListAction);
        return kinds;
    }
    // Gives the first row of the kind, or null when there is none. The pointer points into the
    // array passed in, so that array has to outlive it; a temporary lasts only to the end of the
    // full expression.
    static const TOmniSearchListItem *Find(const TOmniSearchListItemArray &rows, TOmniSearchListAction kind)
    {
        for (const TOmniSearchListItem &row : rows)
            if (row.ListAction == kind)
                return &row;
        return nullptr;
    }
    // With these flags a range covering a whole chapter is written without verse numbers, so
    // Romans 8 comes out as "Rom 8" and not "Rom 8:1-39".
    QString Refs(const TVerseRangeList &vrl) const
    {
        return Library->KJV->ReadableVerseRefs(vrl, false, true, true, true);
    }

    // The test framework constructs a new fixture object for each test, so no test sees
    // recognizers used by another.
    TOmniVerseRecognizers Recognizers{ReferenceBible};
};

TEST_F(OmniRules, VerseEntries)
{
    struct TCase
    {
        QString Text;
        QString CurrentVerse;
        bool IsVerse;
        QString Reference;
        bool HighConfidence;
    };
    // A leading # counts verses through the whole Bible, from 1 to 31102. Without it, a bare
    // number is a verse of the current chapter: 4 typed at Psalm 123:1 gives 123:4. Two numbers
    // are chapter and verse in the current book, with a blank after the colon allowed, and "3." is
    // a chapter, giving John 3:1. A full reference ignores the current verse.
    const std::vector<TCase> cases = {
        {"#1", "John 3:16", true, "Gen 1:1", true},
        {"#31102", "John 3:16", true, "Rev 22:21", true},
        // One past the last verse, zero and a number of 30 digits are no verse numbers; without a letter they are
        // read against the current chapter, which they do not fit either.
        {"#31103", "John 3:16", false, "", false},
        {"#0", "John 3:16", false, "", false},
        {"#123456789012345678901234567890", "John 3:16", false, "", false},
        // Psalm 123 has 4 verses.
        {"5", "Ps 123:1", false, "", false},
        {"4", "Ps 123:1", true, "Ps 123:4", true},
        {"3:16", "John 1:1", true, "John 3:16", true},
        {"3: 16", "John 1:1", true, "John 3:16", true},
        {"3.", "John 1:1", true, "John 3:1", true},
        {"John 3:16", "Gen 1:1", true, "John 3:16", true},
        {"Romans 8", "Gen 1:1", true, "Rom 8", true},
        {"love", "John 3:16", false, "", false},
        {"   ", "John 3:16", false, "", false},
    };
    for (const TCase &item : cases) {
        TVerseRangeList ranges;
        // Reset for each case, so a true value can only come from this call and not from the case
        // before.
        bool high = false;
        const bool found = Recognizers.ParseVerseEntry(item.Text, KJVVerse(item.CurrentVerse), ranges, high);
        EXPECT_EQ(found, item.IsVerse) << item.Text.toStdString();
        // Ranges and confidence are compared only for entries that were read as verses. In the
        // other cases the two expected fields are just fillers.
        if (!item.IsVerse)
            continue;
        EXPECT_EQ(Refs(ranges), item.Reference) << item.Text.toStdString();
        EXPECT_EQ(high, item.HighConfidence) << item.Text.toStdString();
    }
}

TEST_F(OmniRules, GoToVerseEndsWithinTheFirstChaptersLength)
{
    // The text asks for Genesis 2:10, which is verse 41 of the Bible and beyond the limit.
    const TOmniSearchListItemArray rows = Rows(QStringLiteral("Ge 1:5-2:10"));
    const TOmniSearchListItem *goTo = Find(rows, osliGoToVerse);
    ASSERT_NE(goTo, nullptr);
    EXPECT_TRUE(goTo->Valid);
    EXPECT_TRUE(goTo->Bold);
    // Genesis 1 has 31 verses: from 1:5 the range may reach 31 verses on, Genesis 2:4.
    ASSERT_EQ(goTo->VRL.size(), 1u);
    // The count includes the starting verse: 1:5 is verse 5, so 31 verses end at 5 + 31 - 1 = 35.
    // Chapter 1 takes up 31 of these, which leaves 2:4.
    EXPECT_EQ(Refs(goTo->VRL), QStringLiteral("Gen 1:5-2:4"));
    // Bold marks the default row. With a valid reference it belongs to Go to Verse, so the search
    // row must not have it too.
    EXPECT_FALSE(Find(rows, osliDefBibleSearch)->Bold);
}

// A passage gets one of two rows. A whole chapter or a single verse opens a clone panel at its
// first verse, so "Romans 8" becomes Rom 8:1. Part of a chapter, a span across books or several
// passages opens a verse list instead.
TEST_F(OmniRules, PassageRowsOfReferences)
{
    struct TCase
    {
        QString Text;
        TOmniSearchListAction Passage;
        QString Display;
    };
    const std::vector<TCase> cases = {
        {"Romans 8", osliCloneBible, "Open a Clone Bible Panel for Rom 8:1"},
        {"Romans 8; Psalm 23", osliVerseList, "Open a Verse List for Rom 8; Ps 23"},
        {"Romans 8:1-5", osliVerseList, "Open a Verse List for Rom 8:1-5"},
        // A span across books is one range, as the rows above read it.
        {"Gen 1:1-Rev 22:21", osliVerseList, "Open a Verse List for Gen 1-Rev 22"},
        {"Gen 1:3-Ex 2:4", osliVerseList, "Open a Verse List for Gen 1:3-Ex 2:4"},
        {"John 3:16", osliCloneBible, "Open a Clone Bible Panel for John 3:16"},
    };
    for (const TCase &item : cases) {
        const TOmniSearchListItemArray rows = Rows(item.Text);
        const TOmniSearchListItem *passage = Find(rows, item.Passage);
        ASSERT_NE(passage, nullptr) << item.Text.toStdString();
        // The passage row carries the divider that sets it apart from the rows above it.
        EXPECT_TRUE(passage->Divider) << item.Text.toStdString();
        EXPECT_EQ(OmniRowDisplay(*passage, item.Text, ReferenceBible, Library->KJV).Text(), item.Display);
        // The two passage rows exclude each other, so the kind that was not expected must be
        // absent altogether.
        EXPECT_EQ(Find(rows, item.Passage == osliCloneBible ? osliVerseList : osliCloneBible), nullptr);
    }
}

TEST_F(OmniRules, RowKindsAndTheBoldDefault)
{
    using K = std::vector<TOmniSearchListAction>;
    // A reference with digits offers every tool; a word offers searches and the word tools; an operator keeps the
    // search the default even for a reference; a link is only a link; punctuation alone offers nothing.
    EXPECT_EQ(Kinds(Rows(QStringLiteral("John 3:16"))),
              (K{osliGoToVerse, osliDefBibleSearch, osliTVG, osliWordTree, osliCloneBible, osliRelatedVerseSearch,
                 osliBibleWordCloud, osliPassageAnalysis}));
    // Go to Verse stays in the list for a word that is no reference, and is marked as not valid
    // instead. The passage row and the rows that follow it for a reference are gone.
    EXPECT_EQ(Kinds(Rows(QStringLiteral("love"))), (K{osliGoToVerse, osliDefBibleSearch, osliTVG, osliWordTree}));
    // A text taken as a link suppresses the other rows, even though this one contains something
    // like a reference.
    EXPECT_EQ(Kinds(Rows(QStringLiteral("lectrix://bible/John3.16"))), (K{osliURL}));
    EXPECT_TRUE(Rows(QStringLiteral("?!&")).empty());
    EXPECT_TRUE(Rows(QString()).empty());

    const TOmniSearchListItemArray reference = Rows(QStringLiteral("John 3:16"));
    EXPECT_TRUE(Find(reference, osliGoToVerse)->Bold);
    EXPECT_FALSE(Find(reference, osliDefBibleSearch)->Bold);
    // The text still begins with a full reference, but the & moves the default to the search. The
    // Go to Verse row remains, only without bold.
    const TOmniSearchListItemArray withOperator = Rows(QStringLiteral("John 3:16 & love"));
    EXPECT_FALSE(Find(withOperator, osliGoToVerse)->Bold);
    EXPECT_TRUE(Find(withOperator, osliDefBibleSearch)->Bold);
    const TOmniSearchListItemArray word = Rows(QStringLiteral("love"));
    // Finding the Go to Verse row does not mean the text is a verse; Valid has to be asked as
    // well.
    EXPECT_FALSE(Find(word, osliGoToVerse)->Valid);
    EXPECT_TRUE(Find(word, osliDefBibleSearch)->Bold);
    EXPECT_EQ(Find(word, osliTVG)->TextData, QStringLiteral("love"));
    // The surrounding quotes mark a phrase for the search but are not part of the words, so the
    // word tree gets the text without them.
    EXPECT_EQ(Find(Rows(QStringLiteral("\"grace of God\"")), osliWordTree)->TextData, QStringLiteral("grace of God"));
    // A single verse's word tree and word cloud cover its chapter.
    EXPECT_EQ(Refs(Find(reference, osliWordTree)->VRL), QStringLiteral("John 3"));
    // The verse typed was John 3:16, yet the range is widened to John 3, because one verse has too
    // few words for a cloud.
    EXPECT_EQ(Refs(Find(reference, osliBibleWordCloud)->VRL), QStringLiteral("John 3"));
    // Unlike the two ranges above, the text handed to this row is the reference as typed, not
    // widened to the chapter.
    EXPECT_EQ(Find(reference, osliTVG)->TextData, QStringLiteral("John 3:16"));
}

TEST_F(OmniRules, ToolsThatAreMissingLeaveTheirRowsOut)
{
    TOmniDefaultInputs inputs;
    inputs.CurrentBible = Library->KJV;
    inputs.CurrentVerse = KJVVerse(QStringLiteral("John 3:16"));
    // The callback is asked by kind. It refuses five kinds and lets through the rest, including
    // both passage rows.
    inputs.RowAvailable = [](TOmniSearchListAction kind) {
        return kind != osliTVG && kind != osliWordTree && kind != osliRelatedVerseSearch &&
               kind != osliBibleWordCloud && kind != osliPassageAnalysis;
    };
    const TOmniSearchListItemArray rows =
        BuildDefaultActions(QStringLiteral("Romans 8; Psalm 23"), Recognizers, inputs);
    EXPECT_EQ(Kinds(rows), (std::vector<TOmniSearchListAction>{osliGoToVerse, osliDefBibleSearch, osliVerseList}));
    // The divider belongs to the passage row itself, so it is still there when the word tools that
    // normally stand between it and the search are left out.
    EXPECT_TRUE(rows.back().Divider);
}

// A finished search may be shown again without running it, but only if text and Bible both agree;
// otherwise the count of one Bible would appear beside the name of another.
TEST_F(OmniRules, TheLastDefaultSearchIsReusedForTheSameTextAndBible)
{
    TOmniDefaultInputs inputs;
    inputs.CurrentBible = Library->KJV;
    inputs.LastDefSearch = NewOmniSearchRequest(QStringLiteral("love"), Library->KJV, true);
    // The numbers serve only to be counted: three stored results must turn up as three in the row.
    inputs.LastDefResults = {1, 2, 3};
    // The blanks around the word are ignored in the comparison, so " love " still matches the
    // stored "love".
    EXPECT_EQ(Find(BuildDefaultActions(QStringLiteral(" love "), Recognizers, inputs), osliDefBibleSearch)
                  ->BibleSearchResults.size(),
              3u);
    // Only the Bible changes here; the stored search and its results stay in the inputs and have
    // to be passed over.
    inputs.CurrentBible = Library->WEB;
    const TOmniSearchListItemArray other = BuildDefaultActions(QStringLiteral("love"), Recognizers, inputs);
    const TOmniSearchListItem *search = Find(other, osliDefBibleSearch);
    EXPECT_TRUE(search->BibleSearchResults.empty());
    // The row then carries a new request for the current Bible, to be read as an expression and
    // without options, and its result list stays empty.
    EXPECT_EQ(search->BibleSearchData->Bible, Library->WEB);
    EXPECT_TRUE(search->BibleSearchData->Evaluate);
    EXPECT_TRUE(search->BibleSearchData->Options.IsEmpty());
}

// Case is ignored. Two letters match only the start of the short title, so "jo" finds John but
// neither AJO nor a title ending in John. Three letters also match inside the short title and the
// title, even within a word, as "cal" in Topical. The word "the" is not looked for in titles,
// where it would match far too many. An empty text matches nothing.
TEST_F(OmniRules, ModuleFilter)
{
    struct TCase
    {
        QString Text;
        QString ShortTitle;
        QString Title;
        bool Matches;
    };
    const std::vector<TCase> cases = {
        {"jo", "John", "Commentary on John", true},
        {"jo", "MHCC", "Commentary on John", false},
        {"jo", "AJO", "Other", false},
        {"the", "THEO", "Theology", true},
        {"the", "MHCC", "The Concise Commentary", false},
        {"the", "XTHE", "Other", true},
        {"nav", "Nave", "Nave's Topical Bible", true},
        {"top", "Nave", "Nave's Topical Bible", true},
        {"cal", "Nave", "Nave's Topical Bible", true},
        {"", "Nave", "Nave's Topical Bible", false},
        {"xyz", "Nave", "Nave's Topical Bible", false},
    };
    for (const TCase &item : cases)
        EXPECT_EQ(ModuleMatchesFilter(item.Text, item.ShortTitle, item.Title), item.Matches)
            << item.Text.toStdString() << " " << item.ShortTitle.toStdString();
}

TEST_F(OmniRules, ModuleRowsNoteTheKindAndActOnlyWhileOpen)
{
    // One module of each kind is passed, in this order, and the rows keep it. The divider goes to
    // the first row only.
    const TOmniSearchListItemArray rows =
        ModuleSuggestionRows({Library->KJV, Library->Nave, TLXModuleRef(Library->MHCC)});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].Divider);
    EXPECT_FALSE(rows[1].Divider);
    EXPECT_EQ(rows[0].Info, QStringLiteral("(Bible)"));
    EXPECT_EQ(rows[1].Info, QStringLiteral("(Book)"));
    EXPECT_EQ(rows[2].Info, QStringLiteral("(Commentary)"));
    const TOmniRowDisplay nave = OmniRowDisplay(rows[1], QStringLiteral("na"), ReferenceBible, Library->KJV);
    EXPECT_EQ(nave.Text(), QStringLiteral("[Nave] ") + Library->Nave->Title());
    // The highlighted piece is cut from the title, so it keeps the capital of "Na" although "na"
    // was typed.
    EXPECT_EQ(nave.Pieces[1], (TOmniTextPiece{QStringLiteral("Na"), false, true}));
    // A module that is no longer open draws as an error and is never read.
    TOmniSearchListItem closed = rows[1];
    // This is a second object for the same file as Nave. A comparison of file names would accept
    // it, so the row has to be checked against the open module objects themselves.
    TLXDictionaryModule stranger(Library->Nave->FileName(), false);
    closed.Module = &stranger;
    EXPECT_EQ(OmniRowDisplay(closed, QStringLiteral("na"), ReferenceBible, Library->KJV).Text(),
              QStringLiteral("[error]"));
}

TEST_F(OmniRules, RowTexts)
{
    // The first row is Go to Verse and the second the default search, as for any plain word here;
    // the tests below rely on that order.
    TOmniSearchListItem invalid = Rows(QStringLiteral("love")).front();
    EXPECT_EQ(OmniRowDisplay(invalid, QStringLiteral("love"), ReferenceBible, Library->KJV).Text(),
              QStringLiteral("Go to Verse: love (not a verse reference)"));
    TOmniSearchListItem search = Rows(QStringLiteral("love"))[1];
    // Only the number of results matters to the note, so the list is filled with the same verse
    // 281 times.
    search.BibleSearchResults.assign(281, 1);
    const TOmniRowDisplay searchDisplay = OmniRowDisplay(search, QStringLiteral("love"), ReferenceBible, Library->KJV);
    EXPECT_EQ(searchDisplay.Text(), QStringLiteral("KJV search: love"));
    EXPECT_EQ(searchDisplay.Info, QStringLiteral("(281 verses)"));
    // The display made above is a separate value and keeps its note of 281 verses; only the new
    // call sees the single result.
    search.BibleSearchResults.assign(1, 1);
    EXPECT_EQ(OmniRowDisplay(search, QStringLiteral("love"), ReferenceBible, Library->KJV).Info,
              QStringLiteral("(1 verse)"));
    EXPECT_EQ(searchDisplay.Icon, 28);
    // The typed text is passed as empty, because a valid row is drawn from its own range. It
    // therefore shows the shortened end 2:4, not the 2:10 that was typed, and names the book in
    // full.
    EXPECT_EQ(
        OmniRowDisplay(Rows(QStringLiteral("Ge 1:5-2:10")).front(), QString(), ReferenceBible, Library->KJV).Text(),
        QStringLiteral("Go to Verse: Genesis 1:5-2:4"));

    // The typed part of a suggestion is plain, the rest bold; a leading quote of the suggestion counts as typed.
    const TOmniSearchListItemArray suggestions =
        SuggestionRows({QStringLiteral("\"in the beginning\""), QStringLiteral("beginning")}, {}, Library->KJV);
    const TOmniRowDisplay quoted =
        OmniRowDisplay(suggestions[0], QStringLiteral("in the beg"), ReferenceBible, Library->KJV);
    // The first piece stands before the suggestion. The other two are the suggestion, cut after
    // the typed "in the beg".
    ASSERT_EQ(quoted.Pieces.size(), 3u);
    EXPECT_EQ(quoted.Pieces[1], (TOmniTextPiece{QStringLiteral("\"in the beg")}));
    EXPECT_EQ(quoted.Pieces[2], (TOmniTextPiece{QStringLiteral("inning\""), true}));
    const TOmniRowDisplay other =
        OmniRowDisplay(suggestions[1], QStringLiteral("in the beg"), ReferenceBible, Library->KJV);
    // "beginning" does not start with the typed text, so it is not cut and remains one piece after
    // the leading one.
    EXPECT_EQ(other.Pieces.size(), 2u);
}

// Word forms are offered as one row above the suggestions, and whichever row comes first carries
// the divider.
TEST_F(OmniRules, SuggestionRows)
{
    const TOmniSearchListItemArray withForms =
        SuggestionRows({QStringLiteral("loved")}, {QStringLiteral("love"), QStringLiteral("loved")}, Library->KJV);
    ASSERT_EQ(withForms.size(), 2u);
    EXPECT_EQ(withForms[0].ListAction, osliBibleSearchWordForms);
    EXPECT_TRUE(withForms[0].Divider);
    // All forms are joined into one text in the order given, separated by a comma and a blank.
    EXPECT_EQ(withForms[0].TextData, QStringLiteral("love, loved"));
    EXPECT_FALSE(withForms[1].Divider);
    // A suggestion is searched as a phrase and not read as an expression.
    EXPECT_FALSE(withForms[1].BibleSearchData->Evaluate);
    // One word form makes no row: the first suggestion carries the divider.
    const TOmniSearchListItemArray oneForm =
        SuggestionRows({QStringLiteral("loved")}, {QStringLiteral("love")}, Library->KJV);
    ASSERT_EQ(oneForm.size(), 1u);
    EXPECT_TRUE(oneForm[0].Divider);

    // Suggestions may arrive after the box has moved on. They are used only if the flag is set and
    // Bible and text are unchanged; each case below breaks one of these conditions. A text that
    // merely grew from "lov" to "love" already makes them stale.
    EXPECT_TRUE(SuggestionsStillApply(true, Library->KJV, Library->KJV, QStringLiteral("lov"), QStringLiteral("lov")));
    EXPECT_FALSE(
        SuggestionsStillApply(false, Library->KJV, Library->KJV, QStringLiteral("lov"), QStringLiteral("lov")));
    EXPECT_FALSE(SuggestionsStillApply(true, Library->KJV, Library->WEB, QStringLiteral("lov"), QStringLiteral("lov")));
    EXPECT_FALSE(
        SuggestionsStillApply(true, Library->KJV, Library->KJV, QStringLiteral("lov"), QStringLiteral("love")));
}

// Just one mark is removed from the end, so "love**" keeps a star. A text that consists of nothing
// but the mark is left alone, since removing it would leave nothing to search for.
TEST(OmniRulesText, StripTrailingModifier)
{
    const std::vector<std::pair<QString, QString>> cases = {{"love*", "love"},   {"love=", "love"},
                                                            {"lov?", "lov"},     {"love_", "love"},
                                                            {"love~", "love"},   {QStringLiteral("love\x01"), "love"},
                                                            {"*", "*"},          {"love", "love"},
                                                            {"love**", "love*"}, {"", ""}};
    for (const auto &[text, stripped] : cases)
        EXPECT_EQ(StripTrailingModifier(text), stripped) << text.toStdString();
}

TEST(OmniRulesText, NotAVerseMessageNamesTheText)
{
    // The misspelled word must appear exactly as typed, in quotes, followed by a blank line before
    // the advice.
    const QString message = NotAVerseReferenceMessage(QStringLiteral("lvoe"));
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Sorry, \"lvoe\" is not a recognized verse or passage reference.\n\n")));
    EXPECT_TRUE(message.endsWith(
        QStringLiteral("You can use the Book and Chapter pull-down menus in the Bible panel as well.")));
}

} // namespace
