// The Bible information service over the default KJV: passages around the active verse, parsed references, the
// pre-defined ranges and their editor.
#include "shell/LXGlobalModuleInfoHelper.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "settings/LXSettings.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>

namespace {

// Puts questions about passages, books, captions and preset ranges to the helper and compares the
// answers with verse numbers of the loaded Bibles. Most tests call the Helper member directly,
// with a null module or with a named one, while the last goes through the published interface
// pointer. The preset ranges are a global list, so the fixture saves it before a test and puts it
// back afterwards. Tests of the editor install a hook that plays the user, run the configuration
// and then read that global list.
class BibleInfoHelperTest : public TShellLibraryTest
{
protected:
    void SetUp() override
    {
        TShellLibraryTest::SetUp();
        FOldRanges = PredefinedBibleSearchRanges;
    }
    void TearDown() override
    {
        PredefinedBibleSearchRanges = FOldRanges;
        // The hook is static and not part of Helper, so without this the editor of one test would
        // still answer in the next.
        TlxGlobalModuleInfoHelper::SetEditorHook({});
        TShellLibraryTest::TearDown();
    }

    TlxGlobalModuleInfoHelper Helper;

private:
    QStringList FOldRanges;
};

} // namespace

TEST_F(BibleInfoHelperTest, PassagesAroundTheActiveVerse)
{
    const int count = ReferenceBible->NumberOfVerses();
    // Psalm 119:50 lies inside its chapter and its book, so the verse, chapter and book cases must
    // each give a different range.
    BiblePanel->SetVerse(Verse(19, 119, 50), false, false);
    struct Case
    {
        TlxBibleInfoPassage Passage;
        TVerseRange Range;
    };
    // Verses are numbered in one run from 1 to the verse count, so the Old Testament ends at 23145
    // and the New Testament starts at the very next number, 23146.
    const std::vector<Case> cases = {
        {bipActiveVerse, {Verse(19, 119, 50), Verse(19, 119, 50)}},
        {bipActiveChapter, {Verse(19, 119, 1), Verse(19, 119, 176)}},
        {bipActiveBook, {Verse(19, 1, 1), Verse(19, 150, 6)}},
        {bipEntireBible, {1, count}},
        {bipOldTestament, {1, 23145}},
        {bipNewTestament, {23146, count}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Helper.BIHGetPassageVRL(c.Passage, nullptr), TVerseRangeList{c.Range}) << int(c.Passage);
    // Both ends belong to a range, hence the + 1: verses 1 to 176 differ by 175 but are 176
    // verses.
    const TVerseRangeList chapter = Helper.BIHGetPassageVRL(bipActiveChapter, nullptr);
    EXPECT_EQ(chapter.front().Last - chapter.front().First + 1, 176);
    // A value outside the cases above gives an empty list, not a fallback passage.
    EXPECT_TRUE(Helper.BIHGetPassageVRL(static_cast<TlxBibleInfoPassage>(42), nullptr).empty());
}

TEST_F(BibleInfoHelperTest, TestamentsDoNotDependOnTheBible)
{
    TLXBibleModule *web = BibleByShortTitle(QStringLiteral("WEB"));
    ASSERT_NE(web, nullptr);
    // The boundary between the testaments stays at 23145 for another Bible too, whereas the end of
    // the entire Bible below comes from the verse count of the module passed in.
    EXPECT_EQ(Helper.BIHGetPassageVRL(bipOldTestament, web), (TVerseRangeList{TVerseRange{1, 23145}}));
    EXPECT_EQ(Helper.BIHGetPassageVRL(bipNewTestament, web).front().First, 23146);
    EXPECT_EQ(Helper.BIHGetPassageVRL(bipEntireBible, web).front().Last, web->NumberOfVerses());
}

TEST_F(BibleInfoHelperTest, BooksCaptionsAndParsedText)
{
    EXPECT_EQ(Helper.BIHGetBibleBookCount(nullptr), 66);
    EXPECT_EQ(Helper.BIHGetBookName(1, nullptr), QStringLiteral("Genesis"));
    EXPECT_EQ(Helper.BIHGetVRLFromBookNumber(43, nullptr), ReferenceBible->GetVRLForBookNum(43));
    const TVerseRangeList john316{TVerseRange{Verse(43, 3, 16), Verse(43, 3, 16)}};
    // The reference is found although another word stands before it.
    EXPECT_EQ(Helper.BIHGetVRLFromText(QStringLiteral("see John 3:16"), nullptr), john316);
    // A book name without a chapter stands for the whole book, here book 65.
    EXPECT_EQ(Helper.BIHGetVRLFromText(QStringLiteral("Jude"), nullptr), ReferenceBible->GetVRLForBookNum(65));
    EXPECT_TRUE(Helper.BIHGetVRLFromText(QStringLiteral("nothing here"), nullptr).empty());
    EXPECT_EQ(Helper.BIHGetVRLCaption(john316, true, nullptr), QStringLiteral("John 3:16"));
}

TEST_F(BibleInfoHelperTest, ErrorMessageWrapsTheTextEvenWhenEmpty)
{
    // The quotation marks are written even around nothing, so the sentence keeps its form.
    const QString message = Helper.BIHGetUserTextErrorMessage(QString());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Sorry, \"\" is not a recognized verse or passage reference.\n\n"
                                                  "Specify a book")));
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nRo 1 (for Romans, chapter 1)")));
    // Ten line feeds pin the number of lines in the help text, counting the two that follow the
    // first sentence.
    EXPECT_EQ(message.count(u'\n'), 10);
}

TEST_F(BibleInfoHelperTest, PresetRangesSplitIntoLabelRangeAndVerses)
{
    // One entry of each shape: a label with a range, a bare separator, and a range without a label
    // but with spaces around it.
    PredefinedBibleSearchRanges = {QStringLiteral("[Gospels] Matthew-John"), QStringLiteral("-"),
                                   QStringLiteral("  Ro 8  ")};
    ASSERT_EQ(Helper.BIHGetPresetRangesCount(), 3);
    // The outputs start with leftovers, so a call that failed to overwrite one of them would show.
    QString caption = QStringLiteral("x");
    QString range = QStringLiteral("x");
    TVerseRangeList vrl{TVerseRange{1, 1}};
    Helper.BIHGetPresetRangeData(0, caption, range, vrl);
    EXPECT_EQ(caption, QStringLiteral("Gospels"));
    EXPECT_EQ(range, QStringLiteral("Matthew-John"));
    EXPECT_EQ(vrl, (TVerseRangeList{TVerseRange{Verse(40, 1, 1), Verse(43, 21, 25)}}));
    Helper.BIHGetPresetRangeData(1, caption, range, vrl);
    // A separator has no label and no verses, but its dash is still handed back as the range text.
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_EQ(range, QStringLiteral("-"));
    EXPECT_TRUE(vrl.empty());
    Helper.BIHGetPresetRangeData(2, caption, range, vrl);
    EXPECT_EQ(range, QStringLiteral("Ro 8"));
    // Index 7 is past the three entries. All outputs are cleared, so nothing of entry 2 from the
    // call before remains.
    Helper.BIHGetPresetRangeData(7, caption, range, vrl);
    EXPECT_TRUE(caption.isEmpty() && range.isEmpty() && vrl.empty());
}

TEST_F(BibleInfoHelperTest, EditorRewritesReferencesAndDropsEmptyLines)
{
    // The expected text comes from the same formatter of the reference Bible, so the test does not
    // depend on how that Bible writes the book name.
    const QString acts =
        ReferenceBible->ReadableVerseRefs(TVerseRangeList{TVerseRange{Verse(44, 1, 1), Verse(44, 8, 40)}}, false, true,
                                          true, DefaultOmitSingleBookChapterNumber);
    // Stands in for the dialog: it replaces the lines as a user would and returns true to accept
    // them.
    TlxGlobalModuleInfoHelper::SetEditorHook([](QStringList &lines) {
        lines = {QStringLiteral("[Early Church]      acts 1-8"),
                 QString(),
                 QStringLiteral("   "),
                 QStringLiteral("-"),
                 QStringLiteral("[Only a label]"),
                 QStringLiteral("[x] not a reference")};
        return true;
    });
    Helper.BIHConfigurePresetRanges();
    // Six lines become four. The empty and the blank one go, "acts 1-8" is rewritten in the
    // formatter's wording, and the run of spaces after a label shrinks to one. A label without a
    // range therefore ends in a space, and text that is no reference is kept as typed.
    EXPECT_EQ(PredefinedBibleSearchRanges,
              (QStringList{QStringLiteral("[Early Church] ") + acts, QStringLiteral("-"),
                           QStringLiteral("[Only a label] "), QStringLiteral("[x] not a reference")}));
}

TEST_F(BibleInfoHelperTest, CancelledEditorChangesNothing)
{
    PredefinedBibleSearchRanges = {QStringLiteral("[Gospels] Mt-Joh")};
    // The lines are emptied before the refusal, so the test fails if the edited copy reaches the
    // global list despite the false result.
    TlxGlobalModuleInfoHelper::SetEditorHook([](QStringList &lines) {
        lines.clear();
        return false;
    });
    Helper.BIHConfigurePresetRanges();
    EXPECT_EQ(PredefinedBibleSearchRanges, QStringList{QStringLiteral("[Gospels] Mt-Joh")});
}

TEST_F(BibleInfoHelperTest, PublishedAndWithdrawn)
{
    TlxGlobalModuleInfoHelper::InitGlobalModuleInfoHelper();
    ASSERT_NE(BibleInfoHelperIntf, nullptr);
    EXPECT_EQ(BibleInfoHelperIntf->BIHGetBibleBookCount(nullptr), 66);
    // Withdrawing must reset the pointer to null, since callers can tell only by that whether the
    // service is there.
    TlxGlobalModuleInfoHelper::DeInitGlobalModuleInfoHelper();
    EXPECT_EQ(BibleInfoHelperIntf, nullptr);
}
