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

const QString LectrixKey = QStringLiteral("Software\\Lectrix");
const QString Misc = QStringLiteral("Misc");
const QString ReferenceSetsSection = QStringLiteral("Reference Sets");
const QString ModuleShortcutsSection = QStringLiteral("Module Shortcuts");
const QString ModulePathsSection = QStringLiteral("ModulePaths");
const QString StudyClickSection = QStringLiteral("StudyClick");
const QString NewStudyClickSuffix = QStringLiteral("82");

std::vector<TLXSettingKey> BuildSettingKeys()
{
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
    static const char *const widgetSections[] = {"FavModWidget0", "FavModWidget1", "FavModWidget2"};
    for (size_t i = 0; i < FavoriteModuleWidgets.size(); ++i) {
        k.push_back({lxssMost, widgetSections[i], "Enabled", &FavoriteModuleWidgets[i].Enabled, {}});
        k.push_back({lxssMost, widgetSections[i], "WidgetIndex", &FavoriteModuleWidgets[i].WidgetIndex, {}});
        k.push_back({lxssMost, widgetSections[i], "ModuleAbbr", &FavoriteModuleWidgets[i].ModuleAbbr, {}});
    }
    return k;
}

bool IsNewStudyClickKey(const TLXSettingKey &Key)
{
    return StudyClickSection == QLatin1String(Key.Section) && QLatin1String(Key.Key).endsWith(u"82");
}

void ReadKey(const TRzRegIniFile &Store, const TLXSettingKey &Key, const QString &Name)
{
    const QString section = QString::fromLatin1(Key.Section);
    std::visit(
        [&](auto *variable) {
            using T = std::remove_pointer_t<decltype(variable)>;
            if constexpr (std::is_same_v<T, bool>)
                *variable = Store.ReadBool(section, Name, *variable);
            else if constexpr (std::is_same_v<T, int32_t>)
                *variable = Store.ReadInteger(section, Name, *variable);
            else if constexpr (std::is_same_v<T, uint8_t>)
                *variable = uint8_t(Store.ReadInteger(section, Name, *variable));
            else if constexpr (std::is_same_v<T, double>)
                *variable = Store.ReadFloat(section, Name, *variable);
            else if constexpr (std::is_same_v<T, QString>)
                *variable = Store.ReadString(section, Name, *variable);
            else if constexpr (std::is_same_v<T, QStringList>)
                *variable = FromStrictCommaText(Store.ReadString(section, Name, StrictCommaText(*variable)));
            else
                variable->SetCommaText(Store.ReadString(section, Name, variable->CommaText()));
        },
        Key.Variable);
}

void WriteKey(TRzRegIniFile &Store, const TLXSettingKey &Key)
{
    const QString section = QString::fromLatin1(Key.Section);
    const QString name = QString::fromLatin1(Key.Key);
    std::visit(
        [&](auto *variable) {
            using T = std::remove_pointer_t<decltype(variable)>;
            if constexpr (std::is_same_v<T, bool>)
                Store.WriteBool(section, name, *variable);
            else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t>)
                Store.WriteInteger(section, name, int32_t(*variable));
            else if constexpr (std::is_same_v<T, double>)
                Store.WriteFloat(section, name, *variable);
            else if constexpr (std::is_same_v<T, QString>)
                Store.WriteString(section, name, *variable);
            else if constexpr (std::is_same_v<T, QStringList>)
                Store.WriteString(section, name, StrictCommaText(*variable));
            else
                Store.WriteString(section, name, variable->CommaText());
        },
        Key.Variable);
}

// The plain keys of one group, the eight new study-click keys left to ReadStudyClick.
void ReadGroupKeys(const TRzRegIniFile &Store, TLXSettingsSection Group)
{
    for (const TLXSettingKey &key : SettingKeys()) {
        if (key.Group == Group && !IsNewStudyClickKey(key))
            ReadKey(Store, key, QString::fromLatin1(key.Key));
    }
}

void WriteGroupKeys(TRzRegIniFile &Store, TLXSettingsSection Group)
{
    for (const TLXSettingKey &key : SettingKeys()) {
        if (key.Group == Group)
            WriteKey(Store, key);
    }
}

// --- the rules of single keys

void ReadGlobalZoom(const TRzRegIniFile &Store)
{
    const int screen = ScreenZoomPercent();
    const int stored = Store.ReadInteger(Misc, QStringLiteral("GlobalZoomPct71"), GlobalZoomPct - screen);
    GlobalZoomPct = std::min(std::max(stored + screen, screen), 400);
}

void ReadLastLayout(const TRzRegIniFile &Store)
{
    const QString layout = QStringLiteral("Layout");
    if (Store.ValueExists(layout, QStringLiteral("LastSetLayout71")))
        LastSetLayout = Store.ReadInteger(layout, QStringLiteral("LastSetLayout71"), 1);
    else
        LastSetLayout = Store.ReadInteger(layout, QStringLiteral("LastSetLayout6"), 1);
}

void WriteLastLayout(TRzRegIniFile &Store)
{
    const QString layout = QStringLiteral("Layout");
    Store.WriteInteger(layout, QStringLiteral("LastSetLayout71"), LastSetLayout);
    // Older programs know only the first four layouts.
    if (LastSetLayout < 5)
        Store.WriteInteger(layout, QStringLiteral("LastSetLayout6"), LastSetLayout);
}

void ReadBookmarks(const TRzRegIniFile &Store)
{
    while (BookmarkTitles.size() < qsizetype(Bookmarks.size()))
        BookmarkTitles.append(QString());
    for (size_t i = 0; i < Bookmarks.size(); ++i) {
        const QString section = QStringLiteral("Bookmarks%1").arg(i);
        TBookmark &b = Bookmarks[i];
        BookmarkTitles[qsizetype(i)] = Store.ReadString(section, QStringLiteral("Title"), BookmarkTitles[qsizetype(i)]);
        b.ModuleType = Store.ReadInteger(section, QStringLiteral("ModuleType"), b.ModuleType);
        b.ModuleName = Store.ReadString(section, QStringLiteral("ModuleName"), b.ModuleName);
        b.Entry = Store.ReadInteger(section, QStringLiteral("Entry"), b.Entry);
        b.EntryTitle = Store.ReadString(section, QStringLiteral("EntryTitle"), b.EntryTitle);
        b.ScrollBookmark = Store.ReadString(section, QStringLiteral("ScrollBookmark_S"), b.ScrollBookmark);
    }
}

void WriteBookmarks(TRzRegIniFile &Store)
{
    for (size_t i = 0; i < Bookmarks.size(); ++i) {
        const QString section = QStringLiteral("Bookmarks%1").arg(i);
        const TBookmark &b = Bookmarks[i];
        Store.WriteString(section, QStringLiteral("Title"), BookmarkTitles.value(qsizetype(i)));
        Store.WriteInteger(section, QStringLiteral("ModuleType"), b.ModuleType);
        Store.WriteString(section, QStringLiteral("ModuleName"), b.ModuleName);
        Store.WriteInteger(section, QStringLiteral("Entry"), b.Entry);
        Store.WriteString(section, QStringLiteral("EntryTitle"), b.EntryTitle);
        Store.WriteString(section, QStringLiteral("ScrollBookmark_S"), b.ScrollBookmark);
    }
}

void ReadSavedList(const TRzRegIniFile &Store, const QString &Name, TLXSortedStringList &List, bool &HasSaved)
{
    HasSaved = Store.ValueExists(Misc, Name);
    if (HasSaved)
        List.SetCommaText(Store.ReadString(Misc, Name, List.CommaText()));
}

void WriteSavedList(TRzRegIniFile &Store, const QString &Name, const TLXSortedStringList &List, bool HasSaved)
{
    if (HasSaved)
        Store.WriteString(Misc, Name, List.CommaText());
    else
        Store.DeleteKey(Misc, Name);
}

void ReadLineHeight(const TRzRegIniFile &Store)
{
    const QString touch = QStringLiteral("Touch UI Enhance");
    const QString older = QStringLiteral("OptimizeLineSpacingForTouch");
    if (Store.ValueExists(Misc, QStringLiteral("LineHeight")))
        LineHeight = Store.ReadInteger(Misc, QStringLiteral("LineHeight"), LineHeight);
    else if (Store.ValueExists(touch, older))
        LineHeight = Store.ReadBool(touch, older, false) ? 150 : 0;
}

// The keys with the suffix 82 when the first of them exists, else the older keys of the same names without it.
void ReadStudyClick(const TRzRegIniFile &Store)
{
    const bool newKeys = Store.ValueExists(StudyClickSection, QStringLiteral("BibleHoverClickAction82"));
    for (const TLXSettingKey &key : SettingKeys()) {
        if (!IsNewStudyClickKey(key))
            continue;
        QString name = QString::fromLatin1(key.Key);
        if (!newKeys)
            name.chop(NewStudyClickSuffix.size());
        ReadKey(Store, key, name);
    }
}

void ReadGuid(const TRzRegIniFile &Store, const QString &Name, QUuid &Guid)
{
    if (Store.ValueExists(Misc, Name))
        TryStringToGUID(Store.ReadString(Misc, Name, QString()), Guid);
}

void ReadMostSpecials(const TRzRegIniFile &Store)
{
    if (Store.ValueExists(Misc, QStringLiteral("ExcludeFromWordClouds"))) {
        ExcludeFromWordClouds.SetCommaText(
            Store.ReadString(Misc, QStringLiteral("ExcludeFromWordClouds"), ExcludeFromWordClouds.CommaText()));
        UpgradeWordCloudExclusions();
    }
    ReadLineHeight(Store);
    ReadStudyClick(Store);
    RemoveOptionalHyphens = Store.ReadBool(QStringLiteral("Bible Text"),
                                           QStringLiteral("BibleModulesRemoveOptionalHyphens"), RemoveOptionalHyphens);
    ReadGuid(Store, QStringLiteral("RefSetControlTabs"), RefSetControlTabs);
    ReadGuid(Store, QStringLiteral("RefSetControlLinks"), RefSetControlLinks);
    for (TFavoriteModuleWidget &widget : FavoriteModuleWidgets) {
        if (widget.WidgetIndex > 20)
            widget.WidgetIndex = 0;
    }
}

void WriteMostSpecials(TRzRegIniFile &Store)
{
    Store.WriteString(Misc, QStringLiteral("ExcludeFromWordClouds"), ExcludeFromWordClouds.CommaText());
    Store.WriteInteger(Misc, QStringLiteral("LineHeight"), LineHeight);
    Store.WriteBool(QStringLiteral("Bible Text"), QStringLiteral("BibleModulesRemoveOptionalHyphens"),
                    RemoveOptionalHyphens);
    Store.WriteString(Misc, QStringLiteral("RefSetControlTabs"), GUIDToString(RefSetControlTabs));
    Store.WriteString(Misc, QStringLiteral("RefSetControlLinks"), GUIDToString(RefSetControlLinks));
}

} // namespace

const std::vector<TLXSettingKey> &SettingKeys()
{
    static const std::vector<TLXSettingKey> keys = BuildSettingKeys();
    return keys;
}

void ApplyKeyDefaults()
{
    for (const TLXSettingKey &key : SettingKeys()) {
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
    LastSetLayout = 1;
    LineHeight = 0;
}

void ClearKeyStrings()
{
    for (const TLXSettingKey &key : SettingKeys()) {
        std::visit(
            [](auto *variable) {
                using T = std::remove_pointer_t<decltype(variable)>;
                if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QStringList>)
                    variable->clear();
                else if constexpr (std::is_same_v<T, TLXSortedStringList>)
                    variable->Clear();
            },
            key.Variable);
    }
}

void OpenSettingsRegistry(TRzRegIniFile &Store)
{
    const QString iniFile = Store.Path();
    if (!iniFile.isEmpty() && QFileInfo(iniFile).isFile()) {
        TRzRegIniFile registry(LectrixKey);
        if (!registry.ReadBool(Misc, QStringLiteral("MigratedSettings"), false)) {
            const TRzRegIniFile ini(iniFile, ptIniFile);
            TRzRegIniBatch batch(registry);
            for (const QString &section : ini.ReadSections()) {
                for (const QString &line : ini.ReadSectionValues(section)) {
                    // A line must have a name before its first '='.
                    const qsizetype equals = line.indexOf(u'=');
                    if (equals >= 1)
                        registry.WriteString(section, line.left(equals), line.mid(equals + 1));
                }
            }
            registry.WriteBool(Misc, QStringLiteral("MigratedSettings"), true);
            batch.Commit();
        }
    }
    Store.SetRegKey(rkCurrentUser);
    Store.SetPath(LectrixKey);
    Store.SetPathType(ptRegistry);
}

void ReadSettings(const TRzRegIniFile &Store, TLXSettingsSections Sections)
{
    if (SettingsSectionIncluded(lxssMost, Sections))
        TLXColorProfile::ReadColorRegProps(Store);
    if (Sections.Contains(lxssAll)) {
        ReadGlobalZoom(Store);
        ReadGroupKeys(Store, lxssAll);
        ReadLastLayout(Store);
        LastUpdateCheckDate =
            Store.ReadDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), LastUpdateCheckDate);
    }
    if (SettingsSectionIncluded(lxssBookmarks, Sections))
        ReadBookmarks(Store);
    if (SettingsSectionIncluded(lxssModuleSets, Sections) && GlobalReferenceSets &&
        Store.SectionExists(ReferenceSetsSection))
        GlobalReferenceSets->ReadFromRegIni(Store, ReferenceSetsSection);
    if (SettingsSectionIncluded(lxssModuleShortcuts, Sections) && Store.SectionExists(ModuleShortcutsSection))
        GlobalCustomShortcuts.ReadFromRegIni(Store, ModuleShortcutsSection);
    if (SettingsSectionIncluded(lxssBibleAbbreviations, Sections)) {
        if (BibleBooksOverride)
            BibleBooksOverride->SetCommaDelimList(
                Store.ReadString(Misc, QStringLiteral("CustomBookAbbreviations"), QString()));
        ReadGroupKeys(Store, lxssBibleAbbreviations);
    }
    if (SettingsSectionIncluded(lxssTabs, Sections))
        ReadGroupKeys(Store, lxssTabs);
    if (SettingsSectionIncluded(lxssLinks, Sections))
        ReadGroupKeys(Store, lxssLinks);
    if (SettingsSectionIncluded(lxssLinksTabsBackup, Sections)) {
        ReadSavedList(Store, QStringLiteral("SavedExcludeLinks"), SavedExcludeLinks, HasSavedExcludeLinks);
        ReadSavedList(Store, QStringLiteral("SavedExcludeTabs"), SavedExcludeTabs, HasSavedExcludeTabs);
    }
    if (SettingsSectionIncluded(lxssModuleFileLocations, Sections) && ModuleLocations &&
        ModuleLocations->CanReadFromRegIni(Store, ModulePathsSection))
        ModuleLocations->ReadFromRegIni(Store, ModulePathsSection);
    if (SettingsSectionIncluded(lxssMost, Sections)) {
        ReadGroupKeys(Store, lxssMost);
        ReadMostSpecials(Store);
    }
}

void WriteSettings(TRzRegIniFile &Store, TLXSettingsSections Sections)
{
    TRzRegIniBatch batch(Store);
    if (SettingsSectionIncluded(lxssMost, Sections))
        TLXColorProfile::WriteColorRegProps(Store);
    if (Sections.Contains(lxssAll)) {
        Store.WriteInteger(Misc, QStringLiteral("GlobalZoomPct71"), GlobalZoomPct - ScreenZoomPercent());
        WriteGroupKeys(Store, lxssAll);
        WriteLastLayout(Store);
        Store.WriteDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), LastUpdateCheckDate);
        if (ClearMRUs)
            Store.EraseSection(QStringLiteral("MRUs"));
    }
    if (SettingsSectionIncluded(lxssBookmarks, Sections))
        WriteBookmarks(Store);
    if (SettingsSectionIncluded(lxssModuleSets, Sections) && GlobalReferenceSets) {
        if (GlobalReferenceSets->Count() == 0)
            Store.EraseSection(ReferenceSetsSection);
        else
            GlobalReferenceSets->WriteToRegIni(Store, ReferenceSetsSection);
    }
    if (SettingsSectionIncluded(lxssModuleShortcuts, Sections)) {
        if (GlobalCustomShortcuts.Count() == 0)
            Store.EraseSection(ModuleShortcutsSection);
        else
            GlobalCustomShortcuts.WriteToRegIni(Store, ModuleShortcutsSection);
    }
    if (SettingsSectionIncluded(lxssBibleAbbreviations, Sections)) {
        if (BibleBooksOverride)
            Store.WriteString(Misc, QStringLiteral("CustomBookAbbreviations"), BibleBooksOverride->CommaDelimList());
        WriteGroupKeys(Store, lxssBibleAbbreviations);
    }
    if (SettingsSectionIncluded(lxssTabs, Sections))
        WriteGroupKeys(Store, lxssTabs);
    if (SettingsSectionIncluded(lxssLinks, Sections))
        WriteGroupKeys(Store, lxssLinks);
    if (SettingsSectionIncluded(lxssLinksTabsBackup, Sections)) {
        WriteSavedList(Store, QStringLiteral("SavedExcludeLinks"), SavedExcludeLinks, HasSavedExcludeLinks);
        WriteSavedList(Store, QStringLiteral("SavedExcludeTabs"), SavedExcludeTabs, HasSavedExcludeTabs);
    }
    if (SettingsSectionIncluded(lxssModuleFileLocations, Sections) && ModuleLocations)
        ModuleLocations->WriteToRegIni(Store, ModulePathsSection);
    if (SettingsSectionIncluded(lxssMost, Sections)) {
        WriteGroupKeys(Store, lxssMost);
        WriteMostSpecials(Store);
    }
    batch.Commit();
}

void ReadInstalledLibraryVersion()
{
    InstalledLibraryVersion = {};
    try {
        const TRzRegIniFile machine(LectrixKey, rkLocalMachine);
        const QString section = QStringLiteral("InstalledLibraryVersion");
        InstalledLibraryVersion.Major = uint16_t(machine.ReadInteger(section, QStringLiteral("Major"), 0));
        InstalledLibraryVersion.Minor = uint16_t(machine.ReadInteger(section, QStringLiteral("Minor"), 0));
    } catch (const Exception &) {
        InstalledLibraryVersion = {};
    }
}
