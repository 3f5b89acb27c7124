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
    static TVerseList Run(const QString &Text, TLXBibleSearchOptions Options = {}, bool Evaluate = false,
                          TVerseRangeList Ranges = {})
    {
        TLXBibleSearchDataStruct S;
        S.Bible = Module;
        S.Text = Text;
        S.Options = Options;
        S.Evaluate = Evaluate;
        S.Ranges = std::move(Ranges);
        return RunBibleSearch(S);
    }
    // The verses whose plain words (ignoring case) hold Words one after another, found by reading every verse.
    static TVerseList ScanForWords(const QStringList &Words)
    {
        TVerseList Verses;
        for (int32_t V = 1; V <= Module->NumberOfVerses(); ++V) {
            const QStringList Text = SplitIntoWords(Module->GetVerseText(V).toLower());
            for (qsizetype I = 0; I + Words.size() <= Text.size(); ++I)
                if (Text.mid(I, Words.size()) == Words) {
                    Verses.push_back(uint16_t(V));
                    break;
                }
        }
        return Verses;
    }
    int32_t Verse(int32_t Book, int32_t Chapter, int32_t InChapter) const
    {
        return Module->GetVerseNum(Book, Chapter, InChapter);
    }
};

} // namespace

TEST_F(BibleSearchKJV, PhrasesAndWordsAgreeWithTheText)
{
    const TVerseList Beginning = Run(QStringLiteral("in the beginning"));
    EXPECT_EQ(Beginning, ScanForWords({"in", "the", "beginning"}));
    EXPECT_EQ(Beginning.size(), 17u);
    EXPECT_EQ(Beginning.front(), Verse(1, 1, 1));
    EXPECT_NE(std::find(Beginning.begin(), Beginning.end(), Verse(43, 1, 1)), Beginning.end());

    const TVerseList Love = Run(QStringLiteral("love"));
    EXPECT_EQ(Love, ScanForWords({"love"}));
    EXPECT_EQ(Love.size(), 280u);
    const TVerseList Stems = Run(QStringLiteral("love"), {bsoStemming});
    EXPECT_EQ(Stems.size(), 420u);
    EXPECT_TRUE(std::includes(Stems.begin(), Stems.end(), Love.begin(), Love.end()));
    EXPECT_EQ(GetVerseCountForWord(*Module, QStringLiteral("love"), false), int32_t(Love.size()));
}

TEST_F(BibleSearchKJV, StrongsNumbersRegexAndProximity)
{
    const TVerseList Elohim = Run(QStringLiteral("H430"), {}, true);
    EXPECT_EQ(Elohim.size(), 2249u);
    const TLXWordListPtr Numbers = Module->IndexedStrongsNumbersList();
    EXPECT_EQ(Elohim, Module->StrongsNumberVerses(int32_t(Numbers->indexOf(QStringLiteral("H430")))));
    EXPECT_EQ(Elohim.front(), Verse(1, 1, 1));
    EXPECT_EQ(Run(QStringLiteral("\\bJesus wept\\b"), {bsoRegEx}), TVerseList{uint16_t(Verse(43, 11, 35))});
    // "love" where the word is tagged G26 (agape), e.g. "God is love" in 1 John 4:8.
    const TVerseList Agape = Run(QStringLiteral("love@G26"), {}, true);
    EXPECT_EQ(Agape.size(), 79u);
    EXPECT_NE(std::find(Agape.begin(), Agape.end(), Verse(62, 4, 8)), Agape.end());
    const TVerseList Love = Run(QStringLiteral("love"));
    EXPECT_TRUE(std::includes(Love.begin(), Love.end(), Agape.begin(), Agape.end()));
    EXPECT_EQ(Run(QStringLiteral("^And God said"), {bsoRegEx, bsoCaseSensitive}).size(), 26u);

    TLXBibleSearchDataStruct S;
    S.Bible = Module;
    S.Options = {bsoProximity};
    S.Text = QStringLiteral("faith");
    S.TextSecondary = QStringLiteral("hope");
    S.VerseProximity = 1;
    S.VerseProximityType = bsptIgnoreChapters;
    S.Ranges = {{Verse(46, 13, 1), Verse(46, 13, 13)}};
    EXPECT_EQ(RunBibleSearch(S), TVerseList{uint16_t(Verse(46, 13, 13))});
}

TEST_F(BibleSearchKJV, ACancelledSearchReturnsStoppedWithConfirmedVersesOnly)
{
    const TVerseList All = Run(QStringLiteral("of the"));
    std::atomic<int> Calls{0};
    TLXBibleSearchDataStruct S;
    S.Bible = Module;
    S.Text = QStringLiteral("of the");
    const TVerseList Some = RunBibleSearch(S, [&Calls](TLXBibleModule *, bool &Continue) {
        if (Calls.fetch_add(1) >= 50)
            Continue = false;
    });
    EXPECT_TRUE(S.Stopped);
    EXPECT_LT(Some.size(), All.size());
    EXPECT_TRUE(std::includes(All.begin(), All.end(), Some.begin(), Some.end()));
}
