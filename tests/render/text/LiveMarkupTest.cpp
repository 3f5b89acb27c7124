// The browser-free rules of live markup and the study click: references in a run of text, ignored references, the
// colours that need fixing, study-click texts and the words a spell checker sees.
#include "render/text/LXLiveMarkup.h"

#include "engine/refs/VerseLinkRegex.h"
#include "render/text/LXSpellChecker.h"
#include "render/text/LXTSKLinker.h"
#include "render/text/LXVerseTags.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QFile>

namespace {

using TRenderLiveMarkupTest = TRenderTest;

// Looks for references in runs of text and compares the marked pieces, including any marker
// characters the mark takes in.
TEST_F(TRenderLiveMarkupTest, ReferencesInARun)
{
    const std::unique_ptr<TVerseLinkRegex> parser = CreateHTMLVerseParser();
    // Stops here, as the loop below dereferences the parser.
    ASSERT_NE(parser, nullptr);
    struct TCase
    {
        const char *Name;
        QString Run;
        QStringList Marked;
    };
    // Slashes around a reference mean that it is to be ignored, so nothing is marked. Hashes and
    // bars belong to the mark, which lets them be replaced together with the reference. The Hebrew
    // row checks that the start is still right after text of another script.
    const TCase cases[] = {
        {"plain",
         QStringLiteral("See John 3:16 and Rom 8:28."),
         {QStringLiteral("John 3:16"), QStringLiteral("Rom 8:28")}},
        {"between slashes", QStringLiteral("See /John 3:16/ here."), {}},
        {"between hashes", QStringLiteral("See #John 3:16# here."), {QStringLiteral("#John 3:16#")}},
        {"between bars", QStringLiteral("See |John 3:16| here."), {QStringLiteral("|John 3:16|")}},
        {"figure dash and no-break space",
         QStringLiteral("Gen\u00A01:1\u20123"),
         {QStringLiteral("Gen\u00A01:1\u20123")}},
        {"after text of another script", QStringLiteral("\u05D0\u05DE\u05DF Gen 1:1"), {QStringLiteral("Gen 1:1")}},
        {"nothing", QStringLiteral("No references here."), {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList marked;
        // Start and Length are positions in the run itself; cutting the text out with them tests
        // both at once.
        for (const TLXTextMatch &mark : ReferenceMarks(*parser, c.Run))
            marked << c.Run.mid(mark.Start, mark.Length);
        EXPECT_EQ(c.Marked, marked);
    }
}

// Turning a mark into an ignored reference takes off at most one hash or bar at each end and puts
// slashes around the rest. "##John 3:16##" therefore keeps its inner pair and becomes "/#John
// 3:16#/".
TEST(LiveMarkupTest, IgnoredReferences)
{
    struct TCase
    {
        const char *Marked;
        const char *Ignored;
    };
    const TCase cases[] = {{"John 3:16", "/John 3:16/"},   {"#John 3:16#", "/John 3:16/"},
                           {"|John 3:16|", "/John 3:16/"}, {"#John 3:16", "/John 3:16/"},
                           {"John 3:16|", "/John 3:16/"},  {"##John 3:16##", "/#John 3:16#/"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Marked);
        EXPECT_EQ(QString::fromUtf8(c.Ignored), IgnoredReferenceText(QString::fromUtf8(c.Marked)));
    }
}

TEST(LiveMarkupTest, ColourFix)
{
    struct TCase
    {
        const char *Name;
        QColor Text;
        QColor Background;
        TLXColorFix Fix;
    };
    // For a grey the luminance equals the channel value, so the rows below can be read as plain
    // numbers.
    const QColor luminance40(40, 40, 40);
    const QColor luminance128(128, 128, 128);
    // A fix is needed when text and background differ by less than 60: 196 on white differs by 59
    // and is fixed, 195 differs by 60 and is not. The background decides which fix it is, so text
    // of 128 on a background of 100 counts as dark on dark. Without a valid background there is
    // nothing to compare.
    const TCase cases[] = {
        {"white on white", Qt::white, Qt::white, TLXColorFix::LightOnLight},
        {"luminance 40 on black", luminance40, Qt::black, TLXColorFix::DarkOnDark},
        {"luminance 128 on black", luminance128, Qt::black, TLXColorFix::None},
        {"difference 59 on a light background", QColor(196, 196, 196), Qt::white, TLXColorFix::LightOnLight},
        {"difference 60", QColor(195, 195, 195), Qt::white, TLXColorFix::None},
        {"dark background of luminance 128", QColor(128, 128, 128), QColor(100, 100, 100), TLXColorFix::DarkOnDark},
        {"black on white", Qt::black, Qt::white, TLXColorFix::None},
        {"no background", Qt::white, QColor(), TLXColorFix::None},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Fix, ColorFixFor(c.Text, c.Background));
    }
    // White gives the full 255, although the three colours below add up to 254, each having lost
    // its fraction.
    EXPECT_EQ(255, Luminance(Qt::white));
    EXPECT_EQ(54, Luminance(Qt::red));
    EXPECT_EQ(182, Luminance(Qt::green));
    EXPECT_EQ(18, Luminance(Qt::blue));
    EXPECT_EQ(QColor(12, 34, 56), ParseCssColor(QStringLiteral("rgb(12, 34, 56)")));
    // The alpha value is dropped and the colour comes back opaque.
    EXPECT_EQ(QColor(12, 34, 56), ParseCssColor(QStringLiteral("rgba(12, 34, 56, 0.5)")));
    // Fully transparent gives an invalid colour, which ColorFixFor takes as no background.
    EXPECT_FALSE(ParseCssColor(QStringLiteral("rgba(0, 0, 0, 0)")).isValid());
    EXPECT_FALSE(ParseCssColor(QStringLiteral("transparent")).isValid());
    EXPECT_EQ(QColor(Qt::red), ParseCssColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(QColor(Qt::blue), ParseCssColor(QStringLiteral("blue")));
    EXPECT_FALSE(ParseCssColor(QStringLiteral("url(x)")).isValid());
}

// Cleans the text of a study click: footnote letters go, and the arrows of cross-references go
// only when the flag says they are shown.
TEST(LiveMarkupTest, StudyClickText)
{
    const QString arrow = QString(QChar(TSKGeneralGlyph));
    struct TCase
    {
        const char *Name;
        QString Text;
        bool Arrows;
        QString Clean;
    };
    // A footnote is a small letter between two zero-width spaces; a capital is left alone. In the
    // nested row the "b" goes first with the spaces on either side of it, which leaves "a" between
    // the outer two, so the removal has to be repeated until nothing matches.
    const TCase cases[] = {
        {"footnote letters", QStringLiteral("loved\u200Ba\u200B the world"), false, QStringLiteral("loved the world")},
        // Removing the inner letter brings the outer one together.
        {"footnote letters around one another", QStringLiteral("x\u200B\u200Bb\u200Ba\u200By"), false,
         QStringLiteral("xy")},
        {"not a footnote (capital)", QStringLiteral("x\u200BA\u200By"), false, QStringLiteral("x\u200BA\u200By")},
        {"arrows of cross-references", QStringLiteral("world") + arrow, true, QStringLiteral("world")},
        {"arrows kept without cross-references", QStringLiteral("world") + arrow, false,
         QStringLiteral("world") + arrow},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Clean, CleanStudyClickText(c.Text, c.Arrows));
    }
}

// Splits text into the words to be checked. Apostrophes count inside a word but not at its edges,
// hyphens separate, and a word with a digit in it is left out whole, so "3rd" does not leave "rd"
// behind.
TEST(LiveMarkupTest, WordsTheCheckerSees)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        QStringList Words;
    };
    const TCase cases[] = {
        {"plain", QStringLiteral("For God so"), {QStringLiteral("For"), QStringLiteral("God"), QStringLiteral("so")}},
        {"apostrophes inside",
         QStringLiteral("don't Lord\u2019s 'quoted'"),
         {QStringLiteral("don't"), QStringLiteral("Lord\u2019s"), QStringLiteral("quoted")}},
        {"digits are never checked", QStringLiteral("v2 abc123 3rd word"), {QStringLiteral("word")}},
        {"punctuation and other scripts",
         QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA, well-known."),
         {QStringLiteral("\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA"), QStringLiteral("well"), QStringLiteral("known")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList words;
        for (const TLXSpellWord &word : SpellCheckWords(c.Text)) {
            // The position must cut out exactly the reported word, since it is all that ties the
            // word to its place in the text.
            EXPECT_EQ(word.Word, c.Text.mid(word.Start, word.Length));
            words << word.Word;
        }
        EXPECT_EQ(c.Words, words);
    }
}

TEST(LiveMarkupTest, HunspellChecksSuggestsAndLearns)
{
    TTestFolder folder;
    // The word list lies in a temporary folder, so the test starts without learned words and
    // leaves none behind.
    const QString words = folder.file(QStringLiteral("custom.dic"));
    const std::unique_ptr<TLXHunspellChecker> checker = TLXHunspellChecker::SystemEnglish(words);
    ASSERT_NE(checker, nullptr) << "hunspell-en-us is not installed";
    EXPECT_TRUE(checker->Check(QStringLiteral("beginning")));
    // The typographic apostrophe must be accepted like the straight one.
    EXPECT_TRUE(checker->Check(QStringLiteral("don\u2019t")));
    EXPECT_FALSE(checker->Check(QStringLiteral("begining")));
    EXPECT_TRUE(checker->Suggest(QStringLiteral("begining")).contains(QStringLiteral("beginning")));
    EXPECT_TRUE(checker->HasCustomDictionary());
    EXPECT_FALSE(checker->Check(QStringLiteral("Lectrixian")));
    EXPECT_TRUE(checker->AddToDictionary(QStringLiteral("Lectrixian")));
    EXPECT_TRUE(checker->Check(QStringLiteral("Lectrixian")));
    // Ignoring holds for this checker only, whereas an added word goes into the file; the second
    // checker below shows the difference.
    EXPECT_TRUE(checker->IgnoreAll(QStringLiteral("zzyzx")));
    EXPECT_TRUE(checker->Check(QStringLiteral("zzyzx")));
    // The word list lasts: a new checker reads it.
    const std::unique_ptr<TLXHunspellChecker> again = TLXHunspellChecker::SystemEnglish(words);
    EXPECT_TRUE(again->Check(QStringLiteral("Lectrixian")));
    EXPECT_FALSE(again->Check(QStringLiteral("zzyzx")));
    // Without a path there is nowhere to keep words, so adding one is refused.
    const std::unique_ptr<TLXHunspellChecker> without = TLXHunspellChecker::SystemEnglish();
    EXPECT_FALSE(without->HasCustomDictionary());
    EXPECT_FALSE(without->AddToDictionary(QStringLiteral("Lectrixian")));
}

// The options file and the words they leave alone; the user's words: small letters accept capitalised forms, a
// removed word is wrong again at once, and the file is rewritten whole.
TEST(LiveMarkupTest, SpellOptionsAndTheUsersWords)
{
    TTestFolder folder;
    const QString config = folder.file(QStringLiteral("SpellConfig"));
    const QString words = folder.file(QStringLiteral("CustomDict.adu"));
    // The file does not exist yet, and reading it gives the default options.
    EXPECT_EQ(ReadSpellOptions(config), TLXSpellOptions());
    QFile damaged(config);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // One good line among a value that is no boolean, a line without a key and one without an
    // equals sign. The bad ones are passed over, and LiveSpelling keeps its default.
    damaged.write("[SpellConfig]\nLiveSpelling=maybe\nIgnoreMixedCase=1\n=1\nnonsense\n");
    damaged.close();
    TLXSpellOptions expected;
    expected.IgnoreMixedCase = true;
    EXPECT_EQ(ReadSpellOptions(config), expected);

    const std::unique_ptr<TLXHunspellChecker> checker = TLXHunspellChecker::SystemEnglish(words);
    ASSERT_NE(checker, nullptr) << "hunspell-en-us is not installed";
    checker->SetConfigurationFile(config);
    // The file has to be named first, as loading reads from it and SetOptions later writes to it.
    checker->LoadConfiguration();
    EXPECT_EQ(checker->Options(), expected);
    struct TCase
    {
        const char *Name;
        bool IgnoreUpperCase, IgnoreMixedCase;
        QString Word;
        bool Accepted;
    };
    // Mixed case means a capital after the first letter together with small letters. So "qZxw" is
    // mixed, while "Qzxw" is merely capitalised and "QZXW" is upper case, each under its own rule.
    // The words are nonsense, so only an option can make them pass.
    const TCase cases[] = {
        {"upper case checked", false, false, QStringLiteral("QZXW"), false},
        {"upper case left alone", true, false, QStringLiteral("QZXW"), true},
        {"mixed case checked", false, false, QStringLiteral("qZxw"), false},
        {"mixed case left alone", false, true, QStringLiteral("qZxw"), true},
        {"capitalised is not mixed", false, true, QStringLiteral("Qzxw"), false},
        {"upper case is not mixed", false, true, QStringLiteral("QZXW"), false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLXSpellOptions options;
        options.IgnoreUpperCase = c.IgnoreUpperCase;
        options.IgnoreMixedCase = c.IgnoreMixedCase;
        checker->SetOptions(options);
        EXPECT_EQ(checker->Check(c.Word), c.Accepted);
    }
    // Stored: a new checker reads them.
    TLXSpellOptions stored;
    // The other options are back at their defaults, so none set by the loop can let the user's
    // words below pass.
    stored.LiveSpelling = false;
    checker->SetOptions(stored);
    EXPECT_EQ(ReadSpellOptions(config), stored);
    EXPECT_FALSE(checker->LiveSpelling());

    // Unknown beforehand, so a later success comes from the user's list.
    EXPECT_FALSE(checker->Check(QStringLiteral("Glimphic")));
    // The third word equals the first once its spaces are trimmed and is dropped as a duplicate.
    checker->SetCustomWords({QStringLiteral("glimphic"), QStringLiteral("Zorbul"), QStringLiteral(" glimphic ")});
    EXPECT_EQ(checker->CustomWords(), (QStringList{QStringLiteral("glimphic"), QStringLiteral("Zorbul")}));
    // An entry in small letters also allows its capitalised and upper-case forms. One with a
    // capital allows itself and upper case, but not small letters, as for a name.
    for (const char *accepted : {"glimphic", "Glimphic", "GLIMPHIC", "Zorbul", "ZORBUL"})
        EXPECT_TRUE(checker->Check(QString::fromLatin1(accepted))) << accepted;
    for (const char *refused : {"gLimphic", "zorbul"})
        EXPECT_FALSE(checker->Check(QString::fromLatin1(refused))) << refused;
    QFile file(words);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One word to a line in the order given, with a line end after the last.
    EXPECT_EQ(file.readAll(), QByteArray("glimphic\nZorbul\n"));
    file.close();
    // The new list replaces the old one, so the word left out must be forgotten by the running
    // checker too.
    checker->SetCustomWords({QStringLiteral("Zorbul")});
    EXPECT_FALSE(checker->Check(QStringLiteral("glimphic")));
    // A word of the dictionary taken out of the user's list stays a word.
    checker->SetCustomWords({QStringLiteral("the")});
    checker->SetCustomWords({});
    EXPECT_TRUE(checker->Check(QStringLiteral("the")));

    // Main words: a Bible's names.
    EXPECT_FALSE(checker->Check(QStringLiteral("Mephibosheth")));
    checker->AddMainWords({QStringLiteral("Mephibosheth")});
    EXPECT_TRUE(checker->Check(QStringLiteral("Mephibosheth")));
}

} // namespace
