// Combined commentaries: each known commentary's boilerplate removed, the content test and its range form, the
// headings, the simple join of official modules and the merge of user commentaries; MHCC over Genesis 1:1-2:3.
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "render/text/LXCombinedCommentary.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QRegularExpression>

namespace {

// Checks how commentary entries are tested for content, stripped of boilerplate and combined under
// headings. The fixture builds small commentaries from lists of entries and reads the heading
// numbers back out of combined text. A commentary counts as known through a registration under its
// identifier, which is state shared beyond one module, so the tests that register one set it back
// to kcNone at their end. Ranges given to GetCombinedCommentaryText use verse numbers from 1,
// while entries and headings count from 0: Gen 1:3 is verse 3 but entry 2.
const QString RealText = QStringLiteral("<p>The real comment on this verse.</p>");

class TCombinedCommentaryTest : public TRenderTest
{
protected:
    // An official commentary with these entries, under a short title and internal identifier of its own.
    TLXCommentaryModule *Commentary(const QString &id, const TLXBuildEntryList &entries,
                                    uint32_t seed = LXModuleHashStartOfficial, bool writable = false)
    {
        // The identifier goes into title, short title and internal identifier, so a registration
        // under that one string can find the module. The seed decides whether the module counts as
        // official or as a user commentary.
        TLibraryFixture fixture;
        fixture.Title = QStringLiteral("Commentary ") + id;
        fixture.ShortTitle = id;
        fixture.InternalID = id;
        fixture.Seed = seed;
        fixture.Entries = entries;
        return AddCommentary(fixture, writable);
    }

    // Returns the numbers from the heading ids in text order, as strings, so one comparison checks
    // which entries were shown, how many and in what order.
    QStringList Headings(const QString &text) const
    {
        // Static, so the expression is compiled once and not on each call. The closing quote in
        // the pattern makes the capture take the whole number.
        static const QRegularExpression heading(QStringLiteral("<div id=\"#lxmulticmtheadingvid(\\d+)\""));
        QStringList found;
        for (auto it = heading.globalMatch(text); it.hasNext();)
            found.append(it.next().captured(1));
        return found;
    }
};

// Runs each boilerplate form through two modules: one registered as known, where the form must
// vanish, and one not registered, where it must stay. The same paragraph stands once beside a real
// comment and once alone, which separates stripping from the content test.
TEST_F(TCombinedCommentaryTest, EachKnownCommentaryLosesItsBoilerplate)
{
    struct TCase
    {
        TKnownCommentaryMorph Morph;
        QString Boilerplate;
    };
    // Some morphs are listed twice because they have more than one wording to remove. The forms
    // differ in details that matter for matching: upper-case P, unclosed paragraphs, a leading hr
    // with a line break, style attributes, and both the lectrix and the lxcmt link schemes.
    const std::vector<TCase> cases = {
        {kcKnown1, QStringLiteral("<a href=\"lectrix://cmty/K/Gen1.2\">See comment on Gen 1:2</a><br>")},
        {kcKnown2, QStringLiteral("<hr> \r\n<p><a href=\"lectrix://cmty/K/Gen1.2\">See comment at 1:2</a></p>")},
        {kcKnown3, QStringLiteral("<a href=\"lectrix://cmty+K/Gen1.2\">See Note 4</a>")},
        {kcKnown4, QStringLiteral("<p>See <a href=\"lxcmt:Gen1.2\">commentary on Gen 1:2</a>.</p>")},
        {kcKnown4, QStringLiteral("<div style=\"margin:20px;color:gray\">Commentary on 1:1-3 below</div>")},
        {kcKnown5, QStringLiteral("<P><a href=\"lectrix://cmty/K/Gen1.2\">Continues on Gen 1:2</a></P>")},
        {kcKnown6, QStringLiteral("<hr>\r\n<p><a href=\"lxcmt:Gen1.2\">Comments for this verse are on 1:2</a>")},
        {kcKnown7, QStringLiteral("<p>See also: <a href=\"lectrix://cmty/K/Gen1.2\">Commentary on 1:2</a></p>")},
        {kcKnown8, QStringLiteral("<p>See <a href=\"lxcmt:Gen1.2\">comments on Gen 1:2</a>.</p>")},
        {kcKnown9, QStringLiteral("<p><a href=\"lectrix://cmty/K/Gen1.2\">See Gen 1:2</a></p>")},
        {kcKnown9, QStringLiteral("<p style=\"margin:8px\"><a href=\"lectrix://cmty/K/Gen1.2\">Tovrin continues on "
                                  "Gen 1:2</a></p>")},
        {kcKnown10, QStringLiteral("<p><b>Gen 1:1</b> <a href=\"lxcmt:Gen1.2\">Cmt. on Gen 1:1-2</a>.")},
        {kcKnown11, QStringLiteral("<P>[Commentary continues at Gen 1:2]")},
        {kcKnown11, QStringLiteral("<P>See comments on <a href=\"lectrix://cmty/K/Gen1.2\">Gen 1:2</a>.")},
        {kcKnown12, QStringLiteral("<p><a href=\"lectrix://cmty+Zentharo/Gen1.2\">Genesis 1:2</a>")},
        {kcKnown13, QStringLiteral("<p><a style=\"font-variant:small-caps\" "
                                   "href=\"lectrix://cmty+ObriandB/Gen1.2\">Genesis 1:2</a>")},
        {kcKnown14, QStringLiteral("<hr><p><a href=\"lectrix://cmty+Cavelle/Gen1.2\">Genesis 1:2</a></p>")},
    };
    int n = 0;
    for (const TCase &c : cases) {
        // The number is raised before use, so the first pair is KN1 and UN1. A new identifier per
        // case keeps the modules apart.
        const QString id = QStringLiteral("KN%1").arg(++n);
        RegisterKnownCommentary(id, c.Morph);
        const TLXCommentaryModule *module =
            Commentary(id, {FixtureEntry(QStringLiteral("Gen 1:1"), {c.Boilerplate, RealText}),
                            FixtureEntry(QStringLiteral("Gen 1:2"), {c.Boilerplate})});
        // Without the right morph the checks below would say nothing about stripping, so the test
        // stops here.
        ASSERT_EQ(GetKnownCommentaryMorph(*module), c.Morph) << id.toStdString();
        // The stored text must still hold the boilerplate. Otherwise the comparison below would
        // pass even if nothing had been stripped.
        const QString stored = module->GetEntryText(0);
        ASSERT_TRUE(stored.contains(c.Boilerplate)) << id.toStdString() << ": " << stored.toStdString();
        // Trimmed because only the paragraph matters here, not the white space that may be left
        // around it.
        EXPECT_EQ(GetMorphedCommentaryEntryText(*module, 0).trimmed(), RealText) << id.toStdString();
        EXPECT_TRUE(CommentaryEntryHasContent(*module, 0)) << id.toStdString();
        // Entry 1 holds nothing but boilerplate, so nothing remains that counts as content.
        EXPECT_FALSE(CommentaryEntryHasContent(*module, 1)) << id.toStdString();
        // A commentary nobody registered keeps every paragraph.
        const TLXCommentaryModule *unknown =
            Commentary(QStringLiteral("UN%1").arg(n), {FixtureEntry(QStringLiteral("Gen 1:2"), {c.Boilerplate})});
        // This module has a single entry, yet it is asked for entry 1: the number follows the
        // verse, Gen 1:2, and not the position in the list.
        EXPECT_EQ(GetKnownCommentaryMorph(*unknown), kcNone);
        EXPECT_TRUE(CommentaryEntryHasContent(*unknown, 1));
        EXPECT_EQ(GetMorphedCommentaryEntryText(*unknown, 1), unknown->GetEntryText(1));
        // Takes the registration back, so that it does not outlast the case.
        RegisterKnownCommentary(id, kcNone);
    }
}

// Covers the content test over a range of entries and its agreement with the combined text, then
// shows that registering a user commentary's identifier has no effect.
TEST_F(TCombinedCommentaryTest, ContentTestOfKnownAndUserCommentaries)
{
    const QString boilerplate = QStringLiteral("<p><a href=\"lectrix://cmty+Zentharo/Gen1.3\">Genesis 1:3</a>");
    RegisterKnownCommentary(QStringLiteral("KNOWN"), kcKnown12);
    // The text is 1200 characters long to take the path on which the content test does not strip
    // the entry first.
    const QString longText = QStringLiteral("<p>") + QString(1200, u'x') + QStringLiteral("</p>");
    // Fills entries 0, 1, 2 and 4. Entry 3, for Gen 1:4, is left out on purpose so that a range
    // can meet a verse with no entry.
    const TLXCommentaryModule *known =
        Commentary(QStringLiteral("KNOWN"), {FixtureEntry(QStringLiteral("Gen 1:1"), {boilerplate}),
                                             FixtureEntry(QStringLiteral("Gen 1:2"), {boilerplate}),
                                             FixtureEntry(QStringLiteral("Gen 1:3"), {boilerplate, RealText}),
                                             FixtureEntry(QStringLiteral("Gen 1:5"), {boilerplate, longText})});
    ASSERT_EQ(GetKnownCommentaryMorph(*known), kcKnown12);
    struct TCase
    {
        // Both bounds are entry numbers from 0 and both are included.
        int32_t First;
        int32_t Last;
        bool Content;
    };
    // Entries 0 and 1 are boilerplate only, so 0..1 is empty, and 0..2 has content thanks to entry
    // 2. Entry 3 does not exist and 4 is the long one. Bounds in reverse order give the same
    // answer as in normal order: 2..0 is true like 0..2, and 1..0 is false like 0..1. A range
    // wholly below 0 has no content.
    for (const TCase &c : std::vector<TCase>{{0, 0, false},
                                             {0, 1, false},
                                             {0, 2, true},
                                             {3, 3, false},
                                             {4, 4, true},
                                             {2, 0, true},
                                             {1, 0, false},
                                             {-5, -1, false}})
        EXPECT_EQ(CommentaryHasContentInRange(*known, c.First, c.Last), c.Content) << c.First << ".." << c.Last;
    // A long entry counts as content without being stripped; the combined text still shows it stripped.
    int32_t found = 0;
    // Verses 1 to 5 are entries 0 to 4. Only entries 2 and 4 have content, so two are found, and
    // the boilerplate-only ones get no heading either.
    const QString combined = GetCombinedCommentaryText(1, 5, *known, found);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(Headings(combined), (QStringList{QStringLiteral("2"), QStringLiteral("4")}));
    EXPECT_FALSE(combined.contains(QStringLiteral("Zentharo")));
    EXPECT_TRUE(combined.contains(longText));

    // User commentaries are never known ones, read-only or not.
    RegisterKnownCommentary(QStringLiteral("USERRO"), kcKnown12);
    RegisterKnownCommentary(QStringLiteral("USERRW"), kcKnown12);
    // The user seed is the difference from the module above; the identifier is registered and the
    // boilerplate is the same.
    const TLXCommentaryModule *readOnlyUser =
        Commentary(QStringLiteral("USERRO"), {FixtureEntry(QStringLiteral("Gen 1:1"), {boilerplate})},
                   LXModuleHashStartUserModule);
    const TLXCommentaryModule *writableUser =
        Commentary(QStringLiteral("USERRW"), {FixtureEntry(QStringLiteral("Gen 1:1"), {boilerplate})},
                   LXModuleHashStartUserModule, true);
    // Makes sure the pair really covers both kinds, read-only and writable, before the loop treats
    // them alike.
    ASSERT_TRUE(readOnlyUser->IsReadOnly());
    ASSERT_FALSE(writableUser->IsReadOnly());
    for (const TLXCommentaryModule *user : {readOnlyUser, writableUser}) {
        EXPECT_EQ(GetKnownCommentaryMorph(*user), kcNone);
        // With no morph in force, the lone boilerplate link counts as content, where the known
        // commentary's entry 0 did not.
        EXPECT_TRUE(CommentaryEntryHasContent(*user, 0));
    }
    for (const char *id : {"KNOWN", "USERRO", "USERRW"})
        RegisterKnownCommentary(QLatin1String(id), kcNone);
}

// Compares a whole heading with its expected markup: the id, the link to the verse and the link to
// the entry.
TEST_F(TCombinedCommentaryTest, HeadingLinksTheVerseAndTheSingleEntry)
{
    const TLXCommentaryModule *module =
        Commentary(QStringLiteral("HEAD"), {FixtureEntry(QStringLiteral("Jude 1:3"), {RealText})});
    // GetVerseNum counts from 1, and the heading and the entry link take the number less one. Jude
    // has a single chapter, so the heading reads "Jude 3" without a chapter number.
    const int32_t jude3 = KJV().GetVerseNum(65, 1, 3);
    // The two links are filled in by one arg call. Filled one after the other, a percent sequence
    // in the first link could be taken for a placeholder.
    EXPECT_EQ(CombinedCommentaryHeading(*module, jude3 - 1),
              QStringLiteral("<div id=\"#lxmulticmtheadingvid%1\" class=\"lxmulticmtheading\"><b>[<a "
                             "href=\"%2\">Jude 3</a>]</b> [<a href=\"%3\">View only this comment</a>]</div>")
                  .arg(jude3 - 1)
                  .arg(BuildBibleLink(jude3, KJV(), false, false), ModuleEntryLink(*module, jude3 - 1)));
}

// Official modules are joined as they stand: the unclosed paragraph of the first entry is neither
// closed nor wrapped.
TEST_F(TCombinedCommentaryTest, OfficialModulesAreJoined)
{
    const TLXCommentaryModule *module =
        Commentary(QStringLiteral("JOIN"), {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("<p>one")}),
                                            FixtureEntry(QStringLiteral("Gen 1:3"), {QStringLiteral("three")})});
    // Starts at a value that no count can have, so the check shows that the function sets it.
    int32_t found = -1;
    const QString text = GetCombinedCommentaryText(1, 4, *module, found);
    EXPECT_EQ(found, 2);
    // A line break stands before each heading and between a heading and its entry, but none
    // follows the last entry. Verses 2 and 4 have no entry and leave no trace.
    EXPECT_EQ(text, QStringLiteral("\r\n") + CombinedCommentaryHeading(*module, 0) + QStringLiteral("\r\n") +
                        module->GetEntryText(0) + QStringLiteral("\r\n") + CombinedCommentaryHeading(*module, 2) +
                        QStringLiteral("\r\n") + module->GetEntryText(2));
    // Unlike the content test, a reversed range is not turned round here: it gives no text and
    // sets the count from 2 back to 0.
    EXPECT_EQ(GetCombinedCommentaryText(3, 1, *module, found), QString());
    EXPECT_EQ(found, 0);
    EXPECT_EQ(GetCombinedCommentaryText(2, 2, *module, found), QString());
    EXPECT_EQ(found, 0);
}

// The merge of a user commentary must close what an entry leaves open, or the next heading would
// end up inside its bold text or table cell.
TEST_F(TCombinedCommentaryTest, UserCommentaryEntriesCloseTheirOwnMarkup)
{
    // The first entry leaves b, i and p open and the second leaves a table, row and cell open. The
    // third has a bare ampersand and two vrl tags, one around plain text and one around markup.
    const TLXCommentaryModule *module = Commentary(
        QStringLiteral("MINE"),
        {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("<p><b>bold never closed <i>and <vrl:1F+2>Gen "
                                                                 "1:31-2:2</vrl>")}),
         FixtureEntry(QStringLiteral("Gen 1:2"), {QStringLiteral("<table><tr><td>cell")}),
         FixtureEntry(QStringLiteral("Gen 1:3"),
                      {QStringLiteral("plain & <vrl:3>light</vrl> <vrl:3>the <b>light</b></vrl>")})},
        LXModuleHashStartUserModule, true);
    int32_t found = 0;
    const QString text = GetCombinedCommentaryText(1, 3, *module, found);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(Headings(text), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    // Every heading stands outside the markup of the entry before it.
    for (const QString &heading : {CombinedCommentaryHeading(*module, 1), CombinedCommentaryHeading(*module, 2)}) {
        // Looks for the heading behind an extra div, which the merge puts around heading and
        // entry. The two characters taken from the heading are its one-digit number and the
        // closing quote, so the search works only for entries 0 to 9.
        const qsizetype at = text.indexOf(QStringLiteral("<div><div id=\"#lxmulticmtheadingvid") +
                                          heading.mid(QStringLiteral("<div id=\"#lxmulticmtheadingvid").size(), 2));
        ASSERT_GE(at, 0) << text.toStdString();
        const QString before = text.left(at);
        // Opening tags are counted with and without attributes. The bracket or blank after the
        // name keeps "br" from counting as "b".
        for (const char *tag : {"b", "i", "p", "table", "td"})
            EXPECT_EQ(before.count(QStringLiteral("<%1>").arg(QLatin1String(tag))) +
                          before.count(QStringLiteral("<%1 ").arg(QLatin1String(tag))),
                      before.count(QStringLiteral("</%1>").arg(QLatin1String(tag))))
                << tag << " in " << before.toStdString();
    }
    // The parsed tag must return to its short stored form, although the entry around it was left
    // unclosed.
    EXPECT_TRUE(text.contains(QStringLiteral("<vrl:1F+2>Gen 1:31-2:2</vrl>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("plain &amp; <vrl:3>light</vrl>"))) << text.toStdString();
    // A tag around markup keeps the attribute form, as the parser wrote it.
    EXPECT_TRUE(text.contains(QStringLiteral("<vrl refs=\"3\">the <b>light</b></vrl>"))) << text.toStdString();
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/combined-user-merge.html"), text));
}

// Runs the combination over a real module, with a golden file for the exact text.
TEST_F(TCombinedCommentaryTest, MHCCOverTheFirstWeek)
{
    TLXCommentaryModule *mhcc = DefaultCommentary(QStringLiteral("MHCC.lx8cmty"));
    REQUIRE_DEFAULT_MODULE(mhcc, "MHCC");
    CommentaryModules.push_back(mhcc);
    int32_t found = 0;
    // Genesis 1 has 31 verses, so Gen 2:3 is verse 34 and the range crosses a chapter boundary.
    const QString text = GetCombinedCommentaryText(1, KJV().GetVerseNum(1, 2, 3), *mhcc, found);
    // The count is not spelled out, only tied to the number of headings, so the two must agree.
    EXPECT_GE(found, 1);
    EXPECT_EQ(Headings(text).size(), found);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\r\n<div id=\"#lxmulticmtheadingvid0\"")));
    EXPECT_TRUE(MatchesGolden(QStringLiteral("pages/combined-mhcc-genesis-1-1-2-3.html"), text));
}

} // namespace
