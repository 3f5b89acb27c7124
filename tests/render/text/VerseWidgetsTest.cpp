// The margin widgets of a verse, and the glyph table they draw from.
#include "render/text/LXVerseWidgets.h"

#include "engine/bible/LX5Bible.h"
#include "render/text/LXLink.h"
#include "render/text/LXSymbolGlyphs.h"
#include "tests/render/text/RenderTestEnvironment.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// Checks the row of small links beside a verse as exact HTML, then the glyph lookup behind it.
// MakeVerseWidgetsHTML turns settings and a verse into one wrapped row, in which favorite
// commentaries look different when they have no entry for the verse. A favorite carries an index
// that FavoriteWidgetGlyphCode maps to a code and WingdingsGlyph to a character; the last test
// follows that chain and checks that the font covers the glyph tables.
class TVerseWidgetsTest : public TRenderTest
{
protected:
    // The one entry is at Genesis 1:1, so verse 1 has an entry and verse 2 has none. The internal
    // ID is the same for each module; just the titles differ.
    TLXCommentaryModule *Commentary(const QString &shortTitle)
    {
        TLibraryFixture fixture;
        fixture.Title = QStringLiteral("Commentary ") + shortTitle;
        fixture.ShortTitle = shortTitle;
        fixture.InternalID = QStringLiteral("FAV");
        fixture.Entries = {FixtureEntry(QStringLiteral("Gen 1:1"), {QStringLiteral("In the beginning.")})};
        return AddCommentary(fixture);
    }
};

const QString WidgetsStart = QStringLiteral("<!--lxcopyoff--><div class=\"Flxtrversewidgets\">");
const QString WidgetsEnd = QStringLiteral("</div><!--lxcopyon-->");
const QString WidgetsBreak = QStringLiteral("<span style=\"font-size:1px\"> </span>");

TEST_F(TVerseWidgetsTest, WidgetRows)
{
    TLXVerseWidgetSettings two;
    two.Sync = true;
    two.Copy = true;
    TLXVerseWidgetSettings five = two;
    five.TopicGuide = true;
    five.Related = true;
    five.AudioLinks = true;
    five.ReferenceBible = &KJV();
    struct TCase
    {
        const char *Name;
        TLXVerseWidgetSettings Settings;
        bool AsListItem;
        QString Expected;
    };
    // The play link carries the 7 passed below, the other links verse 2. The row has its own
    // order, whatever order the settings were made in: copy comes fourth, behind the break. With
    // nothing switched on, the wrapper is left out too.
    const TCase cases[] = {
        {"none", TLXVerseWidgetSettings(), false, QString()},
        {"sync and copy", two, false,
         WidgetsStart +
             QStringLiteral("<a href=\"lxwidgetsync:2\" class=\"LXVerseWidgetWebding\">&#x27F3;</a>"
                            "<a href=\"lxwidgetcopy:2\" class=\"LXVerseWidgetWebding\">&#x2750;</a>") +
             WidgetsEnd},
        {"five widgets, one break after the third", five, true,
         WidgetsStart +
             QStringLiteral("<a href=\"lxwidgetsync:2\" class=\"LXVerseWidgetWebding\">&#x27F3;</a>"
                            "<a href=\"lectrix://tvg/Gen 1:2\" class=\"LXVerseWidgetWebding\">&#x2139;</a>"
                            "<a href=\"lxwidgetrelated:2\" class=\"LXVerseWidgetWebding\">&#x26B2;</a>") +
             WidgetsBreak +
             QStringLiteral("<a href=\"lxwidgetcopy:2\" class=\"LXVerseWidgetWebding\">&#x2750;</a>"
                            "<a href=\"lxplayverse:7\" class=\"LXVerseWidgetWebding\" style=\"font-weight:bold\">"
                            "&#x25B6;</a>") +
             WidgetsEnd},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Expected, MakeVerseWidgetsHTML(c.Settings, c.AsListItem, 7, 2));
    }
}

TEST_F(TVerseWidgetsTest, FavoriteCommentariesGreyWithoutAnEntryAndEncodeTheirTitle)
{
    TLXCommentaryModule *plain = Commentary(QStringLiteral("FAV"));
    // The ampersand, blank, angle brackets and quote must not reach the link raw: they become an
    // entity, percent codes and [q].
    TLXCommentaryModule *odd = Commentary(QStringLiteral("A&B <x>\""));
    TLXVerseWidgetSettings settings;
    settings.Copy = true;
    // A slot takes a module and a glyph index. The empty slot 1 leaves no gap, and the favorites
    // start behind a break although just one widget precedes them.
    settings.Favorites[0] = {plain, 0};
    settings.Favorites[2] = {odd, 20};
    // Genesis 1:1 has an entry in both, Genesis 1:2 in neither.
    const QString withEntry = MakeVerseWidgetsHTML(settings, false, 0, 1);
    const QString without = MakeVerseWidgetsHTML(settings, false, 0, 2);
    EXPECT_EQ(
        WidgetsStart + QStringLiteral("<a href=\"lxwidgetcopy:1\" class=\"LXVerseWidgetWebding\">&#x2750;</a>") +
            WidgetsBreak +
            QStringLiteral("<a href=\"lxwidgetcmty:1,FAV\" class=\"LXVerseWidget\">&#x25C6;</a>"
                           "<a href=\"lxwidgetcmty:1,A&amp;B%20%3Cx%3E[q]\" class=\"LXVerseWidget\">&#x2721;</a>") +
            WidgetsEnd,
        withEntry);
    EXPECT_TRUE(without.contains(QStringLiteral("<a href=\"lxwidgetcmty:2,FAV\" class=\"LXVerseWidgetG\">")));
    // The title comes back whole from the link.
    EXPECT_EQ(odd->ShortTitle(), LinkDecode(QStringLiteral("A&B%20%3Cx%3E")) + QStringLiteral("\""));
    // 0 means no glyph, which is what an index below the range gives.
    EXPECT_EQ(0, FavoriteWidgetGlyphCode(-1));
    EXPECT_EQ(117, FavoriteWidgetGlyphCode(0));
    EXPECT_EQ(89, FavoriteWidgetGlyphCode(20));
}

TEST(SymbolGlyphsTest, EveryGlyphIsDrawnByTheDefaultFont)
{
    // Qt substitutes another font when the named one is not installed, so the result depends on
    // the fonts of the machine.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans")));
    for (const int code : WebdingsCodes()) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(metrics.inFontUcs4(WebdingsGlyph(code)));
    }
    for (const int code : WingdingsCodes()) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(metrics.inFontUcs4(WingdingsGlyph(code)));
    }
    // Covers indexes 0 to 20; a code missing from the glyph table would show up as 0.
    for (int index = 0; index < 21; ++index)
        EXPECT_NE(0u, WingdingsGlyph(FavoriteWidgetGlyphCode(index)));
    EXPECT_EQ(0u, WebdingsGlyph(0x41));
}

} // namespace
