// File operations of user modules: renaming the module and its asset folder, copies written out, and the file names
// that abbreviations give.
#include "library/LXCommentaryModule.h"
#include "library/LXUserModuleFiles.h"
#include "tests/library/UserModuleTestSupport.h"
#include "tests/support/VerseRefTestBible.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Each test starts from a fresh user book with two entries, Apple at index 0 and Mango at index 1.
// Original holds the bytes read before the module opens the file, so comparing against it shows
// whether the file was changed. Module is a pointer so that a test can close it with reset and
// then read the result back from disk. It is declared last, so it is destroyed before the folder
// it works in.
class UserModuleFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TLibraryFixture fixture =
            UserBookFixture({FixtureEntry(u"Apple"_qs, {u"Red"_qs}), FixtureEntry(u"Mango"_qs, {u"Yellow"_qs})});
        Path = WriteLibraryFixture(Folder, fixture, u"NOTES.lx5book"_qs);
        Original = FileBytes(Path);
        Module = std::make_unique<TLXDictionaryModule>(Path, true);
    }

    QString InFolder(const QString &name) const { return Folder.file(name); }
    // Lists folders and hidden files as well, so a temporary file or stray asset folder left
    // behind breaks the comparison. Sorting by name gives the expected lists a fixed order.
    QStringList Entries() const
    {
        return QDir(Folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The picture inside lets a test see that a folder moved with its contents. A failed ASSERT
    // here leaves only this helper, and the calling test goes on.
    void MakeAssets(const QString &name) const
    {
        ASSERT_TRUE(QDir(Folder.path()).mkpath(name));
        Folder.write(name + u"/picture.png"_qs, "png");
    }

    TTestFolder Folder;
    QString Path;
    QByteArray Original;
    std::unique_ptr<TLXDictionaryModule> Module;
};

// Gives -1 when the file cannot be examined. Whole seconds would miss a rewrite made within the
// same second, so the nanoseconds are added: 5 s and 7 ns give 5000000007. The cast comes first to
// keep the multiplication in 64 bits.
int64_t ModifiedNanoseconds(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

TEST(ModuleFileNames, AbbreviationsGiveSafePortableNames)
{
    // Each forbidden character or control character becomes one underscore, and spaces and dots at
    // the ends are dropped. So "../x" loses its dots and turns its slash into "_x", while "C:\x"
    // has two characters replaced and gives "C__x". Accented letters stay, and a name of only dots
    // and spaces ends up empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"KJV"_qs, u"KJV"_qs},
        {u"My Notes"_qs, u"My Notes"_qs},
        {u"a:b*c?"_qs, u"a_b_c_"_qs},
        {u"<x>|\"y\""_qs, u"_x___y_"_qs},
        {u"  .hidden. "_qs, u"hidden"_qs},
        {u"tab\there"_qs, u"tab_here"_qs},
        {u"a/b"_qs, u"a_b"_qs},
        {u"../x"_qs, u"_x"_qs},
        {u"C:\\x"_qs, u"C__x"_qs},
        {u"\u00C9t\u00E9"_qs, u"\u00C9t\u00E9"_qs},
        {u"."_qs, QString()},
        {u".."_qs, QString()},
        {u" . "_qs, QString()},
        {QString(), QString()},
    };
    for (const auto &[abbreviation, name] : cases) {
        EXPECT_EQ(ModuleFileBaseName(abbreviation), name) << abbreviation.toStdString();
        // An empty base name has to give an empty folder name, not a bare "-Assets/".
        EXPECT_EQ(AssetFolderName(abbreviation), name.isEmpty() ? QString() : name + u"-Assets/"_qs);
    }
    // This check is stricter than the cleaning above: "../x" could be cleaned to "_x" but is still
    // refused because it holds a path separator, whereas "a:b" is accepted and has its colon
    // replaced. An empty result means there is no problem.
    for (const QString &refused : {u"../x"_qs, u"a/b"_qs, u"a\\b"_qs, u"."_qs, u".."_qs, u"  "_qs, QString()})
        EXPECT_FALSE(ModuleAbbreviationFileNameProblem(refused).isEmpty()) << refused.toStdString();
    for (const QString &accepted : {u"KJV"_qs, u"a:b"_qs, u"v1.2"_qs})
        EXPECT_TRUE(ModuleAbbreviationFileNameProblem(accepted).isEmpty()) << accepted.toStdString();
}

TEST_F(UserModuleFiles, RenamingToTheSameNamesTouchesNothing)
{
    // The bytes alone would not reveal a rewrite with identical content, so the modification time
    // is compared too.
    const int64_t modified = ModifiedNanoseconds(Path);
    Module->RenameModule(u"My Notes"_qs, u"NOTES"_qs);
    EXPECT_EQ(ModifiedNanoseconds(Path), modified);
    EXPECT_EQ(FileBytes(Path), Original);
    EXPECT_EQ(Entries(), QStringList{u"NOTES.lx5book"_qs});
    EXPECT_TRUE(Module->BackupFile().isEmpty());
}

TEST_F(UserModuleFiles, RenamingGivesTheFileTheNewAbbreviation)
{
    Module->RenameModule(u"Garden Notes"_qs, u"GARDEN"_qs);

    EXPECT_EQ(Entries(), QStringList{u"GARDEN.lx5book"_qs});
    EXPECT_EQ(Module->FileName(), InFolder(u"GARDEN.lx5book"_qs));
    EXPECT_EQ(Module->Title(), u"Garden Notes"_qs);
    EXPECT_EQ(Module->ShortTitle(), u"GARDEN"_qs);
    EXPECT_EQ(Module->GetEntryText(1), u"Yellow\r\n"_qs);
    EXPECT_TRUE(Module->BackupFile().isEmpty());
    EXPECT_FALSE(Module->IsReadOnly());
    // Saving after the rename shows that the module now writes to the new file; the reopened copy
    // below must contain this text.
    Module->SaveEntry(u"Orange"_qs, 1, &EnglishTestBible());
    Module.reset();
    const TLXDictionaryModule reopened(InFolder(u"GARDEN.lx5book"_qs), true);
    EXPECT_EQ(reopened.ModuleBuildType(), TModuleBuildType::mbtUserModule);
    EXPECT_EQ(reopened.Title(), u"Garden Notes"_qs);
    EXPECT_EQ(reopened.GetEntryText(1), u"Orange"_qs);
}

TEST_F(UserModuleFiles, ACaseOnlyRenameRewritesTheHeaderButKeepsTheFileName)
{
    // "NOTES" and "Notes" differ only in case, so the new short title goes into the header while
    // the file on disk keeps its old spelling.
    Module->RenameModule(u"My Notes"_qs, u"Notes"_qs);

    EXPECT_EQ(Entries(), QStringList{u"NOTES.lx5book"_qs});
    EXPECT_EQ(Module->FileName(), Path);
    EXPECT_EQ(Module->ShortTitle(), u"Notes"_qs);
    EXPECT_TRUE(Module->TestFileStillExists());
    Module.reset();
    EXPECT_EQ(TLXDictionaryModule(Path, false).ShortTitle(), u"Notes"_qs);
}

TEST_F(UserModuleFiles, AnOfficialModuleKeepsItsNames)
{
    TLibraryFixture fixture = UserBookFixture({FixtureEntry(u"Apple"_qs, {u"Red"_qs})});
    // The seed makes the module count as official. Renaming it then does nothing and throws
    // nothing.
    fixture.Seed = LXModuleHashStartOfficial;
    const QString path = WriteLibraryFixture(Folder, fixture, u"OFFICIAL.lx5book"_qs);
    const QByteArray bytes = FileBytes(path);
    TLXDictionaryModule official(path, true);

    official.RenameModule(u"Other"_qs, u"OTHER"_qs);

    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(official.Title(), u"My Notes"_qs);
    EXPECT_FALSE(QFileInfo::exists(InFolder(u"OTHER.lx5book"_qs)));
}

TEST_F(UserModuleFiles, ARenameOntoATakenNameTouchesNeitherFileNorFolder)
{
    // The lower-case name must block "GARDEN", so names are compared without regard to case.
    // "OTHER" has no module file and is blocked by its asset folder alone.
    Folder.write(u"garden.lx5book"_qs, "another module");
    MakeAssets(u"NOTES-Assets"_qs);
    MakeAssets(u"OTHER-Assets"_qs);
    const QStringList before = Entries();

    EXPECT_THROW(Module->RenameModule(u"Garden"_qs, u"GARDEN"_qs), Exception);
    EXPECT_THROW(Module->RenameModule(u"Other"_qs, u"OTHER"_qs), Exception);
    QString error;
    EXPECT_FALSE(Module->RenameAssetFolder(u"OTHER"_qs, error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // No GARDEN-Assets folder exists here; the refusal comes from the module file garden.lx5book.
    // The error was cleared first so that this call has to set it again.
    EXPECT_FALSE(Module->RenameAssetFolder(u"GARDEN"_qs, error));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(FileBytes(Path), Original);
    EXPECT_EQ(FileBytes(InFolder(u"garden.lx5book"_qs)), QByteArray("another module"));
    EXPECT_EQ(Module->ShortTitle(), u"NOTES"_qs);
    EXPECT_TRUE(Module->BackupFile().isEmpty());
}

TEST_F(UserModuleFiles, AbbreviationsThatCannotNameAFileAreRefusedBeforeAnythingChanges)
{
    MakeAssets(u"NOTES-Assets"_qs);
    const QStringList before = Entries();
    for (const QString &abbreviation : {u"../x"_qs, u"a/b"_qs, u"."_qs, u".."_qs, u"a\\b"_qs}) {
        EXPECT_THROW(Module->RenameModule(u"Title"_qs, abbreviation), Exception) << abbreviation.toStdString();
        QString error;
        EXPECT_FALSE(Module->RenameAssetFolder(abbreviation, error)) << abbreviation.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(FileBytes(Path), Original);
    // Entries sees only the test folder, so the place one level up, where "../x" would have put
    // the assets, is checked separately.
    EXPECT_TRUE(QFileInfo::exists(Folder.path() + u"/../x-Assets"_qs) == false);
}

TEST_F(UserModuleFiles, TheAssetFolderFollowsTheShortTitle)
{
    QString error;
    EXPECT_TRUE(Module->AssetPath().isEmpty());
    // With no asset folder there is nothing to move, and that counts as success.
    EXPECT_TRUE(Module->RenameAssetFolder(u"GARDEN"_qs, error));
    EXPECT_EQ(Entries(), QStringList{u"NOTES.lx5book"_qs});

    MakeAssets(u"NOTES-Assets"_qs);
    EXPECT_EQ(Module->AssetPath(), InFolder(u"NOTES-Assets/"_qs));
    EXPECT_TRUE(Module->RenameAssetFolder(u"NOTES"_qs, error));
    EXPECT_TRUE(Module->RenameAssetFolder(u"GARDEN"_qs, error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(InFolder(u"GARDEN-Assets/picture.png"_qs)));
    EXPECT_FALSE(QFileInfo::exists(InFolder(u"NOTES-Assets"_qs)));
    // The assets were moved first, so GARDEN-Assets already exists and NOTES-Assets is gone. In
    // that state the existing folder does not block the module's rename, unlike OTHER-Assets in
    // the test of taken names, where the module still had its own folder.
    Module->RenameModule(u"Garden"_qs, u"GARDEN"_qs);
    EXPECT_EQ(Module->AssetPath(), InFolder(u"GARDEN-Assets/"_qs));
    EXPECT_EQ(Entries(), (QStringList{u"GARDEN-Assets"_qs, u"GARDEN.lx5book"_qs}));
}

TEST_F(UserModuleFiles, DeletedAssetFoldersGoToTheTrash)
{
    TTestFolder dataHome;
    // Sends the trash to a temporary folder, so the test leaves the user's own trash alone.
    const TEnvOverride xdg("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QString error;
    // An empty path and a missing folder both succeed, since nothing is left to delete.
    EXPECT_TRUE(DeleteAssetFolder(QString(), error));
    EXPECT_TRUE(DeleteAssetFolder(InFolder(u"missing"_qs), error));
    MakeAssets(u"NOTES-Assets"_qs);

    EXPECT_TRUE(DeleteAssetFolder(Module->AssetPath(), error)) << error.toStdString();

    EXPECT_FALSE(QFileInfo::exists(InFolder(u"NOTES-Assets"_qs)));
    EXPECT_TRUE(QFileInfo::exists(dataHome.file(u"Trash/files/NOTES-Assets/picture.png"_qs)));
    EXPECT_TRUE(Module->AssetPath().isEmpty());
}

TEST_F(UserModuleFiles, CopiesAreByteIdenticalOrOpenAsReadOnlyUserBuilds)
{
    QBuffer plain;
    plain.open(QIODevice::WriteOnly);
    Module->CloneToStream(plain, false);
    EXPECT_EQ(plain.data(), Original);

    QBuffer readOnly;
    readOnly.open(QIODevice::WriteOnly);
    Module->CloneToStream(readOnly, true);
    // The read-only copy may differ only between the start of the module hash and the end of the
    // header; everything before and after must match the source.
    EXPECT_EQ(readOnly.data().mid(0, LXResourceHeader::ModuleHash), Original.mid(0, LXResourceHeader::ModuleHash));
    EXPECT_EQ(readOnly.data().mid(LXResourceHeader::Size), Original.mid(LXResourceHeader::Size));
    const TLXDictionaryModule copy(Folder.write(u"Copy.lx5book"_qs, readOnly.data()), true);
    EXPECT_EQ(copy.ModuleBuildType(), TModuleBuildType::mbtUserBuild);
    EXPECT_TRUE(copy.IsReadOnly());
    EXPECT_FALSE(copy.IsUserEditableReadOnlyFile());
    EXPECT_EQ(copy.GetEntryText(0), u"Red\r\n"_qs);
    EXPECT_EQ(FileBytes(Path), Original);
    EXPECT_EQ(Module->ModuleBuildType(), TModuleBuildType::mbtUserModule);

    // A module that is not a user module is copied as it is, also when a read-only copy is asked for.
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    copy.CloneToStream(again, true);
    EXPECT_EQ(again.data(), readOnly.data());
}
