// The commentary panel's commands: its actions and their hints, the tool-row buttons, the context menu of the text
// (links' verses, "Go to Bible Passage", guides, bookmarks, printing, find, clone, the editor link), the menu of a tab
// and clearing an entry of a user commentary.
#include "panels/lxFrame_CommentView.h"

#include "panels/lxLinkedVerseAudio.h"

#include "audio/BibleAudioPlayer.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXCommentaryModule.h"
#include "panels/LXShare.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxBookmarkActions.h"
#include "panels/lxCommandHints.h"
#include "panels/lxLibraryTabMenu.h"
#include "panels/lxLinkMenu.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "panels/lxViewCopy.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovSafeClipboard.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

// Takes a 1-based verse number, while the panel keeps 0-based entries, so callers pass
// FCurrentEntry + 1: entry 0 is verse 1. Without a reference Bible the result is an empty string.
QString VerseRef(int verse)
{
    return ReferenceBible ? ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber)
                          : QString();
}

} // namespace

// --- actions and the tool row

void TFrameCommentView::CreateCommands()
{
    // Gives an empty icon when no global icon set exists, so the commands can still be built and
    // simply show no picture.
    const auto icon = [](int index) { return GlobalIconSet ? GlobalIcon(GlobalIconSet, index) : QIcon(); };
    // Shared by the actions made below and by those that exist before this method runs, such as
    // ActionVerseGuide and ActionEditEntry. It dereferences the action at once, so those must be
    // created before CreateCommands is called. It leaves the caption alone.
    const auto setUp = [&](QAction *action, const char *name, const QString &hint, int image) {
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // An image of -1 means no icon; an icon the action already has is then kept.
        if (image >= 0)
            action->setIcon(icon(image));
        // The key works only while the focus is in this panel or one of its children. Main panel
        // and clones carry the same shortcuts, so a window-wide context would make them ambiguous.
        // The context refers to the widget the action is added to, hence addAction on the panel.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    };
    const auto make = [&](const char *name, const QString &caption, const QString &hint, int image) {
        auto *action = new QAction(caption, this);
        setUp(action, name, hint, image);
        return action;
    };
    ActionCopySelected = make("ActionCopySelected", QStringLiteral("Copy Selected Text"),
                              QStringLiteral("Copy selected text to the clipboard"), 24);
    ActionCopySelected->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionAppendSelection = make("ActionAppendSelection", QStringLiteral("Append Selected Text"),
                                 QStringLiteral("Append selected text to clipboard"), -1);
    ActionAppendSelection->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ActionCopyAll =
        make("ActionCopyAll", QStringLiteral("Copy All"), QStringLiteral("Copy all text in Comentary View"), -1);
    ActionSearchSelected = make("ActionSearchSelected", QStringLiteral("Search Bible for Selected Text"),
                                QStringLiteral("Search Bible for selected text"), -1);
    ActionShowAuthorDetail = make("ActionShowAuthorDetail", QStringLiteral("Module Information..."), QString(), -1);
    ActionFindInText = make("ActionFindInText", QStringLiteral("Find in displayed text..."), QString(), -1);
    ActionPrevKey = make("ActionPrevKey", QString(), QStringLiteral("Scroll to previous highlighted match (-)"), 122);
    ActionNextKey = make("ActionNextKey", QString(), QStringLiteral("Scroll to next highlighted match (+)"), 121);
    // The copy keys belong to the view's own key handling; the menu only names them.
    for (QAction *action : {ActionCopySelected, ActionAppendSelection}) {
        // Takes back the addAction made in setUp. If the panel kept these two actions with its
        // children-wide context, Ctrl+C would be caught as a panel shortcut before the view's key
        // handling got it.
        removeAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    // The action's own tool tip is passed back in, so the hint stays as it was and is also copied
    // to the status tip.
    setUp(ActionVerseGuide, "ActionTopicGuideCmt", ActionVerseGuide->toolTip(), 34);
    setUp(ActionLoadAllReferencedVerses, "ActionLoadVerseList",
          QStringLiteral("Load all verses referenced in this entry into a Verse List"), 83);
    setUp(ActionEditEntry, "ActionEditComment", QStringLiteral("Edit this commentary on this verse"), 52);
    ActionEditEntry->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_C));
    setUp(ActionClearEntry, "ActionClearComment", QStringLiteral("Clear this user commentary entry"), 51);
    setUp(ActionQuickSearchCommentary, "ActionQuickSearch", QStringLiteral("Quick search this commentary (F4)"), 32);
    ActionClone->setText(QStringLiteral("Clone Panel"));
    setUp(ActionClone, "ActionClone", QStringLiteral("Create a copy of this panel's content in a new panel"), 117);
    setUp(ActionExpandToChapter, "ActionExpandToChapter", QStringLiteral("Show all commentary text on this chapter."),
          111);

    connect(ActionCopySelected, &QAction::triggered, this, [this] { CopyViewSelection(FrameResourceView1); });
    // Nothing happens without a selection. Otherwise the clipboard is read, the selection is
    // joined to it on a new line and the whole text is written back, so the earlier clipboard text
    // is kept.
    connect(ActionAppendSelection, &QAction::triggered, this, [this] {
        if (FrameResourceView1->SelectionExists())
            SafeClipboardSetText(SafeClipboardGetText() + QStringLiteral("\r\n") + FrameResourceView1->SelText());
    });
    connect(ActionCopyAll, &QAction::triggered, this, [this] { CopyWholeView(FrameResourceView1); });
    connect(ActionSearchSelected, &QAction::triggered, this, [this] {
        if (MainFormIntf && FrameResourceView1->SelectionExists())
            MainFormIntf->ExecuteBibleSearch(FrameResourceView1->SelText(), QString(), true, nullptr);
    });
    connect(ActionShowAuthorDetail, &QAction::triggered, this, [this] {
        if (MainFormIntf && CurrentCommentary())
            MainFormIntf->ShowModuleInfo(CurrentCommentary());
    });
    connect(ActionFindInText, &QAction::triggered, this, [this] { FrameResourceView1->FindDialog(); });
    connect(ActionPrevKey, &QAction::triggered, this, [this] { FrameResourceView1->ScrollToKey(skdUp); });
    connect(ActionNextKey, &QAction::triggered, this, [this] { FrameResourceView1->ScrollToKey(skdDown); });
    // Needs both a guide and a shown entry; after ClearViewer the entry is -1 and the command does
    // nothing. For a shown range the guide opens on the first verse.
    connect(ActionVerseGuide, &QAction::triggered, this, [this] {
        if (ILXTopicGuide *guide = GetTopicGuideForm(); guide && FCurrentEntry >= 0)
            guide->InitTopicGuide(VerseRef(FCurrentEntry + 1));
    });
    connect(ActionLoadAllReferencedVerses, &QAction::triggered, this, [this] { LoadReferencedVersesClick(); });
    // Runs inside Guarded, as expanding to the chapter does below, so that a failure is shown to
    // the user and does not escape from the signal handler.
    connect(ActionEditEntry, &QAction::triggered, this, [this] { Guarded([this] { DoEdit(); }); });
    connect(ActionClearEntry, &QAction::triggered, this, [this] { ClearCommentClick(); });
    connect(ActionQuickSearchCommentary, &QAction::triggered, this, [this] {
        if (MainFormIntf && CurrentCommentary())
            MainFormIntf->ExecuteSimpleResourceSearch(QString(), CurrentCommentary(), true);
    });
    // A clone cannot be cloned again. UpdateCommandStates also disables and hides the action
    // there, and this test holds if it is triggered all the same.
    connect(ActionClone, &QAction::triggered, this, [this] {
        if (MainFormIntf && !FClonedFrame)
            MainFormIntf->SpawnClonePanel(static_cast<QWidget *>(this), true, false);
    });
    connect(ActionExpandToChapter, &QAction::triggered, this, [this] { Guarded([this] { ExpandToChapterClick(); }); });

    // The function describes the place shown at the moment it is called, not at creation. Entry
    // stays 0-based while the title is made from the 1-based verse: entry 4 is stored as 4 and
    // titled by verse 5.
    BookmarkActions = new TLXBookmarkActions(this, [this] {
        TBookmark bookmark;
        bookmark.ModuleType = 1;
        bookmark.ModuleName = CurrentCommentary() ? CurrentCommentary()->ShortTitle() : QString();
        bookmark.Entry = FCurrentEntry;
        bookmark.EntryTitle = ShortVerseRef(FCurrentEntry + 1);
        bookmark.ScrollBookmark = FrameResourceView1->ScrollBookmark();
        return bookmark;
    });
    // The tool buttons and the text menu take the action pointers set above, so both calls must
    // come after the actions exist.
    CreateToolButtons();
    CreateTextMenu();
    PopupMenuTab = new QMenu(this);
    // PrepareTabMenu refills the one shared menu for the pressed tab. It returns False for an
    // index outside the tabs, and then nothing pops up.
    connect(RzTabControl1, &TlxModuleTabBar::RightPressed, this, [this](int index, const QPoint &globalPos) {
        if (PrepareTabMenu(index))
            PopupMenuTab->popup(globalPos);
    });
}

// Builds the row from actions instead of separate click handlers: each button takes its icon,
// hint, enabled state and trigger from its default action. Only the buttons that are reached later
// are kept in members. CreateCommands must have made the actions first.
void TFrameCommentView::CreateToolButtons()
{
    // A second row under the entry selector, so that the buttons never widen the panel.
    auto *commands = new QWidget(FTabArea);
    commands->setObjectName(QStringLiteral("CommandRow"));
    auto *row = new QHBoxLayout(commands);
    row->setContentsMargins(2, 0, 2, 2);
    row->setSpacing(2);
    // The static cast relies on FTabArea having a QVBoxLayout; with another layout type the
    // insertion below would be undefined.
    auto *areaLayout = static_cast<QVBoxLayout *>(FTabArea->layout());
    // The row goes directly after FToolRow: if that is at index 1, this one is inserted at 2 and
    // anything below moves down.
    areaLayout->insertWidget(areaLayout->indexOf(FToolRow) + 1, commands);
    const auto button = [commands, row](QAction *action) {
        auto *tool = new QToolButton(commands);
        // Links the button to the action for good, so later changes to the action, such as the
        // hints set in UpdateCommandStates, reach the button without further code.
        tool->setDefaultAction(action);
        tool->setAutoRaise(true);
        row->addWidget(tool);
        return tool;
    };
    for (QAction *action : {ActionExpandToChapter, ActionVerseGuide, ActionQuickSearchCommentary,
                            ActionLoadAllReferencedVerses, ActionClearEntry})
        button(action);
    EditEntryButton = button(ActionEditEntry);
    NextKeyButton = button(ActionNextKey);
    PrevKeyButton = button(ActionPrevKey);
    // Both match buttons start hidden, as no page is marked yet. A tool button does not follow its
    // action's visibility, so UpdateCommandStates shows and hides the buttons themselves.
    NextKeyButton->hide();
    PrevKeyButton->hide();
    // The stretch takes the spare width and keeps the buttons together at the left.
    row->addStretch(1);
}

// Works everything out afresh from the current commentary, selection, entry and page, so it can be
// called after any change and in any order. It needs the buttons and BookmarkActions from
// CreateCommands. For editing and clearing it sets only the hints, not whether they are enabled.
void TFrameCommentView::UpdateCommandStates()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    const bool selection = FrameResourceView1->SelectionExists();
    ActionCopySelected->setEnabled(selection);
    ActionAppendSelection->setEnabled(selection);
    ActionSearchSelected->setEnabled(selection);
    ActionShowAuthorDetail->setEnabled(commentary != nullptr);
    ActionShowAuthorDetail->setText(commentary ? MenuCaptionText(commentary->ShortTitle()) +
                                                     QStringLiteral(" module information...")
                                               : QStringLiteral("Module Information..."));
    ActionClone->setEnabled(!FClonedFrame);
    ActionClone->setVisible(!FClonedFrame);
    ActionEditEntry->setToolTip(EditHint(true));
    ActionClearEntry->setToolTip(EditHint(false));
    // With the entry at -1 nothing is shown, so there is no place a bookmark could point to.
    for (QAction *bookmark : BookmarkActions->Actions)
        bookmark->setEnabled(FCurrentEntry >= 0);
    // The match row shows exactly while the page marks search hits.
    const bool matches = FrameResourceView1->IsLoaded() && FrameResourceView1->HighlightedKeyCount() > 0;
    NextKeyButton->setVisible(matches);
    PrevKeyButton->setVisible(matches);
}

// Adds to the base hint the first reason that stands in the way of editing or clearing. The order
// matters: a user module whose file is read-only gets its own note before the general read-only
// test, and the range note is reached only for a writable commentary.
QString TFrameCommentView::EditHint(bool edit) const
{
    const QString base = edit ? QStringLiteral("Edit this commentary on this verse")
                              : QStringLiteral("Clear this user commentary entry");
    const TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary)
        return base;
    if (commentary->IsUserEditableReadOnlyFile())
        return HintWithNote(base, QStringLiteral("This user module is not presently editable."));
    if (commentary->IsReadOnly())
        return HintWithNote(base, QStringLiteral("(User-created commentaries only.)"));
    // Equal bounds mean a single entry. Entries 10 to 12 give the range note; 10 and 10 do not,
    // nor do -1 and -1 when nothing is shown.
    if (FCurrentEntry != FCurrentEntryThrough)
        return HintWithNote(base, QStringLiteral("You are currently viewing more than one entry.\n") +
                                      (edit ? QStringLiteral("To edit an entry, select a specific entry.")
                                            : QStringLiteral("To delete an entry, select a specific entry.")));
    return base;
}

// --- the commands

void TFrameCommentView::LoadReferencedVersesClick()
{
    if (!MainFormIntf || !CurrentCommentary())
        return;
    // The verses come from the links of the displayed page, so while a range is shown the list
    // covers the links of all its entries. The list title uses CurrentEntryTitle, which names the
    // range in the same way.
    const TVerseList verses = FrameResourceView1->GetVerseLinkListNonChrono();
    MainFormIntf->LoadReferenceVerseList(
        verses, QStringLiteral("References from %1 [%2]").arg(CurrentEntryTitle(), CurrentCommentary()->ShortTitle()),
        QStringLiteral("References"),
        MainFormIntf->FrameBible() ? MainFormIntf->FrameBible()->CurrentBible() : nullptr);
}

// Works as a toggle: from a verse, or a range that is not a whole chapter, it shows the chapter;
// from an expanded chapter it goes back to a single entry.
void TFrameCommentView::ExpandToChapterClick()
{
    if (FCurrentEntry < 0 || !ReferenceBible)
        return;
    if (ShowingExpandedChapter()) {
        // Returns to FLastEntryNonRangeSet when it holds an entry. While that is still -1, the
        // first verse of the expanded chapter is loaded instead. With 1004 remembered and a
        // chapter shown from 1000, entry 1004 comes back.
        LoadEntryTextByVerse0(FLastEntryNonRangeSet >= 0 ? FLastEntryNonRangeSet : FCurrentEntry, true);
        return;
    }
    int32_t book = 0, chapter = 0, verse = 0;
    // GetReference takes the 1-based verse and fills book, chapter and verse; the verse is not
    // needed afterwards, as the whole chapter is loaded.
    ReferenceBible->GetReference(FCurrentEntry + 1, book, chapter, verse);
    // The results of GetVerseNum go to the range load as they are. Do not subtract one here,
    // although LoadEntryTextByVerse0 above takes a 0-based index.
    LoadEntryTextByVerseRange(ReferenceBible->GetVerseNum(book, chapter, 1),
                              ReferenceBible->GetVerseNum(book, chapter, 255), true);
}

// Goes through checks, editor test, pause, confirmation, deletion and refresh in that order; each
// step before the deletion can end it with the commentary unchanged, except the pause. The shown
// entry alone is deleted.
void TFrameCommentView::ClearCommentClick()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    // Tests the conditions itself instead of relying on the action being disabled. A range is
    // refused because it would not be clear which of its entries is meant.
    if (!commentary || FCurrentEntry < 0 || FCurrentEntry != FCurrentEntryThrough || commentary->IsReadOnly())
        return;
    // While the editor has this same commentary open, the deletion is refused and the editor gets
    // the focus, so an entry is not removed underneath it. An editor working on another module
    // does not block it.
    if (EditorAvailable() && GetEditorEditingModule() == TLXModuleRef(commentary)) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QApplication::applicationName();
        request.Text = QStringLiteral("Please close the editor before trying to clear an entry from the commentary.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        EditorFocus();
        return;
    }
    PauseBeforeDeleteConfirmation();
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Question;
    request.Caption = QApplication::applicationName();
    // All three values are put in by one arg call, so a title that itself contains something like
    // %2 is not substituted a second time.
    request.Text =
        QStringLiteral("Are you sure you want to permanently delete %1 from user commentary %2?%3This cannot "
                       "be undone!")
            .arg(ShortVerseRef(FCurrentEntry + 1), commentary->ShortTitle(), QStringLiteral("\r\n\r\n"));
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    // No is the default, so pressing Enter by reflex deletes nothing.
    request.DefaultButton = QMessageBox::No;
    // The message contains a module title, which is data. Plain text stops Qt from detecting
    // markup in it and keeps the line breaks.
    request.TextFormat = Qt::PlainText;
    if (ovMessageBox(this, request) != QMessageBox::Yes)
        return;
    // A copy, so the entry deleted is the one named in the question even if FCurrentEntry changes
    // while the edit runs. DeleteEntry gets the 0-based index.
    const int entry = FCurrentEntry;
    const bool deleted =
        PanelGuarded(this, [&] { RunModuleEdit(commentary, [&] { commentary->DeleteEntry(entry, ReferenceBible); }); });
    // After a failed deletion the displays are left as they are. After a successful one the
    // refreshes below reach beyond this panel, because other panels, the contents, the Bible text
    // and the guides are updated too.
    if (!deleted || !MainFormIntf)
        return;
    MainFormIntf->ReloadCmtyAndDictPanels(commentary);
    MainFormIntf->InvalidateTOC();
    MainFormIntf->UpdateBibleTextDisplays(false, false);
    MainFormIntf->ReloadGuides();
}

// --- the text's context menu

void TFrameCommentView::CreateTextMenu()
{
    // The menu is built once and kept; PrepareTextMenu brings it up to date before each opening.
    // Entries added as Action members are the same objects the tool row uses, so a state set once
    // shows in both places.
    PopupMenuText = new QMenu(this);
    PopupMenuText->setObjectName(QStringLiteral("PopupMenuText"));
    // Qt menus show no tool tips by default. With this on, the notes from EditHint on why an entry
    // cannot be edited or cleared can be read in the menu too.
    PopupMenuText->setToolTipsVisible(true);
    QMenu *menu = PopupMenuText;
    // For entries that exist only in this menu. They are not added to the panel and get no
    // shortcut; those whose state changes later are kept in members.
    const auto item = [menu](const char *name, const QString &caption, const QString &hint) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        return action;
    };
    menu->addAction(ActionCopySelected);
    menu->addAction(ActionAppendSelection);
    PUCopyLinkVerses = item("PUCopyLinkVerses", QStringLiteral("Copy Verse(s) from this Link"), QString());
    menu->addAction(ActionCopyAll);
    PUShare = item("PUShare", QStringLiteral("Share Selected Text..."), QString());
    if (GlobalIconSet)
        PUShare->setIcon(GlobalIcon(GlobalIconSet, 118));
    PUCopyURL = item("PUCopyURL", QStringLiteral("Copy Shortcut URL"),
                     QStringLiteral("Copy a Lectrix URL for this entry to the clipboard"));
    // Qt merges neighbouring separators and drops those at the ends of a menu, so entries hidden
    // by PrepareTextMenu leave no doubled lines.
    menu->addSeparator();
    menu->addAction(ActionExpandToChapter);
    menu->addSeparator();
    menu->addAction(ActionSearchSelected);
    PUTopicText = item("PUTopicText", QStringLiteral("Topic Guide for Selected Text"), QString());
    menu->addSeparator();
    menu->addAction(ActionEditEntry);
    menu->addAction(ActionClearEntry);
    menu->addSeparator();
    menu->addAction(ActionLoadAllReferencedVerses);
    PopupMenuGoTo = new QMenu(QStringLiteral("Go to Bible Passage"), menu);
    // Keeps the action that stands for the submenu, because hiding that action is how the whole
    // submenu disappears when a link has no passages. The submenu is filled at each right-click.
    PUGoToPassage = menu->addMenu(PopupMenuGoTo);
    PUGoToPassage->setObjectName(QStringLiteral("PUGoToPassage"));
    menu->addAction(ActionVerseGuide);
    menu->addSeparator();
    PopupMenuSetBookmark = new QMenu(QStringLiteral("Set Bookmark"), menu);
    menu->addMenu(PopupMenuSetBookmark)->setObjectName(QStringLiteral("PUSetBookmark"));
    menu->addSeparator();
    PUPlayLinkedVerse = item("PUPlayLinkedVerse", QStringLiteral("Play Audio for Linked Verse"), QString());
    menu->addSeparator();
    QAction *print = item("PUPrint", QStringLiteral("Print this window"), QString());
    if (GlobalIconSet)
        print->setIcon(GlobalIcon(GlobalIconSet, 62));
    menu->addAction(ActionFindInText);
    menu->addAction(ActionClone);
    menu->addSeparator();
    PUSendLinkToEditor = item("PUSendLinkToEditor", QStringLiteral("Send Commentary Link to Editor"), QString());
    menu->addSeparator();
    menu->addAction(ActionShowAuthorDetail);

    connect(PUCopyLinkVerses, &QAction::triggered, this, [this] {
        // Copies from the Bible open in the main Bible panel, or from the reference Bible when
        // there is no such panel. If the panel exists but has no current Bible, nothing is copied.
        TLXBibleModule *bible =
            MainFormIntf && MainFormIntf->FrameBible() ? MainFormIntf->FrameBible()->CurrentBible() : ReferenceBible;
        if (!FLinkedRefsList.empty() && bible)
            Guarded([&] { CopyVerseRangesToClipboard(FLinkedRefsList, *bible); });
    });
    connect(PUShare, &QAction::triggered, this, [this] { ShareSelectedClick(); });
    // The link carries FCurrentEntry alone, so for a shown range it points to the first verse.
    connect(PUCopyURL, &QAction::triggered, this, [this] {
        if (CurrentCommentary())
            SafeClipboardSetText(ModuleEntryLink(*CurrentCommentary(), FCurrentEntry));
    });
    connect(PUTopicText, &QAction::triggered, this, [this] {
        if (ILXTopicGuide *guide = GetTopicGuideForm())
            guide->InitTopicGuide(FrameResourceView1->SelText());
    });
    connect(print, &QAction::triggered, this, &TFrameCommentView::PrintDisplayedHTML);
    connect(PUSendLinkToEditor, &QAction::triggered, this, [this] { SendLinkToEditorClick(); });
    // Plays the verses of the last right-clicked link, since FLinkedRefsList is replaced in
    // PrepareTextMenu and the list is read only when the item is triggered.
    connect(PUPlayLinkedVerse, &QAction::triggered, this, [this] { FLinkedVerseAudio->Play(FLinkedRefsList); });
    // Only the link and the position are used; the other three strings are ignored. QMenu::popup
    // takes global coordinates, so x and y must arrive as screen positions.
    FrameResourceView1->OnResourceRightClick = [this](const QString &url, const QString &, const QString &,
                                                      const QString &, int x, int y) {
        if (PrepareTextMenu(url))
            PopupMenuText->popup(QPoint(x, y));
    };
}

// Sets up the link-dependent entries first, then those that depend on the selection, the editor
// and the available services. An empty url means a click outside a link. It returns True in every
// case, so the menu opens for plain text as well.
bool TFrameCommentView::PrepareTextMenu(const QString &url)
{
    // The submenu lives as long as the panel; without clearing it, passages of earlier links would
    // pile up.
    PopupMenuGoTo->clear();
    TLinkMenuVerses verses = LinkMenuVerses(url, CurrentCommentary(), false);
    PUCopyLinkVerses->setEnabled(verses.CanCopy);
    // Ranges is moved out here, so later lines must read FLinkedRefsList and not verses.Ranges.
    // The CanCopy and GoTo members are not affected.
    FLinkedRefsList = std::move(verses.Ranges);
    // The result of filling the grid decides whether the submenu is shown at all.
    PUGoToPassage->setVisible(AddGoToPassageGrid(PopupMenuGoTo, verses.GoTo));
    const bool selection = FrameResourceView1->SelectionExists();
    // Must follow the assignment of FLinkedRefsList, otherwise the audio entry would be prepared
    // for the previous link.
    FLinkedVerseAudio->PrepareMenuItem(PUPlayLinkedVerse, FLinkedRefsList);
    PUSendLinkToEditor->setEnabled(EditorAvailable() && EditorIsEditing());
    PUTopicText->setEnabled(selection);
    PUTopicText->setVisible(TopicGuideAvailable());
    // This action is shared with the panel, so hiding it here also makes its shortcut and menu
    // entry unavailable, not just this one opening of the menu.
    ActionVerseGuide->setVisible(TopicGuideAvailable());
    PUShare->setVisible(ShareAvailable());
    PUShare->setEnabled(selection);
    BookmarkActions->FillMenu(PopupMenuSetBookmark);
    UpdateActionStates();
    return true;
}

void TFrameCommentView::ShareSelectedClick()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (!ShareAvailable() || !commentary || !FrameResourceView1->SelectionExists())
        return;
    // The full module title is used here, not the short one of the menus and links. It serves both
    // as the share title and as the source line under the quotation.
    const QString title = QStringLiteral("%1 (%2)").arg(CurrentEntryTitle(), commentary->Title());
    // Selecting " light " under the title "John 1:4 (Notes)" gives "light" in quotation marks, an
    // empty line, then John 1:4 (Notes).
    const QString text =
        QLatin1Char('"') + FrameResourceView1->SelText().trimmed() + QStringLiteral("\"\r\n\r\n") + title;
    ShareText(text, title, window());
}

void TFrameCommentView::SendLinkToEditorClick()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    // Besides a shown entry, the editor must be both available and in the middle of editing;
    // PrepareTextMenu enables the menu item by the same two editor tests. For a range the link
    // names and targets the first verse.
    if (!commentary || FCurrentEntry < 0 || !EditorAvailable() || !EditorIsEditing())
        return;
    // Titles and references are data: they are escaped inside the link.
    EditorInsertText(QStringLiteral("<a href=\"%1\">%2: %3</a>")
                         .arg(ModuleEntryLink(*commentary, FCurrentEntry).toHtmlEscaped(),
                              commentary->ShortTitle().toHtmlEscaped(), VerseRef(FCurrentEntry + 1).toHtmlEscaped()),
                     true);
}

// --- the tab menu

bool TFrameCommentView::PrepareTabMenu(int index)
{
    // The index must lie within both the commentary list and the tab bar. The menu is emptied
    // before returning, so entries prepared for an earlier tab cannot act on the wrong commentary.
    if (index < 0 || index >= static_cast<int>(FCommentaries.size()) || index >= RzTabControl1->count()) {
        PopupMenuTab->clear();
        return false;
    }
    TLibraryTabMenuTarget target;
    target.Panel = this;
    target.TabBar = RzTabControl1;
    // Relies on tab i standing for FCommentaries[i], so tabs and list must be kept in the same
    // order. Negative indexes are refused above, so the cast to size_t cannot wrap.
    target.Module = FCommentaries[static_cast<size_t>(index)];
    target.Index = index;
    target.ChooseAction = PanelMainActions().ActionChooseCommentary;
    target.MarginHint =
        QStringLiteral("Include links to this commentary when Bible margin commentary links are active");
    // The two callbacks let the shared menu code switch tabs and set a private flag of this panel
    // without knowing its class. They capture this, so they must not be called after the panel is
    // gone.
    target.BackToPreviousVisibleTab = [this] { BackToPreviousVisibleTab(); };
    target.SetForcedUnhiddenTab = [this](bool forced) { FForcedUnhiddenTab = forced; };
    return FillLibraryTabMenu(PopupMenuTab, target);
}
