// The default library's commentary on Genesis 1 and John 3: every verse-reference tag of an entry prepared for
// display becomes links that the link parser reads back to exactly the tag's verses, and the preview text keeps
// the references as plain words.
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

namespace {

// Checks that turning the verse tags of a commentary entry into links loses no verse and adds
// none. The fixture opens the commentary on top of the base environment and gathers the distinct
// entry texts of a chapter. The test then takes two routes from the same raw entry, decoding its
// tags directly and reading back the links of its prepared HTML, and expects equal range lists.
// REQUIRE_DEFAULT_MODULE has to come before ChapterEntries, which uses the commentary pointer
// without a null check.
class TMHCCLinksTest : public TRenderTest
{
protected:
    void SetUp() override
    {
        // The base runs first because it empties CommentaryModules; a commentary registered
        // earlier would be dropped again.
        TRenderTest::SetUp();
        MHCC = DefaultCommentary(QStringLiteral("MHCC.lx8cmty"));
        if (MHCC != nullptr)
            CommentaryModules.push_back(MHCC);
    }

    // The entries of the chapter's verses, each once (an entry may cover several verses).
    QStringList ChapterEntries(int book, int chapter) const
    {
        QStringList entries;
        for (int verse = 1; verse <= KJV().GetMaxVerse(book, chapter); ++verse) {
            // Verse numbers count from 1 through the whole Bible but entry indexes from 0, so
            // Genesis 1:1, verse 1, is entry 0.
            const int32_t index = KJV().GetVerseNum(book, chapter, verse) - 1;
            if (MHCC->DoesEntryExist(index) && !entries.contains(MHCC->GetEntryText(index)))
                entries.append(MHCC->GetEntryText(index));
        }
        return entries;
    }

    TLXCommentaryModule *MHCC = nullptr;
};

TEST_F(TMHCCLinksTest, VerseTagsBecomeLinksThatReadBackToTheirVerses)
{
    REQUIRE_DEFAULT_MODULE(MHCC, "MHCC");
    const QRegularExpression tag(QStringLiteral("<vrl:([^>]*)>"));
    // Only these two link actions are collected, so a tag turned into another kind of link shows
    // up as missing ranges in the comparison below.
    const QRegularExpression href(QStringLiteral("href=\"(lectrix://(?:bible|verselist)/[^\"]*)\""));
    for (const auto &[book, chapter] : {std::pair{1, 1}, std::pair{43, 3}}) {
        const QStringList entries = ChapterEntries(book, chapter);
        ASSERT_FALSE(entries.isEmpty()) << book << ' ' << chapter;
        int tags = 0;
        for (const QString &entry : entries) {
            TVerseRangeList expected;
            for (auto it = tag.globalMatch(entry); it.hasNext(); ++tags)
                for (const TVerseRange &range : DecodeVRLList(it.next().captured(1)))
                    expected.push_back(range);
            const QString display =
                PrepareEntryHTML(entry, MHCC, &KJV(), false, true, true, false, false, false, nullptr);
            EXPECT_FALSE(display.contains(QStringLiteral("<vrl:"))) << display.toStdString();
            EXPECT_FALSE(display.contains(QStringLiteral("</vrl>")));
            TVerseRangeList linked;
            for (auto it = href.globalMatch(display); it.hasNext();) {
                const QString link = it.next().captured(1);
                TLXLink parsed;
                ASSERT_TRUE(ParseLink(parsed, link, &KJV())) << link.toStdString() << parsed.Error.toStdString();
                for (const TVerseRange &range : parsed.ParsedVerseRanges)
                    linked.push_back(range);
            }
            // The lists are compared in order and with duplicates, so the links must follow the
            // order of the tags in the entry.
            EXPECT_EQ(linked, expected) << entry.left(300).toStdString();

            const QString preview = PrepareEntryHTML(entry, MHCC, &KJV(), true, true, true, true, true, false, nullptr);
            EXPECT_FALSE(preview.contains(QStringLiteral("vrl")));
            EXPECT_FALSE(preview.contains(u'<')) << preview.left(300).toStdString();
            EXPECT_FALSE(preview.isEmpty());
        }
        // Without this an entry text with no tags would pass, since two empty lists are equal.
        EXPECT_GE(tags, 1) << "no verse tag to read in " << book << ' ' << chapter;
    }
}

} // namespace
