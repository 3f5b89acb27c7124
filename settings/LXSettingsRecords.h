// The plain records of the settings: colours, fonts, the display properties of the panels, the copy format,
// bookmarks, favourite-module widgets, profile colours, backups, and the groups that one read or write covers.
#pragma once

#include "platform/EnumSet.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

// A colour as the settings store it: 0x00BBGGRR (red in the lowest byte). A value whose highest byte is 0xFF names a
// system colour (see the constants below). Fields whose name ends in RGB hold 0x00RRGGBB instead, -1 meaning none.
using TColor = int32_t;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
constexpr TColor clBtnShadow = static_cast<TColor>(0xFF000010u);
constexpr TColor clBtnText = static_cast<TColor>(0xFF000012u);
constexpr TColor clBtnHighlight = static_cast<TColor>(0xFF000014u);
constexpr TColor cl3DDkShadow = static_cast<TColor>(0xFF000015u);

struct TPropertiesBaseColors
{
    TColor BackgroundColor = 0;
    TColor TextColor = 0;
    TColor LinkColor = 0;

    friend bool operator==(const TPropertiesBaseColors &, const TPropertiesBaseColors &) = default;
};

struct TPropertiesBaseFont
{
    QString FontName;
    // Points.
    int32_t Size = 0;

    friend bool operator==(const TPropertiesBaseFont &, const TPropertiesBaseFont &) = default;
};

// Colours of footnote markers, Strong's-number links and the commentary and dictionary margin links in Bible text.
struct TPropertiesResourceViewBibleColors
{
    TColor FootnotesColor = 0;
    TColor StrongsLinkColor = 0;
    TColor CommentLinkColor = 0;
    TColor DictLinkColor = 0;

    friend bool operator==(const TPropertiesResourceViewBibleColors &,
                           const TPropertiesResourceViewBibleColors &) = default;
};

// Display properties of a Bible or verse-list panel.
struct TPropertiesBibleView
{
    TPropertiesBaseColors Colors;
    TPropertiesBaseFont Font;
    TPropertiesResourceViewBibleColors BibleColors;
    // Follow the default font and colours.
    bool UseDefaultFont = false;
    // Paragraph layout instead of one verse per line.
    bool ParaMode = false;
    bool ShowParaMarks = false;
    // Commentary and dictionary links in the margin.
    bool LinkCommentaries = false;
    bool LinkDictionaries = false;
    // Margin links that open the user's own commentary entry of a verse for editing.
    bool ShowEditLinks = false;
    bool ShowFootnotes = false;
    // How supplied (italic) words are shown: 0 in italics, 1 in brackets, 2 plain, other as 0.
    uint8_t ItalicsMode = 0;
    // Abbreviation of the Bible shown beside the main one.
    QString LastCompareVersion;
    bool ShowCompare = false;
    bool ShowUserHighlights = false;

    // The verse-list panel shows its margin only when this is True.
    bool AnyMarginContentSelected() const;

    friend bool operator==(const TPropertiesBibleView &, const TPropertiesBibleView &) = default;
};

// Display properties of a book, dictionary or commentary panel.
struct TPropertiesResourceView
{
    TPropertiesBaseColors Colors;
    TPropertiesBaseFont Font;
    // Follow the default font and colours.
    bool UseDefaultFont = false;

    friend bool operator==(const TPropertiesResourceView &, const TPropertiesResourceView &) = default;
};

// How verses are copied and exported.
struct TPropertiesFormatting
{
    int32_t VerseExportStyle = 0;
    bool IncludeBrackets = false;
    bool IncludeFootnotes = false;
    bool IncludeVersionTag = false;
    bool IncludeParaMarks = false;
    bool IncludeRedFormat = false;
    bool BoldTags = false;
    bool SuperScriptInnerNumberTags = false;
    bool ItalicFormatting = false;
    bool PlainTextClipboard = false;
    bool ForceFontOnClipboard = false;
    QString FontName;
    int32_t FontSize = 0;
    bool FontItalics = false;
    // The version tag written for the KJV: 1 "KJB", 2 "AV", other "KJV".
    int32_t KJVTagOverride = 0;

    friend bool operator==(const TPropertiesFormatting &, const TPropertiesFormatting &) = default;
};

// The font of the tree views.
struct TPropertiesTreeviews
{
    QString FontName;
    int32_t FontSize = 0;

    friend bool operator==(const TPropertiesTreeviews &, const TPropertiesTreeviews &) = default;
};

// The default colours and the default font.
struct TDefaultFont
{
    TPropertiesBaseColors Colors;
    TPropertiesBaseFont Font;
};

struct TBookmark
{
    // -1 for an empty bookmark.
    int32_t ModuleType = -1;
    QString ModuleName;
    // -1 for none.
    int32_t Entry = -1;
    QString EntryTitle;
    // The scroll position in the form the resource view writes.
    QString ScrollBookmark;

    friend bool operator==(const TBookmark &, const TBookmark &) = default;
};

// One of the three favourite-module verse widgets.
struct TFavoriteModuleWidget
{
    bool Enabled = false;
    // One of the 21 glyphs, 0..20.
    int32_t WidgetIndex = 0;
    QString ModuleAbbr;

    friend bool operator==(const TFavoriteModuleWidget &, const TFavoriteModuleWidget &) = default;
};

// Profile colours that belong to no panel.
struct TLXMiscColors
{
    TColor KeyHilightColor = 0;
    TColor ActiveBibleVerseBGColor = 0;
    TColor VerseWidgetColor = 0;
    TColor ShowRedLettersColor = 0;
    TColor ToolTipTextColor = 0;
    TColor ToolTipBGColor = 0;
    TColor HilightAudioVerseColor = 0;
    // Colour schemes of the word trees (0 light, 1 mustang, 2 dark, 3 river) and of the word cloud (0 dark,
    // 1 mustang, 2 light, 3 river).
    uint8_t WordTreeColor = 0;
    uint8_t WordCloudColor = 0;

    friend bool operator==(const TLXMiscColors &, const TLXMiscColors &) = default;
};

// Library-tab colours.
struct TLXTabColors
{
    TColor RzTabsTextColor = 0;
    TColor RzTabsActiveColor = 0;
    TColor RzTabsInactiveColor = 0;
    TColor RzTabsCorrespondingColor = 0;

    friend bool operator==(const TLXTabColors &, const TLXTabColors &) = default;
};

// One automatic settings backup.
struct TAutoSettingsFileInfo
{
    QString FileName;
    QString Description;
    // The file's last-write time, local.
    QDateTime SaveTime;
};

// The last highlighter action.
struct TLastMarkupAction
{
    int32_t MarkupType = 0;
    // 0x00RRGGBB.
    int32_t MarkupColorRGB = 0;
};

// Options of the related-verse search.
struct TRelatedVerseSearchOptions
{
    int32_t SearchMethod = 0;
    bool Stemming = false;
    bool FilterPassage = false;
    bool SortFreq = false;
};

// The version of the installed module library.
struct TInstalledLibraryVersion
{
    uint16_t Major = 0;
    uint16_t Minor = 0;
};

// The groups of settings that one read, write, save or load covers.
enum TLXSettingsSection : uint8_t {
    // Every group, and by itself the remembered state of the last run.
    lxssAll,
    lxssBookmarks,
    // The colour profile of the current style and all remaining preferences.
    lxssMost,
    lxssModuleSets,
    lxssModuleShortcuts,
    // The user's book-name overrides and the two full-book-name switches.
    lxssBibleAbbreviations,
    // The modules whose library tab is hidden.
    lxssTabs,
    // The modules left out of the Bible margin links.
    lxssLinks,
    lxssModuleFileLocations,
    // Only settings files carry them.
    lxssCustomLayouts,
    // The saved copies of the tab and margin-link exclusion lists.
    lxssLinksTabsBackup,
};
// 16 bits, bit n for the group of value n.
using TLXSettingsSections = TEnumSet<TLXSettingsSection, uint16_t, lxssLinksTabsBackup>;
