// The verse-list panel's context menu and commands, the margin switches and the compare version.
#include "panels/lxFrame_VerseListView.h"

#include "audio/BibleAudioPlayer.h"

#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_QuickConcordance.h"
#include "contracts/lxIntf_TopicGuide.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "panels/lxVerseListExport.h"
#include "panels/lxVerseListRules.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseCopyFormat.h"
#include "render/view/LXViewSupport.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

// The object name is the key by which FindItem gets the item back later, so it must match the text
// used there exactly. The menu owns the new action and must already exist.
QAction *TFrameVerseListView::MenuItem(const char *name, const QString &caption)
{
    QAction *item = PopupRightClick->addAction(caption);
    item->setObjectName(QLatin1String(name));
    return item;
}

// Items appear in the order they are added. Most verse commands take nothing from the click
// directly: PrepareRightClickMenu puts the verse, number or ranges into item data or members
// before the menu opens, and the handlers read them from there.
void TFrameVerseListView::CreateMenus()
{
    PopupMenuMargin = new QMenu(this);
    PopupMenuMargin->setObjectName(QStringLiteral("PopupMenuMargin"));
    PopupMenuMargin->addActions({ActionToggleFootnotes, ActionToggleCommentaryLinks, ActionToggleDictionaryLinks,
                                 ActionToggleEditLinks, ActionConfigureVerseListMarginDefaults});
    RzToolButtonMargin->setMenu(PopupMenuMargin);

    PopupMenuToggleViewMode = new QMenu(this);
    PopupMenuToggleViewMode->setObjectName(QStringLiteral("PopupMenuToggleViewMode"));
    // These two items change only the default for later searches; the view now shown stays as it
    // is.
    QAction *full =
        PopupMenuToggleViewMode->addAction(QStringLiteral("Always start in Full View mode for Bible search results"),
                                           this, [] { ConcordanceViewByDefault = false; });
    full->setObjectName(QStringLiteral("PUDefaultFullView"));
    QAction *concordance = PopupMenuToggleViewMode->addAction(
        QStringLiteral("Always start in Concordance View mode for Bible search results"), this,
        [] { ConcordanceViewByDefault = true; });
    concordance->setObjectName(QStringLiteral("PUDefaultConcordanceView"));
    for (QAction *item : {full, concordance})
        item->setCheckable(true);
    // A checkable item flips its own mark when clicked, so choosing the current default again
    // would leave neither marked. Setting both marks from the setting at each opening puts that
    // right.
    connect(PopupMenuToggleViewMode, &QMenu::aboutToShow, this, [full, concordance] {
        full->setChecked(!ConcordanceViewByDefault);
        concordance->setChecked(ConcordanceViewByDefault);
    });
    // The signal reports the point in the button's own coordinates, while a popup is placed in
    // screen coordinates.
    connect(RzToolButtonConcordance, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuToggleViewMode->popup(RzToolButtonConcordance->mapToGlobal(at)); });

    PopupRightClick = new QMenu(this);
    PopupRightClick->setObjectName(QStringLiteral("PopupRightClick"));
    // This shared action needs the name because PrepareRightClickMenu looks it up with FindItem
    // and uses the result at once.
    ActionCopySelection->setObjectName(QStringLiteral("PUCopySelectedText"));
    PopupRightClick->addAction(ActionCopySelection);
    PopupRightClick->addAction(ActionCopySelectedIncludingHighlighting);
    PopupRightClick->addAction(ActionAppendSelection);
    connect(MenuItem("PUCopyVerse", QStringLiteral("Copy Verse")), &QAction::triggered, this,
            [this] { CopyVerseExecute(); });
    PopupRightClick->addAction(ActionCopyAll);
    PopupRightClick->addAction(ActionCopyRefs);
    connect(MenuItem("PUSendLinkToEditor", QStringLiteral("Send Verse Link To Editor")), &QAction::triggered, this,
            [this] { SendLinkToEditorExecute(); });
    AddShareItem();
    PopupRightClick->addSeparator();
    QAction *verseUrl = MenuItem("PUCopyVerseURL", QStringLiteral("Copy Verse URL"));
    verseUrl->setToolTip(QStringLiteral("Copy a Lectrix URL for this verse to the clipboard"));
    connect(verseUrl, &QAction::triggered, this, [this] { CopyVerseURLExecute(); });
    QAction *listUrl = MenuItem("PUCopyListURL", QStringLiteral("Copy Shortcut URL for Verse List"));
    listUrl->setToolTip(QStringLiteral("Copy a Lectrix URL for this verse list to the clipboard"));
    connect(listUrl, &QAction::triggered, this, [this] { CopyListURLExecute(); });
    PopupRightClick->addAction(ActionConsolidateVerses);
    PopupRightClick->addSeparator();
    QAction *topicVerse = MenuItem("PUTopicVerse", QStringLiteral("Verse Guide for verse"));
    topicVerse->setToolTip(QStringLiteral("Open the Verse Guide for this verse"));
    connect(topicVerse, &QAction::triggered, this, [this] { TopicVerseExecute(); });
    AddStudyItems();
    PopupRightClick->addAction(ActionSearchSelected);
    connect(MenuItem("PU_QuickConcordanceSelectedText", QStringLiteral("Quick Concordance for Selected Text")),
            &QAction::triggered, this, [this] {
                // Without a current Bible the window isn't even asked for, so one null check
                // covers both cases.
                ILXQuickConcordance *window = FCurrentBible ? GetQuickConcordanceForm() : nullptr;
                if (window)
                    window->ShowNewSearch(FFrameResourceView1->SelText(), FCurrentBible);
            });
    connect(MenuItem("PUTopicText", QStringLiteral("Topic Guide for Selected Text")), &QAction::triggered, this,
            [this] { TopicTextExecute(); });
    connect(MenuItem("PUSearchStrongsG", QStringLiteral("Strongs Greek")), &QAction::triggered, this,
            [this] { SearchStrongsExecute(u'G'); });
    connect(MenuItem("PUSearchStrongsH", QStringLiteral("Strongs Hebrew")), &QAction::triggered, this,
            [this] { SearchStrongsExecute(u'H'); });
    AddIndexerAndBookmarkItems();
    PopupRightClick->addSeparator();
    // The pointer is kept in a member because PlayAudioMenuItem reads the entry to play from this
    // item's data.
    PUPlayVerseAudio = MenuItem("PUPlayVerseAudio", QStringLiteral("Play audio for verse"));
    connect(PUPlayVerseAudio, &QAction::triggered, this, &TFrameVerseListView::PlayAudioMenuItem);
    connect(MenuItem("PUPrintthiswindow", QStringLiteral("Print this window")), &QAction::triggered, this,
            [this] { FFrameResourceView1->Print(); });
    ActionFindInText->setObjectName(QStringLiteral("ActionFindInText"));
    PopupRightClick->addAction(ActionFindInText);
    connect(MenuItem("PUCloneVerse", QStringLiteral("Open Verse in Clone Panel")), &QAction::triggered, this,
            [this] { CloneVerseExecute(); });
    PopupRightClick->addSeparator();
    PopupRightClick->addAction(ActionToggleConcordanceView);
    PopupRightClick->addAction(ActionToggleStatsPanel);
    PopupRightClick->addAction(ActionSearchInfo);
    PopupRightClick->addAction(ActionShowAuthorDetail);
    // The handler passes on only a line number, so ConcordanceLineRightClick has to find the verse
    // itself.
    if (FFrameConcordanceView1)
        FFrameConcordanceView1->SetLineRightClickHandler([this](int line) { ConcordanceLineRightClick(line); });
}

namespace {

// Compares names among the menu's direct actions and doesn't look into submenus. An unknown name
// gives null, and the callers here use the result unchecked, so renaming an item means changing
// its lookups too.
QAction *FindItem(QMenu *menu, const char *name)
{
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

} // namespace

// The popup call returns at once, before the user has chosen anything. That is why everything a
// command needs is left in members and item data and not in local variables.
void TFrameVerseListView::FullViewRightClick(const QString &url, const QString &clickedWord,
                                             const QString &selectedText, int clickedVerse, int clickedListIndex)
{
    if (PrepareRightClickMenu(url, clickedWord, selectedText, clickedVerse, clickedListIndex))
        PopupRightClick->popup(QCursor::pos());
}

void TFrameVerseListView::ConcordanceLineRightClick(int line)
{
    // A line gives no link, word or selection: only its verse and its index. Below the lines the menu acts on the
    // selected (or first visible) line, as the commands need a verse.
    const int target = line >= 0 ? line : FFrameConcordanceView1->SelectedOrFirstVisibleLine();
    // In this view the last argument is a line number, not an index into the verse list.
    // PlayAudioMenuItem relies on the same meaning when it passes the number to PlayLineAudio.
    if (PrepareRightClickMenu(QString(), QString(), QString(), FFrameConcordanceView1->LineVerse(target), target))
        PopupRightClick->popup(QCursor::pos());
}

// Sets up the whole menu for one click and returns false, so that no menu opens, when there is no
// list or no Bible. The ranges to copy are settled first, then the one verse for the single-verse
// commands, and the captions are built from both.
bool TFrameVerseListView::PrepareRightClickMenu(const QString &url, const QString &clickedWord,
                                                const QString &selectedText, int clickedVerse, int clickedListIndex)
{
    if (FVerseList.empty() || !FCurrentBible)
        return false;
    const bool full = !ConcordanceView();
    // Both items work on the full view's page, so they are hidden in the concordance view.
    for (const char *name : {"PUCopySelectedText", "PUPrintthiswindow"})
        FindItem(PopupRightClick, name)->setVisible(full);
    ActionAppendSelection->setVisible(full);
    const bool selection = full && FFrameResourceView1->SelectionExists();
    // The clicked verse alone is the starting point. In the full view the list index replaces it
    // with the entry's whole range, which can span several verses.
    TVerseRange entry{clickedVerse, clickedVerse};
    if (full)
        entry = VerseListEntryRange(FVerseList, FProxRangeList, clickedListIndex);
    QString selRefs;
    int firstIndex = -1;
    int lastIndex = -1;
    // A selection counts only if the click falls inside it. With entries 3 to 6 selected, a click
    // on 5 acts on all four, while a click on 8 acts on entry 8 alone and leaves the selection
    // out.
    const bool onSelection = selection && FFrameResourceView1->GetSelectedVerseListIndexRange(firstIndex, lastIndex) &&
                             clickedListIndex >= firstIndex && clickedListIndex <= lastIndex;
    if (onSelection) {
        FRightClickSelectionVRL = FFrameResourceView1->GetSelectedVerseRangeList();
        // References for a selection are worded by the reference Bible when one is set, otherwise
        // by the current one.
        const TLXBibleModule &refBible = ReferenceBible ? *ReferenceBible : *FCurrentBible;
        selRefs = MenuSelectionRefs(refBible.ReadableVerseRefs(FRightClickSelectionVRL, false, false, false,
                                                               DefaultOmitSingleBookChapterNumber));
    } else {
        // A list with one range lets CopyVerseExecute handle a plain click and a selection in the
        // same way.
        FRightClickSelectionVRL = {entry};
    }
    FClickedWordBuf = clickedWord;
    // The letter in the link decides which of the two items shows, so at most one is visible. For
    // a Greek link with number 25 the caption becomes "Search Bible for G25" and the data holds
    // just 25; SearchStrongsExecute puts the letter back in front.
    for (const auto &[name, letter, caption] : {std::tuple{"PUSearchStrongsG", u'g', "Search Bible for G%1"},
                                                std::tuple{"PUSearchStrongsH", u'h', "Search Bible for H%1"}}) {
        QAction *item = FindItem(PopupRightClick, name);
        QChar language;
        QString number;
        const bool shown = StrongsLinkNumber(url, language, number) && language == QChar(letter);
        item->setVisible(shown);
        if (shown) {
            item->setText(QString::fromLatin1(caption).arg(number));
            item->setData(number);
        }
    }
    // The verse must lie from 1 to the number of verses in the current Bible. A click that gives
    // none falls back to the active or selected verse, and if that fails too, to the first verse
    // of the list, which exists because an empty list was turned away above.
    int verse = clickedVerse;
    if (verse <= 0 || verse > FCurrentBible->NumberOfVerses())
        verse = full ? FFrameResourceView1->ActiveVerse() : FFrameConcordanceView1->SelectedOrFirstVisibleVerse();
    if (verse <= 0 || verse > FCurrentBible->NumberOfVerses())
        verse = FVerseList.front();
    const QString verseRef = MenuVerseRef(*FCurrentBible, verse);
    // If the click hit no entry, the range has no valid first verse and the single reference
    // stands in for it.
    const QString rangeRef = entry.First > 0 ? FCurrentBible->ReadableVerseRefs(entry.First, entry.Last, false, false,
                                                                                DefaultOmitSingleBookChapterNumber)
                                             : verseRef;
    // From here on selRefs has a text to fall back on even when nothing is selected, which the
    // study items below are given.
    if (selRefs.isEmpty())
        selRefs = rangeRef;
    const bool guide = MainFormIntf && MainFormIntf->GetTopicGuideEnabled() && TopicGuideAvailable();
    QAction *topicVerse = FindItem(PopupRightClick, "PUTopicVerse");
    // The guide for a verse works in both views. The one for text needs selected text, so it shows
    // only in the full view and is enabled only with a selection.
    topicVerse->setVisible(guide);
    topicVerse->setText(QStringLiteral("Verse Guide for ") + verseRef);
    topicVerse->setData(verse);
    QAction *quickConcordance = FindItem(PopupRightClick, "PU_QuickConcordanceSelectedText");
    quickConcordance->setVisible(QuickConcordanceAvailable());
    quickConcordance->setEnabled(selection);
    QAction *topicText = FindItem(PopupRightClick, "PUTopicText");
    topicText->setVisible(full && guide);
    topicText->setEnabled(selection);
    QAction *verseUrl = FindItem(PopupRightClick, "PUCopyVerseURL");
    verseUrl->setText(QStringLiteral("Copy Shortcut URL for ") + verseRef);
    verseUrl->setData(verse);
    QAction *clone = FindItem(PopupRightClick, "PUCloneVerse");
    clone->setText(QStringLiteral("Open ") + verseRef + QStringLiteral(" in a Clone Panel"));
    clone->setData(verse);
    QAction *toEditor = FindItem(PopupRightClick, "PUSendLinkToEditor");
    // The item stays visible but grey unless an editor is open for editing.
    toEditor->setEnabled(EditorAvailable() && EditorIsEditing());
    toEditor->setData(verse);
    PUPlayVerseAudio->setVisible(BAP_HasVerseTiming());
    // Unlike the other items this one carries the entry's index, not a verse, because playing
    // follows entries and their ranges.
    PUPlayVerseAudio->setData(clickedListIndex);
    PUPlayVerseAudio->setText(QStringLiteral("Play Audio for ") + rangeRef);
    QAction *copyVerse = FindItem(PopupRightClick, "PUCopyVerse");
    // The caption must name what CopyVerseExecute will copy, so it switches to the selection under
    // the same condition that filled FRightClickSelectionVRL.
    const QString copyRefs = onSelection ? selRefs : rangeRef;
    copyVerse->setText(QStringLiteral("Copy %1").arg(copyRefs));
    // Copying works from the stored ranges, so the item holds no verse of its own.
    copyVerse->setData(-1);
    // A consolidated list is already sorted and free of duplicates, so the command would change
    // nothing.
    ActionConsolidateVerses->setVisible(!FConsolidatedVerseList && full);
    ActionCopySelectedIncludingHighlighting->setVisible(FSearchData.SearchResultKeysData.SearchProperties.MatchCount >
                                                        0);
    ActionCopySelectedIncludingHighlighting->setEnabled(full && selection);
    ActionCopySelection->setEnabled(full && selection);
    ActionAppendSelection->setEnabled(full && selection);
    ActionSearchSelected->setEnabled(full && selection);
    ActionFindInText->setVisible(full);
    ActionFindInText->setEnabled(full);
    // The concordance view is tied to the Bible that was searched, which the search data holds as
    // const. The cast lets both cases share one variable; here it is only tested for null and
    // asked for its title.
    TLXBibleModule *infoBible = full ? FCurrentBible : const_cast<TLXBibleModule *>(FSearchData.Bible);
    ActionShowAuthorDetail->setText(infoBible ? infoBible->ShortTitle() + QStringLiteral(" module information...")
                                              : QStringLiteral("Module information..."));
    ActionShowAuthorDetail->setEnabled(infoBible != nullptr);
    FRightClickWordTreeText = WordTreeText(selectedText, clickedWord);
    // Comes last because the study items need the verse and the reference texts worked out above.
    PrepareStudyItems(verse, verseRef, selRefs, copyRefs, clickedWord);
    return true;
}

// --- commands

void TFrameVerseListView::CopyVerseExecute()
{
    // Before the first right click the list of ranges is empty and nothing is copied. Later it
    // holds the ranges of the latest prepared menu.
    if (FCurrentBible && !FRightClickSelectionVRL.empty())
        CopyVerseRangesToClipboard(FRightClickSelectionVRL, *FCurrentBible);
}

void TFrameVerseListView::CopyVerseURLExecute()
{
    // An item that was never given data yields 0 here, which the test for a positive verse turns
    // away.
    const int verse = FindItem(PopupRightClick, "PUCopyVerseURL")->data().toInt();
    if (verse > 0 && FCurrentBible)
        QGuiApplication::clipboard()->setText(BuildBibleLink(verse, *FCurrentBible, true, false));
}

void TFrameVerseListView::CopyListURLExecute()
{
    if (!FVerseList.empty() && FCurrentBible)
        QGuiApplication::clipboard()->setText(VerseListShortcutURL(*FCurrentBible, FVerseList));
}

void TFrameVerseListView::TopicVerseExecute()
{
    const int verse = FindItem(PopupRightClick, "PUTopicVerse")->data().toInt();
    // The title is worded by the reference Bible if there is one, though the verse number was
    // checked against the current Bible.
    const TLXBibleModule *bible = ReferenceBible ? ReferenceBible : FCurrentBible;
    if (verse <= 0 || !bible || !MainFormIntf)
        return;
    // The same verse is passed twice, as both ends of a range of one.
    MainFormIntf->LoadVerseGuide(verse, verse,
                                 QStringLiteral("Verse Guide: ") +
                                     bible->ReadableVerseRef(verse, true, DefaultOmitSingleBookChapterNumber),
                                 false);
}

void TFrameVerseListView::TopicTextExecute()
{
    if (ILXTopicGuide *guide = GetTopicGuideForm())
        guide->InitTopicGuide(FFrameResourceView1->SelText());
}

void TFrameVerseListView::SearchStrongsExecute(QChar language)
{
    // The test is for the capital G; any other letter leads to the Hebrew item.
    const char *name = language == u'G' ? "PUSearchStrongsG" : "PUSearchStrongsH";
    const QString number = FindItem(PopupRightClick, name)->data().toString();
    // The letter and the stored number make the search text, such as G and 25 giving G25. The
    // search runs in the Bible set for Strongs links, and without one nothing happens.
    if (MainFormIntf && StrongsLinkedBible)
        MainFormIntf->ExecuteBibleSearch(language + number, StrongsLinkedBible->ShortTitle(), true, nullptr);
}

void TFrameVerseListView::CloneVerseExecute()
{
    const int verse = FindItem(PopupRightClick, "PUCloneVerse")->data().toInt();
    if (verse <= 0 || !MainFormIntf)
        return;
    ILXBibleViewer *source = MainFormIntf->FrameBible();
    ILXViewer *clone = MainFormIntf->SpawnClonePanel(static_cast<ILXViewer *>(source), false, true);
    // The new panel comes back as a general viewer. The cast gives null both when no panel was
    // made and when it isn't a Bible viewer, so one check ends both cases.
    auto *bibleClone = dynamic_cast<ILXBibleViewer *>(clone);
    if (!bibleClone)
        return;
    // The Bible is set before the verse because the verse is a plain number taken from this
    // panel's Bible. A clone that already shows that Bible is left alone.
    if (FCurrentBible && bibleClone->CurrentBible() != FCurrentBible)
        bibleClone->SetCurrentBible(FCurrentBible);
    bibleClone->SetVerse(verse, true, false);
}

void TFrameVerseListView::SendLinkToEditorExecute()
{
    const int verse = FindItem(PopupRightClick, "PUSendLinkToEditor")->data().toInt();
    // Availability is checked again because the editor can have gone since the menu was prepared.
    if (verse > 0 && EditorAvailable())
        EditorInsertVerseRef(verse);
}

void TFrameVerseListView::ExportVerseListExecute()
{
    // FAllVerses is exported here, not FVerseList; the print command and consolidation work from
    // the same list.
    if (FAllVerses.empty() || !FCurrentBible || !MainFormIntf)
        return;
    // The main form supplies the dialog and keeps it, so it isn't deleted here.
    QFileDialog *dialog = MainFormIntf->GetGlobalSaveVersesDialog();
    if (!dialog)
        return;
    MainFormIntf->LoadOpenDialogInitialDir(dialog);
    const QString fileName = ovExecFileDialog(*dialog);
    if (!fileName.isEmpty()) {
        MainFormIntf->SaveOpenDialogInitialDirFromFilename(fileName, dialog->objectName());
        // The dialog's second file type is HTML.
        const bool html = dialog->nameFilters().indexOf(dialog->selectedNameFilter()) == 1;
        ExportVerseListTo(fileName, html);
    }
    // Reached after a cancelled dialog too. ExportVerseListTo sets the status text but leaves
    // clearing it to this method.
    MainFormIntf->SetStatusText(QString(), false);
}

// Uses the main form and the current Bible without checking them, so a caller must have done so
// first, as ExportVerseListExecute does.
void TFrameVerseListView::ExportVerseListTo(const QString &fileName, bool html)
{
    const QString caption = QStringLiteral("Exporting verse list...");
    MainFormIntf->SetStatusText(caption, true);
    // The list and the Bible as they are now: the progress window lets the program repaint meanwhile.
    const QPointer<TFrameVerseListView> self(this);
    const TVerseList verses = FAllVerses;
    const TLXBibleModule &bible = *FCurrentBible;
    QStringList lines;
    {
        // The inner block ends the wait cursor and the progress window before the file is written,
        // so that an error message doesn't appear beneath them.
        const TLXWaitCursor hourglass;
        TVerseListWorkProgress progress(this, caption, int(verses.size()));
        lines = VerseListExportLines(verses, bible, html, progress.Callback());
    }
    // The final line break keeps the last (empty or "<p>") line. A failed write shows the system's reason; the
    // replacement leaves an existing file as it was.
    const QByteArray bytes = VerseExportBytes(lines.join(u'\n') + u'\n');
    // The panel may have been closed while the progress window let events through; the QPointer
    // then reads null. The lambda uses only local values, not the panel's members.
    PanelGuarded(self, [&] { WriteVerseExport(fileName, bytes); });
}

void TFrameVerseListView::PrintVerseListExecute()
{
    if (FAllVerses.empty() || !FCurrentBible || !MainFormIntf)
        return;
    const QString caption = QStringLiteral("Preparing Print Job...");
    MainFormIntf->SetStatusText(caption, true);
    const TVerseList verses = FAllVerses;
    const TLXBibleModule &bible = *FCurrentBible;
    QString page;
    {
        // As with the export, the block closes the progress window and restores the cursor before
        // the next step, here the handing over of the finished page for printing.
        const TLXWaitCursor hourglass;
        TVerseListWorkProgress progress(this, caption, int(verses.size()));
        page = VerseListPrintPage(verses, bible, progress.Callback());
    }
    MainFormIntf->PrintHtml(page, QStringLiteral("Verse List"));
    MainFormIntf->SetStatusText(QString(), false);
}

// Hiding is immediate, but showing may first need the list consolidated. The graph is shown only
// after that has been done or the list was consolidated already.
void TFrameVerseListView::ToggleStatsPanelExecute()
{
    if (!FFrameMatchGraph1)
        return;
    if (ResultMapVisible()) {
        FFrameMatchGraph1->Widget()->hide();
        UpdateActions();
        return;
    }
    if (!FConsolidatedVerseList) {
        // If ConfirmConsolidation is set it answers in place of the message box, which keeps the
        // question from blocking where no user is present.
        const bool ok = ConfirmConsolidation
                            ? ConfirmConsolidation()
                            : QMessageBox::question(this, QStringLiteral("Lectrix"),
                                                    QStringLiteral("Displaying the bar graph requires a consolidated "
                                                                   "verse list.\r\n\r\nIf you click OK, the verse list "
                                                                   "will be consolidated. Duplicate verses will be "
                                                                   "removed and all verses will be sorted according to "
                                                                   "canonical order."),
                                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
        if (!ok) {
            // Refreshing the actions after a refusal keeps the button in step with the panel,
            // which is still hidden.
            UpdateActions();
            return;
        }
        ConsolidateExecute();
    }
    FFrameMatchGraph1->Widget()->show();
    UpdateActions();
}

void TFrameVerseListView::ConsolidateExecute()
{
    // The search data is copied first because loading a list can replace the member while the
    // argument is still in use.
    const TLXBibleSearchDataStruct search = FSearchData;
    // Verses 30, 12, 30 become 12, 30. The result is loaded as a new list under the same
    // description, with the consolidated state then read back through FConsolidatedVerseList.
    LoadVerseList(SortedUniqueVerses(FAllVerses), FDesc, search, false, true, 0);
}

// --- margin

void TFrameVerseListView::ShowMarginExecute()
{
    // The button tries three things in turn. If margin content is chosen, it hides or shows the
    // margin; if none is chosen, it takes over the choices of the main Bible panel; if that has
    // none either, it opens the menu so the user can pick.
    TPropertiesBibleView props = ActiveProperties();
    if (props.AnyMarginContentSelected()) {
        FFrameResourceView1->HideMargin = !FFrameResourceView1->HideMargin;
        Reload(false);
        return;
    }
    if (ILXBibleViewer *bible = MainFormIntf ? MainFormIntf->FrameBible() : nullptr) {
        // Only the four margin switches are taken over; the panel's other view properties stay as
        // they were.
        const TPropertiesBibleView panel = bible->ActiveViewProperties();
        props.ShowFootnotes = panel.ShowFootnotes;
        props.LinkCommentaries = panel.LinkCommentaries;
        props.LinkDictionaries = panel.LinkDictionaries;
        props.ShowEditLinks = panel.ShowEditLinks;
    }
    if (props.AnyMarginContentSelected()) {
        SetActiveProperties(props);
        Reload(false);
        return;
    }
    // The check marks must be brought up to date before the menu opens, as nothing was reloaded on
    // this path.
    UpdateActions();
    RzToolButtonMargin->showMenu();
}

void TFrameVerseListView::ToggleMarginItem(bool TPropertiesBibleView::*item)
{
    // The pointer to a member lets one method serve each of the margin switches.
    TPropertiesBibleView props = ActiveProperties();
    // While the margin is hidden, UpdateMarginActions shows every switch unchecked, even one that
    // is set. A click then has to mean "on": with footnotes set but hidden, plain flipping would
    // switch them off and show a margin without them. Other switches still set come back into view
    // too.
    if (FFrameResourceView1->HideMargin) {
        props.*item = true;
        FFrameResourceView1->HideMargin = false;
    } else {
        props.*item = !(props.*item);
    }
    SetActiveProperties(props);
    Reload(false);
}

void TFrameVerseListView::UpdateMarginActions(bool concordance)
{
    const TPropertiesBibleView props = ActiveProperties();
    // Each check mark needs its switch set and the margin visible, so the marks tell what is on
    // screen and not just what is stored.
    const bool shown = !FFrameResourceView1->HideMargin;
    TLXBibleModule *compare = FFrameResourceView1->CompareBible;
    // Footnotes may come from either version, so the compare Bible having some is enough even when
    // the current one has none.
    ActionToggleFootnotes->setEnabled(!concordance && FCurrentBible &&
                                      (FCurrentBible->HasFootnotes() || (compare && compare->HasFootnotes())));
    ActionToggleFootnotes->setChecked(props.ShowFootnotes && shown);
    ActionToggleCommentaryLinks->setEnabled(!concordance && !CommentaryModules.empty());
    ActionToggleCommentaryLinks->setChecked(props.LinkCommentaries && shown);
    ActionToggleDictionaryLinks->setEnabled(!concordance && !BookModules.empty());
    ActionToggleDictionaryLinks->setChecked(props.LinkDictionaries && shown);
    ActionToggleEditLinks->setEnabled(!concordance && !UserCommentaryModules.empty());
    ActionToggleEditLinks->setChecked(!UserCommentaryModules.empty() && props.ShowEditLinks && shown);
    ActionShowVerseListMargin->setEnabled(!concordance);
    ActionShowVerseListMargin->setChecked(props.AnyMarginContentSelected() && shown);
}

// --- compare version

TLXBibleModule *TFrameVerseListView::LastCompareBible() const
{
    // This panel's own last version comes first, then that of the main Bible panel. The result is
    // null if neither title matches an installed Bible.
    if (TLXBibleModule *own = FindBibleByShortTitle(ActiveProperties().LastCompareVersion))
        return own;
    ILXBibleViewer *bible = MainFormIntf ? MainFormIntf->FrameBible() : nullptr;
    return bible ? FindBibleByShortTitle(bible->ActiveViewProperties().LastCompareVersion) : nullptr;
}

void TFrameVerseListView::ToggleCompareExecute()
{
    // In ParaMode a compare Bible that is set doesn't count as comparing, so the button goes on to
    // choose a version. UpdateCompareAction uses the same test for the check mark.
    if (FFrameResourceView1->CompareBible && !ActiveProperties().ParaMode) {
        SetCompareBible(nullptr);
        return;
    }
    // The last version is used again without asking; the picker opens only when none can be found.
    if (TLXBibleModule *last = LastCompareBible())
        SetCompareBible(last);
    else
        PickCompareVersion();
    UpdateActions();
}

void TFrameVerseListView::PickCompareVersion()
{
    const auto &choose = PanelHooks().SelectModuleFromTreeAt;
    // Comparing needs two Bibles to choose from, and the picker itself is a hook that may not be
    // set. In either case nothing is opened.
    if (BibleModules.size() < 2 || !choose)
        return;
    // The picker opens on the version now compared or, failing that, on this panel's last one;
    // null leaves nothing preselected.
    TLXBibleModule *preselected = FFrameResourceView1->CompareBible;
    if (!preselected)
        preselected = FindBibleByShortTitle(ActiveProperties().LastCompareVersion);
    // "Disable" is offered only while comparing is really on, by the same test as in
    // ToggleCompareExecute.
    const bool showNone = FFrameResourceView1->CompareBible && !ActiveProperties().ParaMode;
    TLXModuleRef selected;
    if (choose(RzToolButtonCompare, false, QStringLiteral("Select Compare Version"),
               QStringLiteral("Select a Bible Module to use as the Compare Version in this Verse List."),
               QStringLiteral("Disable"), true, false, false, false, showNone, preselected, selected))
        SetCompareBible(selected.Bible());
    UpdateActions();
}

void TFrameVerseListView::UpdateCompareAction(bool concordance)
{
    TLXBibleModule *compare = FFrameResourceView1->CompareBible;
    const bool paraMode = ActiveProperties().ParaMode;
    // With a single Bible installed the button is visible but grey, and with none it is hidden
    // altogether.
    ActionToggleCompare->setEnabled(!concordance && BibleModules.size() > 1);
    ActionToggleCompare->setChecked(compare && !paraMode);
    ActionToggleCompare->setVisible(!BibleModules.empty());
    TLXBibleModule *last = LastCompareBible();
    // True when the current Bible is itself the compare version, whether the one in use or the one
    // last stored, so that the hint can point out that the two are the same.
    const bool emphasise = FCurrentBible && (FCurrentBible == compare ||
                                             FCurrentBible->ShortTitle() == ActiveProperties().LastCompareVersion);
    ActionToggleCompare->setToolTip(CompareHint(last ? last->ShortTitle() : QString(), emphasise));
}
