// The cross-reference linker over real KJV verses and a cross-reference commentary in the shipped markup.
#include "render/text/LXTSKLinker.h"

#include "engine/bible/LX5Bible.h"
#include "library/ModuleBuildProcs.h"
#include "platform/Exception.h"
#include "render/text/LXLink.h"
#include "tests/render/text/RenderTestEnvironment.h"
#include "tests/support/CrossReferenceFixture.h"

#include <QRegularExpression>

namespace {

const QString Before = QStringLiteral("<!--lxcopyoff-->");
const QString After = QStringLiteral("<!--lxcopyon-->");
const QString LinkClass = QStringLiteral("LXTskInlineLink IlxnoselectI");
const QString RedClass = QStringLiteral("LXTskInlineRedLink");

class TTSKLinkerTest : public TRenderTest
{
protected:
    int32_t Verse(int book, int chapter, int verse) const { return KJV().GetVerseNum(book, chapter, verse); }
    QString Tag(int32_t first, int32_t last) const
    {
        return QStringLiteral("<vrl:%1>ref</vrl>").arg(VerseRangesToVrlList({{first, last}}));
    }

    void SetUp() override
    {
        TRenderTest::SetUp();
        John11 = Verse(43, 1, 1);
        Heb11 = Verse(58, 1, 10);
        Ps33 = Verse(19, 33, 6);
        std::vector<TCrossReferenceFixtureEntry> entries = {
            // Gen 1:1: two phrases, general and reciprocal references.
            {QStringLiteral("Gen 1:1"),
             {{QStringLiteral("In the beginning"), Tag(John11, John11 + 2)},
              {QStringLiteral("God"), Tag(Ps33, Ps33) + QStringLiteral(" <i>exp</i> ") + Tag(Heb11, Heb11)},
              {QStringLiteral("the heaven"), Tag(1, 1)}},
             Tag(Heb11, Heb11),
             Tag(Verse(66, 4, 11), Verse(66, 4, 11))},
            // Gen 1:2: the same phrase twice, only found once; a phrase that is not in the verse.
            {QStringLiteral("Gen 1:2"),
             {{QStringLiteral("the earth"), Tag(Verse(23, 45, 18), Verse(23, 45, 18))},
              {QStringLiteral("the earth"), Tag(Verse(19, 24, 1), Verse(19, 24, 1))},
              {QStringLiteral("not in verse"), Tag(5, 5)},
              {QStringLiteral("Spirit of God"), Tag(Verse(18, 26, 13), Verse(18, 26, 13))}},
             QString(),
             QString()},
            // Gen 1:3: only reciprocal references.
            {QStringLiteral("Gen 1:3"), {}, QString(), Tag(Verse(47, 4, 6), Verse(47, 4, 6))},
            // Gen 1:4: references outside the Bible only.
            {QStringLiteral("Gen 1:4"),
             {{QStringLiteral("light"), QStringLiteral("<vrl:797F>x</vrl><vrl:0>y</vrl>")}},
             QString(),
             QString()},
        };
        TSK = AddCommentary(CrossReferenceFixture(entries));
    }

    QString Linked(int32_t verse, int32_t redLink = 0)
    {
        TLXTSKLinker linker(TSK);
        QString html = KJV().GetVerseText(verse);
        linker.InsertLinks(verse, redLink, LinkClass, RedClass, Before, After, html);
        return html;
    }

    int32_t John11 = 0;
    int32_t Heb11 = 0;
    int32_t Ps33 = 0;
    TLXCommentaryModule *TSK = nullptr;
};

TEST_F(TTSKLinkerTest, EntriesAreReadIntoPhrasesGeneralAndReciprocalReferences)
{
    TLXTSKLinker linker(TSK);
    ASSERT_TRUE(linker.InitVerse(1));
    ASSERT_EQ(linker.Phrases().size(), 2u);
    EXPECT_EQ(linker.Phrases()[0].Phrase, QStringLiteral("In the beginning"));
    EXPECT_EQ(linker.Phrases()[0].Verses, (TVerseRangeList{{John11, John11 + 2}}));
    EXPECT_EQ(linker.Phrases()[1].Verses, (TVerseRangeList{{Ps33, Ps33}}));
    EXPECT_EQ(linker.GeneralRefs(), (TVerseRangeList{{Heb11, Heb11}}));
    // The reference after "<i>exp" in the phrase paragraph comes before the reciprocal paragraph's.
    EXPECT_EQ(linker.ReciprocalRefs(), (TVerseRangeList{{Heb11, Heb11}, {Verse(66, 4, 11), Verse(66, 4, 11)}}));
    EXPECT_EQ(linker.AllVerseRefs().size(), 5u);
    EXPECT_FALSE(linker.InitVerse(Verse(1, 1, 4)));
    EXPECT_FALSE(linker.InitVerse(0));
    EXPECT_FALSE(linker.InitVerse(Verse(1, 1, 5)));
    EXPECT_THROW(TLXTSKLinker(nullptr), Exception);
}

TEST_F(TTSKLinkerTest, LinksGoBeforeTheirPhrasesAndAtTheEnd)
{
    const QString html = Linked(1);
    const QString phraseLink =
        QStringLiteral("<!--lxcopyoff--><a href=\"lectrix://tskrefs/1/In%20the%20beginning…/"
                       "John1.1-3\" class=\"LXTskInlineLink IlxnoselectI\">↦</a><!--lxcopyon-->");
    EXPECT_TRUE(html.startsWith(phraseLink + QStringLiteral("In the beginning "))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<!--lxcopyon-->God created"))) << html.toStdString();
    EXPECT_TRUE(html.endsWith(QStringLiteral(
        "earth.<!--lxcopyoff--> <a href=\"lectrix://tskrefs/1/General%20Refs/Heb1.10\" class=\"LXTskInlineLink "
        "IlxnoselectI\">⇉</a><a href=\"lectrix://tskrefs/1/Reciprocal%20Refs/Heb1.10%3BRev4.11\" "
        "class=\"LXTskInlineLink "
        "IlxnoselectI\">⇇</a>\u00A0<!--lxcopyon-->")))
        << html.toStdString();
    // Every link reads back as a tskrefs link of the verse.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (auto it = href.globalMatch(html); it.hasNext(); ++links) {
        TLXLink link;
        ASSERT_TRUE(ParseLink(link, it.next().captured(1), nullptr)) << link.Error.toStdString();
        EXPECT_EQ(link.TSKFromVerseNum, 1);
    }
    EXPECT_EQ(links, 4);
}

TEST_F(TTSKLinkerTest, PhrasesAreSearchedLeftToRight)
{
    TLXTSKLinker linker(TSK);
    const int32_t verse = Verse(1, 1, 2);
    ASSERT_TRUE(linker.InitVerse(verse));
    const QString text = KJV().GetVerseText(verse);
    const TLXTSKPhrasePositions positions = linker.PhrasePositions(text);
    ASSERT_EQ(positions.size(), 4u);
    // "And the earth was without form..." - the second "the earth" is not found again, so it takes the first one's
    // place; a missing phrase has no place.
    EXPECT_EQ(positions[0], text.indexOf(QStringLiteral("the earth")));
    EXPECT_EQ(positions[1], positions[0]);
    EXPECT_EQ(positions[2], -1);
    EXPECT_EQ(positions[3], text.indexOf(QStringLiteral("Spirit of God")));
    const QString html = Linked(verse);
    EXPECT_EQ(html.count(QStringLiteral("tskrefs/%1/the%20earth").arg(verse)), 2);
    EXPECT_EQ(html.count(u'↦'), 3);
    EXPECT_FALSE(html.contains(QStringLiteral("⇉")));
}

TEST_F(TTSKLinkerTest, RedLinksReciprocalOnlyAndNothing)
{
    const QString red = Linked(1, John11 + 1);
    EXPECT_EQ(red.count(QStringLiteral("LXTskInlineRedLink")), 1);
    EXPECT_TRUE(red.contains(QStringLiteral("John1.1-3\" class=\"LXTskInlineLink IlxnoselectI LXTskInlineRedLink\"")));
    const QString general = Linked(1, Heb11);
    EXPECT_EQ(general.count(QStringLiteral("LXTskInlineRedLink")), 1);
    EXPECT_TRUE(general.contains(
        QStringLiteral("General%20Refs/Heb1.10\" class=\"LXTskInlineLink IlxnoselectI LXTskInlineRedLink\"")));

    const int32_t gen13 = Verse(1, 1, 3);
    const QString text = KJV().GetVerseText(gen13);
    EXPECT_EQ(Linked(gen13), text + QStringLiteral("<!--lxcopyoff--> <a href=\"lectrix://tskrefs/%1/Reciprocal%20Refs/"
                                                   "2Cor4.6\" class=\"LXTskInlineLink IlxnoselectI\">⇇</a>\u00A0"
                                                   "<!--lxcopyon-->")
                                        .arg(gen13));
    for (const int32_t unchanged : {Verse(1, 1, 4), Verse(1, 1, 5), Verse(66, 22, 21)})
        EXPECT_EQ(Linked(unchanged), KJV().GetVerseText(unchanged)) << unchanged;
    TLXTSKLinker linker(TSK);
    QString none = QStringLiteral("In the beginning");
    linker.InsertLinks(0, 0, LinkClass, RedClass, Before, After, none);
    EXPECT_EQ(none, QStringLiteral("In the beginning"));
}

TEST_F(TTSKLinkerTest, FootnotesAndLetterCaseDoNotHideAPhrase)
{
    TLXTSKLinker linker(TSK);
    ASSERT_TRUE(linker.InitVerse(1));
    QString html = QStringLiteral("{a note: in the beginning} IN THE BEGINNING God");
    linker.InsertLinks(1, 0, LinkClass, RedClass, QString(), QString(), html);
    EXPECT_TRUE(html.startsWith(QStringLiteral("{a note: in the beginning} <a href=\"lectrix://tskrefs/1/In%20the")))
        << html.toStdString();
}

} // namespace
