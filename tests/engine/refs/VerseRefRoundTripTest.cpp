// Readable references written from the default library's KJV read back to the same ranges.
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LX5Bible_ChapterIndex.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseRefStringParser.h"
#include "tests/support/DefaultLibrary.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>

namespace {

// Gives null when the default library's KJV file is absent. Each test checks for that and skips,
// so a machine without the built library reports a skip and not a failure.
std::unique_ptr<TLXBibleModule> OpenKJV()
{
    if (!QFileInfo::exists(DefaultKJVFile()))
        return nullptr;
    return std::make_unique<TLXBibleModule>(DefaultKJVFile());
}

// Writes the range as text and parses it back with the same module. The reference must start the
// text and the search goes on past the first one, so a readable form that splits into two ranges
// or leaves a stray second one fails as well. The failure message shows the text and the verse
// numbers it came from.
void ExpectRoundTrip(const TLXBibleModule &bible, IVerseRefStringParser &parser, const TVerseRange &range,
                     bool longTitle)
{
    const QString text = bible.ReadableVerseRefs(range, longTitle, false, DefaultOmitSingleBookChapterNumber);
    EXPECT_EQ(parser.ParseString(text, true, false), TVerseRangeList{range})
        << qPrintable(text) << " from " << range.First << "-" << range.Last;
}

} // namespace

TEST(VerseRefRoundTrip, EveryChapterOfTheKJV)
{
    const auto bible = OpenKJV();
    if (!bible)
        GTEST_SKIP() << "the default library is not built";
    const auto parser = NewVerseRefStringParser(*bible, false);
    // Verses are numbered from 1 through the whole Bible. The table holds just the last verse of
    // each chapter, so the next chapter starts one further on: Genesis 1 is 1 to 31 and Genesis 2
    // starts at 32.
    int32_t first = 1;
    for (uint16_t last : ChapterLastVerses) {
        ExpectRoundTrip(*bible, *parser, {first, last}, false);
        ExpectRoundTrip(*bible, *parser, {first, last}, true);
        first = last + 1;
    }
}

TEST(VerseRefRoundTrip, SampleOfRangesAndVersesOfTheKJV)
{
    const auto bible = OpenKJV();
    if (!bible)
        GTEST_SKIP() << "the default library is not built";
    const auto parser = NewVerseRefStringParser(*bible, false);
    // The fixed seed repeats the same sample on every run, so a failing range comes up again.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int32_t> start(1, bible->NumberOfVerses());
    std::uniform_int_distribution<int32_t> length(0, 60);
    for (int i = 0; i < 3000; ++i) {
        const int32_t first = start(random);
        // Every third round takes a single verse; the others reach up to 60 verses further, cut
        // off at the last verse of the Bible.
        const int32_t last = std::min(bible->NumberOfVerses(), first + (i % 3 == 0 ? 0 : length(random)));
        ExpectRoundTrip(*bible, *parser, {first, last}, i % 2 == 0);
    }
    // Book ends and the verses around them.
    for (int book = 1; book <= bible->NumberOfBooks(); ++book) {
        const int32_t firstVerse = bible->GetVerseNum(book, 1, 1);
        // No chapter or verse is numbered as high as 255, so the lookup has to settle on the last
        // verse of the book.
        const int32_t lastVerse = bible->GetVerseNum(book, 255, 255);
        ExpectRoundTrip(*bible, *parser, {firstVerse, lastVerse}, false);
        // This pair crosses into the next book. After the last book the minimum folds it into a
        // single verse, and below the maximum keeps the first book from asking for verse 0.
        ExpectRoundTrip(*bible, *parser, {lastVerse, std::min(lastVerse + 1, bible->NumberOfVerses())}, false);
        ExpectRoundTrip(*bible, *parser, {std::max(1, firstVerse - 1), firstVerse + 1}, true);
    }
}
