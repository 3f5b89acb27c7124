// Commentary modules: one slot per verse, existence tests and the text of verses without a comment.
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/VerseRefTestBible.h"

#include <gtest/gtest.h>

namespace {

// Builds a commentary with three comments at the edges of the slot range: Gen 1:1 fills slot 0,
// Gen 1:3 slot 2 and Rev 22:21 slot 31101. Slot 1 is therefore a gap between two comments, and
// slots 3 to 31100 are one long empty stretch; the index and range cases below depend on exactly
// these positions.
TLibraryFixture SmallCommentary()
{
    TLibraryFixture f;
    f.IsCommentary = true;
    f.ShortTitle = u"CMT"_qs;
    f.Entries = {FixtureEntry(u"Gen 1:1"_qs, {u"On the beginning."_qs}), FixtureEntry(u"Gen 1:3"_qs, {u"Light."_qs}),
                 FixtureEntry(u"Rev 22:21"_qs, {u"The end."_qs})};
    return f;
}

} // namespace

TEST(CommentaryModule, CommentsByVerseIndex)
{
    TTestFolder folder;
    const TLXCommentaryModule module(WriteLibraryFixture(folder, SmallCommentary(), u"CMT.lx5cmty"_qs), false);
    EXPECT_EQ(module.EntryCount(), 31102);
    EXPECT_EQ(module.GetEntryText(0), u"On the beginning.\r\n"_qs);
    EXPECT_EQ(module.GetEntryText(31101), u"The end.\r\n"_qs);
    // Index 1 is a real verse without a comment, the other three lie outside the slots. All four
    // must give the same sentence with the short title in it, so an index out of range is answered
    // here and does not throw.
    for (const int32_t verseIndex : {1, -1, 31102, 99999})
        EXPECT_EQ(module.GetEntryText(verseIndex), u"No CMT text for this verse."_qs) << verseIndex;
    EXPECT_TRUE(module.DoesEntryExist(2));
    EXPECT_FALSE(module.DoesEntryExist(1));
    EXPECT_FALSE(module.DoesEntryExist(-1));
    EXPECT_FALSE(module.DoesEntryExist(31102));
    EXPECT_EQ(module.RealEntryCount(), 3);
    EXPECT_TRUE(module.AnyEntryExists());
}

TEST(CommentaryModule, ExistenceInRanges)
{
    TTestFolder folder;
    const TLXCommentaryModule module(WriteLibraryFixture(folder, SmallCommentary(), u"CMT.lx5cmty"_qs), false);
    struct TCase
    {
        int32_t Start, End;
        bool Exists;
    };
    // Both ends belong to the range, and parts outside the slots are ignored: {-50, 0} finds slot
    // 0 and {31100, 40000} finds slot 31101. A reversed range is empty, so {2, 1} is false
    // although slot 2 holds a comment.
    const TCase cases[] = {{0, 0, true},          {1, 1, false},  {1, 2, true},   {3, 31100, false},
                           {31100, 40000, true},  {10, 5, false}, {-50, 0, true}, {-50, -1, false},
                           {31102, 40000, false}, {2, 1, false}};
    for (const TCase &c : cases)
        EXPECT_EQ(module.DoesEntryExistInRange(c.Start, c.End), c.Exists) << c.Start << ".." << c.End;
}

TEST(CommentaryModule, EmptyCommentary)
{
    TTestFolder folder;
    QByteArray image;
    CreateEmptyUserCommentaryModule(image, u"Mine"_qs, u"MINE"_qs, EnglishTestBible());
    const TLXCommentaryModule module(folder.write(u"MINE.lx5cmty"_qs, image), true);
    EXPECT_FALSE(module.AnyEntryExists());
    EXPECT_EQ(module.RealEntryCount(), 0);
    EXPECT_EQ(module.GetEntryText(0), u"No MINE text for this verse."_qs);
    EXPECT_TRUE(module.EntryTitles().isEmpty());
}

TEST(CommentaryModule, ABookIsNoCommentary)
{
    TTestFolder folder;
    TLibraryFixture book;
    book.ShortTitle = u"EASTON"_qs;
    book.Entries = {FixtureEntry(u"Aaron"_qs, {u"text"_qs})};
    const QString file = WriteLibraryFixture(folder, book, u"Easton.lx5book"_qs);
    try {
        // ADD_FAILURE is reached only if the constructor accepts the book. The expected message
        // names the module by its short title, not by its file name.
        TLXCommentaryModule module(file, false);
        ADD_FAILURE();
    } catch (const EModuleLoadError &e) {
        EXPECT_EQ(e.Message(), u"Module EASTON initialized as commentary does not have commentary flag set."_qs);
    }
    QByteArray image;
    CreateEmptyUserBookModule(image, u"Notes"_qs, u"NOTES"_qs, EnglishTestBible());
    // The image is that of a book while the target name ends like a commentary's, so the refusal
    // has to come from the image's content.
    EXPECT_THROW(TLXCommentaryModule::CreateNew(image, folder.file(u"NOTES.lx5cmty"_qs)), EModuleLoadError);
}

TEST(CommentaryModule, ReplacingTheFileStopsReadersAtOnce)
{
    class TReplacing : public TLXCommentaryModule
    {
    public:
        using TLXCommentaryModule::TLXCommentaryModule;
        // Sets the protected flag directly, which puts the module in the state of being replaced
        // without touching its file.
        void SetReplacing(bool value) { FModifying = value; }
    };
    TTestFolder folder;
    TReplacing module(WriteLibraryFixture(folder, SmallCommentary(), u"CMT.lx5cmty"_qs), false);
    module.SetReplacing(true);
    // With the flag set, reading a text throws, while the existence queries and the count answer
    // as for an empty module. Slot 0 does hold a comment, so these answers come from the flag.
    EXPECT_THROW(module.GetEntryText(0), Exception);
    EXPECT_FALSE(module.DoesEntryExist(0));
    EXPECT_FALSE(module.DoesEntryExistInRange(0, 31101));
    EXPECT_FALSE(module.AnyEntryExists());
    EXPECT_EQ(module.RealEntryCount(), 0);
}
