// The margin widgets of a verse.
#include "render/text/LXVerseWidgets.h"

#include "contracts/ShellGlobals.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXCommentaryModule.h"
#include "library/LXModules.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXSymbolGlyphs.h"
#include "settings/LXSettings.h"

#include <array>

namespace {

// The position of an entry is the WidgetIndex a favourite slot refers to, so reordering or
// removing entries would change the glyph shown for every index behind them.
constexpr std::array<int, 21> FavoriteGlyphCodes = {117, 118, 122, 169, 170, 171, 172, 173, 174, 203, 204,
                                                    33,  38,  63,  74,  76,  75,  78,  79,  85,  89};

// Writes the glyph as a hexadecimal character reference in capitals, so code point 0x1F5CF becomes
// "&#x1F5CF;" and the markup itself stays plain ASCII.
QString GlyphReference(char32_t glyph)
{
    return QStringLiteral("&#x") + QString::number(static_cast<uint32_t>(glyph), 16).toUpper() + u';';
}

// Appends widgets, each after the separator step: a one-pixel breakable space after every third.
class TWidgetRow
{
public:
    explicit TWidgetRow(QString &text) : FText(text) {}

    void Separate(bool forced = false)
    {
        if (FText.isEmpty())
            return;
        // The first widget finds the text empty and is not counted, so the count reads 0 before
        // the second widget, 1 before the third and 2 before the fourth, which gets the space and
        // starts the next group. A forced call skips the counting and starts a new group at once.
        if (forced || FCount++ == 2) {
            FText += QStringLiteral("<span style=\"font-size:1px\"> </span>");
            FCount = 0;
        }
    }
    void Add(const QString &widget)
    {
        Separate();
        FText += widget;
    }

private:
    // Refers to the caller's string, which must outlive the row and may be changed between calls.
    QString &FText;
    int FCount = 0;
};

QString WebdingLink(const QString &href, int code, const QString &style = QString())
{
    // The three values are filled in by one call, so a percent sign inside href is not taken for a
    // placeholder. The style text follows the class attribute directly and must bring its own
    // leading blank.
    return QStringLiteral("<a href=\"%1\" class=\"LXVerseWidgetWebding\"%2>%3</a>")
        .arg(href, style, GlyphReference(WebdingsGlyph(code)));
}

} // namespace

TLXVerseWidgetSettings TLXVerseWidgetSettings::FromGlobals()
{
    TLXVerseWidgetSettings settings;
    settings.Sync = VerseWidgetSync;
    settings.TopicGuide = VerseWidgetTVG;
    settings.Related = VerseWidgetRelated;
    settings.Copy = VerseWidgetCopy;
    settings.ReferenceBible = ::ReferenceBible;
    return settings;
}

int FavoriteWidgetGlyphCode(int widgetIndex)
{
    return widgetIndex >= 0 && widgetIndex < int(FavoriteGlyphCodes.size()) ? FavoriteGlyphCodes[widgetIndex] : 0;
}

QString MakeVerseWidgetsHTML(const TLXVerseWidgetSettings &settings, bool asListItem, int listIndex, int verse)
{
    QString widgets;
    TWidgetRow row(widgets);
    if (settings.Sync)
        row.Add(WebdingLink(QStringLiteral("lxwidgetsync:%1").arg(verse), 0x71));
    if (settings.TopicGuide && settings.ReferenceBible)
        row.Add(WebdingLink(QStringLiteral("lectrix://tvg/") +
                                EscapeHTMLText(settings.ReferenceBible->ReadableVerseRef(verse, false, false)),
                            0x69));
    if (settings.Related)
        row.Add(WebdingLink(QStringLiteral("lxwidgetrelated:%1").arg(verse), 0x4C));
    if (settings.Copy)
        row.Add(WebdingLink(QStringLiteral("lxwidgetcopy:%1").arg(verse), 0x9D));
    // On a verse-list page the play link carries the position in the list, elsewhere the verse
    // number.
    if (settings.AudioLinks)
        row.Add(WebdingLink(QStringLiteral("lxplayverse:%1").arg(asListItem ? listIndex : verse), 0x58,
                            QStringLiteral(" style=\"font-weight:bold\"")));
    widgets = widgets.trimmed();

    QString commentaries;
    TWidgetRow favorites(commentaries);
    for (const TLXFavoriteWidgetSlot &slot : settings.Favorites) {
        if (!slot.Commentary)
            continue;
        // Entries count from 0 and verses from 1, so verse 1 asks for entry 0.
        const bool exists = slot.Commentary->DoesEntryExist(verse - 1);
        // The title is module text: encoded for the link, escaped for the attribute.
        favorites.Add(QStringLiteral("<a href=\"lxwidgetcmty:%1,%2\" class=\"%3\">%4</a>")
                          .arg(QString::number(verse), EscapeHTMLText(LinkEncode(slot.Commentary->ShortTitle())),
                               exists ? QStringLiteral("LXVerseWidget") : QStringLiteral("LXVerseWidgetG"),
                               GlyphReference(WingdingsGlyph(FavoriteWidgetGlyphCode(slot.WidgetIndex)))));
    }
    if (!commentaries.isEmpty()) {
        // The favourites were counted in a row of their own, so the forced space starts them as a
        // new group however many widgets precede them.
        row.Separate(true);
        widgets += commentaries;
    }
    if (widgets.isEmpty())
        return QString();
    return QStringLiteral("<!--lxcopyoff--><div class=\"Flxtrversewidgets\">") + widgets +
           QStringLiteral("</div><!--lxcopyon-->");
}
