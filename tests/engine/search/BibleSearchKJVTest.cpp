// Searches over the default library's KJV: counts a reader can check against the text, and a cancelled search.
#include "engine/bible/LX5Bible.h"
#include "engine/search/LX5BibleSearch.h"
#include "engine/text/LXParseWords.h"
#include "tests/support/DefaultLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

class BibleSearchKJV : public TDefaultKJVTest
{
protected:
    static TVerseList Run(const QString &text, TLXBibleSearchOptions options = {}, bool evaluate = false,
                          TVerseRangeList ranges = {})
    {
        TLXBibleSearchDataStruct s;
        s.Bible = Module;
        s.Text = text;
        s.Options = options;
        s.Evaluate = evaluate;
        s.Ranges = std::move(ranges);
        return RunBibleSearch(s);
    }
    // The verses whose plain words (ignoring case) hold words one after another, found by reading every verse.
    static TVerseList ScanForWords(const QStringList &words)
    {
        TVerseList verses;
        for (int32_t v = 1; v <= Module->NumberOfVerses(); ++v) {
            const QStringList text = SplitIntoWords(Module->GetVerseText(v).toLower());
            for (qsizetype i = 0; i + words.size() <= text.size(); ++i)
                if (text.mid(i, words.size()) == words) {
                    verses.push_back(uint16_t(v));
                    break;
                }
        }
        return verses;
    }
    int32_t Verse(int32_t book, int32_t chapter, int32_t inChapter) const
    {
        return Module->GetVerseNum(book, chapter, inChapter);
    }
};

} // namespace

TEST_F(BibleSearchKJV, PhrasesAndWordsAgreeWithTheText)
{
    const TVerseList beginning = Run(QStringLiteral("in the beginning"));
    EXPECT_EQ(beginning, ScanForWords({"in", "the", "beginning"}));
    EXPECT_EQ(beginning.size(), 17u);
    EXPECT_EQ(beginning.front(), Verse(1, 1, 1));
    EXPECT_NE(std::find(beginning.begin(), beginning.end(), Verse(43, 1, 1)), beginning.end());

    const TVerseList love = Run(QStringLiteral("love"));
    EXPECT_EQ(love, ScanForWords({"love"}));
    EXPECT_EQ(love.size(), 280u);
    const TVerseList stems = Run(QStringLiteral("love"), {bsoStemming});
    EXPECT_EQ(stems.size(), 420u);
    EXPECT_TRUE(std::includes(stems.begin(), stems.end(), love.begin(), love.end()));
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("love"), false), int32_t(love.size()));
}

TEST_F(BibleSearchKJV, StrongsNumbersRegexAndProximity)
{
    const TVerseList elohim = Run(QStringLiteral("H430"), {}, true);
    EXPECT_EQ(elohim.size(), 2249u);
    const TLXWordListPtr numbers = Module->IndexedStrongsNumbersList();
    EXPECT_EQ(elohim, Module->StrongsNumberVerses(int32_t(numbers->indexOf(QStringLiteral("H430")))));
    EXPECT_EQ(elohim.front(), Verse(1, 1, 1));
    EXPECT_EQ(Run(QStringLiteral("\\bJesus wept\\b"), {bsoRegEx}), TVerseList{uint16_t(Verse(43, 11, 35))});
    // "love" where the word is tagged G26 (agape), e.g. "God is love" in 1 John 4:8.
    const TVerseList agape = Run(QStringLiteral("love@G26"), {}, true);
    EXPECT_EQ(agape.size(), 79u);
    EXPECT_NE(std::find(agape.begin(), agape.end(), Verse(62, 4, 8)), agape.end());
    const TVerseList love = Run(QStringLiteral("love"));
    EXPECT_TRUE(std::includes(love.begin(), love.end(), agape.begin(), agape.end()));
    EXPECT_EQ(Run(QStringLiteral("^And God said"), {bsoRegEx, bsoCaseSensitive}).size(), 26u);

    TLXBibleSearchDataStruct s;
    s.Bible = Module;
    s.Options = {bsoProximity};
    s.Text = QStringLiteral("faith");
    s.TextSecondary = QStringLiteral("hope");
    s.VerseProximity = 1;
    s.VerseProximityType = bsptIgnoreChapters;
    s.Ranges = {{Verse(46, 13, 1), Verse(46, 13, 13)}};
    EXPECT_EQ(RunBibleSearch(s), TVerseList{uint16_t(Verse(46, 13, 13))});
}

TEST_F(BibleSearchKJV, ACancelledSearchReturnsStoppedWithConfirmedVersesOnly)
{
    const TVerseList all = Run(QStringLiteral("of the"));
    std::atomic<int> calls{0};
    TLXBibleSearchDataStruct s;
    s.Bible = Module;
    s.Text = QStringLiteral("of the");
    const TVerseList some = RunBibleSearch(s, [&calls](const TLXBibleModule *, bool &mayContinue) {
        if (calls.fetch_add(1) >= 50)
            mayContinue = false;
    });
    EXPECT_TRUE(s.Stopped);
    EXPECT_LT(some.size(), all.size());
    EXPECT_TRUE(std::includes(all.begin(), all.end(), some.begin(), some.end()));
}
