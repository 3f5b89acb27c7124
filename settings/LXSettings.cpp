// The process-wide settings variables, their built-in defaults and the default display records.
#include "settings/LXSettings.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/core/LXModuleLocations.h"
#include "engine/text/LXParseWords.h"
#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"
#include "settings/LXColorProfile.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettingsRegistry.h"

#include <QFontDatabase>

// Defines the process-wide settings and gives them their built-in values. InitSettingsDefaults
// drives this: it derives the zoom and fonts from SettingsEnvironment, which therefore has to be
// filled beforehand, then builds the panel and copy records from the default font. Those records
// hold copies, so a later change of default font or colours reaches the panels only through
// ApplyDefaultFontAndColors. FinalizeSettings releases the owned objects and empties the lists and
// records at process end.
TLXSettingsEnvironment SettingsEnvironment;

TPropertiesBibleView BibleViewProperties;
TPropertiesBibleView VerseListViewProperties;
TPropertiesResourceView BookViewProperties;
TPropertiesResourceView CommentaryViewProperties;
TDefaultFont DefaultFont;
// These three references are bound to parts of DefaultFont, so writing DefaultFontName changes
// DefaultFont.Font.FontName and the reverse. Assigning a whole new record to DefaultFont keeps
// them valid, because the object stays in place.
TPropertiesBaseColors &DefaultColors = DefaultFont.Colors;
QString &DefaultFontName = DefaultFont.Font.FontName;
int32_t &DefaultFontSize = DefaultFont.Font.Size;
TPropertiesFormatting CopyFormatting;
TPropertiesTreeviews TreeviewProperties;
TLXMiscColors MiscColors;
TLXTabColors TabColors;

std::array<TBookmark, 10> Bookmarks;
QStringList BookmarkTitles;
std::array<TFavoriteModuleWidget, 3> FavoriteModuleWidgets;
TLastMarkupAction LastMarkupAction;
std::array<int32_t, 10> DefaultHighlightColors{};
TRelatedVerseSearchOptions RelatedVerseSearchOptions;
TInstalledLibraryVersion InstalledLibraryVersion;
QUuid RefSetControlTabs;
QUuid RefSetControlLinks;
TLXSortedStringList HiddenTabs;
TLXSortedStringList ExcludeFromLinking;
TLXSortedStringList SavedExcludeTabs;
TLXSortedStringList SavedExcludeLinks;
bool HasSavedExcludeTabs = false;
bool HasSavedExcludeLinks = false;
QStringList ActiveResources;
TLXSortedStringList EditorVerseParseExclusionList;
QStringList PredefinedBibleSearchRanges;
TLXSortedStringList ExcludeFromWordClouds;
// The three owned objects are null until InitSettingsDefaults creates them and null again after
// FinalizeSettings. Their complete types have to be included here, because destroying a
// unique_ptr's object needs the full class and the header only declares the names.
std::unique_ptr<TLXBibleBooksOverride> BibleBooksOverride;
std::unique_ptr<TLXModuleLocations> ModuleLocations;
std::unique_ptr<TLXReferenceSetCollection> GlobalReferenceSets;

QString HebrewFontName;
QString GreekFontName;
bool BigSearchMatchCase = false;
bool BigSearchUseRefSet = true;
bool BigSearchSubstring = true;
bool ScaleUpControls = false;
bool UseBigSplitters = false;

// 100 is only the value before start-up; InitSettingsDefaults replaces it with the screen's own
// zoom.
int32_t GlobalZoomPct = 100;
// Variables from here on without an initializer have static storage, so numbers start at 0, flags
// at false and strings empty until a default is assigned.
bool ShowQuickStart;
bool LoadDefaultModuleShortcuts;
bool PopupKJBC;
QString LastBibleAudioFolder;
int32_t BigSearchRefSet;
QString BigSearchLastSingleModule;
bool FavoriteCmtsDefaultsAssigned;
int32_t LastBibleVerse;
int32_t DocPosBible;
QString DocPosBook;
QString DocPosCommentary;
bool WarnLayoutCustom;
bool WarnOfferLayoutCustom;
bool WarnImport3x;
bool WarnImport4x;
bool WarnAutoHide;
bool WarnCodeEdit;
int32_t LastSetLayout;
QDateTime LastUpdateCheckDate;

bool PreferFullBookNamesTags;
bool PreferFullBookNamesLinks;

bool NoForceUserFolder;
bool WordCloudCapsStyle;
bool ClearMRUs;
bool HookVersePasteHotKey;
bool VerseListRefCopyConsolidateChapters;
int32_t DictDropDownWidth96;
int32_t DictDropDownHeight96;
int32_t CmtyDropDownWidth96;
int32_t CmtyDropDownHeight96;
int32_t PopupModuleSelectDropDownHeight;
bool UnderlineLinks;
int32_t LineHeight;
bool HighlightBiblePanelActiveVerse;
QString PopUpVerseTextVersion;
int32_t SearchBibleDefault;
int32_t QuickConcordanceSearchDefault;
bool QuickConcordanceSearchStemming;
int32_t StartupVerse;
bool LinkMultipleVerses;
bool StartupFavTabs;
int32_t EngStrBooks;
bool ESI_IncludeGloss;
bool ESI_Stemming;
bool ESI_AutoExpand;
bool ESI_VerseLinks;
int32_t ESI_VerseLinkMax;
QString LastSearchedVersion;
bool EditorStayOnTop;
bool EditorLiveSpell;
int32_t EditorLastBackgroundColorSet;
bool EditorRawHTML;
bool ForcePlainTextCopy;
bool NewBookEntryImmediateEdit;
bool ImageShrinkToFit;
bool ImageResample;
bool EditorRomanNumeralParse;
bool EditorForceEntryVisibleOnSave;
QString EditorLastInsertModuleSelection;
int32_t TopicMatchStyle;
bool TVGSortByBook;
bool VGPSortByBook;
bool TVGPreviewPane;
int32_t TVGPreviewPct;
bool ExportModulesWithScripRefs;
bool IncludePlayButtonOnVerseBibleView;
bool HilightAudioVerse;
bool ScrollAudioVerse;
bool ForceContinuousScroll;
bool DisableScreenSaver;
bool PlayThroughChapters;
int32_t ActiveAudioBibleIndex;
bool RememberPlaybackSpeed;
double SavedPlaybackSpeed;
bool ParseToolAllowChapterOutRange;
bool ParseToolAllowVerseOutRange;
bool ParseToolAggressiveMatching;
bool ParseToolRoman;
int32_t ParseToolClickAction;
QString RzTabsFont;
int32_t RzTabsFontSize;
bool RzTabsTextBold;
int32_t RzTabsStyle;
bool RzTabsStatic;
bool RzTabsSingleLine;
bool UserTabIcon;
bool TabListMenuTabsOnly;
int32_t TabListMenuAbbreviationColumnWidth;
int32_t TabListMenuWidth;
int32_t TabListMenuHeight;
int32_t TabListLastDPI;
bool ShowRedLettersRed;
bool ShowRedLettersBold;
bool BoldUserModuleLinks;
bool ParaModeNewlines;
bool ShowBibleMargin;
int32_t MarginFontPct;
bool StrongsNumberAsWord;
bool StrongsInline;
bool VerseWidgetSync;
int32_t VerseWidgetSize;
int32_t BibleTableWhitespaceLevel;
bool ConcordanceViewByDefault;
bool ConcordanceViewIncludeWidgets;
bool IncChPrev;
bool IncChNext;
bool VerseWidgetTVG;
bool VerseWidgetCopy;
bool VerseWidgetRelated;
QString VerseListCompareVersion;
bool VerseListKJVTSKModuleUseOverride;
QString VerseListKJVTSKModuleOverride;
bool VerseListBarGraph;
QString ToolTipFontName;
int32_t ToolTipFontSize;
bool AlwaysUseContextPreview;
bool UpdateReminder;
int32_t UpdateReminderInterval;
bool LayoutLocked;
bool AllowAutoHide;
bool ReuseVerseLists;
int32_t ClonePanelSpawnStyle;
bool ReuseResultTrees;
bool ReuseTSKRefLists;
bool IncludeMainFormInCustomLayout;
bool SyncGTVCommentary;
bool SyncGTVVerseGuide;
int32_t DblClickBibleWordAction;
QString DblClickBibleWordSelectedBook;
int32_t GTVCmtyAction;
QString GTVCmtyFavoriteModule;
bool DblClickBibleTagGTV;
bool DblClickBibleTagTGuide;
bool DblClickResourceTopicGuide;
int32_t BibleHoverClickAction;
int32_t BibleHoverClickActionAlt;
QString BibleHoverClickLookupBook;
QString BibleHoverClickSearchForceModule;
int32_t ResourceHoverClickAction;
int32_t ResourceHoverClickActionAlt;
int32_t VerseLinkCtrlClickAction;
int32_t ResourceLinkCtrlClickAction;
QString ResourceHoverClickLookupBook;

// Nave's Topical Bible is the default library's dictionary.
const QString DefaultLookupDictionary = QStringLiteral("Nave");

namespace {

// The modules of the default library that start without a tab: the two Strong's lexicons, which open from links.
const QStringList BuiltInHiddenTabs{QStringLiteral("StrGrk"), QStringLiteral("StrHeb")};

// Commas separate the entries, so several ranges within one entry are joined by semicolons:
// "[Former Prophets] Jos-Jg; 1Sa-2Ki" is one entry. The entries contain unquoted spaces, so the
// text must be split at commas alone. The lone "-" between Revelation and Moses is an entry of its
// own, the separator line.
const char *const BuiltInSearchRanges =
    "[Law (Pentateuch)] Ge-De,[History] Jos-Es,[Poetry] Job-Song,[Major Prophets] Isa-Da,[Minor Prophets] Ho-Mal,"
    "[Gospels] Mt-Joh,[Church History] Ac,[Pauline Epistles] Ro-Phm,[General Epistles] Heb-Jude,[Revelation] Re,-,"
    "[Moses] Ge-De,[Former Prophets] Jos-Jg; 1Sa-2Ki,[Latter Prophets] Isa-Jer; Eze; Ho-Mal,"
    "[Writings] Ru; 1Ch-Song; La; Da";

// Written here as 0x00RRGGBB, in palette order.
constexpr std::array<int32_t, 10> BuiltInHighlightColors{0x82FFFF, 0xA2A2FF, 0x6087FF, 0x91FF91, 0xCCCC66,
                                                         0xFFFF6F, 0x99CCCC, 0xFFCC66, 0xFFA4A4, 0xD28DFF};

QStringList InstalledFonts()
{
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (SettingsEnvironment.InstalledFonts)
        return SettingsEnvironment.InstalledFonts();
    return QFontDatabase::families();
}

// The stop words before "thee", "thou", "thy" and "ye" joined them.
QStringList OlderWordCloudExclusions()
{
    // Works on a copy of the stop words, so removing the four words leaves the shared list as it
    // is.
    QStringList words = StopWordList().Words();
    for (const char *added : {"thee", "thou", "thy", "ye"})
        words.removeAll(QString::fromLatin1(added));
    // Passing the words through a sorted list gives them the same order as
    // ExcludeFromWordClouds.Items(), which UpgradeWordCloudExclusions compares with this result
    // entry by entry.
    return TLXSortedStringList(words).Items();
}

// Writes through the references into DefaultFont. InitPanelRecords and InitCopyFormatting copy the
// name and size from there, so this has to run before both.
void InitDefaultFont()
{
    DefaultFontName = DefaultFontFromList(true);
    // Calibri and Candara get size 12, every other face 11. For example, with only Arial installed
    // the default becomes Arial 11. The exact comparison is enough because DefaultFontFromList
    // returns its own spelling of the name.
    const bool largerFace = DefaultFontName == QLatin1String("Calibri") || DefaultFontName == QLatin1String("Candara");
    DefaultFontSize = largerFace ? 12 : 11;
}

void InitPanelRecords()
{
    const TPropertiesBaseFont font{DefaultFontName, DefaultFontSize};
    // Starts from a fresh record, so a field that is not set below has the default of its type and
    // nothing survives from an earlier state.
    BibleViewProperties = TPropertiesBibleView();
    BibleViewProperties.ParaMode = false;
    BibleViewProperties.ShowParaMarks = true;
    BibleViewProperties.LinkCommentaries = true;
    BibleViewProperties.LinkDictionaries = true;
    BibleViewProperties.ShowFootnotes = false;
    BibleViewProperties.ItalicsMode = 0;
    BibleViewProperties.ShowEditLinks = true;
    BibleViewProperties.Font = font;
    BibleViewProperties.UseDefaultFont = true;
    BibleViewProperties.LastCompareVersion = QStringLiteral("KJV");
    BibleViewProperties.ShowCompare = false;
    BibleViewProperties.ShowUserHighlights = true;

    // Copied only after the Bible record is complete: ParaMode, ItalicsMode, the font and the
    // comparison version carry over, and the lines below switch off what a verse list does not
    // show. A new Bible default set above therefore reaches verse lists too, unless it is
    // overridden here.
    VerseListViewProperties = BibleViewProperties;
    VerseListViewProperties.ShowParaMarks = false;
    VerseListViewProperties.LinkCommentaries = false;
    VerseListViewProperties.LinkDictionaries = false;
    VerseListViewProperties.ShowFootnotes = false;
    VerseListViewProperties.ShowEditLinks = false;
    VerseListViewProperties.ShowUserHighlights = false;
    VerseListViewProperties.UseDefaultFont = true;

    BookViewProperties = TPropertiesResourceView();
    BookViewProperties.Font = font;
    BookViewProperties.UseDefaultFont = true;
    CommentaryViewProperties = BookViewProperties;
}

void InitCopyFormatting()
{
    // The font name and size are copied once. ApplyDefaultFontAndColors does not touch this
    // record, so copied text keeps its font when the default font changes later.
    CopyFormatting = TPropertiesFormatting();
    CopyFormatting.VerseExportStyle = 0;
    CopyFormatting.IncludeVersionTag = true;
    CopyFormatting.IncludeRedFormat = true;
    CopyFormatting.BoldTags = true;
    CopyFormatting.ItalicFormatting = true;
    CopyFormatting.FontName = DefaultFontName;
    CopyFormatting.FontSize = DefaultFontSize;
    CopyFormatting.KJVTagOverride = 0;
}

void InitBookmarks()
{
    // Ten empty titles match the ten bookmark slots, so one index from 0 to 9 is valid in both.
    BookmarkTitles = QStringList(10, QString());
    Bookmarks.fill(TBookmark());
}

} // namespace

// A request that contains lxssAll includes every section, whether or not the section is named as
// well.
bool SettingsSectionIncluded(TLXSettingsSection section, TLXSettingsSections sections)
{
    return sections.Contains(section) || sections.Contains(lxssAll);
}

// Adding 48, half the divisor, makes the integer division round to the nearest percent: 110 pixels
// per inch gives 11048 / 96 = 115, where plain division would give 114. At 96 the result is 100,
// at 120 it is 125.
int ScreenZoomPercent()
{
    // MulDiv rounds halves away from zero.
    return int((100LL * SettingsEnvironment.ScreenPixelsPerInch + 48) / 96);
}

QString DefaultFontFromList(bool fromFirst)
{
    static const QStringList preferred{QStringLiteral("Candara"), QStringLiteral("Calibri"), QStringLiteral("Segoe UI"),
                                       QStringLiteral("Arial Unicode MS"), QStringLiteral("Arial")};
    // The font list is fetched once before the loop, since each call asks the environment or the
    // font database again.
    const QStringList installed = InstalledFonts();
    // Start index 2 is "Segoe UI". Inserting or removing a name ahead of it in the list means
    // changing this number too.
    for (qsizetype i = fromFirst ? 0 : 2; i < preferred.size(); ++i) {
        // The match ignores letter case, but the spelling from the preferred list is returned, not
        // the installed one.
        if (installed.contains(preferred[i], Qt::CaseInsensitive))
            return preferred[i];
    }
    // The fallback is returned without checking that it is installed.
    return QStringLiteral("Verdana");
}

// Built from a fresh record, not from BookViewProperties, so only the colours and font follow the
// current settings. DefaultBibleViewProperties differs: it begins with the current Bible record.
TPropertiesResourceView DefaultResourceViewProperties()
{
    TPropertiesResourceView result;
    result.Colors = DefaultColors;
    result.Font = {DefaultFontName, DefaultFontSize};
    result.UseDefaultFont = true;
    return result;
}

TPropertiesBibleView DefaultBibleViewProperties()
{
    // The copy keeps the current display switches and BibleColors; only the base colours, the font
    // and the follow flag are replaced below.
    TPropertiesBibleView result = BibleViewProperties;
    result.Colors = DefaultColors;
    result.Font = {DefaultFontName, DefaultFontSize};
    result.UseDefaultFont = true;
    return result;
}

// Updates the variables in memory only. The default record is always changed, while a panel's
// font, background and text colour change only if the panel follows the default font.
void ApplyDefaultFontAndColors(const QString &fontName, int32_t fontSize, TColor backgroundColor, TColor textColor,
                               TColor footnotesColor, TColor strongsLinkColor, TColor commentLinkColor,
                               TColor dictLinkColor, TColor linkColor, TColor keyHilightColor)
{
    DefaultColors.BackgroundColor = backgroundColor;
    DefaultColors.TextColor = textColor;
    DefaultFontName = fontName;
    DefaultFontSize = fontSize;
    // UseDefaultFont governs the background and text colours as well as the font: a panel with its
    // own font keeps all three.
    auto followDefault = [&](bool useDefaultFont, TPropertiesBaseFont &font, TPropertiesBaseColors &colors) {
        if (!useDefaultFont)
            return;
        font = {fontName, fontSize};
        colors.BackgroundColor = backgroundColor;
        colors.TextColor = textColor;
    };
    for (TPropertiesBibleView *view : {&BibleViewProperties, &VerseListViewProperties}) {
        followDefault(view->UseDefaultFont, view->Font, view->Colors);
        // Set even for a view that has its own font. The values fill the record by position, so
        // their order has to match the fields of BibleColors.
        view->BibleColors = {footnotesColor, strongsLinkColor, commentLinkColor, dictLinkColor};
    }
    for (TPropertiesResourceView *view : {&BookViewProperties, &CommentaryViewProperties}) {
        followDefault(view->UseDefaultFont, view->Font, view->Colors);
        // The link colour also reaches both resource views regardless of UseDefaultFont.
        view->Colors.LinkColor = linkColor;
    }
    MiscColors.KeyHilightColor = keyHilightColor;
}

void ReadTouchSettings()
{
    // Reset first, so that the early return below leaves the flag False. A desktop at 125 %
    // reports 120 pixels per inch and returns there without opening the store.
    ScaleUpControls = false;
    if (SettingsEnvironment.DesktopPixelsPerInch != 96)
        return;
    try {
        const TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        ScaleUpControls = store.ReadBool(QStringLiteral("Touch UI Enhance"), QStringLiteral("ScaleUpControls"), false);
    } catch (const Exception &) {
        ScaleUpControls = false;
    }
}

QStringList DefaultPredefinedBibleSearchRanges()
{
    // Parsed anew on each call, so the caller gets a list of its own, and edits to
    // PredefinedBibleSearchRanges never alter the built-in ranges.
    return FromStrictCommaText(QString::fromLatin1(BuiltInSearchRanges));
}

// The order of the steps matters: highlight colours before the last markup action, the default
// font before the records that copy it, and the panel records before the colour profile.
void InitSettingsDefaults()
{
    BibleBooksOverride = std::make_unique<TLXBibleBooksOverride>();
    ModuleLocations = std::make_unique<TLXModuleLocations>();
    PreferFullBookNamesTags = false;
    PreferFullBookNamesLinks = false;
    NoForceUserFolder = false;
    WordCloudCapsStyle = true;
    // Reads SettingsEnvironment.ScreenPixelsPerInch, so the environment must be filled before this
    // routine runs.
    GlobalZoomPct = ScreenZoomPercent();
    UseBigSplitters = false;

    // Passing false skips Candara and Calibri, so tooltips, tree views and tabs can get another
    // face than the default text font. With Candara and Segoe UI installed, text uses Candara and
    // these use Segoe UI.
    ToolTipFontName = DefaultFontFromList(false);
    ToolTipFontSize = 10;
    AlwaysUseContextPreview = true;
    TreeviewProperties = {DefaultFontFromList(false), 10};

    DefaultHighlightColors = BuiltInHighlightColors;
    // Takes the first palette colour, so the palette must be assigned before this line; until then
    // its entries are 0.
    LastMarkupAction = {0, DefaultHighlightColors[0]};

    // A variable assigned after this call keeps the later value even if the call has set it too.
    // Moving the call further down could therefore change defaults.
    ApplyKeyDefaults();
    RemoveOptionalHyphens = false;
    // Today at midnight, so a new installation counts as having checked for updates today.
    LastUpdateCheckDate = QDateTime(QDate::currentDate(), QTime(0, 0));

    EditorVerseParseExclusionList.SetItems({QStringLiteral("is"), QStringLiteral("number")});
    PredefinedBibleSearchRanges = DefaultPredefinedBibleSearchRanges();

    InitBookmarks();

    HiddenTabs.SetItems(BuiltInHiddenTabs);
    ExcludeFromLinking.Clear();
    ActiveResources.clear();
    SavedExcludeTabs.Clear();
    SavedExcludeLinks.Clear();
    // The flags are cleared along with the lists because an empty list alone cannot tell "no copy
    // saved" from "a copy that was empty".
    HasSavedExcludeTabs = false;
    HasSavedExcludeLinks = false;

    HebrewFontName = QStringLiteral("Basic Hebrew");
    GreekFontName = QStringLiteral("Symbol");

    // Must come before the next two calls, which copy DefaultFontName and DefaultFontSize; in the
    // other order a first start would give them an empty name and size 0.
    InitDefaultFont();
    InitPanelRecords();
    InitCopyFormatting();

    // The collection owns its sets, so replacing it frees them, and a TLXReferenceSet pointer
    // obtained from the old collection becomes invalid.
    GlobalReferenceSets = std::make_unique<TLXReferenceSetCollection>();
    RzTabsFont = DefaultFontFromList(false);
    TabListLastDPI = SettingsEnvironment.ScreenPixelsPerInch;

    RefSetControlTabs = QUuid();
    RefSetControlLinks = QUuid();
    FavoriteModuleWidgets = {TFavoriteModuleWidget{true, 5, QStringLiteral("MHCC")}, TFavoriteModuleWidget{true, 1, {}},
                             TFavoriteModuleWidget{true, 2, {}}};

    LoadDefaultWordCloudExclusions();

    // Runs after InitPanelRecords, which replaces the panel records whole and would wipe out
    // colours put there earlier.
    TLXColorProfile::ApplyStartupDefaultColors();

    ReadInstalledLibraryVersion();
}

void FinalizeSettings()
{
    // After these resets the three pointers are null, so code that runs later must not dereference
    // them.
    BibleBooksOverride.reset();
    ModuleLocations.reset();
    GlobalReferenceSets.reset();
    for (TLXSortedStringList *list : {&HiddenTabs, &ExcludeFromLinking, &SavedExcludeTabs, &SavedExcludeLinks,
                                      &EditorVerseParseExclusionList, &ExcludeFromWordClouds})
        list->Clear();
    ActiveResources.clear();
    PredefinedBibleSearchRanges.clear();
    // Leaves no title lines at all, while Bookmarks keeps its ten slots. Indexing a title is valid
    // again only after InitBookmarks.
    BookmarkTitles.clear();
    Bookmarks.fill(TBookmark());
    BibleViewProperties = {};
    VerseListViewProperties = {};
    BookViewProperties = {};
    CommentaryViewProperties = {};
    // Assigned in place, so DefaultColors, DefaultFontName and DefaultFontSize stay bound and now
    // show the reset values.
    DefaultFont = {};
    CopyFormatting = {};
    TreeviewProperties = {};
    ClearKeyStrings();
}

void LoadDefaultWordCloudExclusions()
{
    ExcludeFromWordClouds.SetItems(StopWordList().Words());
}

void UpgradeWordCloudExclusions()
{
    // Only an exact match is upgraded. A list in which the user has added or removed even one word
    // differs from the older built-in list and stays as it is. The check makes sense only after
    // the stored settings were read, as the built-in default is already the current list.
    if (ExcludeFromWordClouds.Items() == OlderWordCloudExclusions())
        LoadDefaultWordCloudExclusions();
}
