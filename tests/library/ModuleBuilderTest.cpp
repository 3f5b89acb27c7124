// The module builder: slots of books and commentaries, its refusals, log lines, progress and status reports.
#include "engine/bible/LX5Bible.h"
#include "library/LXDictionaryModule.h"
#include "platform/LXBuildProgress.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

// Records every call of the builder's progress window.
class TRecordingProgress : public ILXBuildProgress
{
public:
    void UpdatePass(const QString &s) override { Calls << u"pass "_qs + s; }
    void UpdateProg(const QString &s) override { Calls << u"prog "_qs + s; }
    void SetMeterBounds(int min, int max) override { Calls << u"bounds %1 %2"_qs.arg(min).arg(max); }
    void UpdateMeterPos(int pos) override { Calls << u"pos %1"_qs.arg(pos); }
    void UpdateMeterPosAndProgCaption(int pos, const QString &progText) override
    {
        // The caption follows the position, so such a call never equals the plain "pos 1" of
        // UpdateMeterPos that the progress test looks for.
        Calls << u"pos %1 %2"_qs.arg(pos).arg(progText);
    }
    // One list for all kinds of calls, so that tests can check their order across the methods.
    QStringList Calls;
};

// Returns the message of the refusal, or an empty string if the build succeeds. The stream belongs
// to the caller, who can then check what a refused build left in it.
QString BuildError(const TLibraryFixture &fixture, QByteArray &stream)
{
    try {
        BuildResourceModule(nullptr, {}, fixture.IsCommentary, fixture.Entries, fixture.Title, fixture.ShortTitle,
                            fixture.InternalID, fixture.AuthorDetail, true, fixture.Seed, stream, EnglishTestBible(),
                            nullptr, fixture.MinMajorVersion, false, false);
    } catch (const Exception &e) {
        return e.Message();
    }
    return {};
}

// The module reads a file in the folder, so the folder must outlive the module returned.
TLXDictionaryModule OpenImage(const TTestFolder &folder, const QByteArray &image, const QString &name)
{
    return TLXDictionaryModule(folder.write(name, image), false);
}

} // namespace

TEST(ModuleBuilder, LogsEveryStepOfABook)
{
    TLibraryFixture fixture;
    // Beta has one reference that can be parsed and one that cannot, so the log shows both a
    // warning and a count of 1. In the word count, "two" counts once although two entries have it,
    // while "alpha" and "ALPHA" count as two words.
    fixture.Entries = {FixtureEntry(u"Beta"_qs, {u"<scripref>Gen 1:1</scripref> <scripref>nowhere</scripref>"_qs}),
                       FixtureEntry(u"alpha"_qs, {u"one two"_qs}), FixtureEntry(u"ALPHA"_qs, {u"two"_qs})};
    QStringList log;
    BuildLibraryFixture(fixture, &log);
    const QStringList expected{
        u"Building Resource Module: Fixture Book (FIXB)"_qs,
        u"Sorting entries..."_qs,
        u"Warning: There is more than one entry with title \"ALPHA\""_qs,
        u"Processing verse references and indexing words..."_qs,
        u"Beta: \"nowhere\" is not a valid verse reference string."_qs,
        u"Indexing complete."_qs,
        u"8 unique (case sensitive) words indexed."_qs,
        u"1 of 31102 verses are referenced."_qs,
        u"1 verse references indexed across all entries."_qs,
        u"Writing module binary stream..."_qs,
        u"Writing verse indexing data..."_qs,
        u"Writing entry text..."_qs,
        u"Writing entry titles..."_qs,
        u"Writing word list..."_qs,
        u"Writing Word list index data..."_qs,
        u"Writing Entry Data Array..."_qs,
        u"Writing Header..."_qs,
        u"Done with FIXB"_qs,
    };
    // The whole log is compared, so a line added, dropped or moved in the builder must be changed
    // here too.
    EXPECT_EQ(log, expected);
}

TEST(ModuleBuilder, EqualTitlesEndInReverseInputOrder)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(u"Lamb"_qs, {u"first"_qs}), FixtureEntry(u"angel"_qs, {u"a"_qs}),
                       FixtureEntry(u"LAMB"_qs, {u"second"_qs}), FixtureEntry(u"lamb"_qs, {u"third"_qs})};
    const TLXDictionaryModule module = OpenImage(folder, BuildLibraryFixture(fixture), u"Equal.lx5book"_qs);
    // Titles that differ only in case are equal to the sort, and equal titles come out last first:
    // Lamb, LAMB, lamb of the input end as lamb, LAMB, Lamb.
    EXPECT_EQ(module.EntryTitles(), (QStringList{u"angel"_qs, u"lamb"_qs, u"LAMB"_qs, u"Lamb"_qs}));
    // The texts move with their titles: "third" came in last and is now entry 1. The builder ends
    // a text with CR LF.
    EXPECT_EQ(module.GetEntryText(1), u"third\r\n"_qs);
    EXPECT_EQ(module.GetEntryText(3), u"first\r\n"_qs);

    fixture.SortEntries = false;
    QByteArray unsorted;
    // The false after the empty author detail turns sorting off, and the titles then keep the
    // order of the input.
    BuildResourceModule(nullptr, {}, false, fixture.Entries, u"U"_qs, u"U"_qs, u"U"_qs, QString(), false,
                        LXModuleHashStartOfficial, unsorted, EnglishTestBible(), nullptr, 5, false, false);
    const TLXDictionaryModule inInputOrder = OpenImage(folder, unsorted, u"Unsorted.lx5book"_qs);
    EXPECT_EQ(inInputOrder.EntryTitles(), (QStringList{u"Lamb"_qs, u"angel"_qs, u"LAMB"_qs, u"lamb"_qs}));
    EXPECT_EQ(inInputOrder.AuthorDetail(), QString());
    // An empty author detail gets no block in the file; the offset 0 stands for that.
    EXPECT_EQ(inInputOrder.Info().Block(LXResourceHeader::CSLAuthorDetail).Offset, 0u);
}

TEST(ModuleBuilder, CommentaryTitlesThatAreNotOneVerse)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.IsCommentary = true;
    // In a commentary the title decides the slot, which is the verse number less one. "Genesis
    // 1:1" is the same verse as "Gen 1:1", so its text comes too late and is ignored. A title of
    // several verses goes to its first verse, and one that is no verse loses its text.
    fixture.Entries = {
        FixtureEntry(u"Gen 1:1"_qs, {u"first"_qs}),
        FixtureEntry(u"Genesis 1:1"_qs, {u"second"_qs}),
        FixtureEntry(u"Gen 1:2-3"_qs, {u"span"_qs}),
        FixtureEntry(u"not a verse"_qs, {u"lost"_qs}),
        FixtureEntry(u"Gen 1:4"_qs, {u"   "_qs, QString()}),
        FixtureEntryWithoutText(u"Gen 1:5"_qs),
        FixtureEntry(u"John 3:16; Rom 5:8"_qs, {u"two places"_qs}),
    };
    QStringList log;
    const TLXDictionaryModule module = OpenImage(folder, BuildLibraryFixture(fixture, &log), u"Titles.lx5cmty"_qs);
    EXPECT_TRUE(log.contains(u"ERROR: Commentary text for Gen 1:1 already exists. Additional entry text ignored."_qs));
    EXPECT_TRUE(log.contains(
        u"Warning: Entry title \"Gen 1:2-3\" refers to more than one verse. Text for this entry will be placed on "
        u"Gen 1:2."_qs));
    EXPECT_TRUE(log.contains(
        u"ERROR: Entry \"not a verse\" cannot be parsed as a verse reference. Text for this entry ignored."_qs));
    EXPECT_TRUE(log.contains(
        u"Warning: Entry title \"John 3:16; Rom 5:8\" refers to more than one verse. Text for this entry will be "
        u"placed on John 3:16."_qs));
    // Verse numbers start at 1 and entries at 0, hence the - 1 where the text is read. Book 43 is
    // John.
    const int32_t john316 = EnglishTestBible().GetVerseNum(43, 3, 16);
    EXPECT_EQ(module.GetEntryText(0), u"first\r\n"_qs);
    EXPECT_EQ(module.GetEntryText(1), u"span\r\n"_qs);
    // Three ways to an empty slot: Gen 1:3 has no entry at all, Gen 1:4 has only blank text, and
    // Gen 1:5 has an entry without text.
    EXPECT_EQ(module.GetEntryUncompressedLength(2), 0);
    EXPECT_EQ(module.GetEntryUncompressedLength(3), 0);
    EXPECT_EQ(module.GetEntryUncompressedLength(4), 0);
    EXPECT_EQ(module.GetEntryText(john316 - 1), u"two places\r\n"_qs);
    // Only slots with text give a title, and it is made from the verse, not copied from the input:
    // "Gen 1:2-3" comes back as "Gen 1:2".
    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Gen 1:1"_qs, u"Gen 1:2"_qs, u"John 3:16"_qs}));
}

TEST(ModuleBuilder, Refusals)
{
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(u"a"_qs, {u"x"_qs})};
    QByteArray started("x");
    EXPECT_EQ(BuildError(fixture, started), u"Stream position must be zero to begin with"_qs);
    // The refusal comes before anything is written, so what the caller already had in the stream
    // is still there.
    EXPECT_EQ(started, QByteArray("x"));
    for (const int version : {4, 10}) {
        fixture.MinMajorVersion = version;
        // A new stream for each version, since the builder takes only an empty one and would
        // otherwise report that instead.
        QByteArray stream;
        EXPECT_EQ(BuildError(fixture, stream), u"Unknown MinMajorVersion"_qs);
        EXPECT_TRUE(stream.isEmpty());
    }
}

TEST(ModuleBuilder, SixtyFiveThousandFiveHundredThirtyFiveEntriesNeedTheWideLayout)
{
    TLibraryFixture fixture;
    fixture.Entries.reserve(65535);
    // 65,535 is the largest 16-bit number, and the message for versions 5 to 7 asks for fewer, so
    // this is the smallest count they refuse. Entries without text keep so large a fixture light.
    for (int i = 0; i < 65535; ++i)
        fixture.Entries.push_back(FixtureEntryWithoutText(u"T%1"_qs.arg(i)));
    for (const int version : {5, 6, 7}) {
        fixture.MinMajorVersion = version;
        QByteArray stream;
        EXPECT_EQ(BuildError(fixture, stream), u"Entry count overflow. Must be less than 65,535. Use version 8 as "
                                               u"minimum version or reduce entries."_qs);
        EXPECT_TRUE(stream.isEmpty());
    }
    // The wide layout takes 65,535 entries.
    TTestFolder folder;
    fixture.MinMajorVersion = 8;
    const TLXDictionaryModule wide = OpenImage(folder, BuildLibraryFixture(fixture), u"Wide.lx8book"_qs);
    EXPECT_EQ(wide.EntryCount(), 65535);
    // Titles sort as text, not as numbers. T9999 comes last because no number here reaches 99990,
    // which would be needed for a longer title starting with T9999.
    EXPECT_EQ(wide.EntryTitles().value(65534), u"T9999"_qs);
    const auto words = wide.IndexedWordList();
    // Sorting has moved T65534 away from its input place, so the expected entry is looked up by
    // title. The words of a title are indexed even when the entry has no text.
    EXPECT_EQ(wide.WordEntries(words->indexOf(u"T65534"_qs)),
              TEntryIndexArray{static_cast<int32_t>(wide.EntryTitles().indexOf(u"T65534"_qs))});
}

TEST(ModuleBuilder, ProgressAndStatusBar)
{
    TLibraryFixture fixture;
    // Entries 0 to 200, so the meter's upper bound is the last index, 200. Odd entries have "text"
    // and even ones "a", to have texts on both sides of the length that moves the meter.
    for (int i = 0; i < 201; ++i)
        fixture.Entries.push_back(FixtureEntry(u"E%1"_qs.arg(i, 3, 10, QChar(u'0')), {i % 2 ? u"text"_qs : u"a"_qs}));
    TRecordingProgress progress;
    QStringList shown;
    QByteArray stream;
    BuildResourceModule(
        nullptr, [&](const QString &text) { shown << text; }, false, fixture.Entries, u"P"_qs, u"P"_qs, u"P"_qs,
        QString(), true, LXModuleHashStartOfficial, stream, EnglishTestBible(), &progress, 5, false, false);
    // The status callback gets the title of every hundredth entry only, counted from 0, not of all
    // 201.
    EXPECT_EQ(shown, (QStringList{u"E000"_qs, u"E100"_qs, u"E200"_qs}));
    ASSERT_GE(progress.Calls.size(), 8);
    EXPECT_EQ(progress.Calls.mid(0, 4),
              (QStringList{u"pass Reindexing..."_qs, u"prog "_qs, u"bounds 0 200"_qs, u"pos 0"_qs}));
    // While indexing the meter moves only for texts longer than three characters ("text\r\n", not "a\r\n").
    EXPECT_TRUE(progress.Calls.contains(u"pos 1"_qs));
    const qsizetype compiling = progress.Calls.indexOf(u"pass Compiling module..."_qs);
    // indexOf gives -1 for a missing call, so this checks that the second pass was announced, and
    // after the first. mid() below relies on the position.
    ASSERT_GT(compiling, 0);
    EXPECT_EQ(progress.Calls.mid(compiling, 4),
              (QStringList{u"pass Compiling module..."_qs, u"prog "_qs, u"bounds 0 200"_qs, u"pos 0"_qs}));
    // The meter must end at its upper bound, the index of the last entry.
    EXPECT_EQ(progress.Calls.last(), u"pos 200"_qs);
}

TEST(ModuleBuilder, StemmedHashesFollowTheTitles)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.WriteStemmedHashes = true;
    fixture.Entries = {FixtureEntryWithoutText(u"Angels"_qs), FixtureEntryWithoutText(u"Holy Spirit"_qs),
                       FixtureEntryWithoutText(u"1 John"_qs)};
    const QByteArray image = BuildLibraryFixture(fixture);
    const TLXDictionaryModule module = OpenImage(folder, image, u"Stems.lx5book"_qs);
    // Offset 0 means that the module has no such block, and reading from there would take the
    // header for hashes.
    const uint32_t at = module.Info().Offset(LXResourceHeader::OffsetStemmedHashes);
    ASSERT_NE(at, 0u);
    // One little-endian 32-bit hash for each entry, in the sorted order of the entries, so entry i
    // lies 4 * i bytes into the block.
    auto stored = [&](int i) { return ReadLE32(reinterpret_cast<const uint8_t *>(image.constData()) + at + 4 * i); };
    // Entries sorted: "1 John", "Angels", "Holy Spirit".
    EXPECT_EQ(stored(0), 0u);
    // "Angels" is stored under the hash of its stem "angel". The titles of two words, "1 John" and
    // "Holy Spirit", have 0 instead of a hash, which still keeps the later entries in their
    // places.
    EXPECT_EQ(stored(1), StemmedTitleHash(u"angel"_qs));
    EXPECT_EQ(stored(2), 0u);
}
