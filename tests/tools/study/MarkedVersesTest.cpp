// The marked-verses window over the default library's KJV with a highlighting file in a temporary folder: the list,
// clicks that show a verse, and clearing the markup of some verses or of the whole Bible on disk.
#include "tools/study/lxForm_ListMarkupVerses.h"

#include "engine/bible/LX5Bible.h"
#include "render/text/BibleHighlighter.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "tests/tools/study/StudyTestSupport.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Drives the window against a highlighter whose marks are made the way a user makes them, from
// selected HTML whose span ids name the verse, the Bible and the word. SetUp marks verses in two
// Bibles, writes them to a file and installs the highlighter as the global one. The tests then
// click rows or buttons and look in three places: the window's list, the log of the fake Bible
// panel, and the file as read back by a second highlighter. The confirmation boxes get scripted
// answers, which have to be set before the action that asks.
QString Selection(const QString &key, std::initializer_list<std::pair<int, int>> words)
{
    QString html;
    // Verse 1 and word 0 of the KJV give the id lx_vw_1_KJV_0.
    for (const auto &[verse, word] : words)
        html += QStringLiteral("<span id=\"lx_vw_%1_%2_%3\">w</span> ").arg(verse).arg(key).arg(word);
    return html;
}

// Puts a highlighter and a fake Bible panel in place of the shared ones for the length of a test.
// It also keeps the file in its own folder, so no real user markup is touched.
class MarkedVerses : public TStudyKJVTest
{
protected:
    void SetUp() override
    {
        TStudyKJVTest::SetUp();
        // Kept so that TearDown can put the global pointer back before the test's highlighter is
        // destroyed.
        FSavedHighlighter = GlobalBibleHighlighter;
        Highlighter = std::make_unique<TBibleHighlighter>(QStringLiteral("Test Highlighter"));
        Highlighter->SetFileName(FFolder.file(QLatin1String(HighlightingFileName)));
        GlobalBibleHighlighter = Highlighter.get();
        KJV = Library->KJV;
        John316 = KJV->GetVerseNum(43, 3, 16);
        TBHHighlightProperties yellow;
        yellow.BackColorRGB = 0x00FFFF;
        // Verse 31200 is marked although it lies past the end of the Bible, to show how the list
        // and the file differ. The WEB mark below must survive whatever is cleared for the KJV.
        Highlighter->SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{1, 0}, {John316, 2}, {31200, 1}}),
                                                  yellow, {hbReplaceAll});
        Highlighter->SetHighlightingFromSelection(Selection(QStringLiteral("WEB"), {{5, 0}}), yellow, {hbReplaceAll});
        Highlighter->WriteToFile();
        // The panel starts on another Bible than the one whose marks are listed, so the first
        // click has to switch it.
        Panel = std::make_unique<TFakeBibleViewer>(Library->WEB);
        Main->BiblePanel = Panel.get();
    }
    void TearDown() override
    {
        // The window goes first, while the highlighter and the panel it works with still exist.
        // The global pointer is restored next, so it never points at a destroyed highlighter.
        TFormListMarkupVerses::FreeInstance();
        GlobalBibleHighlighter = FSavedHighlighter;
        Highlighter.reset();
        Panel.reset();
        TStudyKJVTest::TearDown();
    }

    static QStringList Rows(const TFormListMarkupVerses &window)
    {
        QStringList rows;
        for (int i = 0; i < window.Model->rowCount(); ++i)
            rows << window.Model->index(i).data().toString();
        return rows;
    }
    // The KJV's marked verses as the file on disk holds them.
    std::vector<int32_t> MarkedOnDisk(const QString &key) const
    {
        // The test's highlighter lets go of the file, then a separate one loads it, so the result
        // shows what was saved and not what is still in memory.
        Highlighter->CloseFile();
        TBibleHighlighter reader(QStringLiteral("Reader"));
        reader.SetFileName(Highlighter->FileName());
        reader.LoadFromFile();
        std::vector<int32_t> verses;
        reader.GetMarkedVerses(verses, key);
        return verses;
    }

    std::unique_ptr<TBibleHighlighter> Highlighter;
    std::unique_ptr<TFakeBibleViewer> Panel;
    TLXBibleModule *KJV = nullptr;
    int John316 = 0;

private:
    TTestFolder FFolder;
    TBibleHighlighter *FSavedHighlighter = nullptr;
};

} // namespace

TEST_F(MarkedVerses, TheMarkedVersesOfTheBibleAreListedAndAClickShowsOne)
{
    TFormListMarkupVerses *window = TFormListMarkupVerses::InitShow(KJV);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "KJV User Markup");
    EXPECT_EQ(window->LabelInfo->text(), "KJV verses with user markup:");
    // Verse 31200 lies beyond the Bible: it has no reference to list.
    EXPECT_EQ(Rows(*window), (QStringList{"Genesis 1:1", "John 3:16"}));
    EXPECT_TRUE(window->ButtonClearAll->isEnabled());
    EXPECT_FALSE(window->ButtonClearSelected->isEnabled());

    window->ListBox1->setCurrentIndex(window->Model->index(1));
    window->ItemClicked(1);
    // The Bible has to be set before the verse, and the log's order checks that.
    EXPECT_EQ(Panel->Log.Lines(),
              (QStringList{"SetCurrentBible(KJV)", QStringLiteral("SetVerse(%1, true, false)").arg(John316)}));
    EXPECT_TRUE(window->ButtonClearSelected->isEnabled());
    // The same Bible is not set again.
    Panel->Log.Clear();
    window->ItemClicked(0);
    EXPECT_EQ(Panel->Log.Lines(), QStringList{"SetVerse(1, true, false)"});

    // Another Bible with no markup: an empty list with both buttons off.
    TFormListMarkupVerses::InitShow(Library->KJVSL);
    // The pointer from the first InitShow is still used here: the window is a single shared
    // instance that the second call refills for the other Bible.
    EXPECT_TRUE(Rows(*window).isEmpty());
    EXPECT_FALSE(window->ButtonClearAll->isEnabled());
    EXPECT_FALSE(window->ButtonClearSelected->isEnabled());
}

TEST_F(MarkedVerses, ClearingSomeKeepsTheWindowClearingAllClosesIt)
{
    TFormListMarkupVerses *window = TFormListMarkupVerses::InitShow(KJV);
    window->ListBox1->setCurrentIndex(window->Model->index(0));
    // The scripted answer must be in place before ClearSelected, which asks through a message box.
    Answers->Buttons = {QMessageBox::No};
    window->ClearSelected();
    ASSERT_EQ(Answers->MessageBoxes.size(), 1u);
    EXPECT_EQ(Answers->MessageBoxes[0].Text,
              "You are about to remove user highlighting and underlining from 1 selected verse(s) in Bible text KJV "
              "(" +
                  KJV->Title() + "). This cannot be undone. Continue?");
    EXPECT_EQ(Answers->MessageBoxes[0].DefaultButton, QMessageBox::No);
    // After No, both rows are still listed.
    EXPECT_EQ(Rows(*window).size(), 2);

    Answers->Buttons = {QMessageBox::Yes};
    window->ClearSelected();
    EXPECT_EQ(Rows(*window), QStringList{"John 3:16"});
    EXPECT_TRUE(window->isVisible());
    // Just the selected verse 1 is gone from the file. Verse 31200 was not listed and could not be
    // selected, so its mark stays.
    EXPECT_EQ(MarkedOnDisk(QStringLiteral("KJV")), (std::vector<int32_t>{John316, 31200}));

    // One row is left, so clearing the selection empties the list, and the window then closes by
    // itself.
    window->ListBox1->selectAll();
    Answers->Buttons = {QMessageBox::Yes};
    window->ClearSelected();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MarkedVerses, ClearAllEmptiesTheBiblesMarksOnDisk)
{
    TFormListMarkupVerses *window = TFormListMarkupVerses::InitShow(KJV);
    Answers->Buttons = {QMessageBox::No};
    window->ButtonClearAll->click();
    EXPECT_TRUE(window->isVisible());
    // All three marks are still there, among them verse 31200, which the list does not show.
    EXPECT_EQ(MarkedOnDisk(QStringLiteral("KJV")).size(), 3u);
    Answers->Buttons = {QMessageBox::Yes};
    window->ButtonClearAll->click();
    EXPECT_EQ(Answers->MessageBoxes.back().Text, "You are about to remove ALL user highlighting and underlining from "
                                                 "Bible text KJV (" +
                                                     KJV->Title() + "). This cannot be undone. Continue?");
    EXPECT_FALSE(window->isVisible());
    // Clearing everything works on the Bible's marks and not on the rows, so the unlisted verse
    // 31200 goes too. The WEB mark is kept, as the next check shows.
    EXPECT_TRUE(MarkedOnDisk(QStringLiteral("KJV")).empty());
    EXPECT_EQ(MarkedOnDisk(QStringLiteral("WEB")), std::vector<int32_t>{5});
    // Reloading only acts while the window shows.
    TFormListMarkupVerses::ReloadIfShowing();
    // The closed window is hidden but not destroyed, so its model can still be read. TearDown
    // frees it.
    EXPECT_TRUE(Rows(*window).isEmpty());
}
