// The settings store in INI mode (values as text in memory) and batches of writes in both modes.
#include "platform/LXAtomicFile.h"
#include "platform/RzRegIniFile.h"

#include "tests/support/TestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Checks the settings store when it keeps values as INI text in memory, and the batches that hold
// writes back until they are committed. The INI tests write values or load lines, then compare
// typed reads with the text that GetIniStrings returns. The batch tests work in registry mode,
// with the current user root pointed at a file in a test folder. There reads go on showing the old
// state until Commit applies the collected writes and saves them; leaving the scope without Commit
// drops them.
const QString Misc = QStringLiteral("Misc");

// Switches the default locale for a test and back.
class TLocaleOverride
{
public:
    explicit TLocaleOverride(const QLocale &Locale) { QLocale::setDefault(Locale); }
    ~TLocaleOverride() { QLocale::setDefault(FOld); }

private:
    // Being a member, it is built before the constructor body runs, so the default QLocale taken
    // here is still the one in force before the override.
    QLocale FOld;
};

} // namespace

TEST(RzRegIniFileIniMode, ValuesAreTextOfTheirOwnForm)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    EXPECT_EQ(ini.PathType(), ptIniFile);
    EXPECT_EQ(ini.Store(), nullptr);
    ini.WriteString(Misc, QStringLiteral("Text"), QString::fromUtf8("Ἐν ἀρχῇ"));
    ini.WriteInteger(Misc, QStringLiteral("Int"), -42);
    ini.WriteBool(Misc, QStringLiteral("Bool"), true);
    ini.WriteFloat(Misc, QStringLiteral("Float"), 1.25);
    ini.WriteDate(Misc, QStringLiteral("Date"), QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9)));
    ini.WriteBinary(Misc, QStringLiteral("Bin"), QByteArray("\x00\x1F\xAB", 3));
    // Each byte becomes two hex digits, so 00 1F AB gives 001FAB and keeps its leading zeros. The
    // empty last line closes the section.
    EXPECT_EQ(ini.GetIniStrings(), QStringList({"[Misc]", QString::fromUtf8("Text=Ἐν ἀρχῇ"), "Int=-42", "Bool=1",
                                                "Float=1.25", "Date=2024-06-03T14:05:09", "Bin=001FAB", ""}));

    EXPECT_EQ(ini.ReadInteger(Misc, QStringLiteral("Int"), 0), -42);
    EXPECT_TRUE(ini.ReadBool(Misc, QStringLiteral("Bool"), false));
    EXPECT_EQ(ini.ReadFloat(Misc, QStringLiteral("Float"), 0), 1.25);
    EXPECT_EQ(ini.ReadDate(Misc, QStringLiteral("Date"), {}), QDateTime(QDate(2024, 6, 3), QTime(14, 5, 9)));
    EXPECT_EQ(ini.ReadBinary(Misc, QStringLiteral("Bin")), QByteArray("\x00\x1F\xAB", 3));
    EXPECT_EQ(ini.ReadString(Misc, QStringLiteral("Int"), {}), QStringLiteral("-42"));
}

TEST(RzRegIniFileIniMode, WrongTextGivesTheDefault)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    // Int stops being a number at the letter a, 0G holds a character that is no hex digit, and ABC
    // has an odd digit count that cannot fill whole bytes. A bad value is not read in part: Int
    // gives 7, not 12.
    ini.SetIniStrings({"[Misc]", "Int=12abc", "Float=one", "Date=yesterday", "Bin=0G", "Odd=ABC"});
    EXPECT_EQ(ini.ReadInteger(Misc, QStringLiteral("Int"), 7), 7);
    EXPECT_TRUE(ini.ReadBool(Misc, QStringLiteral("Int"), true));
    EXPECT_EQ(ini.ReadFloat(Misc, QStringLiteral("Float"), 2.5), 2.5);
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(ini.ReadDate(Misc, QStringLiteral("Date"), fallback), fallback);
    EXPECT_EQ(ini.ReadBinary(Misc, QStringLiteral("Bin"), "d"), QByteArray("d"));
    EXPECT_EQ(ini.ReadBinary(Misc, QStringLiteral("Odd"), "d"), QByteArray("d"));
}

TEST(RzRegIniFileIniMode, FloatsAndDatesSurviveAGermanLocaleAndOlderLocaleFormsStillRead)
{
    TLocaleOverride german{QLocale(QLocale::German, QLocale::Germany)};
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.WriteFloat(Misc, QStringLiteral("Speed"), 1.75);
    EXPECT_EQ(ini.ReadString(Misc, QStringLiteral("Speed"), {}), QStringLiteral("1.75"));
    EXPECT_EQ(ini.ReadFloat(Misc, QStringLiteral("Speed"), 0), 1.75);

    // These are forms of the German locale: 1,5 has a decimal comma and gives 1.5, and the
    // two-digit year 24 is read as 2024. Reading them depends on the default locale set above.
    ini.SetIniStrings({"[Misc]", "Speed=1,5", "Date=03.06.2024", "DateTime=03.06.24 14:05"});
    EXPECT_EQ(ini.ReadFloat(Misc, QStringLiteral("Speed"), 0), 1.5);
    EXPECT_EQ(ini.ReadDate(Misc, QStringLiteral("Date"), {}).date(), QDate(2024, 6, 3));
    EXPECT_EQ(ini.ReadDate(Misc, QStringLiteral("DateTime"), {}), QDateTime(QDate(2024, 6, 3), QTime(14, 5)));
}

TEST(RzRegIniFileIniMode, SectionsValuesAndErasure)
{
    TRzRegIniFile ini(QString(), ptIniFile);
    ini.SetIniStrings({"[Layout_One]", "Top=1", "=nameless", "[Misc]", "A=1", "B=2"});
    EXPECT_EQ(ini.ReadSections(), QStringList({"Layout_One", "Misc"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("misc")), QStringList({"A", "B"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Layout_One")), QStringList({"Top=1", "=nameless"}));
    ini.DeleteKey(Misc, QStringLiteral("A"));
    EXPECT_FALSE(ini.ValueExists(Misc, QStringLiteral("A")));
    ini.EraseSection(QStringLiteral("LAYOUT_ONE"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Layout_One")));
    EXPECT_EQ(ini.GetIniStrings(), QStringList({"[Misc]", "B=2", ""}));
}

TEST(RzRegIniFileIniMode, IniFileIsReadWhenTheModeIsChosen)
{
    TTestFolder folder;
    // The byte E9 is é in Latin-1 but not valid UTF-8 in this place, so the text has to be decoded
    // as 8-bit text. A missing file, as below, gives no sections and no exception.
    const QString file = folder.write(QStringLiteral("settings"), "[Misc]\r\nName=Caf\xE9\r\n");
    TRzRegIniFile ini(file, ptIniFile);
    EXPECT_EQ(ini.ReadString(Misc, QStringLiteral("Name"), {}), QString::fromUtf8("Café"));

    TRzRegIniFile missing(folder.file(QStringLiteral("none")), ptIniFile);
    EXPECT_TRUE(missing.ReadSections().isEmpty());
}

class RzRegIniFileBatch : public ::testing::Test
{
protected:
    // Members are built before this body, so UserFile is ready. The redirect must come before a
    // test opens the current user root, or the test would work on another file.
    RzRegIniFileBatch() { TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, UserFile); }
    ~RzRegIniFileBatch() override { TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString()); }

    TTestFolder Folder;
    QString UserFile = Folder.file(QStringLiteral("registry.ini"));
};

TEST_F(RzRegIniFileBatch, NothingChangesUntilTheCommitWhichSaves)
{
    TRzRegIniFile ini(QStringLiteral("Software\\Lectrix"));
    ini.WriteString(Misc, QStringLiteral("Old"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("MRUs"), QStringLiteral("Search0"), QStringLiteral("love"));
    {
        TRzRegIniBatch batch(ini);
        ini.WriteString(Misc, QStringLiteral("New"), QStringLiteral("2"));
        // Old already holds a string, so the stored type has to be respected when the batch
        // applies this integer.
        ini.WriteInteger(Misc, QStringLiteral("Old"), 5);
        ini.EraseSection(QStringLiteral("MRUs"));
        EXPECT_FALSE(ini.ValueExists(Misc, QStringLiteral("New")));
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("MRUs")));
        batch.Commit();
    }
    EXPECT_EQ(ini.ReadString(Misc, QStringLiteral("New"), {}), QStringLiteral("2"));
    // The integer went over a string value and stays one.
    EXPECT_EQ(ini.Store()->Value(QStringLiteral("Software\\Lectrix\\Misc"), QStringLiteral("Old"))->Type,
              TLXRegValueType::String);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("MRUs")));
    EXPECT_FALSE(ini.Store()->Modified());
}

TEST_F(RzRegIniFileBatch, AFailureBeforeTheCommitLeavesEverythingAsItWas)
{
    TRzRegIniFile ini(QStringLiteral("Software\\Lectrix"));
    ini.WriteString(Misc, QStringLiteral("Kept"), QStringLiteral("1"));
    // Saving first clears the modified state; otherwise the last check could not tell the batch's
    // writes from this one.
    ini.UpdateFile();
    try {
        TRzRegIniBatch batch(ini);
        ini.WriteString(Misc, QStringLiteral("Kept"), QStringLiteral("2"));
        ini.DeleteKey(Misc, QStringLiteral("Kept"));
        throw Exception(QStringLiteral("failed half-way"));
    } catch (const Exception &) {
    }
    // Unwinding destroys the batch before the handler runs, and that must end batch mode, or later
    // writes would still be held back.
    EXPECT_FALSE(ini.InBatch());
    EXPECT_EQ(ini.ReadString(Misc, QStringLiteral("Kept"), {}), QStringLiteral("1"));
    EXPECT_FALSE(ini.Store()->Modified());
}

TEST_F(RzRegIniFileBatch, AFailedSaveReachesTheCaller)
{
    TRzRegIniFile ini(QStringLiteral("Software\\Lectrix"));
    ini.WriteString(Misc, QStringLiteral("Kept"), QStringLiteral("1"));
    ini.UpdateFile();
    {
        // Declared before the batch, so it is active during Commit and outlives the batch. It
        // makes writing registry.ini fail with ENOSPC.
        TLXAtomicFileFault diskFull(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("registry.ini"), 3);
        TRzRegIniBatch batch(ini);
        ini.WriteString(Misc, QStringLiteral("Kept"), QStringLiteral("2"));
        EXPECT_THROW(batch.Commit(), ERegistryException);
    }
    TRzRegIniFile other(QStringLiteral("Software\\Lectrix"));
    QFile file(UserFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the file directly shows what is on disk: the failed save left the old string,
    // written as s:1.
    EXPECT_TRUE(file.readAll().contains("Kept=s:1"));
}
