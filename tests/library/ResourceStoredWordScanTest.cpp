// One word found straight in a stored word list gives the items and words the word table's reading gives, and a
// module answers a plain word the same before and after its word table is built.
#include "library/LXDictionaryModule.h"
#include "library/LXResourceFormat.h"
#include "library/LXResourceStoredWordScan.h"
#include "platform/SysUtils.h"
#include "tests/support/LibraryFixture.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The items the full reading finds: decode, split, compare (lower-cased unless caseSensitive).
std::vector<std::pair<qsizetype, QString>> ReadByTheTable(const QByteArray &bytes, const QString &word,
                                                          bool caseSensitive)
{
    const QStringList words = SplitResourceCommaText(DecodeResourceText(bytes));
    std::vector<std::pair<qsizetype, QString>> found;
    // Empty items cannot match but still use up an index, so in "first,,third," the word third is
    // item 2.
    for (qsizetype i = 0; i < words.size(); ++i)
        if (!words[i].isEmpty() && (caseSensitive ? words[i] == word : AnsiLowerCase(words[i]) == word))
            found.emplace_back(i, words[i]);
    return found;
}

// Turns the scan's matches into the same pairs that ReadByTheTable returns, so one comparison
// covers positions, spelling and order.
std::vector<std::pair<qsizetype, QString>> Found(const TStoredWordScan &scan)
{
    std::vector<std::pair<qsizetype, QString>> found;
    for (const TStoredWordMatch &match : scan.Matches)
        found.emplace_back(match.Item, match.Word);
    return found;
}

// The mark in front makes DecodeResourceText read the list as UTF-8; without it the bytes would be
// taken as code page 1252.
QByteArray Utf8List(const QString &text)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// Runs each word against each list in both case modes and takes the slow full reading as the
// measure, so no expected results are written out by hand.
TEST(ResourceStoredWordScan, FindsWhatTheTableFinds)
{
    // The lists place matches at the start, in the middle and at the end, and put words beside
    // longer ones that begin alike: cove must not match covenant or covenants. Empty items check
    // that the numbering stays right.
    const QByteArray lists[] = {
        "abide,Abraham,Covenant,covenant,COVENANT,covenants,cove,Zion,Zion's,zion",
        "first,,third,",
        ",lead,lead",
        "only",
        // Code page 1252: 0x80 is the euro sign, 0xE9 e acute, 0xC9 E acute.
        "caf\xE9,CAF\xC9,\x80uro,plain",
        Utf8List(u"Ärger,ärger,école,ÉCOLE,straße,İstanbul,istanbul,ΣΟΦΙΑ,σοφια,Zion's,zion"_qs),
        Utf8List(u"plain,only,ascii"_qs),
    };
    // Many words are absent from most lists, so finding nothing is tested as often as finding
    // something. The word a merely begins other words and must not match them.
    const QString words[] = {u"covenant"_qs, u"Covenant"_qs, u"cove"_qs,     u"zion"_qs,   u"zion's"_qs,
                             u"Zion's"_qs,   u"abide"_qs,    u"abrahams"_qs, u"lead"_qs,   u"third"_qs,
                             u"only"_qs,     u"café"_qs,     u"CAFÉ"_qs,     u"€uro"_qs,   u"ärger"_qs,
                             u"Ärger"_qs,    u"école"_qs,    u"ÉCOLE"_qs,    u"straße"_qs, u"σοφια"_qs,
                             u"istanbul"_qs, u"i̇stanbul"_qs, u"absent"_qs,   u"ascii"_qs,  u"a"_qs};
    for (const QByteArray &list : lists)
        for (const QString &word : words)
            for (const bool caseSensitive : {false, true}) {
                // When case is ignored, the word has to be lower-cased by the caller;
                // ReadByTheTable lowers the list's words but not the word asked for.
                const QString asked = caseSensitive ? word : AnsiLowerCase(word);
                // An empty optional would mean that the list cannot be scanned. That is different
                // from a scan without matches, and the assertion stops the test before the value
                // is used.
                const std::optional<TStoredWordScan> scan = ScanStoredWordList(list, asked, caseSensitive);
                ASSERT_TRUE(scan) << list.toStdString();
                EXPECT_EQ(Found(*scan), ReadByTheTable(list, asked, caseSensitive))
                    << list.toStdString() << " / " << asked.toStdString() << " / " << caseSensitive;
                // Count includes empty items: "first,,third," has four.
                EXPECT_EQ(scan->Count, SplitResourceCommaText(DecodeResourceText(list)).size()) << list.toStdString();
            }
}

// The scan has to decline a list whose stored bytes cannot simply be cut at the commas, leaving it
// to the full reading.
TEST(ResourceStoredWordScan, LeavesListsThatNeedTheFullReading)
{
    // Each list has one obstacle: quotes that may hide a comma, a zero byte, a leading blank that
    // decoding drops, a document that declares its character set, no bytes at all, or a mark
    // character inside the text. The size 18 keeps the part after the zero byte, where a plain
    // literal would end.
    const QByteArray lists[] = {
        "\"quoted, word\",plain",
        "plain,\"say \"\"yes\"\"\"",
        QByteArray("before\0after,plain", 18),
        " plain,word",
        "<html><head><meta charset=utf-8></head>,plain",
        QByteArray(),
        Utf8List(u"plain,\uFEFFword"_qs),
    };
    // Most of these lists do contain plain, so the missing result is a refusal and not a failed
    // search.
    for (const QByteArray &list : lists)
        EXPECT_FALSE(ScanStoredWordList(list, u"plain"_qs, false)) << list.toStdString();
}

// Entries with the words a first query may ask for: case forms, letters past ASCII, possessives, words that begin
// other words, and the first and last words of the list.
TLibraryFixture WordsBook(bool lettersPastAscii)
{
    TLibraryFixture f;
    f.Entries = {
        FixtureEntry(u"Aaron"_qs, {u"<p>Aaron and aaron's rod; AARON.</p>"_qs}),
        FixtureEntry(u"Covenant"_qs, {u"<p>The Covenant, a covenant, covenants kept; cove.</p>"_qs}),
        FixtureEntry(u"Zion"_qs, {u"<p>Zion's gates; zion; Zion.</p>"_qs}),
        FixtureEntry(u"Zzz"_qs, {u"<p>zzz 000 zzzz</p>"_qs}),
    };
    // This is the one entry with letters past ASCII, so the same queries run on a purely ASCII
    // book and on a mixed one.
    if (lettersPastAscii)
        f.Entries.push_back(FixtureEntry(u"Ecole"_qs, {u"<p>École and école; Ärger, ärger; straße.</p>"_qs}));
    return f;
}

// Asks two objects opened on the same file the same question, one without a word table and one
// with it, and expects equal answers.
TEST(ResourceStoredWordScan, AModuleAnswersAPlainWordAsItsTableDoes)
{
    TTestFolder folder;
    const QString words[] = {u"aaron"_qs,     u"Aaron"_qs, u"aaron's"_qs, u"AARON"_qs,  u"covenant"_qs, u"cove"_qs,
                             u"covenants"_qs, u"zion"_qs,  u"zion's"_qs,  u"zzzz"_qs,   u"000"_qs,      u"école"_qs,
                             u"ÉCOLE"_qs,     u"ärger"_qs, u"straße"_qs,  u"absent"_qs, u"_Zion"_qs,    u"_aaron"_qs};
    for (const bool lettersPastAscii : {false, true}) {
        // The file is written once per round and opened anew for each query; the two names keep
        // the rounds' files apart.
        const QString file = WriteLibraryFixture(folder, WordsBook(lettersPastAscii),
                                                 lettersPastAscii ? u"Letters.lx5book"_qs : u"Ascii.lx5book"_qs);
        for (const QString &word : words)
            for (const TLXResourceSearchOptions options :
                 {TLXResourceSearchOptions{}, TLXResourceSearchOptions{rsoCaseSensitive}}) {
                // A fresh module has no table; the second one builds it before the query.
                const TLXDictionaryModule fresh(file, false);
                // This must be an object of its own: building the table in the fresh module would
                // leave nothing to compare.
                const TLXDictionaryModule withTable(file, false);
                bool wasBuilt = true;
                // Builds the table now, so that the query below can be answered from it.
                withTable.ForceWordListExtraction(wasBuilt);
                TLXSearchKeysData freshKeys;
                TLXSearchKeysData tableKeys;
                const TEntryIndexArray freshEntries = fresh.GetEntriesWithWord(word, options, freshKeys, -1, -1);
                // Shows that the query was answered without building the table. If it had been
                // built on the way, the comparisons below would set the table against itself.
                EXPECT_FALSE(fresh.WordTableBuilt()) << word.toStdString();
                EXPECT_EQ(freshEntries, withTable.GetEntriesWithWord(word, options, tableKeys, -1, -1))
                    << word.toStdString() << " " << lettersPastAscii;
                // Equal entries are not enough: the words that the query collected in its keys
                // must agree as well, in spelling and order.
                EXPECT_EQ(freshKeys.SearchNodes[0].MatchSequence[0].WordList,
                          tableKeys.SearchNodes[0].MatchSequence[0].WordList)
                    << word.toStdString() << " " << lettersPastAscii;
            }
    }
}

} // namespace
