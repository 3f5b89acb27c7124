// Every preference and remembered state of the program: the process-wide settings variables with their built-in
// defaults, the default display records, the screen zoom, and the word-cloud exclusions.
#pragma once

#include "platform/LXSortedStringList.h"
#include "settings/LXSettingsRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class TLXBibleBooksOverride;
class TLXModuleLocations;
class TLXReferenceSetCollection;

// The variables exist from process start to end, start with built-in defaults (InitSettingsDefaults), are read once
// at start-up (ReadSettings), may be replaced from a settings file and are written back at shut-down. Other subsystems
// read them directly and copy the records they need. Main thread only: the variables have no lock.
//
// Every single setting is named after its store key less a trailing version number (key "GlobalZoomPct71": variable
// GlobalZoomPct); LXSettingsRegistry.h has the keys.

// --- what the settings need of the machine; the shell fills it at start-up, tests fill it as they need
struct TLXSettingsEnvironment
{
    // Pixels per inch that layout works in (96: Qt scales per screen itself).
    int ScreenPixelsPerInch = 96;
    // The screen's own pixels per inch as the desktop sets it (96 at 100 %, 120 at 125 %), for what depends on the
    // real screen rather than on layout: the touch flag.
    int DesktopPixelsPerInch = 96;
    // The font families installed; by default those of the font database.
    std::function<QStringList()> InstalledFonts;
};
extern TLXSettingsEnvironment SettingsEnvironment;

// --- the groups
bool SettingsSectionIncluded(TLXSettingsSection section, TLXSettingsSections sections);

// --- display records and colours
extern TPropertiesBibleView BibleViewProperties;
extern TPropertiesBibleView VerseListViewProperties;
extern TPropertiesResourceView BookViewProperties;
extern TPropertiesResourceView CommentaryViewProperties;
// One record: DefaultColors, DefaultFontName and DefaultFontSize are its parts.
extern TDefaultFont DefaultFont;
extern TPropertiesBaseColors &DefaultColors;
extern QString &DefaultFontName;
extern int32_t &DefaultFontSize;
extern TPropertiesFormatting CopyFormatting;
extern TPropertiesTreeviews TreeviewProperties;
extern TLXMiscColors MiscColors;
extern TLXTabColors TabColors;

// --- records and lists
extern std::array<TBookmark, 10> Bookmarks;
// Exactly 10 lines: the title of bookmark i on line i.
extern QStringList BookmarkTitles;
extern std::array<TFavoriteModuleWidget, 3> FavoriteModuleWidgets;
extern TLastMarkupAction LastMarkupAction;
// The built-in highlighter palette, ten 0x00RRGGBB colours.
extern std::array<int32_t, 10> DefaultHighlightColors;
extern TRelatedVerseSearchOptions RelatedVerseSearchOptions;
extern TInstalledLibraryVersion InstalledLibraryVersion;
// The module set that controls the visible tabs, the margin links; null GUID for none.
extern QUuid RefSetControlTabs;
extern QUuid RefSetControlLinks;
// Short titles of modules whose library tab is hidden.
extern TLXSortedStringList HiddenTabs;
// Modules left out of the Bible margin links.
extern TLXSortedStringList ExcludeFromLinking;
// Copies of the two lists above kept while a module set controls them; the flags say whether a copy exists.
extern TLXSortedStringList SavedExcludeTabs;
extern TLXSortedStringList SavedExcludeLinks;
extern bool HasSavedExcludeTabs;
extern bool HasSavedExcludeLinks;
// The resources that were open when the program last closed.
extern QStringList ActiveResources;
// Words the editor's verse recogniser ignores.
extern TLXSortedStringList EditorVerseParseExclusionList;
// Named search ranges offered by the search dialogs: "[name] ranges" lines, "-" for a separator line.
extern QStringList PredefinedBibleSearchRanges;
// The built-in list of named search ranges (also what "Use Default" of the ranges editor restores).
QStringList DefaultPredefinedBibleSearchRanges();
// Words left out of word clouds.
extern TLXSortedStringList ExcludeFromWordClouds;
// The user's short book names, handed to every Bible module; created by InitSettingsDefaults.
extern std::unique_ptr<TLXBibleBooksOverride> BibleBooksOverride;
// The user-module folders; created by InitSettingsDefaults.
extern std::unique_ptr<TLXModuleLocations> ModuleLocations;
// The module sets; created by InitSettingsDefaults.
extern std::unique_ptr<TLXReferenceSetCollection> GlobalReferenceSets;

// --- run-time values that are never stored
constexpr int VerseListPageSize = 100;
extern QString HebrewFontName;
extern QString GreekFontName;
// Last choices of the search-all-modules dialog.
extern bool BigSearchMatchCase;
extern bool BigSearchUseRefSet;
extern bool BigSearchSubstring;
// Controls are enlarged for touch; read once at start (ReadTouchSettings), never written.
extern bool ScaleUpControls;
// Touch-size docking splitters ("Use Touch-Size Splitters"): for this run only, False at start.
extern bool UseBigSplitters;

// --- remembered state of the last run (group lxssAll)
// The global zoom of HTML views, kept within ScreenZoomPercent and 400.
extern int32_t GlobalZoomPct;
extern bool ShowQuickStart;
// Cleared by the main window once it has created the default module shortcuts.
extern bool LoadDefaultModuleShortcuts;
extern bool PopupKJBC;
extern QString LastBibleAudioFolder;
extern int32_t BigSearchRefSet;
extern QString BigSearchLastSingleModule;
extern bool FavoriteCmtsDefaultsAssigned;
// 1-based global verse (John 1:1 by default).
extern int32_t LastBibleVerse;
extern int32_t DocPosBible;
extern QString DocPosBook;
extern QString DocPosCommentary;
extern bool WarnLayoutCustom;
extern bool WarnOfferLayoutCustom;
extern bool WarnImport3x;
extern bool WarnImport4x;
extern bool WarnAutoHide;
extern bool WarnCodeEdit;
// The last built-in layout chosen.
extern int32_t LastSetLayout;
extern QDateTime LastUpdateCheckDate;

// --- the book-name switches (group lxssBibleAbbreviations)
extern bool PreferFullBookNamesTags;
extern bool PreferFullBookNamesLinks;

// --- all other preferences (group lxssMost)
extern bool NoForceUserFolder;
extern bool WordCloudCapsStyle;
extern bool ClearMRUs;
extern bool HookVersePasteHotKey;
extern bool VerseListRefCopyConsolidateChapters;
// Drop-down sizes at 96 DPI; 0 = automatic.
extern int32_t DictDropDownWidth96;
extern int32_t DictDropDownHeight96;
extern int32_t CmtyDropDownWidth96;
extern int32_t CmtyDropDownHeight96;
extern int32_t PopupModuleSelectDropDownHeight;
extern bool UnderlineLinks;
// Line height in hundredths of the font size; 0 = normal.
extern int32_t LineHeight;
extern bool HighlightBiblePanelActiveVerse;
extern QString PopUpVerseTextVersion;
extern int32_t SearchBibleDefault;
extern int32_t QuickConcordanceSearchDefault;
extern bool QuickConcordanceSearchStemming;
extern int32_t StartupVerse;
extern bool LinkMultipleVerses;
extern bool StartupFavTabs;
extern int32_t EngStrBooks;
extern bool ESI_IncludeGloss;
extern bool ESI_Stemming;
extern bool ESI_AutoExpand;
extern bool ESI_VerseLinks;
extern int32_t ESI_VerseLinkMax;
extern QString LastSearchedVersion;
extern bool EditorStayOnTop;
extern bool EditorLiveSpell;
extern int32_t EditorLastBackgroundColorSet;
extern bool EditorRawHTML;
extern bool ForcePlainTextCopy;
extern bool NewBookEntryImmediateEdit;
extern bool ImageShrinkToFit;
extern bool ImageResample;
extern bool EditorRomanNumeralParse;
extern bool EditorForceEntryVisibleOnSave;
extern QString EditorLastInsertModuleSelection;
extern int32_t TopicMatchStyle;
extern bool TVGSortByBook;
extern bool VGPSortByBook;
extern bool TVGPreviewPane;
extern int32_t TVGPreviewPct;
extern bool ExportModulesWithScripRefs;
extern bool IncludePlayButtonOnVerseBibleView;
extern bool HilightAudioVerse;
extern bool ScrollAudioVerse;
extern bool ForceContinuousScroll;
extern bool DisableScreenSaver;
extern bool PlayThroughChapters;
extern int32_t ActiveAudioBibleIndex;
extern bool RememberPlaybackSpeed;
extern double SavedPlaybackSpeed;
// "Verse Parse Tool"
extern bool ParseToolAllowChapterOutRange;
extern bool ParseToolAllowVerseOutRange;
extern bool ParseToolAggressiveMatching;
extern bool ParseToolRoman;
extern int32_t ParseToolClickAction;
// "Tab Appearance"
extern QString RzTabsFont;
extern int32_t RzTabsFontSize;
extern bool RzTabsTextBold;
// 1 single slant, 2 double slant, 3 cut corner, 4 rounded corners, other square corners.
extern int32_t RzTabsStyle;
extern bool RzTabsStatic;
extern bool RzTabsSingleLine;
extern bool UserTabIcon;
extern bool TabListMenuTabsOnly;
// -1 = automatic.
extern int32_t TabListMenuAbbreviationColumnWidth;
extern int32_t TabListMenuWidth;
extern int32_t TabListMenuHeight;
extern int32_t TabListLastDPI;
// "Default Font"
extern bool ShowRedLettersRed;
extern bool ShowRedLettersBold;
// "Bible Text"
extern bool BoldUserModuleLinks;
extern bool ParaModeNewlines;
extern bool ShowBibleMargin;
extern int32_t MarginFontPct;
extern bool StrongsNumberAsWord;
extern bool StrongsInline;
extern bool VerseWidgetSync;
// 0 proportional to the font size, 1 small, 2 medium, 3 large, other as 0.
extern int32_t VerseWidgetSize;
extern int32_t BibleTableWhitespaceLevel;
extern bool ConcordanceViewByDefault;
extern bool ConcordanceViewIncludeWidgets;
extern bool IncChPrev;
extern bool IncChNext;
extern bool VerseWidgetTVG;
extern bool VerseWidgetCopy;
extern bool VerseWidgetRelated;
// "VerseList Text"
extern QString VerseListCompareVersion;
extern bool VerseListKJVTSKModuleUseOverride;
extern QString VerseListKJVTSKModuleOverride;
extern bool VerseListBarGraph;
// "Popups55"
extern QString ToolTipFontName;
extern int32_t ToolTipFontSize;
extern bool AlwaysUseContextPreview;
// "Update Check"
extern bool UpdateReminder;
extern int32_t UpdateReminderInterval;
// "Layout"
extern bool LayoutLocked;
extern bool AllowAutoHide;
extern bool ReuseVerseLists;
extern int32_t ClonePanelSpawnStyle;
extern bool ReuseResultTrees;
extern bool ReuseTSKRefLists;
extern bool IncludeMainFormInCustomLayout;
// "Sync"
extern bool SyncGTVCommentary;
extern bool SyncGTVVerseGuide;
extern int32_t DblClickBibleWordAction;
extern QString DblClickBibleWordSelectedBook;
extern int32_t GTVCmtyAction;
extern QString GTVCmtyFavoriteModule;
extern bool DblClickBibleTagGTV;
extern bool DblClickBibleTagTGuide;
extern bool DblClickResourceTopicGuide;
// "StudyClick"
extern int32_t BibleHoverClickAction;
extern int32_t BibleHoverClickActionAlt;
extern QString BibleHoverClickLookupBook;
extern QString BibleHoverClickSearchForceModule;
extern int32_t ResourceHoverClickAction;
extern int32_t ResourceHoverClickActionAlt;
extern int32_t VerseLinkCtrlClickAction;
extern int32_t ResourceLinkCtrlClickAction;
extern QString ResourceHoverClickLookupBook;

// The short title of the library's default Bible dictionary.
extern const QString DefaultLookupDictionary;

// --- routines
// 100 × the screen's pixels per inch / 96.
int ScreenZoomPercent();
// The first installed font of "Candara", "Calibri", "Segoe UI", "Arial Unicode MS", "Arial", starting at "Candara"
// when fromFirst and at "Segoe UI" otherwise; "Verdana" when none is installed.
QString DefaultFontFromList(bool fromFirst);
// The default colours and font, following the default font.
TPropertiesResourceView DefaultResourceViewProperties();
// BibleViewProperties with the default colours and font, following the default font.
TPropertiesBibleView DefaultBibleViewProperties();
// The preferences dialog's new default font and colours: into the default record, into each panel record that follows
// the default font, the four Bible colours into both Bible records, the link colour into the book and commentary
// records, and the search-hit colour into MiscColors.
void ApplyDefaultFontAndColors(const QString &fontName, int32_t fontSize, TColor backgroundColor, TColor textColor,
                               TColor footnotesColor, TColor strongsLinkColor, TColor commentLinkColor,
                               TColor dictLinkColor, TColor linkColor, TColor keyHilightColor);
// Reads ScaleUpControls once at process start, only on a screen of 96 pixels per inch (DesktopPixelsPerInch); any
// failure leaves it False.
void ReadTouchSettings();
// The built-in defaults of every variable; once at process start, before any window exists and after the colour
// profile was chosen (TLXColorProfile::StartupInit).
void InitSettingsDefaults();
// At process end: frees the lists and objects and clears the strings.
void FinalizeSettings();
// The built-in stop words (sorted, without duplicates, ignoring case); a failure leaves the list empty.
void LoadDefaultWordCloudExclusions();
// A stored list equal to the older built-in list (without "thee", "thou", "thy" and "ye") becomes the current one.
void UpgradeWordCloudExclusions();
