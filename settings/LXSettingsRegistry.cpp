// Reading and writing the settings groups, the migration of the older INI file, and the installed library version.
#include "settings/LXSettingsRegistry.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXModuleLocations.h"
#include "platform/LXSortedStringList.h"
#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Moves the program's global settings variables to and from a settings store, one group of
// settings at a time. Most of the work is driven by a single table that ties a section and key
// name to the address of a variable and a default; the read, write, default and clear functions
// all walk it. Keys that need a conversion, a fallback to an older name or a range check have
// their own helpers beside the table. A read keeps the current value of a table variable whose key
// is absent, so defaults must be applied before reading. OpenSettingsRegistry comes before both,
// since it points the store at the registry.
const QString LectrixKey = QStringLiteral("Software\\Lectrix");
const QString Misc = QStringLiteral("Misc");
// ReadSettings and WriteSettings share these section names. Changing one leaves the data already
// stored under the old name unread.
const QString ReferenceSetsSection = QStringLiteral("Reference Sets");
const QString ModuleShortcutsSection = QStringLiteral("Module Shortcuts");
const QString ModulePathsSection = QStringLiteral("ModulePaths");
const QString StudyClickSection = QStringLiteral("StudyClick");
// The same two characters are spelled out in IsNewStudyClickKey, in the key names of the table and
// in the key that ReadStudyClick probes. All of them must change together.
const QString NewStudyClickSuffix = QStringLiteral("82");

// Builds the table behind SettingKeys. Each entry gives the group, the section, the key name, the
// address of the variable and the default. The key name is the stored form and may differ from the
// variable, as with DocPosBook3 for DocPosBook; renaming it cuts the link to values already saved.
// A key name need only be unique within its section: ShowEditLinks stands in both "Bible Text" and
// "VerseList Text".
std::vector<TLXSettingKey> BuildSettingKeys()
{
    // The type of a default must suit its variable, because ApplyKeyDefaults silently passes over
    // a mismatch. SavedPlaybackSpeed is a double, so its default is written 1.0; a plain 1 would
    // be an integer and would never be assigned.
    std::vector<TLXSettingKey> k{
        // --- remembered state of the last run
        {lxssAll, "Misc", "ShowQuickStart", &ShowQuickStart, true},
        {lxssAll, "Misc", "LoadDefaultModuleShortcuts", &LoadDefaultModuleShortcuts, true},
        {lxssAll, "Misc", "PopupKJBC", &PopupKJBC, true},
        {lxssAll, "Misc", "LastBibleAudioFolder", &LastBibleAudioFolder, ""},
        {lxssAll, "Misc", "BigSearchRefSet", &BigSearchRefSet, 0},
        {lxssAll, "Misc", "BigSearchLastSingleModule", &BigSearchLastSingleModule, ""},
        {lxssAll, "Misc", "FavoriteCmtsDefaultsAssigned", &FavoriteCmtsDefaultsAssigned, false},
        {lxssAll, "Misc", "ActiveResources", &ActiveResources, {}},
        {lxssAll, "Bible Text", "LastBibleVerse", &LastBibleVerse, 26046},
        {lxssAll, "Bible Text", "DocPosBible", &DocPosBible, 0},
        {lxssAll, "Book Text", "DocPosBook3", &DocPosBook, ""},
        {lxssAll, "Cmt Text", "DocPosCommentary3", &DocPosCommentary, ""},
        {lxssAll, "Warnings", "WarnLayoutCustom", &WarnLayoutCustom, true},
        {lxssAll, "Warnings", "WarnOfferLayoutCustom", &WarnOfferLayoutCustom, true},
        {lxssAll, "Warnings", "WarnImport3x", &WarnImport3x, true},
        {lxssAll, "Warnings", "WarnImport4x", &WarnImport4x, true},
        {lxssAll, "Warnings", "WarnAutoHide", &WarnAutoHide, true},
        {lxssAll, "Warnings", "WarnCodeEdit", &WarnCodeEdit, true},
        // --- book names
        {lxssBibleAbbreviations, "Misc", "PreferFullBookNamesTags", &PreferFullBookNamesTags, false},
        {lxssBibleAbbreviations, "Misc", "PreferFullBookNamesLinks", &PreferFullBookNamesLinks, false},
        {lxssTabs, "Misc", "HiddenTabs", &HiddenTabs, {}},
        {lxssLinks, "Misc", "ExcludeFromLinking", &ExcludeFromLinking, {}},
        // --- all other preferences
        {lxssMost, "Misc", "NoForceUserFolder", &NoForceUserFolder, false},
        {lxssMost, "Misc", "WordCloudCapsStyle", &WordCloudCapsStyle, true},
        {lxssMost, "Misc", "ClearMRUs", &ClearMRUs, false},
        {lxssMost, "Misc", "HookVersePasteHotKey", &HookVersePasteHotKey, true},
        {lxssMost, "Misc", "VerseListRefCopyConsolidateChapters", &VerseListRefCopyConsolidateChapters, false},
        {lxssMost, "Misc", "LastMarkupAction.MarkupType", &LastMarkupAction.MarkupType, {}},
        {lxssMost, "Misc", "LastMarkupAction.MarkupColorRGB", &LastMarkupAction.MarkupColorRGB, {}},
        {lxssMost, "Misc", "DictDropDownWidth96", &DictDropDownWidth96, 0},
        {lxssMost, "Misc", "DictDropDownHeight96", &DictDropDownHeight96, 0},
        {lxssMost, "Misc", "CmtyDropDownWidth96", &CmtyDropDownWidth96, 0},
        {lxssMost, "Misc", "CmtyDropDownHeight96", &CmtyDropDownHeight96, 0},
        {lxssMost, "Misc", "PopupModuleSelectDropDownHeight", &PopupModuleSelectDropDownHeight, 0},
        {lxssMost, "Misc", "UnderlineLinks", &UnderlineLinks, false},
        {lxssMost, "Misc", "HighlightBiblePanelActiveVerse", &HighlightBiblePanelActiveVerse, true},
        {lxssMost, "Misc", "PopUpVerseTextVersion", &PopUpVerseTextVersion, ""},
        {lxssMost, "Misc", "SearchBibleDefault", &SearchBibleDefault, 0},
        {lxssMost, "Misc", "QuickConcordanceSearchDefault", &QuickConcordanceSearchDefault, 2},
        {lxssMost, "Misc", "QuickConcordanceSearchStemming", &QuickConcordanceSearchStemming, false},
        {lxssMost, "Misc", "StartupVerse", &StartupVerse, 0},
        {lxssMost, "Misc", "LinkMultipleVerses", &LinkMultipleVerses, false},
        {lxssMost, "Misc", "StartupFavTabs", &StartupFavTabs, true},
        {lxssMost, "Misc", "EngStrBooks", &EngStrBooks, 0},
        {lxssMost, "Misc", "ESI_IncludeGloss", &ESI_IncludeGloss, true},
        {lxssMost, "Misc", "ESI_Stemming", &ESI_Stemming, true},
        {lxssMost, "Misc", "ESI_AutoExpand", &ESI_AutoExpand, true},
        {lxssMost, "Misc", "ESI_VerseLinks", &ESI_VerseLinks, true},
        {lxssMost, "Misc", "ESI_VerseLinkMax", &ESI_VerseLinkMax, 10},
        {lxssMost, "Misc", "LastSearchedVersion", &LastSearchedVersion, "KJV"},
        {lxssMost, "Misc", "EditorStayOnTop", &EditorStayOnTop, true},
        {lxssMost, "Misc", "EditorLiveSpell", &EditorLiveSpell, true},
        {lxssMost, "Misc", "EditorLastBackgroundColorSet", &EditorLastBackgroundColorSet, 0xFFFF},
        {lxssMost, "Misc", "EditorRawHTML", &EditorRawHTML, false},
        {lxssMost, "Misc", "ForcePlainTextCopy1", &ForcePlainTextCopy, false},
        {lxssMost, "Misc", "NewBookEntryImmediateEdit", &NewBookEntryImmediateEdit, true},
        {lxssMost, "Misc", "ImageShrinkToFit", &ImageShrinkToFit, false},
        {lxssMost, "Misc", "ImageResample", &ImageResample, true},
        {lxssMost, "Misc", "EditorVerseParseExclusionList", &EditorVerseParseExclusionList, {}},
        {lxssMost, "Misc", "PredefinedBibleSearchRanges", &PredefinedBibleSearchRanges, {}},
        {lxssMost, "Misc", "EditorRomanNumeralParse", &EditorRomanNumeralParse, false},
        {lxssMost, "Misc", "EditorForceEntryVisibleOnSave", &EditorForceEntryVisibleOnSave, false},
        {lxssMost, "Misc", "EditorLastInsertModuleSelection", &EditorLastInsertModuleSelection, ""},
        {lxssMost, "Misc", "TopicMatchStyle", &TopicMatchStyle, 1},
        {lxssMost, "Misc", "TVGSortByBook", &TVGSortByBook, false},
        {lxssMost, "Misc", "VGPSortByBook", &VGPSortByBook, false},
        {lxssMost, "Misc", "TVGPreviewPane", &TVGPreviewPane, true},
        {lxssMost, "Misc", "TVGPreviewPct", &TVGPreviewPct, 50},
        {lxssMost, "Misc", "ExportModulesWithScripRefs", &ExportModulesWithScripRefs, true},
        {lxssMost, "Misc", "IncludePlayButtonOnVerseBibleView", &IncludePlayButtonOnVerseBibleView, true},
        {lxssMost, "Misc", "HilightAudioVerse", &HilightAudioVerse, true},
        {lxssMost, "Misc", "ScrollAudioVerse", &ScrollAudioVerse, true},
        {lxssMost, "Misc", "ForceContinuousScroll", &ForceContinuousScroll, false},
        {lxssMost, "Misc", "DisableScreenSaver", &DisableScreenSaver, true},
        {lxssMost, "Misc", "PlayThroughChapters", &PlayThroughChapters, false},
        {lxssMost, "Misc", "ActiveAudioBibleIndex", &ActiveAudioBibleIndex, 0},
        {lxssMost, "Misc", "RememberPlaybackSpeed", &RememberPlaybackSpeed, false},
        {lxssMost, "Misc", "SavedPlaybackSpeed", &SavedPlaybackSpeed, 1.0},
        {lxssMost, "Verse Parse Tool", "ParseToolAllowChapterOutRange", &ParseToolAllowChapterOutRange, false},
        {lxssMost, "Verse Parse Tool", "ParseToolAllowVerseOutRange", &ParseToolAllowVerseOutRange, true},
        {lxssMost, "Verse Parse Tool", "ParseToolAggressiveMatching", &ParseToolAggressiveMatching, true},
        {lxssMost, "Verse Parse Tool", "ParseToolRoman", &ParseToolRoman, true},
        {lxssMost, "Verse Parse Tool", "ParseToolClickAction", &ParseToolClickAction, 0},
        {lxssMost, "Tab Appearance", "RzTabsFont", &RzTabsFont, {}},
        {lxssMost, "Tab Appearance", "RzTabsFontSize", &RzTabsFontSize, 8},
        {lxssMost, "Tab Appearance", "RzTabsTextBold", &RzTabsTextBold, false},
        {lxssMost, "Tab Appearance", "RzTabsStyle2", &RzTabsStyle, 4},
        {lxssMost, "Tab Appearance", "RzTabsStatic", &RzTabsStatic, true},
        {lxssMost, "Tab Appearance", "RzTabsSingleLine", &RzTabsSingleLine, false},
        {lxssMost, "Tab Appearance", "UserTabIcon", &UserTabIcon, true},
        {lxssMost, "Tab Appearance", "TabListMenuTabsOnly", &TabListMenuTabsOnly, false},
        {lxssMost, "Tab Appearance", "TabListMenuAbbreviationColumnWidth", &TabListMenuAbbreviationColumnWidth, -1},
        {lxssMost, "Tab Appearance", "TabListMenuWidth", &TabListMenuWidth, -1},
        {lxssMost, "Tab Appearance", "TabListMenuHeight", &TabListMenuHeight, -1},
        {lxssMost, "Tab Appearance", "TabListLastDPI", &TabListLastDPI, {}},
        {lxssMost, "Default Font", "MainSize", &DefaultFontSize, {}},
        {lxssMost, "Default Font", "MainFont", &DefaultFontName, {}},
        {lxssMost, "Default Font", "ShowRedLettersRed", &ShowRedLettersRed, true},
        {lxssMost, "Default Font", "ShowRedLettersBold", &ShowRedLettersBold, false},
        {lxssMost, "Bible Text", "BoldUserModuleLinks", &BoldUserModuleLinks, false},
        {lxssMost, "Bible Text", "ParaModeNewlines", &ParaModeNewlines, false},
        {lxssMost, "Bible Text", "ShowBibleMargin", &ShowBibleMargin, true},
        {lxssMost, "Bible Text", "MarginFontPct", &MarginFontPct, 80},
        {lxssMost, "Bible Text", "StrongsNumberAsWord", &StrongsNumberAsWord, true},
        {lxssMost, "Bible Text", "StrongsInline", &StrongsInline, false},
        {lxssMost, "Bible Text", "VerseWidgetSync", &VerseWidgetSync, true},
        {lxssMost, "Bible Text", "VerseWidgetSize", &VerseWidgetSize, 0},
        {lxssMost, "Bible Text", "BibleTableWhitespaceLevel2", &BibleTableWhitespaceLevel, 2},
        {lxssMost, "Bible Text", "ConcordanceViewByDefault", &ConcordanceViewByDefault, false},
        {lxssMost, "Bible Text", "ConcordanceViewIncludeWidgets", &ConcordanceViewIncludeWidgets, true},
        {lxssMost, "Bible Text", "ShowEditLinks", &BibleViewProperties.ShowEditLinks, {}},
        {lxssMost, "Bible Text", "ParaMode", &BibleViewProperties.ParaMode, {}},
        {lxssMost, "Bible Text", "ShowParaMarks", &BibleViewProperties.ShowParaMarks, {}},
        {lxssMost, "Bible Text", "LinkCommentaries", &BibleViewProperties.LinkCommentaries, {}},
        {lxssMost, "Bible Text", "LinkDictionaries", &BibleViewProperties.LinkDictionaries, {}},
        {lxssMost, "Bible Text", "ShowFootnotes", &BibleViewProperties.ShowFootnotes, {}},
        {lxssMost, "Bible Text", "ItalicsMode", &BibleViewProperties.ItalicsMode, {}},
        {lxssMost, "Bible Text", "LastCompareVersion", &BibleViewProperties.LastCompareVersion, {}},
        {lxssMost, "Bible Text", "ShowCompare", &BibleViewProperties.ShowCompare, {}},
        {lxssMost, "Bible Text", "ShowUserHighlights", &BibleViewProperties.ShowUserHighlights, {}},
        {lxssMost, "Bible Text", "IncChPrev", &IncChPrev, false},
        {lxssMost, "Bible Text", "IncChNext", &IncChNext, true},
        {lxssMost, "Bible Text", "VerseWidgetTVG", &VerseWidgetTVG, false},
        {lxssMost, "Bible Text", "VerseWidgetCopy", &VerseWidgetCopy, true},
        {lxssMost, "Bible Text", "VerseWidgetRelated", &VerseWidgetRelated, false},
        {lxssMost, "VerseList Text", "ShowEditLinks", &VerseListViewProperties.ShowEditLinks, {}},
        {lxssMost, "VerseList Text", "ParaMode", &VerseListViewProperties.ParaMode, {}},
        {lxssMost, "VerseList Text", "LinkCommentaries", &VerseListViewProperties.LinkCommentaries, {}},
        {lxssMost, "VerseList Text", "LinkDictionaries", &VerseListViewProperties.LinkDictionaries, {}},
        {lxssMost, "VerseList Text", "ShowFootnotes", &VerseListViewProperties.ShowFootnotes, {}},
        {lxssMost, "VerseList Text", "ItalicsMode", &VerseListViewProperties.ItalicsMode, {}},
        {lxssMost, "VerseList Text", "LastCompareVersion", &VerseListViewProperties.LastCompareVersion, {}},
        {lxssMost, "VerseList Text", "VerseListCompareVersion", &VerseListCompareVersion, ""},
        {lxssMost, "VerseList Text", "VerseListKJVTSKModuleUseOverride", &VerseListKJVTSKModuleUseOverride, false},
        {lxssMost, "VerseList Text", "VerseListKJVTSKModuleOverride", &VerseListKJVTSKModuleOverride, "KJV"},
        {lxssMost, "VerseList Text", "VerseListBarGraph", &VerseListBarGraph, true},
        {lxssMost, "Export Format", "VerseExportStyle", &CopyFormatting.VerseExportStyle, {}},
        {lxssMost, "Export Format", "IncludeBrackets", &CopyFormatting.IncludeBrackets, {}},
        {lxssMost, "Export Format", "IncludeFootnotes71", &CopyFormatting.IncludeFootnotes, {}},
        {lxssMost, "Export Format", "IncludeVersionTag", &CopyFormatting.IncludeVersionTag, {}},
        {lxssMost, "Export Format", "BoldTags", &CopyFormatting.BoldTags, {}},
        {lxssMost, "Export Format", "SuperScriptInnerNumberTags", &CopyFormatting.SuperScriptInnerNumberTags, {}},
        {lxssMost, "Export Format", "ItalicFormatting", &CopyFormatting.ItalicFormatting, {}},
        {lxssMost, "Export Format", "IncludeParaMarks", &CopyFormatting.IncludeParaMarks, {}},
        {lxssMost, "Export Format", "IncludeRedFormat", &CopyFormatting.IncludeRedFormat, {}},
        {lxssMost, "Export Format", "PlainTextClipboard", &CopyFormatting.PlainTextClipboard, {}},
        {lxssMost, "Export Format", "ForceFontOnClipboard", &CopyFormatting.ForceFontOnClipboard, {}},
        {lxssMost, "Export Format", "FontName", &CopyFormatting.FontName, {}},
        {lxssMost, "Export Format", "FontSize", &CopyFormatting.FontSize, {}},
        {lxssMost, "Export Format", "FontItalics", &CopyFormatting.FontItalics, {}},
        {lxssMost, "Export Format", "KJVTagOverride", &CopyFormatting.KJVTagOverride, {}},
        {lxssMost, "Treeviews", "FontName", &TreeviewProperties.FontName, {}},
        {lxssMost, "Treeviews", "FontSize", &TreeviewProperties.FontSize, {}},
        {lxssMost, "Popups55", "ToolTipFontName", &ToolTipFontName, {}},
        {lxssMost, "Popups55", "ToolTipFontSize", &ToolTipFontSize, {}},
        {lxssMost, "Popups55", "AlwaysUseContextPreview", &AlwaysUseContextPreview, {}},
        {lxssMost, "Update Check", "UpdateReminder", &UpdateReminder, true},
        {lxssMost, "Update Check", "UpdateReminderInterval", &UpdateReminderInterval, 45},
        {lxssMost, "Layout", "LayoutLocked", &LayoutLocked, true},
        {lxssMost, "Layout", "AllowAutoHide", &AllowAutoHide, false},
        {lxssMost, "Layout", "ReuseVerseLists", &ReuseVerseLists, false},
        {lxssMost, "Layout", "ClonePanelSpawnStyle", &ClonePanelSpawnStyle, 0},
        {lxssMost, "Layout", "ReuseResultTrees", &ReuseResultTrees, false},
        {lxssMost, "Layout", "ReuseTSKRefLists", &ReuseTSKRefLists, true},
        {lxssMost, "Layout", "IncludeMainFormInCustomLayout", &IncludeMainFormInCustomLayout, true},
        {lxssMost, "Sync", "SyncGTVCommentary", &SyncGTVCommentary, true},
        {lxssMost, "Sync", "SyncGTVVerseGuide", &SyncGTVVerseGuide, true},
        {lxssMost, "Sync", "DblClickBibleWordAction", &DblClickBibleWordAction, 4},
        {lxssMost, "Sync", "DblClickBibleWordSelectedBook", &DblClickBibleWordSelectedBook, "Nave"},
        {lxssMost, "Sync", "GTVCmtyAction", &GTVCmtyAction, 0},
        {lxssMost, "Sync", "GTVCmtyFavoriteModule", &GTVCmtyFavoriteModule, "MHCC"},
        {lxssMost, "Sync", "DblClickBibleTagGTV", &DblClickBibleTagGTV, true},
        {lxssMost, "Sync", "DblClickBibleTagTGuide", &DblClickBibleTagTGuide, false},
        {lxssMost, "Sync", "DblClickResourceTopicGuide", &DblClickResourceTopicGuide, true},
        // The eight study-click keys with the suffix 82 stay together: ReadStudyClick relies on it.
        {lxssMost, "StudyClick", "BibleHoverClickAction82", &BibleHoverClickAction, 1},
        {lxssMost, "StudyClick", "BibleHoverClickActionAlt82", &BibleHoverClickActionAlt, 0},
        {lxssMost, "StudyClick", "BibleHoverClickLookupBook82", &BibleHoverClickLookupBook, "Nave"},
        {lxssMost, "StudyClick", "BibleHoverClickSearchForceModule82", &BibleHoverClickSearchForceModule, ""},
        {lxssMost, "StudyClick", "ResourceHoverClickAction82", &ResourceHoverClickAction, 3},
        {lxssMost, "StudyClick", "ResourceHoverClickActionAlt82", &ResourceHoverClickActionAlt, 0},
        {lxssMost, "StudyClick", "VerseLinkCtrlClickAction82", &VerseLinkCtrlClickAction, 0},
        {lxssMost, "StudyClick", "ResourceLinkCtrlClickAction82", &ResourceLinkCtrlClickAction, 1},
        {lxssMost, "StudyClick", "ResourceHoverClickLookupBook", &ResourceHoverClickLookupBook, "Nave"},
        {lxssMost, "Related Verse Search", "SearchMethod", &RelatedVerseSearchOptions.SearchMethod, 0},
        {lxssMost, "Related Verse Search", "Stemming", &RelatedVerseSearchOptions.Stemming, false},
        {lxssMost, "Related Verse Search", "FilterPassage", &RelatedVerseSearchOptions.FilterPassage, true},
        {lxssMost, "Related Verse Search", "SortFreq", &RelatedVerseSearchOptions.SortFreq, true},
    };
    // One section name is needed for every element of FavoriteModuleWidgets, since the loop below
    // indexes this array by the widget's position. More widgets need more names here.
    static const char *const widgetSections[] = {"FavModWidget0", "FavModWidget1", "FavModWidget2"};
    // The table keeps the addresses of the elements' fields, so the widgets must stay where they
    // are in memory once the table has been built.
    for (size_t i = 0; i < FavoriteModuleWidgets.size(); ++i) {
        k.push_back({lxssMost, widgetSections[i], "Enabled", &FavoriteModuleWidgets[i].Enabled, {}});
        k.push_back({lxssMost, widgetSections[i], "WidgetIndex", &FavoriteModuleWidgets[i].WidgetIndex, {}});
        k.push_back({lxssMost, widgetSections[i], "ModuleAbbr", &FavoriteModuleWidgets[i].ModuleAbbr, {}});
    }
    return k;
}

// Picks out the keys that ReadStudyClick handles. Both conditions count:
// ResourceHoverClickLookupBook is in the same section but lacks the suffix, so it is read as a
// plain key.
bool IsNewStudyClickKey(const TLXSettingKey &key)
{
    return StudyClickSection == QLatin1String(key.Section) && QLatin1String(key.Key).endsWith(u"82");
}

// The name is passed separately from the table entry so that ReadStudyClick can read an older key
// into the same variable. Other callers pass the entry's own key name.
void ReadKey(const TRzRegIniFile &store, const TLXSettingKey &key, const QString &name)
{
    ReadSettingVariable(store, QString::fromLatin1(key.Section), name, key.Variable);
}

// Writing takes no separate name: a value is stored under the name in the table, even when it was
// read from an older key.
void WriteKey(TRzRegIniFile &store, const TLXSettingKey &key)
{
    WriteSettingVariable(store, QString::fromLatin1(key.Section), QString::fromLatin1(key.Key), key.Variable);
}

// The plain keys of one group, the eight new study-click keys left to ReadStudyClick.
void ReadGroupKeys(const TRzRegIniFile &store, TLXSettingsSection group)
{
    // The group is compared for equality, so asking for lxssAll here yields just the entries
    // marked lxssAll and not those of the other groups. Combining groups is left to ReadSettings.
    for (const TLXSettingKey &key : SettingKeys()) {
        if (key.Group == group && !IsNewStudyClickKey(key))
            ReadKey(store, key, QString::fromLatin1(key.Key));
    }
}

// Unlike ReadGroupKeys, this does not leave out the study-click keys with the suffix. Writing
// lxssMost therefore stores them all under the new names, and the next ReadStudyClick finds them
// and no longer looks at the older ones.
void WriteGroupKeys(TRzRegIniFile &store, TLXSettingsSection group)
{
    for (const TLXSettingKey &key : SettingKeys()) {
        if (key.Group == group)
            WriteKey(store, key);
    }
}

// --- the rules of single keys

void ReadGlobalZoom(const TRzRegIniFile &store)
{
    // The store holds the zoom as a difference from the screen's own zoom, so the setting carries
    // over to a screen with another scale. With a screen zoom of 150 and GlobalZoomPct at 175, 25
    // is stored; read back at a screen zoom of 100, it gives 125.
    const int screen = ScreenZoomPercent();
    // The fallback is the current zoom expressed as the same kind of difference, so adding the
    // screen zoom again gives back the current value when the key is absent.
    const int stored = store.ReadInteger(Misc, QStringLiteral("GlobalZoomPct71"), GlobalZoomPct - screen);
    // The result is held between the screen zoom and 400. At a screen zoom of 100, a stored -20
    // gives 100 and a stored 350 gives 400. The upper limit is applied last and so wins if the two
    // ever conflict.
    GlobalZoomPct = std::min(std::max(stored + screen, screen), 400);
}

// Prefers the newer key and falls back on the older one. With neither present the layout becomes
// 1; the current value is not kept, unlike with the table keys.
void ReadLastLayout(const TRzRegIniFile &store)
{
    const QString layout = QStringLiteral("Layout");
    if (store.ValueExists(layout, QStringLiteral("LastSetLayout71")))
        LastSetLayout = store.ReadInteger(layout, QStringLiteral("LastSetLayout71"), 1);
    else
        LastSetLayout = store.ReadInteger(layout, QStringLiteral("LastSetLayout6"), 1);
}

// The newer key gets the layout in every case, the older one only when the number is below 5.
// Saving layout 3 and later layout 6 leaves 6 in LastSetLayout71 and 3 in LastSetLayout6;
// ReadLastLayout then takes the 6.
void WriteLastLayout(TRzRegIniFile &store)
{
    const QString layout = QStringLiteral("Layout");
    store.WriteInteger(layout, QStringLiteral("LastSetLayout71"), LastSetLayout);
    // Older programs know only the first four layouts.
    if (LastSetLayout < 5)
        store.WriteInteger(layout, QStringLiteral("LastSetLayout6"), LastSetLayout);
}

// Each bookmark has its own section, numbered from Bookmarks0, and its title lives in a separate
// list that runs parallel to Bookmarks. Absent keys leave the fields as they are.
void ReadBookmarks(const TRzRegIniFile &store)
{
    // The title list may be shorter than Bookmarks, and the loop below assigns by index, so it is
    // padded with empty titles first. A longer list is not cut down.
    while (BookmarkTitles.size() < qsizetype(Bookmarks.size()))
        BookmarkTitles.append(QString());
    for (size_t i = 0; i < Bookmarks.size(); ++i) {
        const QString section = QStringLiteral("Bookmarks%1").arg(i);
        TBookmark &b = Bookmarks[i];
        BookmarkTitles[qsizetype(i)] = store.ReadString(section, QStringLiteral("Title"), BookmarkTitles[qsizetype(i)]);
        b.ModuleType = store.ReadInteger(section, QStringLiteral("ModuleType"), b.ModuleType);
        b.ModuleName = store.ReadString(section, QStringLiteral("ModuleName"), b.ModuleName);
        b.Entry = store.ReadInteger(section, QStringLiteral("Entry"), b.Entry);
        b.EntryTitle = store.ReadString(section, QStringLiteral("EntryTitle"), b.EntryTitle);
        b.ScrollBookmark = store.ReadString(section, QStringLiteral("ScrollBookmark_S"), b.ScrollBookmark);
    }
}

// Writes the same sections and key names that ReadBookmarks expects, so the two must be changed
// together.
void WriteBookmarks(TRzRegIniFile &store)
{
    for (size_t i = 0; i < Bookmarks.size(); ++i) {
        const QString section = QStringLiteral("Bookmarks%1").arg(i);
        const TBookmark &b = Bookmarks[i];
        // value() returns an empty string for an index beyond the end of the list, so no padding
        // is needed here. A bookmark without a title entry overwrites the stored title with an
        // empty one.
        store.WriteString(section, QStringLiteral("Title"), BookmarkTitles.value(qsizetype(i)));
        store.WriteInteger(section, QStringLiteral("ModuleType"), b.ModuleType);
        store.WriteString(section, QStringLiteral("ModuleName"), b.ModuleName);
        store.WriteInteger(section, QStringLiteral("Entry"), b.Entry);
        store.WriteString(section, QStringLiteral("EntryTitle"), b.EntryTitle);
        store.WriteString(section, QStringLiteral("ScrollBookmark_S"), b.ScrollBookmark);
    }
}

// The presence of the key itself tells whether a backup was saved, which keeps a saved but empty
// list apart from none at all. When the key is absent the flag turns false and the list keeps its
// old contents, so callers must look at the flag before using the list.
void ReadSavedList(const TRzRegIniFile &store, const QString &name, TLXSortedStringList &list, bool &hasSaved)
{
    hasSaved = store.ValueExists(Misc, name);
    if (hasSaved)
        list.SetCommaText(store.ReadString(Misc, name, list.CommaText()));
}

// Without a backup the key has to be deleted, not written empty, because ReadSavedList takes the
// mere existence of the key as a saved list.
void WriteSavedList(TRzRegIniFile &store, const QString &name, const TLXSortedStringList &list, bool hasSaved)
{
    if (hasSaved)
        store.WriteString(Misc, name, list.CommaText());
    else
        store.DeleteKey(Misc, name);
}

// Falls back from LineHeight to an older yes/no setting in another section, which is turned into
// 150 or 0. With neither key present the current height stays. WriteMostSpecials always stores
// LineHeight, so after the first save the older setting no longer has a say.
void ReadLineHeight(const TRzRegIniFile &store)
{
    const QString touch = QStringLiteral("Touch UI Enhance");
    const QString older = QStringLiteral("OptimizeLineSpacingForTouch");
    if (store.ValueExists(Misc, QStringLiteral("LineHeight")))
        LineHeight = store.ReadInteger(Misc, QStringLiteral("LineHeight"), LineHeight);
    else if (store.ValueExists(touch, older))
        LineHeight = store.ReadBool(touch, older, false) ? 150 : 0;
}

// The keys with the suffix 82 when the first of them exists, else the older keys of the same names without it.
void ReadStudyClick(const TRzRegIniFile &store)
{
    // One key decides for the whole set, and names are not mixed. If this key exists but another
    // one with the suffix is absent, that variable keeps its current value and its older key is
    // not consulted.
    const bool newKeys = store.ValueExists(StudyClickSection, QStringLiteral("BibleHoverClickAction82"));
    for (const TLXSettingKey &key : SettingKeys()) {
        if (!IsNewStudyClickKey(key))
            continue;
        // With older keys, the suffix is cut from the table name: BibleHoverClickAction82 is read
        // as BibleHoverClickAction, into the same variable. This works only while the two names
        // differ in nothing but the suffix.
        QString name = QString::fromLatin1(key.Key);
        if (!newKeys)
            name.chop(NewStudyClickSuffix.size());
        ReadKey(store, key, name);
    }
}

// The existence check keeps an absent key from handing an empty string to the parser, so the
// identifier stays as it was.
void ReadGuid(const TRzRegIniFile &store, const QString &name, QUuid &guid)
{
    if (store.ValueExists(Misc, name))
        TryStringToGUID(store.ReadString(Misc, name, QString()), guid);
}

// Handles the keys of the lxssMost group that the table can't express. It must run after
// ReadGroupKeys for that group, because the check at the end works on widget indexes read there.
void ReadMostSpecials(const TRzRegIniFile &store)
{
    // The upgrade runs only on a list that was just loaded from the store. When the key is absent,
    // the list in memory is left alone and not upgraded.
    if (store.ValueExists(Misc, QStringLiteral("ExcludeFromWordClouds"))) {
        ExcludeFromWordClouds.SetCommaText(
            store.ReadString(Misc, QStringLiteral("ExcludeFromWordClouds"), ExcludeFromWordClouds.CommaText()));
        UpgradeWordCloudExclusions();
    }
    ReadLineHeight(store);
    ReadStudyClick(store);
    RemoveOptionalHyphens = store.ReadBool(QStringLiteral("Bible Text"),
                                           QStringLiteral("BibleModulesRemoveOptionalHyphens"), RemoveOptionalHyphens);
    ReadGuid(store, QStringLiteral("RefSetControlTabs"), RefSetControlTabs);
    ReadGuid(store, QStringLiteral("RefSetControlLinks"), RefSetControlLinks);
    // Widget indexes above 20 fall back to 0: a stored 20 is kept, a stored 21 becomes 0. The
    // value comes straight from the store, so this has to happen before the index is used.
    for (TFavoriteModuleWidget &widget : FavoriteModuleWidgets) {
        if (widget.WidgetIndex > 20)
            widget.WidgetIndex = 0;
    }
}

// The counterpart of ReadMostSpecials. The study-click keys are missing here because
// WriteGroupKeys already stores them, and the older touch setting is not written again.
void WriteMostSpecials(TRzRegIniFile &store)
{
    store.WriteString(Misc, QStringLiteral("ExcludeFromWordClouds"), ExcludeFromWordClouds.CommaText());
    // Written even when the height is 0, so that ReadLineHeight finds this key and does not fall
    // back on the older touch setting.
    store.WriteInteger(Misc, QStringLiteral("LineHeight"), LineHeight);
    store.WriteBool(QStringLiteral("Bible Text"), QStringLiteral("BibleModulesRemoveOptionalHyphens"),
                    RemoveOptionalHyphens);
    store.WriteString(Misc, QStringLiteral("RefSetControlTabs"), GUIDToString(RefSetControlTabs));
    store.WriteString(Misc, QStringLiteral("RefSetControlLinks"), GUIDToString(RefSetControlLinks));
}

} // namespace

// Reads one value with the store method that fits the type of the variable. The current value is
// passed as the fallback in each branch, so an absent key leaves the setting unchanged. That is
// why defaults have to be in place before the first read.
void ReadSettingVariable(const TRzRegIniFile &store, const QString &section, const QString &name,
                         const TLXSettingVariable &variable)
{
    // The variant holds a pointer, and its type selects the branch at compile time. The uint8_t
    // branch keeps only the low eight bits, so a stored 300 would arrive as 44. The final branch
    // takes whatever is left and needs CommaText and SetCommaText; a new variable type without
    // them needs its own branch, here and in WriteSettingVariable.
    std::visit(
        [&](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, bool>)
                *target = store.ReadBool(section, name, *target);
            else if constexpr (std::is_same_v<T, int32_t>)
                *target = store.ReadInteger(section, name, *target);
            else if constexpr (std::is_same_v<T, uint8_t>)
                *target = uint8_t(store.ReadInteger(section, name, *target));
            else if constexpr (std::is_same_v<T, double>)
                *target = store.ReadFloat(section, name, *target);
            else if constexpr (std::is_same_v<T, QString>)
                *target = store.ReadString(section, name, *target);
            else if constexpr (std::is_same_v<T, QStringList>)
                *target = FromStrictCommaText(store.ReadString(section, name, StrictCommaText(*target)));
            else
                target->SetCommaText(store.ReadString(section, name, target->CommaText()));
        },
        variable);
}

// Stores one value in the form that ReadSettingVariable expects for the same type. A change of
// format in one of the two, such as the strict comma text for a QStringList, must be made in the
// other as well.
void WriteSettingVariable(TRzRegIniFile &store, const QString &section, const QString &name,
                          const TLXSettingVariable &variable)
{
    // A uint8_t is widened and stored as an ordinary integer, so both integer types share a
    // branch. The last branch again relies on CommaText.
    std::visit(
        [&](auto *target) {
            using T = std::remove_pointer_t<decltype(target)>;
            if constexpr (std::is_same_v<T, bool>)
                store.WriteBool(section, name, *target);
            else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t>)
                store.WriteInteger(section, name, int32_t(*target));
            else if constexpr (std::is_same_v<T, double>)
                store.WriteFloat(section, name, *target);
            else if constexpr (std::is_same_v<T, QString>)
                store.WriteString(section, name, *target);
            else if constexpr (std::is_same_v<T, QStringList>)
                store.WriteString(section, name, StrictCommaText(*target));
            else
                store.WriteString(section, name, target->CommaText());
        },
        variable);
}

// Hands out the one shared table, in the order in which it was built.
const std::vector<TLXSettingKey> &SettingKeys()
{
    // A local static is built at the first call, once, even if several threads call at the same
    // time. The entries hold addresses and not values, so the table never goes stale when a
    // setting changes.
    static const std::vector<TLXSettingKey> keys = BuildSettingKeys();
    return keys;
}

// Gives the table variables their defaults without touching the store. It belongs before
// ReadSettings, which would otherwise be overwritten. Lists are not reset, since no branch assigns
// to them; ClearKeyStrings empties those.
void ApplyKeyDefaults()
{
    for (const TLXSettingKey &key : SettingKeys()) {
        // Two types have to match: the one held by the default, found at run time, and that of the
        // variable, known at compile time. The inner checks are needed because each combination is
        // compiled, even those that never occur, and assigning a text to a bool pointer's target
        // would not compile. An integer default also serves uint8_t variables.
        std::visit(
            [&](auto *variable) {
                using T = std::remove_pointer_t<decltype(variable)>;
                if (const auto *value = std::get_if<bool>(&key.Default)) {
                    if constexpr (std::is_same_v<T, bool>)
                        *variable = *value;
                } else if (const auto *number = std::get_if<int32_t>(&key.Default)) {
                    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t>)
                        *variable = T(*number);
                } else if (const auto *real = std::get_if<double>(&key.Default)) {
                    if constexpr (std::is_same_v<T, double>)
                        *variable = *real;
                } else if (const auto *text = std::get_if<const char *>(&key.Default)) {
                    if constexpr (std::is_same_v<T, QString>)
                        *variable = QString::fromUtf8(*text);
                }
            },
            key.Variable);
    }
    // These two are read by helpers of their own and have no table entry, so the loop above does
    // not reach them.
    LastSetLayout = 1;
    LineHeight = 0;
}

// Empties the text and list variables of the table; numbers and switches keep their values. Called
// after ApplyKeyDefaults it would wipe text defaults such as "KJV" for LastSearchedVersion, so
// when both are used the clearing has to come first.
void ClearKeyStrings()
{
    for (const TLXSettingKey &key : SettingKeys()) {
        std::visit(
            [](auto *variable) {
                using T = std::remove_pointer_t<decltype(variable)>;
                // Qt's own types spell the method clear(), the sorted list spells it Clear(),
                // hence the two branches. Other types fall through with nothing done.
                if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QStringList>)
                    variable->clear();
                else if constexpr (std::is_same_v<T, TLXSortedStringList>)
                    variable->Clear();
            },
            key.Variable);
    }
}

// On return the store points at the current user's registry key, whether or not an INI file was
// found. Before that, the contents of an existing INI file are copied into the registry once. The
// file itself is only read, and registry values that it does not mention stay as they are.
void OpenSettingsRegistry(TRzRegIniFile &store)
{
    // Taken before anything else, because SetPath below replaces the path with the registry key.
    const QString iniFile = store.Path();
    if (!iniFile.isEmpty() && QFileInfo(iniFile).isFile()) {
        TRzRegIniFile registry(LectrixKey);
        // This flag makes the copy a one-time step. Without it, each start with the file still in
        // place would overwrite newer registry values with the old ones.
        if (!registry.ReadBool(Misc, QStringLiteral("MigratedSettings"), false)) {
            const TRzRegIniFile ini(iniFile, ptIniFile);
            // The copied values and the flag go through one batch, which is committed only after
            // the last of them.
            TRzRegIniBatch batch(registry);
            for (const QString &section : ini.ReadSections()) {
                for (const QString &line : ini.ReadSectionValues(section)) {
                    // A line must have a name before its first '='.
                    const qsizetype equals = line.indexOf(u'=');
                    // The split is at the first '=', so "a=b=c" gives the name "a" and the value
                    // "b=c". A line starting with '=' gives position 0 and one without it gives
                    // -1; both are skipped. Values are copied as text, whatever type they are
                    // later read as.
                    if (equals >= 1)
                        registry.WriteString(section, line.left(equals), line.mid(equals + 1));
                }
            }
            // Set after the copy, so a line of the same name in the INI file can't leave another
            // value behind.
            registry.WriteBool(Misc, QStringLiteral("MigratedSettings"), true);
            batch.Commit();
        }
    }
    store.SetRegKey(rkCurrentUser);
    store.SetPath(LectrixKey);
    store.SetPathType(ptRegistry);
}

// Loads the requested groups into the global variables. Nothing is reset first: what the store
// lacks mostly stays as it is in memory. Objects reached through pointers may not exist yet, so
// their groups are skipped while the pointer is null.
void ReadSettings(const TRzRegIniFile &store, TLXSettingsSections sections)
{
    if (SettingsSectionIncluded(lxssMost, sections))
        TLXColorProfile::ReadColorRegProps(store);
    // This block asks for lxssAll itself instead of going through SettingsSectionIncluded. The
    // remembered state of the last run, the zoom and the last layout are therefore left alone when
    // only single groups are requested.
    if (sections.Contains(lxssAll)) {
        ReadGlobalZoom(store);
        ReadGroupKeys(store, lxssAll);
        ReadLastLayout(store);
        LastUpdateCheckDate =
            store.ReadDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), LastUpdateCheckDate);
    }
    if (SettingsSectionIncluded(lxssBookmarks, sections))
        ReadBookmarks(store);
    // A missing section leaves the sets in memory untouched. Since WriteSettings erases the
    // section when there are no sets, reading after such a save does not empty a list that has
    // been filled in the meantime.
    if (SettingsSectionIncluded(lxssModuleSets, sections) && GlobalReferenceSets &&
        store.SectionExists(ReferenceSetsSection))
        GlobalReferenceSets->ReadFromRegIni(store, ReferenceSetsSection);
    if (SettingsSectionIncluded(lxssModuleShortcuts, sections) && store.SectionExists(ModuleShortcutsSection))
        GlobalCustomShortcuts.ReadFromRegIni(store, ModuleShortcutsSection);
    if (SettingsSectionIncluded(lxssBibleAbbreviations, sections)) {
        // The fallback here is an empty string and not the current list, so an absent key replaces
        // the abbreviations in memory instead of keeping them.
        if (BibleBooksOverride)
            BibleBooksOverride->SetCommaDelimList(
                store.ReadString(Misc, QStringLiteral("CustomBookAbbreviations"), QString()));
        ReadGroupKeys(store, lxssBibleAbbreviations);
    }
    if (SettingsSectionIncluded(lxssTabs, sections))
        ReadGroupKeys(store, lxssTabs);
    if (SettingsSectionIncluded(lxssLinks, sections))
        ReadGroupKeys(store, lxssLinks);
    if (SettingsSectionIncluded(lxssLinksTabsBackup, sections)) {
        ReadSavedList(store, QStringLiteral("SavedExcludeLinks"), SavedExcludeLinks, HasSavedExcludeLinks);
        ReadSavedList(store, QStringLiteral("SavedExcludeTabs"), SavedExcludeTabs, HasSavedExcludeTabs);
    }
    // The pointer is tested first, so the location object is asked only if it exists. It decides
    // for itself whether the section can be read; otherwise the current locations remain.
    if (SettingsSectionIncluded(lxssModuleFileLocations, sections) && ModuleLocations &&
        ModuleLocations->CanReadFromRegIni(store, ModulePathsSection))
        ModuleLocations->ReadFromRegIni(store, ModulePathsSection);
    if (SettingsSectionIncluded(lxssMost, sections)) {
        // The table keys go first, because ReadMostSpecials corrects widget indexes that this call
        // has just loaded.
        ReadGroupKeys(store, lxssMost);
        ReadMostSpecials(store);
    }
}

// Saves the requested groups from the global variables, using the same group tests as
// ReadSettings. A group added to one of the two functions needs its match in the other.
void WriteSettings(TRzRegIniFile &store, TLXSettingsSections sections)
{
    // Opened before the first write, so that all groups belong to the same batch, and committed at
    // the very end.
    TRzRegIniBatch batch(store);
    if (SettingsSectionIncluded(lxssMost, sections))
        TLXColorProfile::WriteColorRegProps(store);
    if (sections.Contains(lxssAll)) {
        // Stored as the difference from the screen zoom, which ReadGlobalZoom adds again.
        store.WriteInteger(Misc, QStringLiteral("GlobalZoomPct71"), GlobalZoomPct - ScreenZoomPercent());
        WriteGroupKeys(store, lxssAll);
        WriteLastLayout(store);
        store.WriteDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), LastUpdateCheckDate);
        // ClearMRUs belongs to the lxssMost group, but it takes effect only in a save that
        // contains lxssAll. The value in memory counts, not the one in the store.
        if (ClearMRUs)
            store.EraseSection(QStringLiteral("MRUs"));
    }
    if (SettingsSectionIncluded(lxssBookmarks, sections))
        WriteBookmarks(store);
    if (SettingsSectionIncluded(lxssModuleSets, sections) && GlobalReferenceSets) {
        // An empty collection erases its section, so the entries of an earlier save don't come
        // back at the next read. A null pointer is a different case: the stored section is then
        // left as it is.
        if (GlobalReferenceSets->Count() == 0)
            store.EraseSection(ReferenceSetsSection);
        else
            GlobalReferenceSets->WriteToRegIni(store, ReferenceSetsSection);
    }
    if (SettingsSectionIncluded(lxssModuleShortcuts, sections)) {
        // The same rule as for the reference sets: with no shortcuts left, the section is removed
        // and ReadSettings skips it by its SectionExists test.
        if (GlobalCustomShortcuts.Count() == 0)
            store.EraseSection(ModuleShortcutsSection);
        else
            GlobalCustomShortcuts.WriteToRegIni(store, ModuleShortcutsSection);
    }
    if (SettingsSectionIncluded(lxssBibleAbbreviations, sections)) {
        // Without the override object the stored abbreviations are left alone; the other keys of
        // the group are still written.
        if (BibleBooksOverride)
            store.WriteString(Misc, QStringLiteral("CustomBookAbbreviations"), BibleBooksOverride->CommaDelimList());
        WriteGroupKeys(store, lxssBibleAbbreviations);
    }
    if (SettingsSectionIncluded(lxssTabs, sections))
        WriteGroupKeys(store, lxssTabs);
    if (SettingsSectionIncluded(lxssLinks, sections))
        WriteGroupKeys(store, lxssLinks);
    // Each list is written or its key deleted according to its own flag, so one backup can exist
    // without the other.
    if (SettingsSectionIncluded(lxssLinksTabsBackup, sections)) {
        WriteSavedList(store, QStringLiteral("SavedExcludeLinks"), SavedExcludeLinks, HasSavedExcludeLinks);
        WriteSavedList(store, QStringLiteral("SavedExcludeTabs"), SavedExcludeTabs, HasSavedExcludeTabs);
    }
    if (SettingsSectionIncluded(lxssModuleFileLocations, sections) && ModuleLocations)
        ModuleLocations->WriteToRegIni(store, ModulePathsSection);
    if (SettingsSectionIncluded(lxssMost, sections)) {
        WriteGroupKeys(store, lxssMost);
        WriteMostSpecials(store);
    }
    // Reached only if no write above has thrown, so a save that fails midway does not get this
    // commit.
    batch.Commit();
}

// Reads the version from the machine-wide part of the registry, not from the user's settings. A
// result of 0.0 can mean that the values are absent, that they are zero or that reading failed;
// callers can't tell these apart.
void ReadInstalledLibraryVersion()
{
    InstalledLibraryVersion = {};
    try {
        const TRzRegIniFile machine(LectrixKey, rkLocalMachine);
        const QString section = QStringLiteral("InstalledLibraryVersion");
        // Only the low 16 bits of the stored number are kept.
        InstalledLibraryVersion.Major = uint16_t(machine.ReadInteger(section, QStringLiteral("Major"), 0));
        InstalledLibraryVersion.Minor = uint16_t(machine.ReadInteger(section, QStringLiteral("Minor"), 0));
    } catch (const Exception &) {
        // The exception may come after Major has been read, so the version is reset again and no
        // half-read pair remains. Exceptions of other types are passed on to the caller.
        InstalledLibraryVersion = {};
    }
}
