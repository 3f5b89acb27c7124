// The study items of the Bible panel's context menu: related verses, word trees of the clicked word or selection,
// the word cloud of the chapter, passage analysis of the book, chapter or clicked verses, and the English-Strong's
// indexer for the clicked word. Each reaches its tool through the tool's accessor or the main window.
#include "panels/lxFrame_BibleView.h"

#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxIntf_PassageCloud.h"
#include "contracts/lxIntf_WordTree.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxBibleMenuLogic.h"
#include "panels/lxPanelGuard.h"

#include <QAction>
#include <QMenu>

namespace {

// The object name goes on the action that stands for the submenu in its parent, and that action is
// what callers later show or hide. QMenu::addMenu does not take ownership of the submenu, so
// callers give it a parent themselves.
QAction *StudySubmenu(QMenu *menu, QMenu *submenu, const QString &name)
{
    QAction *action = menu->addMenu(submenu);
    action->setObjectName(name);
    return action;
}

} // namespace

// Builds the items in the order they appear and connects them. The handlers read the clicked range
// and text when triggered, not here, so one set of items serves every later click;
// PrepareStudyMenuItems adjusts captions and visibility for the click. Call it once:
// ActionChapterCloud exists beforehand, and a second call would connect it again and run its
// handler twice.
void TFrameBibleView::CreateStudyMenuItems(QMenu *menu)
{
    PURelatedVerseSearch =
        NamedMenuItem(menu, QStringLiteral("PURelatedVerseSearch"), QStringLiteral("Find Related Verses..."),
                      QStringLiteral("Find other verses with words from this verse."));
    PURelatedVerseSearch->setIcon(Icon(82));

    PopupMenuWordTree = new QMenu(QStringLiteral("Word Trees"), menu);
    PUWordTreeMain = StudySubmenu(menu, PopupMenuWordTree, QStringLiteral("PUWordTreeMain"));
    PUWordTreeMain->setIcon(Icon(125));
    PUWordTreeChapter = NamedMenuItem(PopupMenuWordTree, QStringLiteral("PUWordTreeChapter"),
                                      QStringLiteral("For this &Chapter"), QString());
    PUWordTreeBook =
        NamedMenuItem(PopupMenuWordTree, QStringLiteral("PUWordTreeBook"), QStringLiteral("For this &Book"), QString());
    PUWordTreeWholeBible = NamedMenuItem(PopupMenuWordTree, QStringLiteral("PUWordTreeWholeBible"),
                                         QStringLiteral("&Whole Bible"), QString());
    PopupMenuWordTree->addSeparator();
    ActionPreviewWTChapter = NamedMenuItem(PopupMenuWordTree, QStringLiteral("ActionPreviewWTChapter"),
                                           QStringLiteral("Preview Word Trees for This Chapter"), QString());
    ActionPreviewWTBook = NamedMenuItem(PopupMenuWordTree, QStringLiteral("ActionPreviewWTBook"),
                                        QStringLiteral("Preview Word Trees for This Book"), QString());

    // This action is created elsewhere and is just placed here, so it must already exist when the
    // menu is built.
    menu->addAction(ActionChapterCloud);

    PopupMenuPassageAnalysis = new QMenu(QStringLiteral("Passage Analysis"), menu);
    PassageAnalysis2 = StudySubmenu(menu, PopupMenuPassageAnalysis, QStringLiteral("PassageAnalysis2"));
    PassageAnalysis2->setIcon(Icon(94));
    ActionBookStats = NamedMenuItem(PopupMenuPassageAnalysis, QStringLiteral("ActionBookStats"),
                                    QStringLiteral("Analyze Book..."), QString());
    ActionChapterStats = NamedMenuItem(PopupMenuPassageAnalysis, QStringLiteral("ActionChapterStats"),
                                       QStringLiteral("Analyze Chapter..."), QString());
    ActionVerseStats = NamedMenuItem(PopupMenuPassageAnalysis, QStringLiteral("ActionVerseStats"),
                                     QStringLiteral("Analyze..."), QString());
    for (QAction *stats : {ActionBookStats, ActionChapterStats, ActionVerseStats})
        stats->setIcon(Icon(94));

    connect(PURelatedVerseSearch, &QAction::triggered, this, [this] {
        // A first verse of zero or less means the click gave no verse range, and the search is not
        // started.
        const TVerseRange range = FRightClickCopyRange;
        if (MainFormIntf && CurrentBible() && range.First > 0)
            MainFormIntf->ExecuteRelatedVerseSearch(CurrentBible(), range.First, range.Last);
    });
    connect(PUWordTreeChapter, &QAction::triggered, this,
            [this] { ShowWordTreeOf(FRightClickWordTreeText, {CurrentVerseRange()}); });
    connect(PUWordTreeBook, &QAction::triggered, this,
            [this] { ShowWordTreeOf(FRightClickWordTreeText, {CurrentBookRange()}); });
    // The Bible is checked here as well as in ShowWordTreeOf, because its full verse range has to
    // be asked for before that method is entered.
    connect(PUWordTreeWholeBible, &QAction::triggered, this, [this] {
        if (CurrentBible())
            ShowWordTreeOf(FRightClickWordTreeText, CurrentBible()->GetFullVerseRange());
    });
    // The two previews use the chapter and book ranges of the items above but pass an empty text,
    // so they need no clicked word or selection.
    connect(ActionPreviewWTChapter, &QAction::triggered, this,
            [this] { ShowWordTreeOf(QString(), {CurrentVerseRange()}); });
    connect(ActionPreviewWTBook, &QAction::triggered, this,
            [this] { ShowWordTreeOf(QString(), {CurrentBookRange()}); });
    connect(ActionChapterCloud, &QAction::triggered, this, [this] {
        const TVerseRange chapter = CurrentVerseRange();
        if (CurrentBible() && chapter.First > 0 && PassageCloudFormAvailable())
            PanelGuarded(this, [&] { ShowPassageCloud(CurrentBible(), TVerseRangeList{chapter}, false); });
    });
    connect(ActionBookStats, &QAction::triggered, this, [this] { LoadPassageStatsOf(CurrentBookRange()); });
    connect(ActionChapterStats, &QAction::triggered, this, [this] { LoadPassageStatsOf(CurrentVerseRange()); });
    // Analyzes the whole clicked range, which may span several verses, and not the single verse
    // stored in the item's data.
    connect(ActionVerseStats, &QAction::triggered, this, [this] { LoadPassageStatsOf(FRightClickCopyRange); });
}

// Adds the indexer item with a placeholder caption, which PrepareStudyMenuItems replaces with one
// naming the clicked word.
void TFrameBibleView::CreateIndexerMenuItem(QMenu *menu)
{
    PUEngStrIndexer = NamedMenuItem(menu, QStringLiteral("PUEngStrIndexer"), QStringLiteral("ESI"),
                                    QStringLiteral("Open the clicked word in the English-Strongs Indexer"));
    PUEngStrIndexer->setIcon(Icon(38));
    connect(PUEngStrIndexer, &QAction::triggered, this, [this] {
        // The form is asked for at the click and may be absent, in which case nothing happens. The
        // word comes from FClickedWordBuf, so that field must still hold the clicked word when the
        // item is triggered.
        if (ILXEnglishStrongsIndexer *indexer = GetESIForm())
            indexer->InitESI(FClickedWordBuf);
    });
}

// Fits the study items to one right click. FRightClickWordTreeText must be set beforehand, since
// the word tree captions and their enabled state come from it; FRightClickCopyRange must match the
// refs shown, since the handlers act on that range while the user sees the refs.
void TFrameBibleView::PrepareStudyMenuItems(int clicked, const QString &refs, const QString &clickedWord)
{
    PURelatedVerseSearch->setVisible(MainFormIntf != nullptr);
    PURelatedVerseSearch->setText(QStringLiteral("Find Related Verses (%1)...").arg(refs));
    PURelatedVerseSearch->setData(clicked);

    // With the text grace the items read "grace" for This Chapter, and so on. Without text they
    // read Selected text for This Chapter and are disabled, which shows the user what is needed.
    // The preview items are left as they are, since they take no text.
    const bool hasText = !FRightClickWordTreeText.isEmpty();
    const QString label = hasText ? QLatin1Char('"') + MenuCaptionText(FRightClickWordTreeText) + QLatin1Char('"')
                                  : QStringLiteral("Selected text");
    const std::pair<QAction *, const char *> scopes[] = {
        {PUWordTreeChapter, "This Chapter"}, {PUWordTreeBook, "This Book"}, {PUWordTreeWholeBible, "Whole Bible"}};
    for (const auto &[item, scope] : scopes) {
        item->setText(QStringLiteral("%1 for %2").arg(label, QLatin1String(scope)));
        item->setEnabled(hasText);
    }
    // Hiding the submenu's action hides all word tree items at once, previews included.
    PUWordTreeMain->setVisible(WordTreeFormAvailable());
    ActionChapterCloud->setVisible(PassageCloudFormAvailable());

    PassageAnalysis2->setVisible(MainFormIntf != nullptr);
    // The clicked verse is checked against the reference Bible's numbering, where valid numbers
    // run from 1 to NumberOfVerses. A click outside a verse hides the item, so its old caption and
    // data do no harm.
    const bool verseStats = ReferenceBible && clicked >= 1 && clicked <= ReferenceBible->NumberOfVerses();
    ActionVerseStats->setVisible(verseStats);
    if (verseStats) {
        ActionVerseStats->setData(clicked);
        ActionVerseStats->setText(QStringLiteral("Analyze ") + refs + QStringLiteral("..."));
    }

    PUEngStrIndexer->setVisible(!clickedWord.isEmpty() && EnglishStrongsIndexerAvailable());
    PUEngStrIndexer->setText(
        QStringLiteral("Open English-Strong's Indexer for \"%1\"").arg(MenuCaptionText(clickedWord)));
}

// Common end of all word tree items; an empty text stands for a preview. An empty list, or one
// whose first range starts at zero or below, means there is no passage to show, and the call
// returns silently.
void TFrameBibleView::ShowWordTreeOf(const QString &text, const TVerseRangeList &vrl)
{
    TLXBibleModule *bible = CurrentBible();
    if (!bible || vrl.empty() || vrl.front().First <= 0 || !WordTreeFormAvailable())
        return;
    PanelGuarded(this, [&] { ShowWordTree(text, bible, vrl, false, false); });
}

void TFrameBibleView::LoadPassageStatsOf(const TVerseRange &range)
{
    // Both ends are checked because the range may come from a click as well as from the current
    // chapter or book. A single verse, with First equal to Last, passes.
    if (MainFormIntf && CurrentBible() && range.First > 0 && range.Last >= range.First)
        MainFormIntf->LoadPassageStats(CurrentBible(), TVerseRangeList{range}, false);
}
