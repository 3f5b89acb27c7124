// The verse-list panel's context-menu items that reach beyond the list: sharing by e-mail, related verses of the
// clicked entry, the selection or the whole list, word trees, passage analysis, the English-Strong's indexer and the
// bookmarks.
#include "panels/lxFrame_VerseListView.h"

#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "library/LXModules.h"
#include "panels/LXShare.h"
#include "panels/lxBookmarkActions.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxVerseListRules.h"
#include "platform/Collation.h"

#include <QAction>
#include <QMenu>

namespace {

// The word is one of the words of the reference Bible's text.
bool InReferenceWordList(const QString &word)
{
    if (word.isEmpty() || !ReferenceBible)
        return false;
    const TLXWordListPtr words = ReferenceBible->WordList();
    int index = 0;
    // The word is lowered before the lookup, so "Grace" is sought as "grace". CollationFind wants
    // somewhere to put an index; only its yes or no matters here.
    return words && CollationFind(*words, word.toLower(), index);
}

} // namespace

// The handler reads the Bible and the right-click selection when the item is chosen, not when it
// is made, so one connection serves every opening of the menu. The caption set here is a
// placeholder that PrepareStudyItems replaces.
void TFrameVerseListView::AddShareItem()
{
    PUShare = MenuItem("PUShare", QStringLiteral("Share..."));
    connect(PUShare, &QAction::triggered, this, [this] {
        if (FCurrentBible && !FRightClickSelectionVRL.empty())
            ShareVerses(*FCurrentBible, FRightClickSelectionVRL, window());
    });
}

// PopupRightClick must exist before this runs, because the submenus are parented to it. The
// related-verse and analysis handlers test the main form, the Bible and the verses at the click
// and do nothing when one is lacking.
void TFrameVerseListView::AddStudyItems()
{
    PURelatedVerseSearch = MenuItem("PURelatedVerseSearch", QStringLiteral("Related Verse Search"));
    PURelatedVerseSearch->setToolTip(QStringLiteral("Find other verses with words from this verse."));
    connect(PURelatedVerseSearch, &QAction::triggered, this, [this] {
        if (MainFormIntf && FCurrentBible && !FRightClickSelectionVRL.empty())
            MainFormIntf->ExecuteRelatedVerseSearch(FCurrentBible, FRightClickSelectionVRL);
    });
    QAction *wholeList = MenuItem("FindRelatedVersesforEntireVerseList1",
                                  QStringLiteral("Find Related Verses for Entire Verse List..."));
    connect(wholeList, &QAction::triggered, this, [this] {
        // Works on the complete list, not on the right-click selection, and groups it in the order
        // the list has.
        if (MainFormIntf && FCurrentBible && !FAllVerses.empty())
            MainFormIntf->ExecuteRelatedVerseSearchFromResults(FCurrentBible,
                                                               GroupVersesIntoRanges(FAllVerses, *FCurrentBible, true));
    });

    PopupMenuWordTree = new QMenu(QStringLiteral("Word Tree"), PopupRightClick);
    // addMenu returns the submenu's own action; hiding, disabling or renaming that action changes
    // the entry in the parent menu, which is how PrepareStudyItems steers it.
    PUWordTreeMain = PopupRightClick->addMenu(PopupMenuWordTree);
    PUWordTreeMain->setObjectName(QStringLiteral("PUWordTreeMain"));
    QAction *inList = PopupMenuWordTree->addAction(QStringLiteral("For &Verses in this Verse List"));
    inList->setObjectName(QStringLiteral("PUWordTreeVerseList"));
    connect(inList, &QAction::triggered, this, [this] { ShowWordTreeOf(ConsolidatedVerseRangeList(), true); });
    QAction *wholeBible = PopupMenuWordTree->addAction(QStringLiteral("&Whole Bible"));
    wholeBible->setObjectName(QStringLiteral("PUWordTreeWholeBible"));
    connect(wholeBible, &QAction::triggered, this, [this] {
        if (FCurrentBible)
            ShowWordTreeOf(FCurrentBible->GetFullVerseRange(), false);
    });

    PopupRightClick->addAction(ActionVerseListCloud);

    auto *analysis = new QMenu(QStringLiteral("Passage Analysis"), PopupRightClick);
    PopupRightClick->addMenu(analysis)->setObjectName(QStringLiteral("PassageAnalysis1"));
    ActionVerseListStats = analysis->addAction(QStringLiteral("Analyze all Verses..."));
    ActionVerseListStats->setObjectName(QStringLiteral("ActionVerseListStats"));
    connect(ActionVerseListStats, &QAction::triggered, this, [this] {
        // Unlike the related-verse search, the verses pass through SortedUniqueVerses before they
        // are grouped. The last argument is true for the whole list and false for the clicked
        // selection below.
        if (MainFormIntf && FCurrentBible && !FAllVerses.empty())
            MainFormIntf->LoadPassageStats(
                FCurrentBible, GroupVersesIntoRanges(SortedUniqueVerses(FAllVerses), *FCurrentBible, true), true);
    });
    ActionVerseStats = analysis->addAction(QStringLiteral("Analyze..."));
    ActionVerseStats->setObjectName(QStringLiteral("ActionVerseStats"));
    connect(ActionVerseStats, &QAction::triggered, this, [this] {
        if (MainFormIntf && FCurrentBible && !FRightClickSelectionVRL.empty())
            MainFormIntf->LoadPassageStats(FCurrentBible, FRightClickSelectionVRL, false);
    });
}

void TFrameVerseListView::AddIndexerAndBookmarkItems()
{
    PUEngStrIndexer = MenuItem("PUEngStrIndexer", QStringLiteral("ESI"));
    connect(PUEngStrIndexer, &QAction::triggered, this, [this] {
        // The word comes from FClickedWordBuf, while the caption was built from the clickedWord
        // given to PrepareStudyItems; both must hold the same word for the item to do what it
        // says.
        if (ILXEnglishStrongsIndexer *indexer = GetESIForm())
            indexer->InitESIWithVRL(FClickedWordBuf, TVerseRangeList());
    });
    // The callback builds a bookmark when asked. It reads PUSetBookmark, which is created only
    // further down, and the verse PrepareStudyItems stores there, so it must not be called before
    // both steps are done.
    BookmarkActions = new TLXBookmarkActions(this, [this] {
        TBookmark bookmark;
        bookmark.ModuleType = 0;
        bookmark.ModuleName = FCurrentBible ? FCurrentBible->ShortTitle() : QString();
        bookmark.Entry = PUSetBookmark->data().toInt();
        bookmark.EntryTitle =
            FCurrentBible ? FCurrentBible->ReadableVerseRef(bookmark.Entry, true, DefaultOmitSingleBookChapterNumber)
                          : QString();
        return bookmark;
    });
    PopupMenuSetBookmark = new QMenu(QStringLiteral("Set Bookmark"), PopupRightClick);
    PUSetBookmark = PopupRightClick->addMenu(PopupMenuSetBookmark);
    PUSetBookmark->setObjectName(QStringLiteral("PUSetBookmark"));
}

// Call this before the menu opens and after the three Add methods, whose actions it uses.
// FRightClickWordTreeText must already be set for the new click.
void TFrameVerseListView::PrepareStudyItems(int verse, const QString &verseRef, const QString &selRefs,
                                            const QString &copyRefs, const QString &clickedWord)
{
    PUShare->setVisible(ShareAvailable());
    PUShare->setText(QStringLiteral("Share %1...").arg(copyRefs));
    PURelatedVerseSearch->setText(QStringLiteral("Find Related Verses (%1)...").arg(selRefs));
    PURelatedVerseSearch->setData(verse);
    // Two conditions, two looks: with no word tree form the entry vanishes; with no text for the
    // tree it stays but is greyed.
    PUWordTreeMain->setVisible(WordTreeFormAvailable());
    PUWordTreeMain->setEnabled(!FRightClickWordTreeText.isEmpty());
    PUWordTreeMain->setText(WordTreeCaption(FRightClickWordTreeText));
    ActionVerseStats->setText(QStringLiteral("Analyze ") + selRefs + QStringLiteral("..."));
    const bool indexer = EnglishStrongsIndexerAvailable() && InReferenceWordList(clickedWord);
    PUEngStrIndexer->setVisible(indexer);
    if (indexer)
        PUEngStrIndexer->setText(QStringLiteral("Open English-Strong's Indexer for \"%1\"").arg(clickedWord));
    // This number is what the bookmark callback reads back as Entry.
    PUSetBookmark->setData(verse);
    PUSetBookmark->setText(QStringLiteral("Set &Bookmark to %1").arg(verseRef));
    BookmarkActions->FillMenu(PopupMenuSetBookmark);
}

void TFrameVerseListView::ShowWordTreeOf(const TVerseRangeList &vrl, bool fromVerseList)
{
    // Both word tree entries end here, so the tests for Bible, verses, text and form stand in one
    // place; if one fails, nothing is shown.
    if (!FCurrentBible || vrl.empty() || FRightClickWordTreeText.isEmpty() || !WordTreeFormAvailable())
        return;
    // The lambda holds vrl by reference, and the caller may have passed a temporary, so it must
    // run before this method returns.
    PanelGuarded(this, [&] { ShowWordTree(FRightClickWordTreeText, FCurrentBible, vrl, false, fromVerseList); });
}
