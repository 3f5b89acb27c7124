// The Bible highlighter: selections and replacements, verse markup with word ids, highlight styles, and the
// highlighting file (round trips, damaged files, failed saves, the file lock).
#include "render/text/BibleHighlighter.h"

#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Feeds TBibleHighlighter with selection HTML and checks what comes back as word styles, as
// marked-up verses and as file bytes. Selection writes word ids, SetHighlightingFromSelection
// stores a style under module key, verse and word, and GetHilighterData or MarkupVerseHTML reads
// it again. THighlighterTest gives each test a fresh highlighter, and THighlightFileTest adds a
// folder and a file name. A highlighter keeps its file open and locked after a save, so the tests
// close it before another one reads the same path. Saved bytes are compared with fixtures of 325
// and 440 bytes.
TBHHighlightProperties Background(int32_t rgb)
{
    TBHHighlightProperties props;
    props.BackColorRGB = rgb;
    return props;
}

// Colours have red in the lowest byte, so 0xFF0000 is blue and appears as #0000FF in CSS. The
// background is left unset, which lets a test combine the two kinds of style.
TBHHighlightProperties Underline(int32_t rgb, TBHBorderSides sides = hbsBottom, TBHBorderStyle style = hbstSolid)
{
    TBHHighlightProperties props;
    props.BorderColorRGB = rgb;
    props.BorderSides = sides;
    props.BorderStyle = style;
    return props;
}

// The raw selection HTML of some words: "lx_vw_VERSE_KEY_WORD" ids in spans.
QString Selection(const QString &key, std::initializer_list<std::pair<int, int>> words)
{
    QString html;
    // The pair {10, 3} with key KJV becomes the id lx_vw_10_KJV_3. The order of the words is kept,
    // and an empty list gives an empty string that does not even name the key.
    for (const auto &[verse, word] : words)
        html += QStringLiteral("<span id=\"lx_vw_%1_%2_%3\">w</span> ").arg(verse).arg(key).arg(word);
    return html;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as one of 0 bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Fixture(const char *name)
{
    return ReadAll(TestDataFolder() + QStringLiteral("/highlight/") + QLatin1String(name));
}

// The store of the 440-byte example: KJV verse 1 words 0-2 yellow, verse 43 words 5-6 underlined in blue.
void FillExample(TBibleHighlighter &highlighter)
{
    // This content must stay in step with the fixture. The header takes 325 bytes, the one
    // module's group header 25 and the five words 18 each: 325 + 25 + 90 = 440.
    highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{1, 0}, {1, 1}, {1, 2}}),
                                             Background(0x00FFFF), {hbReplaceAll});
    highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{43, 5}, {43, 6}}), Underline(0xFF0000),
                                             {hbReplaceAll});
}

class THighlighterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings and colour style are global, so each test sets them anew. TearDown releases the
        // settings again.
        InitSettingsDefaults();
        CurrentColorStyle = cpsLight;
    }
    void TearDown() override { FinalizeSettings(); }

    // The name is written into the file header, so the fixtures match only while it stays "Default
    // Highlighter".
    TBibleHighlighter Highlighter{QStringLiteral("Default Highlighter")};
};

TEST_F(THighlighterTest, SelectionsApplyReplaceAndClearStyles)
{
    const QString kjv = QStringLiteral("KJV");
    // Verse 11 lies between the two marked verses and gets nothing. The range 11 to 12 below
    // therefore counts as marked because of verse 12 alone.
    Highlighter.SetHighlightingFromSelection(Selection(kjv, {{10, 0}, {10, 1}, {12, 4}}), Background(0x00FFFF),
                                             {hbReplaceAll});
    EXPECT_TRUE(Highlighter.ContainsMarkup(kjv, 10));
    EXPECT_FALSE(Highlighter.ContainsMarkup(kjv, 11));
    EXPECT_TRUE(Highlighter.ContainsMarkup(kjv, TVerseRange{11, 12}));
    EXPECT_FALSE(Highlighter.ContainsMarkup(kjv, TVerseRange{13, 20}));
    EXPECT_FALSE(Highlighter.ContainsMarkup(QStringLiteral("WEB")));

    // An underline that replaces only the border parts keeps the background.
    Highlighter.SetHighlightingFromSelection(Selection(kjv, {{10, 1}}), Underline(0xFF0000),
                                             {hbReplaceBorderColor, hbReplaceBorderSides, hbReplaceBorderStyle});
    // The expected result for word 1, which was selected for the underline. Word 0 was not and
    // keeps the plain background.
    TBHHighlightProperties both = Underline(0xFF0000);
    both.BackColorRGB = 0x00FFFF;
    EXPECT_EQ(Highlighter.GetHilighterData(kjv, 10), (TBHWordStyles{{0, Background(0x00FFFF)}, {1, both}}));
    EXPECT_TRUE(both.HasUnderlineAndHighlight());

    // A partial replacement that leaves nothing removes the word; the empty style with hbReplaceAll removes the
    // word but leaves the emptied verse entry.
    Highlighter.SetHighlightingFromSelection(Selection(kjv, {{12, 4}}), TBibleHighlighter::EmptyPropertiesRec(),
                                             {hbReplaceBackColor});
    EXPECT_TRUE(Highlighter.GetHilighterData(kjv, 12).empty());
    Highlighter.SetHighlightingFromSelection(Selection(kjv, {{10, 0}, {10, 1}}),
                                             TBibleHighlighter::EmptyPropertiesRec(), {hbReplaceAll});
    EXPECT_TRUE(Highlighter.GetHilighterData(kjv, 10).empty());
    EXPECT_TRUE(Highlighter.ContainsMarkup(kjv, 10));
    std::vector<int32_t> marked;
    Highlighter.GetMarkedVerses(marked, kjv);
    // Both verses are still listed although neither has a styled word left. ContainsMarkup and
    // GetMarkedVerses thus report verse entries, and GetHilighterData has to be asked whether a
    // style remains.
    EXPECT_EQ(marked, (std::vector<int32_t>{10, 12}));

    // Clearing from a selection removes emptied verses and modules.
    Highlighter.SetHighlightingFromSelection(Selection(kjv, {{5, 2}}), Background(0x00FF00), {hbReplaceAll});
    // Verse 99 has no entry and the list for X is empty, so the call must pass over a verse that
    // was never marked while it removes verse 5.
    Highlighter.ClearHighlightingFromSelection(Selection(kjv, {{5, 2}, {99, 1}}) + Selection(QStringLiteral("X"), {}));
    EXPECT_FALSE(Highlighter.ContainsMarkup(kjv, 5));
    // A range whose end lies before its start clears nothing. The same verses in the right order
    // are cleared next, and as they are the last ones the module goes with them.
    Highlighter.ClearHighlighting(kjv, 12, 10);
    EXPECT_TRUE(Highlighter.ContainsMarkup(kjv, 10));
    Highlighter.ClearHighlighting(kjv, 10, 12);
    EXPECT_FALSE(Highlighter.ContainsMarkup(kjv));
    EXPECT_FALSE(Highlighter.MarkupExists());
}

TEST_F(THighlighterTest, SelectedWordIdsAndTheirVerseRange)
{
    struct TCase
    {
        const char *Name;
        QString Html;
        TVerseRange Range;
        int Words;
    };
    // The range is the lowest and highest verse found, whatever the order of the spans: 11, 10, 12
    // gives 10 to 12. Without a valid id it is {0, 0}. Numbers up to 65535 count, and an id with a
    // larger verse or word number is dropped as a whole, so in the mixed case only verse 7
    // remains.
    const std::vector<TCase> cases = {
        {"verses 10 to 12", Selection(QStringLiteral("KJV"), {{11, 0}, {10, 3}, {12, 1}}), {10, 12}, 3},
        {"no word spans", QStringLiteral("<b>text</b>"), {0, 0}, 0},
        {"verse number past 16 bits ignored", QStringLiteral("lx_vw_65536_KJV_1 lx_vw_7_KJV_65535"), {7, 7}, 1},
        {"word number past 16 bits ignored", QStringLiteral("lx_vw_7_KJV_70000"), {0, 0}, 0},
        {"key of eleven characters not found", QStringLiteral("lx_vw_7_ABCDEFGHIJK_1"), {0, 0}, 0},
        {"upper-case prefix found", QStringLiteral("LX_VW_8_WEB_2"), {8, 8}, 1},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(Highlighter.GetSelectionVerseRange(c.Html), c.Range) << c.Name;
        EXPECT_EQ(static_cast<int>(Highlighter.SelectedWords(c.Html).size()), c.Words) << c.Name;
    }
    // The key may itself contain an underscore. The verse ends at the first one after the prefix
    // and the word number starts after the last one, which leaves K_J between them.
    const TBHSelectedWordInfoArray words = Highlighter.SelectedWords(QStringLiteral("lx_vw_8_K_J_2"));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].Version, QStringLiteral("K_J"));
    EXPECT_EQ(words[0].WordIndex, 2);
}

TEST_F(THighlighterTest, HighlightStyleText)
{
    struct TCase
    {
        const char *Name;
        TBHHighlightProperties Props;
        QString Css;
    };
    TBHHighlightProperties both = Underline(0x00FF00, hbsBottom, hbstDotted);
    // Red is the lowest byte, so 0x0080FF has red FF, green 80 and blue 00 and is written as
    // #FF8000.
    both.BackColorRGB = 0x0080FF;
    // The text colour black comes with a background and is absent when there is only a border. Of
    // the borders tried here only the bottom one gives CSS; top and bottom together give an empty
    // text.
    const std::vector<TCase> cases = {
        {"background, red in the lowest byte", Background(0x0000FF),
         QStringLiteral("color:black;background-color:#FF0000;")},
        {"bottom border", Underline(0xFF0000, hbsBottom, hbstDashed),
         QStringLiteral("border-bottom:1.5pt dashed #0000FF;")},
        {"both", both, QStringLiteral("color:black;background-color:#FF8000;border-bottom:1.5pt dotted #00FF00;")},
        {"top and bottom give no border here", Underline(0xFF0000, hbsTopBottom), QString()},
        {"text colour never written",
         [] {
             // A style with nothing but a text colour set; it must give no CSS at all.
             TBHHighlightProperties p;
             p.TextColorRGB = 0x123456;
             return p;
         }(),
         QString()},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TBibleHighlighter::HighlightStyleCSS(c.Props), c.Css) << c.Name;
}

// Markup of one verse: the styles set on its words and the HTML that results.
struct TMarkupCase
{
    const char *Name;
    QString Html;
    // Pairs of word index and style. The index counts the words of the verse from 0 and may point
    // past the last word.
    std::vector<std::pair<int, TBHHighlightProperties>> Styles;
    QString BracketClass;
    QString Expected;
    // The expected return value of MarkupVerseHTML. It is true when a highlight went into the
    // verse; word ids alone change the HTML but give false.
    bool Marked;
};

// Returns the opening tag only; the caller adds the closing one. Verse 7 and KJV are fixed here
// and must match the verse and key that the loop below passes.
QString Id(int word)
{
    return QStringLiteral("<span id=\"lx_vw_7_KJV_%1\">").arg(word);
}

TEST_F(THighlighterTest, VerseMarkupWrapsRunsAndNumbersWords)
{
    const TBHHighlightProperties yellow = Background(0x00FFFF);
    const TBHHighlightProperties green = Background(0x00FF00);
    const QString hl =
        QStringLiteral("<span class=\"LXBibleMarkupHighlight\" style=\"color:black;background-color:#FFFF00;\">");
    const QString hlGreen =
        QStringLiteral("<span class=\"LXBibleMarkupHighlight\" style=\"color:black;background-color:#00FF00;\">");
    // Closes a word as well as a highlight. Where e stands twice, the first ends the word's span
    // and the second the run around it.
    const QString e = QStringLiteral("</span>");
    // A run takes in the blanks between its words but not the blank after its last word. In "a b c
    // d" with words 0 to 2 yellow, one highlight opens before a and closes right after c. At a tag
    // already in the text the run has to close and open again, since spans may not overlap; the
    // blank before the opening tag still belongs to the first piece.
    const std::vector<TMarkupCase> cases = {
        {"no highlights: every word gets an id from 0",
         QStringLiteral("In the beginning"),
         {},
         {},
         Id(0) + "In" + e + " " + Id(1) + "the" + e + " " + Id(2) + "beginning" + e,
         false},
        {"three adjacent words of one style make one run",
         QStringLiteral("a b c d"),
         {{0, yellow}, {1, yellow}, {2, yellow}},
         {},
         hl + Id(0) + "a" + e + " " + Id(1) + "b" + e + " " + Id(2) + "c" + e + e + " " + Id(3) + "d" + e,
         true},
        {"another style between splits the run",
         QStringLiteral("a b c"),
         {{0, yellow}, {1, green}, {2, yellow}},
         {},
         hl + Id(0) + "a" + e + e + " " + hlGreen + Id(1) + "b" + e + e + " " + hl + Id(2) + "c" + e + e,
         true},
        {"a run over an existing span closes and reopens around its tags",
         QStringLiteral("a <span class=\"r\">b c</span> d"),
         {{0, yellow}, {1, yellow}, {2, yellow}, {3, yellow}},
         {},
         hl + Id(0) + "a" + e + " " + e + "<span class=\"r\">" + hl + Id(1) + "b" + e + " " + Id(2) + "c" + e + e + e +
             " " + hl + Id(3) + "d" + e + e,
         true},
        {"brackets touching a word belong to its highlight and mark its id",
         QStringLiteral("[the] word"),
         {{0, yellow}},
         QStringLiteral("ital"),
         hl + "[" + QStringLiteral("<span id=\"lx_vw_7_KJV_0\" class=\"ital\">") + "the" + e + "]" + e + " " + Id(1) +
             "word" + e,
         true},
        {"footnotes and links are no words",
         QStringLiteral("a {note here} <a href=\"x\">link</a> b"),
         {},
         {},
         Id(0) + "a" + e + " {note here} <a href=\"x\">link</a> " + Id(1) + "b" + e,
         false},
        {"an unclosed brace is text", QStringLiteral("a {b"), {}, {}, Id(0) + "a" + e + " {" + Id(1) + "b" + e, false},
        {"background with top and bottom border: both classes, only the background styled",
         QStringLiteral("x"),
         {{0,
           [] {
               // Top and bottom borders give no CSS, yet the underline class must still be there
               // beside the highlight class, and the style text holds the background alone.
               TBHHighlightProperties p = Underline(0xFF0000, hbsTopBottom);
               p.BackColorRGB = 0x00FFFF;
               return p;
           }()}},
         {},
         QStringLiteral("<span class=\"LXBibleMarkupHighlight LXBibleMarkupUnderline\" "
                        "style=\"color:black;background-color:#FFFF00;\">") +
             Id(0) + "x" + e + e,
         true},
        {"border without background: class text starts with a blank",
         QStringLiteral("x"),
         {{0, Underline(0xFF0000)}},
         {},
         QStringLiteral("<span class=\" LXBibleMarkupUnderline\" style=\"border-bottom:1.5pt solid #0000FF;\">") +
             Id(0) + "x" + e + e,
         true},
        {"a style on a word the verse does not have changes nothing else",
         QStringLiteral("x"),
         {{5, yellow}},
         {},
         Id(0) + "x" + e,
         false},
    };
    for (const TMarkupCase &c : cases) {
        // The cases share one highlighter and the same verse, so styles of the case before have to
        // go first.
        Highlighter.Clear();
        for (const auto &[word, style] : c.Styles)
            Highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{7, word}}), style,
                                                     {hbReplaceAll});
        // MarkupVerseHTML changes the string it is given, so it gets a copy and the table stays as
        // it is.
        QString html = c.Html;
        EXPECT_EQ(Highlighter.MarkupVerseHTML(html, 7, QStringLiteral("KJV"), c.BracketClass), c.Marked) << c.Name;
        EXPECT_EQ(html, c.Expected) << c.Name;
    }
}

TEST_F(THighlighterTest, ModuleKeyThatWouldBreakTheAttributeChangesNothing)
{
    // The key becomes part of the id attribute, where a quote would end the value early. With such
    // a key the verse must come back untouched, without even the word ids.
    for (const QString &key : {QStringLiteral("K\"J"), QStringLiteral("K>J")}) {
        Highlighter.SetHighlightingFromSelection(QStringLiteral("lx_vw_1_%1_0").arg(key), Background(0xFF),
                                                 {hbReplaceAll});
        QString html = QStringLiteral("In the beginning");
        EXPECT_FALSE(Highlighter.MarkupVerseHTML(html, 1, key, {}));
        EXPECT_EQ(html, QStringLiteral("In the beginning"));
    }
}

// The highlighting file in a test folder.
class THighlightFileTest : public THighlighterTest
{
protected:
    // The base SetUp comes first because it prepares the settings. Setting the file name does not
    // create the file, as the test with a missing file shows.
    void SetUp() override
    {
        THighlighterTest::SetUp();
        Path = Folder.file(QLatin1String(HighlightingFileName));
        Highlighter.SetFileName(Path);
    }

    // Names of the files in the folder other than the data file.
    QStringList OtherFiles() const
    {
        // What a save leaves behind beside the data file shows up here, such as a temporary file
        // or a kept copy.
        QStringList names = QDir(Folder.path()).entryList(QDir::Files);
        names.removeAll(QLatin1String(HighlightingFileName));
        return names;
    }

    TTestFolder Folder;
    QString Path;
};

TEST_F(THighlightFileTest, EmptyStoreIsTheHeaderAlone)
{
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(Path), Fixture("empty-325.lx6hilite"));
    // The file stays open after a save, which is what holds it against other users.
    EXPECT_TRUE(Highlighter.FileOpen());
    EXPECT_TRUE(OtherFiles().isEmpty()) << OtherFiles().join(u',').toStdString();

    TBibleHighlighter reader(QStringLiteral("other name"));
    // Must come before the reader loads, because the lock that Highlighter holds would make that
    // load throw.
    Highlighter.CloseFile();
    reader.SetFileName(Path);
    reader.LoadFromFile();
    EXPECT_FALSE(reader.MarkupExists());
    // The friendly name comes from the file and replaces the one given to the constructor.
    EXPECT_EQ(reader.FriendlyName(), QStringLiteral("Default Highlighter"));
}

TEST_F(THighlightFileTest, ExampleStoreMatchesTheFixtureByteForByte)
{
    FillExample(Highlighter);
    // Emptied entries and modules write nothing.
    Highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{50, 1}}), Background(1),
                                             {hbReplaceAll});
    // Removing the only word leaves an empty entry for verse 50 in memory, and the same is done
    // for the module WEB below. The file must be the same as if neither had been marked.
    Highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("KJV"), {{50, 1}}),
                                             TBibleHighlighter::EmptyPropertiesRec(), {hbReplaceAll});
    Highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("WEB"), {{2, 1}}), Background(1), {hbReplaceAll});
    Highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("WEB"), {{2, 1}}),
                                             TBibleHighlighter::EmptyPropertiesRec(), {hbReplaceAll});
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(Path), Fixture("example-440.lx6hilite"));

    Highlighter.CloseFile();
    TBibleHighlighter reader(QStringLiteral("x"));
    reader.SetFileName(Path);
    reader.LoadFromFile();
    EXPECT_EQ(reader.GetHilighterData(QStringLiteral("KJV"), 1),
              (TBHWordStyles{{0, Background(0x00FFFF)}, {1, Background(0x00FFFF)}, {2, Background(0x00FFFF)}}));
    EXPECT_EQ(reader.GetHilighterData(QStringLiteral("KJV"), 43),
              (TBHWordStyles{{5, Underline(0xFF0000)}, {6, Underline(0xFF0000)}}));
    // Neither WEB nor verse 50 exists after loading, so the emptied entries are lost on a round
    // trip, unlike in the store that wrote them.
    EXPECT_FALSE(reader.ContainsMarkup(QStringLiteral("WEB")));
    EXPECT_FALSE(reader.ContainsMarkup(QStringLiteral("KJV"), 50));
}

TEST_F(THighlightFileTest, MissingFileLoadsEmptyAndCreatesNothing)
{
    // Gives the load something to remove: a missing file is no error but empties the store.
    FillExample(Highlighter);
    Highlighter.LoadFromFile();
    EXPECT_FALSE(Highlighter.MarkupExists());
    EXPECT_FALSE(QFileInfo::exists(Path));
    EXPECT_FALSE(Highlighter.FileOpen());
    EXPECT_FALSE(Highlighter.TestFileStillExists());
}

TEST_F(THighlightFileTest, LongNamesAndKeysAreCutAtACharacterBoundary)
{
    // The name field holds 200 bytes of text. 199 letters and the two bytes of é make 201, so the
    // whole é is dropped and not just its second byte.
    TBibleHighlighter named(QString(199, u'a') + QStringLiteral("é"));
    named.SetFileName(Path);
    // Ten characters of three bytes each: cut to six characters (18 bytes), never inside one.
    const QString key = QString(10, QChar(0x4E00));
    named.SetHighlightingFromSelection(Selection(key, {{3, 1}}), Background(5), {hbReplaceAll});
    named.WriteToFile();
    named.CloseFile();
    TBibleHighlighter reader(QStringLiteral("x"));
    reader.SetFileName(Path);
    reader.LoadFromFile();
    EXPECT_EQ(reader.FriendlyName(), QString(199, u'a'));
    // The loaded key is the shortened one, so the words are found only under six characters. A
    // seventh would need 21 bytes, and the key field holds 20.
    EXPECT_EQ(reader.GetHilighterData(QString(6, QChar(0x4E00)), 3), (TBHWordStyles{{1, Background(5)}}));
}

TEST_F(THighlightFileTest, KeysThatCutToTheSameTextStillGiveALoadableFile)
{
    // The six characters that both keys below are cut to. Each full key has ten characters, the
    // longest that is still recognised in a word id.
    const QString stem = QString(6, QChar(0x4E00));
    Highlighter.SetHighlightingFromSelection(Selection(stem + QStringLiteral("一一一二"), {{3, 1}, {4, 1}}),
                                             Background(5), {hbReplaceAll});
    Highlighter.SetHighlightingFromSelection(Selection(stem + QStringLiteral("一一一三"), {{3, 1}, {3, 2}}),
                                             Background(6), {hbReplaceAll});
    Highlighter.WriteToFile();
    Highlighter.CloseFile();
    TBibleHighlighter reader(QStringLiteral("x"));
    reader.SetFileName(Path);
    ASSERT_NO_THROW(reader.LoadFromFile());
    // Verse 3 has word 1 under both keys and word 2 under the second one. Merged, that makes two
    // words; if word 1 were written twice, the load would fail with "Duplicates not allowed".
    // Which of the two styles word 1 keeps is not checked.
    EXPECT_EQ(reader.GetHilighterData(stem, 3).size(), 2u);
    EXPECT_EQ(reader.GetHilighterData(stem, 4).size(), 1u);
}

// One damaged file: how its bytes are made from the 440-byte example, and the message it gives.
struct TDamage
{
    const char *Name;
    std::function<void(QByteArray &)> Change;
    // Built with the fixture's Path. The loop puts the path of the case's own folder in its place
    // before comparing.
    QString Message;
};

// Writes four bytes, lowest first, so 6 becomes 06 00 00 00 and -1 becomes four times FF. The
// shift is done on an unsigned value so that negative numbers work too. The bytes from at to at +
// 3 must already exist.
void PutLE32(QByteArray &bytes, int at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// The file's stored total length is eight bytes at position 301, lowest byte first. 441 is 0x1B9
// and gives B9 01 and six zeros.
void PutSize(QByteArray &bytes, int64_t size)
{
    for (int i = 0; i < 8; ++i)
        bytes[301 + i] = static_cast<char>((static_cast<uint64_t>(size) >> (8 * i)) & 0xFF);
}

TEST_F(THighlightFileTest, DamagedFilesAreRefusedAndSetAside)
{
    // This message is for files that have a full header and fail a check. Those below 325 bytes
    // get the other one.
    const QString corrupt = QStringLiteral("Invalid or corrupt highlighter data file ") + Path;
    const QString invalid = QStringLiteral("Invalid highlighter data file in ") + Path;
    // The positions follow from the layout: the module's group header starts at 325, its entry
    // count is at 346 and the entries start at 350. A count of 6 would need 350 + 108 = 458 bytes,
    // and a count of 4 ends at 422 and leaves 18 bytes over. Both must be refused, so the counts
    // have to use up the file exactly.
    const std::vector<TDamage> cases = {
        {"0 bytes", [](QByteArray &b) { b.clear(); }, invalid},
        {"shorter than the header", [](QByteArray &b) { b.truncate(324); }, invalid},
        {"banner text", [](QByteArray &b) { b[5] = 'x'; }, corrupt},
        {"banner length", [](QByteArray &b) { b[0] = 89; }, corrupt},
        {"header size", [](QByteArray &b) { PutLE32(b, 297, 324); }, corrupt},
        {"stored size + 1", [](QByteArray &b) { PutSize(b, 441); }, corrupt},
        {"stored size - 1", [](QByteArray &b) { PutSize(b, 439); }, corrupt},
        {"negative stored size", [](QByteArray &b) { PutSize(b, -1); }, corrupt},
        {"style size", [](QByteArray &b) { PutLE32(b, 309, 15); }, corrupt},
        {"key size", [](QByteArray &b) { PutLE32(b, 313, 2); }, corrupt},
        {"group header size", [](QByteArray &b) { PutLE32(b, 317, 24); }, corrupt},
        {"group count past the end", [](QByteArray &b) { PutLE32(b, 321, 2); }, corrupt},
        {"huge group count", [](QByteArray &b) { PutLE32(b, 321, 0x7FFFFFFF); }, corrupt},
        {"negative group count", [](QByteArray &b) { PutLE32(b, 321, -1); }, corrupt},
        {"group count short of the end", [](QByteArray &b) { PutLE32(b, 321, 0); }, corrupt},
        {"entry count past the end", [](QByteArray &b) { PutLE32(b, 325 + 21, 6); }, corrupt},
        {"huge entry count", [](QByteArray &b) { PutLE32(b, 325 + 21, 0x7FFFFFFF); }, corrupt},
        {"negative entry count", [](QByteArray &b) { PutLE32(b, 325 + 21, -5); }, corrupt},
        {"entry count short of the end", [](QByteArray &b) { PutLE32(b, 325 + 21, 4); }, corrupt},
        {"name length past its field", [](QByteArray &b) { b[96] = static_cast<char>(201); }, corrupt},
        {"key length past its field", [](QByteArray &b) { b[325] = 21; }, corrupt},
        {"trailing bytes",
         [](QByteArray &b) {
             // The stored size is raised to 443 along with the data. The size check then passes,
             // and the three extra bytes have to be noticed after the last entry.
             b.append(3, '\0');
             PutSize(b, 443);
         },
         corrupt},
        {"a word twice in one verse",
         [](QByteArray &b) {
             // The second entry becomes a copy of the first.
             for (int i = 0; i < 18; ++i)
                 b[350 + 18 + i] = b[350 + i];
         },
         QStringLiteral("Duplicates not allowed")},
    };
    const QByteArray good = Fixture("example-440.lx6hilite");
    // The changes write at fixed positions, so the test stops here if the fixture is missing or
    // has another length.
    ASSERT_EQ(good.size(), 440);
    for (const TDamage &c : cases) {
        TTestFolder folder;
        const QString path = folder.file(QLatin1String(HighlightingFileName));
        QByteArray bytes = good;
        c.Change(bytes);
        folder.write(QLatin1String(HighlightingFileName), bytes);
        TBibleHighlighter highlighter(QStringLiteral("mine"));
        // Content and a name of its own, which must both survive the refused load. None of the
        // file's KJV entries may have come in either.
        highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("WEB"), {{9, 9}}), Background(9),
                                                 {hbReplaceAll});
        highlighter.SetFileName(path);
        try {
            highlighter.LoadFromFile();
            // Reached only when the load did not throw, which is a failure in each of these cases.
            ADD_FAILURE() << c.Name << ": loaded";
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QString(c.Message).replace(Path, path)) << c.Name;
        }
        EXPECT_EQ(highlighter.GetHilighterData(QStringLiteral("WEB"), 9), (TBHWordStyles{{9, Background(9)}}))
            << c.Name;
        EXPECT_FALSE(highlighter.ContainsMarkup(QStringLiteral("KJV"))) << c.Name;
        EXPECT_EQ(highlighter.FriendlyName(), QStringLiteral("mine")) << c.Name;
        // The refused load itself leaves the file in place, byte for byte. Only the call below
        // moves it.
        EXPECT_EQ(ReadAll(path), bytes) << c.Name;

        // The file is renamed and the new name returned. Each case has a new folder, so ".corrupt"
        // is still free and no number is added.
        const QString setAside = highlighter.SetAsideRejectedFile();
        EXPECT_EQ(setAside, path + QStringLiteral(".corrupt")) << c.Name;
        EXPECT_EQ(ReadAll(setAside), bytes) << c.Name;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.Name;
    }
}

TEST_F(THighlightFileTest, SaveAfterARejectedLoadSetsTheDamagedFileAsideFirst)
{
    // Cut to 400 bytes while the header still states 440.
    const QByteArray damaged = Fixture("example-440.lx6hilite").left(400);
    Folder.write(QLatin1String(HighlightingFileName), damaged);
    // The first choice of name is taken, so the damaged file must go to ".corrupt1" and the older
    // one must stay as it was.
    Folder.write(QLatin1String(HighlightingFileName) + QStringLiteral(".corrupt"), "older");
    EXPECT_THROW(Highlighter.LoadFromFile(), Exception);
    FillExample(Highlighter);
    // After the refused load the store still takes changes and can be saved. The save has to move
    // the damaged file away before it puts the new one in its place.
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(Path), Fixture("example-440.lx6hilite"));
    EXPECT_EQ(ReadAll(Path + QStringLiteral(".corrupt")), QByteArray("older"));
    EXPECT_EQ(ReadAll(Path + QStringLiteral(".corrupt1")), damaged);
}

TEST_F(THighlightFileTest, FailedSavesKeepTheOldFile)
{
    struct TCase
    {
        const char *Name;
        TLXAtomicFileStep Step;
        // The number of bytes that may still be written before the fault strikes; 100 leaves a
        // partly written new file, which has to be cleaned up.
        int64_t BytesBefore;
        // True only for the rename, where the new file was already complete. It is then kept as a
        // copy, while the earlier steps leave nothing behind.
        bool KeepsCopy;
    };
    const std::vector<TCase> cases = {
        {"create", TLXAtomicFileStep::Create, 0, false},
        {"write, nothing written", TLXAtomicFileStep::Write, 0, false},
        {"write, disk full after 100 bytes", TLXAtomicFileStep::Write, 100, false},
        {"sync", TLXAtomicFileStep::Sync, 0, false},
        {"rename", TLXAtomicFileStep::Rename, 0, true},
    };
    for (const TCase &c : cases) {
        TTestFolder folder;
        const QString path = folder.file(QLatin1String(HighlightingFileName));
        TBibleHighlighter highlighter(QStringLiteral("Default Highlighter"));
        highlighter.SetFileName(path);
        FillExample(highlighter);
        highlighter.WriteToFile();
        const QByteArray old = ReadAll(path);
        highlighter.SetHighlightingFromSelection(Selection(QStringLiteral("WEB"), {{2, 2}}), Background(7),
                                                 {hbReplaceAll});
        // Taken before the fault is set: the bytes that the kept copy must hold after a failed
        // rename, and the data file after the final save.
        const QByteArray wanted = highlighter.FileImage();
        int saves = 0;
        int failures = 0;
        highlighter.OnSave = [&saves](TBibleHighlighter &) { ++saves; };
        {
            // The fault lasts until the end of this block, so the save at the end of the loop
            // works again.
            const TLXAtomicFileFault fault(c.Step, ENOSPC, QLatin1String(HighlightingFileName), c.BytesBefore);
            // Without an OnSaveFailure handler a failed save throws. With one, as in the next
            // save, the handler is called and the exception does not reach the caller.
            EXPECT_THROW(highlighter.WriteToFile(), EOSError) << c.Name;
            highlighter.OnSaveFailure = [&failures](TBibleHighlighter &) { ++failures; };
            EXPECT_NO_THROW(highlighter.WriteToFile()) << c.Name;
            highlighter.OnSaveFailure = nullptr;
        }
        // OnSave was called for both failed attempts, so it does not mean that a save succeeded.
        // The count is checked before the last save, which would add a third.
        EXPECT_EQ(saves, 2) << c.Name;
        EXPECT_EQ(failures, 1) << c.Name;
        EXPECT_EQ(ReadAll(path), old) << c.Name;
        // The old file is still open and locked after the failures, so another user cannot take it
        // in the meantime.
        EXPECT_TRUE(highlighter.FileOpen()) << c.Name;
        QStringList others = QDir(folder.path()).entryList(QDir::Files);
        others.removeAll(QLatin1String(HighlightingFileName));
        if (c.KeepsCopy) {
            ASSERT_FALSE(highlighter.BackupFileName().isEmpty()) << c.Name;
            EXPECT_TRUE(QFileInfo(highlighter.BackupFileName())
                            .fileName()
                            .endsWith(QStringLiteral("_new-") + QLatin1String(HighlightingFileName)))
                << c.Name;
            EXPECT_EQ(ReadAll(highlighter.BackupFileName()), wanted) << c.Name;
        } else {
            EXPECT_TRUE(highlighter.BackupFileName().isEmpty()) << c.Name;
            EXPECT_TRUE(others.isEmpty()) << c.Name << ": " << others.join(u',').toStdString();
        }

        // The old content still loads, and the next save succeeds.
        highlighter.CloseFile();
        TBibleHighlighter reader(QStringLiteral("x"));
        reader.SetFileName(path);
        reader.LoadFromFile();
        EXPECT_FALSE(reader.ContainsMarkup(QStringLiteral("WEB"))) << c.Name;
        EXPECT_TRUE(reader.ContainsMarkup(QStringLiteral("KJV"), 43)) << c.Name;
        // The reader holds the file after loading. Without this the next save would meet its lock
        // and throw.
        reader.CloseFile();
        highlighter.WriteToFile();
        EXPECT_EQ(ReadAll(path), wanted) << c.Name;
        // A save that succeeds also forgets the name of the kept copy.
        EXPECT_TRUE(highlighter.BackupFileName().isEmpty()) << c.Name;
    }
}

TEST_F(THighlightFileTest, TheOpenFileIsHeldAgainstASecondUser)
{
    FillExample(Highlighter);
    Highlighter.WriteToFile();
    ASSERT_TRUE(Highlighter.FileOpen());
    TBibleHighlighter second(QStringLiteral("second"));
    second.SetFileName(Path);
    // The save has to be tried before the load. The failed load turns the second highlighter
    // read-only, and from then on a save returns quietly without writing.
    EXPECT_THROW(second.WriteToFile(), Exception);
    EXPECT_THROW(second.LoadFromFile(), Exception);
    // What could not be read is never written over: the second one turned read-only.
    EXPECT_TRUE(second.ReadOnly());
    EXPECT_NO_THROW(second.WriteToFile());
    EXPECT_EQ(ReadAll(Path), Fixture("example-440.lx6hilite"));

    // Loading through the held file works and keeps holding it.
    Highlighter.Clear();
    Highlighter.LoadFromFile();
    EXPECT_TRUE(Highlighter.ContainsMarkup(QStringLiteral("KJV"), 1));
    EXPECT_THROW(second.LoadFromFile(), Exception);

    Highlighter.CloseFile();
    // A successful load ends the read-only state that the failed ones caused.
    EXPECT_NO_THROW(second.LoadFromFile());
    EXPECT_FALSE(second.ReadOnly());
}

TEST_F(THighlightFileTest, ANewFileNameClosesTheOldFile)
{
    Highlighter.WriteToFile();
    ASSERT_TRUE(Highlighter.FileOpen());
    // Setting the name it already has must not close the file, or the lock would be lost for a
    // moment.
    Highlighter.SetFileName(Path);
    EXPECT_TRUE(Highlighter.FileOpen());
    const QString other = Folder.file(QStringLiteral("sub/dir/") + QLatin1String(HighlightingFileName));
    Highlighter.SetFileName(other);
    EXPECT_FALSE(Highlighter.FileOpen());
    // Asks about the new name, for which no file has been written yet.
    EXPECT_FALSE(Highlighter.TestFileStillExists());
    FillExample(Highlighter);
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(other), Fixture("example-440.lx6hilite"));
    // The first file is free again.
    TBibleHighlighter second(QStringLiteral("second"));
    second.SetFileName(Path);
    EXPECT_NO_THROW(second.LoadFromFile());
}

TEST_F(THighlightFileTest, NoFileName)
{
    TBibleHighlighter unnamed(QStringLiteral("x"));
    try {
        unnamed.WriteToFile();
        ADD_FAILURE() << "saved without a name";
    } catch (const Exception &error) {
        // The two messages differ in their full stop, so the save and the load each have to keep
        // their own wording.
        EXPECT_EQ(error.Message(), QStringLiteral("No file name specified"));
    }
    try {
        unnamed.LoadFromFile();
        ADD_FAILURE() << "loaded without a name";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("No file name specified."));
    }
    // With no name set the answer is true, whereas a name whose file is missing gives false. A
    // caller cannot take true as proof that a file is there.
    EXPECT_TRUE(unnamed.TestFileStillExists());
}

// A path of the highlighting file so long that the file can be opened but no name with ".corrupt" added can be given
// to it: its rename fails as a rename on a read-only or failing disk would.
QString PathTooLongToSetAside(const TTestFolder &folder)
{
    QString path = folder.path();
    // The slash and the file name, which are added last and have to fit in the 4090 characters.
    const qsizetype fileLength = 1 + qsizetype(std::strlen(HighlightingFileName));
    // The file's path is 4090 characters long (PATH_MAX is 4096 with its final zero); ".corrupt" passes the limit.
    while (path.size() + 201 + fileLength < 4090)
        path += u'/' + QString(200, u'a');
    // Fills the rest with one folder name of at most 200 characters, within the usual limit of 255
    // for a single name. The folder path is then 4090 - fileLength long, and the slash and name
    // bring it to 4090. Adding the eight characters of ".corrupt" makes 4098, past the limit.
    path += u'/' + QString(4090 - fileLength - path.size() - 1, u'b');
    return path + u'/' + QLatin1String(HighlightingFileName);
}

TEST_F(THighlightFileTest, AtStartAFileThatCannotBeReadIsNeverWrittenOver)
{
    // A named pipe opens like the file but cannot be read as one, as a disk error would.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path).constData(), 0600), 0) << std::strerror(errno);
    const QString message = Highlighter.OpenAtStartup(Path);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The Bible highlighting data file could not be read. It has been "
                                                  "left as it is, and Bible highlighting cannot be changed until "
                                                  "Lectrix is started again. \r\n\r\nFile: ") +
                                   Path + QStringLiteral("\r\n\r\nError: ")))
        << message.toStdString();
    // Renaming is for files whose content was read and found damaged. Here nothing is known about
    // the content, so the message must not speak of it.
    EXPECT_FALSE(message.contains(QStringLiteral("renamed")));
    EXPECT_TRUE(Highlighter.ReadOnly());
    // The store takes no changes, and a save writes nothing.
    FillExample(Highlighter);
    EXPECT_FALSE(Highlighter.MarkupExists());
    Highlighter.WriteToFile();
    struct stat st
    {
    };
    // The path must still be the pipe itself. A save that replaced it by renaming a new file over
    // it would leave a regular file here.
    ASSERT_EQ(::stat(QFile::encodeName(Path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(OtherFiles().isEmpty()) << OtherFiles().join(u',').toStdString();
}

TEST_F(THighlightFileTest, AtStartADamagedFileIsSetAsideUnderTheNameTheMessageGives)
{
    // No file exists yet: a first start gives no message and leaves the highlighter writable.
    EXPECT_EQ(Highlighter.OpenAtStartup(Path), QString());
    EXPECT_FALSE(Highlighter.ReadOnly());

    const QByteArray good = Fixture("example-440.lx6hilite");
    Folder.write(QLatin1String(HighlightingFileName), good);
    TBibleHighlighter reader(QStringLiteral("reader"));
    EXPECT_EQ(reader.OpenAtStartup(Path), QString());
    EXPECT_TRUE(reader.ContainsMarkup(QStringLiteral("KJV"), 43));
    // Releases the file before the test replaces its content and opens it with the other
    // highlighter.
    reader.CloseFile();

    const QByteArray damaged = good.left(400);
    Folder.write(QLatin1String(HighlightingFileName), damaged);
    Folder.write(QLatin1String(HighlightingFileName) + QStringLiteral(".corrupt"), "older");
    // OpenAtStartup does the setting aside itself and returns the message in place of throwing.
    // The name in it has to be the one really used, which is ".corrupt1" because ".corrupt"
    // exists.
    EXPECT_EQ(Highlighter.OpenAtStartup(Path),
              QStringLiteral("The highlighting data file appears to be corrupt. To avoid further problems, this file "
                             "has been renamed to \"%1.corrupt1\", and the highlighter has been reset.")
                  .arg(Path));
    EXPECT_EQ(ReadAll(Path + QStringLiteral(".corrupt1")), damaged);
    // With the damaged file out of the way a save can harm nothing, so highlighting stays
    // possible, unlike after a file that could not be read.
    EXPECT_FALSE(Highlighter.ReadOnly());
    FillExample(Highlighter);
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(Path), good);
}

TEST_F(THighlightFileTest, AtStartADamagedFileThatCannotBeSetAsideIsKeptAndTheStartGoesOn)
{
    const QString path = PathTooLongToSetAside(Folder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray damaged = Fixture("example-440.lx6hilite").left(400);
    {
        // The block closes the file, so the damaged bytes are on the path before the highlighter
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    QString message;
    EXPECT_NO_THROW(message = Highlighter.OpenAtStartup(path));
    EXPECT_TRUE(message.startsWith(QStringLiteral("The highlighting data file appears to be corrupt, and it could not "
                                                  "be renamed. It has been left as it is, and Bible highlighting "
                                                  "cannot be changed until Lectrix is started again. \r\n\r\nFile: ") +
                                   path + QStringLiteral("\r\n\r\nError: ")))
        << message.left(200).toStdString();
    // The damaged file still stands under its own name, so the highlighter has to refuse changes
    // and saves in order not to replace it.
    EXPECT_TRUE(Highlighter.ReadOnly());
    FillExample(Highlighter);
    Highlighter.WriteToFile();
    EXPECT_EQ(ReadAll(path), damaged);
    // No renamed, temporary or kept file may appear beside it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              QStringList{QLatin1String(HighlightingFileName)});
}

} // namespace
