// Tests of the settings store in registry mode: typed reads and writes, conversions, sections, roots and dates.
#include "platform/RzRegIniFile.h"

#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the settings store in registry mode, where a section is a key below the object's path and
// a value has a type. The fixture points the user and machine roots at files in a test folder.
// Tests write through one TRzRegIniFile and read through another, or look at the typed value in
// the TLXRegistryStore under it. Objects on the same root share that store, so a write is visible
// before UpdateFile saves it. The parameterised suite plants string, integer and binary values
// straight in the store to check conversions, and a separate test covers the day counts that stand
// for dates.
const QString LectrixKey = QStringLiteral("Software\\Lectrix");

class RzRegIniFileTest : public ::testing::Test
{
protected:
    // Both roots must be redirected before a test opens one, or it would work on other settings
    // files. Members are initialised before this body, so both paths are ready.
    RzRegIniFileTest()
    {
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, UserFile);
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, MachineFile);
    }
    ~RzRegIniFileTest() override
    {
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString());
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, QString());
    }

    // The raw value as the store keeps it.
    std::optional<TLXRegValue> Raw(const QString &section, const QString &ident) const
    {
        // Goes round TRzRegIniFile and its conversions, so a test can see the stored type. The
        // result is empty if the value is missing, so a test must write the value before it
        // dereferences the result.
        return TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser)->Value(LectrixKey + u'\\' + section, ident);
    }

    TTestFolder Folder;
    QString UserFile = Folder.file(QStringLiteral("user/registry.ini"));
    QString MachineFile = Folder.file(QStringLiteral("machine/registry.ini"));
};

TEST_F(RzRegIniFileTest, MissingValuesGiveTheDefaults)
{
    TRzRegIniFile ini(LectrixKey);
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Misc"), QStringLiteral("None"), QStringLiteral("dflt")),
              QStringLiteral("dflt"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Misc"), QStringLiteral("None"), -5), -5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Misc"), QStringLiteral("None"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Misc"), QStringLiteral("None"), false));
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Misc"), QStringLiteral("None"), 1.5), 1.5);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("Misc"), QStringLiteral("None"), when), when);
    EXPECT_EQ(ini.ReadBinary(QStringLiteral("Misc"), QStringLiteral("None"), "ab"), QByteArray("ab"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Misc"), QStringLiteral("None")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Misc")));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.LoadError().isEmpty());
}

TEST_F(RzRegIniFileTest, WrittenValuesReadBackThroughAnotherObjectAndAfterSaving)
{
    // A leap day with half a second, so the round trip has to keep the milliseconds.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58, 500));
    {
        TRzRegIniFile ini(LectrixKey);
        ini.WriteString(QStringLiteral("Misc"), QStringLiteral("LastSearchedVersion"), QStringLiteral("KJV"));
        ini.WriteInteger(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"), 26046);
        ini.WriteBool(QStringLiteral("Misc"), QStringLiteral("ShowQuickStart"), false);
        ini.WriteFloat(QStringLiteral("Misc"), QStringLiteral("SavedPlaybackSpeed"), 1.25);
        ini.WriteDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), when);
        ini.WriteBinary(QStringLiteral("CustomLayout\\Mine"), QStringLiteral("DockingBin"), QByteArray("\0\1\2", 3));

        // This object has the same path in another case and opens before the save, so it finds the
        // value only if both share one store and names ignore case.
        TRzRegIniFile other(QStringLiteral("software\\LECTRIX"));
        EXPECT_EQ(other.ReadString(QStringLiteral("misc"), QStringLiteral("lastsearchedversion"), QString()),
                  QStringLiteral("KJV"));
        ini.UpdateFile();
    }
    EXPECT_TRUE(QFile::exists(UserFile));
    TRzRegIniFile ini(LectrixKey);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Bible Text"), QStringLiteral("LastBibleVerse"), 0), 26046);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Misc"), QStringLiteral("ShowQuickStart"), true));
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("Misc"), QStringLiteral("SavedPlaybackSpeed"), 0), 1.25);
    EXPECT_EQ(ini.ReadDate(QStringLiteral("Update Check"), QStringLiteral("LastUpdateCheckDate"), QDateTime()), when);
    EXPECT_EQ(ini.ReadBinary(QStringLiteral("CustomLayout\\Mine"), QStringLiteral("DockingBin")),
              QByteArray("\0\1\2", 3));
}

TEST_F(RzRegIniFileTest, ValuesKeepTheRegistryTypes)
{
    TRzRegIniFile ini(LectrixKey);
    ini.WriteBool(QStringLiteral("Misc"), QStringLiteral("On"), true);
    ini.WriteBool(QStringLiteral("Misc"), QStringLiteral("Off"), false);
    ini.WriteInteger(QStringLiteral("Misc"), QStringLiteral("Number"), 12);
    ini.WriteFloat(QStringLiteral("Misc"), QStringLiteral("Float"), 2.0);
    EXPECT_TRUE(*Raw(QStringLiteral("Misc"), QStringLiteral("On")) == TLXRegValue::FromString(QStringLiteral("1")));
    EXPECT_TRUE(*Raw(QStringLiteral("Misc"), QStringLiteral("Off")) == TLXRegValue::FromString(QStringLiteral("0")));
    EXPECT_TRUE(*Raw(QStringLiteral("Misc"), QStringLiteral("Number")) == TLXRegValue::FromInteger(12));
    const auto raw = Raw(QStringLiteral("Misc"), QStringLiteral("Float"));
    EXPECT_EQ(raw->Type, TLXRegValueType::Binary);
    // The eight bytes of the double, lowest first: 2.0 is 4000000000000000 in hex, so the 40 comes
    // last.
    EXPECT_EQ(raw->Bytes, QByteArray::fromHex("0000000000000040"));

    // An integer written over a string value (as the settings migration leaves them) stays text.
    ini.WriteString(QStringLiteral("Misc"), QStringLiteral("Migrated"), QStringLiteral("3"));
    ini.WriteInteger(QStringLiteral("Misc"), QStringLiteral("Migrated"), 4);
    EXPECT_TRUE(*Raw(QStringLiteral("Misc"), QStringLiteral("Migrated")) ==
                TLXRegValue::FromString(QStringLiteral("4")));
}

// One stored value and what the typed reads must give for it. A result equal to the default of the
// read, such as -1 or dflt, means that the value could not be converted.
struct TConversionCase
{
    const char *Name;
    TLXRegValue Stored;
    QString AsString;
    int32_t AsInteger;
    // False proves a conversion, but true is also the default of that read: WordText gets it by
    // falling back, DecimalText because 42 is not zero.
    bool AsBool;
    double AsFloat;
};

// GoogleTest finds this by argument lookup in the namespace of the type and shows the name;
// without it a failed case would be printed as raw bytes.
void PrintTo(const TConversionCase &testCase, std::ostream *out)
{
    *out << testCase.Name;
}

class RzRegIniFileConversionTest : public RzRegIniFileTest, public ::testing::WithParamInterface<TConversionCase>
{
};

// Defaults in every read below: "dflt", -1, true and -1.5.
TEST_P(RzRegIniFileConversionTest, ReadsConvertOrFallBackToTheDefault)
{
    const TConversionCase &c = GetParam();
    // Writing to the store directly skips the type rules of the writers, so the case keeps exactly
    // its own type. Nothing is saved; the object below sees the value because it uses the same
    // store.
    TLXRegistryStore::OpenRoot(TLXRegistryRoot::CurrentUser)
        ->SetValue(LectrixKey + QStringLiteral("\\S"), QStringLiteral("V"), c.Stored);
    TRzRegIniFile ini(LectrixKey);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("dflt")), c.AsString);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("V"), -1), c.AsInteger);
    EXPECT_EQ(ini.ReadBool(QStringLiteral("S"), QStringLiteral("V"), true), c.AsBool);
    EXPECT_EQ(ini.ReadFloat(QStringLiteral("S"), QStringLiteral("V"), -1.5), c.AsFloat);
    EXPECT_EQ(ini.ReadBinary(QStringLiteral("S"), QStringLiteral("V"), "d"),
              c.Stored.Type == TLXRegValueType::Binary ? c.Stored.Bytes : QByteArray("d"));
}

// The same text may suit one type and not another. $1F is 31 as an integer, 16 + 15, but no float;
// 1.75 is a float but no integer, and ReadBool then falls back as well. Eight bytes are read as a
// float, lowest byte first, so 000000000000f83f is 1.5, while four bytes give the default. The
// last argument names the tests, so the names must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RzRegIniFileConversionTest,
    ::testing::Values(TConversionCase{"DecimalText", TLXRegValue::FromString(QStringLiteral("42")),
                                      QStringLiteral("42"), 42, true, 42},
                      TConversionCase{"ZeroText", TLXRegValue::FromString(QStringLiteral("0")), QStringLiteral("0"), 0,
                                      false, 0},
                      TConversionCase{"NegativeText", TLXRegValue::FromString(QStringLiteral("-7")),
                                      QStringLiteral("-7"), -7, true, -7},
                      TConversionCase{"HexText", TLXRegValue::FromString(QStringLiteral("$1F")), QStringLiteral("$1F"),
                                      31, true, -1.5},
                      TConversionCase{"WordText", TLXRegValue::FromString(QStringLiteral("True")),
                                      QStringLiteral("True"), -1, true, -1.5},
                      TConversionCase{"EmptyText", TLXRegValue::FromString(QString()), QString(), -1, true, -1.5},
                      TConversionCase{"FloatText", TLXRegValue::FromString(QStringLiteral("1.75")),
                                      QStringLiteral("1.75"), -1, true, 1.75},
                      TConversionCase{"Integer", TLXRegValue::FromInteger(-9), QStringLiteral("-9"), -9, true, -9},
                      TConversionCase{"IntegerZero", TLXRegValue::FromInteger(0), QStringLiteral("0"), 0, false, 0},
                      TConversionCase{"EightBytes", TLXRegValue::FromBinary(QByteArray::fromHex("000000000000f83f")),
                                      QStringLiteral("dflt"), -1, true, 1.5},
                      TConversionCase{"FourBytes", TLXRegValue::FromBinary(QByteArray::fromHex("01000000")),
                                      QStringLiteral("dflt"), -1, true, -1.5}),
    [](const ::testing::TestParamInfo<TConversionCase> &paramInfo) { return std::string(paramInfo.param.Name); });

TEST_F(RzRegIniFileTest, SectionsAreKeysBelowThePath)
{
    TRzRegIniFile ini(LectrixKey);
    ini.WriteString(QStringLiteral("Misc"), QStringLiteral("B"), QStringLiteral("2"));
    ini.WriteString(QStringLiteral("Misc"), QStringLiteral("A"), QStringLiteral("1=one"));
    ini.WriteInteger(QStringLiteral("Misc"), QStringLiteral("C"), 3);
    ini.WriteBinary(QStringLiteral("Misc"), QStringLiteral("D"), "x");
    ini.WriteString(QStringLiteral("CustomLayout\\Study"), QStringLiteral("Title"), QStringLiteral("Study"));
    ini.WriteString(QStringLiteral("CustomLayout\\Reading"), QStringLiteral("Title"), QStringLiteral("Reading"));

    // Values come in the order of writing, but sections are sorted: CustomLayout precedes Misc
    // though it was written later. A nested path is listed by its first part, and the binary D
    // appears with nothing after its equals sign.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("MISC")), (QStringList{"B", "A", "C", "D"}));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Misc")), (QStringList{"B=2", "A=1=one", "C=3", "D="}));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"CustomLayout", "Misc"}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("customlayout")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("CustomLayout\\Study")));

    // A store on a deeper path sees the nested sections as its own.
    TRzRegIniFile layouts(LectrixKey + QStringLiteral("\\CustomLayout"));
    EXPECT_EQ(layouts.ReadSections(), (QStringList{"Reading", "Study"}));
    EXPECT_EQ(layouts.ReadString(QStringLiteral("Study"), QStringLiteral("Title"), QString()), QStringLiteral("Study"));

    ini.DeleteKey(QStringLiteral("Misc"), QStringLiteral("a"));
    // Deleting a missing value or, further down, erasing a missing section must not raise.
    ini.DeleteKey(QStringLiteral("Misc"), QStringLiteral("not there"));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Misc")), (QStringList{"B", "C", "D"}));
    layouts.EraseSection(QStringLiteral("Study"));
    EXPECT_EQ(layouts.ReadSections(), QStringList{"Reading"});
    ini.EraseSection(QStringLiteral("CustomLayout"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("CustomLayout\\Reading")));
    EXPECT_EQ(ini.ReadSections(), QStringList{"Misc"});
    ini.EraseSection(QStringLiteral("Not there"));
}

TEST_F(RzRegIniFileTest, BinaryStreamsStartAtTheStreamPosition)
{
    TRzRegIniFile ini(LectrixKey);
    QBuffer source;
    source.setData("headerDOCKING");
    source.open(QIODevice::ReadOnly);
    source.seek(6);
    ini.WriteBinaryStream(QStringLiteral("Layout"), QStringLiteral("DockingBin"), source);

    QBuffer target;
    target.open(QIODevice::WriteOnly);
    target.write("> ");
    // Seven bytes were stored, as the source stood after the six letters of header. They go to the
    // current position of the target, behind the two characters already there, and a missing value
    // counts as 0.
    EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Layout"), QStringLiteral("DockingBin"), target), 7);
    EXPECT_EQ(target.data(), QByteArray("> DOCKING"));
    EXPECT_EQ(ini.ReadBinaryStream(QStringLiteral("Layout"), QStringLiteral("Missing"), target), 0);
}

TEST_F(RzRegIniFileTest, TheMachineRootIsReadOnly)
{
    // A store file as it stands on disk. A backslash in a key is doubled in the file and again in
    // the C++ literal, hence four. The mark i: stands for an integer, and #END closes the file.
    const QByteArray machine = "#LXREG 1\n[Software\\\\Lectrix\\\\InstalledLibraryVersion]\nMajor=i:8\nMinor=i:2\n"
                               "#END\n";
    QDir().mkpath(Folder.file(QStringLiteral("machine")));
    Folder.write(QStringLiteral("machine/registry.ini"), machine);

    TRzRegIniFile ini(QStringLiteral("Software\\Lectrix"), rkLocalMachine);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("InstalledLibraryVersion"), QStringLiteral("Major"), 0), 8);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("InstalledLibraryVersion"), QStringLiteral("Minor"), 0), 2);
    EXPECT_THROW(ini.WriteInteger(QStringLiteral("InstalledLibraryVersion"), QStringLiteral("Major"), 9),
                 ERegistryException);
    EXPECT_THROW(ini.EraseSection(QStringLiteral("InstalledLibraryVersion")), ERegistryException);
    // Must do nothing on the read-only root: it neither raises nor changes the file, which is
    // compared byte for byte at the end.
    ini.UpdateFile();

    ini.SetRegKey(rkCurrentUser);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("InstalledLibraryVersion"), QStringLiteral("Major")));
    ini.SetRegKey(rkLocalMachine);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("InstalledLibraryVersion"), QStringLiteral("Major"), 0), 8);
    QFile file(MachineFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), machine);
}

TEST_F(RzRegIniFileTest, ADamagedUserFileIsReportedThroughTheStore)
{
    QDir().mkpath(Folder.file(QStringLiteral("user")));
    // The text breaks off without the #END line, and the store takes it as damaged. Opening must
    // not raise: the file is moved aside with .corrupt added to its name, and LoadError reports
    // that.
    Folder.write(QStringLiteral("user/registry.ini"), "#LXREG 1\n[Misc]\nGlobalZoomPct71=i:1");
    TRzRegIniFile ini(LectrixKey);
    EXPECT_TRUE(ini.LoadError().contains(QStringLiteral("has been renamed to")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Misc"), QStringLiteral("GlobalZoomPct71"), 5), 5);
    EXPECT_TRUE(QFile::exists(UserFile + QStringLiteral(".corrupt")));
}

struct TDayCountCase
{
    double Days;
    QDateTime Date;
};

// Day 0 is midnight on 30 December 1899. The whole part picks the day and the size of the fraction
// the time, also below zero: -1.25 goes back one day to 29 December and then forward a quarter to
// 06:00, where plain arithmetic would give 18:00 on the 28th.
TEST(DayCountTest, ConvertsBothWays)
{
    const TDayCountCase cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},   {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))}, {45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
    };
    for (const TDayCountCase &c : cases) {
        EXPECT_EQ(DayCountToDateTime(c.Days), c.Date) << c.Days;
        EXPECT_DOUBLE_EQ(DateTimeToDayCount(c.Date), c.Days) << c.Days;
    }
    // Rounding to the millisecond may carry into the next day.
    EXPECT_EQ(DayCountToDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    // Valid days run from -693593, 1 January of year 1, to 2958465, the last day of year 9999. One
    // day beyond either end gives an invalid date, as do NaN and infinity.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -693594.0, 2958466.0, 1e300})
        EXPECT_FALSE(DayCountToDateTime(bad).isValid()) << bad;
}

// The values fail for different reasons: Text is a string, which is not parsed as a date in this
// mode, Short has four bytes instead of eight, and NaN and 1e12 are complete doubles that name no
// date.
TEST_F(RzRegIniFileTest, DatesThatCannotBeReadGiveTheDefault)
{
    TRzRegIniFile ini(LectrixKey);
    const QDateTime fallback(QDate(2020, 1, 2), QTime(3, 4));
    ini.WriteString(QStringLiteral("Update Check"), QStringLiteral("Text"), QStringLiteral("2024-01-01"));
    ini.WriteFloat(QStringLiteral("Update Check"), QStringLiteral("NaN"), std::nan(""));
    ini.WriteFloat(QStringLiteral("Update Check"), QStringLiteral("Huge"), 1e12);
    ini.WriteBinary(QStringLiteral("Update Check"), QStringLiteral("Short"), "1234");
    for (const char *name : {"Text", "NaN", "Huge", "Short"})
        EXPECT_EQ(ini.ReadDate(QStringLiteral("Update Check"), QString::fromLatin1(name), fallback), fallback) << name;
}

} // namespace
