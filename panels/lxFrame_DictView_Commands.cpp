// The book panel's commands: its actions with their states and hints, the entry buttons, the context menu of the text
// (links' verses, "Go to Bible Passage", guides, bookmarks, printing, find, clone, the editor link), the entry commands
// of user books with their dialogs, and the balloon that points an empty user book at its add-entry button.
#include "panels/lxFrame_DictView.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXStrongs.h"
#include "library/LXDictionaryModule.h"
#include "panels/LXShare.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxBookmarkActions.h"
#include "panels/lxCommandHints.h"
#include "panels/lxDlg_AddMultipleBookEntries.h"
#include "panels/lxDlg_NewBookEntry.h"
#include "panels/lxDlg_RenameEntry.h"
#include "panels/lxIntf_TOC.h"
#include "panels/lxLinkMenu.h"
#include "panels/lxLinkedVerseAudio.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxViewCopy.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovEdit.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// The topic-guide caption shows this many characters of the entry title.
constexpr int TopicCaptionLength = 25;

// Falls back to an empty icon when there is no global icon set, so the actions can still be
// created without their pictures.
QIcon SetIcon(int index)
{
    return GlobalIconSet ? GlobalIcon(GlobalIconSet, index) : QIcon();
}

// Shows a modal note with an OK button, captioned with the application's name. It serves the
// refusals that are not the user's input error, such as an editor still open on the book or no
// printer installed.
void ShowInformation(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Information;
    request.Caption = QApplication::applicationName();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(parent, request);
}

void ShowError(QWidget *parent, const QString &text)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Critical;
    request.Caption = QApplication::applicationName();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    // Some messages contain a module's short title. Fixed plain text keeps Qt from guessing the
    // format and reading characters such as < in a title as markup.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(parent, request);
}

// Walks the titles from the start and returns the first one equal apart from case, or -1. It
// serves two purposes: refusing duplicate titles, so "grace" clashes with "Grace", and finding an
// entry again after an edit without assuming where the module placed it.
int TitleIndex(const QStringList &titles, const QString &title)
{
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles[i].compare(title, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Chooses the Bible used for copying linked verses and for verse lists. As soon as the main window
// has a Bible frame, that frame's current Bible is returned as it is, even if null; ReferenceBible
// only stands in when there is no main window or no frame. Callers must be ready for a null
// result.
TLXBibleModule *PanelBible()
{
    return MainFormIntf && MainFormIntf->FrameBible() ? MainFormIntf->FrameBible()->CurrentBible() : ReferenceBible;
}

} // namespace

// --- actions and the entry buttons

void TFrameDictView::CreateCommands()
{
    // Builds one action owned by the panel. A negative image means no icon. The returned pointer
    // is kept in a member, and the toolbar and the context menu later share the same object, so a
    // change of state, caption or hint shows in both.
    const auto make = [this](const char *name, const QString &caption, const QString &hint, int image) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        // The status tip keeps the plain hint for good. UpdateCommandStates rebuilds the entry
        // commands' tool tips from it, so a note added for one state does not pile up on the note
        // of an earlier one.
        action->setStatusTip(hint);
        if (image >= 0)
            action->setIcon(SetIcon(image));
        // The shortcut works only while the focus is in this panel or one of its children. Clones
        // carry the same keys, and with a window-wide context Qt would find them ambiguous and
        // trigger none. The context needs the action to be added to the panel, which the next step
        // does.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        return action;
    };
    ActionCopySelected = make("ActionCopySelected", QStringLiteral("Copy Selected Text"),
                              QStringLiteral("Copy selected text to the clipboard"), 24);
    ActionCopySelected->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionAppendSelection = make("ActionAppendSelection", QStringLiteral("Append Selected Text"),
                                 QStringLiteral("Append selected text to clipboard"), -1);
    ActionAppendSelection->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // The copy keys belong to the view's own key handling; the menu only names them.
    for (QAction *action : {ActionCopySelected, ActionAppendSelection}) {
        // Undoes the addAction made in the helper. Together with the narrower context below, this
        // stops the panel from catching Ctrl+C and Ctrl+Shift+C before the view can handle them,
        // while the key names still appear beside the menu items.
        removeAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    ActionCopyAll =
        make("ActionCopyAll", QStringLiteral("Copy All"), QStringLiteral("Copy all text from Book view"), -1);
    ActionSearchSelected = make("ActionSearchSelected", QStringLiteral("Search Bible for Selected Text"),
                                QStringLiteral("Search Bible for selected text"), -1);
    ActionTopicGuideDct = make("ActionTopicGuideDct", QStringLiteral("Topic Guide for topic"),
                               QStringLiteral("Open topic and verse guide for this entry"), 34);
    ActionLoadVerseList = make("ActionLoadVerseList", QStringLiteral("Load all Referenced Verses"),
                               QStringLiteral("Load all verses referenced in this entry into a Verse List"), 83);
    ActionNewEntry = make("ActionNewEntry", QStringLiteral("Add New Entry..."), QStringLiteral("Add New Entry"), 48);
    ActionNewEntry->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_N));
    ActionEditEntry = make("ActionEditEntry", QStringLiteral("Edit Entry"), QStringLiteral("Edit This Entry"), 47);
    ActionEditEntry->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_B));
    ActionDeleteEntry =
        make("ActionDeleteEntry", QStringLiteral("Delete Entry"), QStringLiteral("Delete This Entry"), 46);
    ActionRenameEntry = make("ActionRenameEntry", QStringLiteral("Rename this entry title..."),
                             QStringLiteral("Rename This Entry"), 49);
    ActionShowAuthorDetail = make("ActionShowAuthorDetail", QStringLiteral("Module information..."), QString(), -1);
    ActionQuickSearch = make("ActionQuickSearch", QStringLiteral("Quick search this book"),
                             QStringLiteral("Quick search this book (F3)"), 30);
    ActionFindInText = make("ActionFindInText", QStringLiteral("Find in displayed text..."), QString(), -1);
    ActionClone = make("ActionClone", QStringLiteral("Clone Panel"),
                       QStringLiteral("Create a copy of this panel's content in a new panel"), 117);

    connect(ActionCopySelected, &QAction::triggered, this, [this] { CopyViewSelection(FrameResourceView1); });
    // Reads the clipboard's text back, adds a line break and the selection, and writes the whole
    // as new text: with "alpha" on the clipboard and "beta" selected, the result is two lines.
    // Without a selection the clipboard is left alone.
    connect(ActionAppendSelection, &QAction::triggered, this, [this] {
        if (FrameResourceView1->SelectionExists())
            SafeClipboardSetText(SafeClipboardGetText() + QStringLiteral("\r\n") + FrameResourceView1->SelText());
    });
    connect(ActionCopyAll, &QAction::triggered, this, [this] { CopyWholeView(FrameResourceView1); });
    connect(ActionSearchSelected, &QAction::triggered, this, [this] {
        if (MainFormIntf && FrameResourceView1->SelectionExists())
            MainFormIntf->ExecuteBibleSearch(FrameResourceView1->SelText(), QString(), true, nullptr);
    });
    // The guide receives the full entry title, not the shortened one shown in the action's
    // caption. GetTopicGuideForm may give null, in which case nothing happens.
    connect(ActionTopicGuideDct, &QAction::triggered, this, [this] {
        if (ILXTopicGuide *guide = GetTopicGuideForm(); guide && FCurrentEntry >= 0)
            guide->InitTopicGuide(CurrentEntryByTitle);
    });
    connect(ActionLoadVerseList, &QAction::triggered, this, [this] { LoadVerseListClick(); });
    connect(ActionNewEntry, &QAction::triggered, this, [this] { NewEntryClick(); });
    connect(ActionEditEntry, &QAction::triggered, this, [this] { PanelGuarded(this, [this] { DoEdit(); }); });
    connect(ActionDeleteEntry, &QAction::triggered, this, [this] { DeleteEntryClick(); });
    connect(ActionRenameEntry, &QAction::triggered, this, [this] { RenameEntryClick(); });
    connect(ActionShowAuthorDetail, &QAction::triggered, this, [this] {
        if (MainFormIntf && CurrentDictionary())
            MainFormIntf->ShowModuleInfo(CurrentDictionary());
    });
    connect(ActionQuickSearch, &QAction::triggered, this, [this] {
        if (MainFormIntf && CurrentDictionary())
            MainFormIntf->ExecuteSimpleResourceSearch(QString(), CurrentDictionary(), true);
    });
    connect(ActionFindInText, &QAction::triggered, this, [this] { FrameResourceView1->FindDialog(); });
    connect(ActionClone, &QAction::triggered, this, [this] {
        if (MainFormIntf && !FClonedFrame)
            MainFormIntf->SpawnClonePanel(static_cast<QWidget *>(this), true, false);
    });

    // The callback reads the panel when it is called, not now, so a bookmark describes the entry
    // and scroll place shown at that moment.
    BookmarkActions = new TLXBookmarkActions(this, [this] {
        TBookmark bookmark;
        bookmark.ModuleType = 2;
        bookmark.ModuleName = CurrentDictionary() ? CurrentDictionary()->ShortTitle() : QString();
        // The index is left at -1 and the title identifies the entry. An index would point to a
        // different entry once an earlier one is deleted.
        bookmark.Entry = -1;
        bookmark.EntryTitle = CurrentEntryByTitle;
        bookmark.ScrollBookmark = FrameResourceView1->ScrollBookmark();
        return bookmark;
    });
    // Both calls place the actions made above into widgets, so they have to come after them. They
    // also use the flow bar, the scroll key buttons and the resource view, which must exist before
    // CreateCommands runs.
    CreateEntryButtons();
    CreateTextMenu();

    BalloonHintDict = new TLXBalloonHint(this);
    BalloonHintDict->SetPersistent(true);
    // Only the interval is set here. PlaceBalloonHint starts the timer once a balloon is wanted
    // and HideBalloonHint stops it, so nothing is polled for a book that needs no balloon.
    TimerUpdateHintPos.setInterval(500);
    connect(&TimerUpdateHintPos, &QTimer::timeout, this, &TFrameDictView::PlaceBalloonHint);
    // The balloon follows the window's activation.
    connect(qApp, &QApplication::applicationStateChanged, this, [this] { PlaceBalloonHint(); });
}

// Puts the entry commands into one row widget, so the flow bar moves them as a unit, then places
// that row ahead of the scroll key buttons. The edit and new-entry buttons are kept in members;
// the balloon is attached to the latter.
void TFrameDictView::CreateEntryButtons()
{
    RzPanelButtons = new QWidget(lxFlowBar1);
    RzPanelButtons->setObjectName(QStringLiteral("RzPanelButtons"));
    auto *row = new QHBoxLayout(RzPanelButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto button = [this, row](QAction *action) {
        auto *tool = new QToolButton(RzPanelButtons);
        // With a default action the button follows the action's icon, hint and enabled state by
        // itself. UpdateCommandStates therefore changes the actions and never touches the buttons.
        tool->setDefaultAction(action);
        tool->setAutoRaise(true);
        row->addWidget(tool);
        return tool;
    };
    for (QAction *action : {ActionQuickSearch, ActionLoadVerseList, ActionTopicGuideDct})
        button(action);
    RzToolButtonEditEntry = button(ActionEditEntry);
    button(ActionRenameEntry);
    button(ActionDeleteEntry);
    RzToolButtonNewEntry = button(ActionNewEntry);
    RzToolButtonNewEntry->setObjectName(QStringLiteral("RzToolButtonNewEntry"));
    // Before the highlighted-match buttons.
    const int keysAt = lxFlowBar1->FlowLayout()->indexOf(RzPanelScrollKeyButtons);
    // Widgets are only appended here, so the scroll key buttons are taken out and added again
    // after the new row. Removing a widget from a layout does not delete it or change its parent.
    lxFlowBar1->FlowLayout()->removeWidget(RzPanelScrollKeyButtons);
    lxFlowBar1->FlowLayout()->addWidget(RzPanelButtons);
    // A negative index means the scroll key buttons were not in the layout to begin with, and they
    // are then not added to it.
    if (keysAt >= 0)
        lxFlowBar1->FlowLayout()->addWidget(RzPanelScrollKeyButtons);
}

// Recomputes the state, caption and hint of the commands from the current module, the shown entry
// and the selection. It keeps no state of its own and can be called as often as needed after any
// of these change.
void TFrameDictView::UpdateCommandStates()
{
    // A call that comes before CreateCommands finds the action pointers still null and is dropped.
    if (!ActionNewEntry)
        return;
    TLXDictionaryModule *module = CurrentDictionary();
    // This flag and the next include the test for a module. Conditions below that start with
    // either of them may therefore use the module pointer without testing it again.
    const bool entryShown = module && FCurrentEntry >= 0;
    const bool writable = module && !module->IsReadOnly();
    const bool selection = FrameResourceView1->SelectionExists();
    ActionCopySelected->setEnabled(selection);
    ActionAppendSelection->setEnabled(selection);
    ActionSearchSelected->setEnabled(selection);
    if (!BookModules.empty() && entryShown && module->EntryCount() > 0) {
        QString title = CurrentEntryByTitle;
        // Titles of up to 25 characters stay whole. A title of 26 loses its last character and
        // gains an ellipsis; if the 25th character is a space, it is trimmed, so that 24
        // characters and the ellipsis remain. The hint below still shows the full title.
        if (title.size() > TopicCaptionLength)
            title = title.left(TopicCaptionLength).trimmed() + QChar(0x2026);
        ActionTopicGuideDct->setEnabled(true);
        ActionTopicGuideDct->setText(MenuCaptionText(QStringLiteral("Topic Guide for \"%1\"").arg(title)));
        // Hints show rich text: the title is data.
        ActionTopicGuideDct->setToolTip(
            QStringLiteral("<qt>Open Topic Guide for \"%1\"</qt>").arg(CurrentEntryByTitle.toHtmlEscaped()));
    } else {
        ActionTopicGuideDct->setEnabled(false);
        ActionTopicGuideDct->setText(QStringLiteral("Topic Guide for ..."));
        ActionTopicGuideDct->setToolTip(QStringLiteral("Open Topic Guide for ..."));
    }
    // Visibility is separate from the enabled state set above: without a topic guide the command
    // disappears altogether, whatever entry is shown.
    ActionTopicGuideDct->setVisible(TopicGuideAvailable());
    ActionLoadVerseList->setEnabled(FrameResourceView1->HasVerseLinks());
    ActionNewEntry->setEnabled(writable);
    ActionEditEntry->setEnabled(writable && entryShown);
    ActionDeleteEntry->setEnabled(writable && entryShown);
    const bool renamable = writable && entryShown && module->EntryCount() > 0;
    ActionRenameEntry->setEnabled(renamable);
    ActionRenameEntry->setText(
        renamable ? MenuCaptionText(QStringLiteral("Rename Entry Title \"%1\"...").arg(CurrentEntryByTitle))
                  : QStringLiteral("Rename Entry Title..."));
    ActionShowAuthorDetail->setEnabled(module != nullptr);
    ActionShowAuthorDetail->setText(module ? MenuCaptionText(module->ShortTitle()) +
                                                 QStringLiteral(" module information...")
                                           : QStringLiteral("Module information..."));
    ActionQuickSearch->setEnabled(module != nullptr);
    // A clone does not offer cloning at all, while on the docked panel the command is merely
    // disabled until an entry is shown. The handler tests for a clone again.
    ActionClone->setVisible(!FClonedFrame);
    ActionClone->setEnabled(!FClonedFrame && entryShown);
    // Runs after the enabled states are set, and explains in the hint why a command is not
    // available. The base is the unchanged status tip.
    for (QAction *action : {ActionNewEntry, ActionEditEntry, ActionRenameEntry, ActionDeleteEntry})
        action->setToolTip(EntryHint(action, action->statusTip()));
    for (QAction *bookmark : BookmarkActions->Actions)
        bookmark->setEnabled(entryShown);
    BookmarkActions->UpdateCaptions();
    // Each refresh also decides anew whether the book counts as empty, so the balloon goes away
    // after the first entry is added and comes back after the last one is deleted.
    UpdateBalloonHint();
}

// Returns the base hint with at most one note, the first reason that applies. The order matters: a
// user module whose file cannot be written is tested first, because the general read-only note
// would tell its owner that only user-created books can be edited.
QString TFrameDictView::EntryHint(QAction *action, const QString &base) const
{
    const TLXDictionaryModule *module = CurrentDictionary();
    if (!module)
        return base;
    if (module->IsUserEditableReadOnlyFile())
        return HintWithNote(base, QStringLiteral("This user module is not presently editable."));
    if (module->IsReadOnly())
        return HintWithNote(base, QStringLiteral("(User-created books only.)"));
    // Adding an entry is exempt, as it needs no entry to start from. In an empty book the other
    // commands get this note while "Add New Entry" keeps its plain hint.
    if (action != ActionNewEntry && FCurrentEntry < 0)
        return HintWithNote(base, QStringLiteral("(You must select or create an entry first.)"));
    return base;
}

// --- copying and the other commands

void TFrameDictView::LoadVerseListClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!MainFormIntf || !module)
        return;
    // Both names go into a single arg call, which fills %1 and %2 in one pass. With two chained
    // calls, an entry title that itself contains "%2" would have the module's name put into it.
    MainFormIntf->LoadReferenceVerseList(
        FrameResourceView1->GetVerseLinkListNonChrono(),
        QStringLiteral("References from %1 [%2]").arg(CurrentEntryByTitle, module->ShortTitle()),
        QStringLiteral("References"), PanelBible());
}

void TFrameDictView::SendLinkToEditorClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    // The menu item was enabled when the menu opened, but the editor's state can differ by the
    // time of the click, so it is asked again.
    if (!module || FCurrentEntry < 0 || !EditorAvailable() || !EditorIsEditing())
        return;
    QString label;
    // Entries count from 0 and Strong's numbers from 1: entry 25 of the Greek lexicon becomes G26.
    // The same number looks up the word and its transliteration.
    const int number = FCurrentEntry + 1;
    // Without the Strong's data a lexicon entry falls through to the general label, "short title:
    // entry title". The link target is the same in each case.
    if (module == GreekLexicon && GlobalStrongsData)
        label = QStringLiteral("G%1 %2 %3")
                    .arg(number)
                    .arg(GlobalStrongsData->GreekWordU(number), GlobalStrongsData->GreekTranslit(number));
    else if (module == HebrewLexicon && GlobalStrongsData)
        label = QStringLiteral("H%1 %2 %3")
                    .arg(number)
                    .arg(GlobalStrongsData->HebrewWordU(number), GlobalStrongsData->HebrewTranslit(number));
    else
        label = module->ShortTitle() + QStringLiteral(": ") + CurrentEntryByTitle;
    // Titles and lexicon words are data: they are escaped inside the link.
    EditorInsertText(QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(ModuleEntryLink(*module, FCurrentEntry).toHtmlEscaped(), label.toHtmlEscaped()),
                     true);
}

// Shares the selection in quotation marks, then a blank line and its source, as in "text", then
// Grace (Book Title). The source line is also passed separately as the title of the share.
void TFrameDictView::ShareSelectedClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!ShareAvailable() || !module || FCurrentEntry < 0 || !FrameResourceView1->SelectionExists())
        return;
    const QString title = QStringLiteral("%1 (%2)").arg(CurrentEntryByTitle, module->Title());
    const QString text =
        QLatin1Char('"') + FrameResourceView1->SelText().trimmed() + QStringLiteral("\"\r\n\r\n") + title;
    ShareText(text, title, window());
}

// --- the text's context menu

void TFrameDictView::CreateTextMenu()
{
    PopupRightClick = new QMenu(this);
    PopupRightClick->setObjectName(QStringLiteral("PopupRightClick"));
    PopupRightClick->setToolTipsVisible(true);
    QMenu *menu = PopupRightClick;
    // Unlike the actions made in CreateCommands, these belong to the menu alone and are not added
    // to the panel. Their captions and hints stay as set here; PrepareTextMenu adjusts their
    // availability before the menu opens.
    const auto item = [menu](const char *name, const QString &caption, const QString &hint) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    menu->addAction(ActionCopySelected);
    menu->addAction(ActionAppendSelection);
    PUCopyLinkedVerse = item("PUCopyLinkedVerse", QStringLiteral("Copy Verse(s) from this Link"), QString());
    menu->addAction(ActionCopyAll);
    PUShareSelText = item("PUShareSelText", QStringLiteral("Share Selected Text..."), QString());
    PUShareSelText->setIcon(SetIcon(118));
    PUCopyURL = item("PUCopyURL", QStringLiteral("Copy Shortcut URL"),
                     QStringLiteral("Copy a Lectrix URL for this entry to the clipboard"));
    menu->addSeparator();
    menu->addAction(ActionSearchSelected);
    PUTopicText = item("PUTopicText", QStringLiteral("Topic Guide for Selected Text"), QString());
    menu->addSeparator();
    for (QAction *action : {ActionEditEntry, ActionNewEntry, ActionRenameEntry, ActionDeleteEntry})
        menu->addAction(action);
    menu->addSeparator();
    menu->addAction(ActionLoadVerseList);
    PopupGoBible = new QMenu(QStringLiteral("Go to Bible Passage"), menu);
    // The submenu's own action is kept so that PrepareTextMenu can hide the whole entry when a
    // link offers no passage to go to.
    PUGoBible = menu->addMenu(PopupGoBible);
    PUGoBible->setObjectName(QStringLiteral("PUGoBible"));
    menu->addAction(ActionTopicGuideDct);
    QAction *contents = item("ableofContentsTool1", QStringLiteral("Table of Contents Tool..."), QString());
    menu->addSeparator();
    PopupSetBookmark = new QMenu(QStringLiteral("Set Bookmark"), menu);
    menu->addMenu(PopupSetBookmark)->setObjectName(QStringLiteral("PUSetBookmark"));
    menu->addSeparator();
    FLinkedVerseAudio = new TLXLinkedVerseAudio(this);
    PUPlayVerseLinkAudio = item("PUPlayVerseLinkAudio", QStringLiteral("Play Audio for Linked Verse"), QString());
    menu->addSeparator();
    menu->addAction(ActionFindInText);
    QAction *print = item("Printthiswindow1", QStringLiteral("Print this window"), QString());
    print->setIcon(SetIcon(62));
    menu->addAction(ActionClone);
    menu->addSeparator();
    PUSendLinkToEditor = item("PUSendLinkToEditor", QStringLiteral("Send Book Entry Link to Editor"), QString());
    menu->addSeparator();
    menu->addAction(ActionShowAuthorDetail);

    // Works on the ranges stored by the last PrepareTextMenu. They have to live in a member
    // because popup returns at once, long before an item is chosen. An empty list or a missing
    // Bible makes this do nothing.
    connect(PUCopyLinkedVerse, &QAction::triggered, this, [this] {
        TLXBibleModule *bible = PanelBible();
        if (!FLinkedRefsList.empty() && bible)
            PanelGuarded(this, [&] { CopyVerseRangesToClipboard(FLinkedRefsList, *bible); });
    });
    connect(PUShareSelText, &QAction::triggered, this, [this] { ShareSelectedClick(); });
    connect(PUCopyURL, &QAction::triggered, this, [this] {
        TLXDictionaryModule *module = CurrentDictionary();
        if (module && FCurrentEntry >= 0 && FCurrentEntry < module->EntryCount())
            SafeClipboardSetText(ModuleEntryLink(*module, FCurrentEntry));
    });
    connect(PUTopicText, &QAction::triggered, this, [this] {
        if (ILXTopicGuide *guide = GetTopicGuideForm())
            guide->InitTopicGuide(FrameResourceView1->SelText());
    });
    // The contents tool takes the module as its position in BookModules; -1 is passed when the
    // current module is not in that list.
    connect(contents, &QAction::triggered, this, [this] {
        const auto found = std::find(BookModules.begin(), BookModules.end(), CurrentDictionary());
        GetTOCDlg()->ShowEntry(mtBook, found == BookModules.end() ? -1 : static_cast<int>(found - BookModules.begin()),
                               FCurrentEntry);
    });
    connect(print, &QAction::triggered, this, [this] {
        if (NoPrinterInstalled())
            ShowInformation(this, QStringLiteral("No printers installed."));
        else
            FrameResourceView1->Print();
    });
    connect(PUSendLinkToEditor, &QAction::triggered, this, [this] { SendLinkToEditorClick(); });
    connect(PUPlayVerseLinkAudio, &QAction::triggered, this, [this] { FLinkedVerseAudio->Play(FLinkedRefsList); });
    // The menu is prepared anew for each right click, with the link under the pointer, and only
    // then opened. QMenu::popup takes screen coordinates, so x and y have to arrive as such.
    FrameResourceView1->OnResourceRightClick = [this](const QString &url, const QString &, const QString &,
                                                      const QString &, int x, int y) {
        if (PrepareTextMenu(url))
            PopupRightClick->popup(QPoint(x, y));
    };
}

bool TFrameDictView::PrepareTextMenu(const QString &url)
{
    // The submenu is refilled for each click; without clearing it, the passages of an earlier link
    // would remain.
    PopupGoBible->clear();
    TLinkMenuVerses verses = LinkMenuVerses(url, CurrentDictionary(), true);
    PUCopyLinkedVerse->setEnabled(verses.CanCopy);
    // Keeps the link's verses for the copy and audio items, whose handlers run later. Only the
    // ranges are moved out, so the GoTo part can still be used below. For a click outside a verse
    // link this replaces the verses of the previous one.
    FLinkedRefsList = std::move(verses.Ranges);
    PUGoBible->setVisible(AddGoToPassageGrid(PopupGoBible, verses.GoTo));
    FLinkedVerseAudio->PrepareMenuItem(PUPlayVerseLinkAudio, FLinkedRefsList);
    const bool selection = FrameResourceView1->SelectionExists();
    if (!PopupRightClick->actions().contains(ActionEditEntry))
        PopupRightClick->insertAction(ActionNewEntry, ActionEditEntry);
    PUSendLinkToEditor->setEnabled(EditorAvailable() && EditorIsEditing());
    PUTopicText->setEnabled(selection);
    PUTopicText->setVisible(TopicGuideAvailable());
    PUShareSelText->setVisible(ShareAvailable());
    PUShareSelText->setEnabled(selection);
    BookmarkActions->FillMenu(PopupSetBookmark);
    // Comes last so that the shared actions, such as copy and edit, match the selection and entry
    // at the moment the menu opens.
    UpdateActionStates();
    return true;
}

// --- entry editing of user books

bool TFrameDictView::EditorGuard(const QString &message)
{
    // Only an editor working on this very book blocks the command; an editor busy with another
    // module, or no editor at all, lets it pass. Callers test for a current module first, so two
    // empty references are not compared here.
    if (!EditorAvailable() || GetEditorEditingModule() != TLXModuleRef(CurrentDictionary()))
        return true;
    ShowInformation(this, message);
    // Once the message is closed the editor gets the focus, so the user lands in the window that
    // has to be closed.
    EditorFocus();
    return false;
}

// The common last step of adding, renaming and deleting. The selector lists a copy of the titles,
// so the copy is renewed before the entry is loaded; otherwise the selector would still offer the
// old titles. An index of -1 clears the panel.
void TFrameDictView::ShowEntryAfterEdit(int index)
{
    TakeSelectorTitles(CurrentDictionary());
    // LoadEntryTextByNum skips an entry that is already shown. After entry 4 is deleted, its
    // successor also has index 4, and without this reset the deleted text would stay on the
    // screen.
    FCurrentEntry = -1;
    LoadEntryTextByNum(index, 0, 0, true);
}

// Asks for a title until it is valid or the user gives up, creates the entry, shows it, refreshes
// the other displays and, if wished, opens the editor on it. A read-only book or an open editor on
// this book ends it before the dialog appears.
void TFrameDictView::NewEntryClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!module || module->IsReadOnly())
        return;
    if (!EditorGuard(QStringLiteral("Please close the editor before adding entries to the book.")))
        return;
    TFormNewBookEntry dialog(QApplication::activeWindow());
    dialog.LabeledEditEntryTitle->clear();
    const bool editorFree = !EditorAvailable() || !GetEditorEditingModule();
    dialog.CheckBoxImmediateEdit->setChecked(NewBookEntryImmediateEdit);
    // While the editor holds a module the box is greyed but keeps its tick, so the remembered
    // choice is not changed by a moment when it could not be used.
    dialog.CheckBoxImmediateEdit->setEnabled(editorFree);
    // The same dialog object is shown again after a rejected title, so the typed text is still
    // there to be corrected.
    for (;;) {
        dialog.LabeledEditEntryTitle->setFocus(Qt::OtherFocusReason);
        dialog.setWindowTitle(QStringLiteral("Create New Entry: ") + module->ShortTitle());
        const int result = ovShowModal(dialog);
        if (result == TFormNewBookEntry::AddMultipleResult) {
            AddMultipleEntries();
            return;
        }
        if (result != mrOk)
            return;
        const QString title = dialog.LabeledEditEntryTitle->text().trimmed();
        if (title.isEmpty()) {
            ShowError(&dialog,
                      QStringLiteral("Entry title cannot be blank. Please enter text for the new entry title."));
            continue;
        }
        if (TitleIndex(module->EntryTitles(), title) >= 0) {
            ShowError(&dialog, module->ShortTitle() + QStringLiteral(" already contains an entry by that title. "
                                                                     "Please enter a different title."));
            continue;
        }
        // The choice is remembered only once a title has been accepted. Cancelling the dialog
        // leaves the previous choice in force.
        NewBookEntryImmediateEdit = dialog.CheckBoxImmediateEdit->isChecked();
        const bool created =
            PanelGuarded(this, [&] { RunModuleEdit(module, [&] { module->CreateNewEntry(title, ReferenceBible); }); });
        // A failed edit stops here: the panel keeps its entry, and neither the displays nor the
        // editor are touched.
        if (!created)
            return;
        ShowEntryAfterEdit(TitleIndex(module->EntryTitles(), title));
        if (MainFormIntf) {
            MainFormIntf->InvalidateTOC();
            MainFormIntf->UpdateBibleTextDisplays(false, false);
            MainFormIntf->ReloadGuides();
        }
        break;
    }
    // The remembered choice can be true although the box was greyed, so the editor must be checked
    // again before it is started. FCurrentEntry is by now the new entry, loaded by
    // ShowEntryAfterEdit.
    if (NewBookEntryImmediateEdit && EditorAvailable() && !GetEditorEditingModule())
        PanelGuarded(this, [&] { EditorStartEditor(module, FCurrentEntry); });
}

// Creates all titles from the dialog in one edit and then shows the first of them. The method can
// be called directly as well as from the new-entry dialog, so it tests the module itself.
void TFrameDictView::AddMultipleEntries()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!module || module->IsReadOnly())
        return;
    TFormAddMultipleBookEntries dialog(QApplication::activeWindow());
    dialog.BookModule = module;
    if (ovShowModal(dialog) != mrOk || dialog.NewEntries().isEmpty())
        return;
    // The titles and the first title are taken from the dialog before the edit; the first one is
    // then looked up again by name, since its index is known only afterwards.
    const QStringList titles = dialog.NewEntries();
    const QString first = dialog.FirstNewTitle();
    const bool created = PanelGuarded(
        this, [&] { RunModuleEdit(module, [&] { module->CreateMultipleNewEntries(titles, ReferenceBible); }); });
    if (!created)
        return;
    ShowEntryAfterEdit(TitleIndex(module->EntryTitles(), first));
    if (MainFormIntf) {
        MainFormIntf->InvalidateTOC();
        MainFormIntf->UpdateBibleTextDisplays(false, false);
    }
}

void TFrameDictView::RenameEntryClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!module || module->IsReadOnly() || FCurrentEntry < 0)
        return;
    if (!EditorGuard(QStringLiteral("Please close the editor before trying to rename an entry in the book.")))
        return;
    // A copy taken before the edit. It supplies the old title and is the list against which the
    // new one is checked.
    const QStringList titles = module->EntryTitles();
    const QString old = titles.value(FCurrentEntry);
    QString newTitle = old;
    TFormRenameEntry dialog(this);
    if (!dialog.Execute(module->ShortTitle(), old, newTitle, titles))
        return;
    newTitle = newTitle.trimmed();
    // An unchanged or blank title ends the command silently. This comparison respects case, so
    // changing "grace" to "Grace" goes on.
    if (newTitle == old || newTitle.isEmpty())
        return;
    const int other = TitleIndex(titles, newTitle);
    // A match at the entry's own index is allowed. Changing "grace" to "Grace" finds entry 7
    // itself when that is the one shown, and passes; the same title at entry 3 is refused.
    if (other >= 0 && other != FCurrentEntry) {
        ShowError(this, module->ShortTitle() + QStringLiteral(" already contains an entry with that title. Please "
                                                              "enter a different title."));
        return;
    }
    const int entry = FCurrentEntry;
    const bool renamed = PanelGuarded(
        this, [&] { RunModuleEdit(module, [&] { module->RenameEntry(entry, newTitle, ReferenceBible); }); });
    if (!renamed)
        return;
    ShowEntryAfterEdit(TitleIndex(module->EntryTitles(), newTitle));
    if (MainFormIntf) {
        MainFormIntf->InvalidateTOC();
        MainFormIntf->UpdateBibleTextDisplays(false, false);
        MainFormIntf->ReloadGuides();
    }
}

// Deletes the shown entry after a confirmation, reloads the other panels, then shows the entry
// that moved into its place. The order matters: the titles and the count are read only after the
// module has changed.
void TFrameDictView::DeleteEntryClick()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (!module || module->IsReadOnly() || FCurrentEntry < 0)
        return;
    if (!EditorGuard(QStringLiteral("Please close the editor before trying to delete an entry from the book.")))
        return;
    PauseBeforeDeleteConfirmation();
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = QApplication::applicationName();
    request.Text = QStringLiteral("Are you sure you want to permanently delete %1 from %2?%3This cannot be undone!")
                       .arg(CurrentEntryByTitle, module->Title(), QStringLiteral("\r\n\r\n"));
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default button, so a stray Enter does not delete the entry.
    request.DefaultButton = QMessageBox::No;
    request.TextFormat = Qt::PlainText;
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    // The index is copied because it is needed again after the reload to choose the entry to show.
    const int entry = FCurrentEntry;
    const bool deleted = PanelGuarded(this, [&] { RunModuleEdit(module, [&] { module->DeleteEntry(entry); }); });
    if (!deleted)
        return;
    if (MainFormIntf) {
        // The other panels that show the book follow; this one shows its next entry below.
        FIgnoreReload = true;
        // This panel sits the reload out, since a reload looks up the shown entry by its title,
        // and that title has just been deleted.
        MainFormIntf->ReloadCmtyAndDictPanels(module);
        FIgnoreReload = false;
    }
    CurrentEntryByTitle.clear();
    // Shows the next entry, or the new last one. Of five entries, deleting index 1 shows index 1
    // again, now the following entry; deleting index 4 gives min(4, 3) = 3. Deleting the only
    // entry gives min(0, -1) = -1, which clears the panel.
    ShowEntryAfterEdit(std::min(entry, module->EntryCount() - 1));
    if (MainFormIntf) {
        MainFormIntf->InvalidateTOC();
        MainFormIntf->UpdateBibleTextDisplays(false, false);
        MainFormIntf->ReloadGuides();
    }
}

// --- the empty-book balloon

bool TFrameDictView::BalloonHintShowing() const
{
    return BalloonHintDict && BalloonHintDict->Showing();
}

// Decides whether the balloon is wanted: for an empty, writable book in a panel that is not a
// clone. Whether it can be seen at the moment is left to PlaceBalloonHint, so the wish survives
// while the panel is hidden.
void TFrameDictView::UpdateBalloonHint()
{
    const TLXDictionaryModule *module = CurrentDictionary();
    const bool wanted = module && !FClonedFrame && !module->IsReadOnly() && module->EntryCount() == 0;
    if (!wanted) {
        if (FShowBalloonHint || BalloonHintShowing())
            HideBalloonHint();
        return;
    }
    FShowBalloonHint = true;
    PlaceBalloonHint();
}

// Called by the timer, on a change of the application's state and from UpdateBalloonHint. It
// shows, moves or hides the balloon to match the button, and does nothing when none is wanted.
void TFrameDictView::PlaceBalloonHint()
{
    if (!FShowBalloonHint || !BalloonHintDict)
        return;
    const bool canShow = isVisible() && RzToolButtonNewEntry->isVisible() && window()->isActiveWindow();
    // The timer keeps looking while the balloon is wanted, so that it comes back with the panel and its window.
    TimerUpdateHintPos.start();
    if (!canShow) {
        BalloonHintDict->HideHint();
        // The forgotten rectangle makes the next successful check count as a move, so the balloon
        // is placed afresh. The wish itself stays set.
        FBalloonRect = QRect();
        return;
    }
    const QRect rect(RzToolButtonNewEntry->mapToGlobal(QPoint(0, 0)), RzToolButtonNewEntry->size());
    // The timer comes by twice a second; the balloon is shown again only when the button has moved
    // or changed size, or the balloon has gone, not on each tick.
    if (rect != FBalloonRect || !BalloonHintDict->Showing()) {
        FBalloonRect = rect;
        BalloonHintDict->ShowAt(RzToolButtonNewEntry, QStringLiteral("This book is empty."),
                                QStringLiteral("Add entries to this book with this button."));
    }
}

// Withdraws the wish and stops the timer, where the hiding in PlaceBalloonHint is only temporary.
// After this, the balloon returns only when UpdateBalloonHint wants it again.
void TFrameDictView::HideBalloonHint()
{
    FShowBalloonHint = false;
    FBalloonRect = QRect();
    TimerUpdateHintPos.stop();
    if (BalloonHintDict)
        BalloonHintDict->HideHint();
}
