// Reference patterns on the KJV's numbering, their descriptions, and the dialog's Go, scope and messages.
#include "engine/bible/LX5Bible.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tools/search/lxDlg_ReferencePatternSearch.h"
#include "tools/search/lxReferencePatterns.h"

#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// These tests run reference patterns over ranges of KJV verses, first through the search function
// and then through the dialog. Find packs the numbers into a values record and returns the
// matching verses as numbers counted from Genesis 1:1. The dialog tests run Execute inside
// WhileModal, whose first function works the open dialog; the lists it loads are read from Main
// and its messages from Answers. The dialog is one shared instance that outlives its closing, so
// it has to be freed after each test.
class ReferencePatterns : public TSearchTest
{
protected:
    // The shared dialog remembers its scope between uses. If it were kept, a test that expects
    // "Entire Bible" could start with the scope another test left behind. It goes before the base
    // class takes down what it set up.
    void TearDown() override
    {
        TFormReferencePattern::FreeInstance();
        TSearchTest::TearDown();
    }
    // Chapter and verse matter only to the pattern that names both, so the other calls leave them
    // at 1.
    TVerseList Find(TReferencePattern pattern, const TVerseRangeList &scope, int n, int chapter = 1, int verse = 1)
    {
        TReferencePatternValues values;
        values.N = n;
        values.Chapter = chapter;
        values.Verse = verse;
        return FindReferencePattern(pattern, *Library->KJV, scope, values);
    }
    QString Ref(int verse) const { return Library->KJV->ReadableVerseRef(verse, false, true); }

    // Both ends of a range belong to it, and verse numbers start at 1, not 0.
    const TVerseRangeList Whole{TVerseRange{1, BibleVerseCount}};
    const TVerseRangeList NewTestament{TVerseRange{NewTestamentFirstVerse, BibleVerseCount}};
};

TEST_F(ReferencePatterns, EveryNthVerseOfTheBible)
{
    // From the scope's first verse + N - 1 on: every 2nd verse is 2, 4, ... 31102.
    const TVerseList every2nd = Find(rpEveryNthVerse, Whole, 2);
    // 31102 verses divided by 2 give 15551, with the very last verse included.
    ASSERT_EQ(every2nd.size(), 15551u);
    EXPECT_EQ(every2nd.front(), 2);
    EXPECT_EQ(every2nd.back(), 31102);
    // The pattern without "every" stops after one verse.
    EXPECT_EQ(Find(rpNthVerse, Whole, 2), (TVerseList{2}));
    // The scope has three verses, 10 to 12. The fourth would be 10 + 4 - 1 = 13, outside it, so
    // the result is empty and not the nearest verse.
    EXPECT_TRUE(Find(rpNthVerse, {TVerseRange{10, 12}}, 4).empty());
}

TEST_F(ReferencePatterns, PatternsByBookAndChapter)
{
    // Only Psalm 119 has a verse 176.
    const TVerseList found119 = Find(rpChapterVerseOfEachBook, Whole, 1, 119, 176);
    ASSERT_EQ(found119.size(), 1u);
    EXPECT_EQ(Ref(found119.front()), QStringLiteral("Ps 119:176"));
    // One verse for each book: 27 in the New Testament and 66 in the whole Bible.
    EXPECT_EQ(Find(rpLastVerseOfEachBook, NewTestament, 1).size(), 27u);
    EXPECT_EQ(Find(rpLastVerseOfEachBook, Whole, 1).size(), 66u);
    EXPECT_EQ(Find(rpLastVerseOfEachChapter, Whole, 1).size(), size_t(BibleChapterCount));
    EXPECT_EQ(Find(rpNthVerseOfEachBook, Whole, 1).size(), 66u);

    // The 40th verse of each chapter: only chapters that long, each found once.
    const TVerseList fortieth = Find(rpNthVerseOfEachChapter, Whole, 40);
    // Without this check an empty result would pass, because the loop below would compare nothing.
    ASSERT_FALSE(fortieth.empty());
    for (uint16_t verse : fortieth)
        EXPECT_EQ(Library->KJV->VerseRecord(verse).Verse, 40);

    // Every 10th verse of each chapter of Jude (25 verses) and every 10th of the book Obadiah (21 verses).
    const int jude = Library->KJV->GetBookFirstVerse(65);
    // Counting starts with the first verse, so the 10th and 20th lie 9 and 19 after it. A 30th
    // would be past the 25 verses of Jude.
    EXPECT_EQ(Find(rpEveryNthVerseOfEachChapter, {TVerseRange{jude, jude + 24}}, 10),
              (TVerseList{uint16_t(jude + 9), uint16_t(jude + 19)}));
    const int obadiah = Library->KJV->GetBookFirstVerse(31);
    // Over the whole Bible the first hit is Genesis 1:10, which is also verse 10 overall.
    EXPECT_EQ(Find(rpEveryNthVerseOfEachBook, Whole, 10).front(), 10);
    const TVerseList everyTenth = Find(rpEveryNthVerseOfEachBook, {TVerseRange{obadiah, obadiah + 20}}, 10);
    EXPECT_EQ(everyTenth, (TVerseList{uint16_t(obadiah + 9), uint16_t(obadiah + 19)}));
}

TEST_F(ReferencePatterns, EveryNthStopsWhereTheScopeEnds)
{
    // A scope of Genesis 1:1-10: every 3rd verse of the book stops at 1:9, though Genesis goes on.
    EXPECT_EQ(Find(rpEveryNthVerseOfEachBook, {TVerseRange{1, 10}}, 3), (TVerseList{3, 6, 9}));
    // Genesis 1 does have an 11th verse; it is the scope that ends one verse too early.
    EXPECT_TRUE(Find(rpNthVerseOfEachChapter, {TVerseRange{1, 10}}, 11).empty());
}

TEST_F(ReferencePatterns, RandomVersesAreDistinct)
{
    // A generator that always says 0: every later pick takes the next free position.
    const auto first = [](int) { return 0; };
    TReferencePatternValues values;
    values.N = 3;
    EXPECT_EQ(FindReferencePattern(rpRandomVerses, *Library->KJV, {TVerseRange{100, 200}}, values, first),
              (TVerseList{100, 101, 102}));
    // Asking for as many verses as there are forces each one to be picked exactly once. The result
    // also has to be in ascending order, since position i must hold verse i + 1.
    values.N = BibleVerseCount;
    const TVerseList all = FindReferencePattern(rpRandomVerses, *Library->KJV, Whole, values);
    ASSERT_EQ(all.size(), size_t(BibleVerseCount));
    for (int i = 0; i < BibleVerseCount; ++i)
        ASSERT_EQ(all[size_t(i)], i + 1);
    // Twelve verses cannot be drawn from eleven. The result is empty rather than a shorter list.
    values.N = 12;
    EXPECT_TRUE(FindReferencePattern(rpRandomVerses, *Library->KJV, {TVerseRange{1, 11}}, values).empty());
}

TEST_F(ReferencePatterns, Descriptions)
{
    const QString scope = ReferencePatternScopeText(*Library->KJV, Whole);
    TReferencePatternValues values;
    // The last two digits decide before the last one: 11, 12, 13 and 111 take "th", while 21, 22
    // and 101 follow their final digit.
    const std::vector<std::pair<int, QString>> ordinals = {{2, "2nd"},   {11, "11th"}, {12, "12th"},   {13, "13th"},
                                                           {21, "21st"}, {22, "22nd"}, {101, "101st"}, {111, "111th"}};
    for (const auto &[n, ordinal] : ordinals) {
        values.N = n;
        EXPECT_EQ(ReferencePatternDescription(rpEveryNthVerse, values, scope),
                  QStringLiteral("Every %1 verse of %2.").arg(ordinal, scope));
    }
    values.Chapter = 119;
    values.Verse = 176;
    EXPECT_EQ(ReferencePatternDescription(rpChapterVerseOfEachBook, values, QStringLiteral("Psalms")),
              QStringLiteral("119:176 of each book in Psalms."));
    values.N = 5;
    EXPECT_EQ(ReferencePatternDescription(rpRandomVerses, values, QStringLiteral("John")),
              QStringLiteral("5 random verse(s) from John."));
    // The caption is the short name shown on the scope button; it recognizes the whole Bible,
    // either Testament and a single book.
    EXPECT_EQ(ReferencePatternScopeCaption(*Library->KJV, Whole), QStringLiteral("Entire Bible"));
    EXPECT_EQ(ReferencePatternScopeCaption(*Library->KJV, {TVerseRange{1, OldTestamentLastVerse}}),
              QStringLiteral("Old Testament"));
    EXPECT_EQ(ReferencePatternScopeCaption(*Library->KJV, NewTestament), QStringLiteral("New Testament"));
    EXPECT_EQ(ReferencePatternScopeCaption(*Library->KJV, Library->KJV->GetVRLForBookNum(43)), QStringLiteral("John"));
}

TEST_F(ReferencePatterns, GoLoadsTheListAndCloses)
{
    WhileModal(
        [&] {
            TFormReferencePattern *dialog = TFormReferencePattern::Instance();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->RzMenuButtonScope->text(), QStringLiteral("Entire Bible"));
            // The number is not touched before the click, so the dialog's starting value of 2 is
            // used.
            dialog->GoButtons[rpEveryNthVerse]->click();
        },
        [&] { TFormReferencePattern::Execute(Library->KJV); });
    // Execute has returned by now, so the click on Go must have closed the dialog as well as
    // loaded the list.
    ASSERT_EQ(Main->VerseLists.size(), 1u);
    EXPECT_EQ(Main->VerseLists[0].Verses.size(), 15551u);
    EXPECT_EQ(Main->VerseLists[0].Caption, QStringLiteral("Reference Pattern"));
    EXPECT_EQ(Main->VerseLists[0].Description,
              QStringLiteral("Every 2nd verse of %1.").arg(ReferencePatternScopeText(*Library->KJV, Whole)));
    EXPECT_EQ(Main->VerseLists[0].Bible, Library->KJV);
}

TEST_F(ReferencePatterns, NothingFoundAndTooFewVersesKeepTheDialogOpen)
{
    // The answers are used up in order by a single call of CustomScope: an empty one and an
    // unknown one each bring a message and a new prompt, and the third is accepted.
    Answers->PromptTexts = {QString(), QStringLiteral("zzz"), QStringLiteral("Matthew; Romans")};
    WhileModal(
        [&] {
            TFormReferencePattern *dialog = TFormReferencePattern::Instance();
            dialog->CustomScope();
            // Two books were entered, but only the first range is kept, which is why the caption
            // names Matthew alone.
            EXPECT_EQ(dialog->Scope().size(), 1u);
            EXPECT_EQ(dialog->RzMenuButtonScope->text(), QStringLiteral("Matthew"));
            // Matthew has 28 chapters, so 29:1 exists nowhere in the scope.
            dialog->RzSpinEditChap->setValue(29);
            dialog->RzSpinEditVerse->setValue(1);
            dialog->GoButtons[rpChapterVerseOfEachBook]->click();
            // Matthew has 1071 verses. One more is refused with a message, while exactly 1071 is
            // accepted and closes the dialog.
            dialog->RzSpinEditNRandomVerses->setValue(1072);
            dialog->GoButtons[rpRandomVerses]->click();
            EXPECT_TRUE(dialog->isVisible());
            dialog->RzSpinEditNRandomVerses->setValue(1071);
            dialog->GoButtons[rpRandomVerses]->click();
        },
        [&] { TFormReferencePattern::Execute(Library->KJV); });
    const QStringList texts = Answers->Texts();
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], QStringLiteral("Please enter a book name or passage reference."));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Sorry, \"zzz\" is not a recognized verse or passage reference.")));
    EXPECT_EQ(texts[2], QStringLiteral("No verses match reference pattern."));
    EXPECT_EQ(texts[3], QStringLiteral("The scope \"Matthew\" does not contain 1072 verses. Please change the scope or "
                                       "reduce the number of random verses to find."));
    // The two failed attempts must not have loaded a list; only the last click did.
    ASSERT_EQ(Main->VerseLists.size(), 1u);
    EXPECT_EQ(Main->VerseLists[0].Caption, QStringLiteral("Random Verses"));
    EXPECT_EQ(Main->VerseLists[0].Verses.size(), 1071u);
    // The scope lasts to the next use.
    WhileModal([&] { TFormReferencePattern::Instance()->CancelBtn->click(); },
               [&] { TFormReferencePattern::Execute(Library->KJV); });
    // The second use was cancelled without a change, so the scope shown is still the one chosen in
    // the first.
    EXPECT_EQ(TFormReferencePattern::Instance()->RzMenuButtonScope->text(), QStringLiteral("Matthew"));
}

TEST_F(ReferencePatterns, ABibleIsNeeded)
{
    // Nothing here would answer an open dialog, so the exception has to come before one is shown.
    EXPECT_THROW(TFormReferencePattern::Execute(nullptr), Exception);
}

} // namespace
