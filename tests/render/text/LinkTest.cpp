// Internal links: the parser over every action and message, the link test, the codec, the builders, the URL
// grammar and the file-URL conversions.
#include "render/text/LXLink.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5BibleFormat.h"
#include "tests/render/text/RenderTestEnvironment.h"
#include "tests/support/doubles/ContractMocks.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Fixture for the tests that need modules. On top of the base set-up it adds two commentaries and
// two books, one of each pair as a user module, and keeps a pointer to each. The order of adding
// matters: the index tests expect FIXC and FIXB at 0 and MYCMT at 1.
class TLinkTest : public TRenderTest
{
protected:
    void SetUp() override
    {
        TRenderTest::SetUp();
        TLibraryFixture commentary;
        commentary.Title = QStringLiteral("Fixture Commentary");
        commentary.ShortTitle = QStringLiteral("FIXC");
        commentary.Entries = {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("<p>In the beginning</p>")})};
        Commentary = AddCommentary(commentary);

        // A copy, so the user commentary holds the same single Genesis entry. Titles, seed and the
        // flag given to AddCommentary are what set it apart; edit links accept it, while FIXC
        // answers that it is not editable.
        TLibraryFixture user = commentary;
        user.Title = QStringLiteral("My Notes");
        user.ShortTitle = QStringLiteral("MYCMT");
        user.Seed = LXModuleHashStartUserModule;
        UserCommentary = AddCommentary(user, true);

        TLibraryFixture book;
        book.Title = QStringLiteral("Fixture Book");
        book.ShortTitle = QStringLiteral("FIXB");
        // "C#" ends in the character that starts a named anchor, so a link to it shows that a
        // whole title wins over an anchor split. The titles are not in alphabetical order, which
        // is why the tests look entry numbers up instead of writing them down.
        for (const char *title : {"C", "C#", "Intro", "Abiding"})
            book.Entries.push_back(FixtureEntry(QLatin1String(title), {QStringLiteral("<p>text</p>")}));
        Book = AddBook(book);

        // The title stays that of the first book; links tell the two apart by short title.
        TLibraryFixture userBook = book;
        userBook.ShortTitle = QStringLiteral("MYBOOK");
        userBook.Seed = LXModuleHashStartUserModule;
        UserBook = AddBook(userBook, true);
    }

    // Builds a Strong's lexicon with the given number of entries and hands it to the caller, who
    // must store it in the matching lexicon variable for links to find it.
    TLXDictionaryModule *AddLexicon(const QString &shortTitle, int entries)
    {
        TLibraryFixture lexicon;
        lexicon.ShortTitle = shortTitle;
        // Entries must stay in the order they are added, because a Strong's number is turned into
        // an index by position.
        lexicon.SortEntries = false;
        // Titles are numbers padded to five digits, counted from 1: entry 12 is titled "00012" and
        // stands at index 11.
        for (int i = 1; i <= entries; ++i)
            lexicon.Entries.push_back(
                FixtureEntry(QStringLiteral("%1").arg(i, 5, 10, QChar(u'0')), {QStringLiteral("x")}));
        TLXDictionaryModule *module = AddBook(lexicon);
        // Takes the lexicon off the end of the book list again, so that it does not count as an
        // ordinary book or shift anything there. This relies on AddBook having appended it.
        BookModules.pop_back();
        return module;
    }

    // Running verse number in the KJV, counted from 1 at Genesis 1:1 up to 31102 at the end of
    // Revelation. Commentary entry numbers start at 0 and so lie one below it.
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }

    TLXCommentaryModule *Commentary = nullptr;
    TLXCommentaryModule *UserCommentary = nullptr;
    TLXDictionaryModule *Book = nullptr;
    TLXDictionaryModule *UserBook = nullptr;
};

// One link and what the parser must leave in each field. Entry is the value after parsing, which
// may differ from the text of the link, and Error can be filled even where Result is true.
struct TLinkCase
{
    const char *Text;
    bool Result;
    const char *Action;
    const char *Resource;
    const char *Entry;
    const char *Anchor;
    const char *Error;
};

// Runs each link through ParseLink with the KJV as current module and compares the outcome and the
// text fields, so a message that changes by one character fails here.
TEST_F(TLinkTest, ActionsResourcesEntriesAndMessages)
{
    // Some rows show rewriting. A number in SGreek or SHebrew becomes a Strong's link: 5485 gives
    // G5485 and "430x" gives H430, while "abc" has no leading number and stays a book entry.
    // "bibles" is read as action "bible" with resource "s". Search keeps "a#b#c" whole but drops
    // the single trailing hash of "love#". Edit links on a commentary turn entry 5 into "Gen 1:6",
    // since entries count from 0. A TSK source verse must lie in 1 to 31102, so 0 and 31103 are
    // refused.
    const TLinkCase cases[] = {
        {"  lectrix://bible/John3.16  ", true, "bible", "", "John3.16", "", ""},
        {"bible/John3.16", true, "bible", "", "John3.16", "", ""},
        {"/bible/John3.16", true, "bible", "", "John3.16", "", ""},
        {"BIBLE/John3.16", true, "bible", "", "John3.16", "", ""},
        {"lectrix://bible+kjv/John3.16", true, "bible", "kjv", "John3.16", "", ""},
        {"lectrix://bibles/John3.16", false, "bible", "s", "John3.16", "", "Requested Bible module \"s\" not found."},
        {"lectrix://verselist/Gen1.1-3", true, "verselist", "", "Gen1.1-3", "", ""},
        {"lectrix://activeverselist+KJV/Gen1.1", true, "activeverselist", "KJV", "Gen1.1", "", ""},
        {"lectrix://nothing/x", false, "", "", "", "", "Invalid link format.\nlectrix://nothing/x"},
        {"lectrix://page/1/2", false, "", "", "", "", "Invalid link format.\nlectrix://page/1/2"},
        {"lectrix://asset/FIXB-Assets/bible/x.png", false, "", "", "", "",
         "Invalid link format.\nlectrix://asset/FIXB-Assets/bible/x.png"},
        {"lectrix://bible/xyz", false, "bible", "", "xyz", "", "Could not recognize verse(s) in link:\nxyz"},
        {"lectrix://book+SGreek/5485", true, "strongs", "SGreek", "G5485", "",
         "Requested Strong's lexicon not loaded."},
        {"lxbook:SGreek|5485", true, "strongs", "SGreek", "G5485", "", "Requested Strong's lexicon not loaded."},
        {"lxbook:SHebrew|430x", true, "strongs", "SHebrew", "H430", "", "Requested Strong's lexicon not loaded."},
        {"lxbook:SGreek|abc", false, "book", "SGreek", "abc", "", "Requested book \"SGreek\" not found."},
        {"lectrix://strongs/G1", true, "strongs", "", "G1", "", "Requested Strong's lexicon not loaded."},
        {"lectrix://strongs/X1", false, "strongs", "", "X1", "", "Invalid Strong's number X1"},
        {"lectrix://strongs/G", false, "strongs", "", "G", "", "Invalid Strong's number G"},
        {"lectrix://search+KJV/a#b#c", true, "search", "KJV", "a#b#c", "", ""},
        {"lectrix://search+KJV/love#", true, "search", "KJV", "love", "", ""},
        {"lectrix://search+FIXB/love", true, "search", "FIXB", "love", "", ""},
        {"lectrix://search+fixc/love", true, "search", "fixc", "love", "", ""},
        {"lectrix://search/love", false, "search", "", "love", "",
         "No library resource specified for search in link: \nlectrix://search/love"},
        {"lectrix://search+NOPE/love", false, "search", "NOPE", "love", "", "Requested resource \"NOPE\" not found."},
        {"lectrix://tree/love", false, "tree", "", "love", "",
         "No library resource specified for word tree in link: \nlectrix://tree/love"},
        {"lectrix://tree+NOPE/love", false, "tree", "NOPE", "love", "", "Requested resource \"NOPE\" not found."},
        {"lectrix://tree+KJV/love", true, "tree", "KJV", "love", "", ""},
        {"lectrix://tvg/faith", true, "tvg", "", "faith", "", ""},
        {"lectrix://tvg/ #x", false, "tvg", "", "", "x", "No topic or verse specified for Topic and Verse Guide."},
        {"lectrix://esi[r=ge-re]/G5485", true, "esi", "", "G5485", "", ""},
        {"lectrix://image/pics/a.png", true, "image", "", "pics/a.png", "", ""},
        {"lximage:a.png", true, "image", "", "a.png", "", ""},
        {"lectrix://cmty+FIXC/Gen1.1", true, "cmty", "FIXC", "Gen1.1", "", ""},
        {"lectrix://commentary+fixc/Gen1.1", true, "cmty", "fixc", "Gen1.1", "", ""},
        {"lxcmt:FIXC|Gen 1:1", true, "cmty", "FIXC", "Gen 1:1", "", ""},
        {"lectrix://cmty/xyz", false, "cmty", "", "xyz", "", "Could not recognize verse in link:\nxyz"},
        {"lectrix://cmty+NOPE/Gen1.1", false, "cmty", "NOPE", "Gen1.1", "", "Requested commentary \"NOPE\" not found."},
        {"lectrix://cmty/Gen1.1", false, "cmty", "", "Gen1.1", "", "Requested commentary \"\" not found."},
        {"lectrix://book+FIXB/C#", true, "book", "FIXB", "C#", "", ""},
        {"lectrix://book+FIXB/Intro#part2", true, "book", "FIXB", "Intro", "part2", ""},
        {"lectrix://book+FIXB/Missing", false, "book", "FIXB", "Missing", "",
         "Entry \"Missing\" not found in book \"FIXB\"."},
        {"lectrix://book+NOPE/C", false, "book", "NOPE", "C", "", "Requested book \"NOPE\" not found."},
        {"lectrix://tskrefs/23145/phrase/Matt1.1", true, "tskrefs", "", "23145/phrase/Matt1.1", "", ""},
        {"lectrix://tskrefs/0/x/Matt1.1", false, "tskrefs", "", "0/x/Matt1.1", "", "Bad TSK reference URL"},
        {"lectrix://tskrefs/abc/x/Matt1.1", false, "tskrefs", "", "abc/x/Matt1.1", "", "Bad TSK reference URL"},
        {"lectrix://tskrefs/5", false, "tskrefs", "", "5", "", "Bad TSK reference URL"},
        {"lectrix://tskrefs/31103/x/Matt1.1", false, "tskrefs", "", "31103/x/Matt1.1", "", "Bad TSK reference URL"},
        {"lectrix://tskrefs/5/x/nothing", false, "tskrefs", "", "5/x/nothing", "",
         "Count not recognize links in TSK reference URL."},
        {"lectrix://edit+MYCMT/5", true, "edit", "MYCMT", "Gen 1:6", "", ""},
        {"lectrix://edit+MYCMT/Gen1.3", true, "edit", "MYCMT", "Gen 1:3", "", ""},
        {"lectrix://edit+MYCMT/-3", false, "edit", "MYCMT", "-3", "",
         "Unrecognized verse reference for commentary module."},
        {"lectrix://edit+MYCMT/31102", false, "edit", "MYCMT", "31102", "",
         "Unrecognized verse reference for commentary module."},
        {"lectrix://edit+MYBOOK/Missing", true, "edit", "MYBOOK", "Missing", "", ""},
        {"lectrix://edit+FIXC/Gen1.1", false, "edit", "FIXC", "Gen 1:1", "", "Module is not editable."},
        {"lectrix://edit+NOPE/x", false, "edit", "NOPE", "x", "", "Book or Commentary module not found."},
        {"lectrix://edit/Gen1.1", false, "edit", "", "Gen1.1", "", "No module specified for editing."},
        {"lectrix://edit+MYCMT/ #x", false, "edit", "MYCMT", "", "x", "No entry specified for editing."},
        {"lectrix://bible/John%203%3A16", true, "bible", "", "John 3:16", "", ""},
    };
    for (const TLinkCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // A new link for each row, so that no field can pass because an earlier row filled it.
        TLXLink link;
        // The KJV as current module is what lets "bible/John3.16" succeed without a resource. It
        // is no commentary, so "cmty/Gen1.1" fails with an empty name in its message.
        EXPECT_EQ(ParseLink(link, QLatin1String(c.Text), &KJV()), c.Result) << link.Error.toStdString();
        EXPECT_EQ(link.Action, QLatin1String(c.Action));
        EXPECT_EQ(link.Resource, QLatin1String(c.Resource));
        EXPECT_EQ(link.Entry, QLatin1String(c.Entry));
        EXPECT_EQ(link.NamedAnchor, QLatin1String(c.Anchor));
        // Compared for successful rows too: a well-formed Strong's link returns true and still
        // reports that its lexicon is not loaded.
        EXPECT_EQ(link.Error, QLatin1String(c.Error));
    }
}

// Checks where the Bible of a verse link comes from, first the current module and then the name in
// the link, and that the first verse becomes the entry number.
TEST_F(TLinkTest, VerseLinksResolveTheirBibleAndFirstVerse)
{
    TLXLink link;
    ASSERT_TRUE(ParseLink(link, QStringLiteral(" lectrix://bible/John3.16 "), &KJV()));
    EXPECT_EQ(link.EntryNum, Verse(43, 3, 16));
    // TargetSpecified tells whether the link itself named a module; here the KJV was only the
    // current one.
    EXPECT_FALSE(link.TargetSpecified);
    EXPECT_EQ(link.TargetModule, TLXModuleRef(&KJV()));
    // The original link is kept without the spaces around it.
    EXPECT_EQ(link.OriginalLink, QStringLiteral("lectrix://bible/John3.16"));
    // Verse lists hold 16-bit numbers, wide enough for 31102; the cast avoids a narrowing error
    // inside the braces.
    EXPECT_EQ(link.ParsedVerseList, TVerseList{static_cast<uint16_t>(Verse(43, 3, 16))});

    // No current module is passed, so the KJV can only have been found through the name, whatever
    // its case.
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://bible+kjv/John3.16-18"), nullptr));
    EXPECT_TRUE(link.TargetSpecified);
    EXPECT_EQ(link.TargetModule, TLXModuleRef(&KJV()));
    // A Bible target carries no index into a module list.
    EXPECT_EQ(link.ModuleNum, -1);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(link.ParsedVerseRanges, (TVerseRangeList{{Verse(43, 3, 16), Verse(43, 3, 18)}}));
}

// Follows links to the index of their module and the number of their entry, for commentaries,
// books, edit links and TSK links.
TEST_F(TLinkTest, ModulesIndexesAndEntryNumbers)
{
    TLXLink link;
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://cmty+fixc/Gen1.3"), nullptr));
    EXPECT_EQ(link.TargetModule, TLXModuleRef(static_cast<TLXDictionaryModule *>(Commentary)));
    EXPECT_EQ(link.ModuleNum, 0);
    // Genesis 1:3 is verse 3, which is entry 2 counted from 0.
    EXPECT_EQ(link.EntryNum, 2);

    // Without a name in the link the current commentary is used. Passing the second one shows that
    // the parser does not simply take the first in the list.
    ASSERT_TRUE(
        ParseLink(link, QStringLiteral("lectrix://cmty/Gen1.3"), static_cast<TLXDictionaryModule *>(UserCommentary)));
    EXPECT_EQ(link.ModuleNum, 1);
    EXPECT_FALSE(link.TargetSpecified);

    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://book/Abiding"), Book));
    EXPECT_EQ(link.TargetModule, TLXModuleRef(Book));
    EXPECT_EQ(link.ModuleNum, 0);
    EXPECT_EQ(link.EntryNum, Book->EntryTitles().indexOf(QStringLiteral("Abiding")));

    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://book+FIXB/Intro#part2"), nullptr));
    // The anchor has to come off before the lookup, as no title reads "Intro#part2".
    EXPECT_EQ(link.EntryNum, Book->EntryTitles().indexOf(QStringLiteral("Intro")));

    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://edit+MYCMT/5"), nullptr));
    // A bare number in an edit link is taken as the entry number itself, not as a verse number, so
    // 5 stays 5.
    EXPECT_EQ(link.EntryNum, 5);
    EXPECT_EQ(link.ModuleNum, ModuleIndex(static_cast<TLXDictionaryModule *>(UserCommentary)));
    EXPECT_TRUE(link.TargetSpecified);

    // An edit link may name an entry that does not exist yet. Parsing succeeds and -1 tells the
    // caller that there is none; an ordinary book link to a missing entry fails instead.
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://edit+MYBOOK/Missing"), nullptr));
    EXPECT_EQ(link.EntryNum, -1);
    EXPECT_EQ(link.ModuleNum, ModuleIndex(UserBook));

    // A TSK link has three parts: the verse the references belong to, the phrase, and the list of
    // references.
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://tskrefs/23145/in the beginning/Matt1.1;Jn1.1"), nullptr));
    EXPECT_EQ(link.TSKFromVerseNum, 23145);
    // The description is put together from the first two parts; verse 23145 is Malachi 4:6, the
    // last of the Old Testament.
    EXPECT_EQ(link.TSKDesc, QStringLiteral("TSK: Mal 4:6, in the beginning"));
    // The entry is the first verse of the list, not the verse the references were taken from.
    EXPECT_EQ(link.EntryNum, Verse(40, 1, 1));
    EXPECT_EQ(link.ParsedVerseRanges.size(), 2u);
    EXPECT_EQ(link.TargetModule, TLXModuleRef(&KJV()));
}

// With a lexicon loaded the number is checked against its size; without one the link is still
// accepted but carries a message.
TEST_F(TLinkTest, StrongsLinksNeedTheirLexicon)
{
    // Twenty entries make G1 to G20 the valid numbers for this test.
    GreekLexicon = AddLexicon(QStringLiteral("StrGrk"), 20);
    TLXLink link;
    // The small letter is accepted as well, and number 12 lands on index 11.
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://strongs/g12"), nullptr));
    EXPECT_EQ(link.EntryNum, 11);
    EXPECT_EQ(link.TargetModule, TLXModuleRef(GreekLexicon));
    EXPECT_TRUE(link.Error.isEmpty());
    // One below the first entry, one past the last, a letter before the digits, and a number too
    // large for 32 bits.
    for (const char *bad :
         {"lectrix://strongs/G0", "lectrix://strongs/G21", "lectrix://strongs/Gx1", "lectrix://strongs/G12345678901"}) {
        EXPECT_FALSE(ParseLink(link, QLatin1String(bad), nullptr)) << bad;
        EXPECT_EQ(link.Error, QStringLiteral("Invalid Strong's number ") + link.Entry);
    }
    // Only the Greek lexicon was loaded, so a Hebrew number cannot be looked up. The link keeps
    // its success and gets the message in place of a target.
    EXPECT_TRUE(ParseLink(link, QStringLiteral("lectrix://strongs/H1"), nullptr));
    EXPECT_EQ(link.Error, QStringLiteral("Requested Strong's lexicon not loaded."));
    // The same link object held the Greek lexicon earlier, so this also shows that no old target
    // is left behind.
    EXPECT_FALSE(link.TargetModule);
}

// A range in square brackets is read into BibleSearchRange and must leave no trace in the resource
// or the entry.
TEST_F(TLinkTest, SearchRangesAreTakenOutOfTheResource)
{
    TLXLink link;
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://search+KJV[r=Matt-Jn]/love"), nullptr));
    EXPECT_EQ(link.Resource, QStringLiteral("KJV"));
    EXPECT_EQ(link.Entry, QStringLiteral("love"));
    // Book names stand for whole books: the range runs from Matthew 1:1 to John 21:25.
    EXPECT_EQ(link.BibleSearchRange, (TVerseRangeList{{Verse(40, 1, 1), Verse(43, 21, 25)}}));
    EXPECT_EQ(link.TargetModule, TLXModuleRef(&KJV()));

    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://esi[r=ge-re]/G5485"), nullptr));
    // Here the bracket follows the action directly, so taking it out leaves no resource at all.
    EXPECT_TRUE(link.Resource.isEmpty());
    EXPECT_EQ(link.BibleSearchRange, (TVerseRangeList{{1, 31102}}));

    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://tree+KJV[r=John3]/love"), nullptr));
    // A chapter without a verse covers the chapter, John 3:1 to 3:36.
    EXPECT_EQ(link.BibleSearchRange, (TVerseRangeList{{Verse(43, 3, 1), Verse(43, 3, 36)}}));
}

TEST_F(TLinkTest, CommentaryAndBookMessagesWithoutModules)
{
    // With both lists empty the parser reports that nothing is available, even for the link that
    // names the book "Foo", instead of saying that the requested module was not found.
    CommentaryModules.clear();
    BookModules.clear();
    TLXLink link;
    EXPECT_FALSE(ParseLink(link, QStringLiteral("lectrix://cmty/Gen1.1"), nullptr));
    EXPECT_EQ(link.Error, QStringLiteral("No commentaries available."));
    EXPECT_FALSE(ParseLink(link, QStringLiteral("lxbook:Foo|Bar"), nullptr));
    EXPECT_EQ(link.Error, QStringLiteral("No books available."));
}

// With neither a name in the link nor a current module, the Bible is taken from the Bible panel of
// the main window.
TEST_F(TLinkTest, OnTheMainThreadLinksWithoutModuleAskThePanels)
{
    TFakeMain main;
    TFakeBibleViewer biblePanel(&KJV());
    main.BiblePanel = &biblePanel;
    TLXLink link;
    ASSERT_TRUE(ParseLink(link, QStringLiteral("lectrix://bible/Gen1.1"), nullptr));
    EXPECT_EQ(link.TargetModule, TLXModuleRef(&KJV()));
}

// The counterpart on another thread: the same kind of link must fail there instead of reaching for
// the main window, whose panels belong to the main thread. The strict mock has no expectations, so
// a call to any of its methods fails the test.
TEST_F(TLinkTest, OnAWorkerThreadTheMainWindowIsNeverAsked)
{
    ::testing::StrictMock<TMockLXMain> main;
    MainFormIntf = &main;
    // Returns the result and the message together, so that the checks can be made on the main
    // thread after the worker has ended.
    const auto parse = [](const QString &text) {
        TLXLink link;
        const bool ok = ParseLink(link, text, nullptr);
        return std::make_pair(ok, link.Error);
    };
    // A thread of its own: a pool task could be run on the waiting main thread.
    const auto onWorker = [&parse](const QString &text) {
        // The worker writes this and the caller reads it only after join, so no lock is needed.
        std::pair<bool, QString> result;
        std::thread worker([&] { result = parse(text); });
        worker.join();
        return result;
    };
    const auto bible = onWorker(QStringLiteral("lectrix://bible/Gen1.1"));
    const auto commentary = onWorker(QStringLiteral("lectrix://cmty/Gen1.1"));
    const auto book = onWorker(QStringLiteral("lectrix://book/C"));
    // Cleared before the mock goes out of scope, so that the global pointer does not outlive it.
    MainFormIntf = nullptr;
    EXPECT_FALSE(bible.first);
    // The name in the message is empty because the link gave none and no panel was asked.
    EXPECT_EQ(bible.second, QStringLiteral("Requested Bible module \"\" not found."));
    EXPECT_FALSE(commentary.first);
    EXPECT_FALSE(book.first);
}

// The parser depends on the reference Bible. Passing the KJV as current module does not replace
// it, and IsLink then answers false for a good link.
TEST_F(TLinkTest, WithoutAReferenceBibleNothingIsRead)
{
    ReferenceBible = nullptr;
    TLXLink link;
    EXPECT_FALSE(ParseLink(link, QStringLiteral("lectrix://bible/Gen1.1"), &KJV()));
    EXPECT_EQ(link.Error, LinkParserUnavailableMessage());
    EXPECT_FALSE(IsLink(QStringLiteral("lectrix://bible/Gen1.1")));
    // Putting the Bible back makes the same text a link again at once, so the earlier refusal is
    // not remembered.
    ReferenceBible = &KJV();
    EXPECT_TRUE(IsLink(QStringLiteral("lectrix://bible/Gen1.1")));
}

// Unlike ParseLink, IsLink does not trim: a leading space spoils the short form "bible/...". A
// prefix such as "lxcmt:" is found in the middle of a text, while "/bible/" inside a web address
// does not count, and neither do page and asset URLs.
TEST_F(TLinkTest, IsLinkTakesTheTextAsItStands)
{
    EXPECT_TRUE(IsLink(QStringLiteral("lectrix://bible/Gen1.1")));
    EXPECT_TRUE(IsLink(QStringLiteral("see lxcmt:Gen 1:1")));
    EXPECT_TRUE(IsLink(QStringLiteral("bible/Gen1.1")));
    EXPECT_FALSE(IsLink(QStringLiteral(" bible/Gen1.1")));
    EXPECT_FALSE(IsLink(QStringLiteral("lectrix://page/3/7")));
    EXPECT_FALSE(IsLink(QStringLiteral("lectrix://asset/MHCC-Assets/bible/a.png")));
    EXPECT_FALSE(IsLink(QStringLiteral("http://example.com/bible/x")));
    EXPECT_FALSE(IsLink(QString()));
}

// Builds links for the first and last verse of each chapter and for the chapter as a range, then
// parses them back. ASSERT is used so that a fault stops at the first chapter it hits instead of
// filling the log.
TEST_F(TLinkTest, EveryChapterRoundTripsThroughBibleLinks)
{
    TLXBibleModule &kjv = KJV();
    TLXLink link;
    for (int book = 1; book <= 66; ++book)
        for (int chapter = 1; chapter <= kjv.GetMaxChapter(book); ++chapter) {
            const int32_t first = kjv.GetVerseNum(book, chapter, 1);
            // 255 is beyond the longest chapter, Psalm 119 with its 176 verses; GetVerseNum is
            // counted on to bring it down to the last verse.
            const int32_t last = kjv.GetVerseNum(book, chapter, 255);
            for (const int32_t verse : {first, last})
                for (const bool withModule : {false, true}) {
                    const QString text = BuildBibleLink(verse, kjv, withModule, false);
                    // The current module covers the links built without a name; the chapter link
                    // below carries its own and is parsed without one.
                    ASSERT_TRUE(ParseLink(link, text, &kjv)) << text.toStdString() << link.Error.toStdString();
                    ASSERT_EQ(link.ParsedVerseRanges, (TVerseRangeList{{verse, verse}})) << text.toStdString();
                }
            // The last flag asks for the form that opens in the active verse list, which changes
            // the action of the link.
            ASSERT_TRUE(ParseLink(link, BuildBibleLink(TVerseRange{first, last}, kjv, true, true), nullptr));
            ASSERT_EQ(link.Action, QStringLiteral("activeverselist"));
            ASSERT_EQ(link.ParsedVerseRanges, (TVerseRangeList{{first, last}}));
        }
}

// Pins the exact text of built links, then sends a Greek word through builder and parser.
TEST_F(TLinkTest, LinkBuilders)
{
    EXPECT_EQ(BuildBibleLink(Verse(43, 3, 16), KJV(), true, true),
              QStringLiteral("lectrix://activeverselist+KJV/John3.16"));
    // A range within one chapter repeats only the verse number.
    EXPECT_EQ(BuildBibleLink(TVerseRange{Verse(43, 3, 16), Verse(43, 3, 18)}, KJV(), false, false),
              QStringLiteral("lectrix://bible/John3.16-18"));
    // An empty range list leaves the bracket out, and the word is trimmed.
    EXPECT_EQ(BuildWordTreeLink({}, KJV(), QStringLiteral(" love ")), QStringLiteral("lectrix://tree+KJV/love"));
    // Verses 1 to 36 are the whole chapter, so the range is shortened to "John3".
    EXPECT_EQ(BuildWordTreeLink({{Verse(43, 3, 1), Verse(43, 3, 36)}}, KJV(), QStringLiteral("born again")),
              QStringLiteral("lectrix://tree+KJV[r=John3]/born%20again"));

    const QString greek = QStringLiteral("λόγος");
    // The Greek word is checked by its round trip rather than by the text of the link. Verses 1 to
    // 31 are Genesis 1.
    const QString tree = BuildWordTreeLink({{1, 31}}, KJV(), greek);
    TLXLink link;
    ASSERT_TRUE(ParseLink(link, tree, nullptr)) << link.Error.toStdString();
    EXPECT_EQ(link.Action, QStringLiteral("tree"));
    EXPECT_EQ(link.Entry, greek);
    EXPECT_EQ(link.BibleSearchRange, (TVerseRangeList{{1, 31}}));
}

TEST(LinkCodec, EncodingKeepsTheLinkCharactersAndEscapesTheRest)
{
    // The double quote has a token of its own instead of a percent code.
    EXPECT_EQ(LinkEncode(QStringLiteral("\"")), QStringLiteral("[q]"));
    EXPECT_EQ(LinkEncode(QStringLiteral("%")), QStringLiteral("%25"));
    EXPECT_EQ(LinkEncode(QStringLiteral(" \r\n")), QStringLiteral("%20%0D%0A"));
    // A no-break space is written as an ordinary one, so decoding cannot bring it back.
    EXPECT_EQ(LinkEncode(QString(QChar(0x00A0))), QStringLiteral("%20"));
    EXPECT_EQ(LinkEncode(QStringLiteral("é–—")), QStringLiteral("é–—"));
    // Square brackets stay as they are, so a literal "[q]" in a text cannot be told from an
    // encoded quote.
    EXPECT_EQ(LinkEncode(QStringLiteral("a-Z09$&=?@_.+!*'(),:/#|][")), QStringLiteral("a-Z09$&=?@_.+!*'(),:/#|]["));
    EXPECT_EQ(LinkEncode(QStringLiteral("<a>{x}")), QStringLiteral("%3Ca%3E%7Bx%7D"));
}

TEST(LinkCodec, DecodingReadsUtf8RunsAndSingleBytes)
{
    // Neighbouring percent codes are tried together as UTF-8, and bytes that do not form it are
    // read one by one as the characters of the same number. So "%C3%A9" is é, but "%C3" alone is
    // U+00C3. The encoded surrogate "%ED%A0%80" and the overlong "%C0%80" are not valid UTF-8 and
    // fall apart in the same way. Decoding runs once, so "%2541" stops at "%41", and incomplete
    // codes stay as text.
    const struct
    {
        const char *Encoded;
        QString Decoded;
    } cases[] = {
        {"[Q]", QStringLiteral("\"")},
        {"%2541", QStringLiteral("%41")},
        {"%C3%A9", QStringLiteral("é")},
        {"%e2%80%93", QString(QChar(0x2013))},
        {"%F0%9F%98%80", QString::fromUcs4(U"\U0001F600")},
        {"%C3", QString(QChar(0xC3))},
        {"%C3%41", QString(QChar(0xC3)) + u'A'},
        {"%E9t%E9", QStringLiteral("été")},
        {"%ED%A0%80", QString(QChar(0xED)) + QChar(0xA0) + QChar(0x80)},
        {"%C0%80", QString(QChar(0xC0)) + QChar(0x80)},
        {"%4", QStringLiteral("%4")},
        {"%zz%", QStringLiteral("%zz%")},
        {"a%20b", QStringLiteral("a b")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkDecode(QLatin1String(c.Encoded)), c.Decoded) << c.Encoded;
}

TEST(LinkCodec, DecodeUndoesEncode)
{
    QString ascii;
    // All 128 ASCII codes, appended as characters so that the zero does not end the string.
    for (int code = 0; code < 128; ++code)
        ascii += QChar(code);
    const QString texts[] = {ascii,
                             QStringLiteral("Genesis 1:1–3 — “quoted” ‘single’ ‒ ―"),
                             QStringLiteral("Ἐν ἀρχῇ ἦν ὁ λόγος"),
                             QStringLiteral("בְּרֵאשִׁית"),
                             QStringLiteral("%C3%A9 literally, 100% sure, %%"),
                             QString::fromUcs4(U"\U0001F600 emoji")};
    for (const QString &text : texts)
        EXPECT_EQ(LinkDecode(LinkEncode(text)), text) << text.toStdString();
    // The two pinned exceptions.
    EXPECT_EQ(LinkDecode(LinkEncode(QStringLiteral("[q]"))), QStringLiteral("\""));
    EXPECT_EQ(LinkDecode(LinkEncode(QString(QChar(0x00A0)))), QStringLiteral(" "));
}

TEST(FileURLs, ConversionsOnQUrl)
{
    EXPECT_EQ(FilePathToURL(QStringLiteral("/tmp/a b/é.png")), QStringLiteral("file:///tmp/a%20b/%C3%A9.png"));
    // An empty path stays empty instead of becoming a URL of the root.
    EXPECT_EQ(FilePathToURL(QString()), QString());
    // The slash is escaped too, so this suits a single part of a URL and not a whole path.
    EXPECT_EQ(URLEscape(QStringLiteral("a b/é~-._")), QStringLiteral("a%20b%2F%C3%A9~-._"));
    EXPECT_EQ(URLToFilePath(QStringLiteral("file:///tmp/a%20b/x.png")), QStringLiteral("/tmp/a b/x.png"));
    // A file URL with a host names no local file and gives an empty path, as other schemes and
    // bare paths do.
    EXPECT_EQ(URLToFilePath(QStringLiteral("file://server/share/x.png")), QString());
    EXPECT_EQ(URLToFilePath(QStringLiteral("http://example.com/x.png")), QString());
    EXPECT_EQ(URLToFilePath(QStringLiteral("lectrix://bible/Gen1.1")), QString());
    EXPECT_EQ(URLToFilePath(QStringLiteral("/tmp/x")), QString());
}

TEST(UrlGrammar, PageURLs)
{
    EXPECT_EQ(PageURL(3, 7), QStringLiteral("lectrix://page/3/7"));
    uint32_t view = 0;
    uint64_t generation = 0;
    // The largest 64-bit number must survive, so a parser going through a signed or narrower type
    // would fail. A fragment is allowed, while the query in the list below is not.
    EXPECT_TRUE(ParsePageURL(QUrl(QStringLiteral("lectrix://page/3/18446744073709551615#x")), view, generation));
    EXPECT_EQ(view, 3u);
    EXPECT_EQ(generation, 18446744073709551615ull);
    // Each has one fault: too few or too many parts, a letter or sign in a number, a query,
    // another host or scheme, or an empty part.
    for (const char *bad : {"lectrix://page/3", "lectrix://page/3/7/1", "lectrix://page/a/7", "lectrix://page/3/7?x=1",
                            "lectrix://asset/3/7", "http://page/3/7", "lectrix://page//3/7", "lectrix://page/-3/7"})
        EXPECT_FALSE(ParsePageURL(QUrl(QLatin1String(bad)), view, generation)) << bad;
    EXPECT_TRUE(IsReservedLectrixURL(QUrl(QStringLiteral("lectrix://asset/x/y.png"))));
    EXPECT_FALSE(IsReservedLectrixURL(QUrl(QStringLiteral("lectrix://bible/Gen1.1"))));
}

// Asset URLs carry a key for the folder and a path inside it. Both directions must refuse to leave
// the folder, since a URL need not have come from AssetURL.
TEST(UrlGrammar, AssetURLsServeOnlyFilesInsideTheirFolder)
{
    TTestFolder folder;
    const QString assets = folder.path() + QStringLiteral("/My Book-Assets");
    ASSERT_TRUE(QDir().mkpath(assets + QStringLiteral("/img")));
    folder.write(QStringLiteral("My Book-Assets/img/a b.png"), "png");
    // Lies beside the asset folder, as the target that the paths below try to reach.
    folder.write(QStringLiteral("secret.txt"), "secret");
    // The link itself sits inside the folder and its path looks harmless; only resolving it shows
    // that the file lies outside.
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("secret.txt")), assets + QStringLiteral("/img/link.png")));

    // AssetURL has to run before the way back: the URL holds only a key, and the folder behind it
    // is known from this call.
    const QString url = AssetURL(assets, QStringLiteral("img/./a b.png"));
    EXPECT_TRUE(url.startsWith(QStringLiteral("lectrix://asset/My%20Book-Assets/img/a%20b.png"))) << url.toStdString();
    // Both sides are canonical, because the temporary folder may itself be reached through a link.
    EXPECT_EQ(AssetURLToFilePath(QUrl(url)), QFileInfo(assets + QStringLiteral("/img/a b.png")).canonicalFilePath());
    EXPECT_FALSE(IsLink(url));

    EXPECT_EQ(AssetURL(assets, QStringLiteral("../secret.txt")), QString());
    EXPECT_EQ(AssetURL(assets, QStringLiteral("/etc/passwd")), QString());
    EXPECT_EQ(AssetURL(assets, QStringLiteral("img\\a.png")), QString());
    EXPECT_EQ(AssetURL(QString(), QStringLiteral("a.png")), QString());
    const QString key = url.section(u'/', 3, 3);
    // arg fills only the lowest placeholder, %1, so the %2F and %20 codes reach the URL untouched.
    // The rows cover encoded climbing, the link, a missing file, a folder, an unknown key and the
    // wrong host.
    for (const QString &bad :
         {QStringLiteral("lectrix://asset/%1/img/..%2F..%2Fsecret.txt").arg(key),
          QStringLiteral("lectrix://asset/%1/..%2Fsecret.txt").arg(key),
          QStringLiteral("lectrix://asset/%1/img/link.png").arg(key),
          QStringLiteral("lectrix://asset/%1/img/missing.png").arg(key),
          QStringLiteral("lectrix://asset/%1/img").arg(key), QStringLiteral("lectrix://asset/unknown/img/a%20b.png"),
          QStringLiteral("lectrix://page/%1/img/a%20b.png").arg(key)})
        EXPECT_EQ(AssetURLToFilePath(QUrl(bad)), QString()) << bad.toStdString();

    // Another folder of the same name gets a key of its own.
    const QString other = folder.path() + QStringLiteral("/other/My Book-Assets");
    ASSERT_TRUE(QDir().mkpath(other));
    folder.write(QStringLiteral("other/My Book-Assets/a b.png"), "other");
    const QString otherURL = AssetURL(other, QStringLiteral("a b.png"));
    // If the folders shared a key, one book's URL could serve the other's file.
    EXPECT_NE(otherURL.section(u'/', 3, 3), key);
    EXPECT_EQ(AssetURLToFilePath(QUrl(otherURL)), QFileInfo(other + QStringLiteral("/a b.png")).canonicalFilePath());
}

} // namespace
