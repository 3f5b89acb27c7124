// The scan-text tool over the default library's KJV: marks of the references in a text, the standardized copy, the
// scan triggers, clicks and the passage menu, bounded scans of hostile texts, and its two dialogs.
#include "tools/study/lxForm_ParseVersesFromText.h"

#include "engine/bible/LX5Bible.h"
#include "platform/LXSortedStringList.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/tools/study/StudyTestSupport.h"
#include "tools/study/lxDlg_ParseVersesSettings.h"
#include "uikit/lxMenuGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Drives the reference scanner window as a user would and checks its marks, its actions and what
// it hands to a fake main window. The fixture sets the five parse settings to known values, builds
// a window whose recogniser uses the KJV, and gives the main window a fake Bible panel. Tests put
// a text in, let it be scanned and read the result back through the marks, whose contexts also
// select the reference for clicks and menus. The settings are globals, so they are saved before a
// test and put back after it. The last test needs no window and saves its own globals.
class ScanText : public TStudyKJVTest
{
protected:
    void SetUp() override
    {
        TStudyKJVTest::SetUp();
        // The order here must match the std::tie in TearDown. The first four values are all bool,
        // so a swapped pair would still compile and would put the wrong setting back without a
        // word.
        FSaved = {ParseToolAllowChapterOutRange, ParseToolAllowVerseOutRange, ParseToolAggressiveMatching,
                  ParseToolRoman, ParseToolClickAction};
        ParseToolAllowChapterOutRange = false;
        // With verses beyond a chapter's end allowed, the typing test can expect a mark on Jn
        // 3:167 although John 3 has 36 verses.
        ParseToolAllowVerseOutRange = true;
        ParseToolAggressiveMatching = true;
        ParseToolRoman = true;
        ParseToolClickAction = 0;
        Window = new TFormParseVersesFromText(nullptr);
        Window->SetBibleForRegex(Library->KJV);
        Panel = std::make_unique<TFakeBibleViewer>(Library->KJV);
        Main->BiblePanel = Panel.get();
    }
    void TearDown() override
    {
        // The window goes while the fake panel and the fake main window still exist; the base
        // class drops the main window last.
        delete Window;
        Panel.reset();
        std::tie(ParseToolAllowChapterOutRange, ParseToolAllowVerseOutRange, ParseToolAggressiveMatching,
                 ParseToolRoman, ParseToolClickAction) = FSaved;
        TStudyKJVTest::TearDown();
    }

    // Cuts the text of each mark out of the window's current text, in mark order. Start is
    // inclusive and End exclusive, so a mark that slipped by a single character shows up as a
    // wrong string.
    QStringList MarkedTexts() const
    {
        QStringList texts;
        const QString text = Window->Text();
        for (const TVerseRefSpan &mark : Window->Marks())
            texts << text.mid(mark.Start, mark.End - mark.Start);
        return texts;
    }
    // The context of the mark whose text is the given one, or 0.
    int ContextOf(const QString &marked) const
    {
        const QString text = Window->Text();
        // The first match wins: a text that holds the same reference twice yields the context of
        // the earlier mark.
        for (const TVerseRefSpan &mark : Window->Marks())
            if (text.mid(mark.Start, mark.End - mark.Start) == marked)
                return mark.Context;
        return 0;
    }

    TFormParseVersesFromText *Window = nullptr;
    std::unique_ptr<TFakeBibleViewer> Panel;

private:
    std::tuple<bool, bool, bool, bool, int32_t> FSaved;
};

// Holds what the standard form has to change, a double space, a short book name and an en dash
// followed by a space, next to passages that must come through unaltered.
const QString SampleText = QStringLiteral("Read Jn  3:16 and Ps 23.\nAlso Gen 1:1\u2013 3 and 2 Tim 3:16; Jude 3.");

} // namespace

TEST_F(ScanText, ReferencesAreMarkedAndRewrittenInTheStandardForm)
{
    Window->SetText(SampleText);
    // The semicolon joins 2 Tim 3:16 and Jude 3 into one passage, so the five references give four
    // marks and four nodes.
    EXPECT_EQ(MarkedTexts(), (QStringList{"Jn  3:16", "Ps 23", "Gen 1:1\u2013 3", "2 Tim 3:16; Jude 3"}));
    EXPECT_EQ(Window->NodeCount(), 4);
    EXPECT_TRUE(Window->ActionCopyAllStandardized->isEnabled());
    EXPECT_TRUE(Window->ActionLoad->isEnabled());

    Window->CopyAllStandardized();
    const QString standard = QStringLiteral("Read John 3:16 and Ps 23.\nAlso Gen 1:1-3 and 2 Tim 3:16; Jude 3.");
    EXPECT_EQ(Window->Text(), standard);
    EXPECT_EQ(QApplication::clipboard()->text(), standard);
    // John 3:16 is one character longer than the typed form with its double space, so marks left
    // at their old offsets would cut out wrong strings here.
    EXPECT_EQ(MarkedTexts(), (QStringList{"John 3:16", "Ps 23", "Gen 1:1-3", "2 Tim 3:16; Jude 3"}));
}

TEST_F(ScanText, CharactersBeyondAsciiBeforeAReferenceKeepItsMarkInPlace)
{
    Window->SetText(QStringLiteral("caf\u00E9 \U0001F600 Ro 8:28"));
    ASSERT_EQ(Window->Marks().size(), 1u);
    // Offsets count UTF-16 units: four letters and a blank take 0 to 4, the emoji is a surrogate
    // pair at 5 and 6, a blank is 7, and the reference starts at 8. Counting code points would
    // give 7. It is seven units long, so 15 is the first position past it.
    EXPECT_EQ(Window->Marks().front().Start, 8);
    EXPECT_EQ(MarkedTexts(), QStringList{"Ro 8:28"});
    EXPECT_EQ(Window->ContextAt(8), 1);
    EXPECT_EQ(Window->ContextAt(7), 0);
    EXPECT_EQ(Window->ContextAt(15), 0);
    Window->SetText(QStringLiteral("\u05D0\u05D1 \u4E2D\u6587 Rom 8:28\u00A0and 1 Cor 13"));
    EXPECT_EQ(MarkedTexts(), (QStringList{"Rom 8:28", "1 Cor 13"}));
}

TEST_F(ScanText, ShortTextsAreScannedAtOnceLongOnesWaitForTheTimerOrASeparator)
{
    // The eight characters of the blank and the reference bring this text to exactly 5000, the
    // longest that is scanned at once. The next text has 5001 and is left to the timer.
    Window->SetText(QString(4992, u'a') + QStringLiteral(" Jn 3:16"));
    EXPECT_EQ(Window->Marks().size(), 1u);
    EXPECT_FALSE(Window->TimerScan.isActive());

    Window->SetText(QString(4993, u'a') + QStringLiteral(" Jn 3:16"));
    EXPECT_TRUE(Window->Marks().empty());
    EXPECT_TRUE(Window->TimerScan.isActive());
    // Typing goes to the cursor, so it must stand behind the reference for the 7 to turn 3:16 into
    // 3:167.
    Window->PlusMemo1->moveCursor(QTextCursor::End);
    // Digits and letters go on typing a reference: no scan.
    QTest::keyClick(Window->PlusMemo1, Qt::Key_7);
    EXPECT_TRUE(Window->Marks().empty());
    // Any other character scans at once, and the timer waits again.
    QTest::keyClick(Window->PlusMemo1, Qt::Key_Space);
    EXPECT_EQ(MarkedTexts(), QStringList{"Jn 3:167"});
    EXPECT_TRUE(Window->TimerScan.isActive());
    // The timer's scan comes by itself.
    QTest::keyClicks(Window->PlusMemo1, QStringLiteral(". Ps 23"));
    // The full stop and the blanks just typed caused scans of their own, but the closing 23 did
    // not, so Ps 23 is still unmarked. An interval of zero lets the timer fire in the next turn of
    // the event loop instead of after its normal delay.
    Window->TimerScan.setInterval(0);
    Window->TimerScan.start();
    RunEventsUntil([this] { return !Window->TimerScan.isActive(); });
    EXPECT_EQ(MarkedTexts(), (QStringList{"Jn 3:167", "Ps 23"}));
}

TEST_F(ScanText, MarkingNeverEditsTheText)
{
    Window->SetText(QStringLiteral("See Jn 3:16"));
    Window->PlusMemo1->moveCursor(QTextCursor::End);
    QTest::keyClick(Window->PlusMemo1, Qt::Key_Period);
    // Taken after the typed full stop, so there is a real edit to undo and a count to compare
    // with. Marks written into the document as character formats would add undo steps and could
    // flip the modified state.
    const int undoSteps = Window->PlusMemo1->document()->availableUndoSteps();
    QSignalSpy undo(Window->PlusMemo1->document(), &QTextDocument::undoCommandAdded);
    QSignalSpy modified(Window->PlusMemo1->document(), &QTextDocument::modificationChanged);
    Window->ScanNow();
    Window->ScanNow();
    EXPECT_EQ(Window->PlusMemo1->document()->availableUndoSteps(), undoSteps);
    EXPECT_EQ(undo.count(), 0);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(MarkedTexts(), QStringList{"Jn 3:16"});
    // Undoing the typed full stop leaves the marks on the same reference.
    Window->PlusMemo1->undo();
    EXPECT_EQ(Window->Text(), "See Jn 3:16");
    EXPECT_EQ(MarkedTexts(), QStringList{"Jn 3:16"});
}

TEST_F(ScanText, AnEmptyTextHasNothingToLoadOrCopy)
{
    Window->SetText(SampleText);
    Window->ActionClear->trigger();
    EXPECT_TRUE(Window->Text().isEmpty());
    EXPECT_EQ(Window->NodeCount(), 0);
    EXPECT_TRUE(Window->Marks().empty());
    EXPECT_FALSE(Window->ActionLoad->isEnabled());
    EXPECT_FALSE(Window->ActionCopyAllStandardized->isEnabled());
    EXPECT_FALSE(Window->ActionClear->isEnabled());
    // Clearing depends on there being text, copying the standard form on there being references;
    // this text has the one without the other.
    Window->SetText(QStringLiteral("no references here"));
    EXPECT_FALSE(Window->ActionCopyAllStandardized->isEnabled());
    EXPECT_TRUE(Window->ActionClear->isEnabled());
}

TEST_F(ScanText, PasteFollowsTheClipboardWhileTheWindowShows)
{
    QApplication::clipboard()->clear();
    Window->show();
    EXPECT_FALSE(Window->ActionPaste->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("Gen 1:1"));
    EXPECT_TRUE(Window->ActionPaste->isEnabled());
    Window->ActionPaste->trigger();
    EXPECT_EQ(MarkedTexts(), QStringList{"Gen 1:1"});
    Window->close();
    // The window is hidden now, so emptying the clipboard leaves the paste action as it was. The
    // next show brings it up to date.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(Window->ActionPaste->isEnabled());
    Window->show();
    EXPECT_FALSE(Window->ActionPaste->isEnabled());
    // Closing keeps the text for the next showing, scanned again.
    EXPECT_EQ(MarkedTexts(), QStringList{"Gen 1:1"});
    EXPECT_EQ(Window->NodeCount(), 1);
}

TEST_F(ScanText, ClicksOpenTheVerseOrLoadTheReferences)
{
    Window->SetText(QStringLiteral("Jn 3:16 and Ps 23"));
    Window->ClickReference(ContextOf(QStringLiteral("Jn 3:16")), true, QPoint());
    // Click action 0 opens the verse as a link; with action 1, set below, the same kind of click
    // loads a verse list instead.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("LoadResourceLink")),
              (QStringList{"lectrix://bible/John3.16", "true", "true", "null"}));
    ParseToolClickAction = 1;
    Window->ClickReference(ContextOf(QStringLiteral("Ps 23")), false, QPoint());
    const QStringList loaded = Main->Log.LastArgs(QStringLiteral("LoadReferenceVerseList"));
    ASSERT_EQ(loaded.size(), 4);
    // The first argument is the list of global verse numbers joined by commas. The comma after the
    // number of Psalm 23:1 shows that more verses follow and that the number is not just the start
    // of a longer one.
    EXPECT_TRUE(loaded[0].startsWith(QString::number(Library->KJV->GetVerseNum(19, 23, 1)) + u','));
    EXPECT_EQ(loaded.mid(1), (QStringList{"Verses from text", "Verses", "KJV"}));
    // A context beyond the nodes does nothing.
    const int calls = static_cast<int>(Main->Log.Calls().size());
    // The text has two passages, so 99 is out of range, and 0 is the value that stands for no
    // mark. The unchanged call count shows that neither reached the main window.
    Window->ClickReference(99, false, QPoint());
    Window->ClickReference(0, false, QPoint());
    EXPECT_EQ(static_cast<int>(Main->Log.Calls().size()), calls);

    Window->ActionLoad->trigger();
    EXPECT_EQ(Main->Log.Count(QStringLiteral("LoadReferenceVerseList")), 2);
}

TEST_F(ScanText, APassageOfSeveralRangesOpensItsMenu)
{
    Window->SetText(QStringLiteral("2 Tim 3:16; Jude 3"));
    const int context = ContextOf(QStringLiteral("2 Tim 3:16; Jude 3"));
    ASSERT_GT(context, 0);
    QMenu *menu = Window->BuildPassageMenu(context);
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    // The three entries are the grid of ranges, a separator and the action that loads the whole
    // passage.
    ASSERT_EQ(actions.size(), 3);
    auto *grid = qobject_cast<TlxMenuGrid *>(qobject_cast<QWidgetAction *>(actions[0])->defaultWidget());
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Items().size(), 2u);
    EXPECT_EQ(grid->Items()[0].Caption, "2 Timothy 3:16");
    EXPECT_EQ(grid->Items()[1].Caption, "Jude 3");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "Load Verse List");
    Q_EMIT grid->ItemChosen(1);
    // Jude has a single chapter, so the caption leaves it out, while the link must still name it:
    // Jude1.3.
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("LoadResourceLink")).value(0), "lectrix://bible/Jude1.3");
    actions[2]->trigger();
    EXPECT_EQ(
        Main->Log.LastArgs(QStringLiteral("LoadReferenceVerseList")).value(0),
        QStringLiteral("%1,%2").arg(Library->KJV->GetVerseNum(55, 3, 16)).arg(Library->KJV->GetVerseNum(65, 1, 3)));

    // Sixty ranges: the first 58 in columns of 20.
    QStringList verses;
    // Odd verses only, so no two are adjacent and could merge into one range. That gives 60
    // ranges, all real verses of Psalm 119.
    for (int verse = 1; verse <= 119; verse += 2)
        verses << QString::number(verse);
    Window->SetText(QStringLiteral("Ps 119:") + verses.join(QStringLiteral(", ")));
    ASSERT_EQ(Window->NodeCount(), 1);
    menu = Window->BuildPassageMenu(1);
    grid = qobject_cast<TlxMenuGrid *>(qobject_cast<QWidgetAction *>(menu->actions()[0])->defaultWidget());
    ASSERT_EQ(grid->Items().size(), 58u);
    // Breaks before items 20 and 40 make columns of 20, 20 and 18. Item 57 is the last one, verse
    // 1 + 2 * 57 = 115.
    for (size_t i = 0; i < grid->Items().size(); ++i)
        EXPECT_EQ(grid->Items()[i].ColumnBreak, i == 20 || i == 40) << i;
    EXPECT_EQ(grid->Items()[57].Caption, "Psalm 119:115");
}

TEST_F(ScanText, HostileTextsAreScannedWithinBoundsAndMarksStayInPlace)
{
    // More references than are marked.
    QString many;
    for (int i = 0; i < 40000; ++i)
        many += QStringLiteral("Jn 3:16\n");
    Window->SetText(many);
    // The text is far beyond the length that is scanned at once, so the test asks for the scan
    // instead of waiting for the timer.
    Window->ScanNow();
    EXPECT_EQ(Window->NodeCount(), 40000);
    // The limit holds for marks, not for nodes: each of the 40000 references is still counted.
    EXPECT_EQ(Window->Marks().size(), size_t(TFormParseVersesFromText::MaxMarkedNodes));
    for (const QString &marked : MarkedTexts())
        ASSERT_EQ(marked, "Jn 3:16");

    // A megabyte of text with emoji and line breaks inside a reference.
    QString big = QString(1 << 20, u'z');
    // Nine characters give way to eleven units, so what follows moves by two. The emoji tests the
    // offsets and the line break splits the reference; whether that one is marked is left open,
    // since the loop below checks bounds alone.
    big.replace(1000, 9, QStringLiteral("\U0001F600 Rom\n8:28"));
    // The blanks on both sides keep Ps 23 from running into the long row of letters.
    big.replace(600000, 8, QStringLiteral(" Ps 23 "));
    Window->SetText(big);
    Window->ScanNow();
    for (const TVerseRefSpan &mark : Window->Marks()) {
        ASSERT_GE(mark.Start, 0);
        ASSERT_LE(mark.End, big.size());
        ASSERT_LT(mark.Start, mark.End);
    }
    EXPECT_TRUE(MarkedTexts().contains(QStringLiteral("Ps 23")));
}

TEST_F(ScanText, TheSettingsDialogRebuildsTheRecogniserForRomanChapters)
{
    Window->SetText(QStringLiteral("Psalm xxiii. And Jn 3:16"));
    EXPECT_EQ(MarkedTexts(), (QStringList{"Psalm xxiii", "Jn 3:16"}));
    // The hook stands in for the user: it gets the dialog with the settings loaded, changes the
    // controls, and its return value is the button pressed. It is static, so it is removed after
    // each use.
    TFormParseVersesFromTextSettings::SetExecuteHook([](TFormParseVersesFromTextSettings &dialog) {
        EXPECT_TRUE(dialog.CheckBoxRoman->isChecked());
        EXPECT_FALSE(dialog.CheckBoxStrict->isChecked());
        EXPECT_TRUE(dialog.RadioButtonSetBible->isChecked());
        dialog.CheckBoxRoman->setChecked(false);
        dialog.RadioButtonLoadVerseList->setChecked(true);
        return int(mrOk);
    });
    Window->ShowSettings();
    TFormParseVersesFromTextSettings::SetExecuteHook({});
    EXPECT_FALSE(ParseToolRoman);
    EXPECT_EQ(ParseToolClickAction, 1);
    // The text was not touched. The Roman chapter lost its mark because accepting the dialog
    // rebuilt the recogniser and scanned again.
    EXPECT_EQ(MarkedTexts(), QStringList{"Jn 3:16"});
    // Cancel changes nothing.
    TFormParseVersesFromTextSettings::SetExecuteHook([](TFormParseVersesFromTextSettings &dialog) {
        dialog.CheckBoxRoman->setChecked(true);
        return int(mrCancel);
    });
    Window->ShowSettings();
    TFormParseVersesFromTextSettings::SetExecuteHook({});
    EXPECT_FALSE(ParseToolRoman);
    // An index out of range reads as the first action.
    ParseToolClickAction = 7;
    // Loading does more than show the first choice: it also writes the corrected 0 back to the
    // setting.
    TFormParseVersesFromTextSettings dialog;
    dialog.LoadSettings();
    EXPECT_TRUE(dialog.RadioButtonSetBible->isChecked());
    EXPECT_EQ(ParseToolClickAction, 0);
}

TEST(VerseParseExclusions, TheDialogKeepsTrimmedWordsAndTheRomanSwitch)
{
    // This test has no fixture to restore the globals, so it copies them here and puts them back
    // at the end.
    const TLXSortedStringList savedList = EditorVerseParseExclusionList;
    const bool savedRoman = EditorRomanNumeralParse;
    EditorVerseParseExclusionList.SetItems({QStringLiteral("is"), QStringLiteral("number")});
    EditorRomanNumeralParse = false;
    SetEditVerseParseExclusionsHook([](TFormVerseParseExclusionsSet &dialog) {
        EXPECT_EQ(dialog.Memo->toPlainText(), "is\nnumber");
        dialog.Memo->setPlainText(QStringLiteral("  Job \n\n\t\nsong  \n  is"));
        dialog.CheckBoxRoman->setChecked(true);
        return int(mrOk);
    });
    EXPECT_TRUE(EditVerseParseExclusions(nullptr));
    // Outer blanks and blank lines are gone, and the words come back sorted without regard to
    // case: is, Job, song, though they were entered as Job, song, is.
    EXPECT_EQ(EditorVerseParseExclusionList.Items(), (QStringList{"is", "Job", "song"}));
    EXPECT_TRUE(EditorRomanNumeralParse);

    SetEditVerseParseExclusionsHook([](TFormVerseParseExclusionsSet &dialog) {
        dialog.ButtonDefault->click();
        // The default button fills in the built-in words, not the stored list, which holds Job and
        // song by now.
        EXPECT_EQ(dialog.Memo->toPlainText(), "is\nnumber");
        dialog.Memo->setPlainText(QString(3000, u'x'));
        // The 3000 characters are cut as they are set, before the dialog is accepted.
        EXPECT_EQ(dialog.Memo->toPlainText().size(), TFormVerseParseExclusionsSet::MaxChars);
        dialog.CheckBoxRoman->setChecked(false);
        return int(mrCancel);
    });
    EXPECT_FALSE(EditVerseParseExclusions(nullptr));
    EXPECT_EQ(EditorVerseParseExclusionList.Items(), (QStringList{"is", "Job", "song"}));
    EXPECT_TRUE(EditorRomanNumeralParse);
    SetEditVerseParseExclusionsHook({});
    EditorVerseParseExclusionList = savedList;
    EditorRomanNumeralParse = savedRoman;
}
