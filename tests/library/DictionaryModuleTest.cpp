// Library module files built by the module builder open again with every entry, title, word and verse link.
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXFileMapper2.h"
#include "engine/core/ovBooleanArray.h"
#include "engine/core/ovZDecompress.h"
#include "library/LXDictionaryModule.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/VerseRefTestBible.h"

#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A small book: titles given out of order, texts in 7-bit, Windows-1252 range, other Unicode and HTML, an entry
// without text, verse references of every kind.
TLibraryFixture SampleBook()
{
    TLibraryFixture f;
    // The order here is not the order in the file: sorted by title ignoring case, Abraham becomes
    // entry 0, angel 1, Empty 2, Grace 3 and Zion 4. The tests below use those numbers, so a new
    // or renamed entry shifts them.
    f.Entries = {
        FixtureEntry(u"Zion"_qs, {u"<p>The city; see <scripref>Ps 48:2</scripref>.</p>"_qs}),
        FixtureEntry(u"angel"_qs, {u"A messenger,"_qs, u"caf\u00E9 na\u00EFve \u20AC"_qs}),
        FixtureEntry(u"Abraham"_qs, {u"<vrl:1+2>Gen 1:1-3</vrl> father of \u05D0\u05D1"_qs}),
        FixtureEntryWithoutText(u"Empty"_qs),
        FixtureEntry(u"Grace"_qs, {u"<a href=\"bible/John 3:16\">John 3:16</a> grace"_qs}),
    };
    return f;
}

// What a reader must give back for an entry: its lines joined, each followed by CR LF.
QString Joined(const QStringList &lines)
{
    // The last line gets its CR LF too. Two lines of 3 and 4 characters give 3 + 2 + 4 + 2 = 11
    // characters, and an empty list gives an empty string.
    QString text;
    for (const QString &line : lines)
        text += line + CRLF;
    return text;
}

// One parameter set. Seed and BuildType belong together: the seed is written into the fixture, and
// the build type is what the opened module must report for it, so change them as a pair.
struct TLayoutCase
{
    int Version;
    bool StemmedHashes;
    uint32_t Seed;
    TModuleBuildType BuildType;
};

// This becomes the suffix of the test name, so it must be unique in the suite and hold only
// letters, digits and underscores. The seed is left out, so two cases that differ only in their
// seed would clash.
std::string LayoutName(const TLayoutCase &layout)
{
    return "Version" + std::to_string(layout.Version) + (layout.StemmedHashes ? "Stemmed" : "") + "Build" +
           std::to_string(static_cast<int>(layout.BuildType));
}

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TLayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TLayoutCase &layout, std::ostream *out)
{
    *out << LayoutName(layout) << " seed " << layout.Seed;
}

class BookRoundTrip : public ::testing::TestWithParam<TLayoutCase>
{
};

} // namespace

// Runs once per layout: the same book is written with that layout's version, hash setting and
// seed, opened again, and compared with literals or with values worked out from the fixture's
// texts.
TEST_P(BookRoundTrip, EveryEntryTitleWordAndVerseLinkComesBack)
{
    const TLayoutCase &c = GetParam();
    TTestFolder folder;
    TLibraryFixture fixture = SampleBook();
    // These three settings must be in place before WriteLibraryFixture is called, as the file is
    // written from the fixture there.
    fixture.MinMajorVersion = c.Version;
    fixture.WriteStemmedHashes = c.StemmedHashes;
    fixture.Seed = c.Seed;
    const QString file = WriteLibraryFixture(folder, fixture, u"Sample.lx5book"_qs);

    const TLXDictionaryModule module(file, false);
    EXPECT_EQ(module.ModuleBuildType(), c.BuildType);
    EXPECT_EQ(module.MinLXVersion(), c.Version);
    EXPECT_EQ(module.Is32Bit(), c.Version >= 8);
    // The limit follows the width of the entry numbers: 65535 is the largest unsigned 16-bit
    // value, and from version 8 on the limit is the largest signed 32-bit value.
    EXPECT_EQ(module.MaxEntryCountSupported(), c.Version >= 8 ? INT32_MAX : 65535);
    EXPECT_EQ(module.HasStemmedHashes(), c.StemmedHashes);
    EXPECT_TRUE(module.IsReadOnly());
    EXPECT_FALSE(module.IsCommentary());
    EXPECT_EQ(module.Title(), u"Fixture Book"_qs);
    EXPECT_EQ(module.ShortTitle(), u"FIXB"_qs);
    EXPECT_EQ(module.InternalID(), u"FIXB"_qs);
    EXPECT_EQ(module.AuthorDetail(), u"Made for the tests."_qs);
    EXPECT_TRUE(module.Link && module.ShowTab);

    // Titles sorted ignoring case; each entry keeps its own text.
    const QStringList titles{u"Abraham"_qs, u"angel"_qs, u"Empty"_qs, u"Grace"_qs, u"Zion"_qs};
    // An assertion that stops the test, because the lines below read entries 0 to 4 by number.
    ASSERT_EQ(module.EntryCount(), 5);
    EXPECT_EQ(module.EntryTitles(), titles);
    // The titles have 7, 5, 5, 5 and 4 characters, 26 together. Two more for each of the five
    // titles make 36.
    EXPECT_EQ(module.EntryTitlesLength(), 7 + 5 + 5 + 5 + 4 + 5 * 2);
    // Arguments are book, chapter and verse. The result is a running number through the whole
    // Bible that starts with 1 at Genesis 1:1.
    const int32_t john316 = EnglishTestBible().GetVerseNum(43, 3, 16);
    const int32_t psalm48v2 = EnglishTestBible().GetVerseNum(19, 48, 2);
    EXPECT_EQ(module.GetEntryText(0), Joined({u"<vrl:1+2>Gen 1:1-3</vrl> father of \u05D0\u05D1"_qs}));
    EXPECT_EQ(module.GetEntryText(1), Joined({u"A messenger,"_qs, u"caf\u00E9 na\u00EFve \u20AC"_qs}));
    // An entry without text gives back an empty string, not a lone CR LF.
    EXPECT_EQ(module.GetEntryText(2), QString());
    EXPECT_EQ(module.GetEntryText(3), Joined({u"<a href=\"bible/John 3:16\">John 3:16</a> grace"_qs}));
    // The scripref element comes back as a vrl tag that holds the verse number in upper-case
    // hexadecimal. Existing vrl tags and Bible links, as in entries 0 and 3, keep their wording.
    EXPECT_EQ(
        module.GetEntryText(4),
        Joined({u"<p>The city; see <vrl:%1>Ps 48:2</vrl>.</p>"_qs.arg(QString::number(psalm48v2, 16).toUpper())}));
    EXPECT_EQ(module.GetEntryUncompressedLength(2), 0);
    // 7-bit text is stored without a mark; anything from U+0080 on as UTF-8 after the byte-order mark.
    EXPECT_EQ(module.GetEntryUncompressedLength(3),
              Joined({u"<a href=\"bible/John 3:16\">John 3:16</a> grace"_qs}).size());
    // The 3 is the length of the UTF-8 byte-order mark. The rest has to be counted in bytes, not
    // characters: the two accented letters take two bytes each and the euro sign takes three.
    EXPECT_EQ(module.GetEntryUncompressedLength(1),
              3 + Joined({u"A messenger,"_qs, u"caf\u00E9 na\u00EFve \u20AC"_qs}).toUtf8().size());

    // Verse links of every kind, each as written.
    EXPECT_EQ(module.GetVerseLinks(0), TEntryIndexArray{0});
    EXPECT_EQ(module.GetVerseLinks(2), TEntryIndexArray{0});
    EXPECT_FALSE(module.CheckForVerseLinks(3));
    EXPECT_EQ(module.GetVerseLinks(john316 - 1), TEntryIndexArray{3});
    EXPECT_EQ(module.GetVerseLinks(psalm48v2 - 1), TEntryIndexArray{4});
    // Unlike the index taken by GetVerseLinks, these are verse numbers counted from 1, in
    // ascending order.
    EXPECT_EQ(module.AllReferencedVerses(), (TVerseList{1, 2, 3, uint16_t(psalm48v2), uint16_t(john316)}));

    // The word list and each word's entries.
    const TLXResourceWordListPtr words = module.IndexedWordList();
    // Stops the test on a null list, since the pointer is dereferenced from here on.
    ASSERT_TRUE(words);
    EXPECT_EQ(words->size(), static_cast<qsizetype>(module.NumberOfWords()));
    // indexOf gives -1 for a word that is not in the list, and WordEntries(-1) is empty, so a
    // missing word shows up as a failed comparison and not as an access out of range.
    auto entriesOf = [&](const QString &word) { return module.WordEntries(words->indexOf(word)); };
    // Words that differ in case are separate: "grace" comes from the text of entry 3, "Grace" from
    // its title.
    EXPECT_EQ(entriesOf(u"grace"_qs), TEntryIndexArray{3});
    EXPECT_EQ(entriesOf(u"Grace"_qs), TEntryIndexArray{3});
    EXPECT_EQ(entriesOf(u"caf\u00E9"_qs), TEntryIndexArray{1});
    // This entry has no text, so the word can only have come from the title.
    EXPECT_EQ(entriesOf(u"Empty"_qs), TEntryIndexArray{2});
    EXPECT_EQ(entriesOf(u"Gen"_qs), TEntryIndexArray{0});
    EXPECT_EQ(entriesOf(u"The"_qs), TEntryIndexArray{4});
    // The two nearest positions outside the list, one before its start and one past its end, give
    // no entries.
    EXPECT_TRUE(module.WordEntries(-1).empty());
    EXPECT_TRUE(module.WordEntries(module.NumberOfWords()).empty());
    // Every index run is as written: each word's entries hold the word in their title or text.
    for (qsizetype i = 0; i < words->size(); ++i) {
        const QString &word = words->at(i);
        // The search respects case, so an entry that holds only "grace" would not do for the word
        // "Grace".
        for (const int32_t entry : module.WordEntries(i))
            EXPECT_TRUE(module.GetEntryText(entry).contains(word) || module.EntryTitles()[entry].contains(word))
                << qPrintable(word);
    }
    // An offset of 0 in the header means that the block is not there.
    if (c.StemmedHashes)
        EXPECT_NE(module.Info().Offset(LXResourceHeader::OffsetStemmedHashes), 0u);
    else
        EXPECT_EQ(module.Info().Offset(LXResourceHeader::OffsetStemmedHashes), 0u);
}

// Versions 5 to 9 cover both sides of the change at version 8, and each of the three build types
// occurs twice. Version 8 stands in two cases, told apart by the stemmed hashes and the build type
// in their names.
INSTANTIATE_TEST_SUITE_P(
    LayoutsAndStartValues, BookRoundTrip,
    ::testing::Values(TLayoutCase{5, false, LXModuleHashStartOfficial, TModuleBuildType::mbtOfficial},
                      TLayoutCase{6, true, LXModuleHashStartUserModule, TModuleBuildType::mbtUserModule},
                      TLayoutCase{7, false, LXModuleHashStartUserBuild, TModuleBuildType::mbtUserBuild},
                      TLayoutCase{8, true, LXModuleHashStartOfficial, TModuleBuildType::mbtOfficial},
                      TLayoutCase{9, false, LXModuleHashStartUserModule, TModuleBuildType::mbtUserModule},
                      TLayoutCase{8, false, LXModuleHashStartUserBuild, TModuleBuildType::mbtUserBuild}),
    [](const ::testing::TestParamInfo<TLayoutCase> &paramInfo) { return LayoutName(paramInfo.param); });

// A commentary is addressed by verse, not by title: entry i holds the text for verse i + 1.
// Versions 5 and 8 stand for the 16-bit and the 32-bit layout.
TEST(CommentaryRoundTrip, VerseSlotsTitlesAndLinksInBothLayouts)
{
    for (const int version : {5, 8}) {
        // A fresh folder for each round, as both rounds write the same file name.
        TTestFolder folder;
        TLibraryFixture fixture;
        fixture.IsCommentary = true;
        fixture.MinMajorVersion = version;
        fixture.Entries = {
            FixtureEntry(u"John 3:16"_qs, {u"For God so loved; compare <scripref>Rom 5:8</scripref>."_qs}),
            FixtureEntry(u"Genesis 1:1"_qs, {u"In the beginning."_qs}),
            FixtureEntry(u"Rev 22:21"_qs, {u"Amen."_qs}),
        };
        const QString file = WriteLibraryFixture(folder, fixture, u"Cmty.lx5cmty"_qs);
        const TLXDictionaryModule module(file, false);
        const int32_t john316 = EnglishTestBible().GetVerseNum(43, 3, 16);
        const int32_t romans58 = EnglishTestBible().GetVerseNum(45, 5, 8);
        EXPECT_TRUE(module.IsCommentary());
        EXPECT_EQ(module.Is32Bit(), version == 8);
        // There is one slot for every verse of the Bible, although the fixture has only three
        // entries. The title list below holds just the three verses with text, so a slot number is
        // no index into it.
        ASSERT_EQ(module.EntryCount(), 31102);
        // Titles: the verses that have text, in verse order, as references in the work Bible's short names.
        EXPECT_EQ(module.EntryTitles(), (QStringList{u"Gen 1:1"_qs, u"John 3:16"_qs, u"Rev 22:21"_qs}));
        EXPECT_EQ(module.GetEntryText(0), u"In the beginning."_qs + CRLF);
        EXPECT_EQ(module.GetEntryText(john316 - 1),
                  u"For God so loved; compare <vrl:%1>Rom 5:8</vrl>."_qs.arg(QString::number(romans58, 16).toUpper()) +
                      CRLF);
        // Revelation 22:21 is verse 31102, the last one, and so has slot 31101.
        EXPECT_EQ(module.GetEntryText(31101), u"Amen."_qs + CRLF);
        // A verse without text is a valid slot that reads as empty.
        EXPECT_EQ(module.GetEntryText(1), QString());
        // Links in a commentary name the slot of the verse whose text holds the reference, here
        // John 3:16.
        EXPECT_EQ(module.GetVerseLinks(romans58 - 1), TEntryIndexArray{john316 - 1});
        // Commentary titles are not indexed as words.
        const auto words = module.IndexedWordList();
        EXPECT_FALSE(words->contains(u"Gen"_qs));
        EXPECT_TRUE(words->contains(u"beginning"_qs));
    }
}

TEST(DictionaryModule, VerseLinkQueriesOutsideTheIndex)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    // Hexadecimal 797E is 31102, so entry A links to the first and the last verse of the Bible,
    // indexes 0 and 31101.
    fixture.Entries = {FixtureEntry(u"A"_qs, {u"<vrl:1,797E>x</vrl>"_qs}), FixtureEntry(u"B"_qs, {u"no links"_qs})};
    const TLXDictionaryModule module(WriteLibraryFixture(folder, fixture, u"Links.lx5book"_qs), false);
    EXPECT_TRUE(module.CheckForVerseLinks(0));
    EXPECT_TRUE(module.CheckForVerseLinks(31101));
    // One before the first index, one past the last, and one far beyond: each is answered as "no
    // links" without an exception.
    for (const int32_t verseIndex : {-1, 31102, 40000}) {
        EXPECT_FALSE(module.CheckForVerseLinks(verseIndex));
        EXPECT_TRUE(module.GetVerseLinks(verseIndex).empty());
    }
    // The module has two entries and this array has room for one. The bit for entry 0 would fit,
    // yet it stays unset: an array that is too small is left alone, not filled in part.
    TBooleanArray small(1);
    module.MarkVerseLinks(0, small);
    EXPECT_FALSE(small.Values(0));
    TBooleanArray bits(2);
    module.MarkVerseLinks(0, bits);
    EXPECT_TRUE(bits.Values(0));
    EXPECT_FALSE(bits.Values(1));

    // A module without references has no verse index at all.
    fixture.Entries = {FixtureEntry(u"A"_qs, {u"plain"_qs})};
    const TLXDictionaryModule plain(WriteLibraryFixture(folder, fixture, u"Plain.lx5book"_qs), false);
    EXPECT_FALSE(plain.Info().HasVerseIndexes());
    EXPECT_FALSE(plain.CheckForVerseLinks(0));
    EXPECT_TRUE(plain.AllReferencedVerses().empty());
}

TEST(DictionaryModule, EntryIndexesOutsideTheModule)
{
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(u"Only"_qs, {u"text"_qs})};
    const TLXDictionaryModule module(WriteLibraryFixture(folder, fixture, u"One.lx5book"_qs), false);
    // With a single entry, -1 and 1 are the nearest numbers outside on either side. The text query
    // throws for them, while the length query below answers 0.
    for (const int32_t index : {-1, 1}) {
        try {
            module.GetEntryText(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), u"GetEntryText entry number (%1) out of range."_qs.arg(index));
        }
        EXPECT_EQ(module.GetEntryUncompressedLength(index), 0);
    }
}

TEST(DictionaryModule, EmptyUserBookAndCommentary)
{
    TTestFolder folder;
    QByteArray book;
    CreateEmptyUserBookModule(book, u"My Notes"_qs, u"NOTES"_qs, EnglishTestBible());
    // The second argument asks for write access, which a user module grants when nobody else holds
    // the file.
    const TLXDictionaryModule notes(folder.write(u"NOTES.lx5book"_qs, book), true);
    EXPECT_EQ(notes.EntryCount(), 0);
    EXPECT_TRUE(notes.EntryTitles().isEmpty());
    EXPECT_EQ(notes.NumberOfWords(), 0u);
    EXPECT_TRUE(notes.IndexedWordList()->isEmpty());
    EXPECT_FALSE(notes.Info().HasVerseIndexes());
    // The given short name "NOTES" does not become the internal ID of a user module.
    EXPECT_EQ(notes.InternalID(), u"USERMOD"_qs);
    EXPECT_EQ(notes.MinLXVersion(), 5);
    EXPECT_EQ(notes.ModuleBuildType(), TModuleBuildType::mbtUserModule);
    EXPECT_FALSE(notes.IsReadOnly());
    EXPECT_TRUE(notes.AuthorDetail().startsWith(u"User editable module created "_qs));
    EXPECT_TRUE(notes.AuthorDetail().endsWith(u'.'));
    // The title list is a real, empty block.
    EXPECT_NE(notes.Info().Block(LXResourceHeader::CSLEntryTitlesList).Offset, 0u);
    EXPECT_NE(notes.Info().Block(LXResourceHeader::CSLWordList).Offset, 0u);

    QByteArray commentary;
    CreateEmptyUserCommentaryModule(commentary, u"My Comments"_qs, u"MINE"_qs, EnglishTestBible());
    const TLXDictionaryModule mine(folder.write(u"MINE.lx5cmty"_qs, commentary), false);
    EXPECT_TRUE(mine.IsCommentary());
    // An empty commentary already has a slot for every verse, whereas an empty book has no entries
    // at all.
    EXPECT_EQ(mine.EntryCount(), 31102);
    EXPECT_FALSE(mine.Info().HasVerseIndexes());
    // ASSERT ends the loop at the first bad slot, where EXPECT could report up to 31102 failures.
    for (int32_t i = 0; i < mine.EntryCount(); ++i)
        ASSERT_EQ(mine.GetEntryUncompressedLength(i), 0);
    // Opened without asking for writing, a user module is read-only but not a read-only user file.
    EXPECT_TRUE(mine.IsReadOnly());
    EXPECT_TRUE(mine.IsUserEditableReadOnlyFile());
}

TEST(DictionaryModule, UserModuleHeldElsewhereOpensReadOnlyWithTheSystemsReason)
{
    TTestFolder folder;
    QByteArray book;
    CreateEmptyUserBookModule(book, u"Held"_qs, u"HELD"_qs, EnglishTestBible());
    const QString file = folder.write(u"HELD.lx5book"_qs, book);
    // A flock lock belongs to the open file description, not to the process. This separate open
    // therefore conflicts with the module's own, and the test needs no second process.
    const int other = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    ASSERT_GE(other, 0);
    // A shared lock is enough to keep others from taking an exclusive one, while it still lets the
    // file be read.
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    {
        // The constructor does not throw when write access is refused. It falls back to reading
        // and keeps the system's error text for the caller.
        const TLXDictionaryModule module(file, true);
        EXPECT_TRUE(module.IsReadOnly());
        EXPECT_TRUE(module.IsUserEditableReadOnlyFile());
        EXPECT_FALSE(module.OpenWritableFailedOSError().isEmpty());
    }
    ::close(other);
    // Closing the other descriptor has released its lock, so the same call now gets write access
    // and leaves no error text.
    const TLXDictionaryModule writable(file, true);
    EXPECT_FALSE(writable.IsReadOnly());
    EXPECT_FALSE(writable.IsUserEditableReadOnlyFile());
    EXPECT_TRUE(writable.OpenWritableFailedOSError().isEmpty());
}

TEST(DictionaryModule, OfficialModulesStayReadOnlyWhenAskedToWrite)
{
    TTestFolder folder;
    const QString file = WriteLibraryFixture(folder, SampleBook(), u"Official.lx5book"_qs);
    const TLXDictionaryModule module(file, true);
    EXPECT_TRUE(module.IsReadOnly());
    // This flag marks a user module that could be edited but is open for reading only. An official
    // module is read-only by its kind, so the flag stays false even though writing was asked for.
    EXPECT_FALSE(module.IsUserEditableReadOnlyFile());
    EXPECT_TRUE(module.TestFileStillExists());
    EXPECT_TRUE(module.BuildTime().isValid());
}

TEST(DictionaryModule, CreateNewWritesTheImageButNeverOverwrites)
{
    TTestFolder folder;
    QByteArray image;
    CreateEmptyUserBookModule(image, u"Fresh"_qs, u"FRESH"_qs, EnglishTestBible());
    const QString file = folder.file(u"FRESH.lx5book"_qs);
    {
        // The inner block destroys the module before the file is read back, so the bytes compared
        // below are those left after closing.
        const auto module = TLXDictionaryModule::CreateNew(image, file);
        EXPECT_EQ(module->ShortTitle(), u"FRESH"_qs);
        EXPECT_FALSE(module->IsReadOnly());
    }
    // If the file cannot be opened, the lambda gives an empty array and the comparison with the
    // image fails.
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(before, image);
    QByteArray other;
    // A different image is used on purpose: with the same bytes, an overwritten file could not be
    // told from an untouched one.
    CreateEmptyUserBookModule(other, u"Other"_qs, u"OTHER"_qs, EnglishTestBible());
    try {
        TLXDictionaryModule::CreateNew(other, file);
        ADD_FAILURE() << "an existing file was accepted";
    } catch (const EModuleLoadError &e) {
        EXPECT_EQ(e.Message(), u"File %1 already exists"_qs.arg(file));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), image);
}

TEST(DictionaryModule, MissingFile)
{
    TTestFolder folder;
    const QString file = folder.file(u"none.lx5book"_qs);
    try {
        // The constructor itself throws, so no module object exists for a missing file.
        TLXDictionaryModule module(file, false);
        ADD_FAILURE();
    } catch (const EModuleLoadError &e) {
        EXPECT_EQ(e.Message(), u"%1 does not exist."_qs.arg(file));
    }
}

TEST(DictionaryModule, ViewsOneByOneReadTheSameAsTheWholeFile)
{
    TTestFolder folder;
    TLibraryFixture fixture = SampleBook();
    fixture.MinMajorVersion = 8;
    fixture.WriteStemmedHashes = true;
    const QString file = WriteLibraryFixture(folder, fixture, u"Views.lx8book"_qs);
    // The default is shared by the whole process, so it is saved here and put back at the end.
    // Otherwise later tests in the same run would open their files in another way.
    const bool saved = TLXMappedFile2::WholeFileDefault();
    TLXMappedFile2::SetWholeFileDefault(false);
    {
        // The order matters: this module is opened while the default is off, and the default is
        // turned on only before the second one is opened. Both stay open, so the same file is read
        // in both ways side by side.
        const TLXDictionaryModule byViews(file, false);
        TLXMappedFile2::SetWholeFileDefault(true);
        const TLXDictionaryModule whole(file, false);
        for (int32_t i = 0; i < whole.EntryCount(); ++i)
            EXPECT_EQ(byViews.GetEntryText(i), whole.GetEntryText(i));
        // Indexes 0 to 2 have links and 3 and 4 have none, so both kinds of answer are compared.
        for (int32_t v = 0; v < 5; ++v)
            EXPECT_EQ(byViews.GetVerseLinks(v), whole.GetVerseLinks(v));
        // Compares the contents of the lists, not the pointers.
        EXPECT_EQ(*byViews.IndexedWordList(), *whole.IndexedWordList());
    }
    TLXMappedFile2::SetWholeFileDefault(saved);
}

TEST(DictionaryModule, FullMapCallbackDecidesPerFileName)
{
    TTestFolder folder;
    const QString file = WriteLibraryFixture(folder, SampleBook(), u"TSK.lx5book"_qs);
    QStringList asked;
    // The callback is a global. The lambda set below refers to the local list of names, so the old
    // callback must be back in place before this test returns, or a later module would call into a
    // dead variable.
    const TResourceModuleFullMapCallback saved = ResourceModuleFullMapCallback;
    ResourceModuleFullMapCallback = [&](const QString &name) {
        asked << name;
        return true;
    };
    {
        const TLXDictionaryModule module(file, false);
        EXPECT_EQ(module.EntryCount(), 5);
    }
    ResourceModuleFullMapCallback = saved;
    // Exactly one question for one opened module, with the full path as it was passed to the
    // constructor.
    EXPECT_EQ(asked, QStringList{file});
}

TEST(DictionaryModule, WordListIsSharedAndSurvivesItsRelease)
{
    TTestFolder folder;
    const TLXDictionaryModule module(WriteLibraryFixture(folder, SampleBook(), u"Words.lx5book"_qs), false);
    // Starts as true so that the false expected below must have been set by the call. The flag
    // tells whether the list was already extracted: false the first time, true the second.
    bool already = true;
    module.ForceWordListExtraction(already);
    EXPECT_FALSE(already);
    module.ForceWordListExtraction(already);
    EXPECT_TRUE(already);
    // This shared pointer keeps the list alive after the module lets go of its own, so a reader
    // need not fear a release in the middle of its work.
    const TLXResourceWordListPtr held = module.IndexedWordList();
    module.ReclaimWordListMemory();
    EXPECT_FALSE(held->isEmpty());
    // False again shows that the release really dropped the module's list and that this call
    // extracted it anew.
    module.ForceWordListExtraction(already);
    EXPECT_FALSE(already);
    EXPECT_EQ(*module.IndexedWordList(), *held);
}

TEST(DictionaryModule, ConcurrentReadersSeeOneWholeWordList)
{
    TTestFolder folder;
    const TLXDictionaryModule module(WriteLibraryFixture(folder, SampleBook(), u"Threads.lx5book"_qs), false);
    // Sized before the threads start and not resized later, so each thread can write its own
    // element without a lock.
    std::vector<TLXResourceWordListPtr> seen(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] {
            // Each thread asks 50 times and releases the list in rounds 0, 10, 20, 30 and 40. With
            // eight threads that makes 40 releases mixed in with the reads.
            for (int i = 0; i < 50; ++i) {
                seen[t] = module.IndexedWordList();
                if (i % 10 == 0)
                    module.ReclaimWordListMemory();
            }
        });
    // All threads must be joined before their results are read, and a std::thread destroyed while
    // still joinable would end the program.
    for (std::thread &t : threads)
        t.join();
    for (const auto &list : seen)
        EXPECT_EQ(list->size(), static_cast<qsizetype>(module.NumberOfWords()));
}

namespace {

// Lets a test put the module in the state it has while its file is being replaced.
class TReplacingModule : public TLXDictionaryModule
{
public:
    using TLXDictionaryModule::TLXDictionaryModule;
    // Sets only the flag; the file itself stays as it is, so the readers can be checked without a
    // real replacement.
    void SetReplacing(bool value) { FModifying = value; }
    // Goes straight to the decoding step, past the early return that GetEntryText makes while the
    // flag is set, so that the check inside the decoding can be tested too.
    QString Decode(int32_t entry) const { return DecodeEntryData(EntryRecord(entry), false); }
};

} // namespace

TEST(DictionaryModule, ReadersFailFastOrGiveNothingWhileTheFileIsReplaced)
{
    TTestFolder folder;
    TReplacingModule module(WriteLibraryFixture(folder, SampleBook(), u"Busy.lx5book"_qs), false);
    module.SetReplacing(true);
    EXPECT_EQ(module.GetEntryText(0), QString());
    // Entry 99 is out of range, which otherwise throws. The empty result shows that the flag is
    // looked at before the range.
    EXPECT_EQ(module.GetEntryText(99), QString());
    EXPECT_EQ(module.GetEntryUncompressedLength(0), 0);
    EXPECT_FALSE(module.IndexedWordList());
    EXPECT_FALSE(module.CheckForVerseLinks(0));
    EXPECT_TRUE(module.GetVerseLinks(0).empty());
    EXPECT_TRUE(module.AllReferencedVerses().empty());
    // The lower-level decoding cannot answer with "nothing" and so throws instead.
    try {
        module.Decode(0);
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Attempt to access module while being updated."_qs);
    }
    // Once the flag is cleared, the same object answers again: the empty answers given in between
    // were not kept.
    module.SetReplacing(false);
    EXPECT_FALSE(module.GetEntryText(0).isEmpty());
    EXPECT_TRUE(module.IndexedWordList());
}

TEST(DictionaryModule, StoredTextFormsOtherWritersUse)
{
    // Our writer stores only 7-bit text or UTF-8 after a mark; other writers also stored 8-bit text and HTML that
    // declares UTF-8 without a mark. Entry i's block is replaced by such bytes.
    TTestFolder folder;
    TLibraryFixture fixture;
    fixture.Entries = {FixtureEntry(u"A"_qs, {u"a"_qs}), FixtureEntry(u"B"_qs, {u"b"_qs}),
                       FixtureEntry(u"C"_qs, {u"c"_qs})};
    QByteArray image = BuildLibraryFixture(fixture);
    const TLXResourceInfo header = TLXResourceInfo::Read(reinterpret_cast<const uint8_t *>(image.constData()));
    // Appends the packed bytes to the end of the image and points the entry's record at them. The
    // old block stays where it is, so no other offset in the file has to change.
    auto store = [&](int32_t entry, const QByteArray &bytes) {
        const QByteArray packed = ZCompressBuffer(bytes.constData(), bytes.size());
        // The offset is the image size before the append, which is where the new block will start.
        // The record also holds the packed and the unpacked length, in that order.
        const TCompressedStringData record{static_cast<uint32_t>(image.size()), static_cast<uint32_t>(packed.size()),
                                           static_cast<uint32_t>(bytes.size())};
        image.append(packed);
        // The data pointer is fetched after the append, because growing the array may move its
        // memory. Record i lies i times the record size past the start of the array.
        record.Write(reinterpret_cast<uint8_t *>(image.data()) + header.Offset(LXResourceHeader::OffsetEntryDataArray) +
                     entry * TCompressedStringData::Size);
    };
    // These bytes are not valid UTF-8. Read as Windows-1252, E9 is an accented e, 80 the euro sign
    // and 9F a capital Y with diaeresis.
    store(0, "caf\xE9 \x80 \x9F");
    // The charset name is in mixed case, and white space stands before the html tag. The text must
    // still be read as UTF-8, and the leading white space is gone from the result.
    store(1, "\r\n  <html><head><meta http-equiv=\"Content-Type\" content=\"text/html; CHARSET=utf-8\"></head>"
             "<body>caf\xC3\xA9</body></html>");
    // The same UTF-8 bytes without a declaration: C3 and A9 are read as two separate characters,
    // not as one accented letter.
    store(2, "<html><body>caf\xC3\xA9</body></html>");
    const TLXDictionaryModule module(folder.write(u"Forms.lx5book"_qs, image), false);
    EXPECT_EQ(module.GetEntryText(0), u"caf\u00E9 \u20AC \u0178"_qs);
    EXPECT_EQ(module.GetEntryText(1), u"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                                      u"CHARSET=utf-8\"></head><body>caf\u00E9</body></html>"_qs);
    EXPECT_EQ(module.GetEntryText(2), u"<html><body>caf\u00C3\u00A9</body></html>"_qs);
}
