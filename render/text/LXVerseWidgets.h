// The margin widgets of a verse on Bible and verse-list pages: small glyph links for sync, the topic and verse guide,
// related verses, copying, playing the verse and the user's favourite commentaries.
#pragma once

#include <QString>

#include <array>

class TLXBibleModule;
class TLXCommentaryModule;

// One favourite-commentary slot: the commentary named by an enabled widget setting (nil when none) and its glyph.
struct TLXFavoriteWidgetSlot
{
    const TLXCommentaryModule *Commentary = nullptr;
    int WidgetIndex = 0;
};

// What the widgets of a page show; copied by the view for the page build.
struct TLXVerseWidgetSettings
{
    bool Sync = false;
    bool TopicGuide = false;
    bool Related = false;
    bool Copy = false;
    // The page's Bible has linked audio: play widgets.
    bool AudioLinks = false;
    std::array<TLXFavoriteWidgetSlot, 3> Favorites{};
    // Names the verse of the topic-guide link.
    const TLXBibleModule *ReferenceBible = nullptr;

    // The four widget settings and the reference Bible of now; no audio, no favourites.
    static TLXVerseWidgetSettings FromGlobals();
};

// The Wingdings code of a favourite widget's glyph (0 for an index outside 0..20).
int FavoriteWidgetGlyphCode(int widgetIndex);

// The widgets of one verse, between copy markers so that they never enter a copy; empty when no widget shows. After
// every third widget a breakable one-pixel space lets the margin wrap in groups of three. The favourite widgets are
// greyed where their commentary has no entry for the verse; the commentary's short title is link-encoded in the
// href. Reads commentaries: the caller holds the user-module read lock.
QString MakeVerseWidgetsHTML(const TLXVerseWidgetSettings &settings, bool asListItem, int listIndex, int verse);
