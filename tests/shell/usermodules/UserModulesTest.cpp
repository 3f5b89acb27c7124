// The user-module commands in the running program on a user of its own: creating the first commentary and a book,
// renaming with everything that follows the module, a rename whose file cannot be rewritten, deleting to the trash,
// the print body, maintenance refused while editing, both imports of older note formats, and input given during a
// build.
#include "authoring/editor/LXEditorCodeView.h"
#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "authoring/windows/lxForm_ModuleMaintenance.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleLocations.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LXModules.h"
#include "panels/lxDlg_AddMultipleBookEntries.h"
#include "panels/lxDlg_NewBookEntry.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "platform/Exception.h"
#include "platform/LXAtomicFile.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXDesktopRescue.h"
#include "shell/LXUserModuleCommands.h"
#include "tests/shell/frame/FrameFixture.h"
#include "tests/shell/modal/XDesktop.h"
#include "tests/support/OldModuleWriters.h"
#include "tests/support/SurfaceWarnings.h"
#include "tests/support/doubles/FakeEditor.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

// Answers the windows the user-module commands open modally: the name dialog is filled and its OK pressed as the
// user would, the import explanation answered, and a maintenance window only noted.
class TModalAnswers
{
public:
    TModalAnswers()
    {
        FPrevious = SetModalFormHook([this](TovForm_Base &form) { return Answer(form); });
    }
    ~TModalAnswers() { SetModalFormHook(FPrevious); }
    TModalAnswers(const TModalAnswers &) = delete;
    TModalAnswers &operator=(const TModalAnswers &) = delete;

    QString Title;
    QString Abbreviation;
    bool KeepProposals = false;
    int WarnResult = mrOk;
    bool NoShowAgain = false;
    // Captions of the windows in the order they opened; what the name dialog said about the old module.
    QStringList Captions;
    QString OldNameLine;
    bool LocationShown = false;
    TLXDictionaryModule *Maintained = nullptr;
    // The titles "Add multiple entries..." of a new book entry gives; none: the new entry dialog is cancelled.
    QStringList NewEntryTitles;

private:
    int Answer(TovForm_Base &form)
    {
        Captions.append(form.windowTitle());
        if (auto *names = qobject_cast<TImportNameDlg *>(&form)) {
            names->show();
            OldNameLine = names->LabelOldName->text();
            LocationShown = !names->NoLocationPick();
            if (!KeepProposals) {
                names->EditNewName->setText(Title);
                names->EditNewAbbreviation->setText(Abbreviation);
            }
            names->OKBtnClick();
            const int result = names->ModalResult();
            names->hide();
            return result == mrOk ? mrOk : mrCancel;
        }
        if (qobject_cast<TFormNewBookEntry *>(&form))
            return NewEntryTitles.isEmpty() ? int(mrCancel) : TFormNewBookEntry::AddMultipleResult;
        if (auto *many = qobject_cast<TFormAddMultipleBookEntries *>(&form)) {
            many->show();
            many->PlusMemo1->setPlainText(NewEntryTitles.join(u'\n'));
            many->OKBtn->click();
            many->hide();
            return many->ModalResult();
        }
        if (auto *warn = qobject_cast<TFormWarnInfo *>(&form)) {
            warn->CheckBoxNoShowAgain->setChecked(NoShowAgain);
            return WarnResult;
        }
        if (auto *maintenance = qobject_cast<TFormModuleMaintenance *>(&form))
            Maintained = &maintenance->MaintainedModule();
        return mrCancel;
    }

    TovModalFormHook FPrevious;
};

// Watches the program's build progress window: how often it showed, whether the main window was disabled while it
// showed, its last pass and whether it was centred on the main window.
class TBuildWindowWatch : public QObject
{
public:
    explicit TBuildWindowWatch(TMain *main) : FMain(main)
    {
        if (FormImportProgress)
            FormImportProgress->installEventFilter(this);
    }
    ~TBuildWindowWatch() override
    {
        if (FormImportProgress)
            FormImportProgress->removeEventFilter(this);
    }
    TBuildWindowWatch(const TBuildWindowWatch &) = delete;
    TBuildWindowWatch &operator=(const TBuildWindowWatch &) = delete;

    int Shown = 0;
    int HiddenWithMainDisabled = 0;
    QStringList Passes;
    bool Centred = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Seen before the window itself: at its hide the other windows are still disabled.
        if (event->spontaneous() || watched != FormImportProgress)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Show) {
            ++Shown;
        } else if (event->type() == QEvent::Hide) {
            if (!FMain->isEnabled())
                ++HiddenWithMainDisabled;
            Passes.append(FormImportProgress->LabelPass->text());
            const QPoint offset = FormImportProgress->geometry().center() - FMain->geometry().center();
            Centred = offset.manhattanLength() <= 40;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TMain *FMain;
};

// Records, in order, the key presses, the mouse presses and the menus that open in the program.
class TInputRecorder : public QObject
{
public:
    TInputRecorder() { qApp->installEventFilter(this); }
    ~TInputRecorder() override { qApp->removeEventFilter(this); }
    TInputRecorder(const TInputRecorder &) = delete;
    TInputRecorder &operator=(const TInputRecorder &) = delete;

    QStringList Seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each input event once: as it comes to its window.
        if (!watched->isWindowType())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress)
            Seen.append(QStringLiteral("key"));
        else if (event->type() == QEvent::MouseButtonPress)
            Seen.append(QStringLiteral("press"));
        return QObject::eventFilter(watched, event);
    }
};

QString UserFolder()
{
    return TLXModuleLocations::DefaultUserModulePath();
}

QStringList ShortTitles(const auto &modules)
{
    QStringList titles;
    for (const auto *module : modules)
        titles.append(module->ShortTitle());
    return titles;
}

void Trigger(TMain *main, const char *action)
{
    main->UpdateActions();
    QAction *item = main->Action(QString::fromLatin1(action));
    QVERIFY2(item, action);
    QVERIFY2(item->isEnabled(), action);
    item->trigger();
}

// A new user commentary "Notes of x" (x) made through the File menu's command, or null.
TLXCommentaryModule *NewNotesOfX(TMain *main, TModalAnswers &answers)
{
    answers.Title = QStringLiteral("Notes of x");
    answers.Abbreviation = QStringLiteral("x");
    main->UpdateActions();
    QAction *item = main->Action(QStringLiteral("ActionNewCommentary"));
    if (!item || !item->isEnabled())
        return nullptr;
    item->trigger();
    return FindCommentaryByShortTitle(QStringLiteral("x"));
}

QString TrashFile(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/") +
           name;
}

// True when another thread can read under the user-module lock, so no write is left held.
bool LockIsFree()
{
    bool read = false;
    std::thread reader([&read] {
        const TUserModulesReadGuard lock;
        read = true;
    });
    reader.join();
    return read;
}

// Every visible page has loaded and none waits for a reload.
bool PagesSettled()
{
    for (TFrameResourceView *view : LiveResourceViews)
        if (view->isVisible() && (!view->IsLoaded() || view->IsLoading() || view->IsCovered()))
            return false;
    return true;
}

// The value of a script in the view's page (the program's own script world).
QVariant PageValue(TFrameResourceView *view, const QString &code)
{
    QVariant value;
    bool done = false;
    view->BrowserFrame()->Page()->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                                                [&value, &done](const QVariant &result) {
                                                    value = result;
                                                    done = true;
                                                });
    WaitUntil([&done] { return done; });
    return value;
}

// The window's picture once it stops changing from one check to the next (a page draws after it has loaded).
QImage StillPicture(TMain *main, const std::function<QPixmap()> &picture)
{
    QImage before = picture().toImage();
    for (int tries = 0; tries < 40; ++tries) {
        bool ticked = false;
        QTimer::singleShot(150, main, [&ticked] { ticked = true; });
        WaitUntil([&ticked] { return ticked; });
        const QImage now = picture().toImage();
        if (now == before)
            break;
        before = now;
    }
    return before;
}

// With LECTRIX_USERMODULES_SHOTS naming a folder, the window with the new commentary and the User menu open are
// written there as pictures, for a person to look at.
void WritePictures(TMain *main)
{
    const QString folder = qEnvironmentVariable("LECTRIX_USERMODULES_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    main->ShowCommentary();
    main->activateWindow();
    QVERIFY(WaitUntil(PagesSettled));
    StillPicture(main, [main] { return main->grab(); }).save(folder + QStringLiteral("/commentary-panel.png"));
    QMenu *menu = main->MainMenu()->findChild<QMenu *>(QStringLiteral("MenuUser"));
    QVERIFY(menu);
    const QRect item = main->MainMenu()->actionGeometry(menu->menuAction());
    menu->popup(main->MainMenu()->mapToGlobal(item.bottomLeft()));
    QVERIFY(WaitUntil([menu] { return menu->isVisible(); }));
    StillPicture(main, [main, menu] {
        QPixmap picture = main->grab();
        QPainter painter(&picture);
        painter.drawPixmap(main->mapFromGlobal(menu->pos()), menu->grab());
        return picture;
    }).save(folder + QStringLiteral("/user-menu.png"));
    menu->hide();
}

} // namespace

class TUserModulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstCommentaryPrintMaintainAndDelete();
    void newBookSortsFirstAndRenameCarriesEverything();
    void failedRenamesKeepNamesAndRescueBackups();
    void changeWithoutRoomForItsBackupIsSavedAndSaysSo();
    void importsOfOlderNoteFormats();
    void imageStorePicturesShowInEntries();
    void editorOpensCentredOnTheMainWindow();
    void codeViewColouringFollowsTheColourMode();
    void inputGivenDuringABuildIsDropped();

private:
    std::chrono::milliseconds FPause{};
};

void TUserModulesTest::init()
{
    FPause = SetUserModuleDeletePause(std::chrono::milliseconds(0));
}

void TUserModulesTest::cleanup()
{
    SetUserModuleDeletePause(FPause);
    SetDesktopFolderForTesting(QString());
}

void TUserModulesTest::firstCommentaryPrintMaintainAndDelete()
{
    TUserEnvironment user;
    user.MakeProgramFolder({QStringLiteral("Modules/MHCC.lx8cmty")});
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    QVERIFY(CommentaryModules.empty());
    QVERIFY(!main->Action(QStringLiteral("ActionViewComment"))->isEnabled());
    // The library chooser offers its "User Module Options": every command they name is in the program.
    QVERIFY(TFormResourceChooser::UserModuleCommandsShown);
    TMessageRecorder messages;
    TModalAnswers answers;
    answers.Title = QStringLiteral("My Notes");
    answers.Abbreviation = QStringLiteral("MYN");
    Trigger(main, "ActionNewCommentary");
    QCOMPARE(answers.Captions, QStringList{QStringLiteral("Create User Commentary")});
    QCOMPARE(answers.OldNameLine, QStringLiteral("Specify commentary title and abbreviation."));
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(ShortTitles(CommentaryModules), QStringList{QStringLiteral("MYN")});
    TLXCommentaryModule *notes = CommentaryModules.front();
    QCOMPARE(notes->FileName(), UserFolder() + QStringLiteral("MYN.lx5cmty"));
    QCOMPARE(UserCommentaryModules, TLXCommentaryModuleArray{notes});
    // The panel was initialised with the one module and the commentary commands are on.
    QCOMPARE(main->FrameComment()->CurrentCommentary(), notes);
    QVERIFY(main->Action(QStringLiteral("ActionViewComment"))->isEnabled());
    // The panel, hidden from the start, shows with room for its page.
    QVERIFY(main->DockCommentaries()->isVisible());
    QVERIFY2(
        WaitUntil([main] { return main->DockCommentaries()->height() >= main->DockingSite()->height() / 4; }, 10000),
        qPrintable(QString::number(main->DockCommentaries()->height())));
    QVERIFY(LoadedModuleNames.Contains(QStringLiteral("My Notes")));
    QVERIFY(std::any_of(FavoriteModuleWidgets.begin(), FavoriteModuleWidgets.end(),
                        [](const TFavoriteModuleWidget &slot) { return slot.ModuleAbbr == u"MYN"; }));
    main->UpdateActions();
    QCOMPARE(main->Action(QStringLiteral("ActionRenameUserCommentary"))->text(),
             QStringLiteral("Rename this User Commentary (MYN)..."));

    // Printing a commentary without entries says so; with two entries its body holds just those, by reference.
    Trigger(main, "ActionPrintUserCommentary");
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("No entries with text found.")});
    const int genesis = ReferenceBible->GetVerseNum(1, 1, 1);
    const int jude = ReferenceBible->GetVerseNum(65, 1, 3);
    notes->SaveEntry(QStringLiteral("<p>In the beginning note</p>"), genesis - 1, ReferenceBible);
    notes->SaveEntry(QStringLiteral("<p>Contend for the faith</p>"), jude - 1, ReferenceBible);
    const QString body = UserCommentaryPrintBody(*notes, *ReferenceBible);
    QVERIFY2(body.indexOf(QStringLiteral("In the beginning note")) < body.indexOf(QStringLiteral("Contend")),
             qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("Jude")));
    QVERIFY(!body.contains(QStringLiteral("Exodus")));
    main->FrameComment()->LoadModuleAndEntryByVerse0(0, jude - 1, true, -1, -1, -1, true);
    WritePictures(main);
    const auto printers = SetNoPrinterInstalledHook([] { return true; });
    messages.Texts.clear();
    Trigger(main, "ActionPrintUserCommentary");
    QCOMPARE(messages.Texts, QStringList{QStringLiteral("No printers installed.")});
    SetNoPrinterInstalledHook(printers);

    // Maintenance is refused while an entry is being edited, and opens on the module once the editor is done.
    {
        TFakeEditorRegistration editor;
        EditorStartEditor(notes, 0);
        messages.Texts.clear();
        Trigger(main, "ActionMaintenanceUserCommentary");
        QCOMPARE(messages.Texts,
                 QStringList{QStringLiteral("Please complete the current editing task and close the editor first.")});
        QVERIFY(!answers.Maintained);
        QVERIFY(editor.Editor()->Log.Count(QStringLiteral("FocusEditor")) > 0);
        editor.Editor()->StopEditing();
        Trigger(main, "ActionMaintenanceUserCommentary");
        QCOMPARE(answers.Maintained, notes);
    }

    // "No" changes nothing and leaves the lock free; "Yes" takes the last commentary away, file and assets to the
    // trash.
    QVERIFY(QDir().mkpath(UserFolder() + QStringLiteral("MYN-Assets")));
    QFile image(UserFolder() + QStringLiteral("MYN-Assets/a.png"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("png");
    image.close();
    messages.Texts.clear();
    messages.Answer = QMessageBox::No;
    Trigger(main, "ActionDeleteUserCommentary");
    QCOMPARE(messages.Texts,
             QStringList{QStringLiteral("Are you sure you wish to delete the entire user module MYN (My Notes)?")});
    QCOMPARE(CommentaryModules.size(), size_t(1));
    QVERIFY(LockIsFree());
    messages.Answer = QMessageBox::Yes;
    main->ShowCommentary();
    Trigger(main, "ActionDeleteUserCommentary");
    QVERIFY(CommentaryModules.empty());
    QVERIFY(UserCommentaryModules.empty());
    QVERIFY(LockIsFree());
    QVERIFY(!QFile::exists(UserFolder() + QStringLiteral("MYN.lx5cmty")));
    QVERIFY(QFile::exists(TrashFile(QStringLiteral("MYN.lx5cmty"))));
    QVERIFY(!QDir(UserFolder() + QStringLiteral("MYN-Assets")).exists());
    QVERIFY(QFile::exists(TrashFile(QStringLiteral("MYN-Assets/a.png"))));
    QVERIFY(!main->DockCommentaries()->isVisible());
    QVERIFY(!main->Action(QStringLiteral("ActionViewComment"))->isEnabled());
    QVERIFY(!LoadedModuleNames.Contains(QStringLiteral("MYN")));
    QVERIFY(std::none_of(FavoriteModuleWidgets.begin(), FavoriteModuleWidgets.end(),
                         [](const TFavoriteModuleWidget &slot) { return slot.ModuleAbbr == u"MYN"; }));
}

void TUserModulesTest::newBookSortsFirstAndRenameCarriesEverything()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    const QStringList books = ShortTitles(BookModules);
    QVERIFY(books.size() >= 2);
    answers.Title = QStringLiteral("Aardvark Book");
    answers.Abbreviation = QStringLiteral("AAB");
    Trigger(main, "ActionNewBook");
    QCOMPARE(ShortTitles(BookModules), QStringList{QStringLiteral("AAB")} + books);
    QCOMPARE(main->FrameDict()->CurrentDictionary(), BookModules.front());
    QVERIFY(QFile::exists(UserFolder() + QStringLiteral("AAB.lx5book")));
    QVERIFY(LoadedModuleNames.Contains(QStringLiteral("Aardvark Book")));

    // A clash is refused by the dialog, once, with nothing created.
    answers.Title = QStringLiteral("Other");
    answers.Abbreviation = QStringLiteral("aab");
    Trigger(main, "ActionNewCommentary");
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts.front().contains(QStringLiteral("already exists")));
    messages.Texts.clear();

    answers.Title = QStringLiteral("Alpha Notes");
    answers.Abbreviation = QStringLiteral("AAA");
    Trigger(main, "ActionNewCommentary");
    QCOMPARE(ShortTitles(CommentaryModules).front(), QStringLiteral("AAA"));
    TLXCommentaryModule *alpha = CommentaryModules.front();
    // A module set, a shortcut and a favourite widget name the commentary.
    TLXReferenceSet *set = GlobalReferenceSets->New(QStringLiteral("Mine"));
    set->AddModule(alpha);
    GlobalCustomShortcuts.Add(TShortCut(scCtrl | scAlt | u'J'), csaModule, alpha);
    FavoriteModuleWidgets[2].ModuleAbbr = QStringLiteral("aaa");
    int shortcut = -1;
    QVERIFY(GlobalCustomShortcuts.Find(csaModule, TLXModuleRef(alpha), shortcut));
    QVERIFY(QDir().mkpath(UserFolder() + QStringLiteral("AAA-Assets")));

    // Renamed to the end of the list: arrays, tabs and every list follow.
    answers.Title = QStringLiteral("Zulu Notes");
    answers.Abbreviation = QStringLiteral("ZZZ");
    main->FrameComment()->LoadModuleAndEntryByVerse0(0, 0, true, 0, 0, -1, true);
    Trigger(main, "ActionRenameUserCommentary");
    QCOMPARE(answers.Captions.back(), QStringLiteral("Rename User Commentary"));
    QCOMPARE(answers.OldNameLine, QStringLiteral("Alpha Notes (AAA)"));
    QVERIFY(!answers.LocationShown);
    QCOMPARE(messages.Texts, QStringList());
    QStringList sorted = ShortTitles(CommentaryModules);
    QCOMPARE(sorted.back(), QStringLiteral("ZZZ"));
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    QCOMPARE(ShortTitles(CommentaryModules), sorted);
    QCOMPARE(alpha->FileName(), UserFolder() + QStringLiteral("ZZZ.lx5cmty"));
    QVERIFY(QDir(UserFolder() + QStringLiteral("ZZZ-Assets")).exists());
    QVERIFY(!QDir(UserFolder() + QStringLiteral("AAA-Assets")).exists());
    QVERIFY(set->TitleExists(QStringLiteral("Zulu Notes")));
    QVERIFY(!set->TitleExists(QStringLiteral("Alpha Notes")));
    QVERIFY(GlobalCustomShortcuts.Find(csaModule, TLXModuleRef(alpha), shortcut));
    QVERIFY(GlobalCustomShortcuts.GetShortcutTextForModule(alpha, csaModule).contains(u'J'));
    QCOMPARE(FavoriteModuleWidgets[2].ModuleAbbr, QStringLiteral("ZZZ"));
    QVERIFY(LoadedModuleNames.Contains(QStringLiteral("ZZZ")));
    QVERIFY(!LoadedModuleNames.Contains(QStringLiteral("AAA")));
    QVERIFY(!LoadedModuleNames.Contains(QStringLiteral("Alpha Notes")));
    QCOMPARE(FindCommentaryByShortTitle(QStringLiteral("ZZZ")), alpha);
    QVERIFY(LockIsFree());

    // A change of letter case only is the module's own name: accepted.
    answers.Abbreviation = QStringLiteral("zzz");
    Trigger(main, "ActionRenameUserCommentary");
    QCOMPARE(messages.Texts, QStringList());
    QCOMPARE(alpha->ShortTitle(), QStringLiteral("zzz"));

    // Deleting the book removes it from the lists and the panel goes on with the others.
    messages.Answer = QMessageBox::Yes;
    main->FrameDict()->SetDictByClass(BookModules.front());
    Trigger(main, "ActionDeleteUserBook");
    QCOMPARE(ShortTitles(BookModules), books);
    QVERIFY(!LoadedModuleNames.Contains(QStringLiteral("Aardvark Book")));
    QVERIFY(QFile::exists(TrashFile(QStringLiteral("AAB.lx5book"))));
}

void TUserModulesTest::failedRenamesKeepNamesAndRescueBackups()
{
    TUserEnvironment user;
    const QString desktop = user.Folder.file(QStringLiteral("desk"));
    QVERIFY(QDir().mkpath(desktop));
    SetDesktopFolderForTesting(desktop);
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TLXCommentaryModule *notes = NewNotesOfX(main, answers);
    QVERIFY(notes);
    QVERIFY(QDir().mkpath(UserFolder() + QStringLiteral("x-Assets")));
    const auto order = CommentaryModules;
    answers.Title = QStringLiteral("Renamed");
    answers.Abbreviation = QStringLiteral("y");
    // The Commentary menu's command on the panel's commentary, as the event loop runs it: once reported, the failure
    // goes no further (no error report naming the backup's old place).
    const auto index = std::find(CommentaryModules.begin(), CommentaryModules.end(), notes) - CommentaryModules.begin();
    main->FrameComment()->LoadModuleAndEntryByVerse0(int(index), 0, true, 0, 0, -1, true);
    QStringList reported;
    const TovExceptionHandler previousHandler = SetExceptionHandler(
        [&reported](const char *, const std::exception *error) { reported << ExceptionMessageText(error); });
    for (int attempt = 0; attempt < 3; ++attempt) {
        messages.Texts.clear();
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Rename, EACCES, QStringLiteral("/x.lx5cmty"));
        RunGuarded("the event loop", [main] { Trigger(main, "ActionRenameUserCommentary"); });
        QCOMPARE(reported, QStringList());
        QCOMPARE(messages.Texts.size(), 1);
        QVERIFY2(messages.Texts.front().startsWith(QStringLiteral("We are sorry about this")),
                 qPrintable(messages.Texts.front()));
        QVERIFY(messages.Texts.front().contains(QStringLiteral("Your module backup file: ") + desktop));
        // The copy is named once, where it is now.
        QCOMPARE(messages.Texts.front().count(QStringLiteral("backup-")), 0);
        QVERIFY(LockIsFree());
    }
    SetExceptionHandler(previousHandler);
    QCOMPARE(
        QDir(desktop).entryList(QDir::Files),
        (QStringList{QStringLiteral("x(2).lx5cmty"), QStringLiteral("x(3).lx5cmty"), QStringLiteral("x.lx5cmty")}));
    // Names, file and asset folder are as they were.
    QCOMPARE(notes->ShortTitle(), QStringLiteral("x"));
    QCOMPARE(notes->Title(), QStringLiteral("Notes of x"));
    QCOMPARE(notes->FileName(), UserFolder() + QStringLiteral("x.lx5cmty"));
    QVERIFY(QDir(UserFolder() + QStringLiteral("x-Assets")).exists());
    QVERIFY(!QDir(UserFolder() + QStringLiteral("y-Assets")).exists());
    QCOMPARE(CommentaryModules, order);
    QVERIFY(LoadedModuleNames.Contains(QStringLiteral("Notes of x")));
}

// A change saved without room for its backup copy is saved, and the user is told so once, not of a failure.
void TUserModulesTest::changeWithoutRoomForItsBackupIsSavedAndSaysSo()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TLXCommentaryModule *notes = NewNotesOfX(main, answers);
    QVERIFY(notes);
    messages.Texts.clear();
    answers.Title = QStringLiteral("Renamed");
    answers.Abbreviation = QStringLiteral("y");
    {
        const TLXAtomicFileFault fault(TLXAtomicFileStep::Write, ENOSPC, QStringLiteral("backup-"));
        main->UpdateActions();
        main->RenameUserModule(notes);
    }
    QCOMPARE(notes->ShortTitle(), QStringLiteral("y"));
    QCOMPARE(notes->FileName(), UserFolder() + QStringLiteral("y.lx5cmty"));
    QVERIFY(WaitUntil([&messages] { return !messages.Texts.isEmpty(); }));
    QCoreApplication::processEvents();
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.front().startsWith(QStringLiteral("Your changes to \"Renamed\" have been saved, but no "
                                                              "backup copy of the module could be made")),
             qPrintable(messages.Texts.front()));
    QVERIFY(messages.Texts.front().contains(SysErrorMessage(ENOSPC)));
    QVERIFY(notes->BackupFile().isEmpty());
}

void TUserModulesTest::importsOfOlderNoteFormats()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TTestFolder old;
    const int john = ReferenceBible->GetVerseNum(43, 3, 16);
    const QString noteSet =
        WriteNoteSet(old, QStringLiteral("Study Notes"), {{john, QByteArray("See Rom 5:8 & more")}});

    // The explanation's "Do not show again" is kept even when it is cancelled.
    answers.WarnResult = mrCancel;
    answers.NoShowAgain = true;
    Trigger(main, "ActionImport3x");
    QVERIFY(!WarnImport3x);
    QCOMPARE(answers.Captions, QStringList{QStringLiteral("Import Note Set")});

    const auto files = SetFileDialogHook([&](QFileDialog &) { return noteSet; });
    answers.KeepProposals = true;
    answers.WarnResult = mrOk;
    // The build shows the program's "Build Progress" window, with the main window disabled until it is done.
    QVERIFY(FormImportProgress);
    TBuildWindowWatch buildWindow(main);
    Trigger(main, "ActionImport3x");
    QCOMPARE(buildWindow.Shown, 1);
    QCOMPARE(buildWindow.HiddenWithMainDisabled, 1);
    QCOMPARE(buildWindow.Passes, QStringList{QStringLiteral("Saving and opening new module...")});
    QVERIFY(buildWindow.Centred);
    QCOMPARE(FormImportProgress->windowTitle(), QStringLiteral("Build Progress"));
    QVERIFY(!FormImportProgress->isVisible());
    QVERIFY(main->isEnabled());
    QCOMPARE(answers.Captions.back(), QStringLiteral("Import 3.x Note Set"));
    QCOMPARE(answers.OldNameLine, QStringLiteral("Old Title: Study Notes"));
    TLXCommentaryModule *imported = FindCommentaryByShortTitle(QStringLiteral("SN"));
    QVERIFY2(imported, qPrintable(messages.Texts.join(u'|')));
    QCOMPARE(imported->Title(), QStringLiteral("Study Notes"));
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY2(messages.Texts.front().startsWith(QStringLiteral("Conversion successful. The imported Note Set")),
             qPrintable(messages.Texts.front()));
    QCOMPARE(main->FrameComment()->CurrentCommentary(), imported);
    const QString text = imported->GetEntryText(john - 1);
    QVERIFY2(text.contains(QStringLiteral("&amp; more")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("<vrl")));
    QVERIFY(main->StatusText().isEmpty());

    // A 4.x book becomes a user book, registered and shown.
    TOld4xModule book;
    book.Book = true;
    book.Title = QStringLiteral("Old Book");
    book.ShortTitle = QStringLiteral("OLDB");
    book.Entries = {QByteArray("First text"), QByteArray("Second text ") + PackedVerseLink({{john, 0}})};
    book.Titles = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
    const QString bookFile = old.file(QStringLiteral("old.LXK"));
    QFile out(bookFile);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(Old4xModuleBytes(book));
    out.close();
    SetFileDialogHook([&](QFileDialog &) { return bookFile; });
    messages.Texts.clear();
    Trigger(main, "ActionImport4x");
    QCOMPARE(buildWindow.Shown, 2);
    QCOMPARE(buildWindow.HiddenWithMainDisabled, 2);
    QVERIFY(main->isEnabled());
    TLXDictionaryModule *newBook = FindBookByShortTitle(QStringLiteral("OLDB"));
    QVERIFY2(newBook, qPrintable(messages.Texts.join(u'|')));
    QVERIFY(!newBook->IsReadOnly());
    QCOMPARE(newBook->EntryTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    QCOMPARE(main->FrameDict()->CurrentDictionary(), newBook);
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts.front().startsWith(QStringLiteral("Conversion successful. The imported module")));
    QVERIFY(messages.Texts.front().contains(UserFolder() + QStringLiteral("OLDB.lx5book")));

    // A read-only 4.x module is refused with its message, nothing created.
    book.ReadOnly = true;
    book.ShortTitle = QStringLiteral("ROB");
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(Old4xModuleBytes(book));
    out.close();
    messages.Texts.clear();
    Trigger(main, "ActionImport4x");
    QCOMPARE(messages.Texts.size(), 1);
    QVERIFY(messages.Texts.front().contains(QStringLiteral("is not a user module")));
    QVERIFY(!FindBookByShortTitle(QStringLiteral("ROB")));
    SetFileDialogHook(files);
}

// A picture of the program's image store ("Images" beside the program) shows in an entry that names it by the store's
// placeholder; the entry's page is built off the main thread.
void TUserModulesTest::imageStorePicturesShowInEntries()
{
    TUserEnvironment user;
    const QString program = user.MakeProgramFolder({});
    QVERIFY(QDir().mkpath(program + QStringLiteral("Images/Maps")));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(program + QStringLiteral("Images/Maps/Holy Land.png")));
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TLXCommentaryModule *notes = NewNotesOfX(main, answers);
    QVERIFY(notes);
    const int john = ReferenceBible->GetVerseNum(43, 3, 16);
    notes->SaveEntry(QStringLiteral("<p>The land</p><img src=\"{lximagestorepath}\\Maps\\Holy%20Land.png\">"), john - 1,
                     ReferenceBible);
    auto *panel = dynamic_cast<TFrameCommentView *>(main->FrameComment());
    QVERIFY(panel);
    const auto index = std::find(CommentaryModules.begin(), CommentaryModules.end(), notes) - CommentaryModules.begin();
    main->ShowCommentary();
    panel->LoadModuleAndEntryByVerse0(int(index), john - 1, true, -1, -1, -1, true);
    TFrameResourceView *view = panel->FrameResourceView1;
    QVERIFY(WaitUntil([view] { return view->IsLoaded() && view->DocumentSource().contains(u"The land"); }));
    QVERIFY2(WaitUntil([view] {
                 return PageValue(view, QStringLiteral("document.images.length && document.images[0].complete && "
                                                       "document.images[0].naturalWidth"))
                            .toInt() == 7;
             }),
             qPrintable(PageValue(view, QStringLiteral("document.body.innerHTML")).toString()));
    QVERIFY(!view->DocumentSource().contains(QStringLiteral("lximagestorepath"), Qt::CaseInsensitive));
}

void TUserModulesTest::editorOpensCentredOnTheMainWindow()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TLXCommentaryModule *notes = NewNotesOfX(main, answers);
    QVERIFY(notes);
    // The main window away from the screen's centre, so that centring on the screen cannot pass for centring on it.
    main->showNormal();
    main->setGeometry(QRect(QPoint(120, 90), main->screen()->availableGeometry().size() * 3 / 4));
    QVERIFY(WaitUntil([main] { return main->geometry().topLeft().x() < 400; }));
    EditorStartEditor(notes, 0);
    QWidget *editor = nullptr;
    QVERIFY(WaitUntil([&editor] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("TEditorForm") && window->isVisible())
                editor = window;
        return editor != nullptr;
    }));
    const QPoint offset = editor->frameGeometry().center() - main->frameGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 40, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    const QRect screen = main->screen()->availableGeometry();
    const bool fits =
        editor->frameGeometry().width() <= screen.width() && editor->frameGeometry().height() <= screen.height();
    QVERIFY(!fits || screen.contains(editor->frameGeometry()));
    editor->close();
}

void TUserModulesTest::codeViewColouringFollowsTheColourMode()
{
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TMessageRecorder messages;
    TModalAnswers answers;
    TLXCommentaryModule *notes = NewNotesOfX(main, answers);
    QVERIFY(notes);
    EditorStartEditor(notes, 0);
    QWidget *editor = nullptr;
    QVERIFY(WaitUntil([&editor] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("TEditorForm") && window->isVisible())
                editor = window;
        return editor != nullptr;
    }));
    auto *code = editor->findChild<TLXEditorCodeView *>();
    QVERIFY(code);
    const TLXColorProfileStyle started = CurrentColorStyle;
    QCOMPARE(code->Highlighter()->Dark(), started == cpsDark);
    // Switched while the editor is open, the HTML colouring takes the scheme of the new mode, and back.
    for (const TLXColorProfileStyle style : {started == cpsDark ? cpsLight : cpsDark, started}) {
        QSignalSpy applied(main, &TMain::ColorModeApplied);
        main->Action(style == cpsDark ? QStringLiteral("ActionSetColorModeDark")
                                      : QStringLiteral("ActionSetColorModeLight"))
            ->trigger();
        QVERIFY(applied.wait(30000));
        QCOMPARE(code->Highlighter()->Dark(), style == cpsDark);
    }
    editor->close();
}

// A build runs on the main thread without the event loop while the "Build Progress" window shows over the disabled
// program: a click on the main window's Help menu and a key given meanwhile (by a hand of its own, through the X
// server) are dropped, not carried out when the build is done. The window's frame is a border without a title bar, so
// no window manager puts buttons on it.
void TUserModulesTest::inputGivenDuringABuildIsDropped()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("needs an X server and a window manager (scripts/with-window-manager)");
    TUserEnvironment user;
    TFrameRun run;
    QVERIFY(run.Start());
    TMain *main = run.Main();
    TXDesktop desktop;
    QVERIFY(desktop.Available());
    TMessageRecorder messages;
    TModalAnswers answers;
    answers.Title = QStringLiteral("Many Entries");
    answers.Abbreviation = QStringLiteral("MANY");
    Trigger(main, "ActionNewBook");
    auto *book = dynamic_cast<TFrameDictView *>(main->FrameDict());
    QVERIFY(book && book->CurrentDictionary() && book->CurrentDictionary()->ShortTitle() == u"MANY");
    for (int i = 1; i <= 20000; ++i)
        answers.NewEntryTitles.append(QStringLiteral("Entry %1").arg(i, 5, 10, QLatin1Char('0')));

    main->showNormal();
    main->activateWindow();
    const auto id = [](QWidget *window) { return uint32_t(window->winId()); };
    QVERIFY(WaitUntil([&] { return desktop.ActiveWindow() == id(main); }));
    QMenuBar *bar = main->MainMenu();
    const auto menuPoint = [&](const QString &title) {
        for (QAction *action : bar->actions())
            if (action->text().remove(u'&') == title)
                return desktop.ToScreen(id(main), bar->mapTo(main, bar->actionGeometry(action).center()));
        return QPoint();
    };
    const QPoint help = menuPoint(QStringLiteral("Help"));
    QVERIFY(!help.isNull());
    QVERIFY(FormImportProgress);

    struct THandSeen
    {
        bool Listed = false;
        bool GivenWhileShown = false;
        QList<uint32_t> Extents;
    } seen;
    TInputRecorder input;
    std::thread hand([&seen, help] {
        TXDesktop own;
        const uint32_t progress = own.WaitForClientTitled(QStringLiteral("Build Progress"));
        seen.Listed = progress != 0;
        if (!seen.Listed)
            return;
        seen.Extents = own.Values(progress, "_NET_FRAME_EXTENTS");
        own.Click(help);
        own.PressKey('h');
        // The server had the input before the window went: the window manager still lists it afterwards.
        seen.GivenWhileShown = own.SyncWithWindowManager() && own.Stacking().contains(progress);
        // For a person to look at: the window as the X server shows it.
        if (const QByteArray folder = qgetenv("LECTRIX_USERMODULES_SHOTS"); !folder.isEmpty())
            std::system(("xwd -root -silent -out '" + folder + "/build-progress.xwd'").constData());
    });
    book->ActionNewEntry->trigger();
    hand.join();
    QVERIFY2(seen.Listed, "the build progress window did not show");
    QVERIFY2(seen.GivenWhileShown, "the build ended before the input was given");
    QCOMPARE(book->CurrentDictionary()->EntryCount(), 20000);
    QVERIFY2(seen.Extents.size() == 4 && seen.Extents[2] < 10,
             "the build progress window has a title bar, where a window manager may put its buttons");

    // Everything the server had before this click reaches the program before it: the File menu opening shows that the
    // click and the key given during the build have come in.
    QVERIFY(main->isEnabled());
    desktop.Click(menuPoint(QStringLiteral("File")));
    QVERIFY2(WaitUntil([] {
                 auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                 return menu && menu->title().remove(u'&') == u"File";
             }),
             qPrintable(QStringLiteral("the File menu did not open; input that came in: ") + input.Seen.join(u", ")));
    QCOMPARE(input.Seen, QStringList{QStringLiteral("press")});
    desktop.PressEscape();
    QVERIFY(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    QVERIFY2(messages.Texts.isEmpty(), qPrintable(messages.Texts.join(u'|')));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TUserModulesTest test;
    return RunQtTest(&test, argc, argv);
}
#include "UserModulesTest.moc"
