// Entry edits of user books and commentaries: texts saved, entries created, deleted and renamed, full rebuilds, and
// the indexes after each edit, checked against a fresh build of the same entries.
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "library/ModuleBuildProcs.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Genesis 1:1 as a global verse index (verse number - 1), John 3:16 likewise.
constexpr int32_t Genesis1_1 = 0;
// Not to be mixed up with the number in a stored vrl tag, which follows another scheme: this verse
// is vrl:6619 in the texts, and Gen 1:1 is vrl:1 but index 0.
constexpr int32_t John3_16 = 26136;

// Holds one writable user book on disk for a test. Open writes the file and loads it, the test
// edits through the returned reference, and Reopen shows what really reached the disk. GoogleTest
// builds a new fixture object for each test, so no file or module carries over.
class UserBook : public ::testing::Test
{
protected:
    // A user book with the given entries, opened writable.
    TLXDictionaryModule &Open(const TLXBuildEntryList &entries, int version = 5, bool sorted = true,
                              bool stemmedHashes = false)
    {
        // The defaults give a sorted version 5 book without stored stems. Tests ask for version 8
        // to get the 32-bit layout, or for unsorted entries to force a full rebuild on the next
        // insertion.
        TLibraryFixture fixture = UserBookFixture(entries);
        fixture.MinMajorVersion = version;
        fixture.SortEntries = sorted;
        fixture.WriteStemmedHashes = stemmedHashes;
        // The file name is the same on each call, so a test that opens a second book must reset
        // Module first.
        Path = WriteLibraryFixture(Folder, fixture, QStringLiteral("Notes.lx5book"));
        Module = std::make_unique<TLXDictionaryModule>(Path, true);
        return *Module;
    }
    // Closes the module and opens the file again.
    TLXDictionaryModule &Reopen()
    {
        // Reset first, because a plain assignment would construct the new module while the old one
        // still had the file open. References obtained earlier are dangling after this.
        Module.reset();
        Module = std::make_unique<TLXDictionaryModule>(Path, true);
        return *Module;
    }
    QStringList Titles() const { return Module->EntryTitles(); }

    TLXBibleModule &Bible = EnglishTestBible();
    TTestFolder Folder;
    QString Path;
    // Declared after Folder, so it is destroyed first and the module is closed before its folder
    // goes.
    std::unique_ptr<TLXDictionaryModule> Module;
};

// Entries whose words and verse references overlap, so that edits must keep shared words and verses right.
TLXBuildEntryList ThreeEntries()
{
    // The word fruit is in all three entries, and red is in Apple and Pear in different case. Gen
    // 1:1 is linked from Apple and John 3:16 from Mango, so an edit of one entry has to leave
    // shared words in place for the others.
    return {FixtureEntry(u"Apple"_qs, {u"Red fruit; see <scripref>Gen 1:1</scripref>."_qs}),
            FixtureEntry(u"Mango"_qs, {u"Yellow fruit, like <vrl:6619>John 3:16</vrl>."_qs}),
            FixtureEntry(u"Pear"_qs, {u"Green fruit and a red skin."_qs})};
}

// Gives -1 for a word that is not in the list. The comparison respects case, and the module must
// have a word list, since the pointer is not checked.
int WordIndex(const TLXDictionaryModule &module, const QString &word)
{
    return static_cast<int>(module.IndexedWordList()->indexOf(word));
}

// Turns a missing word into an empty array, so a test can compare a word that vanished from the
// index with TEntryIndexArray() and never passes -1 to WordEntries.
TEntryIndexArray EntriesWithWord(const TLXDictionaryModule &module, const QString &word)
{
    const int index = WordIndex(module, word);
    return index < 0 ? TEntryIndexArray() : module.WordEntries(index);
}

} // namespace

TEST_F(UserBook, SavingATextReplacesItsWordsAndVersesAndKeepsTheOtherEntriesBytes)
{
    TLXDictionaryModule &module = Open(ThreeEntries());
    // The stored blocks are taken before the edit, so that the untouched entries can be compared
    // byte for byte and not just by their text.
    const std::vector<QByteArray> before = StoredTextBlocks(Path);

    module.SaveEntry(u"Sweet fruit, read <scripref>John 3:16</scripref> and apple pie."_qs, 1, &Bible);

    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Apple"_qs, u"Mango"_qs, u"Pear"_qs}));
    // Saving turns the scripref tag into a vrl tag with the verse number, so the text read back
    // differs from the text passed in.
    EXPECT_EQ(module.GetEntryText(1), u"Sweet fruit, read <vrl:6619>John 3:16</vrl> and apple pie."_qs);
    // Yellow stood in the old text of Mango alone, so it must leave the index, while fruit, used
    // by all three entries, must keep its full list.
    EXPECT_EQ(EntriesWithWord(module, u"Yellow"_qs), TEntryIndexArray());
    EXPECT_EQ(EntriesWithWord(module, u"Sweet"_qs), TEntryIndexArray{1});
    EXPECT_EQ(EntriesWithWord(module, u"fruit"_qs), (TEntryIndexArray{0, 1, 2}));
    // Old and new text both refer to John 3:16, so the link must survive the removal of the old
    // text's verses and be listed once.
    EXPECT_EQ(module.GetVerseLinks(John3_16), TEntryIndexArray{1});
    EXPECT_EQ(module.GetVerseLinks(Genesis1_1), TEntryIndexArray{0});
    const std::vector<QByteArray> after = StoredTextBlocks(Path);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_NE(after[1], before[1]);
    ExpectSoundUserModule(module);
    // The edit updates the indexes in its own way, so they are compared with those of a book built
    // from scratch out of the same entries.
    ExpectIndexesLikeFreshBuild(module, Bible);
    // What the open module holds is read before it is closed and opened again.
    const auto saved = BookContent(module);
    EXPECT_EQ(BookContent(Reopen()), saved);
}

TEST_F(UserBook, EmptyTextKeepsTheEntryAndOnlyTheWordsOfItsTitle)
{
    TLXDictionaryModule &module = Open(ThreeEntries());

    module.SaveEntry(QString(), 0, &Bible);

    EXPECT_EQ(module.EntryCount(), 3);
    EXPECT_EQ(module.EntryTitles().at(0), u"Apple"_qs);
    // An entry without text has length 0 and an empty stored block, not a compressed block of
    // nothing.
    EXPECT_EQ(module.GetEntryUncompressedLength(0), 0);
    EXPECT_TRUE(StoredTextBlocks(Path)[0].isEmpty());
    // Titles are indexed as well as texts. Apple therefore stays findable by its title, while Red,
    // which came from the text, goes and fruit shrinks to entries 1 and 2.
    EXPECT_EQ(EntriesWithWord(module, u"Apple"_qs), TEntryIndexArray{0});
    EXPECT_EQ(EntriesWithWord(module, u"Red"_qs), TEntryIndexArray());
    EXPECT_EQ(EntriesWithWord(module, u"fruit"_qs), (TEntryIndexArray{1, 2}));
    EXPECT_FALSE(module.CheckForVerseLinks(Genesis1_1));
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);
}

TEST_F(UserBook, AnEditDropsStoredStemmedHashesAndKeepsTheWideLayout)
{
    // Version 8 with sorted entries and stored stemmed hashes. The next check makes sure that the
    // file really has the hashes, or the edit would have nothing to drop.
    TLXDictionaryModule &module = Open(ThreeEntries(), 8, true, true);
    ASSERT_TRUE(module.HasStemmedHashes());

    module.SaveEntry(u"Changed."_qs, 2, &Bible);

    // An ordinary edit keeps the version and the 32-bit layout of the file, unlike a full rebuild,
    // which writes version 5.
    EXPECT_EQ(module.MinLXVersion(), 8);
    EXPECT_TRUE(module.Is32Bit());
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);
}

TEST_F(UserBook, NewEntriesGoToTheirPlaceAndAnEqualTitleIgnoringCaseIsRefused)
{
    TLXDictionaryModule &module = Open({FixtureEntry(u"Apple"_qs, {u"A fruit."_qs}),
                                        FixtureEntry(u"Mango"_qs, {u"A fruit <scripref>John 3:16</scripref>."_qs})});
    const std::vector<QByteArray> before = StoredTextBlocks(Path);

    // Zebra sorts last and moves nothing. Banana then goes in at index 1 and pushes Mango from 1
    // to 2 and Zebra from 2 to 3, so the verse and word indexes must be renumbered too.
    module.CreateNewEntry(u"Zebra"_qs, &Bible);
    EXPECT_EQ(Titles(), (QStringList{u"Apple"_qs, u"Mango"_qs, u"Zebra"_qs}));
    module.CreateNewEntry(u"Banana"_qs, &Bible);
    EXPECT_EQ(Titles(), (QStringList{u"Apple"_qs, u"Banana"_qs, u"Mango"_qs, u"Zebra"_qs}));
    // The line break at the end comes from building the fixture file. Texts stored through
    // SaveEntry come back without one.
    EXPECT_EQ(module.GetEntryText(2), u"A fruit <vrl:6619>John 3:16</vrl>.\r\n"_qs);
    EXPECT_EQ(module.GetVerseLinks(John3_16), TEntryIndexArray{2});
    EXPECT_EQ(EntriesWithWord(module, u"Zebra"_qs), TEntryIndexArray{3});
    const std::vector<QByteArray> after = StoredTextBlocks(Path);
    EXPECT_EQ(after[0], before[0]);
    // Mango's block has moved from place 1 to place 2 with the same bytes: an insertion copies the
    // stored blocks and does not compress them again.
    EXPECT_EQ(after[2], before[1]);
    EXPECT_TRUE(after[1].isEmpty());
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);

    const QByteArray file = FileBytes(Path);
    try {
        // Differs from Apple in case alone, which is enough to count as equal.
        module.CreateNewEntry(u"apple"_qs, &Bible);
        FAIL() << "an equal title was added";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"String list does not allow duplicates"_qs);
    }
    EXPECT_EQ(FileBytes(Path), file);
    // The refusal comes before any replacement of the file, so no backup is left behind either.
    EXPECT_TRUE(module.BackupFile().isEmpty());
}

TEST_F(UserBook, TitlesOutOfOrderAreRebuiltInFullAsVersionFive)
{
    // The entries are written in the order given, Mango before Apple. A new title has no proper
    // place in such a list, so adding one sorts and rebuilds the whole book.
    TLXDictionaryModule &module = Open({FixtureEntry(u"Mango"_qs, {u"Yellow <scripref>Gen 1:1</scripref>"_qs}),
                                        FixtureEntry(u"Apple"_qs, {u"Red"_qs})},
                                       8, false);
    ASSERT_EQ(Titles(), (QStringList{u"Mango"_qs, u"Apple"_qs}));
    TRecordingProgressWindow window;

    module.CreateNewEntry(u"Kiwi"_qs, &Bible);

    EXPECT_EQ(Titles(), (QStringList{u"Apple"_qs, u"Kiwi"_qs, u"Mango"_qs}));
    // The book was opened as version 8 and the rebuild writes version 5 with the narrow layout.
    // Other tests use this change to tell a rebuild from a single insertion.
    EXPECT_EQ(module.MinLXVersion(), 5);
    EXPECT_FALSE(module.Is32Bit());
    EXPECT_EQ(module.GetEntryText(2), u"Yellow <vrl:1>Gen 1:1</vrl>\r\n"_qs);
    // The progress window is shown first and hidden last. One Show in the whole record means that
    // the compile step reuses the window of the rebuild and does not open it a second time.
    EXPECT_EQ(window.Calls.first(), u"Show"_qs);
    EXPECT_EQ(window.Calls.mid(1, 3), (QStringList{u"Pass:Rebuilding module... "_qs, u"Prog:"_qs, u"Bounds:0-2"_qs}));
    EXPECT_TRUE(window.Calls.contains(u"Pass:Compiling module..."_qs));
    EXPECT_EQ(window.Calls.last(), u"Hide"_qs);
    EXPECT_EQ(window.Calls.count(u"Show"_qs), 1);
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);
}

TEST_F(UserBook, FiftyNewLinesAreAddedOneByOneAndFiftyOneByOneRebuild)
{
    // The two sides of the limit: 50 titles are still inserted singly, and 51 are the first number
    // to go through a rebuild.
    for (const int lines : {50, 51}) {
        SCOPED_TRACE(lines);
        // Starting from version 8 makes the path visible: single insertions keep 8, a rebuild ends
        // at 5.
        TLXDictionaryModule &module = Open(ThreeEntries(), 8);
        TRecordingProgressWindow window;
        QStringList titles;
        // Two digits with a leading zero make text order equal number order, and Topic sorts after
        // Pear. The new titles therefore follow the three old ones in the order they were made,
        // which the check with mid(3) relies on.
        for (int line = 0; line < lines; ++line)
            titles.append(QStringLiteral("Topic %1").arg(line, 2, 10, QLatin1Char('0')));

        module.CreateMultipleNewEntries(titles, &Bible);

        EXPECT_EQ(module.EntryCount(), 3 + lines);
        EXPECT_EQ(Titles().mid(3), titles);
        EXPECT_EQ(module.MinLXVersion(), lines > 50 ? 5 : 8);
        EXPECT_EQ(window.Calls.contains(u"Prog:First pass..."_qs), lines > 50);
        // The window may stay unused when titles are inserted singly, but if it was used it must
        // end hidden, with as many Hide calls as Show calls.
        EXPECT_EQ(window.Calls.isEmpty() || window.Calls.last() == u"Hide"_qs, true);
        EXPECT_EQ(window.Calls.count(u"Show"_qs), window.Calls.count(u"Hide"_qs));
        ExpectSoundUserModule(module);
        ExpectIndexesLikeFreshBuild(module, Bible);
        // Closes the book before the next round writes a new file to the same path.
        Module.reset();
    }
}

TEST_F(UserBook, SeveralNewLinesWithOneDuplicateAddNone)
{
    TLXDictionaryModule &module = Open(ThreeEntries());
    const QByteArray file = FileBytes(Path);

    // The third title equals Pear when case is ignored. Kiwi and Lime would be acceptable alone,
    // so an unchanged file shows that the whole list is checked before anything is written.
    EXPECT_THROW(module.CreateMultipleNewEntries({u"Kiwi"_qs, u"Lime"_qs, u"PEAR"_qs}, &Bible), Exception);

    EXPECT_EQ(FileBytes(Path), file);
    EXPECT_EQ(module.EntryCount(), 3);
    EXPECT_TRUE(module.BackupFile().isEmpty());
    // An empty list is accepted without an exception and leaves the file as it is.
    module.CreateMultipleNewEntries({}, &Bible);
    EXPECT_EQ(FileBytes(Path), file);
}

TEST_F(UserBook, TooManyEntriesForTheLayoutAreRefused)
{
    TLXDictionaryModule &module = Open(ThreeEntries());
    const QByteArray file = FileBytes(Path);
    QStringList titles;
    // 65,532 new titles and the 3 present make 65,535, which is already too many. The titles are
    // plain numbers, so none equals an existing one and the limit is the sole reason for the
    // refusal.
    for (int line = 0; line < 65532; ++line)
        titles.append(QString::number(line));
    try {
        module.CreateMultipleNewEntries(titles, &Bible);
        FAIL() << "65,535 entries were allowed";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Too many entry titles."_qs);
    }
    EXPECT_EQ(FileBytes(Path), file);
}

TEST_F(UserBook, DeletingEntriesShiftsTheOthersAndTheLastLeavesAnEmptyBook)
{
    TLXDictionaryModule &module = Open(ThreeEntries());

    // Mango moves from 1 to 0 and Pear from 2 to 1. The link of John 3:16 must follow to entry 0,
    // and Gen 1:1, which Apple alone referred to, must lose its link.
    module.DeleteEntry(0);

    EXPECT_EQ(Titles(), (QStringList{u"Mango"_qs, u"Pear"_qs}));
    EXPECT_EQ(module.GetVerseLinks(John3_16), TEntryIndexArray{0});
    EXPECT_FALSE(module.CheckForVerseLinks(Genesis1_1));
    EXPECT_EQ(EntriesWithWord(module, u"red"_qs), TEntryIndexArray{1});
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);

    // Deleting the higher index first leaves the other entry at index 0, so the second call needs
    // no adjustment.
    module.DeleteEntry(1);
    module.DeleteEntry(0);

    EXPECT_EQ(module.EntryCount(), 0);
    EXPECT_EQ(module.NumberOfWords(), 0u);
    // A book without entries still hands out a word list: the pointer is valid and the list is
    // empty.
    EXPECT_TRUE(module.IndexedWordList()->isEmpty());
    EXPECT_FALSE(module.Info().HasVerseIndexes());
    ExpectSoundUserModule(module);
    // The emptied file must also load again, not just work in the module that emptied it.
    EXPECT_EQ(Reopen().EntryCount(), 0);
}

TEST_F(UserBook, RenamingAnEntryMovesItWithItsTextInOneReplacement)
{
    TLXDictionaryModule &module = Open(ThreeEntries());
    const QString text = module.GetEntryText(0);

    // Apple leaves index 0 and Quince sorts last, so the entry lands at index 2 and Mango and Pear
    // move down by one. Its text and its link to Gen 1:1 must arrive at the new index with it.
    module.RenameEntry(0, u"Quince"_qs, &Bible);

    EXPECT_EQ(Titles(), (QStringList{u"Mango"_qs, u"Pear"_qs, u"Quince"_qs}));
    EXPECT_EQ(module.GetEntryText(2), text);
    // Apple was in the index through the title alone, so the rename must take the word out.
    EXPECT_EQ(EntriesWithWord(module, u"Apple"_qs), TEntryIndexArray());
    EXPECT_EQ(EntriesWithWord(module, u"Quince"_qs), TEntryIndexArray{2});
    EXPECT_EQ(module.GetVerseLinks(Genesis1_1), TEntryIndexArray{2});
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);

    // Entry 0 is Mango by now. Apricot sorts before Pear, so this rename stays in place.
    module.RenameEntry(0, u"Apricot"_qs, &Bible);
    EXPECT_EQ(Titles(), (QStringList{u"Apricot"_qs, u"Pear"_qs, u"Quince"_qs}));
    const QByteArray file = FileBytes(Path);
    // Equal to another entry's title when case is ignored. The refusal must come before the old
    // entry is taken out, which the unchanged bytes and titles confirm.
    EXPECT_THROW(module.RenameEntry(0, u"PEAR"_qs, &Bible), Exception);
    EXPECT_EQ(FileBytes(Path), file);
    EXPECT_EQ(Titles(), (QStringList{u"Apricot"_qs, u"Pear"_qs, u"Quince"_qs}));
    // The backups of the two completed renames are gone and the refused one made none.
    EXPECT_TRUE(module.BackupFile().isEmpty());
}

TEST_F(UserBook, RenamingInABookOutOfOrderRebuildsItWithTheText)
{
    TLXDictionaryModule &module =
        Open({FixtureEntry(u"Mango"_qs, {u"Yellow"_qs}), FixtureEntry(u"Apple"_qs, {u"Red"_qs}),
              FixtureEntry(u"Kiwi"_qs, {u"Green"_qs})},
             5, false);

    // Mango is entry 0 in a list that is not sorted, so the rename rebuilds the book. After
    // sorting the entry is last, and its text must be found there and not at its old index.
    module.RenameEntry(0, u"Zucchini"_qs, &Bible);

    EXPECT_EQ(Titles(), (QStringList{u"Apple"_qs, u"Kiwi"_qs, u"Zucchini"_qs}));
    EXPECT_EQ(module.GetEntryText(2), u"Yellow\r\n"_qs);
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, Bible);
}

TEST_F(UserBook, BadRequestsChangeNothing)
{
    TLXDictionaryModule &module = Open(ThreeEntries());
    const QByteArray file = FileBytes(Path);
    // Runs one edit that has to raise exactly this message, then compares the file with its first
    // state. The check runs after each request, so a change is pinned to the request that caused
    // it.
    auto expectRefused = [&](const std::function<void()> &edit, const QString &message) {
        try {
            edit();
            ADD_FAILURE() << "accepted: " << message.toStdString();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(FileBytes(Path), file);
        EXPECT_TRUE(module.BackupFile().isEmpty());
    };
    // With three entries the valid indexes are 0 to 2, so 3 and -1 are the nearest values outside.
    expectRefused([&] { module.SaveEntry(u"x"_qs, 3, &Bible); }, u"Entry index out of range"_qs);
    expectRefused([&] { module.SaveEntry(u"x"_qs, -1, &Bible); }, u"Entry index out of range"_qs);
    expectRefused([&] { module.DeleteEntry(3); }, u"Entry index out of range"_qs);
    expectRefused([&] { module.RenameEntry(-1, u"x"_qs, &Bible); }, u"Entry index out of range"_qs);
    // Data without a proper module header is turned away before the file is touched. A replacement
    // that passes the header check but cannot be read takes another path, tested further down.
    expectRefused([&] { module.ReplaceModuleDataFile(QByteArray("not a module")); },
                  u"The new module file is not a user module of this kind. The module was not changed."_qs);
}

TEST(UserModuleEdits, ModulesThatMayNotChangeRefuseEveryEdit)
{
    TTestFolder folder;
    TLibraryFixture official = UserBookFixture(ThreeEntries());
    // The two fixtures hold the same entries as the editable books and differ in the hash seed
    // alone, so the seed is what makes them read-only.
    official.Seed = LXModuleHashStartOfficial;
    TLibraryFixture userBuild = official;
    userBuild.Seed = LXModuleHashStartUserBuild;
    const std::vector<std::pair<TLibraryFixture, QString>> modules = {{official, u"Official.lx5book"_qs},
                                                                      {userBuild, u"Built.lx5book"_qs}};
    for (const auto &[fixture, name] : modules) {
        const QString path = WriteLibraryFixture(folder, fixture, name);
        const QByteArray file = FileBytes(path);
        TLXDictionaryModule module(path, true);
        // The module was opened with the writable flag, yet the seed wins.
        ASSERT_TRUE(module.IsReadOnly());
        // Each operation that writes is tried, down to making a backup, and every one must stop at
        // the same message. The arguments are otherwise acceptable, so no other check can be the
        // cause.
        const std::vector<std::function<void()>> edits = {
            [&] { module.SaveEntry(u"x"_qs, 0, &EnglishTestBible()); },
            [&] { module.CreateNewEntry(u"x"_qs, &EnglishTestBible()); },
            [&] { module.CreateMultipleNewEntries({u"x"_qs}, &EnglishTestBible()); },
            [&] { module.DeleteEntry(0); },
            [&] { module.RenameEntry(0, u"x"_qs, &EnglishTestBible()); },
            [&] { module.RebuildUserModule({}, &EnglishTestBible()); },
            [&] { module.MakeBackup(); },
        };
        for (const auto &edit : edits) {
            try {
                edit();
                ADD_FAILURE() << "a read-only module was changed";
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), u"Attempt to alter read-only module"_qs);
            }
        }
        EXPECT_EQ(FileBytes(path), file);
        EXPECT_TRUE(module.BackupFile().isEmpty());
    }
}

TEST(UserModuleEdits, BookOperationsRefuseCommentariesAndCommentariesNeedABible)
{
    TTestFolder folder;
    const QString path = WriteLibraryFixture(folder, UserCommentaryFixture({}), u"Mine.lx5cmty"_qs);
    TLXCommentaryModule module(path, true);
    const QByteArray file = FileBytes(path);
    // The commentary class has a DeleteEntry of its own that takes a Bible, so the base version is
    // reached by its qualified name. The last case uses index 31102, one past the last verse at
    // 31101.
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[&] { module.CreateNewEntry(u"Gen 1:1"_qs, &EnglishTestBible()); },
         u"New entry explicitly created for Commentary module"_qs},
        {[&] { module.CreateMultipleNewEntries({u"Gen 1:1"_qs}, &EnglishTestBible()); },
         u"New entry explicitly created for Commentary module"_qs},
        {[&] { module.TLXDictionaryModule::DeleteEntry(0); }, u"Wrong DeleteEntry called for Commentary module"_qs},
        {[&] { module.RenameEntry(0, u"x"_qs, &EnglishTestBible()); }, u"RenameEntry called for Commentary module"_qs},
        {[&] { module.SaveEntry(u"x"_qs, 0, nullptr); }, u"Commentary SaveEntry called without Bible parameter set"_qs},
        {[&] { module.DeleteEntry(0, nullptr); }, u"Commentary SaveEntry called without Bible parameter set"_qs},
        {[&] { module.RebuildUserModule({}, nullptr); }, u"Commentary module update requires Bible object"_qs},
        {[&] { module.SaveEntry(u"x"_qs, 31102, &EnglishTestBible()); }, u"Entry index out of range"_qs},
    };
    for (const auto &[edit, message] : cases) {
        try {
            edit();
            ADD_FAILURE() << "accepted: " << message.toStdString();
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
    EXPECT_EQ(FileBytes(path), file);
}

TEST(UserModuleEdits, CommentaryTitlesFollowTheVersesWithTextInVerseOrder)
{
    TLXBibleModule &bible = EnglishTestBible();
    TTestFolder folder;
    const QString path = WriteLibraryFixture(folder, UserCommentaryFixture({}), u"Mine.lx5cmty"_qs);
    TLXCommentaryModule module(path, true);

    // Saved out of order on purpose: John 3:16 first, then Gen 1:1, then index 2, which is Gen
    // 1:3. The titles must still come back in verse order.
    module.SaveEntry(u"On love: <scripref>Gen 1:1</scripref>"_qs, John3_16, &bible);
    module.SaveEntry(u"In the beginning."_qs, Genesis1_1, &bible);
    module.SaveEntry(u"Light."_qs, 2, &bible);

    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Gen 1:1"_qs, u"Gen 1:3"_qs, u"John 3:16"_qs}));
    // The number listed for a linked verse is an entry index, and in a commentary that is itself a
    // verse index. Here Gen 1:1 is referred to from the comment on John 3:16.
    EXPECT_EQ(module.GetVerseLinks(Genesis1_1), TEntryIndexArray{John3_16});
    EXPECT_EQ(module.RealEntryCount(), 3);
    ExpectSoundUserModule(module);
    ExpectIndexesLikeFreshBuild(module, bible);

    // Deleting in a commentary clears the text of a verse and shifts nothing, so John 3:16 keeps
    // its index and can be deleted by the same number afterwards.
    module.DeleteEntry(2, &bible);
    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Gen 1:1"_qs, u"John 3:16"_qs}));
    module.DeleteEntry(Genesis1_1, &bible);
    module.DeleteEntry(John3_16, &bible);

    // EntryCount is the number of verses and stays at 31102 even with no text left, while
    // RealEntryCount counts the verses that have text.
    EXPECT_EQ(module.EntryCount(), 31102);
    EXPECT_FALSE(module.AnyEntryExists());
    EXPECT_EQ(module.RealEntryCount(), 0);
    // Either form of no titles is accepted: an empty list or a list with one empty string.
    EXPECT_TRUE(module.EntryTitles().isEmpty() || module.EntryTitles() == QStringList{QString()});
    EXPECT_FALSE(module.Info().HasVerseIndexes());
    EXPECT_EQ(module.NumberOfWords(), 0u);
    ExpectSoundUserModule(module);
    // An emptied commentary must take text again. It is read through a second module opened on the
    // file, so the check covers the disk and not the state of the open module.
    module.SaveEntry(u"Again."_qs, John3_16, &bible);
    EXPECT_EQ(TLXCommentaryModule(path, false).GetEntryText(John3_16), u"Again."_qs);
}

TEST(UserModuleEdits, ABookWithoutAGivenBibleReadsReferencesWithTheReferenceBible)
{
    TTestFolder folder;
    const QString path = WriteLibraryFixture(folder, UserBookFixture(ThreeEntries()), u"Notes.lx5book"_qs);
    TLXDictionaryModule module(path, true);
    // The test depends on starting without a global reference Bible, so it stops here if an
    // earlier test left one set.
    ASSERT_EQ(ReferenceBible, nullptr);
    // Without a given Bible and without the global one the reference cannot be resolved. The save
    // has to fail before a backup is made.
    EXPECT_THROW(module.SaveEntry(u"<scripref>Gen 1:1</scripref>"_qs, 2, nullptr), Exception);
    EXPECT_TRUE(module.BackupFile().isEmpty());
    // Deleting and adding without text need no Bible.
    module.DeleteEntry(2);
    // Plum takes the place at index 2 that Pear left, and the save further down writes to it.
    module.CreateNewEntry(u"Plum"_qs, nullptr);
    EXPECT_EQ(module.EntryTitles(), (QStringList{u"Apple"_qs, u"Mango"_qs, u"Plum"_qs}));

    ReferenceBible = &EnglishTestBible();
    // A shared_ptr built with a deleter calls it even for a null pointer, so the global is cleared
    // when the test ends, also when a fatal check leaves it early.
    const std::shared_ptr<void> restore(nullptr, [](void *) { ReferenceBible = nullptr; });
    module.SaveEntry(u"<scripref>Gen 1:1</scripref>"_qs, 2, nullptr);
    // Entry 0, Apple, had this link from the start, and the new text adds entry 2.
    EXPECT_EQ(module.GetVerseLinks(Genesis1_1), (TEntryIndexArray{0, 2}));
}

TEST(UserModuleEdits, AReplacementThatCannotBeReadBackIsSetAsideAndTheOldContentsComeBack)
{
    TTestFolder folder;
    TTestFolder temp;
    // Sends temporary files to a folder of this test. The override is declared after that folder,
    // so it is destroyed before the folder is.
    const TEnvOverride tempFolder("TMPDIR", QFile::encodeName(temp.path()));
    const QString path = WriteLibraryFixture(folder, UserBookFixture(ThreeEntries()), u"Notes.lx5book"_qs);
    const QByteArray original = FileBytes(path);
    TLXDictionaryModule module(path, true);
    const std::vector<TEntryContent> before = BookContent(module);
    // A sound header whose directory lies past the end of the file.
    TLXResourceInfo header = StoredHeader(path);
    // Moves the directory offset to almost 2 GB, far beyond the end of this small file.
    header.SetOffset(LXResourceHeader::OffsetEntryDataArray, 0x7FFFFFF0u);
    // The header has changed, so its hash is made again with the user module seed. The replacement
    // then passes as a user module and fails later, when its directory is read.
    header.StampHash(LXModuleHashStartUserModule);
    const QByteArray unreadable = header.ToBytes() + original.mid(LXResourceHeader::Size);

    try {
        module.ReplaceModuleDataFile(unreadable);
        FAIL() << "an unreadable replacement must raise";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message().contains(u"Notes.lx5book.corrupt"_qs)) << e.Message().toStdString();
    }

    // Three files are expected afterwards: the old contents back under the module's own name, the
    // bad data beside it with .corrupt added, and a backup that is kept because the change failed.
    EXPECT_EQ(FileBytes(path), original);
    EXPECT_EQ(FileBytes(path + u".corrupt"_qs), unreadable);
    // Compared twice, in the module that went through the failure and in one freshly opened from
    // the file, since memory and disk are restored separately.
    EXPECT_EQ(BookContent(module), before);
    EXPECT_EQ(BookContent(TLXDictionaryModule(path, false)), before);
    ASSERT_FALSE(module.BackupFile().isEmpty());
    EXPECT_EQ(FileBytes(module.BackupFile()), original);

    // The module goes on working; the next completed change removes the kept copy.
    const QString backup = module.BackupFile();
    // The backup path was copied beforehand, because the module may no longer name the file once
    // this save has completed.
    module.SaveEntry(u"x"_qs, 0, &EnglishTestBible());
    EXPECT_EQ(module.GetEntryText(0), u"x"_qs);
    EXPECT_FALSE(QFileInfo::exists(backup));
    ExpectSoundUserModule(module);
}
