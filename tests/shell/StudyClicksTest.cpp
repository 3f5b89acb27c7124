// Study clicks on the fake main window over the default library: what each action does from each kind of text, the
// hints with their search and entry previews, and the double-clicks on verse numbers and words.
#include "shell/LXStudyClicks.h"

#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "engine/text/LXItalicMarks.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "platform/LXErrorReport.h"
#include "settings/LXSettings.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/DamagedBible.h"
#include "tests/support/TestSupport.h"

#include <QFile>

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

class StudyClicksTest : public TShellLibraryTest
{
protected:
    // Replaces each hook with one that only writes its name and arguments to HookLog, in the same
    // text form as the fake window's log, so that a test can compare calls as plain strings.
    void SetUp() override
    {
        TShellLibraryTest::SetUp();
        // The settings are globals that the tests change freely. They are reset here and again in
        // TearDown, so no test depends on what another one left behind.
        InitSettingsDefaults();
        Hooks.InitTopicGuide = [this](const QString &text) {
            HookLog.Record(QStringLiteral("InitTopicGuide"), {text});
        };
        Hooks.ExecuteFullLibrarySearch = [this](const QString &text, TLXModuleRef module) {
            HookLog.Record(QStringLiteral("ExecuteFullLibrarySearch"), {text, FakeArg(module)});
        };
        Hooks.ExecuteFullLibrarySearchNoPrompt = [this](const QString &text, bool silent) {
            HookLog.Record(QStringLiteral("ExecuteFullLibrarySearchNoPrompt"), {text, FakeArg(silent)});
        };
        Hooks.QuickConcordanceShowNewSearch = [this](const QString &text, TLXBibleModule *bible) {
            HookLog.Record(QStringLiteral("QuickConcordanceShowNewSearch"), {text, FakeArg(bible)});
        };
        Hooks.ShowWordTree = [this](const QString &phrase, TLXBibleModule *bible, const TVerseRangeList &scope,
                                    bool caseSensitive, bool fromVerseList) {
            HookLog.Record(QStringLiteral("ShowWordTree"),
                           {phrase, FakeArg(bible), FakeArg(scope), FakeArg(caseSensitive), FakeArg(fromVerseList)});
        };
        Hooks.GoToVerseSync = [this](const TVerseRangeList &vrl, int verse, bool allowVerseGuide) {
            HookLog.Record(QStringLiteral("GoToVerseSync"), {FakeArg(vrl), FakeArg(verse), FakeArg(allowVerseGuide)});
        };
        Hooks.LoadBestMatchInQuorran = [this](const QString &word) {
            HookLog.Record(QStringLiteral("LoadBestMatchInQuorran"), {word});
        };
        Hooks.SetLastGoToRange = [this](const TVerseRangeList &vrl) {
            HookLog.Record(QStringLiteral("SetLastGoToRange"), {FakeArg(vrl)});
        };
        // Created last, when all hooks are filled in, so that it does not matter whether the
        // object copies them or refers to them.
        Clicks = std::make_unique<TLXStudyClicks>(*Main, Hooks);
    }
    void TearDown() override
    {
        // Built on Main and the hooks, so it has to go before the base class takes its objects
        // down.
        Clicks.reset();
        InitSettingsDefaults();
        TShellLibraryTest::TearDown();
    }

    // Every call the click made: the main window's, the hooks' and the book panel's, in that order.
    QStringList Calls() const { return Main->Log.Lines() + HookLog.Lines() + DictPanel->Log.Lines(); }
    // Empties the same three logs that Calls() joins. Since Calls() puts them one after another,
    // its order is the true order of calls only within one log, not between two of them.
    void ClearCalls()
    {
        Main->Log.Clear();
        HookLog.Clear();
        DictPanel->Log.Clear();
    }

    // Turns the name in a table row into a module. An unlisted name such as "none" gives an empty
    // reference, which stands for a click on text that belongs to no module.
    static TLXModuleRef Source(const QString &name)
    {
        if (name == u"KJV")
            return ReferenceBible;
        if (name == u"MHCC")
            return FindCommentaryByShortTitle(name);
        if (name == u"Nave")
            return FindBookByShortTitle(name);
        return {};
    }

    TLXStudyClickHooks Hooks;
    TFakeCallLog HookLog;
    std::unique_ptr<TLXStudyClicks> Clicks;
};

// One click and a call it must lead to. Expected is the logged text itself, or a marker beginning
// with "@" when that text contains values known only at run time.
struct TClickCase
{
    const char *Source;
    int Action;
    const char *Expected;
};

} // namespace

TEST_F(StudyClicksTest, EachActionFromEachKindOfText)
{
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    ASSERT_NE(nave, nullptr);
    bool good = false;
    // The entry number is asked from the book instead of being written down, so the expected text
    // follows the library's contents.
    const int lambEntry = nave->GetBestMatchingEntry(QStringLiteral("Lamb of God"), good);
    const QString naveLookup = QStringLiteral("SetDictAndEntry(Nave, %1, 0, 0)").arg(lambEntry);
    const QString wholeBible = FakeArg(ReferenceBible->GetFullVerseRange());
    // Both settings name the same book, so the lookup rows expect the same entry whether the click
    // came from a Bible or from another book.
    BibleHoverClickLookupBook = QStringLiteral("Nave");
    ResourceHoverClickLookupBook = QStringLiteral("Nave");
    // The same number can mean different things by source. Action 1 searches the clicked module,
    // but for text without a module it opens the topic guide. Action 2 opens Bible search options
    // from a Bible, and a library search limited to the clicked module from a commentary or book.
    // Action 3 from a commentary searches the KJV. Quotation marks in the expected text show which
    // actions look for the exact phrase.
    const TClickCase cases[] = {
        {"KJV", 0, "InitTopicGuide(Lamb of God)"},
        {"KJV", 1, "ExecuteBibleSearch(\"Lamb of God\", KJV, false, null)"},
        {"KJV", 2, "ExecuteBibleSearch(Lamb of God, KJV, true, null)"},
        {"KJV", 3, "ExecuteBibleSearch(\"Lamb of God\", KJV, false, null)"},
        {"KJV", 4, "ExecuteBibleSearch(Lamb of God, KJV, true, null)"},
        {"KJV", 5, "@lookup"},
        {"KJV", 6, "@lookup"},
        {"KJV", 7, "LoadBestMatchInQuorran(Lamb of God)"},
        {"KJV", 8, "ExecuteFullLibrarySearchNoPrompt(\"Lamb of God\", false)"},
        {"KJV", 9, "ExecuteFullLibrarySearch(Lamb of God, null)"},
        {"KJV", 10, "@tree"},
        {"KJV", 12, "QuickConcordanceShowNewSearch(\"Lamb of God\", KJV)"},
        {"KJV", 13, "QuickConcordanceShowNewSearch(\"Lamb of God\", KJV)"},
        {"MHCC", 1, "ExecuteSimpleResourceSearch(\"Lamb of God\", MHCC, false)"},
        {"MHCC", 2, "ExecuteFullLibrarySearch(Lamb of God, MHCC)"},
        {"MHCC", 3, "ExecuteBibleSearch(\"Lamb of God\", KJV, false, null)"},
        {"Nave", 1, "ExecuteSimpleResourceSearch(\"Lamb of God\", Nave, false)"},
        {"Nave", 2, "ExecuteFullLibrarySearch(Lamb of God, Nave)"},
        {"Nave", 6, "@lookup"},
        {"Nave", 8, "ExecuteFullLibrarySearchNoPrompt(\"Lamb of God\", false)"},
        {"none", 1, "InitTopicGuide(Lamb of God)"},
    };
    for (const TClickCase &each : cases) {
        const QString source = QString::fromLatin1(each.Source);
        // Bibles and other texts have separate settings. Both get the row's action, so the row
        // applies whichever one the source reads.
        BibleHoverClickAction = each.Action;
        ResourceHoverClickAction = each.Action;
        ClearCalls();
        // The untidy spaces are deliberate: the table expects the searches and lookups to receive
        // "Lamb of God", trimmed and with single spaces.
        Clicks->HandleHoverClick(nullptr, Source(source), QStringLiteral("  Lamb   of God "), false);
        QString expected = QString::fromLatin1(each.Expected);
        if (expected == u"@lookup")
            expected = naveLookup;
        // The word tree is the exception and receives the text exactly as clicked, spaces
        // included. Its scope is the whole Bible.
        if (expected == u"@tree")
            expected = QStringLiteral("ShowWordTree(  Lamb   of God , KJV, %1, false, false)").arg(wholeBible);
        const QStringList calls = Calls();
        // Looks only for the expected call among those made, so an action may make others besides
        // it.
        EXPECT_TRUE(calls.contains(expected))
            << each.Source << " action " << each.Action << ": " << calls.join(u" | ").toStdString();
    }
    // The alternate action is its own setting; an empty text does nothing.
    BibleHoverClickAction = 1;
    // The two settings differ on purpose: with the last argument true the topic guide must open,
    // whereas the normal action 1 would have started a Bible search.
    BibleHoverClickActionAlt = 0;
    ClearCalls();
    Clicks->HandleHoverClick(nullptr, ReferenceBible, QStringLiteral("light"), true);
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("InitTopicGuide(light)")});
    ClearCalls();
    // Spaces and punctuation alone count as empty once the text is tidied.
    Clicks->HandleHoverClick(nullptr, ReferenceBible, QStringLiteral(" ,. "), false);
    EXPECT_TRUE(Calls().isEmpty());
    // One word is searched unquoted.
    ClearCalls();
    // Action 1 is still set from above. It put "Lamb of God" in quotation marks as a phrase, but a
    // single word needs none.
    Clicks->HandleHoverClick(nullptr, ReferenceBible, QStringLiteral("light"), false);
    EXPECT_EQ(Main->Log.Lines(), QStringList{QStringLiteral("ExecuteBibleSearch(light, KJV, false, null)")});
}

TEST_F(StudyClicksTest, ScopeOfTheWordTreeAndTheForcedBible)
{
    // Unlike action 10, which covers the whole Bible, this one limits the tree to the chapter of
    // the panel that was clicked, so a real panel has to be passed.
    BibleHoverClickAction = 11;
    ClearCalls();
    Clicks->HandleHoverClick(BiblePanel.get(), ReferenceBible, QStringLiteral("light"), false);
    EXPECT_EQ(
        HookLog.Lines(),
        QStringList{QStringLiteral("ShowWordTree(light, KJV, %1, false, false)").arg(FakeArg(BiblePanel->Chapter()))});
    // A forced Bible that is loaded wins over the clicked one; one that is not falls back.
    TLXBibleModule *web = BibleByShortTitle(QStringLiteral("WEB"));
    BibleHoverClickSearchForceModule = QStringLiteral("WEB");
    EXPECT_EQ(Clicks->GetHoverClickBibleSearchModule(ReferenceBible), web);
    EXPECT_EQ(Clicks->GetHoverClickBibleSearchModule(FindCommentaryByShortTitle(QStringLiteral("MHCC"))), web);
    BibleHoverClickSearchForceModule = QStringLiteral("NoSuchBible");
    // The fallback depends on the source: a clicked Bible is used itself, while a commentary has
    // no Bible of its own and gets the reference Bible.
    EXPECT_EQ(Clicks->GetHoverClickBibleSearchModule(web), web);
    EXPECT_EQ(Clicks->GetHoverClickBibleSearchModule(FindCommentaryByShortTitle(QStringLiteral("MHCC"))),
              ReferenceBible);
}

TEST_F(StudyClicksTest, ClicksOnUnsetToolsDoNothing)
{
    // All hooks are empty here. Calling an empty std::function throws, so each one has to be
    // tested before use.
    TLXStudyClickHooks none;
    TLXStudyClicks clicks(*Main, none);
    // These three actions lead only to hooks in the table above, so with no hooks set the main
    // window must stay untouched as well.
    for (const int action : {0, 8, 10}) {
        BibleHoverClickAction = action;
        Main->Log.Clear();
        clicks.HandleHoverClick(nullptr, ReferenceBible, QStringLiteral("light"), false);
        EXPECT_TRUE(Main->Log.Lines().isEmpty()) << action << qPrintable(Main->Log.Lines().join(u'|'));
    }
}

TEST_F(StudyClicksTest, HintsOnKJVNaveAndMHCC)
{
    BibleHoverClickAction = 1;
    // The hint runs the search itself. With two matching verses, the first and last use are
    // exactly those two, each with the phrase in bold.
    const QString kjv = Clicks->GetHoverClickHint(nullptr, ReferenceBible, QStringLiteral("Lamb of God"), false);
    EXPECT_EQ(kjv,
              QStringLiteral(
                  "Search (immediate) in KJV: \"Lamb of God\" (2 verses)<hr><br><b>First use:</b> <b>John 1:29</b> "
                  "The next day John seeth Jesus coming unto him, and saith, Behold the <b>Lamb of God</b>, which "
                  "taketh away the sin of the world.<br><br><b>Last use:</b> <b>John 1:36</b> And looking upon "
                  "Jesus as he walked, he saith, Behold the <b>Lamb of God</b>!<br><br>Click to see search "
                  "results."))
        << kjv.toStdString();
    // Action 2 searches the words without quotation marks. When nothing is found, the hint ends
    // there, with no preview and no invitation to click.
    BibleHoverClickAction = 2;
    EXPECT_EQ(Clicks->GetHoverClickHint(nullptr, ReferenceBible, QStringLiteral("zzzqqq"), false),
              QStringLiteral("Search (with options) in KJV: zzzqqq <b>No matches.</b>"));
    // For a commentary the hint gives neither a count nor a preview, and here even a single word
    // stands in quotation marks.
    ResourceHoverClickAction = 1;
    EXPECT_EQ(Clicks->GetHoverClickHint(nullptr, FindCommentaryByShortTitle(QStringLiteral("MHCC")),
                                        QStringLiteral("grace"), false),
              QStringLiteral("Search (immediate) in MHCC: \"grace\"<br><br>Click to see search results."));
    ResourceHoverClickAction = 5;
    const QString nave = Clicks->GetHoverClickHint(nullptr, FindBookByShortTitle(QStringLiteral("Nave")),
                                                   QStringLiteral("Abraham"), false);
    // Only the start and the end are compared: the entry is too long for a hint, so it is cut off
    // and closed with the "[...]" mark.
    EXPECT_TRUE(
        nave.startsWith(QStringLiteral("Find closest matching entry in Nave:<br><br><b>ABRAHAM</b><hr><br>\u2192 "
                                       "Also called ABRAM\n\u2192 Son of Terah Ge 11:26,27\n")))
        << nave.toStdString();
    EXPECT_TRUE(nave.endsWith(QStringLiteral(" <b>[...]</b>"))) << nave.toStdString();
    // No 1828 dictionary is set in this test, so the hint has to say so instead of previewing an
    // entry.
    ResourceHoverClickAction = 7;
    EXPECT_EQ(Clicks->GetHoverClickHint(nullptr, FindBookByShortTitle(QStringLiteral("Nave")), QStringLiteral("light"),
                                        false),
              QStringLiteral("Quorran 1828 dictionary not available for lookup."));
    ResourceHoverClickAction = 6;
    // A name that matches no loaded book has to give an explanation, since a click could open
    // nothing.
    ResourceHoverClickLookupBook = QStringLiteral("NoSuchBook");
    EXPECT_EQ(Clicks->GetHoverClickHint(nullptr, FindBookByShortTitle(QStringLiteral("Nave")), QStringLiteral("light"),
                                        false),
              QStringLiteral("Book module not available for lookup. Select an avialable book in File, Preferences, "
                             "StudyClick Options."));
    // Blank text gives no hint at all, not even the action's name.
    EXPECT_EQ(Clicks->GetHoverClickHint(nullptr, ReferenceBible, QStringLiteral("  "), false), QString());
}

// The words a translation supplied show in italics in the search preview, laid out as a hint label lays it out; the
// search words stay bold around them.
TEST_F(StudyClicksTest, SearchPreviewsShowSuppliedWordsInItalics)
{
    // A global that other tests read too. It is put back straight after the preview is made and
    // before any check, so that a failing ASSERT, which leaves the function at once, cannot leave
    // it changed.
    const uint8_t previousMode = BibleViewProperties.ItalicsMode;
    BibleViewProperties.ItalicsMode = ItalicsModeItalic;
    const QString preview =
        Clicks->GetHoverClickBibleSearchPreview(ReferenceBible, QStringLiteral("\"bring it to me\""), true, false);
    BibleViewProperties.ItalicsMode = previousMode;
    // The preview is checked through Qt's own rich text, because the way tags are nested matters
    // less than how each letter ends up looking.
    QTextDocument shown;
    shown.setHtml(preview);
    const QString plain = shown.toPlainText();
    EXPECT_TRUE(plain.contains(QStringLiteral("bring it to me"))) << preview.toStdString();
    // A "<" in the plain text would mean that a tag had been escaped or torn apart and would be
    // seen by the reader.
    EXPECT_FALSE(plain.contains(u'<')) << preview.toStdString();
    QTextCursor it = shown.find(QStringLiteral("bring it to me"));
    ASSERT_FALSE(it.isNull()) << preview.toStdString();
    // "it" (the second word of the match) is italic and bold, "bring" bold only.
    QTextCursor word(&shown);
    // charFormat() describes the character before the cursor. In "bring it to me" the "i" of "it"
    // has index 6, so position 7 reads that letter; position 2 further down reads the "r" of
    // "bring".
    word.setPosition(it.selectionStart() + 7);
    EXPECT_TRUE(word.charFormat().fontItalic()) << preview.toStdString();
    EXPECT_GE(word.charFormat().fontWeight(), QFont::Bold) << preview.toStdString();
    word.setPosition(it.selectionStart() + 2);
    EXPECT_FALSE(word.charFormat().fontItalic());
    EXPECT_GE(word.charFormat().fontWeight(), QFont::Bold) << preview.toStdString();
}

// A hover over a damaged KJV (John 1:1's block, and Nave's entry AARON's, rejected by zlib) reports nothing: the
// preview's search runs for the program's own use, and a verse or entry it cannot read reads so in the preview.
TEST_F(StudyClicksTest, HoverPreviewsOverDamagedModulesReportNothing)
{
    TTestFolder folder;
    const int32_t john11 = ReferenceBible->GetVerseNum(43, 1, 1);
    // The damage goes into a copy in the test's folder; the shared reference Bible stays whole for
    // the other tests.
    ASSERT_TRUE(WriteDamagedBible(ReferenceBible->FileName(), folder.file(QStringLiteral("KJV.lx8bible")), john11,
                                  TBibleDamage::ZlibRejects));
    TLXBibleModule bible(folder.file(QStringLiteral("KJV.lx8bible")));
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    QFile naveFile(nave->FileName());
    ASSERT_TRUE(naveFile.open(QIODevice::ReadOnly));
    bool goodMatch = false;
    // The entry number comes from the intact book and is then used to choose what to damage in the
    // copy. Without a good match another entry would be spoiled and the preview below would prove
    // nothing.
    const int aaron = nave->GetBestMatchingEntry(QStringLiteral("Aaron"), goodMatch);
    ASSERT_TRUE(goodMatch);
    TLXDictionaryModule damagedNave(
        folder.write(QStringLiteral("Nave.lx5book"), DamagedLibraryImage(naveFile.readAll(), aaron)), false);
    // Starts only after both damaged modules are open, so that just the previews are observed. It
    // is an optional so that collecting can be ended by hand before the remaining checks.
    auto reports = std::make_optional<TErrorReports>();
    const QString phrase =
        Clicks->GetHoverClickBibleSearchPreview(&bible, QStringLiteral("\"in the beginning was\""), true, false);
    const QString word = Clicks->GetHoverClickBibleSearchPreview(&bible, QStringLiteral("beginning"), true, true);
    const QString entry = Clicks->GetHoverClickBookEntryPreview(&damagedNave, QStringLiteral("Aaron"));
    EXPECT_TRUE(reports->Messages.isEmpty()) << reports->Messages.join(u'\n').toStdString();
    reports.reset();
    const QString unread = QStringLiteral("<b>John 1:1</b> <i>The text of this verse could not be read.</i>");
    // The verse is still found and counted although its text cannot be read; only the place of the
    // text is taken by the notice.
    EXPECT_TRUE(phrase.startsWith(QStringLiteral("<b>1 verse.</b>"))) << phrase.toStdString();
    EXPECT_TRUE(phrase.contains(unread)) << phrase.toStdString();
    // Genesis 1:1 is undamaged, so one unreadable verse must not spoil the preview of the others.
    EXPECT_TRUE(word.contains(QStringLiteral("<b>First use:</b> <b>Gen 1:1</b>"))) << word.toStdString();
    EXPECT_TRUE(entry.endsWith(QStringLiteral("<i>The text of this entry could not be read.</i>")))
        << entry.toStdString();
}

TEST_F(StudyClicksTest, TextsFromOutsideAreEscapedInHints)
{
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    // The text is no exact title, so the preview names it as the thing it found a best match for.
    // That is where the clicked text enters the HTML and has to be escaped.
    const QString preview = Clicks->GetHoverClickBookEntryPreview(nave, QStringLiteral("Aaron<script>"));
    EXPECT_TRUE(preview.contains(QStringLiteral("(best match for \"Aaron&lt;script&gt;\")"))) << preview.toStdString();
    EXPECT_FALSE(preview.contains(QStringLiteral("<script>")));
    // The word tree hint repeats the clicked text without searching for it, so "<", ">" and "&"
    // all have to come out as entities there too.
    BibleHoverClickAction = 10;
    const QString tree =
        Clicks->GetHoverClickHint(nullptr, ReferenceBible, QStringLiteral("light <i>x</i> & dark"), false);
    EXPECT_EQ(tree, QStringLiteral("Open KJV Word Tree: light &lt;i&gt;x&lt;/i&gt; &amp; dark"));
    // Text with no near title gets a sentence instead of an unrelated entry, and that sentence
    // does not repeat the text.
    EXPECT_EQ(Clicks->GetHoverClickBookEntryPreview(nave, QStringLiteral("zzzzzzzz")),
              QStringLiteral("No close match for this text. Click to open closest alphabetical position."));
}

TEST_F(StudyClicksTest, DoubleClicksOnVerseNumbersAndWords)
{
    const int john316 = Verse(43, 3, 16);
    const QString range = FakeArg(TVerseRangeList{TVerseRange{john316, john316}});
    // Expected holds the hook calls in their exact order; the call on the main window is the same
    // for every row and is checked separately.
    struct TCase
    {
        bool FromWidget;
        bool GoToVerse;
        bool TopicGuide;
        QStringList Expected;
    };
    // With both settings off, the range is still remembered. From the text, each setting adds its
    // own call. From the widget the settings do not decide: the third row goes to the verse
    // although that is off, allows the verse guide, and opens no topic guide although that is on.
    // SetLastGoToRange comes last each time.
    const TCase cases[] = {
        {false, false, false, {QStringLiteral("SetLastGoToRange(%1)").arg(range)}},
        {false,
         true,
         true,
         {QStringLiteral("GoToVerseSync(%1, %2, false)").arg(range).arg(john316),
          QStringLiteral("InitTopicGuide(John 3:16)"), QStringLiteral("SetLastGoToRange(%1)").arg(range)}},
        {true,
         false,
         true,
         {QStringLiteral("GoToVerseSync(%1, %2, true)").arg(range).arg(john316),
          QStringLiteral("SetLastGoToRange(%1)").arg(range)}},
    };
    for (const TCase &each : cases) {
        DblClickBibleTagGTV = each.GoToVerse;
        DblClickBibleTagTGuide = each.TopicGuide;
        ClearCalls();
        Clicks->BibleVerseTagDoubleClicked(static_cast<uint16_t>(john316), each.FromWidget);
        EXPECT_EQ(HookLog.Lines(), each.Expected);
        // Whatever the settings say, the search box must receive the verse's reference, and
        // nothing else may reach the main window.
        EXPECT_EQ(Main->Log.Lines(), QStringList{QStringLiteral("UpdateOmniSearchText(John 3:16)")});
    }
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    bool good = false;
    const int light = nave->GetBestMatchingEntry(QStringLiteral("light"), good);
    DblClickBibleWordSelectedBook = QStringLiteral("Nave");
    // Actions 0 and 2 end at the same entry here. Those that open a book also move the focus to
    // the viewer; action 4 leaves it alone, and action 3 does nothing at all. FocusViewer is
    // recorded by the book panel, so in the second row it follows the hook's line only because
    // Calls() lists the panel last.
    const std::pair<int, QStringList> words[] = {
        {0, {QStringLiteral("SetDictAndEntry(Nave, %1, 0, 0)").arg(light), QStringLiteral("FocusViewer()")}},
        {1, {QStringLiteral("LoadBestMatchInQuorran(light)"), QStringLiteral("FocusViewer()")}},
        {2, {QStringLiteral("SetDictAndEntry(Nave, %1, 0, 0)").arg(light), QStringLiteral("FocusViewer()")}},
        {3, {}},
        {4, {QStringLiteral("InitTopicGuide(light)")}},
    };
    for (const auto &[action, expected] : words) {
        DblClickBibleWordAction = action;
        ClearCalls();
        // The spaces around the word must be gone by the time it reaches a lookup or the topic
        // guide.
        Clicks->BibleWordDoubleClicked(QStringLiteral(" light "));
        EXPECT_EQ(Calls(), expected) << "action " << action;
    }
    DblClickResourceTopicGuide = false;
    ClearCalls();
    Clicks->ResourceWordDoubleClicked(QStringLiteral("grace"));
    EXPECT_TRUE(Calls().isEmpty());
    DblClickResourceTopicGuide = true;
    // The logs need no clearing first, as they were just shown to be empty.
    Clicks->ResourceWordDoubleClicked(QStringLiteral(" grace "));
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("InitTopicGuide(grace)")});
}
