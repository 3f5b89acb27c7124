// Tests of the user's module folders: defaults, adding, the highlighter folder, settings values, writable folders.
#include "engine/core/LXModuleLocations.h"

#include "platform/StringLists.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString Section = QStringLiteral("ModulePaths");

// Points an environment variable elsewhere for the life of the object.

// Points the user's settings at a file for the life of the object.
class TSettingsFileOverride
{
public:
    explicit TSettingsFileOverride(const QString &FileName)
    {
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, FileName);
    }
    ~TSettingsFileOverride() { TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString()); }
};

// The settings live in a test folder, and the Documents folder is one of its subfolders.
class ModuleLocationsTest : public ::testing::Test
{
protected:
    QString Make(const QString &Name) const
    {
        QDir().mkpath(Folder.file(Name));
        return Folder.file(Name) + u'/';
    }
    static QStringList Folders(const TLXModuleLocations &ML) { return QStringList(ML.begin(), ML.end()); }

    TTestFolder Settings;
    TTestFolder Folder;
    TEnvOverride Home{"HOME", QFile::encodeName(Folder.path())};
    TEnvOverride ConfigHome{"XDG_CONFIG_HOME", QFile::encodeName(Folder.file(QStringLiteral(".config")))};
    TSettingsFileOverride SettingsFile{Settings.file(QStringLiteral("registry.ini"))};
    TRzRegIniFile RegIni{QStringLiteral("Software\\Lectrix")};
};

TEST_F(ModuleLocationsTest, FoldersFollowTheProgramAndDocumentsFolders)
{
    const QString program = QCoreApplication::applicationDirPath();
    EXPECT_EQ(TLXModuleLocations::AppModulePath(), program + QStringLiteral("/Modules/"));
    EXPECT_EQ(TLXModuleLocations::LegacyV4UserModulePath(), program + QStringLiteral("/User/"));
    EXPECT_EQ(TLXModuleLocations::DefaultUserModulePath(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  QStringLiteral("/Lectrix User Modules/"));
    EXPECT_EQ(TLXModuleLocations::DefaultUserModulePath(),
              Folder.path() + QStringLiteral("/Documents/Lectrix User Modules/"));
}

TEST_F(ModuleLocationsTest, AFreshListHoldsTheDefaultFolderAndTheLegacyFolderOnlyWhenItExists)
{
    const QString legacy = TLXModuleLocations::LegacyV4UserModulePath();
    ASSERT_FALSE(QDir(legacy).exists()) << "the test needs the program folder without a User folder";
    TLXModuleLocations fresh;
    EXPECT_EQ(Folders(fresh), QStringList{TLXModuleLocations::DefaultUserModulePath()});
    EXPECT_EQ(fresh.HighlighterFileLocationIndex(), 0);
    EXPECT_EQ(fresh.HighlighterFilePath(), TLXModuleLocations::DefaultUserModulePath());

    ASSERT_TRUE(QDir().mkpath(legacy));
    TLXModuleLocations withLegacy;
    QDir().rmdir(legacy);
    EXPECT_EQ(Folders(withLegacy), (QStringList{TLXModuleLocations::DefaultUserModulePath(), legacy}));
    EXPECT_EQ(withLegacy.HighlighterFilePath(), TLXModuleLocations::DefaultUserModulePath());
}

TEST_F(ModuleLocationsTest, AddEndsFoldersWithASeparatorAndSkipsEmptyAndListedOnes)
{
    TLXModuleLocations ML;
    ML.Clear();
    ML.Add(QString());
    ML.Add(QStringLiteral("/data/Mods"));
    ML.Add(QStringLiteral("/DATA/mods/"));
    ML.Add(QStringLiteral("/data/Mods"));
    ML.Add(QStringLiteral("/other/"));
    EXPECT_EQ(Folders(ML), (QStringList{"/data/Mods/", "/other/"}));
    EXPECT_EQ(ML.Count(), 2);
    EXPECT_EQ(ML[1], QStringLiteral("/other/"));
}

TEST_F(ModuleLocationsTest, IndexChecks)
{
    TLXModuleLocations ML;
    ML.Add(QStringLiteral("/second"));
    for (int32_t bad : {-1, 2}) {
        try {
            ML.SetHighlighterFileLocationIndex(bad);
            FAIL() << bad;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Primary index %1 out of available path range.").arg(bad));
        }
        EXPECT_EQ(ML.HighlighterFileLocationIndex(), 0);
    }
    ML.SetHighlighterFileLocationIndex(1);
    EXPECT_EQ(ML.HighlighterFilePath(), QStringLiteral("/second/"));

    try {
        ML.GetUserPath(2);
        FAIL();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (2)"));
    }
    EXPECT_THROW(ML.UserPath(-1), EListError);

    ML.Clear();
    EXPECT_EQ(ML.Count(), 0);
    EXPECT_EQ(ML.HighlighterFileLocationIndex(), 0);
    EXPECT_EQ(ML.HighlighterFilePath(), QString());
    EXPECT_THROW(ML.SetHighlighterFileLocationIndex(0), Exception);
}

struct TReadCase
{
    const char *Name;
    std::optional<QString> UserPaths;
    std::optional<QString> HighlightPath;
    QStringList Expected; // "<default>" stands for the default user folder
    int32_t Index;
};

void PrintTo(const TReadCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ModuleLocationsReadTest : public ModuleLocationsTest, public ::testing::WithParamInterface<TReadCase>
{
};

TEST_P(ModuleLocationsReadTest, ReadsTheSettingsValues)
{
    const TReadCase &c = GetParam();
    if (c.UserPaths)
        RegIni.WriteString(Section, QStringLiteral("UserPaths"), *c.UserPaths);
    if (c.HighlightPath)
        RegIni.WriteString(Section, QStringLiteral("HighlightPath"), *c.HighlightPath);
    TLXModuleLocations ML;
    ML.ReadFromRegIni(RegIni, Section);
    QStringList expected = c.Expected;
    expected.replaceInStrings(QStringLiteral("<default>"), TLXModuleLocations::DefaultUserModulePath());
    EXPECT_EQ(Folders(ML), expected);
    EXPECT_EQ(ML.HighlighterFileLocationIndex(), c.Index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleLocationsReadTest,
    ::testing::Values(
        TReadCase{
            "TwoFoldersAndAThirdHighlightFolder", "/m/One,/m/Two", "/m/Three", {"/m/One/", "/m/Two/", "/m/Three/"}, 2},
        TReadCase{"HighlightFolderAmongTheFolders", "/m/One/,/m/Two/", "/M/TWO/", {"/m/One/", "/m/Two/"}, 1},
        TReadCase{"HighlightFolderWithoutSeparator", "/m/One,/m/Two", "/m/Two", {"/m/One/", "/m/Two/"}, 1},
        TReadCase{"OnlyBlanksAndCommas", " , ,,  ", "", {"<default>"}, 0},
        TReadCase{"EmptyUserPaths", "", "", {"<default>"}, 0},
        TReadCase{"OnlyCommasSeparate",
                  "/my mods/a b, /x ,\"/with,comma\",\"/q\"\"uote\"",
                  "/x/",
                  {"/my mods/a b/", " /x /", "/with,comma/", "/q\"uote/", "/x/"},
                  4},
        TReadCase{"RepeatedFolders", "/a/,/A,/b/,/a/", "/b/", {"/a/", "/b/"}, 1},
        TReadCase{"HighlightFolderNotListedAndEmpty", "/a/,/b/", "", {"/a/", "/b/"}, 0},
        TReadCase{"OnlyHighlightPathStored", std::nullopt, "/h", {"<default>", "/h/"}, 1},
        TReadCase{"NothingStored", std::nullopt, std::nullopt, {"<default>"}, 0}),
    [](const ::testing::TestParamInfo<TReadCase> &Info) { return std::string(Info.param.Name); });

TEST_F(ModuleLocationsTest, CanReadOnlyWhenBothValuesExist)
{
    TLXModuleLocations ML;
    EXPECT_FALSE(ML.CanReadFromRegIni(RegIni, Section));
    RegIni.WriteString(Section, QStringLiteral("UserPaths"), QStringLiteral("/a/"));
    EXPECT_FALSE(ML.CanReadFromRegIni(RegIni, Section));
    RegIni.WriteString(Section, QStringLiteral("highlightpath"), QString());
    EXPECT_TRUE(ML.CanReadFromRegIni(RegIni, Section));
    EXPECT_FALSE(ML.CanReadFromRegIni(RegIni, QStringLiteral("Misc")));
}

TEST_F(ModuleLocationsTest, WrittenFoldersReadBackAfterSaving)
{
    TLXModuleLocations written;
    written.Clear();
    for (const char *folder : {"/mods/plain", "/mods/with,comma", "/mods/with\"quote", "/mods/with blank"})
        written.Add(QString::fromUtf8(folder));
    written.SetHighlighterFileLocationIndex(2);
    written.WriteToRegIni(RegIni, Section);
    EXPECT_EQ(RegIni.ReadString(Section, QStringLiteral("UserPaths"), QString()),
              QStringLiteral("/mods/plain/,\"/mods/with,comma/\",\"/mods/with\"\"quote/\",/mods/with blank/"));
    EXPECT_EQ(RegIni.ReadString(Section, QStringLiteral("HighlightPath"), QString()),
              QStringLiteral("/mods/with\"quote/"));
    RegIni.UpdateFile();

    TRzRegIniFile other(QStringLiteral("Software\\Lectrix"));
    TLXModuleLocations read;
    ASSERT_TRUE(read.CanReadFromRegIni(other, Section));
    read.ReadFromRegIni(other, Section);
    EXPECT_EQ(Folders(read), Folders(written));
    EXPECT_EQ(read.HighlighterFilePath(), QStringLiteral("/mods/with\"quote/"));
}

TEST_F(ModuleLocationsTest, WritingAnEmptyListDeletesTheStoredValuesAndWritesNothing)
{
    TLXModuleLocations ML;
    ML.WriteToRegIni(RegIni, Section);
    ASSERT_TRUE(ML.CanReadFromRegIni(RegIni, Section));
    ML.Clear();
    ML.WriteToRegIni(RegIni, Section);
    EXPECT_TRUE(RegIni.ReadSection(Section).isEmpty());

    ML.WriteToRegIni(RegIni, QStringLiteral("Other"));
    EXPECT_FALSE(RegIni.SectionExists(QStringLiteral("Other")));
}

TEST_F(ModuleLocationsTest, WritableLocationsAreExistingFoldersThenTheDefaultFolder)
{
    TLXModuleLocations ML;
    ML.Clear();
    ML.Add(Folder.file(QStringLiteral("missing")));
    ML.Add(Folder.file(QStringLiteral("also/missing")));
    QStringList list{QStringLiteral("stale")};
    ML.ListWritableLocations(list);
    EXPECT_EQ(list, QStringList{TLXModuleLocations::DefaultUserModulePath()});

    const QString b = Make(QStringLiteral("b")), a = Make(QStringLiteral("a"));
    ML.Add(b);
    ML.Add(a);
    ML.Add(Folder.write(QStringLiteral("plain-file"), "x") + QStringLiteral("/below-a-file"));
    ML.ListWritableLocations(list);
    EXPECT_EQ(list, (QStringList{b, a, TLXModuleLocations::DefaultUserModulePath()}));

    // An existing default folder keeps its place in the list and is not appended again.
    const QString defaultFolder = Make(QStringLiteral("Documents/Lectrix User Modules"));
    ASSERT_EQ(defaultFolder, TLXModuleLocations::DefaultUserModulePath());
    ML.Clear();
    ML.Add(defaultFolder);
    ML.Add(b);
    ML.ListWritableLocations(list);
    EXPECT_EQ(list, (QStringList{defaultFolder, b}));
}

TEST_F(ModuleLocationsTest, TheEnumeratorWalksEveryFolderOnce)
{
    TLXModuleLocations ML;
    ML.Clear();
    auto empty = ML.GetEnumerator();
    EXPECT_EQ(empty.Index, -1);
    EXPECT_FALSE(empty.MoveNext());
    EXPECT_EQ(empty.Index, -1);

    for (const char *folder : {"/a", "/b", "/c"})
        ML.Add(QString::fromLatin1(folder));
    QStringList walked;
    for (auto e = ML.GetEnumerator(); e.MoveNext();)
        walked << e.Current();
    EXPECT_EQ(walked, (QStringList{"/a/", "/b/", "/c/"}));
    auto e = ML.GetEnumerator();
    while (e.MoveNext()) {
    }
    EXPECT_EQ(e.Index, 2);
    EXPECT_FALSE(e.MoveNext());

    QStringList ranged;
    for (const QString &folder : ML)
        ranged << folder;
    EXPECT_EQ(ranged, walked);
}

} // namespace
