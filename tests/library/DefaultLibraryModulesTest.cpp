// The default library's commentary, topical book and lexicons, and library searches over them and the KJV, checked
// against plain scans of the decoded texts.
#include "engine/bible/LX5Bible.h"
#include "engine/text/LXParseWords.h"
#include "library/LXCommentaryModule.h"
#include "library/LibrarySearchResultStore.h"
#include "library/ModuleBuildProcs.h"
#include "platform/SysUtils.h"
#include "tests/support/DefaultLibrary.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

QString ModuleFile(const QString &name)
{
    return BuiltProgramFolder() + QStringLiteral("/Modules/") + name;
}

// The lower-cased words of a text split as the index splits it.
QStringList Words(const QString &text, const TCharSet &separators, bool html)
{
    TLXParsedStringLocations locations;
    QStringList words;
    SplitIntoWords(locations, text, separators, words, false, html, false);
    // Lower case here lets the phrase comparison be exact; a phrase has to come through the same
    // function or be written in lower case.
    for (QString &word : words)
        word = AnsiLowerCase(word);
    return words;
}

// A word of the text stands for a phrase word when it is that word or its possessive ("covenant's", "saints'").
bool SameWord(const QString &word, const QString &phraseWord)
{
    // The rule works one way only: "zion's" in the text stands for the phrase word "zion", but
    // "zion" does not stand for "zion's".
    return word == phraseWord || (word.endsWith(u"'s"_qs) && word.chopped(2) == phraseWord) ||
           (word.endsWith(u'\'') && word.chopped(1) == phraseWord);
}

// Whether the words hold phrase (lower case) as consecutive words.
bool HoldsPhrase(const QStringList &words, const QStringList &phrase)
{
    // The bound keeps words[i + n] in range and makes a text shorter than the phrase fail at once.
    // After a mismatch the start moves by a single word, so "a b" is found in "a a b" at the
    // second word. An empty phrase would match any text.
    for (qsizetype i = 0; i + phrase.size() <= words.size(); ++i) {
        qsizetype n = 0;
        while (n < phrase.size() && SameWord(words[i + n], phrase[n]))
            ++n;
        if (n == phrase.size())
            return true;
    }
    return false;
}

// The texts of every entry (a book's titles as a second list) or verse, read once per test program.
struct TTexts
{
    // Titles runs parallel to Texts: Scan reads both with the same index, so a reader has to
    // append to both each time, an empty string where there is no title. The defaults for HTML and
    // Separators suit library modules; ReadVerseTexts replaces both.
    QStringList Texts;
    QStringList Titles;
    bool HTML = true;
    TCharSet Separators = ModuleWordSeparators;
};

TTexts ReadEntryTexts(const TLXDictionaryModule &module)
{
    TTexts texts;
    for (int32_t i = 0; i < module.EntryCount(); ++i) {
        // The qualified call runs the dictionary's own method even for a commentary, and the
        // length test turns an empty slot into an empty string. The sentence a commentary gives
        // for a verse without a comment therefore never reaches the scans, where its words would
        // count as hits.
        texts.Texts << (module.GetEntryUncompressedLength(i) > 0 ? module.TLXDictionaryModule::GetEntryText(i)
                                                                 : QString());
        // A commentary lists titles only for the verses it comments on, so its title list is
        // shorter than its entry count and cannot be indexed by entry.
        texts.Titles << (module.IsCommentary() ? QString() : module.EntryTitles()[i]);
    }
    return texts;
}

TTexts ReadVerseTexts(const TLXBibleModule &bible)
{
    TTexts texts{{}, {}, false, WordSeparatorChars};
    // Verse numbers start at 1 and the list at 0, so verse v lands at index v - 1, the same
    // position as its bit in a search result.
    for (int32_t v = 1; v <= bible.NumberOfVerses(); ++v) {
        texts.Texts << bible.GetVerseText(v);
        texts.Titles << QString();
    }
    return texts;
}

// Whether a text could hold every word of the phrase; most texts are ruled out without splitting them.
bool MayHold(const QString &text, const QStringList &phrase)
{
    // A substring test can only rule out: "covenanted" passes for "covenant" and is rejected later
    // by HoldsPhrase. It loses no hit, because each form SameWord accepts contains the phrase word
    // whole.
    return std::all_of(phrase.begin(), phrase.end(),
                       [&](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
}

// Entries (bit e) or verses (bit verse - 1) whose text, or a book's title, holds the phrase.
std::vector<int32_t> Scan(const TTexts &texts, const QStringList &phrase)
{
    // Titles are split as plain text even where the entries are HTML. An entry that matches in
    // both text and title is added once, and the ascending order lets the result be compared
    // directly with the indexes taken from the search bits.
    std::vector<int32_t> found;
    for (qsizetype i = 0; i < texts.Texts.size(); ++i) {
        const QString &text = texts.Texts[i];
        const QString &title = texts.Titles[i];
        if ((MayHold(text, phrase) && HoldsPhrase(Words(text, texts.Separators, texts.HTML), phrase)) ||
            (MayHold(title, phrase) && HoldsPhrase(Words(title, texts.Separators, false), phrase)))
            found.push_back(static_cast<int32_t>(i));
    }
    return found;
}

// The text of a link with "[q]" and "%XX" escapes undone.
QString LinkDecode(QString text)
{
    // The quote marker is replaced before the percent escapes, so brackets that appear only
    // through decoding are not read as a marker: "%5Bq%5D" becomes "[q]" and stays so.
    text.replace(QStringLiteral("[q]"), QStringLiteral("\""), Qt::CaseInsensitive);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Both characters after the percent sign must exist and be hex digits; otherwise the sign
        // is copied as it is.
        if (text[i] == u'%' && i + 2 < text.size() + 0 && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            // "%20" gives 2 * 16 + 0 = 32, a space. Each escape becomes one character of its own,
            // so escapes are not joined into multi-byte sequences. Adding 2 here and 1 in the loop
            // header steps over all three characters.
            out += QChar(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The modules are opened once for the whole suite and shared by the tests through static members,
// as are the decoded texts that the scans need. State built up in a module, such as the word
// table, thus carries over from one test to the next.
class DefaultLibraryModules : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Leaving early keeps all the module pointers null, and SetUp takes a null MHCC as the
        // sign that there is no library.
        if (!QFileInfo::exists(ModuleFile(u"MHCC.lx8cmty"_qs)))
            return;
        KJV = std::make_unique<TLXBibleModule>(DefaultKJVFile());
        MHCC = std::make_unique<TLXCommentaryModule>(ModuleFile(u"MHCC.lx8cmty"_qs), false);
        Nave = std::make_unique<TLXDictionaryModule>(ModuleFile(u"Nave.lx8book"_qs), false);
        Greek = std::make_unique<TLXDictionaryModule>(ModuleFile(u"StrGrk.lx8book"_qs), false);
        Hebrew = std::make_unique<TLXDictionaryModule>(ModuleFile(u"StrHeb.lx8book"_qs), false);
    }
    static void TearDownTestSuite()
    {
        // Static members would otherwise live until the program ends; this releases texts and
        // modules when the suite is done.
        FKJVTexts.reset();
        FMHCCTexts.reset();
        FNaveTexts.reset();
        Hebrew.reset();
        Greek.reset();
        Nave.reset();
        MHCC.reset();
        KJV.reset();
    }
    // In CI the default library is part of the build, so its absence is a failure there.
    void SetUp() override
    {
        // FAIL and GTEST_SKIP both return from SetUp, and googletest then does not run the test
        // body. The tests can therefore use the module pointers without checking them for null.
        if (MHCC)
            return;
        if (qEnvironmentVariable("CI") == u"true")
            FAIL() << "the default library is missing in " << qPrintable(BuiltProgramFolder());
        GTEST_SKIP() << "the default library was not built in " << qPrintable(BuiltProgramFolder());
    }

    static inline std::unique_ptr<TLXBibleModule> KJV;
    static inline std::unique_ptr<TLXCommentaryModule> MHCC;
    static inline std::unique_ptr<TLXDictionaryModule> Nave;
    static inline std::unique_ptr<TLXDictionaryModule> Greek;
    static inline std::unique_ptr<TLXDictionaryModule> Hebrew;
    // The texts of every verse and entry, read on first use by the plain scans.
    static const TTexts &KJVTexts()
    {
        // Decoding happens only when a scan first asks for it, so a run limited to other tests
        // does not pay for it. The module must be open by then, which SetUp has made sure of.
        if (!FKJVTexts)
            FKJVTexts = std::make_unique<TTexts>(ReadVerseTexts(*KJV));
        return *FKJVTexts;
    }
    static const TTexts &MHCCTexts()
    {
        if (!FMHCCTexts)
            FMHCCTexts = std::make_unique<TTexts>(ReadEntryTexts(*MHCC));
        return *FMHCCTexts;
    }
    static const TTexts &NaveTexts()
    {
        if (!FNaveTexts)
            FNaveTexts = std::make_unique<TTexts>(ReadEntryTexts(*Nave));
        return *FNaveTexts;
    }

private:
    static inline std::unique_ptr<TTexts> FKJVTexts;
    static inline std::unique_ptr<TTexts> FMHCCTexts;
    static inline std::unique_ptr<TTexts> FNaveTexts;
};

} // namespace

TEST_F(DefaultLibraryModules, MHCCCommentsByVerse)
{
    EXPECT_EQ(MHCC->Title(), u"Matthew Henry's Concise Commentary"_qs);
    EXPECT_EQ(MHCC->ShortTitle(), u"MHCC"_qs);
    EXPECT_EQ(MHCC->InternalID(), u"MHCC"_qs);
    EXPECT_EQ(MHCC->MinLXVersion(), 8);
    EXPECT_EQ(MHCC->ModuleBuildType(), TModuleBuildType::mbtOfficial);
    EXPECT_EQ(MHCC->EntryCount(), 31102);
    // Titles are listed without gaps while entries keep one slot per verse: title 1 is "Gen 1:3",
    // but its comment is entry 2.
    EXPECT_EQ(MHCC->RealEntryCount(), MHCC->EntryTitles().size());
    EXPECT_EQ(MHCC->EntryTitles().mid(0, 3), (QStringList{u"Gen 1:1"_qs, u"Gen 1:3"_qs, u"Gen 1:6"_qs}));

    const QString genesis1v1 = MHCC->GetEntryText(0);
    EXPECT_TRUE(genesis1v1.startsWith(u"<h3>Genesis</h3><p>Genesis is a name taken from the Greek"_qs));
    EXPECT_TRUE(genesis1v1.contains(u"<p><b>Verses 1-2</b></p><p>The first verse of the Bible gives us a satisfying "
                                    u"and useful account of the origin of the earth and the heavens."_qs));
    EXPECT_TRUE(genesis1v1.contains(u"<table> <tr><td>God creates heaven and earth.</td><td>(1-2)</td></tr> "
                                    u"</table>"_qs));
    EXPECT_EQ(MHCC->GetEntryText(1), u"No MHCC text for this verse."_qs);
    EXPECT_FALSE(MHCC->DoesEntryExist(1));

    // Genesis 1:3 cites 1 John 5:20; the verse index leads back from there.
    const int32_t firstJohn5v20 = KJV->GetVerseNum(62, 5, 20);
    EXPECT_TRUE(MHCC->GetEntryText(2).contains(u"<vrl:77B5>1Jo 5:20</vrl>"_qs));
    EXPECT_EQ(firstJohn5v20, 0x77B5);
    const TEntryIndexArray citing = MHCC->GetVerseLinks(firstJohn5v20 - 1);
    EXPECT_NE(std::find(citing.begin(), citing.end(), 2), citing.end());

    // A chapter's introduction ("Leviticus 19:0") is the start of verse 1's comment.
    const QString leviticus19 = MHCC->GetEntryText(KJV->GetVerseNum(3, 19, 1) - 1);
    EXPECT_TRUE(leviticus19.startsWith(u"<h4>Chapter 19</h4><p>laws.</p><p>--There are some ceremonial precepts"_qs))
        << qPrintable(leviticus19.left(200));
}

TEST_F(DefaultLibraryModules, MHCCVerseLinksMatchItsTags)
{
    // The captured part is a list separated by commas, each item a hex verse number with an
    // optional plus sign and a further hex number.
    static const QRegularExpression tag(QStringLiteral("<vrl:([0-9A-F+,]+)>"));
    int tags = 0;
    for (int32_t entry = 0; entry < MHCC->EntryCount(); ++entry) {
        // A slot without a comment would return the placeholder sentence and not a text of its
        // own.
        if (!MHCC->DoesEntryExist(entry))
            continue;
        for (auto it = tag.globalMatch(MHCC->GetEntryText(entry)); it.hasNext();) {
            // Only the first verse of the first item is followed: "688+4" gives 0x688 = 1672, so
            // the entry must be among the links of index 1671.
            const QString item = it.next().captured(1).section(u',', 0, 0);
            const int32_t first = item.section(u'+', 0, 0).toInt(nullptr, 16);
            const TEntryIndexArray links = MHCC->GetVerseLinks(first - 1);
            ASSERT_NE(std::find(links.begin(), links.end(), entry), links.end()) << entry << " " << first;
            ++tags;
        }
    }
    // A pattern that matched nothing would leave the assertion in the loop untested; this count
    // shows that it ran.
    EXPECT_GT(tags, 1000);
}

TEST_F(DefaultLibraryModules, NaveTopics)
{
    EXPECT_EQ(Nave->ShortTitle(), u"Nave"_qs);
    EXPECT_EQ(Nave->EntryCount(), 5322);
    EXPECT_TRUE(Nave->HasStemmedHashes());
    // Equal titles remain separate entries, so looking up a title by indexOf reaches only the
    // first of them.
    EXPECT_EQ(Nave->EntryTitles().count(u"SIN"_qs), 2);
    EXPECT_EQ(Nave->EntryTitles().count(u"REVERENCE"_qs), 2);
    for (const QString &word : {u"aaron"_qs, u"aarons"_qs, u"AARON"_qs}) {
        // Declared inside the loop so that each lookup has to set it itself. The three spellings
        // show that neither case nor a final s keeps the topic from being a good match.
        bool good = false;
        const int32_t entry = Nave->GetBestMatchingEntry(word, good);
        EXPECT_TRUE(good) << qPrintable(word);
        EXPECT_EQ(Nave->EntryTitles().value(entry), u"AARON"_qs) << qPrintable(word);
    }
    const int32_t aaron = static_cast<int32_t>(Nave->EntryTitles().indexOf(u"AARON"_qs));
    const QString text = Nave->GetEntryText(aaron);
    // The number after the plus sign counts the verses that follow the first: Ex 6:16-20 is five
    // verses, 0x688 and four more. In the same way "1096+C" is one verse and twelve more, the
    // thirteen of Numbers 17.
    EXPECT_TRUE(text.startsWith(u"\u2192 Lineage of <vrl:688+4>Ex 6:16-20</vrl>; <vrl:18F2>Jos 21:4</vrl>"_qs));
    EXPECT_TRUE(text.contains(u"<vrl:1096+C>Nu 17</vrl>"_qs));
    EXPECT_TRUE(text.contains(u"<br>"_qs));
    const int32_t exodus6v16 = KJV->GetVerseNum(2, 6, 16);
    const TEntryIndexArray links = Nave->GetVerseLinks(exodus6v16 - 1);
    EXPECT_NE(std::find(links.begin(), links.end(), aaron), links.end());
}

TEST_F(DefaultLibraryModules, EveryNaveTopicLinkNamesAnExistingTitle)
{
    static const QRegularExpression link(QStringLiteral("<a href=\"lectrix://book\\+Nave/([^\"]*)\">"));
    int links = 0;
    // The count goes up in the inner loop's header, so it covers each link whose title was found;
    // a failed assertion leaves the test at once.
    for (int32_t entry = 0; entry < Nave->EntryCount(); ++entry)
        for (auto it = link.globalMatch(Nave->GetEntryText(entry)); it.hasNext(); ++links) {
            const QString title = LinkDecode(it.next().captured(1));
            ASSERT_TRUE(Nave->EntryTitles().contains(title)) << qPrintable(title);
        }
    EXPECT_GT(links, 4000);
    // Checks the decoder on a known title, since the loop alone would not show that escapes occur
    // in the links at all.
    EXPECT_EQ(LinkDecode(u"ABSTINENCE,%20TOTAL"_qs), u"ABSTINENCE, TOTAL"_qs);
}

TEST_F(DefaultLibraryModules, StrongsLexicons)
{
    // These are assertions because the fixed indexes below rely on the sizes.
    ASSERT_EQ(Greek->EntryCount(), 5624);
    ASSERT_EQ(Hebrew->EntryCount(), 8674);
    // Strong's number n is entry n - 1, so G3056 stands at 3055. Titles have four digits with
    // leading zeros, as in "H0430", while the link targets checked below leave the zeros out, as
    // in "H433".
    EXPECT_EQ(Greek->EntryTitles().value(3055), u"G3056"_qs);
    EXPECT_EQ(Hebrew->EntryTitles().value(429), u"H0430"_qs);
    EXPECT_EQ(Greek->ShortTitle(), u"StrGrk"_qs);
    EXPECT_EQ(Hebrew->InternalID(), u"StrHeb"_qs);
    // An entry begins with a headword line, followed by the marker line and the definition. The
    // size is asserted before the three lines are indexed.
    const QStringList logos = Greek->GetEntryText(3055).split(u"\r\n"_qs);
    ASSERT_GE(logos.size(), 3);
    EXPECT_EQ(logos[0],
              u"<span class=\"lxunicodegreek\">\u03BB\u03CC\u03B3\u03BF\u03C2</span> l\u00F3gos <i>log'-os</i>"_qs);
    EXPECT_EQ(logos[1], u"<!--DEFINITIONBEGIN-->"_qs);
    EXPECT_TRUE(logos[2].startsWith(u"from <a href=\"lectrix://strongs/G3004\">G3004</a>;<br> something said"_qs));
    // Entry n - 1 is number n all the way through; unused numbers have entries too.
    for (int32_t i = 0; i < Greek->EntryCount(); i += 250)
        EXPECT_EQ(Greek->EntryTitles()[i], u"G%1"_qs.arg(i + 1, 4, 10, QChar(u'0')));
    // Entry 2716 is number 2717. An unused number has no headword line, so its text begins with
    // the marker.
    EXPECT_EQ(Greek->GetEntryText(2716), u"<!--DEFINITIONBEGIN-->\r\nNot Used\r\n"_qs);
    // Some Greek entries refer to Hebrew numbers; the link follows the link text.
    EXPECT_TRUE(Greek->GetEntryText(1).contains(u"<a href=\"lectrix://strongs/H175\">H0175</a>"_qs));
    const QString elohim = Hebrew->GetEntryText(429);
    EXPECT_TRUE(elohim.startsWith(u"<span class=\"lxunicodehebrew\">\u05D0\u05DC\u05D4\u05D9\u05DD</span>"_qs));
    EXPECT_TRUE(elohim.contains(u"Plural of <a href=\"lectrix://strongs/H433\">H433</a>; <i>gods</i>"_qs));
    // Only the headword carries the Hebrew span class.
    for (int32_t i = 0; i < Hebrew->EntryCount(); ++i) {
        const QString entry = Hebrew->GetEntryText(i);
        ASSERT_LE(entry.count(u"lxunicodehebrew"_qs), 1) << i;
        // section with start 1 returns everything behind the first line, so together with the
        // count above this allows the class once at most, and only in the headword line. Neither
        // of the tags tested next may stand in a text.
        ASSERT_FALSE(entry.section(u"\r\n"_qs, 1).contains(u"lxunicodehebrew"_qs)) << i;
        ASSERT_FALSE(entry.contains(u"<hi"_qs) || entry.contains(u"<ref"_qs)) << i;
    }
    bool good = false;
    // The lookup ignores case here too: the title is "G3056".
    EXPECT_EQ(Greek->GetBestMatchingEntry(u"g3056"_qs, good), 3055);
    EXPECT_TRUE(good);
}

TEST_F(DefaultLibraryModules, SearchesAgreeWithAPlainScan)
{
    struct TCase
    {
        QString Query;
        int KJVCount, MHCCCount, NaveCount;
    };
    // The fixed counts back up the comparison with the scan: if the index and the scan went wrong
    // in the same way, they would still agree with each other but not with these numbers.
    const TCase cases[] = {
        {u"covenant"_qs, 272, 187, 104},
        {u"everlasting covenant"_qs, 15, 7, 0},
        {u"melchizedek"_qs, 2, 3, 14},
    };
    for (const TCase &c : cases) {
        // The phrase is split with the query's separators, while each text is split with those of
        // its own module, as recorded in TTexts.
        const QStringList phrase = Words(c.Query, QueryWordSeparatorChars, false);
        TSearchResultStore store(c.Query);
        // The order of the AddNode calls sets the node numbers used below: 0 is the KJV, 1 the
        // commentary and 2 the topical book. The store gets plain pointers, and the fixture keeps
        // the modules alive longer than the store.
        store.AddNode(KJV.get(), KJV->NumberOfVerses());
        store.AddNode(MHCC.get(), MHCC->EntryCount());
        store.AddNode(Nave.get(), Nave->EntryCount());
        for (int i = 0; i < store.Count(); ++i)
            store.ExecuteSearch(i, {}, true);
        const std::vector<int32_t> kjv = EntryBitsToIndexArray(*store.GetResultNode(0).Matches);
        const std::vector<int32_t> mhcc = EntryBitsToIndexArray(*store.GetResultNode(1).Matches);
        const std::vector<int32_t> nave = EntryBitsToIndexArray(*store.GetResultNode(2).Matches);
        EXPECT_EQ(kjv, Scan(KJVTexts(), phrase)) << qPrintable(c.Query);
        EXPECT_EQ(mhcc, Scan(MHCCTexts(), phrase)) << qPrintable(c.Query);
        EXPECT_EQ(nave, Scan(NaveTexts(), phrase)) << qPrintable(c.Query);
        EXPECT_EQ(kjv.size(), static_cast<size_t>(c.KJVCount)) << qPrintable(c.Query);
        EXPECT_EQ(mhcc.size(), static_cast<size_t>(c.MHCCCount)) << qPrintable(c.Query);
        EXPECT_EQ(nave.size(), static_cast<size_t>(c.NaveCount)) << qPrintable(c.Query);
        // The store's total has to be the plain sum over its nodes.
        EXPECT_EQ(store.ResultCount(), static_cast<int32_t>(kjv.size() + mhcc.size() + nave.size()));
    }
}

TEST_F(DefaultLibraryModules, APlainWordIsFoundAlikeBeforeAndAfterTheWordTableIsBuilt)
{
    // Asking for the table builds it in the shared module, which keeps it. The comparison then
    // sets this module against freshly opened ones that have none.
    const TLXResourceWordTablePtr table = MHCC->WordTable();
    ASSERT_TRUE(table);
    // The words cover other capitals, a leading underscore, a mere beginning of a word, a
    // possessive and its base word, the first and last word of the table, where a search by halves
    // tends to slip, and a word that does not occur.
    const QString words[] = {
        u"covenant"_qs,  u"COVENANT"_qs, u"_Covenant"_qs,           u"cove"_qs,
        u"zion's"_qs,    u"zion"_qs,     table->Word(0).toString(), table->Word(table->Count() - 1).toString(),
        u"nosuchword"_qs};
    for (const QString &word : words) {
        // A new module for each word makes sure that no earlier lookup has prepared anything in
        // it.
        const TLXCommentaryModule fresh(ModuleFile(u"MHCC.lx8cmty"_qs), false);
        TLXSearchKeysData freshKeys;
        TLXSearchKeysData tableKeys;
        EXPECT_EQ(fresh.GetEntriesWithWord(word, {}, freshKeys, -1, -1),
                  MHCC->GetEntriesWithWord(word, {}, tableKeys, -1, -1))
            << qPrintable(word);
        // The entries found may be equal while the list of matched words differs, so that list is
        // compared as well.
        EXPECT_EQ(freshKeys.SearchNodes[0].MatchSequence[0].WordList,
                  tableKeys.SearchNodes[0].MatchSequence[0].WordList)
            << qPrintable(word);
        // Had the search built the table on its own, both sides would have used a table and the
        // comparison would show nothing.
        EXPECT_FALSE(fresh.WordTableBuilt()) << qPrintable(word);
    }
}

TEST_F(DefaultLibraryModules, ExpressionsAgreeWithAPlainScan)
{
    TSearchResultStore store(u"covenant ! everlasting"_qs);
    // With this set the query is taken as an expression, in which "covenant ! everlasting" means
    // the entries with the first word but without the second.
    store.EvaluateString = true;
    store.AddNode(KJV.get(), KJV->NumberOfVerses());
    store.AddNode(MHCC.get(), MHCC->EntryCount());
    for (int i = 0; i < store.Count(); ++i)
        store.ExecuteSearch(i, {}, true);
    // Takes the first list by value and removes from it what the second contains. The order of the
    // rest is kept, so the result can be compared directly with the search's ascending indexes.
    auto without = [](std::vector<int32_t> a, const std::vector<int32_t> &b) {
        std::erase_if(a, [&](int32_t x) { return std::find(b.begin(), b.end(), x) != b.end(); });
        return a;
    };
    const QStringList covenant{u"covenant"_qs}, everlasting{u"everlasting"_qs};
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(0).Matches),
              without(Scan(KJVTexts(), covenant), Scan(KJVTexts(), everlasting)));
    EXPECT_EQ(EntryBitsToIndexArray(*store.GetResultNode(1).Matches),
              without(Scan(MHCCTexts(), covenant), Scan(MHCCTexts(), everlasting)));
    // Only "covenant" was marked as a hit.
    const TLXSearchKeysData &keys = *store.GetResultNode(1).SearchKeysData;
    // The excluded word must not get a node of its own. The count is asserted before node 0 is
    // read.
    ASSERT_EQ(keys.Count(), 1);
    EXPECT_TRUE(keys.SearchNodes[0].MatchSequence[0].WordList.contains(u"covenant"_qs));
}

TEST_F(DefaultLibraryModules, OneQueryOverTheWholeLibraryWhileItsCountGrows)
{
    TSearchResultStore store(u"grace"_qs);
    store.AddNode(KJV.get(), KJV->NumberOfVerses());
    // The elements of a braced list in a range loop must share one type, so the commentary pointer
    // is cast to its base class.
    for (TLXDictionaryModule *module :
         {static_cast<TLXDictionaryModule *>(MHCC.get()), Nave.get(), Greek.get(), Hebrew.get()})
        store.AddNode(module, module->EntryCount());
    // seen holds the store's count before the first node and after each node, so it has one value
    // more than there are nodes. The growth from seen[i] to seen[i + 1] must equal the hits of
    // node i.
    const std::vector<int32_t> seen = SearchNodesWatchingTheCount(store);
    int32_t total = 0;
    for (int i = 0; i < store.Count(); ++i) {
        const int32_t hits = static_cast<int32_t>(EntryBitsToIndexArray(*store.GetResultNode(i).Matches).size());
        EXPECT_GT(hits, 0) << i;
        total += hits;
        EXPECT_EQ(seen[static_cast<size_t>(i) + 1] - seen[static_cast<size_t>(i)], hits) << i;
    }
    // The count starts at 0 and ends at the sum of all hits, so nothing is counted twice or added
    // after the last node.
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), total);
}
