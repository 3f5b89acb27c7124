// Tests of the word cloud window and its common-words dialog: the cut to 450 words, Romans in the default library's
// KJV, clicks (search link, word tree, removal), hints, menus, lower case, scale, the linear and logarithmic scale,
// single verses, the dialog and saving pictures.
#include "wordanalysis/lxForm_PassageCloud.h"

#include "contracts/lxIntf_WordTree.h"
#include "engine/text/LXParseWords.h"
#include "library/LXModules.h"
#include "settings/LXSettings.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/SaveDialogByKeys.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakePassageControls.h"
#include "tests/wordanalysis/WordTreeTestSupport.h"
#include "wordanalysis/TagCloud.h"
#include "wordanalysis/lxDlg_WordCloudSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Romans is book 45 when Genesis is 1: John is 43 and Acts 44.
constexpr int CloudRomans = 45;

// Word tree requests, as the Word Trees window would receive them.
class TRecordingWordTrees final : public IlxWordTreeForm
{
public:
    virtual ~TRecordingWordTrees() = default;
    // One string for each InitTree call, in the order received, so a test can compare the whole
    // history at once.
    QStringList Calls;
    void ForceShow(bool) override {}
    bool IsShowing() const override { return true; }
    void InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl, bool caseSensitive,
                  bool fromVerseList) override
    {
        // Only the start of the first range and the end of the last are recorded, so the passage
        // must not be empty. The two flags come out as 0 or 1: a request for heart in verses 1 to
        // 4 with both flags false reads "heart TREE 1-4 0 0".
        Calls << QStringLiteral("%1 %2 %3-%4 %5 %6")
                     .arg(searchText, bible->ShortTitle())
                     .arg(vrl.front().First)
                     .arg(vrl.back().Last)
                     .arg(caseSensitive)
                     .arg(fromVerseList);
    }
};

TWordCounts CountsOf(const std::vector<std::pair<QString, int>> &pairs)
{
    TWordCounts counts;
    for (const auto &[word, count] : pairs)
        counts.insert(word, count);
    return counts;
}

// count distinct words w0, w1, ... counted by counter(i).
TWordCounts NumberedCounts(int count, const std::function<int(int)> &counter)
{
    // The counter decides where ties fall: i + 1 gives the counts 1 to count without a tie, while
    // a constant makes every word tie.
    TWordCounts counts;
    for (int i = 0; i < count; ++i)
        counts.insert(QStringLiteral("w%1").arg(i), counter(i));
    return counts;
}

} // namespace

// --- the cut

TEST(PassageCloudTrim, KeepsOnlyTheWordsCountedMoreOftenThanTheFirstWordLeftOut)
{
    struct TCase
    {
        const char *Name;
        TWordCounts Counts;
        int Removed;
    };
    // The count of the 451st most frequent word is the threshold, and words at or below it go. In
    // the last case 300 words count 1 and the others 300 to 599, so the threshold is 1 and 300
    // words go. With 500 words counted 3 times no word lies above the threshold; the cut would
    // empty the cloud, so nothing is removed.
    const TCase cases[] = {
        {"450 words stay", NumberedCounts(450, [](int i) { return i + 1; }), 0},
        {"451 distinct counts lose the rarest", NumberedCounts(451, [](int i) { return i + 1; }), 1},
        // The 450th and 451st most frequent words tie: both go, 449 stay.
        {"a tie at the cut", NumberedCounts(451, [](int i) { return i < 2 ? 1 : i; }), 2},
        {"every word ties", NumberedCounts(500, [](int) { return 3; }), 0},
        {"ties below the cut", NumberedCounts(600, [](int i) { return i < 300 ? 1 : i; }), 300},
    };
    for (const TCase &c : cases) {
        // The trim changes the counts in place, so it works on a copy of the constant case.
        TWordCounts counts = c.Counts;
        const qsizetype before = counts.size();
        EXPECT_EQ(TrimWordCounts(counts), c.Removed) << c.Name;
        EXPECT_EQ(counts.size(), before - c.Removed) << c.Name;
        // The case of 500 tied words is the one allowed to stay above 450, and it is recognised by
        // its size before the cut.
        EXPECT_LE(counts.size(), std::max<qsizetype>(before == 500 ? 500 : 450, 0)) << c.Name;
    }
    // With a limit of 1 the first word left out has count 1, and no word is counted more often
    // than that.
    TWordCounts small = CountsOf({{QStringLiteral("a"), 1}, {QStringLiteral("b"), 1}});
    EXPECT_EQ(TrimWordCounts(small, 1), 0) << "two words tied for one place keep both";
}

TEST(PassageCloudColors, SchemesAndTheirRanges)
{
    TTagCloudColors colors;
    // The call fills colors and returns whether the scheme number is known; the test goes on to
    // read colors, so a refusal ends it here.
    ASSERT_TRUE(PassageCloudSchemeColors(1, colors));
    EXPECT_EQ(colors.Background, QColor(0x2E, 0x2A, 0x1E));
    EXPECT_EQ(colors.Ranges[5], QColor(0xF9, 0xF9, 0xF7));
    ASSERT_TRUE(PassageCloudSchemeColors(3, colors));
    // River's ranges are its font colour made darker and lighter.
    EXPECT_EQ(colors.Ranges[4], colors.Font);
    // An unknown scheme number is reported by the return value, here for 4, the number after
    // River's.
    EXPECT_FALSE(PassageCloudSchemeColors(4, colors));
}

// --- the window on fixture Bibles

namespace {

// Fixture that runs the real window against a fake main window, fake passage controls and recorded
// word tree requests. Each test makes its own Bible, calls Open, acts on the window and then waits
// for the next build count before it looks at the cloud.
class PassageCloudWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed locale keeps texts that depend on it the same on every machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        FMain = std::make_unique<TFakeMain>();
        InitSettingsDefaults();
        // Set after the defaults so that they cannot override it. The tests look words up by their
        // lower-case captions.
        WordCloudCapsStyle = false;
        FControls = std::make_unique<TFakePassageControls>();
        // The getter hands out the address of a fixture member, so TearDown has to replace it
        // before the fixture is destroyed.
        RegisterWordTreeFormGetter([this]() -> IlxWordTreeForm * { return &Trees; });
    }
    void TearDown() override
    {
        // The window goes first, while the settings, the fake controls and the fake main window it
        // was created with still exist.
        Window.reset();
        RegisterWordTreeFormGetter({});
        // The Bible was a local of the test body and is gone by now, so the global pointer must
        // not carry its address into the next test.
        ReferenceBible = nullptr;
        FControls.reset();
        FinalizeSettings();
        FMain.reset();
    }

    // Opens the window on the whole of bible and waits for its cloud.
    void Open(TLXBibleModule &bible, const TVerseRangeList &passage = {})
    {
        // The global reference Bible is set before the window is created, so the window finds it
        // from the start.
        ReferenceBible = &bible;
        Window = std::make_unique<TDlgPassageCloud>();
        Window->resize(700, 500);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        // An empty passage stands for the whole Bible. The last argument says that the passage
        // does not come from a verse list.
        Window->SetData(&bible, passage.empty() ? bible.GetFullVerseRange() : passage, false);
        // SetData returns before the cloud is there; the build needs the event loop to run.
        WaitForBuild(1);
    }
    void WaitForBuild(int count)
    {
        // Builds are counted over the life of the window, so a test passes the total it expects so
        // far: 1 after Open, 2 after the next change. Comparing with >= lets the wait end even if
        // a further build has already followed.
        RunEventsUntil([&] { return Window->BuildCount() >= count; });
    }
    int IndexOf(const QString &caption) const
    {
        // The match is exact, including case. The index is the one that ItemRect, ItemFont and
        // TagHint take, and it holds until the cloud changes.
        const auto &items = Window->TagCloud1->Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].Caption == caption)
                return int(i);
        return -1;
    }
    QStringList Captions() const
    {
        QStringList result;
        for (const TTagCloudItem &item : Window->TagCloud1->Items())
            result << item.Caption;
        return result;
    }
    void Click(const QString &caption, Qt::KeyboardModifiers modifiers)
    {
        // The position is looked up at the moment of the click, because a rebuild or a removed
        // word moves the others.
        const int index = IndexOf(caption);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's own
        // checks still run.
        ASSERT_GE(index, 0) << caption.toStdString();
        QTest::mouseClick(Window->TagCloud1, Qt::LeftButton, modifiers, Window->TagCloud1->ItemRect(index).center());
    }
    void Hover(const QString &caption)
    {
        const int index = IndexOf(caption);
        // A caption that is not in the cloud, such as an empty one, gives a point outside the
        // control. Tests use this to say that no word is under the pointer.
        const QPoint at = index >= 0 ? Window->TagCloud1->ItemRect(index).center() : QPoint(-5, -5);
        QMouseEvent move(QEvent::MouseMove, at, Window->TagCloud1->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // The event is handled before sendEvent returns, so a menu prepared right after Hover
        // already sees the new word.
        QApplication::sendEvent(Window->TagCloud1, &move);
    }
    TFakeMain &Main() { return *FMain; }
    TFakePassageSelector *Selector() const { return FControls->LastSelector(); }

    TRecordingWordTrees Trees;
    std::unique_ptr<TDlgPassageCloud> Window;

private:
    std::unique_ptr<TFakeMain> FMain;
    std::unique_ptr<TFakePassageControls> FControls;
};

// English: a second book holds every stop word. Clouds are made of the first book, verses 1 to 4.
std::vector<QStringList> EnglishBooks()
{
    // The stop words make this Bible count as English, which stemming needs. They stand in a verse
    // of their own after the first book's four, so they add nothing to the clouds made of
    // EnglishPassage.
    return {
        {QStringLiteral("the love of the lord is in the heart"),
         QStringLiteral("and the lord loved them and they loving him"),
         QStringLiteral("the heart of man is the lord's"), QStringLiteral("they went to the well-watered plain of it")},
        {StopWordList().Words().join(u' ')},
    };
}
const TVerseRangeList EnglishPassage = {TVerseRange{1, 4}};
// Not English: hardly a stop word.
const std::vector<QStringList> LatinBooks = {
    {QStringLiteral("amor dei amat amantes"), QStringLiteral("dominus amor amat"), QStringLiteral("cor hominis")},
};

} // namespace

TEST_F(PassageCloudWindow, AClickOpensTheSearchLinkWithEqualsExactlyWhenTheCountsWereStemmed)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    EXPECT_FALSE(Window->Stemming());
    Click(QStringLiteral("lord"), Qt::NoModifier);
    EXPECT_EQ(Main().Log.LastArgs(QStringLiteral("LoadResourceLink")),
              (QStringList{QStringLiteral("lectrix://search+TREE[r=Al]/lord"), QStringLiteral("false"),
                           QStringLiteral("true"), QStringLiteral("null")}));

    // Changing the check box counts the passage again, hence the wait for a second build.
    Window->CheckBoxStemming->click();
    WaitForBuild(2);
    ASSERT_TRUE(Window->Stemming());
    // love, loved and loving count together under their shortest form.
    EXPECT_EQ(Window->PassageWordListCount().value(QStringLiteral("love")), 3);
    // The equals sign at the end of the link asks for the word's other forms too, matching a count
    // that put them together.
    Click(QStringLiteral("love"), Qt::NoModifier);
    EXPECT_EQ(Main().Log.LastArgs(QStringLiteral("LoadResourceLink")).value(0),
              QStringLiteral("lectrix://search+TREE[r=Al]/love="));

    // A Bible that is not English is never stemmed, so its link is a plain word search, as its hint is.
    TTreeBible latin(LatinBooks);
    ASSERT_TRUE(latin.Module().NonEnglish());
    Window->SetData(&latin.Module(), latin.Module().GetFullVerseRange(), false);
    WaitForBuild(3);
    // The box keeps the user's choice while it is disabled. The link must follow Stemming(), which
    // tells how the words were counted, and not the state of the box.
    EXPECT_TRUE(Window->CheckBoxStemming->isChecked());
    EXPECT_FALSE(Window->CheckBoxStemming->isEnabled());
    EXPECT_FALSE(Window->Stemming());
    Click(QStringLiteral("amor"), Qt::NoModifier);
    EXPECT_EQ(Main().Log.LastArgs(QStringLiteral("LoadResourceLink")).value(0),
              QStringLiteral("lectrix://search+TREE[r=Al1:1-3]/amor"));
    // Alt does nothing.
    const int links = Main().Log.Count(QStringLiteral("LoadResourceLink"));
    Click(QStringLiteral("amor"), Qt::AltModifier);
    // The number of links is compared, since a second link for the same word would have the same
    // arguments as the last one.
    EXPECT_EQ(Main().Log.Count(QStringLiteral("LoadResourceLink")), links);
}

TEST_F(PassageCloudWindow, ShiftClickOpensTheWordTreeAndCtrlClickRemovesTheWord)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    Click(QStringLiteral("heart"), Qt::ShiftModifier);
    // The request carries the passage of the cloud, verses 1 to 4, with both the case and the
    // verse list flag off.
    EXPECT_EQ(Trees.Calls, QStringList{QStringLiteral("heart TREE 1-4 0 0")});

    Click(QStringLiteral("heart"), Qt::ControlModifier);
    EXPECT_FALSE(Captions().contains(QStringLiteral("heart")));
    EXPECT_EQ(Window->BuildCount(), 1) << "removing a word does not count again";
    EXPECT_FALSE(Window->RzToolButtonReset->isHidden());
    EXPECT_TRUE(Window->RzToolButtonReset->toolTip().contains(
        QStringLiteral("You have excluded words from this word cloud. (heart)")));
    EXPECT_EQ(Window->StatusText(), QStringLiteral("1 words have been excluded."));

    Window->RzToolButtonReset->click();
    // Unlike the removal, the reset counts the passage again, so the word returns with the second
    // build.
    WaitForBuild(2);
    EXPECT_TRUE(Captions().contains(QStringLiteral("heart")));
    EXPECT_TRUE(Window->RzToolButtonReset->isHidden());
    EXPECT_EQ(Window->RzToolButtonReset->toolTip(), QStringLiteral("Reset Word Cloud"));
}

TEST_F(PassageCloudWindow, CtrlClickOnTheOnlyWordKeepsIt)
{
    TTreeBible single({{QStringLiteral("shepherd shepherd")}});
    Open(single.Module());
    ASSERT_EQ(Captions(), QStringList{QStringLiteral("shepherd")});
    Click(QStringLiteral("shepherd"), Qt::ControlModifier);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("shepherd")});
    // The refused word must not reach the exclusion list either, or the next build would drop it
    // and leave an empty cloud.
    EXPECT_TRUE(Window->TempExclusionList().IsEmpty());
}

TEST_F(PassageCloudWindow, TheHintCountsTheWordAndShowsItsFirstAndLastVerse)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    // The two numbers count different things. The word lord itself stands in verses 1 and 2, which
    // gives 2 words; the verses also include verse 3, where it appears as lord's, which gives 3 of
    // 4. That is why the last verse shown is Al 3 with lord's in bold.
    EXPECT_EQ(Window->TagHint(IndexOf(QStringLiteral("lord"))),
              QStringLiteral("<b>lord</b><br>2 of %1 words, 3 of 4 verses.<br><font size=1><br>Click to view search "
                             "results in a Verse List Panel.<br>Shift+Click to view this word in a Word Tree for the "
                             "selected Passage.</font><hr><br><b>First in range:</b> <b>Al 1</b> the love of the "
                             "<b>lord</b> is in the heart<br><br><b>Last in range:</b> <b>Al 3</b> the heart of man "
                             "is the <b>lord's</b>")
                  .arg(Window->TotalWordCount()));
    // A hyphenated word is counted and marked as one word. It occurs in verse 4 alone, so the hint
    // has to end with that verse.
    const QString single = Window->TagHint(IndexOf(QStringLiteral("well-watered")));
    EXPECT_TRUE(single.endsWith(QStringLiteral("<b>Al 4</b> they went to the <b>well-watered</b> plain of it")))
        << single.toStdString();
    // An index of -1 means no word under the pointer and gives no hint.
    EXPECT_EQ(Window->TagHint(-1), QString());
}

TEST_F(PassageCloudWindow, MenuCaptionsFollowTheWordUnderThePointer)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    Hover(QString());
    // The captions are set by this call, so the test can read them without opening a menu that
    // would wait for the user.
    Window->PreparePopupMenu();
    EXPECT_EQ(Window->TempExclude1->text(), QStringLiteral("Remove word from this word cloud (Ctrl+Click)"));
    EXPECT_EQ(Window->AddToExclusionList1->text(), QStringLiteral("Add word to common words list"));
    EXPECT_EQ(Window->ViewasWordTree1->text(), QStringLiteral("View as Word Tree for this Passage (Shift+Click)"));
    EXPECT_FALSE(Window->TempExclude1->isEnabled());
    EXPECT_TRUE(Window->Mustang1->isChecked() || Window->River1->isChecked() || Window->Light1->isChecked() ||
                Window->Dark1->isChecked());

    Hover(QStringLiteral("heart"));
    Window->PreparePopupMenu();
    EXPECT_EQ(Window->PopupMenuClickWord, QStringLiteral("heart"));
    EXPECT_EQ(Window->TempExclude1->text(), QStringLiteral("Remove \"heart\" from this word cloud (Ctrl+Click)"));
    EXPECT_EQ(Window->AddToExclusionList1->text(), QStringLiteral("Add \"heart\" to common words list"));
    EXPECT_EQ(Window->ViewasWordTree1->text(), QStringLiteral("View \"heart\" in Word Tree (Shift+Click)"));
    EXPECT_TRUE(Window->AddToExclusionList1->isEnabled());

    // Unlike a removal by Ctrl+Click, this changes the shared common words list and starts a new
    // build.
    Window->AddToExclusionList1->trigger();
    WaitForBuild(2);
    EXPECT_TRUE(ExcludeFromWordClouds.Contains(QStringLiteral("heart")));
    EXPECT_FALSE(Captions().contains(QStringLiteral("heart")));
    EXPECT_TRUE(Window->UsingCustomExclusionList());
    EXPECT_TRUE(Window->ActionEditExclusions->toolTip().contains(QStringLiteral("custom common words list")));
}

TEST_F(PassageCloudWindow, LowerCaseAndCapitals)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    Window->PreparePopupMenu();
    // The check mark is the opposite of WordCloudCapsStyle: checked means captions in lower case,
    // and triggering the action turns the capitals on.
    EXPECT_TRUE(Window->ActionLowerCase->isChecked());
    Window->ActionLowerCase->trigger();
    WaitForBuild(2);
    EXPECT_TRUE(WordCloudCapsStyle);
    EXPECT_TRUE(Captions().contains(QStringLiteral("HEART")));
    // A word removed in capitals still leaves the lower-case counts.
    Click(QStringLiteral("HEART"), Qt::ControlModifier);
    // The clicked caption is HEART while the counts are kept under heart, so the removal has to
    // get past the difference in case.
    EXPECT_FALSE(Captions().contains(QStringLiteral("HEART")));
    EXPECT_EQ(Window->StatusText(), QStringLiteral("1 words have been excluded."));
}

TEST_F(PassageCloudWindow, ScaleSetsTheBaseAndMaximumFontSizes)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    // The slider position is itself the maximum size. The base size rises by one for 20 steps of
    // the slider: 7 at 20, 9 at 60 and 11 at 100.
    const std::pair<int, int> cases[] = {{20, 7}, {60, 9}, {100, 11}};
    for (const auto &[position, base] : cases) {
        Window->RzTrackBarScale->setValue(position);
        EXPECT_EQ(Window->TagCloud1->BaseFontSize(), base) << position;
        EXPECT_EQ(Window->TagCloud1->MaxFontSize(), position) << position;
    }
    // The loop leaves the slider at 100, so the reset has something to change.
    Window->ResetScale1->trigger();
    EXPECT_EQ(Window->RzTrackBarScale->value(), 60);
}

TEST_F(PassageCloudWindow, MoreThanFiveDistinctCountsUseTheLogarithmicScale)
{
    // a is counted once, b twice, ... so the texts give exactly the distinct counts asked for.
    const auto bible = [](int distinct) {
        QStringList verses;
        // The letter follows i and so does the number of repeats: i = 1 gives "bbb", i = 2 gives
        // "ccc ccc". Six distinct counts therefore run from bbb, found once, to ggg, found six
        // times. Trimming takes off the space after the last word.
        for (int i = 1; i <= distinct; ++i)
            verses << QString(QChar(u'a' + i)).repeated(3).append(u' ').repeated(i).trimmed();
        return std::make_unique<TTreeBible>(std::vector<QStringList>{verses});
    };
    const auto five = bible(5);
    Open(five->Module());
    // Five distinct counts are the last case with the linear scale; the sixth switches to the
    // logarithmic one.
    EXPECT_FALSE(Window->TagCloud1->LogScale());
    const auto six = bible(6);
    Window->SetData(&six->Module(), six->Module().GetFullVerseRange(), false);
    WaitForBuild(2);
    EXPECT_TRUE(Window->TagCloud1->LogScale());
    // Words are in alphabetical order, larger and brighter the more often they occur.
    EXPECT_EQ(Captions().first(), QStringLiteral("bbb"));
    // Item 0 is bbb with count 1 and item 5 is ggg with count 6, the two ends of the scale; the
    // highest count takes the colour of range 5.
    EXPECT_LT(Window->TagCloud1->ItemFont(0).pointSizeF(), Window->TagCloud1->ItemFont(5).pointSizeF());
    EXPECT_EQ(Window->TagCloud1->ItemColor(5), Window->TagCloud1->Colors().Ranges[5]);
}

TEST_F(PassageCloudWindow, OneVerseBuildsAtOnceThenSaysSo)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    TDialogAnswers answers;
    // Stays at -1 if the message box is never asked for, so the check below fails in that case
    // too.
    int buildsWhenAsked = -1;
    // The hook notes the build count at the moment the message appears, which shows the order of
    // the two. The hook it replaces is kept so that it can be put back.
    TovMessageBoxHook recorder = SetMessageBoxHook([&](const TovMessageBoxRequest &) {
        buildsWhenAsked = Window->BuildCount();
        return QMessageBox::Ok;
    });
    Selector()->UserSetsPassage({TVerseRange{3, 3}});
    // There is no wait here: for a single verse the second build is finished within the selector's
    // call, before the message.
    EXPECT_EQ(buildsWhenAsked, 2);
    // With the earlier hook back, answers records messages again, so its empty list below shows
    // that two verses raise none.
    SetMessageBoxHook(recorder);
    Selector()->UserSetsPassage({TVerseRange{2, 3}});
    EXPECT_TRUE(answers.MessageBoxes.empty());
    WaitForBuild(3);
    EXPECT_EQ(Window->LastVRL(), (TVerseRangeList{TVerseRange{2, 3}}));
    EXPECT_EQ(Window->StatusText(),
              QStringLiteral("Hint: use longer portions of Scripture for more effective word clouds."));
    // From a verse list the selector is emptied and its hint counts the verses.
    Window->SetData(&english.Module(), {TVerseRange{1, 2}, TVerseRange{4, 4}}, true);
    WaitForBuild(4);
    EXPECT_EQ(Selector()->text(), QString());
    EXPECT_EQ(Selector()->placeholderText(), QStringLiteral("Verse List (3)"));
}

TEST_F(PassageCloudWindow, TheCommonWordsDialogReplacesTheListOnOkOnly)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    // A copy, because the dialog works on the global list and the test has to compare its state
    // before and after.
    const TLXSortedStringList before = ExcludeFromWordClouds;
    QString memo;
    // The hook takes the place of the modal run: it gets the dialog, edits the memo as a user
    // would and returns the button. The text is changed before the cancel, so the check below
    // proves that the change is thrown away.
    TovModalFormHook old = SetModalFormHook([&](TovForm_Base &form) {
        auto &dialog = dynamic_cast<TDlgWordCloudSettings &>(form);
        memo = dialog.MemoList->toPlainText();
        dialog.MemoList->setPlainText(QStringLiteral("Heart\nlord, LORD; the"));
        return int(mrCancel);
    });
    Window->ActionEditExclusions->trigger();
    EXPECT_EQ(memo, before.Items().join(u'\n'));
    EXPECT_EQ(ExcludeFromWordClouds, before);
    SetModalFormHook([&](TovForm_Base &form) {
        dynamic_cast<TDlgWordCloudSettings &>(form).MemoList->setPlainText(QStringLiteral("Heart\nlord, LORD; the"));
        return int(mrOk);
    });
    Window->ActionEditExclusions->trigger();
    SetModalFormHook(old);
    // The typed text has heart once and lord twice in different case; the stored list is in lower
    // case, sorted and without duplicates.
    EXPECT_EQ(ExcludeFromWordClouds.Items(),
              (QStringList{QStringLiteral("heart"), QStringLiteral("lord"), QStringLiteral("the")}));
    WaitForBuild(2);
    EXPECT_FALSE(Captions().contains(QStringLiteral("lord")));
    // The new list does not contain "and", so the word may show. The dialog's words replace the
    // old list and are not added to it.
    EXPECT_TRUE(Captions().contains(QStringLiteral("and")));
    EXPECT_TRUE(Window->UsingCustomExclusionList());
}

TEST_F(PassageCloudWindow, SavesByTheExtensionWhateverItsCase)
{
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    TTestFolder folder;
    TDialogAnswers answers;
    // The names are used up in order, one for each save: first the JPG, then the gif.
    answers.Files = {folder.path() + QStringLiteral("/cloud.JPG"), folder.path() + QStringLiteral("/cloud.gif")};
    Window->ButtonSave->click();
    QImageReader reader(folder.path() + QStringLiteral("/cloud.JPG"));
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // The picture covers the whole panel around the cloud, at the size it has on screen.
    EXPECT_EQ(reader.size(), Window->Panel1->size());
    Window->ButtonSave->click();
    EXPECT_EQ(answers.Texts(), QStringList{QStringLiteral("Unknown image extension .gif")});
    // The unknown type is refused before anything is written, so no empty file is left behind.
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/cloud.gif")));
    EXPECT_EQ(answers.FileDialogTitles,
              (QStringList{QStringLiteral("Save Word Cloud Image"), QStringLiteral("Save Word Cloud Image")}));
}

// In the save dialog itself, as a user answers it: the type chosen in its list, a name typed without an extension and
// Enter give a picture of that type, named with its extension.
TEST_F(PassageCloudWindow, ASavedNameTakesTheChosenTypesExtension)
{
    struct TCase
    {
        const char *Name;
        // Down the list of types from the PNG images the dialog starts with: 2 gives JPEG images.
        int StepsDown;
        const char *Saved;
        const char *Format;
    };
    // The steps go down the list PNG, BMP, JPEG and are counted from PNG in each save. The JPEG
    // case comes first, so a choice carried over to the next dialog would give cloudc the wrong
    // type.
    const TCase cases[] = {
        {"cloudb", 2, "cloudb.jpg", "jpeg"}, {"cloudc", 1, "cloudc.bmp", "bmp"}, {"cloudd", 0, "cloudd.png", "png"}};
    TTreeBible english(EnglishBooks());
    Open(english.Module(), EnglishPassage);
    TTestFolder folder;
    for (const TCase &each : cases) {
        // The answer has to be set up before the click, because the click does not return until
        // the save dialog is closed.
        const TSaveDialogByKeys answer(Qt::Key_Down, each.StepsDown,
                                       folder.path() + u'/' + QString::fromLatin1(each.Name));
        Window->ButtonSave->click();
        ASSERT_TRUE(answer.Failure().isEmpty()) << answer.Failure().toStdString();
        const QString saved = folder.path() + u'/' + QString::fromLatin1(each.Saved);
        EXPECT_TRUE(QFile::exists(saved)) << QDir(folder.path()).entryList(QDir::Files).join(u' ').toStdString();
        EXPECT_EQ(QImageReader(saved).format(), QByteArray(each.Format)) << each.Name;
    }
}

// --- the dialog alone

TEST(WordCloudSettingsDialog, GetWordListGivesTheSortedDistinctLowerCaseWords)
{
    struct TCase
    {
        QString Memo;
        QStringList Words;
    };
    // Spaces, line breaks and punctuation separate words, while an apostrophe or hyphen inside a
    // word stays part of it. Punctuation alone gives no word, so the third case ends with an empty
    // list, as an empty memo does.
    const TCase cases[] = {
        {QStringLiteral("The\nand\nthe"), {QStringLiteral("and"), QStringLiteral("the")}},
        {QStringLiteral("Lord, GOD; lord... amen!"),
         {QStringLiteral("amen"), QStringLiteral("god"), QStringLiteral("lord")}},
        {QStringLiteral("!!! --- ...\n"), {}},
        {QStringLiteral("lord's well-watered"), {QStringLiteral("lord's"), QStringLiteral("well-watered")}},
        {QString(), {}},
    };
    TDlgWordCloudSettings dialog;
    for (const TCase &c : cases) {
        dialog.MemoList->setPlainText(c.Memo);
        // A fresh list for each case, so that no words from the case before can be left in it.
        TLXSortedStringList list;
        dialog.GetWordList(list);
        EXPECT_EQ(list.Items(), c.Words) << c.Memo.toStdString();
    }
}

TEST(WordCloudSettingsDialog, TheDefaultButtonFollowsTheMemoAfterItsTimer)
{
    TDlgWordCloudSettings dialog;
    QStringList defaults = StopWordList().Words();
    // The default words are turned round and one is put in capitals, so a plain comparison of the
    // texts would see a change where there is none.
    std::reverse(defaults.begin(), defaults.end());
    defaults.first() = defaults.first().toUpper();
    dialog.LoadWordList(defaults);
    dialog.show();
    // Another order and case are the same words.
    EXPECT_FALSE(dialog.ButtonDefault->isEnabled());
    dialog.MemoList->appendPlainText(QStringLiteral("shepherd"));
    // Editing the memo starts the timer, and the button is brought up to date when it fires, not
    // at the keystroke.
    EXPECT_TRUE(dialog.Timer1->isActive());
    EXPECT_FALSE(dialog.ButtonDefault->isEnabled()) << "only after the timer";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.ButtonDefault->isEnabled(); }));
    dialog.ButtonDefault->click();
    // Restoring the defaults updates the button at once, without waiting for the timer.
    EXPECT_FALSE(dialog.ButtonDefault->isEnabled());
    EXPECT_EQ(dialog.MemoList->toPlainText(), StopWordList().Words().join(u'\n'));
    // Typing stops at the limit.
    dialog.MemoList->setPlainText(QString());
    dialog.MemoList->moveCursor(QTextCursor::End);
    // Five characters more than the limit are typed, and the memo must end exactly at the limit.
    QTest::keyClicks(dialog.MemoList, QString(TDlgWordCloudSettings::MemoMaxLength + 5, u'x'));
    EXPECT_EQ(dialog.MemoList->toPlainText().size(), TDlgWordCloudSettings::MemoMaxLength);
}

// --- Romans in the default library's KJV

namespace {

// These tests need the KJV of the default library, so they build on its fixture and set up the
// fake main window, settings and controls themselves.
class PassageCloudKJV : public TDefaultKJVTest
{
};

} // namespace

TEST_F(PassageCloudKJV, RomansKeepsTheWordsCountedMoreThanTwice)
{
    TFakeMain main;
    InitSettingsDefaults();
    TFakePassageControls controls;
    ReferenceBible = Module;
    {
        // The inner block destroys the window before the settings are finalised and before the
        // fakes declared above it go out of scope.
        TDlgPassageCloud window;
        window.show();
        window.SetData(Module, Module->GetVRLForBookNum(CloudRomans), false);
        RunEventsUntil([&] { return window.BuildCount() == 1; });
        TWordCounts counts;
        int32_t words = 0;
        int32_t verses = 0;
        // The same passage is counted again without the cut, to get the number of words the window
        // started from.
        CountPassageWords(*Module, Module->GetVRLForBookNum(CloudRomans), &ExcludeFromWordClouds, false, false, counts,
                          words, verses);
        EXPECT_EQ(counts.size(), 1224);
        // The limit is 450 words, but the cut falls among the words counted twice. They tie, so
        // they go together with the rarer ones and 333 are left.
        EXPECT_EQ(window.PassageWordListCount().size(), 333);
        for (auto it = window.PassageWordListCount().cbegin(); it != window.PassageWordListCount().cend(); ++it)
            EXPECT_GT(it.value(), 2) << it.key().toStdString();
        // The 1224 words counted less the 333 kept make the 891 in the message.
        EXPECT_EQ(window.StatusText(), QStringLiteral("891 uncommon words have been excluded from this word cloud."));
        EXPECT_EQ(window.TotalVerseCount(), 433);
        EXPECT_EQ(window.TagCloud1->Count(), 333);
    }
    ReferenceBible = nullptr;
    FinalizeSettings();
}
