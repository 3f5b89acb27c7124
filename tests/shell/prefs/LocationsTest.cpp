// The "Module File Locations" page on the fake main window, each case on a user of its own: the rows and their second
// lines, every button with its messages (drive types from the seam), and the move of the highlighting and schedule
// files between two folders that each hold them, for Yes, No, Cancel, a refused trash and a damaged new file.
#include "engine/core/LXModuleLocations.h"
#include "library/LXDictionaryModule.h"
#include "library/LXModules.h"
#include "platform/RzRegIniFile.h"
#include "readingplans/ReadingSchedule.h"
#include "render/text/BibleHighlighter.h"
#include "settings/LXSettings.h"
#include "shell/prefs/LXDriveType.h"
#include "shell/prefs/lxDlg_Prefs.h"
#include "tests/support/LibraryFixture.h"
#include "tests/support/UserEnvironment.h"
#include "tests/support/VerseRefTestBible.h"
#include "tests/support/doubles/FakeMain.h"
#include "tests/support/doubles/FakeViewers.h"
#include "uikit/LXFileManager.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Both names are bare file names. The folder strings in these tests end in a slash, so FolderA +
// HighlightName is already a full path.
const QString HighlightName = QString::fromLatin1(HighlightingFileName);
const QString ScheduleName = QString::fromLatin1(ScheduleFileName);

// A file that cannot be opened gives an empty array, the same result as an empty file, so tests
// that care whether a file is there ask QFile::exists separately.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether another open of the file can take its exclusive lock (it cannot while the program holds it).
bool LockedByProgram(const QString &path)
{
    // An flock lock belongs to the open file description, not to the process, so this second open
    // competes with the program's own handle even though both live in the test process. A
    // process-wide record lock from fcntl would not show up this way.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A missing file counts as not locked, so a true result also proves that the file exists.
    if (handle < 0)
        return false;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of hanging the test, and
    // other errors do not count as held. errno is read here, before close can change it. If the
    // probe does get the lock, closing the handle gives it back.
    const bool locked = ::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(handle);
    return locked;
}

// A highlighting file holding one highlighted word of the module key at the verse.
void WriteHighlights(const QString &fileName, const QString &key, int verse)
{
    // A separate highlighter does the writing, so the file can be prepared without touching
    // GlobalBibleHighlighter.
    TBibleHighlighter highlighter(QStringLiteral("Writer"));
    highlighter.SetFileName(fileName);
    TBHHighlightProperties yellow;
    yellow.BackColorRGB = 0x00ffff;
    // The word's span id carries the verse before the key, the reverse of the parameter order: key
    // KJV and verse 1 give lx_vw_1_KJV_0. HighlightsOf later looks for the same key and verse.
    highlighter.SetHighlightingFromSelection(QStringLiteral("<span id=\"lx_vw_%1_%2_0\">w</span>").arg(verse).arg(key),
                                             yellow, TBHReplacements{hbReplaceAll});
    highlighter.WriteToFile();
}

// A schedule file holding one plan of the title.
void WriteSchedule(const QString &fileName, const QString &title)
{
    // The schedule is local, so preparing a file leaves the global ReadingSchedule as it was.
    TReadingSchedule schedule;
    schedule.SetFileName(fileName);
    TReadingPlan *plan = schedule.NewPlan();
    // Plans without days are not stored.
    plan->InitByDayReadings({TVerseRangeList{{1, 3}}}, EnglishTestBible());
    // The title is the mark by which PlanTitles later tells which folder's schedule is loaded.
    plan->SetTitle(title);
    schedule.SaveToFile();
}

// The fixture drives the real preferences dialog without a user: hooks answer message boxes and
// folder dialogs from queues, report drive types from a map and record what was shown. GoogleTest
// builds a new fixture object for each test, but the module locations, highlighter, schedule and
// hooks are global, so SetUp and TearDown must reset them.
class PrefsLocationsTest : public ::testing::Test
{
protected:
    // One test also calls this in the middle of its body, after TearDown, so it must work more
    // than once on the same object. It does not empty Requests, Answers, Chosen or Shown; a test
    // that repeats it has to reset the ones it uses.
    void SetUp() override
    {
        InitSettingsDefaults();
        // The panels are members of this fixture and are only lent to Main.
        Main.BiblePanel = &Bible;
        Main.CommentPanel = &Comment;
        Main.DictPanel = &Dict;
        Owner = std::make_unique<QWidget>();
        SetPrefsDialogOwner(Owner.get());
        // Each request is recorded before it is answered, so Requests holds the boxes in the order
        // they appeared. Scripted answers are used up from the front.
        SetMessageBoxHook([this](const TovMessageBoxRequest &request) {
            Requests.push_back(request);
            if (!Answers.empty()) {
                const QMessageBox::StandardButton answer = Answers.front();
                Answers.pop_front();
                return answer;
            }
            // With no scripted answer left, a question that offers Yes gets Yes and a plain notice
            // gets Ok. A test with Answers = {No} that is asked twice therefore answers No, then
            // Yes.
            return request.Buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        SetFileDialogHook([this](QFileDialog &dialog) {
            FolderDialogStarts.append(dialog.directory().absolutePath());
            // An empty result stands for a cancelled dialog. Once the queue is used up, a dialog
            // that opens again after a refused folder is cancelled, which ends the exchange.
            if (Chosen.empty())
                return QString();
            const QString chosen = Chosen.front();
            Chosen.pop_front();
            return chosen;
        });
        SetDriveTypeHook([this](const QString &path) {
            // cleanPath drops the trailing slash, so "/x/usb/" and "/x/usb" find the same entry.
            // Keys put into DriveTypes must therefore be in cleaned form. A path without an entry
            // counts as a fixed drive.
            const auto found = DriveTypes.find(QDir::cleanPath(path));
            return found == DriveTypes.end() ? TLXDriveType::Fixed : found->second;
        });
        // The request to show a folder is only recorded, so no file manager window opens during
        // the test.
        SetFileManagerHook([this](TFileManagerShow, const QString &path) { Shown.append(path); });
        Default = TLXModuleLocations::DefaultUserModulePath();
        FolderA = User.Folder.path() + QStringLiteral("/Folder A/");
        FolderB = User.Folder.path() + QStringLiteral("/Folder B/");
        for (const QString &folder : {Default, FolderA, FolderB})
            QDir().mkpath(folder);
        // The list is global and may still hold folders from an earlier test. After the refill the
        // rows are fixed: 0 is Default, 1 is FolderA and 2 is FolderB, and the tests address them
        // by these numbers.
        ModuleLocations->Clear();
        for (const QString &folder : {Default, FolderA, FolderB})
            ModuleLocations->Add(folder);
        // FolderA is the data folder at the start of each test, which leaves row 2 as the target
        // for a move.
        ModuleLocations->SetHighlighterFileLocationIndex(1);
    }
    void TearDown() override
    {
        // The dialog goes first, while its owner and the hooks are still in place. The owner
        // widget itself is destroyed later, with the fixture's members or when SetUp replaces it.
        FreePrefsDialog();
        SetPrefsDialogOwner(nullptr);
        // The hooks capture this fixture, or locals of Run, by reference, so they must be cleared
        // before the fixture is destroyed.
        SetModalFormHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetFileDialogHook(nullptr);
        SetDriveTypeHook(nullptr);
        SetFileManagerHook(nullptr);
        // Tests that need a highlighter create it with new and leave it to this line; for the
        // others the pointer is null and delete does nothing. Setting it to null afterwards keeps
        // a second TearDown in the same test from deleting it twice.
        delete GlobalBibleHighlighter;
        GlobalBibleHighlighter = nullptr;
        // The schedule is a global object, not a pointer, so it cannot be deleted. It is detached
        // from its file name first and emptied afterwards.
        ReadingSchedule.SetFileName(QString());
        ReadingSchedule.Clear();
        InitSettingsDefaults();
    }

    // Opens the dialog at the page and runs the script in place of the user; returns the modal result.
    int Run(const std::function<int(TDlgPrefs &)> &script)
    {
        // The hook takes the place of the modal loop, and what the script returns is handed back
        // as the modal result. It borrows script by reference, so it is meant for this one call;
        // the next Run or TearDown replaces it.
        SetModalFormHook([&](TovForm_Base &form) {
            // The script is written for the preferences dialog only. If another form is run
            // modally meanwhile, it is cancelled instead of being handed to the script.
            auto *prefs = qobject_cast<TDlgPrefs *>(&form);
            if (!prefs)
                return int(mrCancel);
            // The form has to be really shown, because isVisible on a child widget is true only
            // while its parents are visible too.
            prefs->show();
            prefs->OpenPage(ppModuleFileLocations);
            const int result = script(*prefs);
            prefs->hide();
            return result;
        });
        return GetPrefsDialog()->Execute();
    }
    // The data files in folder A (in use, held) and B, with different contents.
    void HoldDataFilesInA()
    {
        // The contents identify their folder: KJV at verse 1 and "Plan A" come from A, WEB at
        // verse 2 and "Plan B" come from B. After a move, the loaded data shows which file won and
        // whether the two were mixed.
        WriteHighlights(FolderA + HighlightName, QStringLiteral("KJV"), 1);
        WriteHighlights(FolderB + HighlightName, QStringLiteral("WEB"), 2);
        WriteSchedule(FolderA + ScheduleName, QStringLiteral("Plan A"));
        WriteSchedule(FolderB + ScheduleName, QStringLiteral("Plan B"));
        GlobalBibleHighlighter = new TBibleHighlighter(QStringLiteral("Default Highlighter"));
        // An empty returned text means success. Opening through the startup path, rather than just
        // setting a file name, is what makes the program hold the file.
        ASSERT_TRUE(GlobalBibleHighlighter->OpenAtStartup(FolderA + HighlightName).isEmpty());
        ASSERT_TRUE(OpenReadingScheduleFile(ReadingSchedule, FolderA).isEmpty());
        // The move tests mean something only if the program holds both files, so this is checked
        // before they go on. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_TRUE(LockedByProgram(FolderA + HighlightName));
        ASSERT_TRUE(LockedByProgram(FolderA + ScheduleName));
    }
    // Marks folder B as the data-file folder and presses OK; returns the modal result.
    int MoveDataToB()
    {
        // The highlighter button only marks row 2 in the dialog; the files move when OK applies
        // the edit. The result is mrOk after a successful move and mrNone if the dialog stays
        // open.
        return Run([](TDlgPrefs &prefs) {
            prefs.RzRankListBoxModulePaths->setCurrentRow(2);
            prefs.ButtonLocationHighlighter->click();
            prefs.OKBtn->click();
            return prefs.ModalResult();
        });
    }
    bool HighlightsOf(const QString &key, int verse) const
    {
        return GlobalBibleHighlighter->ContainsMarkup(key, verse);
    }
    QString PlanTitles() const
    {
        // The titles are joined in schedule order, so one comparison covers both count and
        // content: "Plan A" means a single plan, while a merge of both files would give "Plan
        // A,Plan B".
        QStringList titles;
        for (int index = 0; index < ReadingSchedule.PlanCount(); ++index)
            titles.append(ReadingSchedule.Plan(index)->Title());
        return titles.join(u',');
    }
    QStringList Texts() const
    {
        // Comparing this list as a whole checks the wording, the order and the number of boxes at
        // once.
        QStringList texts;
        for (const TovMessageBoxRequest &request : Requests)
            texts.append(request.Text);
        return texts;
    }
    QString TrashFolder() const
    {
        // This is the home trash of the freedesktop.org layout, where trashed files lie in
        // Trash/files below the user's data folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/");
    }
    // The trash refuses every file: a plain file stands where its folder would be.
    void RefuseTrash() const
    {
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir().mkpath(trash);
        // An existing trash folder must go first, since a directory cannot be opened as a file for
        // writing.
        QDir(trash + QStringLiteral("/Trash")).removeRecursively();
        QFile file(trash + QStringLiteral("/Trash"));
        // Opening for writing creates the empty file, and it stays when the QFile goes out of
        // scope. No directory can be made beneath a plain file, so Trash/files cannot come into
        // being.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Declared first, so the user environment is built before the other members and destroyed
    // after them.
    TUserEnvironment User;
    TFakeMain Main;
    TFakeBibleViewer Bible;
    TFakeCommentViewer Comment;
    TFakeDictViewer Dict;
    std::unique_ptr<QWidget> Owner;
    std::vector<TovMessageBoxRequest> Requests;
    // Replies for message boxes, taken from the front; when it is empty, the hook falls back to
    // Yes or Ok.
    std::deque<QMessageBox::StandardButton> Answers;
    // Results for folder dialogs, taken from the front; when it is empty, the dialog counts as
    // cancelled.
    std::deque<QString> Chosen;
    QStringList FolderDialogStarts;
    QStringList Shown;
    // Keyed by cleaned path without a trailing slash; folders not listed here are fixed drives.
    std::map<QString, TLXDriveType> DriveTypes;
    QString Default;
    QString FolderA;
    QString FolderB;
};

// The notice for a changed folder list. A move of the data files alone brings MovedNote instead,
// as the tests with exact message counts show.
const QString RestartNote =
    QStringLiteral("Changes to your module file locations will take effect the next time you restart Lectrix.");
// This can be the start of a longer message: when old files had to be set aside, their paths
// follow it.
const QString MovedNote = QStringLiteral("Your highlighter and schedule data has been moved to the new location.");

// --- rows

TEST_F(PrefsLocationsTest, SecondLineOfARowFollowsItsFolder)
{
    struct TCase
    {
        const char *Name;
        bool Valid;
        bool Highlighter;
        bool Writable;
        const char *Note;
        TModulePathNoteKind Kind;
    };
    // The rows fix which note wins. A vanished folder is reported as deleted even though it is
    // also not writable, so validity ranks above the read-only note. The data folder turns a
    // harmless read-only note into an error, because its files need writing.
    const TCase cases[] = {
        {"vanished data folder", false, true, true,
         "Highlighter and Reading Schedule data stored here. This location has been deleted or is unavailable.",
         TModulePathNoteKind::Error},
        {"vanished folder", false, false, false, "This location has been deleted or is unavailable.",
         TModulePathNoteKind::Error},
        {"read-only data folder", true, true, false,
         "This location is not writable but contains the highlighter and schedule data files.",
         TModulePathNoteKind::Error},
        {"read-only folder", true, false, false, "This is a read-only location.", TModulePathNoteKind::Quiet},
        {"data folder", true, true, true, "Highlighter and Reading Schedule data stored here.",
         TModulePathNoteKind::Marked},
        {"plain folder", true, false, true, "", TModulePathNoteKind::None},
    };
    for (const TCase &each : cases) {
        TModulePathInfo info;
        info.PathIsValid = each.Valid;
        info.Highlighter = each.Highlighter;
        info.Writable = each.Writable;
        // Starting from Error means that the Quiet, Marked and None rows pass only if
        // ModulePathNote really sets the kind.
        TModulePathNoteKind kind = TModulePathNoteKind::Error;
        EXPECT_EQ(ModulePathNote(info, &kind), QString::fromLatin1(each.Note)) << each.Name;
        EXPECT_EQ(kind, each.Kind) << each.Name;
    }
}

TEST_F(PrefsLocationsTest, LongFoldersAreShortenedFromTheFront)
{
    // The widths below are measured with this same font instead of being written as numbers, so
    // the test does not depend on which font is installed. The braces keep the line from being
    // read as a function declaration.
    const QFontMetrics metrics{QFont()};
    const QString path = QStringLiteral("/home/reader/Documents/Study/Lectrix User Modules/");
    EXPECT_EQ(MinimizeFolderName(path, metrics, 10000), path);
    // The limit is exactly the width of the expected text. The full path does not fit, so
    // "reader/Documents/Study" gives way to "..." while the first and last folders stay.
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/.../Lectrix User Modules/"));
    EXPECT_EQ(MinimizeFolderName(path, metrics, width), QStringLiteral("/home/.../Lectrix User Modules/"));
    // Here not even the last folder fits behind "/home/...", so the leading folder is given up as
    // well and the text begins with the dots.
    const QString narrow = MinimizeFolderName(path, metrics, metrics.horizontalAdvance(QStringLiteral("/home/...")));
    EXPECT_TRUE(narrow.startsWith(QStringLiteral("..."))) << narrow.toStdString();
    // A 10,000-character folder name is shortened without trouble.
    const QString huge = u'/' + QString(10000, u'x') + u'/';
    EXPECT_LE(metrics.horizontalAdvance(MinimizeFolderName(huge, metrics, 300)), 300);
}

TEST_F(PrefsLocationsTest, PageShowsTheFoldersInOrderWithTheDataFolderAndItsButtons)
{
    // The folder is deleted after SetUp has listed it, which turns row 2 into a location that no
    // longer exists.
    QDir(FolderB).removeRecursively();
    Main.HasModuleLoadErrors = true;
    // Scripts return an int, so they use EXPECT checks; the ASSERT macros return without a value
    // and compile only in functions returning void.
    Run([&](TDlgPrefs &prefs) {
        EXPECT_EQ(prefs.PageTitle(), QStringLiteral("Module File Locations"));
        QListWidget *list = prefs.RzRankListBoxModulePaths;
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(1)->text(), FolderA);
        EXPECT_TRUE(prefs.RzURLLabelModuleErrorLog->isVisible());
        EXPECT_EQ(ModulePathNote(prefs.ModulePathInfoList[1]),
                  QStringLiteral("Highlighter and Reading Schedule data stored here."));
        EXPECT_EQ(ModulePathNote(prefs.ModulePathInfoList[2]),
                  QStringLiteral("This location has been deleted or is unavailable."));
        // Checked before the script has selected a row.
        EXPECT_FALSE(prefs.ButtonLocationRemove->isEnabled());
        list->setCurrentRow(0);
        // The first row cannot move up, but it can move down and can become the data folder.
        EXPECT_FALSE(prefs.ActionLocationUp->isEnabled());
        EXPECT_TRUE(prefs.ActionLocationDown->isEnabled());
        EXPECT_TRUE(prefs.ButtonLocationHighlighter->isEnabled());
        list->setCurrentRow(1);
        EXPECT_FALSE(prefs.ButtonLocationHighlighter->isEnabled());
        // Only the end of the tooltip is compared, so the reason for the disabled button may
        // follow other text.
        EXPECT_TRUE(prefs.ButtonLocationHighlighter->toolTip().endsWith(
            QStringLiteral("The selected location is already the highlighter and schedule data file location.")));
        list->setCurrentRow(2);
        // Row 2 is both the last row and the vanished folder: the first rules out moving down, the
        // second rules out showing it or moving data to it.
        EXPECT_FALSE(prefs.ActionLocationDown->isEnabled());
        EXPECT_FALSE(prefs.ActionLocationShow->isEnabled());
        EXPECT_TRUE(prefs.ButtonLocationHighlighter->toolTip().endsWith(
            QStringLiteral("The highlighter and schedule data file cannot be moved to this location.")));
        // Back to a folder that exists, because triggering a disabled action does nothing and the
        // hook would record no path.
        list->setCurrentRow(0);
        prefs.ActionLocationShow->trigger();
        prefs.RzURLLabelModuleErrorLog->hide();
        return int(mrCancel);
    });
    EXPECT_EQ(Shown, QStringList{Default});
    EXPECT_TRUE(Requests.empty());
}

// --- buttons

TEST_F(PrefsLocationsTest, AddingAFolderWarnsByDriveTypeAndRefusesWhatItMust)
{
    // The new folders are named without a trailing slash, as a folder dialog returns them; the
    // same strings serve as keys in DriveTypes.
    const QString usb = User.Folder.path() + QStringLiteral("/usb");
    const QString network = User.Folder.path() + QStringLiteral("/net");
    const QString disc = User.Folder.path() + QStringLiteral("/disc");
    const QString plain = User.Folder.path() + QStringLiteral("/plain \"quoted\"");
    const QString twoLines = User.Folder.path() + QStringLiteral("/two\nlines");
    for (const QString &folder : {usb, network, disc, plain, twoLines})
        QDir().mkpath(folder);
    // The quoted and the two-line folder are left out on purpose, so they count as fixed drives
    // and should be added without a question.
    DriveTypes = {{usb, TLXDriveType::Removable}, {network, TLXDriveType::Remote}, {disc, TLXDriveType::Optical}};
    struct TCase
    {
        const char *Name;
        std::vector<QString> Chosen;
        std::vector<QMessageBox::StandardButton> Answers;
        // An empty message means that no box may appear at all.
        QString Message;
        bool Added;
    };
    // The listed folder is offered as "Folder A" without its slash and must still be recognised as
    // row 1. The removable drive is answered No and the network and optical drives Yes, so a
    // warning is seen both to stop and to allow the addition. The missing folder is followed by an
    // empty queue, which cancels any further dialog.
    const std::vector<TCase> cases = {
        {"cancelled", {}, {}, {}, false},
        {"folder already listed", {FolderA.chopped(1)}, {}, {}, false},
        {"program's module folder",
         {TLXModuleLocations::AppModulePath()},
         {},
         QStringLiteral("You cannot add the application installed modules folder because it is always the first "
                        "folder Lectrix scans for modules."),
         false},
        {"not a folder, then cancelled",
         {User.Folder.path() + QStringLiteral("/missing")},
         {},
         QStringLiteral("Please select a folder location. If you are trying to use a library location, you must select "
                        "a folder within the library."),
         false},
        {"removable, No",
         {usb},
         {QMessageBox::No},
         QStringLiteral("You have selected a removable drive. Lectrix can use this location, but you should be careful "
                        "not to remove the device while Lectrix is running.\n\nAre you sure you want to add this "
                        "location?"),
         false},
        {"network, Yes",
         {network},
         {QMessageBox::Yes},
         QStringLiteral("You have selected a location on a network. Lectrix can use this location to read and edit "
                        "modules, but performance depends on the quality and speed of the network.\n\nAre you sure you "
                        "want to add this location?"),
         true},
        {"optical, Yes",
         {disc},
         {QMessageBox::Yes},
         QStringLiteral("You have selected an optical media drive. Loading modules from this location may adversely "
                        "affect performance in Lectrix and is not recommended.\n\nAre you sure you want to add this "
                        "location?"),
         true},
        {"fixed drive with a quoted name", {plain}, {}, {}, true},
        {"a name of two lines", {twoLines}, {}, {}, true},
    };
    for (const TCase &each : cases) {
        Requests.clear();
        // assign replaces the whole queue, so a choice or answer left unused by one case cannot
        // leak into the next.
        Chosen.assign(each.Chosen.begin(), each.Chosen.end());
        Answers.assign(each.Answers.begin(), each.Answers.end());
        Run([&](TDlgPrefs &prefs) {
            // Row 0 is selected so that the folder dialog has a known starting point, which is
            // checked after the loop.
            prefs.RzRankListBoxModulePaths->setCurrentRow(0);
            prefs.ButtonLocationAdd->click();
            const int rows = prefs.RzRankListBoxModulePaths->count();
            // Three folders come from SetUp, so a successful addition gives four rows, with the
            // new one last at index 3.
            EXPECT_EQ(rows, each.Added ? 4 : 3) << each.Name;
            EXPECT_EQ(prefs.ModulePathsModified, each.Added) << each.Name;
            if (each.Added) {
                EXPECT_EQ(prefs.RzRankListBoxModulePaths->currentRow(), 3) << each.Name;
                // A line break in a folder name must not reach the row's text. The real path is
                // therefore read from ModulePathInfoList, where it is kept unchanged apart from
                // the added slash.
                EXPECT_FALSE(prefs.RzRankListBoxModulePaths->item(3)->text().contains(u'\n')) << each.Name;
                EXPECT_EQ(prefs.ModulePathInfoList.back().Path, each.Chosen.front() + u'/') << each.Name;
            } else if (!each.Chosen.empty() && each.Chosen.front() == FolderA.chopped(1)) {
                // Choosing a listed folder adds nothing but moves the selection to its existing
                // row.
                EXPECT_EQ(prefs.RzRankListBoxModulePaths->currentRow(), 1) << each.Name;
            }
            // Cancel drops the edit without asking, so the next case starts again from three
            // folders.
            prefs.CancelBtn->click();
            return prefs.ModalResult();
        });
        EXPECT_EQ(Texts(), each.Message.isEmpty() ? QStringList() : QStringList{each.Message}) << each.Name;
        EXPECT_EQ(ModuleLocations->Count(), 3) << each.Name;
    }
    // The folder dialog starts in the selected folder.
    EXPECT_EQ(QDir(FolderDialogStarts.front()), QDir(Default));
}

TEST_F(PrefsLocationsTest, RemovingKeepsTheDefaultFolderAndHandsItTheDataFiles)
{
    Run([&](TDlgPrefs &prefs) {
        // Row 0 is the default folder: the click brings a notice, and the list stays unmodified.
        prefs.RzRankListBoxModulePaths->setCurrentRow(0);
        prefs.ButtonLocationRemove->click();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->count(), 3);
        EXPECT_FALSE(prefs.ModulePathsModified);
        // Row 1 is FolderA, the current data folder. Removing it hands the mark to the default
        // folder, so a data folder is still set.
        prefs.RzRankListBoxModulePaths->setCurrentRow(1);
        prefs.ButtonLocationRemove->click();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->count(), 2);
        EXPECT_TRUE(prefs.ModulePathInfoList[0].Highlighter);
        prefs.OKBtn->click();
        return prefs.ModalResult();
    });
    // The refusal and the restart notice are the only boxes. No data files are held in this test,
    // so no question about moving them comes up.
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Buttons, QMessageBox::Ok | QMessageBox::Help);
    EXPECT_TRUE(Requests[0].Text.startsWith(
        QStringLiteral("This is the default user module location and cannot be removed from the location list.")));
    EXPECT_EQ(Requests[1].Text, RestartNote);
    EXPECT_EQ(ModuleLocations->Count(), 2);
    EXPECT_EQ(ModuleLocations->HighlighterFilePath(), Default);
    // Stored at once.
    EXPECT_EQ(Main.GetRzRegIniFilePrefs()->ReadString(QStringLiteral("ModulePaths"), QStringLiteral("HighlightPath"),
                                                      QString()),
              Default);
}

TEST_F(PrefsLocationsTest, RemovingAFolderOfOpenModulesAsksFirst)
{
    TLibraryFixture fixture;
    fixture.ShortTitle = QStringLiteral("MyNotes");
    fixture.InternalID = QStringLiteral("MyNotes");
    fixture.Entries = {FixtureEntry(QStringLiteral("Alpha"), {QStringLiteral("first")})};
    QFile file(FolderB + QStringLiteral("MyNotes.lx8book"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BuildLibraryFixture(fixture));
    // Closed before the module opens the file, so that the whole content is on disk.
    file.close();
    auto book = std::make_unique<TLXDictionaryModule>(file.fileName(), true);
    // The global list receives a plain pointer while the unique_ptr stays the owner. The entry has
    // to be taken out again before book goes out of scope, which the pop_back after Run does.
    BookModules.push_back(book.get());
    // The first click is answered No and leaves three rows; the second is answered Yes and leaves
    // two.
    Answers = {QMessageBox::No, QMessageBox::Yes};
    Run([&](TDlgPrefs &prefs) {
        prefs.RzRankListBoxModulePaths->setCurrentRow(2);
        prefs.ButtonLocationRemove->click();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->count(), 3);
        EXPECT_FALSE(prefs.ModulePathsModified);
        prefs.ButtonLocationRemove->click();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->count(), 2);
        prefs.CancelBtn->click();
        return prefs.ModalResult();
    });
    BookModules.pop_back();
    const QString question =
        QStringLiteral("This location contains the resource modules listed below. If you remove this location, these "
                       "modules will not be loaded the next time Lectrix starts. Are you sure you want to remove this "
                       "location?\n\nMyNotes");
    // The question comes twice and nothing else does, since Cancel drops the removal and so brings
    // no restart notice.
    EXPECT_EQ(Texts(), (QStringList{question, question}));
}

TEST_F(PrefsLocationsTest, ReorderingOnlyAsksForARestart)
{
    Run([&](TDlgPrefs &prefs) {
        // The order goes from Default, A, B to Default, B, A, and the selection follows the moved
        // folder to row 1.
        prefs.RzRankListBoxModulePaths->setCurrentRow(2);
        prefs.ActionLocationUp->trigger();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->currentRow(), 1);
        EXPECT_TRUE(prefs.ModulePathsModified);
        // Applying clears the modified flag, so the check after the drag proves that the drag
        // itself sets it again.
        prefs.ButtonApply->click();
        EXPECT_FALSE(prefs.ModulePathsModified);
        // A row dragged to the top.
        QAbstractItemModel *rows = prefs.RzRankListBoxModulePaths->model();
        // The move goes through the list's model, as a drag would, and not through the buttons.
        // Row 2 goes to the top: Default, B, A becomes A, Default, B.
        EXPECT_TRUE(rows->moveRow(QModelIndex(), 2, QModelIndex(), 0));
        EXPECT_TRUE(prefs.ModulePathsModified);
        prefs.ButtonApply->click();
        // Nothing is left unsaved after the second Apply, so closing asks no question and the two
        // restart notices are the only boxes.
        return int(mrCancel);
    });
    EXPECT_EQ(Texts(), (QStringList{RestartNote, RestartNote}));
    EXPECT_EQ(ModuleLocations->UserPath(0), FolderA);
    EXPECT_EQ(ModuleLocations->UserPath(2), FolderB);
    // FolderA went from index 1 to 2 and then to 0. The data folder follows the path, not the row
    // number.
    EXPECT_EQ(ModuleLocations->HighlighterFilePath(), FolderA);
    // One update for each of the two Apply clicks.
    EXPECT_EQ(Main.Log.Count(QStringLiteral("UpdateScheduleStatus")), 2);
}

// A folder whose name differs from a listed one only in letter case is another folder: added and applied, both stay.
TEST_F(PrefsLocationsTest, FolderDifferingOnlyInCaseIsKeptBesideTheListedOne)
{
    // On a case-sensitive file system, "folder a" and "Folder A" are two directories. If names
    // were compared without regard to case, row 1 would be selected and nothing added.
    const QString lower = User.Folder.path() + QStringLiteral("/folder a/");
    QDir().mkpath(lower);
    Chosen = {lower.chopped(1)};
    Run([&](TDlgPrefs &prefs) {
        prefs.ButtonLocationAdd->click();
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->count(), 4);
        EXPECT_EQ(prefs.RzRankListBoxModulePaths->currentRow(), 3);
        prefs.ButtonApply->click();
        return int(mrCancel);
    });
    // An ASSERT, because reading UserPath(3) below makes sense only if a fourth folder exists.
    ASSERT_EQ(ModuleLocations->Count(), 4);
    EXPECT_EQ(ModuleLocations->UserPath(1), FolderA);
    EXPECT_EQ(ModuleLocations->UserPath(3), lower);
    EXPECT_EQ(ModuleLocations->HighlighterFilePath(), FolderA);
}

TEST_F(PrefsLocationsTest, MovingTheDataFolderToARemovableDriveIsNotRecommended)
{
    // FolderB ends in a slash, so it is cleaned to match the form in which the hook looks paths
    // up.
    DriveTypes = {{QDir::cleanPath(FolderB), TLXDriveType::Removable}};
    // Only the first click is answered from here. The second finds the queue empty and gets the
    // hook's Yes.
    Answers = {QMessageBox::No};
    Run([&](TDlgPrefs &prefs) {
        prefs.RzRankListBoxModulePaths->setCurrentRow(2);
        prefs.ButtonLocationHighlighter->click();
        EXPECT_FALSE(prefs.ModulePathInfoList[2].Highlighter);
        prefs.ButtonLocationHighlighter->click();
        EXPECT_TRUE(prefs.ModulePathInfoList[2].Highlighter);
        // Accepting moves the mark instead of adding a second one: row 1 loses it when row 2 gains
        // it.
        EXPECT_FALSE(prefs.ModulePathInfoList[1].Highlighter);
        prefs.CancelBtn->click();
        return prefs.ModalResult();
    });
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].DefaultButton, QMessageBox::No);
    EXPECT_TRUE(
        Requests[0].Text.endsWith(QStringLiteral("Are you sure you want to use this location? (NOT RECOMMENDED.)")));
    // Cancel dropped the edit.
    EXPECT_EQ(ModuleLocations->HighlighterFilePath(), FolderA);
}

TEST_F(PrefsLocationsTest, ClosingWithEditsAsksWhetherToSaveThem)
{
    Answers = {QMessageBox::Yes};
    Run([&](TDlgPrefs &prefs) {
        prefs.RzRankListBoxModulePaths->setCurrentRow(2);
        prefs.ActionLocationUp->trigger();
        // Returning mrCancel without clicking CancelBtn stands for closing the window with edits
        // pending. CancelBtn drops edits without a question, so the click would not reach this
        // path.
        return int(mrCancel);
    });
    // Only the first box is checked, because saving the new order may bring further notices.
    ASSERT_FALSE(Requests.empty());
    EXPECT_EQ(Requests[0].Text, QStringLiteral("Do you want to save changes to your module file locations?"));
    // Moving row 2 up puts FolderB at index 1, so finding it there proves that Yes saved the edit.
    EXPECT_EQ(ModuleLocations->UserPath(1), FolderB);
}

// --- the data files

TEST_F(PrefsLocationsTest, YesOverwritesTheNewFolderWithTheDataInUse)
{
    HoldDataFilesInA();
    Answers = {QMessageBox::Yes};
    EXPECT_EQ(MoveDataToB(), int(mrOk));
    ASSERT_EQ(Requests.size(), 2u);
    // Both answers that move data send files to the trash, so the default button is the one that
    // changes nothing.
    EXPECT_EQ(Requests[0].DefaultButton, QMessageBox::Cancel);
    EXPECT_EQ(Requests[1].Text, MovedNote);
    EXPECT_EQ(GlobalBibleHighlighter->FileName(), FolderB + HighlightName);
    // The data in use replaces the new folder's data and is not merged with it: KJV from A is
    // present, WEB from B is gone, and only "Plan A" remains.
    EXPECT_TRUE(HighlightsOf(QStringLiteral("KJV"), 1));
    EXPECT_FALSE(HighlightsOf(QStringLiteral("WEB"), 2));
    EXPECT_EQ(PlanTitles(), QStringLiteral("Plan A"));
    // The program must hold the files at their new place too, not just write them there.
    EXPECT_TRUE(LockedByProgram(FolderB + HighlightName));
    EXPECT_TRUE(LockedByProgram(FolderB + ScheduleName));
    // flock is advisory, so the file can be read here while the program holds it. The bytes on
    // disk must match the data in memory.
    EXPECT_EQ(ReadAll(FolderB + HighlightName), GlobalBibleHighlighter->FileImage());
    EXPECT_FALSE(QFile::exists(FolderA + HighlightName));
    EXPECT_FALSE(QFile::exists(FolderA + ScheduleName));
    // The new folder's own files went to the trash.
    EXPECT_TRUE(QFile::exists(TrashFolder() + HighlightName));
    EXPECT_TRUE(QFile::exists(TrashFolder() + ScheduleName));
    EXPECT_EQ(ModuleLocations->HighlighterFilePath(), FolderB);
}

TEST_F(PrefsLocationsTest, NoUsesTheNewFolderFilesAndSendsTheOldOnesToTheTrash)
{
    HoldDataFilesInA();
    // Read before the move, because afterwards the file is no longer in folder A.
    const QByteArray oldImage = ReadAll(FolderA + HighlightName);
    Answers = {QMessageBox::No};
    EXPECT_EQ(MoveDataToB(), int(mrOk));
    EXPECT_EQ(Texts().last(), MovedNote);
    EXPECT_TRUE(HighlightsOf(QStringLiteral("WEB"), 2));
    EXPECT_FALSE(HighlightsOf(QStringLiteral("KJV"), 1));
    EXPECT_EQ(PlanTitles(), QStringLiteral("Plan B"));
    EXPECT_TRUE(LockedByProgram(FolderB + HighlightName));
    EXPECT_TRUE(LockedByProgram(FolderB + ScheduleName));
    EXPECT_FALSE(QFile::exists(FolderA + HighlightName));
    // Both folders' files have the same name, so only the content proves that the one in the trash
    // came from folder A.
    EXPECT_EQ(ReadAll(TrashFolder() + HighlightName), oldImage);
    EXPECT_TRUE(QFile::exists(TrashFolder() + ScheduleName));
}

TEST_F(PrefsLocationsTest, NoWithARefusedTrashSetsTheOldFilesAsideInsteadOfDeletingThem)
{
    HoldDataFilesInA();
    const QByteArray oldImage = ReadAll(FolderA + HighlightName);
    // Called once the data files are in place and before the move, so only the trashing of the old
    // files fails.
    RefuseTrash();
    Answers = {QMessageBox::No};
    EXPECT_EQ(MoveDataToB(), int(mrOk));
    EXPECT_TRUE(HighlightsOf(QStringLiteral("WEB"), 2));
    // The old file stays in folder A under its name plus ".old", byte for byte, and the move
    // itself still succeeds.
    EXPECT_EQ(ReadAll(FolderA + HighlightName + QStringLiteral(".old")), oldImage);
    EXPECT_TRUE(QFile::exists(FolderA + ScheduleName + QStringLiteral(".old")));
    const QString message = Texts().last();
    // The user has to learn where the old file is, so the final notice must name its full path
    // after the usual text.
    EXPECT_TRUE(message.contains(FolderA + HighlightName + QStringLiteral(".old"))) << message.toStdString();
    EXPECT_TRUE(message.startsWith(MovedNote)) << message.toStdString();
}

TEST_F(PrefsLocationsTest, FailedMovesLeaveTheDataFilesAsTheyWereAndHeld)
{
    struct TCase
    {
        const char *Name;
        QMessageBox::StandardButton Answer;
        // Runs after both folders are filled and before the move. It may be empty, as in the
        // Cancel case, and is then skipped.
        std::function<void()> Spoil;
        QString Error;
    };
    // Each case stops the move at a different point. The damaged file matters only for No, which
    // has to read it. A refused trash stops Yes because the new folder's files would be
    // overwritten, whereas No can still set the old ones aside. For Cancel no error text is
    // expected.
    const std::vector<TCase> cases = {
        {"Cancel", QMessageBox::Cancel, {}, {}},
        {"No with a damaged new file", QMessageBox::No,
         [this] {
             QFile file(FolderB + HighlightName);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray(200, 'x'));
         },
         QStringLiteral("Invalid highlighter data file in ")},
        {"Yes with highlights that could not be read", QMessageBox::Yes, [] { GlobalBibleHighlighter->MakeReadOnly(); },
         QStringLiteral("could not be read when Lectrix started, so it cannot be written to the new location.")},
        {"Yes with a refused trash", QMessageBox::Yes, [this] { RefuseTrash(); }, QStringLiteral("Existing file \"")},
    };
    for (const TCase &each : cases) {
        SCOPED_TRACE(each.Name);
        // GoogleTest runs SetUp only once per test, so the loop resets the global state itself to
        // give each case a fresh start.
        TearDown();
        SetUp();
        // The user folder is shared by the cases, so the trash may be a real folder or the plain
        // file made by RefuseTrash. This call removes the folder, the next one the file.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"))
            .removeRecursively();
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"));
        // Data files of the previous case are still on disk, including a damaged one, so they are
        // removed before new ones are written.
        QFile::remove(FolderA + HighlightName);
        QFile::remove(FolderB + HighlightName);
        QFile::remove(FolderA + ScheduleName);
        QFile::remove(FolderB + ScheduleName);
        HoldDataFilesInA();
        if (each.Spoil)
            each.Spoil();
        // Taken after Spoil, so in the damaged case this is the damaged content, and a failed move
        // must leave even that unchanged.
        const QByteArray newImage = ReadAll(FolderB + HighlightName);
        const QByteArray oldImage = ReadAll(FolderA + HighlightName);
        Requests.clear();
        Answers = {each.Answer};
        // OK keeps the dialog open; then Cancel.
        const int result = Run([](TDlgPrefs &prefs) {
            prefs.RzRankListBoxModulePaths->setCurrentRow(2);
            prefs.ButtonLocationHighlighter->click();
            prefs.OKBtn->click();
            // OK was refused, so the dialog stays open with the mark on row 2, and the user can
            // choose again without repeating the edit.
            EXPECT_EQ(prefs.ModalResult(), int(mrNone));
            EXPECT_TRUE(prefs.ModulePathsModified);
            EXPECT_TRUE(prefs.ModulePathInfoList[2].Highlighter);
            prefs.CancelBtn->click();
            return prefs.ModalResult();
        });
        EXPECT_EQ(result, int(mrCancel));
        const QStringList texts = Texts();
        // Cancel leaves just the question; the other cases add one error box after it.
        ASSERT_EQ(texts.size(), each.Error.isEmpty() ? 1 : 2);
        if (!each.Error.isEmpty()) {
            EXPECT_TRUE(texts[1].startsWith(QStringLiteral("An error occurred while trying to move your Bible "
                                                           "highlighter or Reading Schedule data file. Module file "
                                                           "location update aborted.\n\n")));
            EXPECT_TRUE(texts[1].contains(each.Error)) << texts[1].toStdString();
        }
        // From here on the checks demand that nothing changed: file names, loaded data, locks,
        // bytes on disk and the stored data folder are as before the attempt.
        EXPECT_EQ(GlobalBibleHighlighter->FileName(), FolderA + HighlightName);
        EXPECT_EQ(ReadingSchedule.FileName(), FolderA + ScheduleName);
        EXPECT_TRUE(HighlightsOf(QStringLiteral("KJV"), 1));
        EXPECT_FALSE(HighlightsOf(QStringLiteral("WEB"), 2));
        EXPECT_EQ(PlanTitles(), QStringLiteral("Plan A"));
        EXPECT_TRUE(LockedByProgram(FolderA + HighlightName));
        EXPECT_TRUE(LockedByProgram(FolderA + ScheduleName));
        // The attempt may have opened the file in folder B, so no lock may be left behind there.
        EXPECT_FALSE(LockedByProgram(FolderB + HighlightName));
        EXPECT_EQ(ReadAll(FolderA + HighlightName), oldImage);
        EXPECT_EQ(ReadAll(FolderB + HighlightName), newImage);
        EXPECT_EQ(ModuleLocations->HighlighterFilePath(), FolderA);
        // A later save still writes the file in use.
        GlobalBibleHighlighter->WriteToFile();
        EXPECT_EQ(ReadAll(FolderA + HighlightName), oldImage);
    }
}

TEST_F(PrefsLocationsTest, DataFilesNotHeldOnlyFollowTheFolder)
{
    // Only folder B gets a highlighting file. Folder A has none and the schedule is not opened at
    // all, so the program holds neither data file.
    WriteHighlights(FolderB + HighlightName, QStringLiteral("WEB"), 2);
    GlobalBibleHighlighter = new TBibleHighlighter(QStringLiteral("Default Highlighter"));
    ASSERT_TRUE(GlobalBibleHighlighter->OpenAtStartup(FolderA + HighlightName).isEmpty());
    EXPECT_EQ(MoveDataToB(), int(mrOk));
    // Nothing was held, so nothing moved and nobody was asked.
    EXPECT_TRUE(Requests.empty());
    // The highlighter takes over the file found in the new folder and loads it, which the WEB
    // highlight confirms.
    EXPECT_EQ(GlobalBibleHighlighter->FileName(), FolderB + HighlightName);
    EXPECT_TRUE(HighlightsOf(QStringLiteral("WEB"), 2));
    // The schedule's file name follows the folder even though folder B holds no schedule file.
    EXPECT_EQ(ReadingSchedule.FileName(), FolderB + ScheduleName);
}

} // namespace
