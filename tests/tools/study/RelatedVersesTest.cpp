// The related-verses dialog over the default library's KJV (and a fixture Bible that is not English): the word list
// of a passage, the live status of the ticked words, Do Search, passage entry and drops, and the kept options.
#include "tools/study/lxDlg_RelatedVerseSearch.h"

#include "engine/bible/LX5Bible.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/tools/study/StudyTestSupport.h"
#include "uikit/ovEdit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Works the dialog as a user would: give it a passage, tick words, and read the status text, the
// state of the search button and the calls logged by the fake main window. Ticking a word runs the
// search at once, so the status can be checked straight after a click. The options live in a
// global that the dialog reads when constructed and writes when closed, so SetUp sets known values
// before creating it and TearDown puts the saved ones back after deleting it. Passages are ranges
// of verse numbers, while expected results are built from book, chapter and verse.
class RelatedVerses : public TStudyKJVTest
{
protected:
    void SetUp() override
    {
        TStudyKJVTest::SetUp();
        FSaved = RelatedVerseSearchOptions;
        // This has to come before the dialog is created, because the constructor takes its check
        // boxes and radio buttons from these values.
        RelatedVerseSearchOptions = {0, false, true, true};
        // The dialog has no parent, so the fixture owns it and TearDown must delete it.
        Dialog = new TDlgRelatedVerseSearch(nullptr);
        KJV = Library->KJV;
        John316 = KJV->GetVerseNum(43, 3, 16);
    }
    void TearDown() override
    {
        delete Dialog;
        // Restored after the dialog is gone, so that nothing it stored can leak into the next
        // test.
        RelatedVerseSearchOptions = FSaved;
        TStudyKJVTest::TearDown();
    }

    // Gives the position in Rows(), which holds words alone. In the list itself the same word sits
    // one row lower. Words are stored in lower case and must be asked for that way.
    int WordIndex(const QString &word) const
    {
        const auto &rows = Dialog->WordListModel->Rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].Word == word)
                return static_cast<int>(i);
        return -1;
    }
    // Ticks through a real mouse click, so the view's own handling is tested too. A failed
    // assertion here ends just this helper, not the test that called it.
    void Tick(const QString &word)
    {
        const int index = WordIndex(word);
        ASSERT_GE(index, 0) << word.toStdString();
        // The first row of the list is the group row.
        const QModelIndex row = Dialog->WordListModel->index(index + 1, 0);
        // A row outside the visible part has no useful rectangle to click, so it is scrolled into
        // view first.
        Dialog->CBLWordList->scrollTo(row);
        QTest::mouseClick(Dialog->CBLWordList->viewport(), Qt::LeftButton, {},
                          Dialog->CBLWordList->visualRect(row).center());
    }
    // Keeps the order in which the references are given, so an expected list must be written in
    // the order the search returns.
    TVerseList Verses(std::initializer_list<std::array<int, 3>> references) const
    {
        TVerseList verses;
        for (const auto &[book, chapter, verse] : references)
            verses.push_back(static_cast<uint16_t>(KJV->GetVerseNum(book, chapter, verse)));
        return verses;
    }

    TDlgRelatedVerseSearch *Dialog = nullptr;
    TLXBibleModule *KJV = nullptr;
    int John316 = 0;

private:
    TRelatedVerseSearchOptions FSaved;
};

} // namespace

TEST_F(RelatedVerses, APassageListsItsWordsWithTheirVerseCounts)
{
    // The last argument is false for a passage, which can be edited, and true for a verse list.
    Dialog->SetData(KJV, {{John316, John316}}, false);
    Dialog->show();
    EXPECT_EQ(Dialog->EditPassage->text(), "John 3:16");
    // The verse has 25 words, but "that" occurs twice, which leaves 24.
    EXPECT_EQ(Dialog->StatusText(), "John 3:16 (KJV) has 24 unique words.\n\nSelect words in the list on the left.");
    const auto &rows = Dialog->WordListModel->Rows();
    ASSERT_EQ(rows.size(), 24u);
    // The count is the number of verses in the whole Bible that hold the word, not its uses within
    // the passage.
    EXPECT_EQ(rows[size_t(WordIndex(QStringLiteral("begotten")))].Count, 24);
    EXPECT_EQ(rows[size_t(WordIndex(QStringLiteral("everlasting")))].Count, 91);
    // Least-common words first, equal counts by word; the group row heads the list and cannot be ticked.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i - 1].Count < rows[i].Count ||
                    (rows[i - 1].Count == rows[i].Count && rows[i - 1].Word < rows[i].Word));
    const QModelIndex group = Dialog->WordListModel->index(0, 0);
    EXPECT_EQ(group.data().toString(), "Word");
    EXPECT_EQ(Dialog->WordListModel->index(0, 1).data().toString(), "Verse Count");
    EXPECT_FALSE(Dialog->WordListModel->flags(group).testFlag(Qt::ItemIsUserCheckable));
    // The group row must refuse a tick both when set through the model and when clicked with the
    // mouse.
    EXPECT_FALSE(Dialog->WordListModel->setData(group, Qt::Checked, Qt::CheckStateRole));
    QTest::mouseClick(Dialog->CBLWordList->viewport(), Qt::LeftButton, {},
                      Dialog->CBLWordList->visualRect(group).center());
    EXPECT_TRUE(Dialog->WordListModel->CheckedWords().isEmpty());
    // Alphabetical without the frequency sort; the switch drops the ticks.
    Tick(QStringLiteral("begotten"));
    // The switch reorders the rows, and the check that follows makes sure no tick is left behind
    // on a word that has moved.
    Dialog->CheckBoxSortVerseFreq->setChecked(false);
    EXPECT_TRUE(Dialog->WordListModel->CheckedWords().isEmpty());
    EXPECT_EQ(Dialog->WordListModel->Rows().front().Word, "begotten");
}

TEST_F(RelatedVerses, TickedWordsAreSearchedLiveAndDoSearchLoadsTheOtherVerses)
{
    Dialog->SetData(KJV, {{John316, John316}}, false);
    Dialog->show();
    // The all-words method is chosen first, so both words are required in one verse.
    Dialog->RadioButtonAND->setChecked(true);
    Tick(QStringLiteral("only"));
    Tick(QStringLiteral("begotten"));
    // Six verses hold both words. John 3:16 is one of them and the passage filter takes it out,
    // which leaves five.
    EXPECT_EQ(Dialog->StatusText(),
              "John 3:16 (KJV) has 24 unique words.\n\nYou have selected 2 words.\n\nYour current "
              "search options match 5 verses other than the current verse or passage.");
    ASSERT_TRUE(Dialog->ButtonOK->isEnabled());
    Dialog->ButtonOK->click();
    const TVerseList expected = Verses({{43, 1, 14}, {43, 1, 18}, {43, 3, 18}, {58, 11, 17}, {62, 4, 9}});
    // The words reach the search in list order, not in the order of ticking: "only" was ticked
    // first, yet the text is "begotten only".
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList")),
              (QStringList{FakeArg(expected), "Related (John 3:16)", "KJV", "", "begotten only"}));
    ASSERT_EQ(Main->BibleSearches.size(), 1u);
    EXPECT_TRUE(Main->BibleSearches[0].Evaluate);
    // Without this option the words of the text are all required, which is how the all-words
    // button reaches the search.
    EXPECT_FALSE(Main->BibleSearches[0].Options.Contains(bsoDefaultOR));
    EXPECT_GT(Main->BibleSearches[0].SearchResultKeysData.Count(), 0);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->ModalResult(), mrOk);
    // Accepting the dialog also stores its options: SetUp put 0 here, and the all-words button
    // makes it 1.
    EXPECT_EQ(RelatedVerseSearchOptions.SearchMethod, 1);
}

TEST_F(RelatedVerses, WordsFoundOnlyInThePassageLeaveNothingToSearch)
{
    Dialog->SetData(KJV, {{John316, John316}}, false);
    Dialog->show();
    Dialog->RadioButtonAND->setChecked(true);
    Tick(QStringLiteral("begotten"));
    Tick(QStringLiteral("everlasting"));
    // John 3:16 is the one verse with both words, and the filter removes it. The message must tell
    // this apart from a search that finds nothing anywhere.
    EXPECT_TRUE(Dialog->StatusText().endsWith(
        QStringLiteral("Your current search only matches the verse or passage you have specified.")));
    EXPECT_FALSE(Dialog->ButtonOK->isEnabled());
    // Without the filter the passage itself is found.
    Dialog->CheckBoxFilter->setChecked(false);
    EXPECT_TRUE(Dialog->StatusText().endsWith(QStringLiteral("Your current search options match one verse.")));
    EXPECT_TRUE(Dialog->ButtonOK->isEnabled());
    // Words of two verses that no verse holds together find nothing at all.
    Dialog->SetData(KJV, {{1, 1}, {John316, John316}}, false);
    // SetData may be called again while the dialog is open. It replaces the passage and the word
    // list, and separate ranges are joined with a semicolon.
    EXPECT_EQ(Dialog->EditPassage->text(), "Genesis 1:1; John 3:16");
    // The all-words method is still set and the filter is still off, so an empty result now means
    // that no verse in the Bible holds both words.
    Tick(QStringLiteral("beginning"));
    Tick(QStringLiteral("begotten"));
    EXPECT_TRUE(Dialog->StatusText().endsWith(QStringLiteral("Your current search would find no verses. Try selecting "
                                                             "fewer words or the \"any words\" search option above.")))
        << Dialog->StatusText().toStdString();
    // With no verses to load there is nothing to search, so the button is off.
    EXPECT_FALSE(Dialog->ButtonOK->isEnabled());
}

TEST_F(RelatedVerses, VerseListsAndLongPassagesDescribeTheirWords)
{
    const TVerseRangeList ranges{{1, 1}, {3, 3}, {5, 5}, {John316, John316}};
    // With true as the last argument the ranges count as a verse list, so the label names the list
    // and the passage edit is hidden.
    Dialog->SetData(KJV, ranges, true);
    Dialog->show();
    EXPECT_EQ(Dialog->LabelVP->text(), "[Words From Verse List]");
    EXPECT_FALSE(Dialog->EditPassage->isVisible());
    // A list has no single reference to name, so the status speaks of verses in general and gives
    // the number of words taken from all ranges together.
    EXPECT_TRUE(Dialog->StatusText().startsWith(
        QStringLiteral("Verses have %1 unique words.").arg(Dialog->WordListModel->Rows().size())));
    Tick(QStringLiteral("god"));
    ASSERT_TRUE(Dialog->ButtonOK->isEnabled());
    Dialog->ButtonOK->click();
    // The second logged argument is the title of the search, which says List where a passage would
    // give its reference.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("LoadBibleSearchVerseList")).value(1), "Related (List)");
    // Closing puts the passage edit back.
    EXPECT_EQ(Dialog->LabelVP->text(), "Verse or Passage:");
    // Closing also drops the list's verses, so a later use does not start with the old ones.
    EXPECT_TRUE(Dialog->WordListVerses().empty());
    // No ranges is a valid start: the dialog asks for a passage and keeps the search off.
    Dialog->SetData(KJV, {}, false);
    Dialog->show();
    EXPECT_EQ(Dialog->StatusText(), "Enter a verse or passage.");
    EXPECT_FALSE(Dialog->ButtonOK->isEnabled());
}

TEST_F(RelatedVerses, TypedAndDroppedPassagesAreRecognisedOrRefused)
{
    Dialog->SetData(KJV, {{John316, John316}}, false);
    Dialog->show();
    Dialog->EditPassage->setText(QStringLiteral("xyz 3"));
    // The typed text is read when Return is pressed, not while it is being typed.
    QTest::keyClick(Dialog->EditPassage, Qt::Key_Return);
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    EXPECT_TRUE(Answers->Texts().front().startsWith(
        QStringLiteral("Sorry, \"xyz 3\" is not a recognized verse or passage reference.\n\nSpecify a book with")));
    EXPECT_TRUE(Answers->Texts().front().endsWith(QStringLiteral("Ro 1 (for Romans, chapter 1)")));
    // A refused entry leaves the earlier passage and its words in use, although the edit had other
    // text in it.
    EXPECT_EQ(Dialog->WordListVerses(), (TVerseRangeList{{John316, John316}}));

    Dialog->EditPassage->setText(QStringLiteral("ro 8.28"));
    QTest::keyClick(Dialog->EditPassage, Qt::Key_Return);
    // A short book name and a dot are accepted, then replaced by the full reference. It is left
    // selected, so typing again overwrites it.
    EXPECT_EQ(Dialog->EditPassage->text(), "Romans 8:28");
    EXPECT_EQ(Dialog->EditPassage->selectedText(), "Romans 8:28");
    const int romans = KJV->GetVerseNum(45, 8, 28);
    EXPECT_EQ(Dialog->WordListVerses(), (TVerseRangeList{{romans, romans}}));
    EXPECT_TRUE(Dialog->StatusText().startsWith(QStringLiteral("Romans 8:28 (KJV) has ")));

    // A dropped text gives its first 20 references; one without any changes nothing.
    QStringList references;
    // Makes 25 references, five more than a drop may take.
    for (int chapter = 1; chapter <= 25; ++chapter)
        references << QStringLiteral("Gen %1:1").arg(chapter);
    EXPECT_TRUE(Dialog->DropText(references.join(QStringLiteral(" and "))));
    ASSERT_EQ(Dialog->WordListVerses().size(), 20u);
    // The references are taken from the front, so the last one kept is Genesis 20:1 and chapters
    // 21 to 25 are ignored.
    EXPECT_EQ(Dialog->WordListVerses().back().First, KJV->GetVerseNum(1, 20, 1));
    // The return value tells whether the text held a reference. The check below confirms that the
    // 20 ranges from the drop before are still there.
    EXPECT_FALSE(Dialog->DropText(QStringLiteral("nothing to see")));
    EXPECT_EQ(Dialog->WordListVerses().size(), 20u);
}

TEST_F(RelatedVerses, TheOptionsStayAsTheyWereWhenTheDialogClosed)
{
    Dialog->SetData(KJV, {{John316, John316}}, false);
    Dialog->show();
    // Each of the four options is moved away from the value SetUp gave it, so one that was not
    // stored would show up below.
    Dialog->RadioButtonAND->setChecked(true);
    Dialog->CheckBoxStemming->setChecked(true);
    Dialog->CheckBoxFilter->setChecked(false);
    Dialog->CheckBoxSortVerseFreq->setChecked(false);
    // Cancel gives up the search but not the options, which are stored just as they are after Do
    // Search.
    Dialog->ButtonCancel->click();
    EXPECT_EQ(Dialog->ModalResult(), mrCancel);
    EXPECT_EQ(RelatedVerseSearchOptions.SearchMethod, 1);
    EXPECT_TRUE(RelatedVerseSearchOptions.Stemming);
    EXPECT_FALSE(RelatedVerseSearchOptions.FilterPassage);
    EXPECT_FALSE(RelatedVerseSearchOptions.SortFreq);
    // A new dialog starts from the stored options.
    TDlgRelatedVerseSearch again(nullptr);
    EXPECT_TRUE(again.RadioButtonAND->isChecked());
    EXPECT_TRUE(again.CheckBoxStemming->isChecked());
    EXPECT_FALSE(again.CheckBoxFilter->isChecked());
    EXPECT_FALSE(again.CheckBoxSortVerseFreq->isChecked());
    // Stemming finds the word's other forms.
    again.SetData(KJV, {{John316, John316}}, false);
    again.show();
    const auto &rows = again.WordListModel->Rows();
    const auto loved = std::find_if(rows.begin(), rows.end(), [](const auto &row) { return row.Word == "loved"; });
    // Stops the test before the end iterator is used to work out an index.
    ASSERT_NE(loved, rows.end());
    // SetChecked counts from the first word and takes no account of the group row, unlike the
    // model index in Tick, which has to add one.
    again.WordListModel->SetChecked(static_cast<int>(loved - rows.begin()), true);
    EXPECT_TRUE(again.SearchData().Options.Contains(bsoStemming));
    // No word but "loved" is ticked, so a total above 300 verses depends on its other forms being
    // found as well.
    EXPECT_GT(again.SearchResults().size(), 300u);
}

TEST_F(RelatedVerses, ABibleThatIsNotEnglishNeverStems)
{
    // The folder is declared before the Bible that is written into it, so it is destroyed after
    // it. The dialog comes last and goes first, as it works on the Bible.
    TTestFolder folder;
    TLXBibleModuleDescription german = WholeBibleFixture({
        {1, QStringLiteral("Am Anfang schuf Gott Himmel und Erde.")},
        {2, QStringLiteral("Und die Erde war w\u00FCst und leer, und es war finster auf der Tiefe.")},
        {3, QStringLiteral("Und Gott sprach: Es werde Licht! und es ward Licht.")},
    });
    TLXBibleModule bible(WriteBibleFixture(folder, german));
    ASSERT_TRUE(bible.NonEnglish());
    // The stored option is on before the dialog is created, so the test shows that the Bible's
    // language overrides it.
    RelatedVerseSearchOptions.Stemming = true;
    TDlgRelatedVerseSearch dialog(nullptr);
    dialog.SetData(&bible, {{1, 3}}, false);
    dialog.show();
    EXPECT_FALSE(dialog.CheckBoxStemming->isEnabled());
    // The box is disabled but keeps its tick, so the user's choice is not lost by opening a Bible
    // that cannot use it.
    EXPECT_TRUE(dialog.CheckBoxStemming->isChecked());
    const auto &rows = dialog.WordListModel->Rows();
    const auto gott = std::find_if(rows.begin(), rows.end(), [](const auto &row) { return row.Word == "gott"; });
    ASSERT_NE(gott, rows.end());
    // "Gott" stands in verses 1 and 3, so the verse count is 2.
    EXPECT_EQ(gott->Count, 2);
    dialog.WordListModel->SetChecked(static_cast<int>(gott - rows.begin()), true);
    // The tick in the disabled box must not reach the search options.
    EXPECT_FALSE(dialog.SearchData().Options.Contains(bsoStemming));
    // Both verses with the word lie within the passage 1 to 3, and the filter removes them, so
    // nothing is left.
    EXPECT_EQ(dialog.SearchResults().size(), 0u);
    EXPECT_TRUE(dialog.StatusText().endsWith(
        QStringLiteral("Your current search only matches the verse or passage you have specified.")));
}
