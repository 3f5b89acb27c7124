// The Bible panel's context menu: its preparation from a right-click in the text (which verses the commands act on,
// captions naming them, Strong's, dictionary and guide items) and the verse, copy, search, study, bookmark, print,
// find, clone and module information commands behind it.
#include "panels/lxFrame_BibleView.h"

#include "contracts/lxIntf_DictViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "library/LXDictionaryModule.h"
#include "panels/LXShare.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxBookmarkActions.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/lxMenuGrid.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovSafeClipboard.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>

namespace {

// The entry of the 1828 dictionary for a clicked word: the merged dictionary, else the half of the word's first
// letter; -1 (and no dictionary) when the word is not an entry title.
int Quorran1828Entry(const QString &clickedWord, TLXDictionaryModule *&dictionary)
{
    // The merged dictionary wins whenever it is loaded, and the halves are then not looked at.
    dictionary = Dictionary1828;
    const QString word = clickedWord.toLower();
    // The halves count only as a pair: with just one of them loaded, no word gets a dictionary
    // from here.
    if (!dictionary && Dictionary1828FirstHalf && Dictionary1828SecondHalf && !word.isEmpty()) {
        const QChar first = word.at(0);
        // The word is already in lower case, so "Jacob" goes to the first half and "King" to the
        // second. A word that starts with a digit or an accented letter matches neither range and
        // has no entry.
        if (first >= u'a' && first <= u'j')
            dictionary = Dictionary1828FirstHalf;
        else if (first >= u'k' && first <= u'z')
            dictionary = Dictionary1828SecondHalf;
    }
    if (!dictionary || word.isEmpty())
        return -1;
    // A plain search from the top, ignoring case; if a title occurs twice the first one counts.
    // The index returned is the entry number that SetDictAndEntry later receives.
    const QStringList titles = dictionary->EntryTitles();
    for (int i = 0; i < titles.size(); ++i)
        if (titles.at(i).compare(word, Qt::CaseInsensitive) == 0)
            return i;
    // Cleared because QuorranLookupClick looks only at the dictionary to decide whether there is
    // something to open.
    dictionary = nullptr;
    return -1;
}

} // namespace

// --- the menu and its actions

QAction *TFrameBibleView::NamedMenuItem(QMenu *menu, const QString &name, const QString &caption, const QString &hint)
{
    // The menu owns the action. Its object name does not change, while PrepareRightClickMenu
    // rewrites many of the captions at each click.
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

void TFrameBibleView::CreateContextMenu()
{
    // Makes an action that belongs to the panel and is also added to it. Being added to the panel
    // is what lets a shortcut work while the focus is in the panel or one of its children.
    const auto makeAction = [this](const QString &name, const QString &caption, const QString &hint, int image) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setIcon(Icon(image));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        return action;
    };
    ActionCopySelection = makeAction(QStringLiteral("ActionCopySelection"), QStringLiteral("Copy Selected Text"),
                                     QStringLiteral("Copy selected text to clipboard"), 24);
    ActionCopySelection->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionAppendSelection = makeAction(QStringLiteral("ActionAppendSelection"), QStringLiteral("Append Selected Text"),
                                       QStringLiteral("Append selected text to clipboard"), -1);
    ActionAppendSelection->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ActionCopyAllVerses =
        makeAction(QStringLiteral("ActionCopyAllVerses"), QStringLiteral("Copy All Verses As Displayed"),
                   QStringLiteral("Copy all verses from Bible view to the clipboard"), -1);
    ActionCopyAllVerses->setShortcut(QKeySequence(Qt::Key_F8));
    ActionSearchSelected =
        makeAction(QStringLiteral("ActionSearchSelected"), QStringLiteral("Search Bible for Selected Text"),
                   QStringLiteral("Search Bible for selected text"), 28);
    ActionFindInText =
        makeAction(QStringLiteral("ActionFindInText"), QStringLiteral("Find in displayed text..."), QString(), -1);
    ActionCloneBiblePanel = makeAction(QStringLiteral("ActionCloneBiblePanel"), QStringLiteral("Clone Panel"),
                                       QStringLiteral("Create a copy of this panel's content in a new panel"), 117);
    ActionShowAuthorDetail =
        makeAction(QStringLiteral("ActionShowAuthorDetail"), QStringLiteral("Module Information..."), QString(), -1);
    // The keys of the selection's copy actions belong to the view's own key handling; the menu only names them. F8
    // stays the panel's key wherever its focus is, in the text or on its tools.
    for (QAction *action : {ActionCopySelection, ActionAppendSelection}) {
        // Off the panel, the action no longer competes with the view for the same key. The panel
        // is still its parent, so the action lives on and can be put into the menu.
        removeAction(action);
        action->setShortcutContext(Qt::WidgetShortcut);
    }

    // ForcePlainTextCopy is read when the command runs, so a change of the setting takes effect
    // without making the menu anew.
    connect(ActionCopySelection, &QAction::triggered, this,
            [this] { FFrameResourceView1->SmartBibleCopy(ForcePlainTextCopy, false, false, false); });
    connect(ActionAppendSelection, &QAction::triggered, this,
            [this] { FFrameResourceView1->SmartBibleCopy(true, true, false, false); });
    connect(ActionCopyAllVerses, &QAction::triggered, this,
            [this] { FFrameResourceView1->SmartBibleCopy(false, false, true, false); });
    // Tests the selection again although PrepareRightClickMenu disables the action without one,
    // because its enabled state dates from the last right-click.
    connect(ActionSearchSelected, &QAction::triggered, this, [this] {
        if (MainFormIntf && FFrameResourceView1->SelectionExists())
            MainFormIntf->ExecuteBibleSearch(FFrameResourceView1->SelText(), QString(), true, nullptr);
    });
    connect(ActionFindInText, &QAction::triggered, this, [this] { FFrameResourceView1->FindDialog(); });
    connect(ActionCloneBiblePanel, &QAction::triggered, this, [this] {
        if (MainFormIntf)
            MainFormIntf->SpawnClonePanel(static_cast<QWidget *>(this), true, false);
    });
    connect(ActionShowAuthorDetail, &QAction::triggered, this, [this] {
        if (MainFormIntf && CurrentBible())
            MainFormIntf->ShowModuleInfo(CurrentBible());
    });

    // The function runs when a bookmark is wanted, not now. It reads the verse from PUSetBookmark,
    // which FillContextMenu creates further down and PrepareRightClickMenu loads with the clicked
    // verse, so it must not be called before both have run.
    BookmarkActions = new TLXBookmarkActions(this, [this] {
        TBookmark bookmark;
        bookmark.ModuleType = 0;
        TLXBibleModule *bible = CurrentBible();
        // Without a Bible the bookmark gets empty names rather than failing.
        bookmark.ModuleName = bible ? bible->ShortTitle() : QString();
        bookmark.Entry = PUSetBookmark->data().toInt();
        bookmark.EntryTitle =
            bible ? bible->ReadableVerseRef(bookmark.Entry, true, DefaultOmitSingleBookChapterNumber) : QString();
        return bookmark;
    });

    PopupRightClick = new QMenu(this);
    PopupRightClick->setObjectName(QStringLiteral("PopupRightClick"));
    // Qt menus do not show the tool tips of their actions by default; without this the hints given
    // to NamedMenuItem would not appear at the pointer.
    PopupRightClick->setToolTipsVisible(true);
    FillContextMenu();
}

// Builds the menu once and fixes the order of its items. Whatever depends on the click, such as
// captions, visibility and verse numbers, is set later by PrepareRightClickMenu, so the items are
// kept in members. The study, indexer and audio helpers are called between the other items because
// each adds its own at the position reached.
void TFrameBibleView::FillContextMenu()
{
    QMenu *menu = PopupRightClick;
    menu->addAction(ActionCopySelection);
    menu->addAction(ActionAppendSelection);
    PUCopyVerse = NamedMenuItem(menu, QStringLiteral("PUCopyVerse"), QStringLiteral("Copy Verse"),
                                QStringLiteral("Copy this verse to the clipboard with formatting preferences"));
    PUCopyVerse->setIcon(Icon(27));
    // The submenu is empty at first; PrepareCopyFrom gives it a new grid at each right-click. Its
    // action, kept in PUCopyFrom, carries the caption and the first verse to copy.
    PopupMenuCopyFrom = new QMenu(QStringLiteral("Copy From Verse"), menu);
    PUCopyFrom = menu->addMenu(PopupMenuCopyFrom);
    PUCopyFrom->setObjectName(QStringLiteral("PUCopyFrom"));
    PUCopyFrom->setToolTip(QStringLiteral("Copy verses to the clipboard with formatting preferences"));
    menu->addAction(ActionCopyAllVerses);
    PUSendLinkToEditor =
        NamedMenuItem(menu, QStringLiteral("PUSendLinkToEditor"), QStringLiteral("Send Verse Link to Editor"),
                      QStringLiteral("Send a link to this verse to the user entry editor (if open)"));
    PUShare = NamedMenuItem(menu, QStringLiteral("PUShare"), QStringLiteral("Share..."), QString());
    PUShare->setIcon(Icon(118));
    PopupMenuItemCopyURL = NamedMenuItem(menu, QStringLiteral("PopupMenuItemCopyURL"), QStringLiteral("Copy URL"),
                                         QStringLiteral("Copy a Lectrix URL for this verse to the clipboard"));
    ActionApplyHighlight->setObjectName(QStringLiteral("ActionApplyHighlight"));
    menu->addAction(ActionApplyHighlight);
    menu->addSeparator();
    PUTopicVerse = NamedMenuItem(menu, QStringLiteral("PUTopicVerse"), QStringLiteral("Verse Guide for this verse"),
                                 QStringLiteral("Open the Verse Guide for the verse."));
    CreateStudyMenuItems(menu);
    menu->addAction(ActionSearchSelected);
    PU_QuickConcordance = NamedMenuItem(menu, QStringLiteral("PU_QuickConcordance"),
                                        QStringLiteral("Quick Concordance for Selected Text"), QString());
    PU_QuickConcordance->setIcon(Icon(120));
    PUTopicText = NamedMenuItem(menu, QStringLiteral("PUTopicText"), QStringLiteral("Topic Guide for Selected Text"),
                                QStringLiteral("Open the Topic Guide for the selected text"));
    PUTopicText->setIcon(Icon(34));
    PUSearchStrongsH =
        NamedMenuItem(menu, QStringLiteral("PUSearchStrongsH"), QStringLiteral("Strongs Hebrew"), QString());
    PUSearchStrongsG =
        NamedMenuItem(menu, QStringLiteral("PUSearchStrongsG"), QStringLiteral("Strongs Greek"), QString());
    CreateIndexerMenuItem(menu);
    PUQuorransLookup =
        NamedMenuItem(menu, QStringLiteral("PUQuorransLookup"), QStringLiteral("Quorran Lookup"),
                      QStringLiteral("Open the clicked word in the Quorran's 1828 Dictionary in the Book view."));
    menu->addSeparator();
    // Filled anew by FillPanelConfigurationMenu each time the context menu is prepared.
    PopupMenuPanelConfiguration = new QMenu(QStringLiteral("Panel and Margin Configuration"), menu);
    QAction *configuration = menu->addMenu(PopupMenuPanelConfiguration);
    configuration->setObjectName(QStringLiteral("PanelConfiguration1"));
    configuration->setIcon(Icon(57));
    menu->addSeparator();
    PopupMenuSetBookmark = new QMenu(QStringLiteral("Set Bookmark"), menu);
    PUSetBookmark = menu->addMenu(PopupMenuSetBookmark);
    PUSetBookmark->setObjectName(QStringLiteral("PUSetBookmark"));
    menu->addSeparator();
    CreateAudioMenuItems(menu);
    menu->addSeparator();
    Printthiswindow1 =
        NamedMenuItem(menu, QStringLiteral("Printthiswindow1"), QStringLiteral("Print this window"), QString());
    Printthiswindow1->setIcon(Icon(62));
    menu->addAction(ActionFindInText);
    menu->addAction(ActionCloneBiblePanel);
    menu->addSeparator();
    menu->addAction(ActionShowAuthorDetail);

    connect(PUCopyVerse, &QAction::triggered, this, [this] { PUCopyVerseClick(); });
    connect(PUSendLinkToEditor, &QAction::triggered, this, [this] { PUSendLinkToEditorClick(); });
    connect(PUShare, &QAction::triggered, this, [this] { ShareClick(); });
    connect(PopupMenuItemCopyURL, &QAction::triggered, this, [this] { CopyURLClick(); });
    connect(PUTopicVerse, &QAction::triggered, this, [this] { TopicVerseClick(); });
    // The form is asked for only when there is a Bible to search, and the selected text is read at
    // the moment of the click.
    connect(PU_QuickConcordance, &QAction::triggered, this, [this] {
        ILXQuickConcordance *concordance = CurrentBible() ? GetQuickConcordanceForm() : nullptr;
        if (concordance)
            concordance->ShowNewSearch(FFrameResourceView1->SelText(), CurrentBible());
    });
    connect(PUTopicText, &QAction::triggered, this, [this] {
        if (ILXTopicGuide *guide = GetTopicGuideForm())
            guide->InitTopicGuide(FFrameResourceView1->SelText());
    });
    // Both items share one handler. Each connection captures its own action, from which
    // SearchStrongsClick tells Hebrew from Greek.
    for (QAction *strongs : {PUSearchStrongsH, PUSearchStrongsG})
        connect(strongs, &QAction::triggered, this, [this, strongs] { SearchStrongsClick(strongs); });
    connect(PUQuorransLookup, &QAction::triggered, this, [this] { QuorranLookupClick(); });
    connect(Printthiswindow1, &QAction::triggered, this, [this] { PrintThisWindow(); });
}

// --- preparing the menu

void TFrameBibleView::BibleTextRightClick(const QString &url, const QString &clickedWord, const QString &selectedText,
                                          int clickedVerse, int x, int y)
{
    TFrameResourceView *view = FFrameResourceView1;
    // Selecting the word first applies only if highlights are shown, a word was hit, nothing is
    // selected yet and the click fell on a highlighted stretch. An existing selection is never
    // replaced.
    if (FViewProperties.ShowUserHighlights && !clickedWord.isEmpty() && !view->SelectionExists() &&
        view->WordAtPosIsHighlightSpan(x, y)) {
        // The markup commands act on the clicked word: it is selected first, and the menu is made from that selection
        // once the page has reported it.
        const QPointer<TFrameBibleView> self(this);
        // The menu waits for this callback, and the panel may be gone by then, so it captures a
        // guarded pointer instead of the panel itself. The texts are captured by value, since the
        // references end with this call. The selected text passed in dates from before the word
        // was selected, so it is read from the view again.
        view->SelectWordAtPos(x, y, [self, url, clickedWord, clickedVerse, x, y] {
            if (self)
                self->ShowRightClickMenu(url, clickedWord, self->FFrameResourceView1->SelText(), clickedVerse, x, y);
        });
        return;
    }
    ShowRightClickMenu(url, clickedWord, selectedText, clickedVerse, x, y);
}

// Preparing and showing are separate steps, so the state of the items can be set up without
// opening a menu. The position goes straight to popup(), which takes screen coordinates.
void TFrameBibleView::ShowRightClickMenu(const QString &url, const QString &clickedWord, const QString &selectedText,
                                         int clickedVerse, int x, int y)
{
    if (PrepareRightClickMenu(url, clickedWord, selectedText, clickedVerse, x, y))
        PopupRightClick->popup(QPoint(x, y));
}

// Works out which verses the click is about and stores them, both in members and in the items'
// data, for the commands that run after the menu closes. Without a Bible it returns false before
// changing anything, and no menu appears.
bool TFrameBibleView::PrepareRightClickMenu(const QString &url, const QString &clickedWord, const QString &selectedText,
                                            int clickedVerse, int /*x*/, int /*y*/)
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return false;
    TFrameResourceView *view = FFrameResourceView1;
    // Kept for QuorranLookupClick, which has to find the dictionary of this word again.
    FClickedWordBuf = clickedWord;

    TBibleRightClickInput input;
    input.ClickedVerse = clickedVerse;
    input.NumberOfVerses = bible->NumberOfVerses();
    input.PanelVerse = Verse();
    const TVerseRangeList selected = view->GetSelectedVerseRangeList();
    // Only the first range counts when the view reports several: with 10 to 12 and 20 to 21
    // selected, the input holds 10 to 12.
    if (!selected.empty())
        input.Selection = selected.front();
    input.ViewHasSelection = view->SelectionExists();
    // All choices between the clicked verse, the selection and the panel's own verse are made in
    // this one call. Clicked is a single verse, Copy is the range for copying, sharing, the URL
    // and the Verse Guide, and MarkupWork is the range for the markup menu.
    const TBibleRightClickRanges ranges = RightClickRanges(input);
    const int clicked = ranges.Clicked;
    FRightClickCopyRange = ranges.Copy;
    // Stays in place until the markup menu opens from this context menu, where the verse command
    // clears it. Selected words found at that time replace it.
    FVerseHighlightWorkRange = ranges.MarkupWork;

    const QString ref = MenuCaptionText(bible->ReadableVerseRef(clicked, false, DefaultOmitSingleBookChapterNumber));
    // The plural form follows the selection if it was used and otherwise equals the single
    // reference, so the captions below can use refs in either case.
    const QString refs = ranges.SelectionUsed
                             ? MenuCaptionText(bible->ReadableVerseRefs(ranges.Copy.First, ranges.Copy.Last, false,
                                                                        false, DefaultOmitSingleBookChapterNumber))
                             : ref;
    PrepareStrongsItems(url);
    PUSendLinkToEditor->setEnabled(EditorAvailable() && EditorIsEditing());
    // The click handlers read the verse from the item's data, so each number must be set before
    // the menu is shown.
    PUSendLinkToEditor->setData(clicked);
    PopupMenuItemCopyURL->setEnabled(clicked > 0);
    PopupMenuItemCopyURL->setData(clicked);
    PopupMenuItemCopyURL->setText(QStringLiteral("Copy Shortcut URL for ") + refs);
    const bool guides = MainFormIntf && MainFormIntf->GetTopicGuideEnabled();
    PUTopicVerse->setVisible(guides);
    PUTopicVerse->setText(QStringLiteral("Verse Guide for ") + refs);
    PUTopicVerse->setData(clicked);
    // Visibility says whether the feature is there at all, while the enabled state says whether
    // this click gives it something to work on.
    PU_QuickConcordance->setVisible(QuickConcordanceAvailable());
    PU_QuickConcordance->setEnabled(ranges.QuickConcordanceEnabled);
    PUTopicText->setVisible(guides && TopicGuideAvailable());
    PUTopicText->setEnabled(view->SelectionExists());
    // This number becomes the Entry of a new bookmark through the function passed to
    // BookmarkActions, so it is set before that menu is filled.
    PUSetBookmark->setData(clicked);
    PrepareAudioMenuItems(clicked, ref, refs);
    // The ampersand before the B makes it the item's access key.
    PUSetBookmark->setText(QStringLiteral("Set &Bookmark to %1").arg(ref));
    BookmarkActions->FillMenu(PopupMenuSetBookmark);
    PUCopyVerse->setText(QStringLiteral("Copy %1").arg(refs));
    PUCopyVerse->setData(clicked);
    PrepareCopyFrom(*bible, clicked, ref);
    PrepareQuorranItem(clickedWord);
    FRightClickWordTreeText = WordTreeText(selectedText, clickedWord);
    PrepareStudyMenuItems(clicked, refs, clickedWord);
    PUShare->setVisible(ShareAvailable());
    PUShare->setText(QStringLiteral("Share %1...").arg(refs));

    // These three work on selected text only. After a click on a highlighted word they can be
    // available too, because that word has been selected by then.
    ActionCopySelection->setEnabled(view->SelectionExists());
    ActionAppendSelection->setEnabled(view->SelectionExists());
    ActionSearchSelected->setEnabled(view->SelectionExists());
    ActionShowAuthorDetail->setText(MenuCaptionText(bible->ShortTitle()) + QStringLiteral(" module information..."));
    FillPanelConfigurationMenu();
    return true;
}

// Shows at most one of the two search items, since a link has one letter. For letter g and number
// 26 the Greek item reads "Search Bible for G26" and holds 26 as its data. An item that stays
// hidden keeps its old caption and number, which nobody can then reach.
void TFrameBibleView::PrepareStrongsItems(const QString &url)
{
    const TStrongsLinkNumber strongs = StrongsLinkNumber(url);
    // A number that is not decimal hides both items; the menu still opens.
    const bool greek = strongs.Valid && strongs.Letter == u'g';
    const bool hebrew = strongs.Valid && strongs.Letter == u'h';
    PUSearchStrongsG->setVisible(greek);
    PUSearchStrongsH->setVisible(hebrew);
    if (greek) {
        PUSearchStrongsG->setText(QStringLiteral("Search Bible for G%1").arg(strongs.NumberText));
        PUSearchStrongsG->setData(strongs.Number);
    }
    if (hebrew) {
        PUSearchStrongsH->setText(QStringLiteral("Search Bible for H%1").arg(strongs.NumberText));
        PUSearchStrongsH->setData(strongs.Number);
    }
}

// Offers the verses up to which text can be copied, starting from the clicked one and staying
// within its chapter.
void TFrameBibleView::PrepareCopyFrom(const TLXBibleModule &bible, int clicked, const QString &ref)
{
    PUCopyFrom->setText(QStringLiteral("Copy from %1 through verse").arg(ref));
    PUCopyFrom->setData(clicked);
    // The grid from the previous right-click belongs to another verse, so the submenu is emptied
    // before a new one is added.
    PopupMenuCopyFrom->clear();
    int32_t book = 0, chapter = 0, inChapter = 0;
    bible.GetReference(clicked, book, chapter, inChapter);
    // No chapter has 255 verses; the lookup is relied on to settle on the chapter's last verse.
    // For a click on John 3:16, inChapter is 16 and lastInChapter comes out as 36.
    const int lastVerse = bible.GetVerseNum(book, chapter, 255);
    const int lastInChapter = bible.GetVerseForVerseNum(lastVerse);
    // Verse 0 stands for no verse and gives an empty list, which disables the submenu.
    const std::vector<TCopyFromItem> items =
        clicked > 0 ? CopyFromItems(clicked, inChapter, lastInChapter) : std::vector<TCopyFromItem>();
    PUCopyFrom->setEnabled(!items.empty());
    if (items.empty())
        return;
    std::vector<TlxMenuGrid::TItem> gridItems;
    for (const TCopyFromItem &item : items) {
        TlxMenuGrid::TItem gridItem;
        gridItem.Caption = item.Caption;
        gridItem.ColumnBreak = item.ColumnBreak;
        gridItem.Bar = item.ColumnBreak;
        // Tag holds the verse number within the whole Bible, not within the chapter, because it is
        // handed on as the end of the range to copy.
        gridItem.Tag = item.LastVerse;
        gridItems.push_back(gridItem);
    }
    TlxMenuGrid *grid = TlxMenuGrid::AddToMenu(PopupMenuCopyFrom, std::move(gridItems), -1);
    grid->setObjectName(QStringLiteral("CopyFromGrid"));
    // Connected anew for each grid, and capturing it is sound because the grid is itself the
    // sender. The first verse comes from PUCopyFrom and the last from the chosen item's Tag.
    connect(grid, &TlxMenuGrid::ItemChosen, this, [this, grid](int index) {
        const int from = PUCopyFrom->data().toInt();
        const int through = grid->Items().at(static_cast<size_t>(index)).Tag;
        PanelGuarded(this, [&] {
            // The Bible is fetched at the moment of the choice instead of being captured, so the
            // copy uses the one the panel then has, or does nothing without one.
            if (TLXBibleModule *shown = CurrentBible())
                CopyVerseRangeToClipboard(from, through, *shown);
        });
    });
}

void TFrameBibleView::PrepareQuorranItem(const QString &clickedWord)
{
    // Hidden first, so that the early return for a word without an entry leaves no item from the
    // previous click.
    PUQuorransLookup->setVisible(false);
    TLXDictionaryModule *dictionary = nullptr;
    const int entry = Quorran1828Entry(clickedWord, dictionary);
    if (!dictionary || entry < 0)
        return;
    PUQuorransLookup->setData(entry);
    PUQuorransLookup->setText(QStringLiteral("Quorran's Definition for \"%1\"").arg(MenuCaptionText(clickedWord)));
    PUQuorransLookup->setVisible(true);
}

void TFrameBibleView::FillPanelConfigurationMenu()
{
    QMenu *menu = PopupMenuPanelConfiguration;
    // Clearing deletes only actions that the menu itself owns, here the separators. The panel's
    // and the main window's actions are merely taken out and put back below.
    menu->clear();
    menu->addActions({ActionShowMargin, ActionToggleFootnotes, ActionToggleCommentaryLinks, ActionToggleDictionaryLinks,
                      ActionToggleEditLinks});
    const TPanelMainActions &mainActions = PanelMainActions();
    // The separator is added only if at least one main window action follows it; the loop then
    // skips whichever of the two is null.
    if (mainActions.ActionConfigureBibleMarginLinks || mainActions.ActionConfigureVerseWidgets) {
        menu->addSeparator();
        for (QAction *action : {mainActions.ActionConfigureBibleMarginLinks, mainActions.ActionConfigureVerseWidgets})
            if (action)
                menu->addAction(action);
    }
    menu->addSeparator();
    menu->addAction(ActionToggleParaMode);
}

// --- the commands

void TFrameBibleView::PUCopyVerseClick()
{
    // Uses the stored range, not the single verse in the item's data, so with verses 16 to 18
    // selected all three are copied, as the caption says.
    const TVerseRange range = FRightClickCopyRange;
    TLXBibleModule *bible = CurrentBible();
    // An empty range {0, 0} fails on First, and a reversed range such as 18 to 16 fails on the
    // last test.
    if (!bible || range.First <= 0 || range.Last < range.First)
        return;
    PanelGuarded(this, [&] { CopyVerseRangeToClipboard(range.First, range.Last, *bible); });
}

void TFrameBibleView::PUSendLinkToEditorClick()
{
    // Checked again because the editor may have closed, or stopped editing, since the menu was
    // prepared.
    if (!EditorAvailable() || !EditorIsEditing() || !ReferenceBible)
        return;
    const int verse = PUSendLinkToEditor->data().toInt();
    // Puts the reference between number signs with a space after it, so John 3:16 goes in as
    // "#John 3:16# ". Only the clicked verse is linked, even when several are selected.
    EditorInsertText(
        QStringLiteral("#%1# ").arg(ReferenceBible->ReadableVerseRef(verse, false, DefaultOmitSingleBookChapterNumber)),
        true);
}

void TFrameBibleView::ShareClick()
{
    // Shares the same range that PUCopyVerseClick copies, so both commands agree with the
    // reference in their captions.
    const TVerseRange range = FRightClickCopyRange;
    TLXBibleModule *bible = CurrentBible();
    if (!ShareAvailable() || !bible || range.First <= 0 || range.Last < range.First)
        return;
    const QString text = FormatVerseRange(range.First, range.Last, *bible, CopyFormatting, false, false, false);
    // The title is the reference of the range followed by the full title of the Bible, while the
    // text uses the user's copy formatting.
    const QString title = QStringLiteral("%1 %2").arg(
        bible->ReadableVerseRefs(range.First, range.Last, true, true, DefaultOmitSingleBookChapterNumber),
        bible->Title());
    ShareText(text, title, window());
}

void TFrameBibleView::CopyURLClick()
{
    const TVerseRange range = FRightClickCopyRange;
    TLXBibleModule *bible = CurrentBible();
    if (!bible || range.First <= 0)
        return;
    // Encodes the whole copy range, in line with the caption, which names the selection when one
    // was used.
    SafeClipboardSetText(EncodedBibleLink(range.First, range.Last, *bible, true));
}

void TFrameBibleView::TopicVerseClick()
{
    const TVerseRange range = FRightClickCopyRange;
    if (!MainFormIntf || !ReferenceBible)
        return;
    // The guide gets the whole range, but its title is worded by ReferenceBible, which need not be
    // the Bible shown in this panel.
    MainFormIntf->LoadVerseGuide(
        range.First, range.Last,
        QStringLiteral("Verse Guide: ") +
            ReferenceBible->ReadableVerseRefs(range.First, range.Last, true, true, DefaultOmitSingleBookChapterNumber),
        false);
}

// Puts the letter back in front of the stored number: 3068 on the Hebrew item becomes the search
// text "H3068". The search runs in StrongsLinkedBible, not in the panel's Bible, and nothing
// happens if none is set.
void TFrameBibleView::SearchStrongsClick(QAction *item)
{
    if (!MainFormIntf || !StrongsLinkedBible)
        return;
    const QString letter = item == PUSearchStrongsH ? QStringLiteral("H") : QStringLiteral("G");
    MainFormIntf->ExecuteBibleSearch(letter + QString::number(item->data().toInt()), StrongsLinkedBible->ShortTitle(),
                                     true, nullptr);
}

void TFrameBibleView::QuorranLookupClick()
{
    TLXDictionaryModule *dictionary = nullptr;
    // Repeats the lookup for the word saved by PrepareRightClickMenu to learn which dictionary
    // holds it. The entry number stored in the item came from the same lookup, so the two belong
    // together as long as the loaded dictionaries stay the same.
    Quorran1828Entry(FClickedWordBuf, dictionary);
    if (dictionary && MainFormIntf && MainFormIntf->FrameDict())
        MainFormIntf->FrameDict()->SetDictAndEntry(dictionary, PUQuorransLookup->data().toInt(), 0, 0);
}

void TFrameBibleView::PrintThisWindow()
{
    // Tested first, so that the user gets a message instead of a print command with nowhere to go.
    if (NoPrinterInstalled()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QApplication::applicationName();
        request.Text = QStringLiteral("No printers installed.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    FFrameResourceView1->Print();
    // Empties the status line once Print() has returned.
    if (MainFormIntf)
        MainFormIntf->SetStatusText(QString(), false);
}
