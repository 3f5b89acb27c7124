// The Bible panel: construction, the verse routine, history, chapter steps, the book and chapter drop-downs,
// reloading and clones.
#include "panels/lxFrame_BibleView.h"

#include "audio/lxCtrl_BibleAudioPlayBar.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "panels/lxDlg_TabListPopup.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "platform/LXProcessClock.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxForm_GlobalImageLists.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds one Bible panel and routes its moves through GoToVerse, which corrects the verse, records
// history, loads the chapter when it changes and updates the captions and main window. SetVerse,
// SetVerseNoScroll, SetVerseQuietly and Reload differ mainly in the flags they pass and in how
// they place the page afterwards. FLastSetVerse holds the last verse set and doubles as the test
// for a needed reload; FUpdateList switches history recording off. Initialize has to come before
// the first verse, because GoToVerse does nothing until a tab gives it a current Bible.
constexpr size_t MaxHistory = 100;

// A tool button with a drop-down arrow beside its caption; the owner opens the drop-down on a press.
class TDropDownToolButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    QSize sizeHint() const override
    {
        // The room for the arrow is added to the width here and taken off again in paintEvent, so
        // both must use the same ArrowRoom.
        const QSize base = QToolButton::sizeHint();
        return {base.width() + ArrowRoom, base.height()};
    }
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        // The option carries the button's down state, so the setDown(false) calls made when a
        // drop-down closes show up as a released panel here.
        initStyleOption(&option);
        painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);
        // At a width of 118 the caption gets 118 - 2 - 12 = 104 pixels; a longer book name is cut
        // with an ellipsis instead of running under the arrow.
        const QRect textRect = rect().adjusted(2, 0, -ArrowRoom, 0);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
        QStyleOption arrow;
        arrow.initFrom(this);
        // The arrow starts where the caption's room ends and leaves 4 pixels free at the right
        // edge: at a width of 118 it covers 8 pixels from x = 106.
        arrow.rect = QRect(width() - ArrowRoom, height() / 2 - 3, ArrowRoom - 4, 7);
        painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
    }

private:
    static constexpr int ArrowRoom = 12;
};

// Start-up timing, off by default; the start-up benchmark turns it on with "lectrix.startup.info=true".
Q_LOGGING_CATEGORY(lcStartup, "lectrix.startup", QtWarningMsg)

// The first page a Bible panel shows after start: the moment the program has become useful. Main thread only.
void LogFirstDocumentUpdate()
{
    // One flag serves the whole process, so later pages and further panels log nothing.
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    qCInfo(lcStartup, "Bible panel shows its first page %lld ms after process start",
           static_cast<long long>(MillisecondsSinceProcessStart()));
}

} // namespace

// CreateActions passes -1 for an action without a picture; that and a missing icon set both give
// an empty icon.
QIcon TFrameBibleView::Icon(int index)
{
    return GlobalIconSet && index >= 0 ? GlobalIcon(GlobalIconSet, index) : QIcon();
}

std::vector<TFrameBibleView *> AllBibleViews;

// --- construction

TFrameBibleView::TFrameBibleView(QWidget *aOwner) : TovDPIAwareFrame_Base(aOwner)
{
    setObjectName(QStringLiteral("FrameBibleView"));
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    RzTabControl1 = new QWidget(this);
    FTabControlLayout = new QVBoxLayout(RzTabControl1);
    FTabControlLayout->setContentsMargins(0, 0, 0, 0);
    FTabControlLayout->setSpacing(0);
    FTabBar = new TlxModuleTabBar(RzTabControl1);
    FTabBar->setObjectName(QStringLiteral("RzTabControl1"));
    FTabControlLayout->addWidget(FTabBar);
    FTabList = new TLXCustomRzTabList(this);
    // The list's menu works on a span of entries; the panel passes its current verse as both ends,
    // so the span is a single verse.
    FTabList->OnGetEntryNumberForTabMenu = [this](int &entry, int &through, TLXModuleRef &active) {
        entry = Verse();
        through = entry;
        active = CurrentBible();
    };
    FTabList->Attach(FTabBar, mtBibles);
    FLayout->addWidget(RzTabControl1);
    // The order matters: CreateToolRow binds its buttons to the actions made here, the view is
    // added to the layout after the tool row so that it lies below it, and WireView needs the view
    // to exist.
    CreateActions();
    CreateToolRow();
    FFrameResourceView1 = new TFrameResourceView(RzTabControl1);
    // The chapter is what the user waits for at start-up; the other panels' pages follow it.
    FFrameResourceView1->SetLoadsFirst(true);
    // The stretch factor of 1 gives the view all the height that the tab strip and the tool row
    // leave over.
    FTabControlLayout->addWidget(FFrameResourceView1, 1);
    WireView();
    CreateAudio();
    CreateContextMenu();
    CreateMarkupMenu();
    connect(FTabBar, &TlxModuleTabBar::TabChange, this, [this](int) { TabChange(); });
    connect(FTabBar, &TlxModuleTabBar::RightPressed, this, &TFrameBibleView::TabRightClicked);
    PopupMenuTab = new QMenu(this);
    // Paired with the removal in the destructor; without it the list would keep a dangling
    // pointer.
    AllBibleViews.push_back(this);
}

TFrameBibleView::~TFrameBibleView()
{
    // Runs while the child widgets still exist: Qt deletes them only in the base class destructor,
    // after this body.
    DestroyAudio();
    AllBibleViews.erase(std::remove(AllBibleViews.begin(), AllBibleViews.end(), this), AllBibleViews.end());
}

void TFrameBibleView::CreateActions()
{
    const auto makeAction = [this](const QString &caption, const QString &hint, int image, bool checkable) {
        auto *action = new QAction(caption, this);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(checkable);
        action->setIcon(Icon(image));
        // The shortcut works only while the focus is in this panel or one of its children, so
        // several panels can carry the same keys without clashing. It also needs the addAction
        // below, since Qt ignores the shortcut of an action that belongs to no widget.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        return action;
    };
    ActionBack = makeAction(QStringLiteral("Back"), QStringLiteral("Back"), 53, false);
    ActionForward = makeAction(QStringLiteral("Forward"), QStringLiteral("Forward"), 54, false);
    ActionNextChapter = makeAction(QStringLiteral("Next Chapter"), QStringLiteral("Next Chapter"), -1, false);
    ActionNextChapter->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageDown));
    ActionPrevChapter = makeAction(QStringLiteral("Previous Chapter"), QStringLiteral("Previous Chapter"), -1, false);
    ActionPrevChapter->setShortcut(QKeySequence(Qt::ALT | Qt::Key_PageUp));
    ActionProverb =
        makeAction(QStringLiteral("Today's Proverb"), QStringLiteral("Read Today's Chapter in Proverbs"), -1, false);
    ActionToggleCommentaryLinks =
        makeAction(QStringLiteral("Show Commentary Links"), QStringLiteral("Toggle Show Commentary Links"), 42, true);
    ActionToggleFootnotes =
        makeAction(QStringLiteral("Show Footnotes"), QStringLiteral("Toggle Show Footnotes"), 43, true);
    ActionToggleDictionaryLinks = makeAction(QStringLiteral("Show Book Reference Links"),
                                             QStringLiteral("Toggle Show Book Reference Links"), 40, true);
    ActionToggleEditLinks = makeAction(QStringLiteral("Show Edit Commentary Links"),
                                       QStringLiteral("Toggle Show Edit Links (for user commentaries)"), 41, true);
    ActionShowMargin =
        makeAction(QStringLiteral("Show Margin"), QStringLiteral("Toggle Margin Area Display"), 58, true);
    ActionShowMargin->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
    ActionToggleParaMode =
        makeAction(QStringLiteral("Paragraph Reading Mode"), QStringLiteral("Toggle Paragraph Reading Mode"), 44, true);
    // With an empty hint Qt shows the caption as the tooltip.
    ActionToggleCompare = makeAction(QStringLiteral("Toggle Compare Mode"), QString(), 59, true);
    ActionChapterCloud = makeAction(QStringLiteral("Generate Word Cloud..."),
                                    QStringLiteral("Generate a Bible Word Cloud from this chapter text"), 73, false);
    ActionChapterCloud->setObjectName(QStringLiteral("GenerateWordCloudfromChapter1"));
    // Captions and commands: lxFrame_BibleView_Markup.cpp.
    ActionApplyHighlight = new QAction(this);
    ActionApplyLastHighlightAction = new QAction(this);

    // The argument is an index into the history list, not a number of steps: 0 is the newest
    // entry, one step back.
    connect(ActionBack, &QAction::triggered, this, [this] { GoBack(0); });
    connect(ActionForward, &QAction::triggered, this, [this] { GoForward(0); });
    connect(ActionNextChapter, &QAction::triggered, this, &TFrameBibleView::NextChapter);
    connect(ActionPrevChapter, &QAction::triggered, this, &TFrameBibleView::PrevChapter);
    connect(ActionProverb, &QAction::triggered, this, &TFrameBibleView::ActionProverbExecute);
    // The four margin toggles share one routine; the member pointer tells it which flag of the
    // view properties to change.
    connect(ActionToggleCommentaryLinks, &QAction::triggered, this,
            [this] { ToggleMarginItem(&TPropertiesBibleView::LinkCommentaries); });
    connect(ActionToggleFootnotes, &QAction::triggered, this,
            [this] { ToggleMarginItem(&TPropertiesBibleView::ShowFootnotes); });
    connect(ActionToggleDictionaryLinks, &QAction::triggered, this,
            [this] { ToggleMarginItem(&TPropertiesBibleView::LinkDictionaries); });
    connect(ActionToggleEditLinks, &QAction::triggered, this,
            [this] { ToggleMarginItem(&TPropertiesBibleView::ShowEditLinks); });
    connect(ActionShowMargin, &QAction::triggered, this, &TFrameBibleView::ShowMarginExecute);
    connect(ActionToggleParaMode, &QAction::triggered, this, &TFrameBibleView::ToggleParaModeExecute);
    connect(ActionToggleCompare, &QAction::triggered, this, &TFrameBibleView::DoToggleCompare);
}

void TFrameBibleView::CreateToolRow()
{
    lxFlowBar1 = new TlxFlowBar(RzTabControl1);
    FTabControlLayout->addWidget(lxFlowBar1);
    const auto toolButton = [this](QAction *action) {
        auto *button = new QToolButton(lxFlowBar1);
        button->setAutoRaise(true);
        // The default action supplies caption, icon, tooltip, enabled and checked state, so
        // changing the action is enough to update its button.
        button->setDefaultAction(action);
        lxFlowBar1->FlowLayout()->addWidget(button);
        return button;
    };
    PopupBackList = new QMenu(this);
    PopupForwardList = new QMenu(this);
    RzToolButton1 = toolButton(ActionBack);
    RzToolButton1->setMenu(PopupBackList);
    // A click on the button itself triggers the action, one step; only the arrow part opens the
    // history menu.
    RzToolButton1->setPopupMode(QToolButton::MenuButtonPopup);
    RzToolButton2 = toolButton(ActionForward);
    RzToolButton2->setMenu(PopupForwardList);
    RzToolButton2->setPopupMode(QToolButton::MenuButtonPopup);
    connect(PopupBackList, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(PopupBackList, true); });
    connect(PopupForwardList, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(PopupForwardList, false); });

    RzToolButtonBook = new TDropDownToolButton(lxFlowBar1);
    RzToolButtonBook->setObjectName(QStringLiteral("RzToolButtonBook"));
    RzToolButtonBook->setText(QStringLiteral("Book"));
    RzToolButtonBook->setFixedWidth(118);
    lxFlowBar1->FlowLayout()->addWidget(RzToolButtonBook);
    RzToolButtonChapter = new TDropDownToolButton(lxFlowBar1);
    RzToolButtonChapter->setObjectName(QStringLiteral("RzToolButtonChapter"));
    // Both captions are placeholders until UpdateSelectorCaptions writes the first book and
    // chapter.
    RzToolButtonChapter->setText(QStringLiteral("888"));
    RzToolButtonChapter->setFixedWidth(42);
    lxFlowBar1->FlowLayout()->addWidget(RzToolButtonChapter);
    PopupMenuBook = new QMenu(this);
    PopupMenuChapter = new QMenu(this);
    // Closing either menu releases both buttons, because a button whose press opened a popup may
    // not receive the mouse release itself.
    for (QMenu *menu : {PopupMenuBook, PopupMenuChapter})
        connect(menu, &QMenu::aboutToHide, this, [this] {
            RzToolButtonBook->setDown(false);
            RzToolButtonChapter->setDown(false);
        });
    connect(RzToolButtonBook, &QToolButton::pressed, this, &TFrameBibleView::OpenBookMenu);
    connect(RzToolButtonChapter, &QToolButton::pressed, this, &TFrameBibleView::OpenChapterMenu);
    // The spin buttons: left/down is the previous chapter, right/up the next.
    FSpinPrev = new QToolButton(lxFlowBar1);
    FSpinPrev->setArrowType(Qt::LeftArrow);
    FSpinPrev->setAutoRaise(true);
    FSpinPrev->setToolTip(QStringLiteral("Previous/Next Chapter"));
    FSpinNext = new QToolButton(lxFlowBar1);
    FSpinNext->setArrowType(Qt::RightArrow);
    FSpinNext->setAutoRaise(true);
    FSpinNext->setToolTip(QStringLiteral("Previous/Next Chapter"));
    lxFlowBar1->FlowLayout()->addWidget(FSpinPrev);
    lxFlowBar1->FlowLayout()->addWidget(FSpinNext);
    connect(FSpinPrev, &QToolButton::clicked, this, &TFrameBibleView::PrevChapter);
    connect(FSpinNext, &QToolButton::clicked, this, &TFrameBibleView::NextChapter);

    toolButton(ActionToggleParaMode);
    toolButton(ActionToggleEditLinks);
    toolButton(ActionToggleDictionaryLinks);
    toolButton(ActionToggleCommentaryLinks);
    toolButton(ActionToggleFootnotes);
    RzToolButtonCompare = toolButton(ActionToggleCompare);
    RzToolButtonCompare->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzToolButtonCompare, &QWidget::customContextMenuRequested, this, [this] {
        // A comparison needs a second Bible, so with one or none the right-click does nothing.
        if (BibleModules.size() > 1)
            DoSelectCompareDlg(cmdpToolbar);
    });
    RzToolButtonMargin = toolButton(ActionShowMargin);
    RzToolButtonMargin->installEventFilter(this);
    PopupMenuMargin = new QMenu(this);
    RzToolButtonMargin->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzToolButtonMargin, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu is rebuilt for each right-click, since the configure action may be absent.
        // Clearing deletes only what the menu owns, such as the separator; the toggles belong to
        // the panel and survive.
        PopupMenuMargin->clear();
        if (QAction *configure = PanelMainActions().ActionConfigureBibleMarginLinks) {
            PopupMenuMargin->addAction(configure);
            PopupMenuMargin->addSeparator();
        }
        PopupMenuMargin->addActions(
            {ActionToggleFootnotes, ActionToggleCommentaryLinks, ActionToggleDictionaryLinks, ActionToggleEditLinks});
        PopupMenuMargin->popup(RzToolButtonMargin->mapToGlobal(pos));
    });
    RzToolButtonMarkup = toolButton(ActionApplyLastHighlightAction);
    RzToolButtonMarkup->setObjectName(QStringLiteral("RzToolButtonMarkup"));
    RzToolButtonCloud = toolButton(ActionChapterCloud);
    RzToolButtonCloud->setObjectName(QStringLiteral("RzToolButtonCloud"));
}

void TFrameBibleView::WireView()
{
    TFrameResourceView *view = FFrameResourceView1;
    view->OnHoverLinkClick = [this](QObject *, const QString &clickText, bool alt) {
        if (MainFormIntf)
            MainFormIntf->HandleHoverClick(this, CurrentBible(), clickText, alt);
    };
    // Without a main window the hint keeps the value the caller gave it.
    view->OnHoverLinkGetHint = [this](QObject *, const QString &clickText, bool alt, QString &hint) {
        if (MainFormIntf)
            hint = MainFormIntf->GetHoverClickHint(this, CurrentBible(), clickText, alt);
    };
    // Browsing back in the page means the previous chapter, not the previous history entry. A
    // clone ignores it, in keeping with its disabled chapter actions. The focus goes back to the
    // view so that further keys reach the new page.
    view->OnBrowseBack = [this](QObject *) {
        if (FClonedFrame)
            return;
        PrevChapter();
        FocusViewer();
    };
    view->OnBrowseForward = [this](QObject *) {
        if (FClonedFrame)
            return;
        NextChapter();
        FocusViewer();
    };
    view->OnBibleTextRightClickEvent = [this](const QString &url, const QString &, const QString &clickedWord,
                                              const QString &selectedText, int clickedVerse, int, int x, int y) {
        BibleTextRightClick(url, clickedWord, selectedText, clickedVerse, x, y);
    };
    view->OnAfterDocumentLoad = [this](QObject *) {
        LogFirstDocumentUpdate();
        // This view was marked to load first, so its finished page is the signal to let the held
        // loads go. Later pages normally find nothing held and skip the call.
        if (TFrameEmbeddedWB::LoadsHeld())
            TFrameEmbeddedWB::ReleaseHeldLoads();
        UpdateActionStates();
    };
}

bool TFrameBibleView::IsMainPanel() const
{
    // The cast selects the interface part of the panel: as a second base class it has an address
    // of its own. A true result also guarantees that MainFormIntf is set, and GoToVerse relies on
    // this when it calls it unchecked.
    return MainFormIntf && MainFormIntf->FrameBible() == static_cast<const ILXBibleViewer *>(this);
}

// --- set-up

void TFrameBibleView::Initialize(const TLXBibleModuleArray &allBibles, const TLXCommentaryModuleArray &allCommentaries,
                                 const TLXDictionaryModuleArray &allDictionaries,
                                 const TPropertiesBibleView &viewProperties, bool highlightActiveVerse)
{
    FBibles = allBibles;
    FViewProperties = viewProperties;
    FFrameResourceView1->CommentaryModules = allCommentaries;
    FFrameResourceView1->DictionaryModules = allDictionaries;
    FFrameResourceView1->HighlightActiveVerse = highlightActiveVerse;
    UpdateMarkupButton();
    // Recording starts switched on with both lists empty; the first verse after this adds no entry
    // as long as FLastSetVerse is still 0.
    FUpdateList = true;
    FBackList.clear();
    FForwardList.clear();
    BuildTabs();
    InitTabHints();
    FFrameResourceView1->NextPrev = TVLNextPrev();
    // A clone shows one fixed chapter, so it never gets the links to the neighbouring chapters,
    // whatever the settings say. Reload applies the same rule.
    FFrameResourceView1->ShowLinkToNextVerse = !FClonedFrame && IncChNext;
    FFrameResourceView1->ShowLinkToPrevVerse = !FClonedFrame && IncChPrev;
    // Stays null when comparing is off or the remembered version is not among the Bibles. The
    // match is by short title, and with equal titles the last one wins.
    TLXBibleModule *compare = nullptr;
    if (FViewProperties.ShowCompare)
        for (TLXBibleModule *bible : FBibles)
            if (bible->ShortTitle() == FViewProperties.LastCompareVersion)
                compare = bible;
    // Assigned even when null, so that a compare version from an earlier set-up does not linger.
    FFrameResourceView1->CompareBible = compare;
    FFrameResourceView1->SetViewProperties(FViewProperties);
    UpdateActionStates();
}

void TFrameBibleView::ReInitilializeCmtDct(const TLXCommentaryModuleArray &allCommentaries,
                                           const TLXDictionaryModuleArray &allDictionaries)
{
    FFrameResourceView1->CommentaryModules = allCommentaries;
    FFrameResourceView1->DictionaryModules = allDictionaries;
}

void TFrameBibleView::SetLexicons(TLXDictionaryModule *nHebLex, TLXDictionaryModule *nGrkLex)
{
    FHebLex = nHebLex;
    FGrkLex = nGrkLex;
    FFrameResourceView1->HebrewLex = nHebLex;
    FFrameResourceView1->GreekLex = nGrkLex;
}

void TFrameBibleView::SetStrongsData(TLXStrongsDataModule *value)
{
    FFrameResourceView1->StrongsDataModule = value;
}

// --- ILXViewer

bool TFrameBibleView::ContainsControl(const QWidget *control) const
{
    // The panel itself is tested separately because isAncestorOf is false for the widget it is
    // called on.
    return control && (control == this || isAncestorOf(control));
}

void TFrameBibleView::FocusViewer()
{
    FFrameResourceView1->FocusViewer();
}

TLXModuleRef TFrameBibleView::GetCurrentViewerModule() const
{
    return CurrentBible();
}

// --- ILXBibleViewer

TLXBibleModule *TFrameBibleView::CurrentBible() const
{
    // The tab index is used directly as an index into BibleModules, so the tabs must stay in the
    // same order as that list. No selected tab, or an index past its end, gives null, which
    // callers have to expect.
    const int index = FTabBar->TabIndex();
    if (index < 0 || index >= static_cast<int>(BibleModules.size()))
        return nullptr;
    return BibleModules[static_cast<size_t>(index)];
}

// The view knows best where the reader is, but only with a loaded page and an active verse. Until
// then the last verse set is returned, which is 0 before the first one and -1 for a moment inside
// Reload; callers therefore test for values below 1.
int TFrameBibleView::Verse() const
{
    const int active = FFrameResourceView1->ActiveVerse();
    return FFrameResourceView1->IsLoaded() && active > 0 ? active : FLastSetVerse;
}

// Turns the (0, 0) of CurrentVerseRange into an empty list, so a caller never loops over a range
// of verse 0.
TVerseRangeList TFrameBibleView::Chapter() const
{
    const TVerseRange range = CurrentVerseRange();
    if (range.First == 0)
        return {};
    return {range};
}

TVerseRange TFrameBibleView::CurrentVerseRange() const
{
    TLXBibleModule *bible = CurrentBible();
    const int verse = Verse();
    if (!bible || verse < 1)
        return {0, 0};
    int32_t book = 0, chapter = 0, verseInChapter = 0;
    bible->GetReference(verse, book, chapter, verseInChapter);
    // 255 is more than the verses of the longest chapter (176), and the code counts on GetVerseNum
    // answering with the last verse there is.
    return {bible->GetVerseNum(book, chapter, 1), bible->GetVerseNum(book, chapter, 255)};
}

TVerseRange TFrameBibleView::CurrentBookRange() const
{
    TLXBibleModule *bible = CurrentBible();
    const int verse = Verse();
    if (!bible || verse < 1)
        return {0, 0};
    int32_t book = 0, chapter = 0, verseInChapter = 0;
    bible->GetReference(verse, book, chapter, verseInChapter);
    // The same device one level up: chapter 255, verse 255 stands for the end of the book.
    return {bible->GetVerseNum(book, 1, 1), bible->GetVerseNum(book, 255, 255)};
}

// Before the first verse the properties are only stored. With a verse set, Reload runs
// RefreshViewProperties, which keeps just the panel's own options from value and takes the rest
// from the global BibleViewProperties.
void TFrameBibleView::SetActiveViewProperties(const TPropertiesBibleView &value)
{
    FViewProperties = value;
    if (Verse() > 0)
        Reload(false);
}

void TFrameBibleView::SetVerse(int verse, bool allowEased, bool animateHighlightOut)
{
    GoToVerse(verse, true, false, allowEased, false, animateHighlightOut, false);
}

void TFrameBibleView::SetVerseNoScroll(int aVerseNum)
{
    // Not quiet, so in the main panel this still asks the main window to show the Bible view; the
    // move also enters the history.
    GoToVerse(aVerseNum, false, false, false, false, false, false);
    if (CurrentBible())
        FFrameResourceView1->SetActiveVerse(FLastSetVerse);
}

void TFrameBibleView::SetVerseQuietly(int aVerseNum)
{
    // Quiet keeps the main window from raising the panel and leaves the page unscrolled, so the
    // position is set below. History, captions and the main window's search text are updated all
    // the same.
    GoToVerse(aVerseNum, true, true, true, false, false, false);
    if (!CurrentBible())
        return;
    // The verse as validated: an invalid number was replaced by the routine.
    FFrameResourceView1->SetActiveVerse(FLastSetVerse);
    FFrameResourceView1->SetTopVerse(FLastSetVerse, true);
}

// --- the verse routine

void TFrameBibleView::GoToVerse(int aVerse, bool doScroll, bool quiet, bool allowEased, bool keepAudio,
                                bool animateHighlightOut, bool coverView)
{
    // Without a current Bible nothing changes, not even the history or FLastSetVerse. The steps
    // below depend on their order: history and the old chapter are read from state that
    // UpdateSelectorCaptions overwrites.
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    // 1. An invalid verse falls back to the last valid one of any Bible panel, then to verse 1.
    if (aVerse >= 1 && aVerse <= bible->NumberOfVerses()) {
        // The store is shared by all panels and takes only numbers valid in the Bible at hand.
        SetVerseLow.exchange(aVerse);
    } else {
        // The stored verse may come from a longer Bible, hence the second check. With 0 asked for
        // and 23146 stored, a Bible of 31102 verses goes to 23146, while one of 7957 verses goes
        // to 1. The store itself is left as it was.
        aVerse = static_cast<int32_t>(SetVerseLow.load());
        if (aVerse < 1 || aVerse > bible->NumberOfVerses())
            aVerse = 1;
    }
    if (coverView) {
        FFrameResourceView1->CoverForReload();
        // The view lifts the cover at its next idle pass once a page shows, also when no new page comes.
        FFrameResourceView1->IdleUpdate();
    }
    if (!quiet && IsMainPanel())
        MainFormIntf->ShowBibleView();
    // Any move stops this panel's own playback unless the caller asks to keep it, as Reload does
    // for a chapter that is only drawn again.
    if (!keepAudio)
        ClearAudioIfPlayedBySelf();
    RecordTab();
    FLastHighlightedVerseAudio = 0;
    // 7. History.
    if (FUpdateList) {
        // Records where the reader is, which may differ from the verse last set if another verse
        // became active in the view. It has to be read before the new chapter loads.
        const int before = Verse();
        // Nothing is recorded for the very first verse, and a verse already at the front is not
        // entered twice in a row.
        if (FLastSetVerse > 0 && (FBackList.empty() || FBackList.front() != before)) {
            FBackList.insert(FBackList.begin(), static_cast<uint16_t>(before));
            // The newest entry is at the front, so the cut drops the oldest: the insert makes 101
            // entries and the resize removes the last one.
            if (FBackList.size() > MaxHistory)
                FBackList.resize(MaxHistory);
        }
        // A new move ends the forward path, even when no back entry was added for it.
        FForwardList.clear();
    }
    // 8. Old and new book and chapter.
    int32_t oldBook = 0, oldChapter = 0, oldVerse = 0;
    // With no valid last verse, old book and chapter stay 0, which matches no real chapter and so
    // forces the load below. Reload sets FLastSetVerse to -1 for exactly this.
    if (FLastSetVerse > 0)
        bible->GetReference(FLastSetVerse, oldBook, oldChapter, oldVerse);
    int32_t book = 0, chapter = 0, verseInChapter = 0;
    bible->GetReference(aVerse, book, chapter, verseInChapter);
    // 9-10.
    UpdateSelectorCaptions(aVerse);
    FFrameResourceView1->TSKRedLink = 0;
    // 11-12.
    const bool sameChapter = book == oldBook && chapter == oldChapter;
    if (!sameChapter) {
        FVerseList.clear();
        const int first = bible->GetVerseNum(book, chapter, 1);
        const int last = bible->GetVerseNum(book, chapter, 255);
        // Both ends belong to the chapter: 1001 to 1031 gives 31 entries.
        for (int v = first; v <= last; ++v)
            FVerseList.push_back(static_cast<uint16_t>(v));
        FFrameResourceView1->Bible = bible;
        FFrameResourceView1->LoadVerses(FVerseList, false);
    }
    // Quiet callers place the page and set the active verse themselves after this returns.
    if (!quiet) {
        if (doScroll)
            FFrameResourceView1->ScrollToVerse(aVerse, allowEased, animateHighlightOut);
        else
            FFrameResourceView1->SetActiveVerse(aVerse);
    }
    // 13.
    if (IsMainPanel()) {
        // The reference is worded by the reference Bible when there is one, so it does not depend
        // on the tab in use.
        MainFormIntf->UpdateOmniSearchText((ReferenceBible ? ReferenceBible : bible)
                                               ->ReadableVerseRef(aVerse, false, DefaultOmitSingleBookChapterNumber));
        MainFormIntf->SetLastGoToVerse(aVerse);
    }
    // 14.
    UpdateDockingCaption();
    UpdateActionStates();
}

void TFrameBibleView::UpdateSelectorCaptions(int aVerse)
{
    // More than a caption update: this is where the new verse becomes the last verse set, even
    // when no Bible is current. GoToVerse must finish with the old value before calling this.
    FLastSetVerse = aVerse;
    TLXBibleModule *bible = CurrentBible();
    if (!bible)
        return;
    int32_t book = 0, chapter = 0, verse = 0;
    bible->GetReference(aVerse, book, chapter, verse);
    // Books count from 1 and the list from 0, so book 1 takes entry 0. A book outside the list
    // leaves the old caption in place.
    if (book >= 1 && book <= bible->LongBookList().size())
        RzToolButtonBook->setText(bible->LongBookList()[book - 1]);
    RzToolButtonChapter->setText(QString::number(chapter));
    // A clone's tool row is hidden, so its docking caption is where the chapter can be read.
    if (FClonedFrame)
        UpdateDockingCaption();
}

void TFrameBibleView::UpdateDockingCaption()
{
    if (!MainFormIntf)
        return;
    TLXBibleModule *bible = CurrentBible();
    QString text;
    if (!bible) {
        text = QStringLiteral("[Bible Panel]");
    } else {
        text = bible->ShortTitle();
        TLXBibleModule *compare = FFrameResourceView1->CompareBible;
        // A Bible compared with itself is named once. With short titles AAA and BBB the caption
        // begins "AAA/BBB: ", followed by the chapter's verses.
        if (compare && compare != bible)
            text += QLatin1Char('/') + compare->ShortTitle();
        if (FLastSetVerse > 0)
            text += QStringLiteral(": ") +
                    bible->ReadableVerseRefs(CurrentVerseRange(), false, true, DefaultOmitSingleBookChapterNumber);
    }
    MainFormIntf->SetDockingCaption(this, text);
}

// --- reloading

void TFrameBibleView::Reload(bool saveScrollPos)
{
    // Also cancels a reload that StyleChanged has queued, since this one already covers it.
    FPendingReload = false;
    // Taken before anything touches the view, because new properties and the new page can both
    // move the scroll position.
    const int pos = FFrameResourceView1->Position();
    RefreshViewProperties();
    FFrameResourceView1->ShowLinkToNextVerse = !FClonedFrame && IncChNext;
    FFrameResourceView1->ShowLinkToPrevVerse = !FClonedFrame && IncChPrev;
    FFrameResourceView1->SetViewProperties(FViewProperties);
    UpdateDockingCaption();
    // Without Bibles or a verse there is no page to draw; the new properties are stored by now and
    // apply to the next load.
    if (FBibles.empty() || Verse() < 1)
        return;
    // History steps and reloads record nothing themselves.
    const QScopedValueRollback<bool> off(FUpdateList, false);
    // The top verse and the current verse must be read before FLastSetVerse is invalidated, as
    // Verse falls back to that field while no page is loaded.
    const int top = FFrameResourceView1->TopVerse();
    const int v = Verse();
    // Makes GoToVerse see a changed chapter and load it again; the call then puts the real verse
    // back.
    FLastSetVerse = -1;
    GoToVerse(v, false, true, false, true, false, true);
    // The quiet load scrolls nowhere by itself: the new page is put where the reader was, the verse at the top kept
    // (the verse itself when no verse was at the top yet), or the scroll position.
    if (saveScrollPos)
        FFrameResourceView1->SetPosition(pos, false);
    else
        FFrameResourceView1->SetTopVerse(top >= 1 ? top : v, false);
    // Comes last because a quiet GoToVerse sets no active verse in the view.
    FFrameResourceView1->SetActiveVerse(v);
}

void TFrameBibleView::RefreshViewProperties()
{
    // The copy preserves the panel's options while the global ones overwrite the record. An option
    // that is to stay separate for each panel has to be in the list below, or the next reload
    // replaces it with the global value.
    const TPropertiesBibleView own = FViewProperties;
    FViewProperties = BibleViewProperties;
    FViewProperties.LinkCommentaries = own.LinkCommentaries;
    FViewProperties.LinkDictionaries = own.LinkDictionaries;
    FViewProperties.ShowEditLinks = own.ShowEditLinks;
    FViewProperties.ShowFootnotes = own.ShowFootnotes;
    FViewProperties.ShowCompare = own.ShowCompare;
    FViewProperties.LastCompareVersion = own.LastCompareVersion;
    FViewProperties.ParaMode = own.ParaMode;
    FFrameResourceView1->SetViewProperties(FViewProperties);
    UpdateActionStates();
    UpdateMarkupButton();
}

void TFrameBibleView::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        StyleChanged();
}

void TFrameBibleView::StyleChanged()
{
    if (FPendingReload)
        return;
    FPendingReload = true;
    // After the current event: any number of style changes before it runs give one reload.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested again because a direct Reload may have run in the meantime and cleared the
            // flag. With the panel as context object, Qt drops the queued call if the panel is
            // destroyed first.
            if (FPendingReload)
                Reload(true);
        },
        Qt::QueuedConnection);
}

void TFrameBibleView::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    RescaleOwnedImageLists(this, m, d);
    FTabBar->adjustSize();
}

void TFrameBibleView::SetActiveReadingSegment(const TActiveReadingSegment &activeReadingSegment, bool allowReload)
{
    // A copy of the old segment, needed for the comparison before the view receives the new one.
    const TActiveReadingSegment current = FFrameResourceView1->ActiveReadingSegment();
    // A reload is due only when the page would look different: the segments differ, at least one
    // is valid and unread, and either the new one ends in the chapter shown or the page already
    // carries a segment link.
    const bool changed = !activeReadingSegment.SameAs(current) &&
                         (activeReadingSegment.ValidAndUnread || current.ValidAndUnread) &&
                         ((ReferenceBible && FLastSetVerse > 0 &&
                           ReferenceBible->VersesInSameChapter(activeReadingSegment.VerseRange.Last, FLastSetVerse)) ||
                          FFrameResourceView1->HasReadingSegmentLink());
    FFrameResourceView1->SetActiveReadingSegment(activeReadingSegment);
    // A new unread segment keeps the top verse, since the page is moved to the segment's start
    // just below. When the segment is finished, the pixel position is kept and the reader stays in
    // place.
    if (changed && allowReload)
        Reload(!activeReadingSegment.ValidAndUnread);
    if (activeReadingSegment.ValidAndUnread)
        FFrameResourceView1->SetTopVerse(activeReadingSegment.VerseRange.First, true);
}

// --- view state

int TFrameBibleView::TopVerse() const
{
    return FFrameResourceView1->TopVerse();
}

bool TFrameBibleView::HideMargin() const
{
    return FFrameResourceView1->HideMargin;
}

void TFrameBibleView::SetHideMargin(bool value)
{
    FFrameResourceView1->HideMargin = value;
}

int TFrameBibleView::ScrollPosition() const
{
    return FFrameResourceView1->Position();
}

void TFrameBibleView::SetScrollPosition(int value, bool allowEased)
{
    FFrameResourceView1->SetPosition(value, allowEased);
}

bool TFrameBibleView::HighlightActiveVerse() const
{
    return FFrameResourceView1->HighlightActiveVerse;
}

void TFrameBibleView::SetHighlightActiveVerse(bool value)
{
    FFrameResourceView1->HighlightActiveVerse = value;
}

int TFrameBibleView::ZoomPct()
{
    return FFrameResourceView1->GetRealZoomPct();
}

void TFrameBibleView::SetZoomPct(int value)
{
    FFrameResourceView1->SetZoomPct(value);
}

bool TFrameBibleView::Ready() const
{
    return FFrameResourceView1->IsLoaded();
}

bool TFrameBibleView::CanCopy() const
{
    return FFrameResourceView1->SelectionExists();
}

QString TFrameBibleView::SelectedText() const
{
    return FFrameResourceView1->SelText();
}

TVerseRangeList TFrameBibleView::SelectedVerses() const
{
    return FFrameResourceView1->GetSelectedVerseRangeList();
}

// --- clones

void TFrameBibleView::SetIsClonedFrame(bool value)
{
    // Setting the current value again is harmless, so only a real change from clone back to normal
    // reaches the exception.
    if (value == FClonedFrame)
        return;
    if (!value)
        throw Exception(QStringLiteral("Cannot un-clone a frame"));
    // The flag has lasting effects: Reload leaves out the chapter links, page browsing is ignored,
    // and each new verse refreshes the docking caption.
    FClonedFrame = true;
    FFrameResourceView1->IsInClonedFrame = true;
    FFrameResourceView1->ShowLinkToNextVerse = false;
    FFrameResourceView1->ShowLinkToPrevVerse = false;
    // The tab strip and the tool row go; the view alone fills the panel. (Moving the view's browser to another
    // parent would rebuild its render widget, so the view stays where it is.)
    FTabBar->hide();
    lxFlowBar1->hide();
    // Hiding the tool row does not disable its actions, which also belong to the panel, so the key
    // has to be removed separately.
    ActionShowMargin->setShortcut(QKeySequence());
    // Disabling is what stops the Alt+Page keys, as Qt triggers no disabled action; hiding takes
    // the actions out of menus and buttons too.
    for (QAction *action : {ActionPrevChapter, ActionNextChapter}) {
        action->setEnabled(false);
        action->setVisible(false);
    }
    ToolBarAudio->SetBorderEdges({beTop});
}
