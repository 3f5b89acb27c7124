// The panel tests' main window over the default library: links reach the right panel with the right module and entry,
// bad links leave the panels alone, and a verse set on the Bible panel is followed in the commentary panel.
#include "tests/panels/support/PanelsTestMain.h"

#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "tests/support/doubles/FakeViewers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PanelsTestMainTest : public ::testing::Test
{
protected:
    // Runs once before the first test here, so all tests share one library; its modules must stay
    // usable from one test to the next.
    static void SetUpTestSuite() { Library = new TPanelsLibrary; }
    static void TearDownTestSuite()
    {
        delete Library;
        Library = nullptr;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
        // modules that are not there.
        ASSERT_TRUE(Library->Complete()) << "the default library is missing from "
                                         << TPanelsLibrary::ModulesFolder().toStdString();
        Main = std::make_unique<TPanelsTestMain>();
        Bible = std::make_unique<TFakeBibleViewer>(Library->KJV);
        Comment = std::make_unique<TFakeCommentViewer>(Library->MHCC);
        Dict = std::make_unique<TFakeDictViewer>(Library->Nave);
        // The window is handed plain pointers; the fixture keeps ownership of the viewers.
        Main->BiblePanel = Bible.get();
        Main->CommentPanel = Comment.get();
        Main->DictPanel = Dict.get();
    }

    // Numbers verses by the KJV, also where a link opens the WEB.
    static int Verse(int book, int chapter, int verse) { return Library->KJV->GetVerseNum(book, chapter, verse); }
    // The title must match exactly; a missing one gives -1, which callers have to rule out before
    // comparing entries.
    static int TitleIndex(const TLXDictionaryModule *book, const QString &title)
    {
        return static_cast<int>(book->EntryTitles().indexOf(title));
    }

    static inline TPanelsLibrary *Library = nullptr;
    // Members are destroyed in reverse order, so the three viewers go before the main window does.
    std::unique_ptr<TPanelsTestMain> Main;
    std::unique_ptr<TFakeBibleViewer> Bible;
    std::unique_ptr<TFakeCommentViewer> Comment;
    std::unique_ptr<TFakeDictViewer> Dict;
};

enum class TSender { None, Bible, Comment, Dict };

// A free function cannot reach the fixture's protected members, so the viewers are passed in.
// TSender::None gives null, a link with no sending panel.
QWidget *SenderWidget(TSender sender, QWidget *bible, QWidget *comment, QWidget *dict)
{
    switch (sender) {
    case TSender::Bible:
        return bible;
    case TSender::Comment:
        return comment;
    case TSender::Dict:
        return dict;
    case TSender::None:
        break;
    }
    return nullptr;
}

TEST_F(PanelsTestMainTest, BibleLinksSetTheVerseAndSwitchOnlyToANamedBible)
{
    struct TCase
    {
        const char *Link;
        TSender Sender;
        // True only for the link that names a module with "+WEB"; the other links must keep the
        // Bible that was showing.
        bool ExpectWEB;
        int Book, Chapter, Verse;
    };
    const TCase cases[] = {
        {"lectrix://bible/John3.16", TSender::None, false, 43, 3, 16},
        {"lectrix://bible+WEB/Gen1.2", TSender::None, true, 1, 1, 2},
        {"lectrix://activeverselist/Rev22.21", TSender::Bible, false, 66, 22, 21},
        {"lectrix://bible/Ps23.1", TSender::Dict, false, 19, 23, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Link);
        // Puts the KJV back for each case; otherwise the WEB opened by the second link would still
        // be showing for the third.
        Bible->SetCurrentBible(Library->KJV);
        // Cleared after the reset above, so that the counts below belong to the link alone.
        Bible->Log.Clear();
        Main->LoadResourceLink(QString::fromLatin1(c.Link), false, true,
                               SenderWidget(c.Sender, Bible.get(), Comment.get(), Dict.get()));
        EXPECT_TRUE(Main->LinkErrors.isEmpty()) << Main->LinkErrors.join(u'\n').toStdString();
        EXPECT_EQ(Bible->CurrentBible(), c.ExpectWEB ? Library->WEB : Library->KJV);
        EXPECT_EQ(Bible->Verse(), Verse(c.Book, c.Chapter, c.Verse));
        // The third argument of the call asks for the focus; with false, as in the next test, the
        // viewer must not be focused.
        EXPECT_EQ(Bible->Log.Count(QStringLiteral("FocusViewer")), 1);
        EXPECT_EQ(Main->Log.Count(QStringLiteral("LoadResourceLink")), 1);
        // This log is not cleared at the top of the loop, so without this the count of 1 would
        // fail in the second case.
        Main->Log.Clear();
    }
}

TEST_F(PanelsTestMainTest, LibraryLinksOpenTheEntryInTheirPanel)
{
    const int aaron = TitleIndex(Library->Nave, QStringLiteral("AARON"));
    ASSERT_GE(aaron, 0);
    // A book link without a module takes the sender's book; a commentary sender does not count as a book.
    Dict->SetDictByClass(Library->StrGrk);
    Main->LoadResourceLink(QStringLiteral("lectrix://book+Nave/AARON"), false, false, nullptr);
    EXPECT_EQ(Dict->CurrentDictionary(), Library->Nave);
    EXPECT_EQ(Dict->Entry(), aaron);
    EXPECT_EQ(Dict->Log.Count(QStringLiteral("FocusViewer")), 0);

    // Relies on the step before, which left the dictionary panel on Nave: the sender's module is
    // what completes this link.
    Main->LoadResourceLink(QStringLiteral("lectrix://book/AARON"), false, false, Dict.get());
    EXPECT_EQ(Dict->CurrentDictionary(), Library->Nave);
    EXPECT_EQ(Dict->Entry(), aaron);

    Main->LoadResourceLink(QStringLiteral("lectrix://strongs/G3056"), false, true, Bible.get());
    EXPECT_EQ(Dict->CurrentDictionary(), Library->StrGrk);
    // Entries count from 0, so Strong's number 3056 is entry 3055.
    EXPECT_EQ(Dict->Entry(), 3055);
    // The log is never cleared in this test, so this also shows that the two earlier links did not
    // take the focus.
    EXPECT_EQ(Dict->Log.Count(QStringLiteral("FocusViewer")), 1);

    Main->LoadResourceLink(QStringLiteral("lectrix://strongs/H7225"), false, false, nullptr);
    EXPECT_EQ(Dict->CurrentDictionary(), Library->StrHeb);
    // H selects the Hebrew dictionary where G selected the Greek one; 7225 becomes entry 7224.
    EXPECT_EQ(Dict->Entry(), 7224);

    Main->LoadResourceLink(QStringLiteral("lectrix://cmty+MHCC/John3.16"), false, false, nullptr);
    EXPECT_EQ(Comment->CurrentCommentary(), Library->MHCC);
    // A commentary entry is the verse number less one.
    EXPECT_EQ(Comment->Entry(), Verse(43, 3, 16) - 1);
    EXPECT_TRUE(Main->LinkErrors.isEmpty()) << Main->LinkErrors.join(u'\n').toStdString();
}

TEST_F(PanelsTestMainTest, LinksThatDoNotResolveLeaveThePanelsAlone)
{
    // Each link fails for its own reason: an impossible reference, a missing title, an unknown
    // book, a number out of range, an unknown commentary and an unknown kind of link.
    const char *links[] = {
        "lectrix://bible/Nowhere99.99", "lectrix://book+Nave/NO SUCH TOPIC AT ALL", "lectrix://book+Nobody/AARON",
        "lectrix://strongs/G999999",    "lectrix://cmty+Nobody/John3.16",           "lectrix://frobnicate/x",
    };
    // Gives the panel a known verse before the loop, so that the last check can tell whether any
    // bad link moved it.
    Bible->SetVerse(Verse(1, 1, 1), true, false);
    for (const char *text : links) {
        SCOPED_TRACE(text);
        Main->LinkErrors.clear();
        Bible->Log.Clear();
        Comment->Log.Clear();
        Dict->Log.Clear();
        Main->LoadResourceLink(QString::fromLatin1(text), false, true, nullptr);
        EXPECT_EQ(Main->LinkErrors.size(), 1);
        // The call asks for the focus, so an empty log also means that a failed link does not
        // bring its panel forward.
        EXPECT_EQ(Bible->Log.Calls().size(), 0u);
        EXPECT_EQ(Comment->Log.Calls().size(), 0u);
        EXPECT_EQ(Dict->Log.Calls().size(), 0u);
        // The call is recorded even though the link fails; value(0) gives an empty string, not a
        // crash, if nothing was recorded.
        EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("LoadResourceLink")).value(0), QString::fromLatin1(text));
    }
    EXPECT_EQ(Bible->Verse(), Verse(1, 1, 1));
}

TEST_F(PanelsTestMainTest, GoingToAVerseFollowsInTheCommentaryPanel)
{
    Main->SetLastGoToVerse(Verse(43, 3, 16));
    EXPECT_EQ(Comment->Entry(), Verse(43, 3, 16) - 1);
    EXPECT_EQ(Main->Log.LastArgs(QStringLiteral("SetLastGoToVerse")), QStringList{QString::number(Verse(43, 3, 16))});

    Main->FollowVerseInCommentary = false;
    Main->SetLastGoToVerse(Verse(1, 1, 1));
    // Still John 3:16, although the window was sent to Genesis 1:1.
    EXPECT_EQ(Comment->Entry(), Verse(43, 3, 16) - 1);

    // Without a commentary panel the call is only recorded.
    Main->FollowVerseInCommentary = true;
    Main->CommentPanel = nullptr;
    Main->SetLastGoToVerse(Verse(1, 1, 1));
    // Every call counts: the one that was followed, the one with following switched off and the
    // one without a panel.
    EXPECT_EQ(Main->Log.Count(QStringLiteral("SetLastGoToVerse")), 3);
}

} // namespace
