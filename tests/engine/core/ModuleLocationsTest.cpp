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

// Exercises TLXModuleLocations with the home folder and the user's settings redirected to test
// folders. A test builds a list, changes it directly or loads it through RegIni, then compares the
// folders in order together with the index that picks the highlighter folder. That index and the
// list belong together: adding, clearing and reading are checked for their effect on both. The
// round trip saves through one settings object and reads through a second, so it covers the stored
// form too.
const QString Section = QStringLiteral("ModulePaths");

// Points an environment variable elsewhere for the life of the object.

// Points the user's settings at a file for the life of the object.
class TSettingsFileOverride
{
public:
    explicit TSettingsFileOverride(const QString &fileName)
    {
        TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, fileName);
    }
    // The destructor sets an empty name, not the one in force before, so an inner override would
    // not give an outer one its file back.
    ~TSettingsFileOverride() { TLXRegistryStore::SetRootFileName(TLXRegistryRoot::CurrentUser, QString()); }
};

// The settings live in a test folder, and the Documents folder is one of its subfolders.
class ModuleLocationsTest : public ::testing::Test
{
protected:
    // Creates the folder with any missing parents and returns it with a trailing slash, the form
    // the list stores, so results compare directly.
    QString Make(const QString &name) const
    {
        QDir().mkpath(Folder.file(name));
        return Folder.file(name) + u'/';
    }
    static QStringList Folders(const TLXModuleLocations &ml) { return QStringList(ml.begin(), ml.end()); }

    // Declaration order matters: the overrides below take their paths from these two folders, and
    // RegIni is constructed after the settings file is redirected. Destruction runs in reverse, so
    // RegIni goes before the redirection ends.
    TTestFolder Settings;
    TTestFolder Folder;
    TEnvOverride Home{"HOME", QFile::encodeName(Folder.path())};
    // On Linux QStandardPaths reads user-dirs.dirs from this folder; without that file the
    // Documents folder falls back to Documents under HOME.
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
    // The check above would hold for any home folder; this one proves that the override took
    // effect.
    EXPECT_EQ(TLXModuleLocations::DefaultUserModulePath(),
              Folder.path() + QStringLiteral("/Documents/Lectrix User Modules/"));
}

TEST_F(ModuleLocationsTest, AFreshListHoldsTheDefaultFolderAndTheLegacyFolderOnlyWhenItExists)
{
    const QString legacy = TLXModuleLocations::LegacyV4UserModulePath();
    // Stops the test here, because the steps below create this folder and remove it again.
    ASSERT_FALSE(QDir(legacy).exists()) << "the test needs the program folder without a User folder";
    TLXModuleLocations fresh;
    EXPECT_EQ(Folders(fresh), QStringList{TLXModuleLocations::DefaultUserModulePath()});
    EXPECT_EQ(fresh.HighlighterFileLocationIndex(), 0);
    EXPECT_EQ(fresh.HighlighterFilePath(), TLXModuleLocations::DefaultUserModulePath());

    ASSERT_TRUE(QDir().mkpath(legacy));
    TLXModuleLocations withLegacy;
    // Removed before the checks so that a failed one leaves no folder behind. The list still holds
    // the entry, because existence was looked up at construction.
    QDir().rmdir(legacy);
    EXPECT_EQ(Folders(withLegacy), (QStringList{TLXModuleLocations::DefaultUserModulePath(), legacy}));
    EXPECT_EQ(withLegacy.HighlighterFilePath(), TLXModuleLocations::DefaultUserModulePath());
}

// Names that differ only in letter case are two folders and both stay.
TEST_F(ModuleLocationsTest, AddEndsFoldersWithASeparatorAndSkipsEmptyAndListedOnes)
{
    TLXModuleLocations ml;
    // A new list already holds the default folder, which would otherwise come first in the result.
    ml.Clear();
    ml.Add(QString());
    ml.Add(QStringLiteral("/data/Mods"));
    ml.Add(QStringLiteral("/DATA/mods/"));
    // Matches the first entry only in its stored form, with the separator added, so duplicates are
    // judged after that step.
    ml.Add(QStringLiteral("/data/Mods/"));
    ml.Add(QStringLiteral("/other/"));
    EXPECT_EQ(Folders(ml), (QStringList{"/data/Mods/", "/DATA/mods/", "/other/"}));
    EXPECT_EQ(ml.Count(), 3);
    EXPECT_EQ(ml[2], QStringLiteral("/other/"));
}

TEST_F(ModuleLocationsTest, IndexChecks)
{
    TLXModuleLocations ml;
    ml.Add(QStringLiteral("/second"));
    // The list holds the default folder and /second, so 0 and 1 are valid and these are the
    // nearest values outside.
    for (int32_t bad : {-1, 2}) {
        try {
            ml.SetHighlighterFileLocationIndex(bad);
            FAIL() << bad;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Primary index %1 out of available path range.").arg(bad));
        }
        // A rejected index leaves the previous one in place.
        EXPECT_EQ(ml.HighlighterFileLocationIndex(), 0);
    }
    ml.SetHighlighterFileLocationIndex(1);
    EXPECT_EQ(ml.HighlighterFilePath(), QStringLiteral("/second/"));

    try {
        ml.GetUserPath(2);
        FAIL();
    } catch (const EListError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (2)"));
    }
    EXPECT_THROW(ml.UserPath(-1), EListError);

    ml.Clear();
    EXPECT_EQ(ml.Count(), 0);
    EXPECT_EQ(ml.HighlighterFileLocationIndex(), 0);
    EXPECT_EQ(ml.HighlighterFilePath(), QString());
    // An empty list reports index 0 and an empty path, yet setting 0 is refused because no entry
    // has that index.
    EXPECT_THROW(ml.SetHighlighterFileLocationIndex(0), Exception);
}

struct TReadCase
{
    const char *Name;
    // No value means the setting is not written at all, which differs from writing an empty
    // string.
    std::optional<QString> UserPaths;
    std::optional<QString> HighlightPath;
    QStringList Expected; // "<default>" stands for the default user folder
    int32_t Index;
};

// gtest finds this through argument-dependent lookup, so it must stay in the namespace of
// TReadCase.
void PrintTo(const TReadCase &testCase, std::ostream *out)
{
    *out << testCase.Name;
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
    TLXModuleLocations ml;
    ml.ReadFromRegIni(RegIni, Section);
    QStringList expected = c.Expected;
    // Replaced at run time because the default folder depends on the HOME set by the fixture,
    // which does not exist yet when the cases are built.
    expected.replaceInStrings(QStringLiteral("<default>"), TLXModuleLocations::DefaultUserModulePath());
    EXPECT_EQ(Folders(ml), expected);
    EXPECT_EQ(ml.HighlighterFileLocationIndex(), c.Index);
}

// Paths split at commas only, quotes protect a comma, and a doubled quote stands for one. Blanks
// around a path are kept: " /x " becomes " /x /", so the highlight folder "/x/" counts as new and
// is appended at index 4. Duplicates go before the index is found: "/a/,/a,/b/,/a/" leaves two
// folders, with "/b/" at 1. An empty highlight path gives index 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleLocationsReadTest,
    ::testing::Values(
        TReadCase{
            "TwoFoldersAndAThirdHighlightFolder", "/m/One,/m/Two", "/m/Three", {"/m/One/", "/m/Two/", "/m/Three/"}, 2},
        TReadCase{"HighlightFolderAmongTheFolders", "/m/One/,/m/Two/", "/m/Two/", {"/m/One/", "/m/Two/"}, 1},
        TReadCase{"HighlightFolderDifferingInCase", "/m/One/,/m/Two/", "/M/TWO/", {"/m/One/", "/m/Two/", "/M/TWO/"}, 2},
        TReadCase{"HighlightFolderWithoutSeparator", "/m/One,/m/Two", "/m/Two", {"/m/One/", "/m/Two/"}, 1},
        TReadCase{"OnlyBlanksAndCommas", " , ,,  ", "", {"<default>"}, 0},
        TReadCase{"EmptyUserPaths", "", "", {"<default>"}, 0},
        TReadCase{"OnlyCommasSeparate",
                  "/my mods/a b, /x ,\"/with,comma\",\"/q\"\"uote\"",
                  "/x/",
                  {"/my mods/a b/", " /x /", "/with,comma/", "/q\"uote/", "/x/"},
                  4},
        TReadCase{"RepeatedFolders", "/a/,/a,/b/,/a/", "/b/", {"/a/", "/b/"}, 1},
        TReadCase{"FoldersDifferingInCase", "/a/,/A,/b/,/a/", "/A/", {"/a/", "/A/", "/b/"}, 1},
        TReadCase{"HighlightFolderNotListedAndEmpty", "/a/,/b/", "", {"/a/", "/b/"}, 0},
        TReadCase{"OnlyHighlightPathStored", std::nullopt, "/h", {"<default>", "/h/"}, 1},
        TReadCase{"NothingStored", std::nullopt, std::nullopt, {"<default>"}, 0}),
    [](const ::testing::TestParamInfo<TReadCase> &paramInfo) { return std::string(paramInfo.param.Name); });

TEST_F(ModuleLocationsTest, CanReadOnlyWhenBothValuesExist)
{
    TLXModuleLocations ml;
    EXPECT_FALSE(ml.CanReadFromRegIni(RegIni, Section));
    RegIni.WriteString(Section, QStringLiteral("UserPaths"), QStringLiteral("/a/"));
    EXPECT_FALSE(ml.CanReadFromRegIni(RegIni, Section));
    // The lower-case name still counts as HighlightPath, and an empty value counts as existing.
    RegIni.WriteString(Section, QStringLiteral("highlightpath"), QString());
    EXPECT_TRUE(ml.CanReadFromRegIni(RegIni, Section));
    EXPECT_FALSE(ml.CanReadFromRegIni(RegIni, QStringLiteral("Misc")));
}

TEST_F(ModuleLocationsTest, WrittenFoldersReadBackAfterSaving)
{
    TLXModuleLocations written;
    written.Clear();
    for (const char *folder : {"/mods/plain", "/mods/with,comma", "/mods/with\"quote", "/mods/with blank"})
        written.Add(QString::fromUtf8(folder));
    written.SetHighlighterFileLocationIndex(2);
    written.WriteToRegIni(RegIni, Section);
    // Only entries with a comma or a quote are quoted, and a blank alone needs none. The single
    // HighlightPath value below is stored without quoting.
    EXPECT_EQ(RegIni.ReadString(Section, QStringLiteral("UserPaths"), QString()),
              QStringLiteral("/mods/plain/,\"/mods/with,comma/\",\"/mods/with\"\"quote/\",/mods/with blank/"));
    EXPECT_EQ(RegIni.ReadString(Section, QStringLiteral("HighlightPath"), QString()),
              QStringLiteral("/mods/with\"quote/"));
    // Saves the values before a second settings object opens the same key.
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
    TLXModuleLocations ml;
    // Stores the default folder first, so that the deletion below has something to delete.
    ml.WriteToRegIni(RegIni, Section);
    ASSERT_TRUE(ml.CanReadFromRegIni(RegIni, Section));
    ml.Clear();
    ml.WriteToRegIni(RegIni, Section);
    EXPECT_TRUE(RegIni.ReadSection(Section).isEmpty());

    ml.WriteToRegIni(RegIni, QStringLiteral("Other"));
    EXPECT_FALSE(RegIni.SectionExists(QStringLiteral("Other")));
}

TEST_F(ModuleLocationsTest, WritableLocationsAreExistingFoldersThenTheDefaultFolder)
{
    TLXModuleLocations ml;
    ml.Clear();
    ml.Add(Folder.file(QStringLiteral("missing")));
    ml.Add(Folder.file(QStringLiteral("also/missing")));
    // The old entry must vanish, since the call replaces the contents of the list it is given.
    QStringList list{QStringLiteral("stale")};
    ml.ListWritableLocations(list);
    // Missing folders are dropped, but the default folder is listed although nothing has created
    // it yet.
    EXPECT_EQ(list, QStringList{TLXModuleLocations::DefaultUserModulePath()});

    // Added as b before a to show that the list order is kept and not sorted.
    const QString b = Make(QStringLiteral("b")), a = Make(QStringLiteral("a"));
    ml.Add(b);
    ml.Add(a);
    // A path below a regular file cannot be an existing folder, so it is left out.
    ml.Add(Folder.write(QStringLiteral("plain-file"), "x") + QStringLiteral("/below-a-file"));
    ml.ListWritableLocations(list);
    EXPECT_EQ(list, (QStringList{b, a, TLXModuleLocations::DefaultUserModulePath()}));

    // An existing default folder keeps its place in the list and is not appended again.
    const QString defaultFolder = Make(QStringLiteral("Documents/Lectrix User Modules"));
    // Guards the next check, which needs the created folder to be the very string that the default
    // path yields.
    ASSERT_EQ(defaultFolder, TLXModuleLocations::DefaultUserModulePath());
    ml.Clear();
    ml.Add(defaultFolder);
    ml.Add(b);
    ml.ListWritableLocations(list);
    EXPECT_EQ(list, (QStringList{defaultFolder, b}));
}

TEST_F(ModuleLocationsTest, TheEnumeratorWalksEveryFolderOnce)
{
    TLXModuleLocations ml;
    ml.Clear();
    auto empty = ml.GetEnumerator();
    // The index starts before the first folder, so MoveNext must be called before Current.
    EXPECT_EQ(empty.Index, -1);
    EXPECT_FALSE(empty.MoveNext());
    EXPECT_EQ(empty.Index, -1);

    for (const char *folder : {"/a", "/b", "/c"})
        ml.Add(QString::fromLatin1(folder));
    QStringList walked;
    for (auto e = ml.GetEnumerator(); e.MoveNext();)
        walked << e.Current();
    EXPECT_EQ(walked, (QStringList{"/a/", "/b/", "/c/"}));
    auto e = ml.GetEnumerator();
    while (e.MoveNext()) {
    }
    // The failed last step leaves the index on the final folder, 2 for three folders, and further
    // calls keep returning false.
    EXPECT_EQ(e.Index, 2);
    EXPECT_FALSE(e.MoveNext());

    QStringList ranged;
    for (const QString &folder : ml)
        ranged << folder;
    EXPECT_EQ(ranged, walked);
}

} // namespace
