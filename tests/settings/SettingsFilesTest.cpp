// Settings files: their format, their groups, bad files, custom layouts, automatic backups and pruning.
#include "engine/core/ovZDecompress.h"
#include "platform/LXAtomicFile.h"
#include "platform/LXIniText.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsHost.h"
#include "settings/LXSettingsRegistry.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/settings/SettingsRoundTrip.h"

#include <QDir>
#include <QFile>

#include <cerrno>

namespace {

// The groups are spelt out because ReadSavedSections returns them one by one: a backup, which has
// lxssAll set, also reads back as this set without lxssAll itself.
const TLXSettingsSections NineGroups{lxssBookmarks,          lxssMost, lxssModuleSets, lxssModuleShortcuts,
                                     lxssBibleAbbreviations, lxssTabs, lxssLinks,      lxssModuleFileLocations,
                                     lxssCustomLayouts};

// A host with a layout store of its own.
class TLayoutHost : public ILXSettingsHost
{
public:
    explicit TLayoutHost(const QString &folder) : FFolder(folder) { SettingsHost = this; }
    ~TLayoutHost() override { SettingsHost = nullptr; }
    QString AutoSaveSettingsFolder() override { return FFolder; }
    TRzRegIniFile *LayoutStore() override { return &Layouts; }
    bool LoadDialogFolder(QFileDialog *, const QString &) override { return false; }
    void SaveDialogFolder(const QString &, const QString &) override {}
    void UpdateExclusionListsFromPanels() override {}
    void SettingsLoaded(TLXSettingsSections) override {}

    TRzRegIniFile Layouts{QStringLiteral("Software\\Lectrix\\CustomLayout")};

private:
    QString FFolder;
};

class SettingsFiles : public TSettingsTest
{
protected:
    QByteArray Bytes(const QString &fileName) const
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Cuts off the header and inflates the rest by hand, so tests can look at the stored lines
    // without going through ReadSettingsFile.
    QStringList Text(const QString &fileName) const
    {
        const QByteArray bytes = Bytes(fileName);
        const QByteArray compressed = bytes.mid(SettingsFileHeader.size());
        return IniLinesFromBytes(ZDecompressBuffer(compressed.constData(), compressed.size(), 1 << 20));
    }
    QString Message(const QString &fileName) const
    {
        try {
            ReadSettingsFile(fileName);
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }
    // A backup file with its time set.
    QString Backup(const QString &folder, const QDateTime &time, const QString &description = QStringLiteral("x"))
    {
        QDir().mkpath(folder);
        // The braces mark a file as an automatic backup and enclose its description; the number
        // after them is the DOS time. Listing and pruning pass over a name without braces.
        const QString name = QStringLiteral("%1/{%2}%3.lxsettings").arg(folder, description).arg(DosDateTime(time));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SettingsFileHeader);
        // Written out first, so that closing the file leaves its time alone.
        file.flush();
        EXPECT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        return name;
    }

    QString Backups = Folder.file(QStringLiteral("Settings Backups"));
    TLayoutHost Host{Backups};
};

} // namespace

TEST_F(SettingsFiles, AFileIsTheHeaderAndOneZlibStreamOfIniText)
{
    const QString file = Folder.file(QStringLiteral("only bookmarks.lxsettings"));
    SaveSettingsToFile({lxssBookmarks}, file);
    const QByteArray bytes = Bytes(file);
    // The bytes 0x78 0xDA are how a zlib stream made at the highest compression level begins, and
    // they follow the header with no length or other bytes between.
    ASSERT_TRUE(bytes.startsWith("Lectrix Bible Software Settings File x\xDA"));
    const QByteArray compressed = bytes.mid(SettingsFileHeader.size());
    EXPECT_TRUE(ZDecompressBuffer(compressed.constData(), compressed.size(), 1 << 20).startsWith("\xEF\xBB\xBF["));
    const QStringList lines = Text(file);
    ASSERT_GE(lines.size(), 12);
    // The first section lists each group as 0 or 1, including the ones left out, and a blank line
    // ends it.
    EXPECT_EQ(lines.mid(0, 12),
              QStringList({"[Lectrix Settings File Saved Sections]", "lxssAll=0", "lxssBookmarks=1", "lxssMost=0",
                           "lxssModuleSets=0", "lxssModuleShortcuts=0", "lxssBibleAbbreviations=0", "lxssTabs=0",
                           "lxssLinks=0", "lxssModuleFileLocations=0", "lxssCustomLayouts=0", ""}));
    EXPECT_EQ(lines[12], QStringLiteral("[Bookmarks0]"));
    EXPECT_FALSE(lines.contains(QStringLiteral("[Misc]")));
}

TEST_F(SettingsFiles, ABackupHoldsEveryGroup)
{
    AutoBackupSettings(QStringLiteral("Lectrix Startup"), Backups);
    std::vector<TAutoSettingsFileInfo> backups;
    GetAutoSettingsBackupFiles(Backups, backups, true);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(backups[0].Description, QStringLiteral("Lectrix Startup"));
    EXPECT_TRUE(QFileInfo(backups[0].FileName).fileName().startsWith(QStringLiteral("{Lectrix Startup}")));
    const QStringList lines = Text(backups[0].FileName);
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral("=1"))) << qPrintable(lines[i]);
    const std::unique_ptr<TRzRegIniFile> store = ReadSettingsFile(backups[0].FileName);
    EXPECT_EQ(ReadSavedSections(*store), NineGroups);
}

TEST_F(SettingsFiles, BackupIntoAFolderThatCannotBeMadeDoesNothing)
{
    // A plain file stands where the parent folder should be, so the backup folder cannot be
    // created. AutoBackupSettings must give up quietly and not throw.
    const QString blocker = Folder.write(QStringLiteral("blocker"), "file");
    EXPECT_NO_THROW(AutoBackupSettings(QStringLiteral("x"), blocker + QStringLiteral("/Backups")));
}

TEST_F(SettingsFiles, NineGroupsComeBackThroughAFile)
{
    // German writes a decimal comma. Under this locale the playback speed must still be stored as
    // 1.25 with a point, so that the file does not depend on the locale it was saved under.
    TLocaleOverride german{QLocale(QLocale::German, QLocale::Germany)};
    Host.Layouts.WriteString(QStringLiteral("Mine"), QStringLiteral("Title"), QStringLiteral("Mine"));
    const QStringList defaults = SettingsSnapshot(NineGroups);
    ChangeEverySetting(NineGroups);
    const QStringList changed = SettingsSnapshot(NineGroups);
    const QString file = Folder.file(QStringLiteral("all.lxsettings"));
    SaveSettingsToFile(NineGroups, file);

    RestoreDefaults();
    // This stops the test unless the changes have really been undone; otherwise the comparison
    // after the read could pass without anything coming from the file.
    ASSERT_EQ(SettingsSnapshot(NineGroups), defaults);
    const std::unique_ptr<TRzRegIniFile> store = ReadSettingsFile(file);
    EXPECT_EQ(ReadSavedSections(*store), NineGroups);
    ReadSettings(*store, NineGroups);
    const QStringList read = SettingsSnapshot(NineGroups);
    ASSERT_EQ(read.size(), changed.size());
    for (qsizetype i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], changed[i]);
    EXPECT_TRUE(Text(file).contains(QStringLiteral("SavedPlaybackSpeed=1.25")));
    EXPECT_TRUE(store->SectionExists(QStringLiteral("Layout_Mine")));
}

TEST_F(SettingsFiles, ADarkFileLoadedInTheLightProfileKeepsTheLightColours)
{
    CurrentColorStyle = cpsDark;
    TLXColorProfile::ApplyStartupDefaultColors();
    // The colour is set after the startup defaults so that it is the one in force when the file is
    // saved. 0x010203 is 1 * 65536 + 2 * 256 + 3 = 66051, the number stored under the name with
    // the _DARK suffix.
    BibleViewProperties.Colors.BackgroundColor = 0x010203;
    const QString file = Folder.file(QStringLiteral("dark.lxsettings"));
    SaveSettingsToFile({lxssMost}, file);
    EXPECT_TRUE(Text(file).contains(QStringLiteral("BackgroundColor_DARK=66051")));

    CurrentColorStyle = cpsLight;
    TLXColorProfile::ApplyStartupDefaultColors();
    // This value differs from the one in the file, so it survives the load only if dark colours
    // are not taken over while the light profile is current.
    BibleViewProperties.Colors.BackgroundColor = 0x0A0B0C;
    ReadSettings(*ReadSettingsFile(file), {lxssMost});
    EXPECT_EQ(BibleViewProperties.Colors.BackgroundColor, 0x0A0B0C);
}

TEST_F(SettingsFiles, ShortAndDamagedFilesAreRefused)
{
    const QByteArray header = SettingsFileHeader;
    // Two messages tell two stages apart. A file that is empty, ends with the header or has one
    // letter of it changed is invalid; a right header followed by bytes that do not inflate is
    // invalid or damaged. The last case keeps the first 8 bytes of a good stream, so it starts
    // well and then breaks off.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        const char *Message;
    } cases[] = {
        {"empty", {}, "Invalid settings file."},
        {"header only", header, "Invalid settings file."},
        {"another header", "Lectrix Bible Software Settings Fil_ x", "Invalid settings file."},
        {"garbage", header + "garbage that is no zlib stream", "Invalid or damaged settings file."},
        {"cut short", header + ZCompressBuffer("[Misc]\r\nA=1\r\n", 13).left(8), "Invalid or damaged settings file."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Message(Folder.write(QString::fromLatin1(c.Name), c.Bytes)), QLatin1String(c.Message)) << c.Name;
    EXPECT_FALSE(Message(Folder.file(QStringLiteral("missing"))).isEmpty());
}

TEST_F(SettingsFiles, AFileWithoutTheSavedSectionsListHoldsNoGroups)
{
    const QByteArray text = IniBytesFromLines({"[Misc]", "LineHeight=150"});
    const QString file =
        Folder.write(QStringLiteral("bare"), SettingsFileHeader + ZCompressBuffer(text.constData(), text.size()));
    // The file has a setting but no list, and the groups are taken from the list alone, so none is
    // reported.
    EXPECT_TRUE(ReadSavedSections(*ReadSettingsFile(file)).IsEmpty());
}

TEST_F(SettingsFiles, OlderFilesInTheWindowsCodePageStillRead)
{
    // The text has no byte order mark, and a lone 0xE9 before a line end is not valid UTF-8, so it
    // has to be read in the Windows code page, where 0xE9 is é.
    const QByteArray text("[Lectrix Settings File Saved Sections]\r\nlxssMost=1\r\n\r\n[Misc]\r\n"
                          "LastSearchedVersion=Caf\xE9\r\n");
    const QString file =
        Folder.write(QStringLiteral("older"), SettingsFileHeader + ZCompressBuffer(text.constData(), text.size()));
    ReadSettings(*ReadSettingsFile(file), {lxssMost});
    EXPECT_EQ(LastSearchedVersion, QString::fromUtf8("Café"));
}

TEST_F(SettingsFiles, AModuleShortcutCountFromAnywhereReadsNoMoreThanTheFileHolds)
{
    // A count of two thousand million records over two of them: the load reads the two and ends.
    const QByteArray text = IniBytesFromLines(
        {"[Lectrix Settings File Saved Sections]", "lxssModuleShortcuts=1", "[Module Shortcuts]", "Count=2147483647",
         QStringLiteral("Hotkey0=%1").arg(int(scCtrl | 'K')), "Action0=0", "Module0=KJV",
         QStringLiteral("Hotkey1=%1").arg(int(scAlt | 'Z')), "Action1=0", "Module1=Nave"});
    const QString file =
        Folder.write(QStringLiteral("crafted"), SettingsFileHeader + ZCompressBuffer(text.constData(), text.size()));
    ReadSettings(*ReadSettingsFile(file), {lxssModuleShortcuts});
    QStringList modules;
    for (int i = 0; i < GlobalCustomShortcuts.Count(); ++i)
        modules << GlobalCustomShortcuts.GetItem(i).ModuleAbbreviation();
    // Sorting makes the result independent of the order in which the manager holds the shortcuts.
    // An exact list of two also shows that no blank records were added for the missing indexes.
    modules.sort();
    EXPECT_EQ(modules, QStringList({"KJV", "Nave"}));
    GlobalCustomShortcuts = TlxCustomShortcutManager();
}

TEST_F(SettingsFiles, AFailedSaveLeavesThePreviousFile)
{
    const QString file = Folder.file(QStringLiteral("kept.lxsettings"));
    SaveSettingsToFile({lxssBookmarks}, file);
    const QByteArray before = Bytes(file);
    BookmarkTitles[0] = QStringLiteral("changed");
    {
        // The simulated full disk is confined to this block. The title was changed before it, so a
        // save that went through after all would show up as different bytes.
        TLXAtomicFileFault diskFull(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("kept.lxsettings"), 20);
        EXPECT_THROW(SaveSettingsToFile({lxssBookmarks}, file), EAtomicFileError);
    }
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(QDir(Folder.path()).entryList({QStringLiteral("*.lxtmp")}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(SettingsFiles, LoadingCustomLayoutsReplacesThemAll)
{
    Host.Layouts.WriteString(QStringLiteral("Reading"), QStringLiteral("Title"), QStringLiteral("Reading"));
    // The length is given because the data starts with a zero byte; built from the literal alone,
    // the array would be empty. In the file the three bytes are stored as the hex text 00FF10.
    Host.Layouts.WriteBinary(QStringLiteral("Reading"), QStringLiteral("DockingBin"), QByteArray("\x00\xFF\x10", 3));
    Host.Layouts.WriteBool(QStringLiteral("Reading"), QStringLiteral("Maximized"), true);
    Host.Layouts.WriteInteger(QStringLiteral("Reading"), QStringLiteral("Top"), -5);
    Host.Layouts.WriteString(QStringLiteral("Reading"), QStringLiteral("NotALayoutValue"), QStringLiteral("x"));
    const QString file = Folder.file(QStringLiteral("layouts.lxsettings"));
    SaveSettingsToFile({lxssCustomLayouts}, file);
    EXPECT_TRUE(Text(file).contains(QStringLiteral("DockingBin=00FF10")));

    // The store now holds a different layout from the file. The import must bring "Reading" back
    // and remove "Other", since it replaces the set and does not merge.
    Host.Layouts.EraseSection(QStringLiteral("Reading"));
    Host.Layouts.WriteString(QStringLiteral("Other"), QStringLiteral("Title"), QStringLiteral("Other"));
    ImportCustomLayouts(*ReadSettingsFile(file), Host.Layouts);
    EXPECT_EQ(Host.Layouts.ReadSections(), QStringList({"Reading"}));
    EXPECT_EQ(Host.Layouts.ReadBinary(QStringLiteral("Reading"), QStringLiteral("DockingBin")),
              QByteArray("\x00\xFF\x10", 3));
    EXPECT_TRUE(Host.Layouts.ReadBool(QStringLiteral("Reading"), QStringLiteral("Maximized"), false));
    EXPECT_EQ(Host.Layouts.ReadInteger(QStringLiteral("Reading"), QStringLiteral("Top"), 0), -5);
    EXPECT_FALSE(Host.Layouts.ValueExists(QStringLiteral("Reading"), QStringLiteral("NotALayoutValue")));
}

TEST_F(SettingsFiles, LayoutSectionsMustStartWithTheExactPrefix)
{
    TRzRegIniFile file(QString(), ptIniFile);
    // "[layout_b]" differs from the prefix in case alone and is still skipped. The layout's name
    // is what follows the prefix, so "[Layout_A]" is stored as "A".
    file.SetIniStrings({"[Layout_A]", "Title=A", "[layout_b]", "Title=B", "[Misc]", "Title=C"});
    ImportCustomLayouts(file, Host.Layouts);
    EXPECT_EQ(Host.Layouts.ReadSections(), QStringList({"A"}));
}

TEST_F(SettingsFiles, MsDosTimesOfBackupNames)
{
    // The high word is (2024 - 1980) * 512 + 6 * 32 + 3 = 0x58C3, and the low word is 14 * 2048 +
    // 5 * 32 + 4 = 0x70A4. Seconds are kept in steps of two, so 9 becomes 4.
    EXPECT_EQ(DosDateTime(QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9))), int32_t(0x58C370A4));
    // From 2044 on, the year reaches the top bit and the signed number turns negative, so a later
    // time can compare as smaller.
    EXPECT_LT(DosDateTime(QDateTime(QDate(2100, 1, 1), QTime(0, 0))), 0);
}

TEST_F(SettingsFiles, PruningKeepsTheLastTwoDaysAndTheFirstOfEachOlderDay)
{
    const QDate june4(2024, 6, 4);
    QStringList kept;
    for (int back = 23; back >= 0; --back) {
        const QDate day = june4.addDays(-back);
        for (int hour : {9, 12, 18}) {
            const QString name = Backup(Backups, QDateTime(day, QTime(hour, 0)));
            // The days count back from the newest backup, not from today. Days 0 and 1 keep all
            // three files, which makes 6; days 2 to 21 keep the one from 9:00, which makes 20;
            // days 22 and 23 keep nothing. Writing the oldest first puts the kept names in the
            // order of the listing.
            if (back <= 1 || (hour == 9 && back <= 21))
                kept << QFileInfo(name).fileName();
        }
    }
    const QString own = Folder.write(QStringLiteral("Settings Backups/My settings.lxsettings"), SettingsFileHeader);

    PruneAutoSettingsBackups(Backups);
    std::vector<TAutoSettingsFileInfo> left;
    GetAutoSettingsBackupFiles(Backups, left, true);
    QStringList names;
    for (const TAutoSettingsFileInfo &backup : left)
        names << QFileInfo(backup.FileName).fileName();
    EXPECT_EQ(names, kept);
    EXPECT_EQ(names.size(), 6 + 20);
    EXPECT_TRUE(QFile::exists(own));
}

TEST_F(SettingsFiles, BackupsAreListedNewestFirstOrOldestFirst)
{
    Backup(Backups, QDateTime(QDate(2024, 1, 2), QTime(10, 0)), QStringLiteral("Preferences Applied"));
    Backup(Backups, QDateTime(QDate(2024, 1, 1), QTime(10, 0)), QStringLiteral("Lectrix Startup"));
    Folder.write(QStringLiteral("Settings Backups/no braces.lxsettings"), SettingsFileHeader);
    std::vector<TAutoSettingsFileInfo> list;
    GetAutoSettingsBackupFiles(Backups, list, false);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Description, QStringLiteral("Preferences Applied"));
    EXPECT_EQ(list[0].SaveTime, QDateTime(QDate(2024, 1, 2), QTime(10, 0)));
    // The added slash shows that the folder may be given with or without one.
    GetAutoSettingsBackupFiles(Backups + u'/', list, true);
    EXPECT_EQ(list[0].Description, QStringLiteral("Lectrix Startup"));
}
