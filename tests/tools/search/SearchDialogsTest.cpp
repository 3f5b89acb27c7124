// The small search dialogs in whole runs: the word list, "Word not found", the words-of-Christ dialog (with its
// search on the KJV) and the "Search Bible Text" dialog's show, ranges, menus, word list and drops.
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "tests/tools/search/SearchTestSupport.h"
#include "tools/search/lxDlg_CustomSearchRanges.h"
#include "tools/search/lxDlg_SearchBible.h"
#include "tools/search/lxDlg_SearchWordsOfChrist.h"
#include "tools/search/lxDlg_SuggestWordSearch.h"
#include "tools/search/lxDlg_WordList.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/ovEdit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Drops text on a widget as a drag from another program would: copy or move offered, Shift asking for a move, the
// text as plain text.
Qt::DropAction DropText(QWidget *target, const QString &text)
{
    QMimeData data;
    data.setText(text);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // sendEvent delivers each event before it returns, so the mime data and both events can live
    // on this stack. The enter goes first, as in a real drag.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(target, &drop);
    // The action starts as the one Shift asks for and the widget may change it while it handles
    // the drop. A source that reads back a move would remove its own text, so callers check that a
    // copy is reported.
    return drop.dropAction();
}

// Each test here builds its dialog itself or has it opened by the function under test, so the
// fixture adds just two readers for the rows of the word list.
class SearchDialogs : public TSearchTest
{
protected:
    // Gives -1 when no row is selected, which the tests use to tell "no such word" from row 0.
    int WordRow(TDlgWordList &dialog) const
    {
        const QModelIndexList rows = dialog.ListBoxWordList->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.front().row();
    }
    QString RowWord(TDlgWordList &dialog, int row) const
    {
        return dialog.ListBoxWordList->model()->index(row, 0).data().toString();
    }
};

TEST_F(SearchDialogs, WordListTypeAheadAndChoice)
{
    TDlgWordList dialog;
    dialog.Bible = Library->KJV;
    // The second function blocks in ShowModal while the first acts inside the open dialog, so the
    // first has to end by closing it, here with Enter. A failed ASSERT in there leaves the lambda
    // and not the whole test.
    WhileModal(
        [&] {
            QTest::keyClicks(dialog.EditWord, QStringLiteral("Love"));
            // The box keeps the typed case; the row of the word is selected.
            EXPECT_EQ(dialog.EditWord->text(), QStringLiteral("Love"));
            // SelectedWord gives the word in the form of the list, not the typed form: "Love" in
            // the box, "love" here.
            EXPECT_EQ(dialog.SelectedWord(), QStringLiteral("love"));
            ASSERT_GE(WordRow(dialog), 0);
            EXPECT_EQ(RowWord(dialog, WordRow(dialog)), QStringLiteral("love"));
            // A typed blank is removed at once, and the letter case with it.
            QTest::keyClick(dialog.EditWord, Qt::Key_Space);
            EXPECT_EQ(dialog.EditWord->text(), QStringLiteral("love"));
            // The similar words come after a pause.
            dialog.UpdateSuggestions(true);
            EXPECT_GT(dialog.ListBoxSuggestions->count(), 0);
            // Kept for comparison with the next step: had the unknown word emptied the box, the
            // count there would be 0.
            const int suggestions = dialog.ListBoxSuggestions->count();
            // A word without similar words keeps the similar words shown.
            dialog.SetSelectedWord(QStringLiteral("qqqqqqqq"));
            dialog.UpdateSuggestions(true);
            EXPECT_EQ(dialog.ListBoxSuggestions->count(), suggestions);
            // A word beyond the last entry (the Hebrew letters of Psalm 119 come last): no row, the list at its end.
            dialog.SetSelectedWord(QString(8, QChar(0x05EA)));
            EXPECT_EQ(WordRow(dialog), -1);
            const int last = dialog.ListBoxWordList->model()->rowCount() - 1;
            // visualRect is in viewport coordinates, so a row scrolled out of sight has a
            // rectangle outside the viewport. Touching it is enough; the row need not be wholly
            // visible.
            EXPECT_TRUE(dialog.ListBoxWordList->viewport()->rect().intersects(
                dialog.ListBoxWordList->visualRect(dialog.ListBoxWordList->model()->index(last, 0))));
            // Down arrow from nothing selected takes a row; Enter takes the selected row's word.
            QTest::keyClick(dialog.EditWord, Qt::Key_Down);
            ASSERT_GE(WordRow(dialog), 0);
            // Which row the arrow takes is left open. The word is read from the list, so the check
            // after Enter holds for whatever row it was.
            const QString chosen = RowWord(dialog, WordRow(dialog));
            QTest::keyClick(dialog.EditWord, Qt::Key_Return);
            EXPECT_EQ(dialog.SelectedWord(), chosen);
        },
        [&] { EXPECT_EQ(dialog.ShowModal(), mrOk); });
    // The same dialog object is shown a second time, with the word of the first run behind it. A
    // caller that reads SelectedWord after a cancelled run must get an empty text and not that
    // older choice.
    WhileModal([&] { QTest::keyClick(dialog.EditWord, Qt::Key_Escape); },
               [&] { EXPECT_EQ(dialog.ShowModal(), mrCancel); });
    EXPECT_TRUE(dialog.SelectedWord().isEmpty());
}

TEST_F(SearchDialogs, SuggestionsGiveAnEitherOrSearch)
{
    // An entry with a blank in it is a phrase and gets quotes, so that its words stay together on
    // their side of the bar. One that already has quotes is not quoted twice, and no entries give
    // an empty text.
    EXPECT_EQ(SuggestionSelectionText({QStringLiteral("grace"), QStringLiteral("mercy seat")}),
              QStringLiteral("grace | \"mercy seat\""));
    EXPECT_EQ(SuggestionSelectionText({QStringLiteral("\"mercy seat\"")}), QStringLiteral("\"mercy seat\""));
    EXPECT_EQ(SuggestionSelectionText({}), QString());

    TLXBibleSearchDataStruct request;
    // The search text holds markup on purpose. The message is rich text with bold tags of its own,
    // so the user's text has to be escaped or it would be taken as formatting.
    request.Text = QStringLiteral("<b>grase</b>");
    request.Bible = Library->KJV;
    QString chosen;
    WhileModal(
        [&] {
            // ShowSearchSuggestions makes its dialog itself and returns just the text, so the test
            // has to find the window among the visible ones.
            auto *dialog = OpenWindow<TDlgSuggestSearch>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Word not found"));
            EXPECT_TRUE(dialog->HTMLabel1->text().startsWith(
                QStringLiteral("<b>&lt;b&gt;grase&lt;/b&gt;</b> was not found in the <b>KJV</b>.")));
            // The first suggestion is selected from the start, so OK is usable at once.
            EXPECT_EQ(dialog->ListBox1->currentRow(), 0);
            EXPECT_TRUE(dialog->OKBtn->isEnabled());
            // This adds to the selection and does not replace it. Rows 0 and 2 are then chosen and
            // row 1, "grass", is not, which gives grace | "mercy seat".
            dialog->ListBox1->item(2)->setSelected(true);
            dialog->OKBtn->click();
        },
        [&] {
            chosen = ShowSearchSuggestions(
                nullptr, {QStringLiteral("grace"), QStringLiteral("grass"), QStringLiteral("mercy seat")}, request,
                false);
        });
    EXPECT_EQ(chosen, QStringLiteral("grace | \"mercy seat\""));
    WhileModal(
        [&] {
            auto *dialog = OpenWindow<TDlgSuggestSearch>();
            dialog->ListBox1->clearSelection();
            EXPECT_FALSE(dialog->OKBtn->isEnabled());
            // A row is selected again before Cancel, so the empty result shows that cancelling
            // drops a valid choice and does not merely reflect an empty list selection.
            dialog->ListBox1->item(0)->setSelected(true);
            dialog->CancelBtn->click();
        },
        [&] { chosen = ShowSearchSuggestions(nullptr, {QStringLiteral("grace")}, request, false); });
    EXPECT_TRUE(chosen.isEmpty());

    // A scope other than the whole Bible is named after the title, cut to 15 characters.
    request.Ranges = {TVerseRange{KJVVerse(QStringLiteral("Matt 1:1")), KJVVerse(QStringLiteral("Matt 5:48"))},
                      TVerseRange{KJVVerse(QStringLiteral("Rom 1:1")), KJVVerse(QStringLiteral("Rom 3:31"))}};
    EXPECT_EQ(SuggestionScopeTag(request, Library->KJV->GetFullVerseRange()),
              QStringLiteral(" (Matt 1-5; Rom ") + QChar(0x2026) + u')');
    // The tag depends on comparing the request's ranges with the full range passed in, so a search
    // of everything gets no tag.
    request.Ranges = Library->KJV->GetFullVerseRange();
    EXPECT_TRUE(SuggestionScopeTag(request, Library->KJV->GetFullVerseRange()).isEmpty());
}

TEST_F(SearchDialogs, WordsOfChristDialogAndSearch)
{
    TDlgSearchWordsOfChrist dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Search Words of Christ (KJV)"));
    // Of the 150 dropped letters the box keeps 100, and the drop still counts as a copy.
    EXPECT_EQ(DropText(dialog.RzMruComboBox1->lineEdit(), QString(150, u'x')), Qt::CopyAction);
    EXPECT_EQ(dialog.RzMruComboBox1->Text(), QString(100, u'x'));
    WhileModal(
        [&] {
            // Blanks alone count as no text: OK shows the message, keeps the dialog open and
            // leaves the box as it was. The second click, with a word between blanks, closes it.
            dialog.RzMruComboBox1->SetText(QStringLiteral("   "));
            dialog.OKBtn->click();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.RzMruComboBox1->Text(), QStringLiteral("   "));
            dialog.RzMruComboBox1->SetText(QStringLiteral(" love "));
            dialog.OKBtn->click();
        },
        [&] { EXPECT_EQ(dialog.ShowModal(), mrOk); });
    // One message for two clicks on OK, so the accepted text raised none.
    EXPECT_EQ(Answers->Texts(), QStringList({QStringLiteral("Please specify text to search for.")}));
    // The text went into the history.
    EXPECT_EQ(Main->GetRzRegIniFilePrefs()->ReadString(QStringLiteral("MRUs"), QStringLiteral("SearchWOC0"), QString()),
              QStringLiteral(" love "));

    TLXBibleSearchDataStruct request = WordsOfChristSearchRequest(dialog.RzMruComboBox1->Text(), ReferenceBible);
    EXPECT_EQ(request.Text, QStringLiteral("love"));
    EXPECT_EQ(request.Options, (TLXBibleSearchOptions{bsoWordsOfChristOnly}));
    EXPECT_FALSE(request.Evaluate);
    // BibleVerseCount serves as the number of the last verse, so the range runs from the start of
    // Matthew to the end of Revelation, both ends included.
    EXPECT_EQ(request.Ranges, (TVerseRangeList{TVerseRange{NewTestamentFirstVerse, BibleVerseCount}}));
    const TVerseList hits = RunBibleSearch(request);
    // The number belongs to the KJV of the test library and its marking of Christ's words. New
    // Bible data can change it with no change in the search.
    EXPECT_EQ(hits.size(), 39u);
    EXPECT_GE(hits.front(), NewTestamentFirstVerse);
}

class SearchBibleDialog : public TSearchTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it makes the main window and the Bible panel. The two
        // settings are globals that tests and dialogs write, so each test puts them back to known
        // values before its dialog is built.
        TSearchTest::SetUp();
        SearchBibleDefault = 0;
        LastSearchedVersion = QStringLiteral("KJV");
        Dialog = std::make_unique<TFormSearchBible2Dlg>();
    }
    void TearDown() override
    {
        // The dialog goes before the base takes down the main window whose preferences it writes
        // to.
        Dialog.reset();
        TSearchTest::TearDown();
    }
    // Shows the dialog; during acts in it and closes it.
    int Run(const std::function<void()> &during)
    {
        // Stays mrNone if the dialog was not shown at all, which neither OK nor Cancel would
        // return.
        int result = mrNone;
        WhileModal(during, [&] { result = Dialog->ShowModal(); });
        return result;
    }

    std::unique_ptr<TFormSearchBible2Dlg> Dialog;
};

TEST_F(SearchBibleDialog, ShowChoosesTheBibleAndFocusesTheText)
{
    EXPECT_EQ(Dialog->windowTitle(), QStringLiteral("Search Bible Text"));
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Genesis - Revelation"));
    // Set after the dialog was built, so finding the WEB below proves that the Bible is chosen on
    // showing and not on construction.
    LastSearchedVersion = QStringLiteral("WEB");
    Dialog->RzMRUComboBoxSearchString->SetText(QStringLiteral("grace"));
    EXPECT_EQ(Run([&] {
                  EXPECT_EQ(Dialog->Bible(), Library->WEB);
                  EXPECT_EQ(Dialog->MethodButtons->checkedId(), smAll);
                  // The old text comes up selected, so that typing replaces it.
                  EXPECT_TRUE(Dialog->RzMRUComboBoxSearchString->lineEdit()->hasSelectedText());
                  Dialog->OKBtn->click();
              }),
              mrOk);
    EXPECT_EQ(LastSearchedVersion, QStringLiteral("WEB"));
    EXPECT_EQ(Main->GetRzRegIniFilePrefs()->ReadString(QStringLiteral("MRUs"), QStringLiteral("SearchBible0"), {}),
              QStringLiteral("grace"));
    // A Bible that is not open leaves the reference Bible; a forced module wins once.
    LastSearchedVersion = QStringLiteral("NONE");
    Run([&] {
        EXPECT_EQ(Dialog->Bible(), Library->KJV);
        Dialog->CancelBtn->click();
    });
    // The last searched version still names no open Bible, so without the forced module this run
    // would fall back to the KJV again.
    Dialog->ForceModule = Library->WEB;
    Run([&] {
        EXPECT_EQ(Dialog->Bible(), Library->WEB);
        Dialog->CancelBtn->click();
    });
    // Showing the dialog uses the pointer up. If it stayed, each later show would be held to that
    // Bible whatever the settings say.
    EXPECT_EQ(Dialog->ForceModule, nullptr);
    // The Bible panel's Bible when the setting says so.
    SearchBibleDefault = 1;
    BiblePanel->SetCurrentBible(Library->WEB);
    Run([&] {
        EXPECT_EQ(Dialog->Bible(), Library->WEB);
        Dialog->CancelBtn->click();
    });
}

TEST_F(SearchBibleDialog, OptionsFollowTheBible)
{
    Dialog->SelectBible(Library->KJV);
    EXPECT_TRUE(Dialog->CheckBoxWOCOnly->isEnabled());
    EXPECT_TRUE(Dialog->CheckBoxStemming->isEnabled());
    EXPECT_FALSE(Dialog->CheckBoxConsonantsOnly->isEnabled());
    // Compared with what the Bible reports and not with a fixed value, so the check follows the
    // library's data.
    EXPECT_EQ(Dialog->CheckBoxFootnotes->isEnabled(), Library->KJV->HasFootnotes());
    Dialog->SelectBible(Library->WEB);
    EXPECT_EQ(Dialog->CheckBoxWOCOnly->isEnabled(), Library->WEB->HasRedletters());
    EXPECT_TRUE(Dialog->CheckBoxProxStemming->isEnabled());
}

TEST_F(SearchBibleDialog, RangesFromButtonsMenusAndTheManualEntry)
{
    Dialog->SelectBible(Library->KJV);
    Dialog->ButtonNT->click();
    EXPECT_EQ(Dialog->VerseRangeList(), (TVerseRangeList{TVerseRange{NewTestamentFirstVerse, BibleVerseCount}}));
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Matthew - Revelation"));
    Dialog->ButtonOT->click();
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Genesis - Malachi"));

    // An entry is a name in square brackets and a range, a range alone, or a dash for a separator.
    // "[Gospels] Mt-Joh" becomes "Gospels (Mt-Joh)", while "Ro 8" is its own caption.
    PredefinedBibleSearchRanges = {QStringLiteral("[Gospels] Mt-Joh"), QStringLiteral("-"),
                                   QStringLiteral("[Nothing] xyz"), QStringLiteral("Ro 8")};
    Dialog->BuildCustomMenu();
    QStringList captions;
    std::vector<QAction *> items;
    for (QAction *action : Dialog->PopupMenuCustom->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Separators are stored too, so positions match the captions list: 2 is the Gospels entry
        // and 4 the one whose range "xyz" names no place and is therefore disabled.
        items.push_back(action);
    }
    EXPECT_EQ(captions, QStringList({"Manually enter search range...", "-", "Gospels (Mt-Joh)", "-", "Nothing (xyz)",
                                     "Ro 8", "-", "Edit pre-defined ranges..."}));
    EXPECT_FALSE(items[4]->isEnabled());
    items[2]->trigger();
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Matthew - John"));

    // The answers are used in order, one for each call below. A bad entry shows the message and
    // ends that call without asking again, and the range set before it stays.
    Answers->PromptTexts = {QStringLiteral("no such place"), QStringLiteral("Ge-Ex; Ps 119")};
    Dialog->ManualCustomSearchRange();
    EXPECT_EQ(Answers->Prompts.at(0).Caption, QStringLiteral("Enter Bible search range"));
    // The prompt opens with the current range in short form, here the one the Gospels entry set.
    EXPECT_EQ(Answers->Prompts.at(0).Value, QStringLiteral("Matt-John"));
    EXPECT_EQ(Answers->Texts(),
              QStringList({QStringLiteral("Verse range(s) not recognized. Enter verse range(s) in this "
                                          "format:\nGe-Ex; Mt-Joh; 1Jo-3Jo; Psalm 119")}));
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Matthew - John"));
    Dialog->ManualCustomSearchRange();
    EXPECT_EQ(Dialog->RangeCaption(), QStringLiteral("Genesis - Exodus; Psalm 119"));
    // What the dialog shows as its range is also what the search request receives.
    EXPECT_EQ(Dialog->GetSearchDataStruct().Ranges, Dialog->VerseRangeList());
}

TEST_F(SearchBibleDialog, WordListAddsToTheText)
{
    Dialog->SelectBible(Library->KJV);
    Dialog->RzMRUComboBoxSearchString->SetText(QStringLiteral("grace"));
    WhileModal(
        [&] {
            // The word list exists as an open window just while ShowWordList runs, so it is
            // fetched from inside. Its OK appends the word after a blank and keeps "grace".
            TDlgWordList *words = Dialog->WordListDialog();
            ASSERT_NE(words, nullptr);
            EXPECT_EQ(words->windowTitle(), QStringLiteral("KJV Word List"));
            QTest::keyClicks(words->EditWord, QStringLiteral("peace"));
            words->OKBtn->click();
        },
        [&] { Dialog->ShowWordList(); });
    EXPECT_EQ(Dialog->RzMRUComboBoxSearchString->Text(), QStringLiteral("grace peace"));
}

TEST_F(SearchBibleDialog, DropsRegexMarkAndProximityLabels)
{
    EXPECT_EQ(DropText(Dialog->RzMRUComboBoxSearchString->lineEdit(), QString(300, u'a')), Qt::CopyAction);
    EXPECT_EQ(Dialog->RzMRUComboBoxSearchString->Text(), QString(100, u'a'));
    // The open bracket makes an invalid pattern. A drop has to run the same check as text set from
    // code, which clears the mark again below.
    DropText(Dialog->RzMRUComboBoxRegex->lineEdit(), QStringLiteral("(open"));
    // The dialog is not shown in this test, so isVisible would be false in any case. isHidden
    // tells the label's own state.
    EXPECT_FALSE(Dialog->LabelRegexError->isHidden());
    EXPECT_TRUE(Dialog->LabelRegexError->toolTip().startsWith(QStringLiteral("Invalid RegEx.\n\n")));
    Dialog->RzMRUComboBoxRegex->SetText(QStringLiteral("^Oh?\\b"));
    EXPECT_TRUE(Dialog->LabelRegexError->isHidden());

    // Button 1 makes the number of verses meaningless, so the field is disabled and the label says
    // why. Button 2 brings it back and is the setting that reaches the request as
    // bsptIgnoreChapters.
    Dialog->ProxChapterButtons->button(1)->click();
    EXPECT_FALSE(Dialog->RzSpinEditProxNVerses->isEnabled());
    EXPECT_EQ(Dialog->LabelProxVerses->text(),
              QStringLiteral("verses [disabled due to Chapter Boundaries setting below]"));
    Dialog->ProxChapterButtons->button(2)->click();
    EXPECT_TRUE(Dialog->RzSpinEditProxNVerses->isEnabled());
    // The open page decides which box the request reads. The plain search box still holds 100
    // letters and the regex box its pattern, yet the request's text is "faith", trimmed.
    Dialog->RzPageControl1->setCurrentIndex(sbpProximity);
    Dialog->RzMRUComboBoxProxPrimary->SetText(QStringLiteral(" faith "));
    Dialog->RzMRUComboBoxProxSecondary->SetText(QStringLiteral("works"));
    const TLXBibleSearchDataStruct request = Dialog->GetSearchDataStruct();
    EXPECT_EQ(request.VerseProximityType, bsptIgnoreChapters);
    EXPECT_EQ(request.Text, QStringLiteral("faith"));
}

TEST_F(SearchBibleDialog, CustomRangesEditorUsesTheDefaultList)
{
    TFormCustomRangesList editor;
    editor.SetLines({QStringLiteral("[Mine] Ge")});
    EXPECT_EQ(editor.Lines(), QStringList({QStringLiteral("[Mine] Ge")}));
    // The default list replaces the lines and is not added to them: "[Mine] Ge" is gone
    // afterwards.
    editor.ButtonDefault->click();
    EXPECT_EQ(editor.Lines(), DefaultPredefinedBibleSearchRanges());
    EXPECT_EQ(editor.Lines().size(), 15);
    // QPlainTextEdit has no maximum length of its own, so the editor has to cut the text itself,
    // and also when it is set from code and not typed.
    editor.MemoList->setPlainText(QString(2500, u'x'));
    EXPECT_EQ(editor.MemoList->toPlainText().size(), TFormCustomRangesList::MaxLength);
}

} // namespace
