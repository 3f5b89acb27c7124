// The main window's user-module commands: the User menu and the user-module items of the Book and Commentary menus,
// creating user commentaries and books and making new modules known everywhere, the favourite verse widgets, the
// maintenance window, printing a whole user module and the imports of older note formats.
#include "shell/lxForm_Main.h"

#include "authoring/windows/LXOldModuleImportRun.h"
#include "authoring/windows/lxDlg_ImportOldModule.h"
#include "authoring/windows/lxForm_ModuleMaintenance.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_CommentViewer.h"
#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXModuleLocations.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LXModules.h"
#include "library/LXUserModuleFiles.h"
#include "library/ModuleBuildProcs.h"
#include "panels/lxDlg_ResourceChooser.h"
#include "panels/lxDlg_SelectModuleFromTree.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "panels/lxIntf_ModuleRefSetList.h"
#include "platform/LXTryFileAccessRoutines.h"
#include "render/text/LXBaseStyleSheet.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXUserModuleCommands.h"
#include "tools/search/lxFrame_OmniSearch.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>

#include <algorithm>

namespace {

constexpr int NewModuleHelpContext = 1470;
constexpr int ImportHelpContext = 1520;

// The program's own Exception carries its text as a QString, which passes through unchanged. The
// pointer form of dynamic_cast gives null for other exception types instead of throwing, and their
// what() bytes are then read in the local 8-bit encoding.
QString UserModuleErrorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Exception *>(&error))
        return own->Message();
    return QString::fromLocal8Bit(error.what());
}

// Builds the style sheet from the view properties of the panel kind being printed, so the paper
// follows that panel's colours and font. The link colour goes in twice because the style sheet
// takes two colours at that point.
QString PrintStyleBlock(const TPropertiesResourceView &props)
{
    return BuildBaseStyleSheet(props.Colors.BackgroundColor, props.Colors.TextColor, props.Colors.LinkColor,
                               props.Colors.LinkColor, props.Font.Size, props.Font.FontName, false, false, false);
}

// The busy cursor for the life of the object.
class TBusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Doing the
    // restore in the destructor keeps the pair whole on an early return or an exception.
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single set and so take off an override
    // that belongs to someone else.
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

// The module a panel action was last enabled for; null when it is disabled or the module has gone since.
TLXDictionaryModule *ActionModule(const QAction *action)
{
    // The cast back from void * is only valid because UpdateUserModuleActions stores a
    // TLXDictionaryModule pointer, for commentaries too. An action that has not been given data
    // yet yields null here.
    auto *module = static_cast<TLXDictionaryModule *>(action->data().value<void *>());
    // The stored pointer may be older than the last closing of a module, so it is looked up among
    // the open modules before anyone dereferences it.
    return module && IsOpenModule(module) ? module : nullptr;
}

} // namespace

// Verse numbers start at 1 here, so the range from 1 to NumberOfVerses covers the whole Bible and
// with it every place the commentary can have a note. The panel calls elsewhere in this file take
// entries counted from 0 instead.
QString UserCommentaryPrintBody(const TLXCommentaryModule &commentary, const TLXBibleModule &bible)
{
    return CommentaryTextForRanges({TVerseRange{1, bible.NumberOfVerses()}}, bible, commentary, false, -1);
}

QString UserBookPrintBody(const TLXDictionaryModule &book, const TLXBibleModule &bible)
{
    // Entries count from 0, so a book of 12 entries is printed as 0 to 11. An empty book would ask
    // for the range 0 to -1; it returns an empty text instead, which PrintWholeUserModule reports
    // as having nothing to print.
    if (book.EntryCount() < 1)
        return {};
    return BookTextForEntryRange(0, book.EntryCount() - 1, bible, book, false, -1);
}

// Makes two sorts of action. The first group asks for a module, or for a file to import, when
// triggered. The second works on the module stored in the action's data and has neither caption
// nor data until UpdateUserModuleActions supplies them, finding each action by name, so the names
// in both tables must stay the same.
void TMain::CreateUserModuleActions()
{
    auto add = [this](const char *name, const QString &caption, const QString &hint, auto slot) {
        QAction *action = NewAction(name, caption);
        action->setStatusTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("ActionNewCommentary", QStringLiteral("Create New User Commentary..."),
        QStringLiteral("Create a new commentary for editing"), [this] { NewUserModule(false); });
    add("ActionNewBook", QStringLiteral("Create New User Book..."), QStringLiteral("Create a new book for editing"),
        [this] { NewUserModule(true); });
    add("ActionRenameUserModule", QStringLiteral("Rename a User Module..."), QString(), [this] {
        RenameUserModule(
            ChooseUserModule(QStringLiteral("Rename User Module"), QStringLiteral("Select a user module to rename.")));
    });
    add("ActionDeleteUserModule", QStringLiteral("Delete a User Module..."), QString(), [this] {
        DeleteUserModule(ChooseUserModule(QStringLiteral("Delete User Module"),
                                          QStringLiteral("Select a user module to permanently delete.")));
    });
    add("ActionPrintUserModule", QStringLiteral("Print an Entire User Module..."), QString(), [this] {
        PrintUserModule(ChooseUserModule(QStringLiteral("Print Entire User Module"),
                                         QStringLiteral("Select a user module to print.")));
    });
    add("ActionUserModuleMaintenance", QStringLiteral("Advanced User Module Maintenance\u2026"), QString(), [this] {
        // The enabled state dates from the last UpdateUserModuleActions. Checking again here keeps
        // the selection tree from opening when no editable module is left.
        if (!AnyEditableModuleOpen())
            return;
        ModuleMaintenance(ChooseUserModule(QStringLiteral("Advanced Maintenance"),
                                           QStringLiteral("Choose the module on which to perform maintenance tasks.")));
    });
    add("ActionImport4x", QStringLiteral("Import Lectrix 4.x User Module"), QString(), [this] { ImportOldModule(4); });
    add("ActionImport3x", QStringLiteral("Import Lectrix 3.x Note Set"), QString(), [this] { ImportOldModule(3); });

    // The items of the Book and Commentary menus act on the module the main panel shows.
    const struct
    {
        const char *Name;
        void (TMain::*Run)(TLXModuleRef);
    } panelActions[] = {
        {"ActionRenameUserCommentary", &TMain::RenameUserModule},
        {"ActionDeleteUserCommentary", &TMain::DeleteUserModule},
        {"ActionPrintUserCommentary", &TMain::PrintUserModule},
        {"ActionMaintenanceUserCommentary", &TMain::ModuleMaintenance},
        {"ActionRenameUserBook", &TMain::RenameUserModule},
        {"ActionDeleteUserBook", &TMain::DeleteUserModule},
        {"ActionPrintUserBook", &TMain::PrintUserModule},
        {"ActionMaintenanceUserBook", &TMain::ModuleMaintenance},
    };
    for (const auto &each : panelActions) {
        QAction *action = NewAction(each.Name, QString());
        // The member pointer is copied into the lambda because the table is local and gone by the
        // time the item is used. The action itself is captured so that its data is read at the
        // click, giving the module of the latest update and not the one current when the
        // connection was made.
        connect(action, &QAction::triggered, this, [this, action, run = each.Run] {
            if (TLXDictionaryModule *module = ActionModule(action))
                (this->*run)(module);
        });
    }
    // The chooser's commands on user modules are all in the program now.
    TFormResourceChooser::UserModuleCommandsShown = true;
}

// Brings the panel items in line with the modules now shown. An editable module enables its four
// items, puts its short title in the captions, such as "Rename this User Book (Notes)...", and is
// stored as their data. With no module or a read-only one the items are disabled, carry the
// generic caption and hold null, so ActionModule finds nothing to run on.
void TMain::UpdateUserModuleActions()
{
    const struct
    {
        const char *Name;
        bool Commentary;
        const char *Caption;
        const char *Generic;
    } panelActions[] = {
        {"ActionRenameUserCommentary", true, "Rename this User Commentary (%1)...", "Rename this User Commentary..."},
        {"ActionDeleteUserCommentary", true, "Delete this User Commentary (%1)...", "Delete this User Commentary..."},
        {"ActionPrintUserCommentary", true, "Print this Entire User Commentary (%1)...",
         "Print this Entire User Commentary..."},
        {"ActionMaintenanceUserCommentary", true, "Advanced Maintenance on User Commentary (%1)...",
         "Advanced Maintenance on this User Commentary..."},
        {"ActionRenameUserBook", false, "Rename this User Book (%1)...", "Rename this User Book..."},
        {"ActionDeleteUserBook", false, "Delete this User Book (%1)...", "Delete this User Book..."},
        {"ActionPrintUserBook", false, "Print this Entire User Book (%1)...", "Print this Entire User Book..."},
        {"ActionMaintenanceUserBook", false, "Advanced Maintenance on User Book (%1)...",
         "Advanced Maintenance on this User Book..."},
    };
    // The array is tested as well as the panel, since a panel can exist while its list is empty;
    // it is then not asked for a current module.
    TLXDictionaryModule *commentary =
        !CommentaryModules.empty() && FFrameComment ? FFrameComment->CurrentCommentary() : nullptr;
    TLXDictionaryModule *book = !BookModules.empty() && FFrameDict ? FFrameDict->CurrentDictionary() : nullptr;
    for (const auto &each : panelActions) {
        QAction *action = Action(QString::fromLatin1(each.Name));
        if (!action)
            continue;
        TLXDictionaryModule *module = each.Commentary ? commentary : book;
        const bool enabled = module && !module->IsReadOnly();
        action->setEnabled(enabled);
        // The pointer must go in as TLXDictionaryModule *, the type ActionModule casts back to.
        // Storing a TLXCommentaryModule * as void * would leave the later cast without a guarantee
        // of the right address.
        action->setData(QVariant::fromValue<void *>(enabled ? module : nullptr));
        // The short title is the user's text: an "&" in it is shown, not taken as a mnemonic.
        action->setText(enabled ? QString::fromLatin1(each.Caption)
                                      .arg(QString(module->ShortTitle()).replace(u'&', QStringLiteral("&&")))
                                : QString::fromLatin1(each.Generic));
    }
    if (QAction *maintenance = Action(QStringLiteral("ActionUserModuleMaintenance")))
        maintenance->setEnabled(AnyEditableModuleOpen());
}

// Whether editable books and commentaries exist is worked out at each call, so the tree goes by
// what is open now and not by the state at the last menu update.
TLXModuleRef TMain::ChooseUserModule(const QString &caption, const QString &prompt)
{
    return SelectModuleFromTree(caption, prompt, false, AnyEditableBookOpen(), AnyEditableCommentaryOpen(), true);
}

void TMain::ShowUserModuleMessage(const QString &text, QMessageBox::Icon icon)
{
    TovMessageBoxRequest request;
    request.Icon = icon;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // The texts shown here contain paths, file names and error messages. As plain text, a "<" or
    // "&" in them appears as written and is not taken for markup.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(this, request);
}

bool TMain::TestUserFolderWritablePromptIfFail(const QString &path)
{
    // Makes a missing folder together with its parents. The result is not looked at, because the
    // write test that follows decides the outcome both for a folder that was there before and for
    // one just made.
    QDir().mkpath(path);
    if (IsFolderWritable(path))
        return true;
    ShowUserModuleMessage(QStringLiteral("The operating system has denied Lectrix write access to the folder. Please "
                                         "ensure that you have write permissions on the folder and that it exists "
                                         "before attempting this operation again.\n\n") +
                              path,
                          QMessageBox::Critical);
    return false;
}

// Asks for title and abbreviation, builds an empty module in memory, creates its file and hands
// the opened module on for registering and showing. ReferenceBible is required because both build
// procedures dereference it. Cancelling the dialog or an unwritable folder ends the command before
// a module is built.
void TMain::NewUserModule(bool book)
{
    if (!ReferenceBible)
        return;
    TImportNameDlg dialog(this);
    dialog.EditNewName->clear();
    dialog.EditNewAbbreviation->clear();
    dialog.NameChangingModule = nullptr;
    dialog.setWindowTitle(book ? QStringLiteral("Create User Book") : QStringLiteral("Create User Commentary"));
    dialog.SetHelpContext(NewModuleHelpContext);
    dialog.LabelOldName->setText(book ? QStringLiteral("Specify book title and abbreviation.")
                                      : QStringLiteral("Specify commentary title and abbreviation."));
    dialog.TestFileExistPaths = ModuleLocations.get();
    if (ovShowModal(dialog) != mrOk)
        return;
    const QString folder = dialog.FileLocation();
    if (!TestUserFolderWritablePromptIfFail(folder))
        return;
    const QString title = dialog.EditNewName->text();
    const QString abbreviation = dialog.EditNewAbbreviation->text();
    QByteArray stream;
    // No separator is added between the parts, so the folder from the dialog has to end in one
    // already: "C:/Modules/" and the base name "Notes" give "C:/Modules/Notes.lx5book". The
    // extension sets books and commentaries apart.
    const QString fileName =
        folder + ModuleFileBaseName(abbreviation) + (book ? QStringLiteral(".lx5book") : QStringLiteral(".lx5cmty"));
    std::unique_ptr<TLXDictionaryModule> module;
    // Building the stream and creating the file are both covered, so a failure in either gives the
    // same message and leaves no module to hand on.
    try {
        if (book) {
            CreateEmptyUserBookModule(stream, title, abbreviation, *ReferenceBible);
            module = TLXDictionaryModule::CreateNew(stream, fileName);
        } else {
            CreateEmptyUserCommentaryModule(stream, title, abbreviation, *ReferenceBible);
            module = TLXCommentaryModule::CreateNew(stream, fileName);
        }
    } catch (const std::exception &e) {
        ShowUserModuleMessage(QStringLiteral("Failed to create new module file. Please make sure that you have "
                                             "permission to write to ") +
                                  folder + QStringLiteral(".\n\n") + UserModuleErrorText(e),
                              QMessageBox::Critical);
        return;
    }
    // From here the module passes to the module arrays as a plain pointer. Registration may refuse
    // and close it, so this method must not dereference it again without asking IsOpenModule
    // first.
    TLXDictionaryModule *created = module.release();
    if (book)
        ShowNewBook(created, abbreviation);
    else
        ShowNewCommentary(static_cast<TLXCommentaryModule *>(created), abbreviation);
    // The pointer is only compared with the open modules here, which is why it may be used even if
    // registration has closed the module. The reference set list is shown only when there are sets
    // to choose from.
    if (IsOpenModule(created) && GlobalReferenceSets && GlobalReferenceSets->Count() > 0)
        ShowModuleRefSetList(created, true);
}

// Registers the commentary and opens it at the entry the panel showed before. That entry is read
// first, because registering rebuilds the panel's tabs. Verses count from 1 and entries from 0, so
// verse 1 of the Bible panel becomes entry 0.
void TMain::ShowNewCommentary(TLXCommentaryModule *commentary, const QString &abbreviation)
{
    const auto *before = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
    // Without a panel yet, the new commentary opens at the Bible panel's verse.
    const int entry = before ? before->Entry() : (FFrameBible ? FFrameBible->Verse() - 1 : 0);
    UpdateCommentariesAfterNew(commentary);
    // The first commentary of a library without one has made the panel.
    auto *panel = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
    if (!panel || !IsOpenModule(commentary))
        return;
    // Registration sorts the array after adding to it, so the new commentary need not be the last
    // one and its index has to be searched for. If no short title matches, index 0 opens the first
    // commentary; if several match, the last one counts.
    int index = 0;
    for (size_t i = 0; i < CommentaryModules.size(); ++i)
        if (CommentaryModules[i]->ShortTitle() == abbreviation)
            index = int(i);
    panel->LoadModuleAndEntryByVerse0(index, entry, true, 0, 0, -1, true);
}

// Books have no verse to keep, so the panel is simply set to the new book. The search is by short
// title, as for commentaries, and falls back to the first book; the check for an empty array must
// therefore come before front() is called.
void TMain::ShowNewBook(TLXDictionaryModule *book, const QString &abbreviation)
{
    UpdateBooksAfterNew(book);
    auto *panel = qobject_cast<TFrameDictView *>(FFrameDictWidget);
    if (!panel || BookModules.empty() || !IsOpenModule(book))
        return;
    TLXDictionaryModule *shown = BookModules.front();
    for (TLXDictionaryModule *each : BookModules)
        if (each->ShortTitle() == abbreviation)
            shown = each;
    panel->SetDictByClass(shown);
    ShowDictionary();
}

// Adds the module to its array, has the loader validate it and then sorts. The order matters: the
// loader checks the last element, and sorting earlier could put another module there. The return
// value tells the callers whether to go on to the panels.
bool TMain::RegisterNewModule(TLXDictionaryModule *module, bool commentary)
{
    QString refusal;
    bool silent = false;
    {
        // Readers on other threads never see the arrays while they grow.
        const TUserModulesWriteGuard lock;
        try {
            if (commentary) {
                CommentaryModules.push_back(static_cast<TLXCommentaryModule *>(module));
                FModuleLoader->ValidateLastAddedCommentary();
                TLXModuleLoader::SortCommentaryModules();
            } else {
                BookModules.push_back(module);
                FModuleLoader->ValidateLastAddedDictionary();
                TLXModuleLoader::SortBookModules();
            }
        } catch (const EModuleLoadRejectNoError &) {
            // This kind of rejection is meant to pass without a message, so only a flag is kept;
            // the method still returns false.
            silent = true;
        } catch (const std::exception &e) {
            // The loader has closed the module and taken it out of the array again.
            refusal = UserModuleErrorText(e);
        }
    }
    // The message waits until the write guard has gone out of scope. A modal box runs until the
    // user answers it, and readers on other threads would be held up all that time.
    if (!refusal.isEmpty())
        ShowUserModuleMessage(refusal, QMessageBox::Critical);
    if (!refusal.isEmpty() || silent)
        return false;
    // Linking is set again for the whole array of this kind, not just for the new module: a module
    // takes part unless its short title is in ExcludeFromLinking.
    auto relink = [](TLXDictionaryModule *each) { each->Link = !ExcludeFromLinking.Contains(each->ShortTitle()); };
    if (commentary)
        std::for_each(CommentaryModules.begin(), CommentaryModules.end(), relink);
    else
        std::for_each(BookModules.begin(), BookModules.end(), relink);
    return true;
}

// Takes over the new commentary, registers it, and then brings the panel, the favourite widgets
// and the rest of the window up to date. After a refused registration it stops before touching the
// panel, and newCmty must then be taken as closed.
void TMain::UpdateCommentariesAfterNew(TLXCommentaryModule *newCmty)
{
    if (!newCmty || !FModuleLoader || !RegisterNewModule(newCmty, true))
        return;
    auto *panel = qobject_cast<TFrameCommentView *>(FFrameCommentWidget);
    if (!panel) {
        // A library without commentaries has no commentary panel yet: the first one makes it.
        panel = new TFrameCommentView(aqDockingControlCommentaries);
        panel->setObjectName(QStringLiteral("FrameComment"));
        // The note of the commentaries that could not be loaded gives way.
        if (QWidget *note = aqDockingControlCommentaries->widget())
            note->deleteLater();
        aqDockingControlCommentaries->setWidget(panel);
        // Both members refer to the same panel, one as a widget and one through the type used for
        // panel calls. They have to be set together, since some methods here test the one and some
        // the other.
        FFrameCommentWidget = panel;
        FFrameComment = panel;
    }
    // Registration has already added the module, so a size of 1 means it is the first and the
    // panel is being filled for the first time. With more modules the panel is running already and
    // only its tabs are rebuilt.
    if (CommentaryModules.size() == 1) {
        panel->Initialize(CommentaryModules);
        GiveFirstModulePanelRoom(aqDockingControlCommentaries);
    } else {
        panel->ReInitTabs(CommentaryModules);
    }
    AddMostRecentUserCommentaryToFavoriteWidgets();
    AfterUserModuleListsChanged();
}

// The counterpart of UpdateCommentariesAfterNew for books, with the same order: register, make the
// panel if there is none, fill it, then refresh the window. The favourite widgets are left out
// because they hold commentaries only.
void TMain::UpdateBooksAfterNew(TLXDictionaryModule *newBook)
{
    if (!newBook || !FModuleLoader || !RegisterNewModule(newBook, false))
        return;
    auto *panel = qobject_cast<TFrameDictView *>(FFrameDictWidget);
    if (!panel) {
        panel = new TFrameDictView(aqDockingControlBooks);
        panel->setObjectName(QStringLiteral("FrameDict"));
        // The note of the books that could not be loaded gives way.
        if (QWidget *note = aqDockingControlBooks->widget())
            note->deleteLater();
        aqDockingControlBooks->setWidget(panel);
        FFrameDictWidget = panel;
        FFrameDict = panel;
    }
    if (BookModules.size() == 1) {
        panel->Initialize(BookModules);
        GiveFirstModulePanelRoom(aqDockingControlBooks);
    } else {
        panel->ReInitTabs(BookModules);
    }
    AfterUserModuleListsChanged();
}

void TMain::GiveFirstModulePanelRoom(QDockWidget *dock)
{
    // The panel was hidden from the start while it had nothing to show, so the layout never gave it a height: it
    // shows with a third of the docking site, room for its page.
    const bool wasVisible = dock->isVisible();
    // The dock is shown through the main window's own commands, and its visibility from before
    // this call decides below whether its height may be changed.
    if (dock == aqDockingControlCommentaries)
        ShowCommentary();
    else
        ShowDictionary();
    // A dock that was already visible keeps the height it had. One that still is not visible, or
    // that floats outside the docking site, has no share of the site's height to set.
    if (wasVisible || !dock->isVisible() || dock->isFloating())
        return;
    // With a site 900 pixels high, a dock of 120 is raised to 300, while one of 350 stays as it
    // is.
    const int room = aqDockingSite1->height() / 3;
    if (dock->height() < room)
        aqDockingSite1->resizeDocks({dock}, {room}, Qt::Vertical);
}

// Last step for both kinds of module. It has to follow registration and the filling of the panel,
// so that whatever is rebuilt here reads the new lists.
void TMain::AfterUserModuleListsChanged()
{
    UpdateMenus();
    UpdateBibleTextDisplays(false, false);
    ReloadGuides();
    InvalidateTOC();
}

// First empties the slots whose commentary the loader no longer lists, then puts the editable
// commentary with the latest build time into the first empty slot. With slots "Gone" and "Mine",
// where "Gone" is no longer listed, the first is cleared and filled again. When no slot is empty,
// the user's choices stay untouched.
void TMain::AddMostRecentUserCommentaryToFavoriteWidgets()
{
    for (TFavoriteModuleWidget &slot : FavoriteModuleWidgets)
        if (!FModuleLoader || !FModuleLoader->CommentaryShortTitles.Contains(slot.ModuleAbbr))
            slot.ModuleAbbr.clear();
    TLXCommentaryModuleArray user;
    std::copy_if(CommentaryModules.begin(), CommentaryModules.end(), std::back_inserter(user),
                 [](const TLXCommentaryModule *each) { return !each->IsReadOnly(); });
    // max_element returns the end iterator for an empty list, and dereferencing that below would
    // be invalid.
    if (user.empty())
        return;
    const auto newest = std::max_element(user.begin(), user.end(),
                                         [](const auto *a, const auto *b) { return a->BuildTime() < b->BuildTime(); });
    const auto freeSlot = std::find_if(FavoriteModuleWidgets.begin(), FavoriteModuleWidgets.end(),
                                       [](const TFavoriteModuleWidget &slot) { return slot.ModuleAbbr.isEmpty(); });
    if (freeSlot != FavoriteModuleWidgets.end())
        freeSlot->ModuleAbbr = (*newest)->ShortTitle();
}

// Accepts an empty reference, which is what makes it usable directly on the result of
// ChooseUserModule, and does nothing for read-only modules. An editor with a module open blocks
// maintenance: the user is told and taken to the editor.
void TMain::ModuleMaintenance(TLXModuleRef module)
{
    TLXDictionaryModule *library = module.Library();
    if (!library || library->IsReadOnly())
        return;
    if (EditorAvailable() && GetEditorEditingModule()) {
        ShowUserModuleMessage(QStringLiteral("Please complete the current editing task and close the editor first."),
                              QMessageBox::Information);
        EditorFocus();
        return;
    }
    // Search threads may be reading the same modules, so they are told to stop before the
    // maintenance window gets to work.
    FrameOmniSearch1->CancelAllThreads();
    ExecuteModuleMaintenance(*library);
}

void TMain::PrintUserModule(TLXModuleRef module)
{
    TLXDictionaryModule *library = module.Library();
    if (!library || library->IsReadOnly())
        return;
    // Library() is set for commentaries as well as books, so the commentary case has to be settled
    // first. Each branch turns the pointer into an index into its array; a module no longer listed
    // there prints nothing.
    if (TLXCommentaryModule *commentary = module.Commentary()) {
        const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
        if (it != CommentaryModules.end())
            PrintUserCommentary(int(it - CommentaryModules.begin()));
        return;
    }
    const auto it = std::find(BookModules.begin(), BookModules.end(), library);
    if (it != BookModules.end())
        PrintUserBook(int(it - BookModules.begin()));
}

void TMain::PrintUserCommentary(int moduleIndex)
{
    // The index comes from outside and is checked before use. ReferenceBible is checked as well,
    // because PrintWholeUserModule dereferences it without a test of its own.
    if (moduleIndex < 0 || moduleIndex >= int(CommentaryModules.size()) || !ReferenceBible)
        return;
    const TLXCommentaryModule &commentary = *CommentaryModules[size_t(moduleIndex)];
    PrintWholeUserModule(commentary, true);
}

void TMain::PrintUserBook(int moduleIndex)
{
    if (moduleIndex < 0 || moduleIndex >= int(BookModules.size()) || !ReferenceBible)
        return;
    PrintWholeUserModule(*BookModules[size_t(moduleIndex)], false);
}

// The flag must agree with the real type of the module, since it decides a static_cast; both
// callers take the module from the array of the matching kind. The printer is checked first, so
// that no text is gathered for nothing.
void TMain::PrintWholeUserModule(const TLXDictionaryModule &module, bool commentary)
{
    if (NoPrinterInstalled()) {
        ShowUserModuleMessage(QStringLiteral("No printers installed."), QMessageBox::Warning);
        return;
    }
    QString body;
    {
        // The inner block ends the busy cursor before a message box can appear.
        const TBusyCursor busy;
        body = commentary ? UserCommentaryPrintBody(static_cast<const TLXCommentaryModule &>(module), *ReferenceBible)
                          : UserBookPrintBody(module, *ReferenceBible);
    }
    // This test must come before the style block is put in front, because after that the text
    // would not be empty even for a module without entries.
    if (body.isEmpty()) {
        ShowUserModuleMessage(QStringLiteral("No entries with text found."), QMessageBox::Information);
        return;
    }
    SetStatusText(QStringLiteral("Preparing Print Job..."), true);
    {
        const TBusyCursor busy;
        body.prepend(PrintStyleBlock(commentary ? CommentaryViewProperties : BookViewProperties));
    }
    PrintHtml(body, module.Title());
    SetStatusText(QString(), false);
}

// The import dialogs are made when first asked for: a file dialog starts watching folders as it is made, which
// start-up has no use for.
QFileDialog *TMain::GetFileOpenDlg3x()
{
    // Made once and then kept for later imports. The filter lists the extension in both cases for
    // file systems that tell them apart.
    if (!FOpenDialog3x)
        FOpenDialog3x = NewImportDialog(QStringLiteral("OpenDialog3x"), QStringLiteral("Import Lectrix 3.x Note Set"),
                                        QStringLiteral("Lectrix 3.x Note Sets (*.NMI *.nmi)"));
    return FOpenDialog3x;
}

QFileDialog *TMain::GetFileOpenDlg4x()
{
    if (!FOpenDialog4x)
        FOpenDialog4x =
            NewImportDialog(QStringLiteral("OpenDialog4x"), QStringLiteral("Import Lectrix 4.x User Module"),
                            QStringLiteral("Lectrix 4.x User Modules (*.lxk *.lxc *.LXK *.LXC)"));
    return FOpenDialog4x;
}

// The main window is the parent and so deletes the dialog; the callers keep a plain pointer. Only
// a single file that exists can be picked.
QFileDialog *TMain::NewImportDialog(const QString &name, const QString &title, const QString &filter)
{
    auto *dialog = new QFileDialog(this, title);
    dialog->setObjectName(name);
    dialog->setNameFilter(filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

bool TMain::ConfirmImport(int generation)
{
    // A reference to the setting itself, so the assignment after the dialog changes what the next
    // import sees. Generation 3 has its own setting and any other value uses the one for 4.x.
    bool &warn = generation == 3 ? WarnImport3x : WarnImport4x;
    if (!warn)
        return true;
    TFormWarnInfo box(this);
    box.setWindowTitle(generation == 3 ? QStringLiteral("Import Note Set") : QStringLiteral("Import User Module"));
    box.SetHelpContext(ImportHelpContext);
    box.CheckBoxNoShowAgain->setChecked(false);
    box.SetHTMLText(
        generation == 3
            ? QStringLiteral("This function allows you to convert an old <i>Lectrix 3.x Note Set</i> into a "
                             "<i>Lectrix Commentary Module</i>. This function is intended for use with user-created "
                             "note sets and should not be used for converting note sets which were included with "
                             "Lectrix 3.<br><br>A new Lectrix user module will be created from your old note set. The "
                             "existing note set files will not be erased or altered.")
            : QStringLiteral(
                  "This function allows you to convert a user module created with Lectrix 4 into a new "
                  "Lectrix user module.<br><br>After clicking OK, specify the existing Lectrix 4 user module "
                  "to convert.<br><br>A new Lectrix user module will be created from your old module. The "
                  "existing module file will not be erased or altered."));
    const int result = ovShowModal(box);
    // The choice is kept even when the box was cancelled.
    warn = !box.CheckBoxNoShowAgain->isChecked();
    return result == mrOk;
}

// After the confirmation the two generations part. A 3.x note set comes back as a new commentary
// that is registered and shown here; a 4.x import returns a reference to its module, and only the
// result is reported here.
void TMain::ImportOldModule(int generation)
{
    if (!ConfirmImport(generation))
        return;
    SetStatusText(QStringLiteral("Running Import process..."), true);
    if (generation == 3) {
        TLXCommentaryModule *commentary = Import3xNoteSet().release();
        if (commentary) {
            // The name is copied before registering, because a refused commentary is closed and
            // could not be asked for it afterwards.
            const QString fileName = commentary->FileName();
            UpdateCommentariesAfterNew(commentary);
            // Searching by pointer shows whether registration kept the commentary without
            // dereferencing it. Only then is it opened at the Bible panel's verse and reported as
            // converted.
            const auto it = std::find(CommentaryModules.begin(), CommentaryModules.end(), commentary);
            if (it != CommentaryModules.end()) {
                if (FFrameComment && FFrameBible)
                    FFrameComment->LoadModuleAndEntryByVerse0(int(it - CommentaryModules.begin()),
                                                              FFrameBible->Verse() - 1, true, -1, -1, -1, true);
                ShowUserModuleMessage(QStringLiteral("Conversion successful. The imported Note Set has been placed "
                                                     "in \n") +
                                          fileName +
                                          QStringLiteral("\nas a user-created commentary and is now available for "
                                                         "use."),
                                      QMessageBox::Information);
            }
        }
    } else if (const TLXModuleRef module = Import4xUserModule()) {
        ShowUserModuleMessage(QStringLiteral("Conversion successful. The imported module has been placed in \n") +
                                  module.Library()->FileName() + QStringLiteral("\n and is now available for use."),
                              QMessageBox::Information);
    }
    // Both branches come here, also when the import produced no module, so the running message
    // does not stay in the status bar.
    SetStatusText(QString(), false);
}
