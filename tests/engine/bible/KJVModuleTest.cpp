// The default library's KJV and Strong's data read by the engine: texts, markup, word runs and lookups.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXStrongs.h"
#include "engine/text/LXParseWords.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

QString KJVFile()
{
    return BuiltProgramFolder() + QStringLiteral("/Modules/KJV.lx8bible");
}

QString StrongsFile()
{
    return BuiltProgramFolder() + QStringLiteral("/stgdat.lx8");
}

// Both modules are opened once and shared by the tests of the suite, so a test that changes a
// setting or a global has to put it back.
class KJVModule : public ::testing::Test
{
protected:
    // A missing file leaves its pointer null, which SetUp turns into a skip instead of a failure.
    static void SetUpTestSuite()
    {
        if (QFileInfo::exists(KJVFile()))
            Module = new TLXBibleModule(KJVFile());
        if (QFileInfo::exists(StrongsFile()))
            Strongs = new TLXStrongsDataModule(StrongsFile());
    }
    static void TearDownTestSuite()
    {
        delete Module;
        delete Strongs;
        // With the pointers back at null, a repeated run of the suite in the same process does not
        // find deleted modules if the files are gone by then.
        Module = nullptr;
        Strongs = nullptr;
    }
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the tests can use both pointers
        // without checking them.
        if (Module == nullptr || Strongs == nullptr)
            GTEST_SKIP() << "the default library was not built";
    }

    static TLXBibleModule *Module;
    static TLXStrongsDataModule *Strongs;
};

TLXBibleModule *KJVModule::Module = nullptr;
TLXStrongsDataModule *KJVModule::Strongs = nullptr;

// Verses are numbered through the whole Bible from 1; the navigation test checks that John 3:16 is
// 26137.
constexpr int Genesis1v1 = 1;
constexpr int Genesis1v4 = 4;
constexpr int John3v16 = 26137;

} // namespace

TEST_F(KJVModule, HeaderAndNavigation)
{
    EXPECT_EQ(Module->Title(), QStringLiteral("King James Version"));
    EXPECT_EQ(Module->ShortTitle(), QStringLiteral("KJV"));
    EXPECT_EQ(Module->ModuleBuildType(), TModuleBuildType::mbtOfficial);
    EXPECT_EQ(Module->NumberOfBooks(), 66);
    EXPECT_EQ(Module->NumberOfVerses(), 31102);
    EXPECT_EQ(Module->NumberOfChaptersInBible(), 1189);
    EXPECT_TRUE(Module->StrongsAvailable());
    EXPECT_TRUE(Module->HasItalics());
    EXPECT_TRUE(Module->HasFootnotes());
    EXPECT_TRUE(Module->HasRedletters());
    EXPECT_TRUE(Module->SupportsOptionalHyphenation());
    EXPECT_FALSE(Module->NonEnglish());
    EXPECT_EQ(Module->GetVerseNum(43, 3, 16), John3v16);
    EXPECT_EQ(Module->GetLongBookTitle(43), QStringLiteral("John"));
    // The title used in a reference is the singular "Psalm", as in "Psalm 23".
    EXPECT_EQ(Module->GetLongBookTitleForRef(19), QStringLiteral("Psalm"));
    EXPECT_EQ(Module->GetBookVerseCount(1), 1533);
}

TEST_F(KJVModule, Genesis1v1WithAndWithoutStrongs)
{
    EXPECT_EQ(Module->GetVerseText(Genesis1v1),
              QStringLiteral("In the beginning God created the heaven and the earth."));
    // The fifth argument writes the Strong's numbers as readable words after the text they belong
    // to.
    EXPECT_EQ(
        Module->GetVerseText(Genesis1v1, false, false, false, true),
        QStringLiteral("In the beginning H7225 God H430 created H1254 the heaven H8064 and H853 the earth H776."));
    // The second argument keeps the raw markers instead. Character 2 stands once for each of the
    // six numbers: 7225, 430, 1254, 8064, 853 and 776.
    const QString raw = Module->GetVerseText(Genesis1v1, true);
    EXPECT_EQ(raw.count(QChar(2)), 6);
    EXPECT_TRUE(raw.startsWith(QStringLiteral("In the beginning") + QChar(2)));

    // The sixth argument puts the original words in place of the numbers, and they come from this
    // global. It is cleared before the checks so that no later test finds it set.
    GlobalStrongsData = Strongs;
    const QString words = Module->GetVerseText(Genesis1v1, false, false, false, false, true);
    GlobalStrongsData = nullptr;
    EXPECT_TRUE(words.startsWith(QStringLiteral("In the beginning ") + Strongs->HebrewWordU(7225) +
                                 QStringLiteral(" God ") + Strongs->HebrewWordU(430)))
        << words.toStdString();
}

TEST_F(KJVModule, SuppliedWordsAndFootnotes)
{
    // The brackets around supplied words belong to the plain text and stay with the default
    // arguments.
    const QString plain =
        QStringLiteral("And God saw the light, that [it was] good: and God divided the light from the darkness.");
    EXPECT_EQ(Module->GetVerseText(Genesis1v4), plain);
    const QString withNote = Module->GetVerseText(Genesis1v4, false, true);
    // The third argument adds the note in braces right after the unchanged verse text.
    EXPECT_TRUE(withNote.startsWith(plain + u'{')) << withNote.toStdString();
    EXPECT_TRUE(withNote.endsWith(QStringLiteral("Heb. between the light and between the darkness}")))
        << withNote.toStdString();
}

TEST_F(KJVModule, WordsOfChrist)
{
    const QString plain =
        QStringLiteral("For God so loved the world, that he gave his only begotten Son, that whosoever "
                       "believeth in him should not perish, but have everlasting life.");
    EXPECT_EQ(Module->GetVerseText(John3v16), plain);
    // The fourth argument keeps the red letter marks. The whole verse is spoken by Christ, so they
    // enclose all of it and extracting the span gives back the plain text.
    EXPECT_EQ(Module->GetVerseText(John3v16, false, false, true), QStringLiteral("+r/") + plain + "-r/");
    EXPECT_EQ(ExtractWordsOfChrist(Module->GetVerseText(John3v16, false, false, true)), plain);
}

TEST_F(KJVModule, OptionalHyphens)
{
    // The flag is global and is set only for these two reads; left on, it would change the texts
    // that later tests read.
    RemoveOptionalHyphens = true;
    const QString genesis33v20 = Module->GetVerseText(981);
    const QString exodus18v19 = Module->GetVerseText(2019);
    RemoveOptionalHyphens = false;
    // Removal must spare the hyphens that belong to the word: the one before "Israel" and the one
    // in "God-ward" are still there.
    EXPECT_TRUE(genesis33v20.contains(QStringLiteral("Elelohe-Israel"))) << genesis33v20.toStdString();
    EXPECT_TRUE(exodus18v19.contains(QStringLiteral("God-ward"))) << exodus18v19.toStdString();
}

// One pass over every verse: the word and Strong's runs of the file list exactly the verses whose text holds them.
TEST_F(KJVModule, WordAndStrongsRunsMatchTheText)
{
    const QStringList probes = {"beginning", "God", "LORD", "Jesus", "charity", "Selah"};
    const QStringList strongsProbes = {"H430", "H7225", "G26", "G2316"};
    // A number may be joined to a word by a hyphen ("God G2316-ward"), so it is matched on word boundaries.
    std::vector<QRegularExpression> strongsPatterns;
    // Without the boundaries G26 would also be found inside longer numbers such as G2603.
    for (const QString &probe : strongsProbes)
        strongsPatterns.emplace_back(QStringLiteral("\\b%1\\b").arg(probe));
    // The verses are added in rising order, the order in which the stored runs are expected.
    std::map<QString, TVerseList> found;
    for (int v = 1; v <= Module->NumberOfVerses(); ++v) {
        QString text = Module->GetVerseText(v);
        text.remove(u'[');
        text.remove(u']');
        // A possessive ("God's", "LORD'S") is listed under its plain word too.
        QStringList words = SplitIntoWords(text);
        // The loop walks a second split of the text because it appends to words; growing the list
        // being walked would invalidate the iteration.
        for (const QString &word : SplitIntoWords(text))
            words << WordWithoutPossessive(word);
        for (const QString &probe : probes)
            if (words.contains(probe))
                found[probe].push_back(uint16_t(v));
        const QString numbered = Module->GetVerseText(v, false, false, false, true);
        // Patterns and probes share their index, so pattern p files its verses under probe p.
        for (size_t p = 0; p < strongsPatterns.size(); ++p)
            if (numbered.contains(strongsPatterns[p]))
                found[strongsProbes[qsizetype(p)]].push_back(uint16_t(v));
    }
    const TLXWordListPtr words = Module->CaseSenstiveWordList();
    for (const QString &probe : probes) {
        const int item = int(words->indexOf(probe));
        // A probe missing from the list gives -1, which must not be used as an item number.
        ASSERT_GE(item, 0) << probe.toStdString();
        EXPECT_EQ(Module->WordVerses(item), found[probe]) << probe.toStdString();
        // An empty run on both sides would compare equal, so the probe must also have been found
        // in the text.
        EXPECT_FALSE(found[probe].empty());
    }
    const TLXWordListPtr numbers = Module->IndexedStrongsNumbersList();
    for (const QString &probe : strongsProbes) {
        const int item = int(numbers->indexOf(probe));
        ASSERT_GE(item, 0) << probe.toStdString();
        EXPECT_EQ(Module->StrongsNumberVerses(item), found[probe]) << probe.toStdString();
    }
    EXPECT_EQ(found["beginning"].front(), Genesis1v1);
    EXPECT_TRUE(Module->WordList()->contains(QStringLiteral("beginning")));
}

TEST_F(KJVModule, FootnoteWordRuns)
{
    const TLXWordListPtr notes = Module->IndexedFootnotesWordList();
    ASSERT_FALSE(notes->isEmpty());
    // The entry has no full stop although the notes write "Heb.", because the list holds words
    // without punctuation.
    const int item = int(notes->indexOf(QStringLiteral("Heb")));
    ASSERT_GE(item, 0);
    const TVerseList verses = Module->FootnoteWordVerses(item);
    EXPECT_NE(std::find(verses.begin(), verses.end(), Genesis1v4), verses.end());
    // The notes have to be switched on for this read, as the default text leaves them out.
    for (const uint16_t v : verses)
        ASSERT_TRUE(Module->GetVerseText(v, false, true).contains(QStringLiteral("Heb"))) << v;
}

TEST_F(KJVModule, StrongsLookups)
{
    EXPECT_EQ(Strongs->MaxGreekNumber(), 5624);
    EXPECT_EQ(Strongs->MaxHebrewNumber(), 8674);
    // One number has several forms: the Unicode word, a plain ASCII spelling and a pronunciation.
    // The Hebrew word can also be had without its vowel points.
    EXPECT_EQ(Strongs->GreekWordU(26), QStringLiteral("ἀγάπη"));
    EXPECT_EQ(Strongs->GreekWord7bit(26), QStringLiteral("agape"));
    EXPECT_EQ(Strongs->GreekPron(26), QStringLiteral("ag-ah'-pay"));
    EXPECT_EQ(Strongs->HebrewTranslit(430), QStringLiteral("'ĕlôhîym"));
    EXPECT_EQ(Strongs->HebrewPron(430), QStringLiteral("el-o-heem'"));
    EXPECT_EQ(Strongs->HebrewWordU_NoPoints(7225), QStringLiteral("ראשית"));
    // 5625 is one past the highest Greek number and gives a fixed text instead of an error.
    EXPECT_EQ(Strongs->GreekWordU(5625), QStringLiteral("Not used"));
}
