// The settings in the registry store: every key's round trip, the migration of the older INI file, and the rules of
// single keys.
#include "engine/bible/LXBibleBooksOverride.h"
#include "platform/LXAtomicFile.h"
#include "platform/SysUtils.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/settings/SettingsRoundTrip.h"

#include <QFile>

#include <cerrno>

namespace {

// Checks ReadSettings() and WriteSettings() through the global settings variables they fill and
// store. A typical test sets globals or puts raw values into the store, runs WriteAll() or
// ReadAll(), then compares the globals, Raw() or the section's existence. Because a read can leave
// a variable untouched, tests first give the variables a value that differs from the expected one,
// or reset them, so that a pass proves the read did its work. The last tests cover the move from
// an INI file to the registry and the machine-wide store.
const QString LectrixKey = QStringLiteral("Software\\Lectrix");
const QString Misc = QStringLiteral("Misc");

// Each helper opens its own TRzRegIniFile on the same key, so a step sees what the previous one
// stored and not the state of a shared store object.
class SettingsRegistry : public TSettingsTest
{
protected:
    void WriteAll(TLXSettingsSections sections = {lxssAll})
    {
        TRzRegIniFile store(LectrixKey);
        WriteSettings(store, sections);
    }
    void ReadAll(TLXSettingsSections sections = {lxssAll})
    {
        const TRzRegIniFile store(LectrixKey);
        ReadSettings(store, sections);
    }
    // A value written straight into the user's store.
    template <typename T> void Put(const QString &section, const QString &ident, const T &value)
    {
        TRzRegIniFile store(LectrixKey);
        // bool has to be tested before is_integral_v, which is true for bool as well; otherwise
        // flags would be stored through WriteInteger().
        if constexpr (std::is_same_v<T, bool>)
            store.WriteBool(section, ident, value);
        else if constexpr (std::is_integral_v<T>)
            store.WriteInteger(section, ident, value);
        else
            store.WriteString(section, ident, value);
    }
};

} // namespace

// Compares snapshots taken at four points: defaults, changed, reset and read back. The reset in
// the middle matters, since without it the final comparison would pass on values that had merely
// stayed in memory.
TEST_F(SettingsRegistry, EveryKeyComesBackUnchanged)
{
    const QStringList defaults = SettingsSnapshot({lxssAll});
    ChangeEverySetting({lxssAll});
    const QStringList changed = SettingsSnapshot({lxssAll});
    for (qsizetype i = 0; i < changed.size(); ++i)
        EXPECT_NE(changed[i], defaults[i]) << qPrintable(changed[i]);
    WriteAll();

    RestoreDefaults();
    const QStringList again = SettingsSnapshot({lxssAll});
    // ASSERT rather than EXPECT: if the reset is incomplete, the read below proves nothing.
    for (qsizetype i = 0; i < again.size(); ++i)
        ASSERT_EQ(again[i], defaults[i]);
    ReadAll();
    const QStringList read = SettingsSnapshot({lxssAll});
    // The sizes must agree before the loop, which uses the indexes of one list in the other.
    ASSERT_EQ(read.size(), changed.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], changed[i]) << qPrintable(changed[i]);
}

TEST_F(SettingsRegistry, TextAndFloatsSurviveAGermanLocale)
{
    // German writes 1.35 as 1,35, so formatting or parsing that followed the locale would show up
    // here. The comparison is exact, with no tolerance for lost digits.
    TLocaleOverride german{QLocale(QLocale::German, QLocale::Germany)};
    SavedPlaybackSpeed = 1.35;
    LastSearchedVersion = QString::fromUtf8("Лютер 1912");
    WriteAll({lxssMost});
    InitSettingsDefaults();
    ReadAll({lxssMost});
    EXPECT_EQ(SavedPlaybackSpeed, 1.35);
    EXPECT_EQ(LastSearchedVersion, QString::fromUtf8("Лютер 1912"));
}

TEST_F(SettingsRegistry, MissingValuesKeepTheVariables)
{
    // Nothing has been stored yet, so the read finds no values and must leave 130 and 1234 alone
    // instead of going back to defaults.
    GlobalZoomPct = 130;
    LastBibleVerse = 1234;
    ReadAll();
    EXPECT_EQ(GlobalZoomPct, 130);
    EXPECT_EQ(LastBibleVerse, 1234);
    EXPECT_EQ(HiddenTabs.Items(), QStringList({"StrGrk", "StrHeb"}));
}

// An unusable value is treated differently from a missing one: the variable gets its default
// instead of keeping its current value. The cases are text for a number, an unknown word for a
// flag, bytes for text and an unreadable date, which becomes today at midnight.
TEST_F(SettingsRegistry, ValuesOfTheWrongKindReadAsTheirDefaults)
{
    Put(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"), QStringLiteral("John 3:16"));
    Put(Misc, QStringLiteral("ShowQuickStart"), QStringLiteral("maybe"));
    {
        TRzRegIniFile store(LectrixKey);
        store.WriteBinary(Misc, QStringLiteral("LastSearchedVersion"), "\x01\x02");
        store.WriteString(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), QStringLiteral("x"));
    }
    ReadAll();
    EXPECT_EQ(LastBibleVerse, 26046);
    EXPECT_TRUE(ShowQuickStart);
    EXPECT_EQ(LastSearchedVersion, QStringLiteral("KJV"));
    EXPECT_EQ(LastUpdateCheckDate, QDateTime(QDate::currentDate(), QTime(0, 0)));
}

TEST_F(SettingsRegistry, GlobalZoomIsStoredRelativeToTheScreenAndKeptInRange)
{
    SetScreenDpi(144);
    // At 144 DPI the screen counts as 150 percent (144 / 96), and the stored number is added to
    // that: 40 gives 190. 500 would give 650 and is cut to 400, while -60 would give 90 and comes
    // back as 150.
    for (auto [stored, zoom] : {std::pair{0, 150}, {500, 400}, {-60, 150}, {40, 190}}) {
        Put(Misc, QStringLiteral("GlobalZoomPct71"), stored);
        ReadAll();
        EXPECT_EQ(GlobalZoomPct, zoom) << stored;
    }
    // Writing goes the other way: 175 - 150 = 25.
    GlobalZoomPct = 175;
    WriteAll();
    EXPECT_EQ(Raw(Misc, QStringLiteral("GlobalZoomPct71"))->Integer, 25);
}

TEST_F(SettingsRegistry, LayoutKeysOfTwoVersions)
{
    // 6 goes only to the newer key. It has to be written before 2, because layout 2 also creates
    // LastSetLayout6 and the check for its absence would then fail.
    LastSetLayout = 6;
    WriteAll();
    EXPECT_EQ(Raw(QStringLiteral("Layout"), QStringLiteral("LastSetLayout71"))->Integer, 6);
    EXPECT_FALSE(Raw(QStringLiteral("Layout"), QStringLiteral("LastSetLayout6")));

    LastSetLayout = 2;
    WriteAll();
    EXPECT_EQ(Raw(QStringLiteral("Layout"), QStringLiteral("LastSetLayout6"))->Integer, 2);

    // The section is erased so that only the older key remains; the LastSetLayout71 written above
    // would otherwise still be there to be read.
    TRzRegIniFile(LectrixKey).EraseSection(QStringLiteral("Layout"));
    Put(QStringLiteral("Layout"), QStringLiteral("LastSetLayout6"), 3);
    LastSetLayout = 5;
    ReadAll();
    EXPECT_EQ(LastSetLayout, 3);

    TRzRegIniFile(LectrixKey).EraseSection(QStringLiteral("Layout"));
    // With neither key stored the layout becomes 1. Starting from 5 shows that this setting does
    // not keep its variable when its values are missing.
    LastSetLayout = 5;
    ReadAll();
    EXPECT_EQ(LastSetLayout, 1);
}

TEST_F(SettingsRegistry, LineHeightFromTheOlderTouchSwitch)
{
    // No LineHeight is stored yet, so the older switch decides: on gives 150.
    Put(QStringLiteral("Touch UI Enhance"), QStringLiteral("OptimizeLineSpacingForTouch"), true);
    ReadAll();
    EXPECT_EQ(LineHeight, 150);
    // Once LineHeight itself is stored, reading returns its 120 and no longer the 150 derived from
    // the switch.
    LineHeight = 120;
    WriteAll();
    ReadAll();
    EXPECT_EQ(LineHeight, 120);

    Put(QStringLiteral("Touch UI Enhance"), QStringLiteral("OptimizeLineSpacingForTouch"), false);
    // The stored LineHeight has to go first, or it would hide the switch again. With the switch
    // off the result is 0.
    TRzRegIniFile(LectrixKey).DeleteKey(Misc, QStringLiteral("LineHeight"));
    ReadAll();
    EXPECT_EQ(LineHeight, 0);
}

TEST_F(SettingsRegistry, OlderStudyClickKeysUntilTheNewOnesExist)
{
    const QString section = QStringLiteral("StudyClick");
    Put(section, QStringLiteral("BibleHoverClickAction"), 7);
    Put(section, QStringLiteral("ResourceLinkCtrlClickAction"), 0);
    Put(section, QStringLiteral("BibleHoverClickLookupBook"), QStringLiteral("Older"));
    // This newer key alone does not win: the read below still expects 0 from the older key, not 1.
    Put(section, QStringLiteral("ResourceLinkCtrlClickAction82"), 1);
    ReadAll();
    EXPECT_EQ(BibleHoverClickAction, 7);
    EXPECT_EQ(ResourceLinkCtrlClickAction, 0);
    EXPECT_EQ(BibleHoverClickLookupBook, QStringLiteral("Older"));

    WriteAll();
    EXPECT_EQ(Raw(section, QStringLiteral("BibleHoverClickAction82"))->Integer, 7);
    // After the write the newer keys exist, so a later change of the older one to 9 is ignored and
    // 7 stays.
    Put(section, QStringLiteral("BibleHoverClickAction"), 9);
    ReadAll();
    EXPECT_EQ(BibleHoverClickAction, 7);
}

TEST_F(SettingsRegistry, FavouriteWidgetIndexesAbove20BecomeZero)
{
    // The limit is inclusive: 20 is kept, while 25 falls to 0 and is not cut down to 20.
    Put(QStringLiteral("FavModWidget1"), QStringLiteral("WidgetIndex"), 25);
    Put(QStringLiteral("FavModWidget2"), QStringLiteral("WidgetIndex"), 20);
    ReadAll();
    EXPECT_EQ(FavoriteModuleWidgets[1].WidgetIndex, 0);
    EXPECT_EQ(FavoriteModuleWidgets[2].WidgetIndex, 20);
}

TEST_F(SettingsRegistry, InvalidGuidLeavesTheSetChoiceAsItWas)
{
    const QUuid chosen = QUuid::createUuid();
    RefSetControlTabs = chosen;
    // Text that is no GUID must not wipe the choice. The all-zero GUID further down is well
    // formed, so it is taken over and clears the choice.
    Put(Misc, QStringLiteral("RefSetControlTabs"), QStringLiteral("abc"));
    ReadAll();
    EXPECT_EQ(RefSetControlTabs, chosen);
    Put(Misc, QStringLiteral("RefSetControlTabs"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    ReadAll();
    EXPECT_TRUE(RefSetControlTabs.isNull());
}

TEST_F(SettingsRegistry, BookNameOverridesNeedAll66)
{
    BibleBooksOverride->SetOverrideName(43, QStringLiteral("Jn"));
    WriteAll({lxssBibleAbbreviations});
    // Reset so that the name found after the read can only come from the store.
    BibleBooksOverride->Reset();
    ReadAll({lxssBibleAbbreviations});
    EXPECT_EQ(BibleBooksOverride->OverrideName(43), QStringLiteral("Jn"));

    // Two names instead of 66. The list is rejected as a whole, and the Jn still set from the read
    // above is dropped too, so no mixture of old and new names remains.
    Put(Misc, QStringLiteral("CustomBookAbbreviations"), QStringLiteral("Gn,Ex"));
    ReadAll({lxssBibleAbbreviations});
    EXPECT_FALSE(BibleBooksOverride->ContainsOverrides());

    // An override is set again to make the effect visible: a missing value clears the overrides,
    // unlike the many settings that keep their variables.
    BibleBooksOverride->SetOverrideName(43, QStringLiteral("Jn"));
    TRzRegIniFile(LectrixKey).DeleteKey(Misc, QStringLiteral("CustomBookAbbreviations"));
    ReadAll({lxssBibleAbbreviations});
    EXPECT_FALSE(BibleBooksOverride->ContainsOverrides());
}

TEST_F(SettingsRegistry, SavedExclusionListsExistOnlyWhileFlagged)
{
    HasSavedExcludeLinks = true;
    SavedExcludeLinks.Add(QStringLiteral("MHCC"));
    WriteAll({lxssLinksTabsBackup});
    EXPECT_TRUE(Raw(Misc, QStringLiteral("SavedExcludeLinks")));
    EXPECT_FALSE(Raw(Misc, QStringLiteral("SavedExcludeTabs")));

    // Both flags are set to the opposite of what was stored, so the read has to correct each of
    // them: on where a list exists, off where there is none.
    HasSavedExcludeLinks = false;
    SavedExcludeLinks.Clear();
    HasSavedExcludeTabs = true;
    ReadAll({lxssLinksTabsBackup});
    EXPECT_TRUE(HasSavedExcludeLinks);
    EXPECT_EQ(SavedExcludeLinks.Items(), QStringList({"MHCC"}));
    EXPECT_FALSE(HasSavedExcludeTabs);

    // Writing with the flag off must delete the value stored earlier, because its mere presence
    // turns the flag on when read.
    HasSavedExcludeLinks = false;
    WriteAll({lxssLinksTabsBackup});
    EXPECT_FALSE(Raw(Misc, QStringLiteral("SavedExcludeLinks")));
}

TEST_F(SettingsRegistry, WordCloudListIsReadOnlyWhenStoredAndThenUpgraded)
{
    ExcludeFromWordClouds.SetItems({QStringLiteral("only")});
    ReadAll();
    EXPECT_EQ(ExcludeFromWordClouds.Items(), QStringList({"only"}));
    // A stored list replaces the current one and is not merged with it: "only" is gone afterwards.
    Put(Misc, QStringLiteral("ExcludeFromWordClouds"), QStringLiteral("a,able"));
    ReadAll();
    EXPECT_EQ(ExcludeFromWordClouds.Items(), QStringList({"a", "able"}));
}

TEST_F(SettingsRegistry, ModuleSetsAloneTouchNothingElse)
{
    Put(Misc, QStringLiteral("Other"), QStringLiteral("kept"));
    WriteAll();
    // The set is created after the full write, so it is missing from the first dump and must
    // appear in the second.
    GlobalReferenceSets->New(QStringLiteral("Mine"))->Add(QStringLiteral("Nave's Topical Bible"));
    const QStringList before = Dump();
    // Both changes belong to other groups. If the module set write carried them along, they would
    // appear as lines outside Reference Sets.
    LastBibleVerse = 99;
    ClearMRUs = true;
    WriteAll({lxssModuleSets});
    // Taking away the earlier lines leaves those that are new or changed, since a changed value
    // gives a different line.
    QStringList after = Dump();
    for (const QString &line : before)
        after.removeOne(line);
    for (const QString &line : after)
        EXPECT_TRUE(line.startsWith(QStringLiteral("Software\\Lectrix\\Reference Sets|"))) << qPrintable(line);
    // Guards against an empty pass: with no new lines the loop above would check nothing.
    EXPECT_FALSE(after.isEmpty());
}

TEST_F(SettingsRegistry, EmptyModuleSetCollectionRemovesItsSection)
{
    GlobalReferenceSets->New(QStringLiteral("Mine"));
    WriteAll({lxssModuleSets});
    EXPECT_TRUE(TRzRegIniFile(LectrixKey).SectionExists(QStringLiteral("Reference Sets")));
    // The section was there a moment ago, so its absence at the end is the work of writing the
    // empty collection.
    GlobalReferenceSets->Clear();
    WriteAll({lxssModuleSets});
    EXPECT_FALSE(TRzRegIniFile(LectrixKey).SectionExists(QStringLiteral("Reference Sets")));
}

TEST_F(SettingsRegistry, ModuleShortcutsComeBackAndTheLastOneGoneRemovesTheirSection)
{
    const QString section = QStringLiteral("Module Shortcuts");
    GlobalCustomShortcuts._Add_ByAbbreviation(TShortCut(scCtrl | 'M'), csaModule, QStringLiteral("MHCC"), false);
    WriteAll({lxssModuleShortcuts});
    // An empty manager, so that the one shortcut counted below must have been read.
    GlobalCustomShortcuts = TlxCustomShortcutManager();
    ReadAll({lxssModuleShortcuts});
    ASSERT_EQ(GlobalCustomShortcuts.Count(), 1);
    EXPECT_EQ(GlobalCustomShortcuts.GetItem(0).ModuleAbbreviation(), QStringLiteral("MHCC"));

    // Other groups leave the shortcuts as they are.
    GlobalCustomShortcuts.Delete(0);
    // The list is empty by now, but only a write that includes the shortcuts group may remove
    // their section.
    WriteAll({lxssModuleSets});
    EXPECT_TRUE(TRzRegIniFile(LectrixKey).SectionExists(section));
    WriteAll({lxssModuleShortcuts});
    EXPECT_FALSE(TRzRegIniFile(LectrixKey).SectionExists(section));
    GlobalCustomShortcuts._Add_ByAbbreviation(TShortCut(scCtrl | 'N'), csaModule, QStringLiteral("Nave"), false);
    ReadAll({lxssModuleShortcuts});
    EXPECT_EQ(GlobalCustomShortcuts.Count(), 1) << "a missing section leaves the list as it was";
}

TEST_F(SettingsRegistry, ClearingSearchHistoriesErasesThemAtTheEnd)
{
    Put(QStringLiteral("MRUs"), QStringLiteral("Search0"), QStringLiteral("love"));
    // The first write runs without the flag and keeps the section, which ties its later removal to
    // ClearMRUs.
    WriteAll();
    EXPECT_TRUE(TRzRegIniFile(LectrixKey).SectionExists(QStringLiteral("MRUs")));
    ClearMRUs = true;
    WriteAll();
    EXPECT_FALSE(TRzRegIniFile(LectrixKey).SectionExists(QStringLiteral("MRUs")));
}

TEST_F(SettingsRegistry, AFailedWriteLeavesTheStoredSettingsAndReachesTheCaller)
{
    LastBibleVerse = 1000;
    WriteAll();
    const QByteArray saved = [&] {
        QFile file(UserFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    LastBibleVerse = 2000;
    {
        // The fault lives only in this block, so it is over before the file is read again. It is
        // declared before the store and therefore outlasts it, covering the store's destructor as
        // well.
        TLXAtomicFileFault diskFull(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("registry.ini"), 10);
        TRzRegIniFile store(LectrixKey);
        EXPECT_THROW(WriteSettings(store, {lxssAll}), ERegistryException);
    }
    QFile file(UserFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: a failed write may leave neither the new 2000 nor a partly written
    // file.
    EXPECT_EQ(file.readAll(), saved);
}

TEST_F(SettingsRegistry, IntegersOverMigratedTextStayText)
{
    // Migrated values are text, as the INI migration test shows. Such text is read as a number,
    // and writing an integer over it keeps the string type: 12 is stored as "12".
    Put(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"), QStringLiteral("31102"));
    ReadAll();
    EXPECT_EQ(LastBibleVerse, 31102);
    LastBibleVerse = 12;
    WriteAll();
    const auto raw = Raw(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"));
    EXPECT_EQ(raw->Type, TLXRegValueType::String);
    EXPECT_EQ(raw->Text, QStringLiteral("12"));
}

TEST_F(SettingsRegistry, OlderIniFileIsMigratedOnce)
{
    // Covers the odd lines of an INI file: one without a name, which is skipped, and Formula=a=b,
    // which is split at the first equals sign only.
    const QString iniFile =
        Folder.write(QStringLiteral("settings"), "[Misc]\r\nShowQuickStart=0\r\n=no name\r\n"
                                                 "Formula=a=b\r\n[Bible Text]\r\nLastBibleVerse=77\r\n");
    {
        TRzRegIniFile store(iniFile, ptIniFile);
        // The store object is switched in place: it was opened on the INI file and points to the
        // registry key afterwards, so the same object can be read from at once.
        OpenSettingsRegistry(store);
        EXPECT_EQ(store.PathType(), ptRegistry);
        EXPECT_EQ(store.Path(), LectrixKey);
        ReadSettings(store, {lxssAll});
    }
    EXPECT_FALSE(ShowQuickStart);
    EXPECT_EQ(LastBibleVerse, 77);
    EXPECT_EQ(Raw(Misc, QStringLiteral("ShowQuickStart"))->Type, TLXRegValueType::String);
    EXPECT_EQ(Raw(Misc, QStringLiteral("Formula"))->Text, QStringLiteral("a=b"));
    EXPECT_FALSE(Raw(Misc, QString()));
    EXPECT_EQ(Raw(Misc, QStringLiteral("MigratedSettings"))->Text, QStringLiteral("1"));

    // The file now holds other values, but MigratedSettings is already stored. Nothing is imported
    // again: ShowQuickStart stays 0 and New does not appear.
    Folder.write(QStringLiteral("settings"), "[Misc]\r\nShowQuickStart=1\r\nNew=1\r\n");
    TRzRegIniFile store(iniFile, ptIniFile);
    OpenSettingsRegistry(store);
    EXPECT_EQ(Raw(Misc, QStringLiteral("ShowQuickStart"))->Text, QStringLiteral("0"));
    EXPECT_FALSE(Raw(Misc, QStringLiteral("New")));
    EXPECT_TRUE(QFile::exists(iniFile));
}

TEST_F(SettingsRegistry, WithoutAnIniFileTheStoreJustSwitchesToTheRegistry)
{
    TRzRegIniFile store(Folder.file(QStringLiteral("settings")), ptIniFile);
    OpenSettingsRegistry(store);
    EXPECT_EQ(store.PathType(), ptRegistry);
    // The marker is not written when there was nothing to migrate.
    EXPECT_FALSE(Raw(Misc, QStringLiteral("MigratedSettings")));
}

TEST_F(SettingsRegistry, InstalledLibraryVersionFromTheMachineStore)
{
    // Without a machine file the version reads as 0. The file is written only afterwards, and the
    // second call must pick it up.
    ReadInstalledLibraryVersion();
    EXPECT_EQ(InstalledLibraryVersion.Major, 0);
    WriteMachineValues(QStringLiteral("Software\\Lectrix\\InstalledLibraryVersion"),
                       {{QStringLiteral("Major"), 9}, {QStringLiteral("Minor"), 12}});
    ReadInstalledLibraryVersion();
    EXPECT_EQ(InstalledLibraryVersion.Major, 9);
    EXPECT_EQ(InstalledLibraryVersion.Minor, 12);
}
