// The settings variables and their defaults: fonts, display records, groups, screen zoom, touch flag, word clouds.
#include "engine/text/LXParseWords.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tests/settings/SettingsFixture.h"

using SettingsDefaults = TSettingsTest;

// The defaults are worked out from the installed fonts when InitSettingsDefaults runs, so each
// case sets its list first and then runs it again.
TEST_F(SettingsDefaults, DefaultFontFollowsTheInstalledFonts)
{
    struct TCase
    {
        QStringList Installed;
        const char *First;
        const char *Ui;
        int Size;
    };
    // With none of the fonts installed, both choices fall back to Verdana at 11. With Candara,
    // Calibri and Segoe UI present, text takes Candara at 12 while the interface takes Segoe UI.
    // The lower-case "calibri" still matches and comes back spelt "Calibri", yet it does not serve
    // the interface, which falls back to Verdana.
    const TCase cases[] = {
        {{}, "Verdana", "Verdana", 11},
        {{"Candara", "Calibri", "Segoe UI"}, "Candara", "Segoe UI", 12},
        {{"calibri"}, "Calibri", "Verdana", 12},
        {{"Arial Unicode MS", "Arial"}, "Arial Unicode MS", "Arial Unicode MS", 11},
        {{"Arial"}, "Arial", "Arial", 11},
    };
    for (const TCase &c : cases) {
        SetInstalledFonts(c.Installed);
        InitSettingsDefaults();
        EXPECT_EQ(DefaultFontName, QLatin1String(c.First)) << c.First;
        EXPECT_EQ(DefaultFontSize, c.Size) << c.First;
        EXPECT_EQ(DefaultFontFromList(false), QLatin1String(c.Ui)) << c.First;
        EXPECT_EQ(BibleViewProperties.Font, (TPropertiesBaseFont{QLatin1String(c.First), c.Size}));
        EXPECT_EQ(CopyFormatting.FontName, QLatin1String(c.First));
        EXPECT_EQ(TreeviewProperties.FontName, QLatin1String(c.Ui));
        EXPECT_EQ(RzTabsFont, QLatin1String(c.Ui));
    }
}

TEST_F(SettingsDefaults, BuiltInDefaults)
{
    EXPECT_EQ(GlobalZoomPct, 100);
    EXPECT_EQ(LastBibleVerse, 26046);
    EXPECT_EQ(LastSetLayout, 1);
    EXPECT_EQ(LastUpdateCheckDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(HiddenTabs.Items(), QStringList({"StrGrk", "StrHeb"}));
    EXPECT_EQ(DblClickBibleWordSelectedBook, DefaultLookupDictionary);
    EXPECT_EQ(GTVCmtyFavoriteModule, QStringLiteral("MHCC"));
    EXPECT_EQ(FavoriteModuleWidgets[0], (TFavoriteModuleWidget{true, 5, QStringLiteral("MHCC")}));
    EXPECT_EQ(FavoriteModuleWidgets[2], (TFavoriteModuleWidget{true, 2, QString()}));
    EXPECT_EQ(EditorVerseParseExclusionList.Items(), QStringList({"is", "number"}));
    EXPECT_EQ(PredefinedBibleSearchRanges.size(), 15);
    EXPECT_EQ(PredefinedBibleSearchRanges[10], QStringLiteral("-"));
    EXPECT_EQ(PredefinedBibleSearchRanges[12], QStringLiteral("[Former Prophets] Jos-Jg; 1Sa-2Ki"));
    EXPECT_EQ(BookmarkTitles, QStringList(10, QString()));
    EXPECT_EQ(Bookmarks[9], TBookmark());
    EXPECT_EQ(LastMarkupAction.MarkupColorRGB, 0x82FFFF);
    EXPECT_EQ(DefaultHighlightColors[9], 0xD28DFF);
    EXPECT_EQ(SavedPlaybackSpeed, 1.0);
    EXPECT_EQ(TabListLastDPI, 96);
    EXPECT_TRUE(BibleViewProperties.ShowEditLinks);
    EXPECT_FALSE(VerseListViewProperties.ShowEditLinks);
    EXPECT_FALSE(VerseListViewProperties.ShowUserHighlights);
    EXPECT_EQ(VerseListViewProperties.LastCompareVersion, QStringLiteral("KJV"));
    EXPECT_TRUE(CopyFormatting.IncludeVersionTag);
    EXPECT_FALSE(CopyFormatting.IncludeParaMarks);
    EXPECT_EQ(HebrewFontName, QStringLiteral("Basic Hebrew"));
    EXPECT_NE(GlobalReferenceSets, nullptr);
    EXPECT_NE(BibleBooksOverride, nullptr);
    EXPECT_NE(ModuleLocations, nullptr);
    EXPECT_EQ(BibleViewProperties.Colors, TLXColorProfile::DefaultProfileBaseColors());
}

TEST_F(SettingsDefaults, MarginContentIsAnyOfTheFourMarginSwitches)
{
    TPropertiesBibleView view;
    EXPECT_FALSE(view.AnyMarginContentSelected());
    view.ShowParaMarks = true;
    view.ParaMode = true;
    EXPECT_FALSE(view.AnyMarginContentSelected());
    for (bool TPropertiesBibleView::*flag :
         {&TPropertiesBibleView::ShowFootnotes, &TPropertiesBibleView::LinkCommentaries,
          &TPropertiesBibleView::LinkDictionaries, &TPropertiesBibleView::ShowEditLinks}) {
        // A fresh view for each switch proves that one alone is enough; a reused view would keep
        // the earlier switches on and hide one that is not looked at.
        TPropertiesBibleView one;
        one.*flag = true;
        EXPECT_TRUE(one.AnyMarginContentSelected());
    }
}

TEST_F(SettingsDefaults, AllAdmitsEveryGroup)
{
    EXPECT_TRUE(SettingsSectionIncluded(lxssTabs, {lxssAll}));
    EXPECT_FALSE(SettingsSectionIncluded(lxssTabs, {lxssLinks}));
    EXPECT_TRUE(SettingsSectionIncluded(lxssLinks, {lxssLinks, lxssBookmarks}));
    // A group is one bit at the position of its enumerator: lxssAll is bit 0, giving 0x001, and
    // lxssLinksTabsBackup is bit 10, giving 0x400. Moving an enumerator changes these masks.
    EXPECT_EQ(TLXSettingsSections({lxssAll}).Bits(), 0x001);
    EXPECT_EQ(TLXSettingsSections({lxssLinksTabsBackup}).Bits(), 0x400);
}

TEST_F(SettingsDefaults, ScreenZoomFollowsTheScreen)
{
    EXPECT_EQ(ScreenZoomPercent(), 100);
    // The zoom is the screen's DPI as a percentage of 96: 120 / 96 gives 125 and 144 / 96 gives
    // 150.
    SetScreenDpi(120);
    EXPECT_EQ(ScreenZoomPercent(), 125);
    SetScreenDpi(144);
    EXPECT_EQ(ScreenZoomPercent(), 150);
    InitSettingsDefaults();
    EXPECT_EQ(GlobalZoomPct, 150);
    EXPECT_EQ(TabListLastDPI, 144);
}

TEST_F(SettingsDefaults, TouchFlagIsReadOnlyAt96Dpi)
{
    TRzRegIniFile(QStringLiteral("Software\\Lectrix"))
        .WriteBool(QStringLiteral("Touch UI Enhance"), QStringLiteral("ScaleUpControls"), true);
    // The stored value is already true here, so the false result comes from the 120 DPI desktop
    // and not from a missing entry.
    SetDesktopDpi(120);
    ReadTouchSettings();
    EXPECT_FALSE(ScaleUpControls);
    SetDesktopDpi(96);
    ReadTouchSettings();
    EXPECT_TRUE(ScaleUpControls);
    ScaleUpControls = false;
}

TEST_F(SettingsDefaults, DefaultRecordsFollowTheDefaultFont)
{
    // The globals are assigned directly, so the two functions below must build their records from
    // the values in force when they are called.
    DefaultColors = {0x111111, 0x222222, 0x333333};
    DefaultFontName = QStringLiteral("Arial");
    DefaultFontSize = 14;
    BibleViewProperties.ParaMode = true;
    const TPropertiesResourceView resource = DefaultResourceViewProperties();
    EXPECT_EQ(resource.Colors, DefaultColors);
    EXPECT_EQ(resource.Font, (TPropertiesBaseFont{QStringLiteral("Arial"), 14}));
    EXPECT_TRUE(resource.UseDefaultFont);
    const TPropertiesBibleView bible = DefaultBibleViewProperties();
    EXPECT_EQ(bible.Colors, DefaultColors);
    EXPECT_TRUE(bible.ParaMode);
    EXPECT_TRUE(bible.UseDefaultFont);
}

TEST_F(SettingsDefaults, NewDefaultFontAndColorsReachOnlyWhatFollowsThem)
{
    // The book view opts out with a font of its own, and the verse list opts out with the font it
    // has. UseDefaultFont governs the font alone: both views still receive new colours.
    BookViewProperties.UseDefaultFont = false;
    BookViewProperties.Font = {QStringLiteral("Own"), 9};
    VerseListViewProperties.UseDefaultFont = false;
    const TColor bibleLink = BibleViewProperties.Colors.LinkColor;
    // The colours all differ so that each can be traced to its field: 0x010101 is the background,
    // 0x020202 the text, 0x03 to 0x06 the verse list's Bible colours, 0x070707 the link and
    // 0x080808 the key highlight.
    ApplyDefaultFontAndColors(QStringLiteral("Tahoma"), 13, 0x010101, 0x020202, 0x03, 0x04, 0x05, 0x06, 0x070707,
                              0x080808);
    EXPECT_EQ(DefaultFontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(DefaultColors.BackgroundColor, 0x010101);
    EXPECT_EQ(BibleViewProperties.Font, (TPropertiesBaseFont{QStringLiteral("Tahoma"), 13}));
    EXPECT_EQ(BibleViewProperties.Colors.TextColor, 0x020202);
    // The new link colour goes to the book and commentary views, while the Bible view keeps the
    // one noted before the call.
    EXPECT_EQ(BibleViewProperties.Colors.LinkColor, bibleLink);
    EXPECT_NE(VerseListViewProperties.Font.FontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(VerseListViewProperties.BibleColors, (TPropertiesResourceViewBibleColors{0x03, 0x04, 0x05, 0x06}));
    EXPECT_EQ(BookViewProperties.Font, (TPropertiesBaseFont{QStringLiteral("Own"), 9}));
    EXPECT_EQ(BookViewProperties.Colors.LinkColor, 0x070707);
    EXPECT_EQ(CommentaryViewProperties.Colors.LinkColor, 0x070707);
    EXPECT_EQ(CommentaryViewProperties.Colors.BackgroundColor, 0x010101);
    EXPECT_EQ(MiscColors.KeyHilightColor, 0x080808);
}

TEST_F(SettingsDefaults, WordCloudExclusionsAndTheirUpgrade)
{
    const QStringList builtIn = StopWordList().Words();
    EXPECT_EQ(ExcludeFromWordClouds.Count(), builtIn.size());
    // The list holds the word in lower case, as the removal below relies on, so finding "Thee"
    // shows that the lookup ignores case.
    EXPECT_TRUE(ExcludeFromWordClouds.Contains(QStringLiteral("Thee")));

    QStringList older = builtIn;
    for (const char *word : {"thee", "thou", "thy", "ye"})
        older.removeAll(QString::fromLatin1(word));
    // A list equal to the built-in one without these four words counts as an untouched older
    // default, and the upgrade brings it up to the full list.
    ExcludeFromWordClouds.SetItems(older);
    UpgradeWordCloudExclusions();
    EXPECT_EQ(ExcludeFromWordClouds.Count(), builtIn.size());

    // One extra word makes the list the user's own, so the upgrade must leave it alone: the count
    // stays at the older list plus one, and "thee" is not added.
    ExcludeFromWordClouds.SetItems(older + QStringList{QStringLiteral("lord")});
    UpgradeWordCloudExclusions();
    EXPECT_EQ(ExcludeFromWordClouds.Count(), older.size() + 1);
    EXPECT_FALSE(ExcludeFromWordClouds.Contains(QStringLiteral("thee")));
}

TEST_F(SettingsDefaults, FinalizeFreesTheObjects)
{
    FinalizeSettings();
    EXPECT_EQ(GlobalReferenceSets, nullptr);
    EXPECT_EQ(BibleBooksOverride, nullptr);
    EXPECT_TRUE(HiddenTabs.IsEmpty());
    EXPECT_TRUE(LastSearchedVersion.isEmpty());
    // FinalizeSettings leaves null pointers behind, so the defaults are built again before the
    // test ends.
    InitSettingsDefaults();
}
