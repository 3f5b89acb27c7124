// The Word Trees window: its controls and pages, the background pipeline (content, then the two trees), the texts it
// shows, its colour styles and its life as a tool window.
#include "wordanalysis/lxForm_WordTree.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_MainForm.h"
#include "contracts/lxPassageControls.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/bible/LXVerseListUtils.h"
#include "platform/SysUtils.h"
#include "settings/LXSettings.h"
#include "uikit/RzMRUComboBox.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovUIUtils.h"
#include "wordanalysis/LXWordTokenModuleUtils.h"
#include "wordanalysis/lxOneWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

// The first show reads the window's place from this section and SaveFormState writes it there, so
// both must use the same name.
const QString WordTreeFormSection = QStringLiteral("WordTreeForm");
// Where the divider starts, in pixels at 96 DPI, and the bounds of its share.
constexpr int WordTreeSplitterStart = 260;
// Every write to FSplitterPercent is clamped to these two bounds, so neither viewer can be
// squeezed to nothing. A negative share therefore cannot come from a write: it means that no share
// has been chosen yet.
constexpr double WordTreeSplitterMinPercent = 10;
constexpr double WordTreeSplitterMaxPercent = 90;
constexpr int WordTreeCaseIcon = 116;

// Called from worker threads, so it only logs and touches no widget. The text in where names the
// stage that failed.
void LogWordTreeBuildFailure(const char *where, const std::exception &e)
{
    qWarning("Word Trees window, %s: %s", where, e.what());
}

// A QPointer turns null by itself when the window is destroyed, so the functions at the end of the
// file never see a dangling pointer.
QPointer<TDlgWordTrees> TheWordTreeForm;

} // namespace

// The order counts. The controls come after the actions and menus because the header takes
// ActionWordTreeHelp and the viewers take PopupMenuViewers. The colours come last because they are
// painted onto widgets of both pages.
TDlgWordTrees::TDlgWordTrees(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgWordTrees"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    // Closing only hides the window, so its content, trees and settings are still there at the
    // next show. FreeWordTreeForm is what deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Word Trees") + QStringLiteral(" - ") + QStringLiteral("Lectrix"));
    SetDefaultFont();
    setMinimumSize(586, 500);
    resize(759, 561);
    CreateActions();
    CreateMenus();
    CreateControls();
    RegisterToolWindow(this);
    ApplyWordTreeColorStyle();
}

// The pool tasks hold a bare pointer to this window and end by signalling its members, so both
// builds must have ended before any member goes away. Messages they have already queued to the
// window are dropped by Qt together with it.
TDlgWordTrees::~TDlgWordTrees()
{
    WaitForContentBuild();
    WaitForTreeBuild();
    UnregisterToolWindow(this);
}

// --- controls

void TDlgWordTrees::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateHeader());
    CardPanel1 = new QStackedWidget(this);
    CardPanel1->setObjectName(QStringLiteral("CardPanel1"));
    CardPanel1->setAutoFillBackground(true);
    layout->addWidget(CardPanel1, 1);
    CreatePhrasePage();
    CreateScopePage();
    // Matches the tab the header starts on (index 0). Page and tab are two separate widgets and
    // must be kept in step by hand.
    CardPanel1->setCurrentWidget(CardScope);
}

QWidget *TDlgWordTrees::CreateHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 6, 0);
    row->setSpacing(6);

    RzTabControlCard = new QTabBar(header);
    RzTabControlCard->setObjectName(QStringLiteral("RzTabControlCard"));
    RzTabControlCard->addTab(QStringLiteral("Scope Previews"));
    RzTabControlCard->addTab(QStringLiteral("Explore Trees"));
    RzTabControlCard->setDrawBase(false);
    RzTabControlCard->setExpanding(false);
    // Both tabs always show whole: the bar takes the room it needs from the passage box, never scroll arrows.
    RzTabControlCard->setUsesScrollButtons(false);
    RzTabControlCard->setElideMode(Qt::ElideNone);
    RzTabControlCard->setCurrentIndex(0);
    // Connected only after the tabs are in. Adding the first tab already emits currentChanged, and
    // TabChanged would then reach for CardPanel1, which CreateControls makes after the header.
    connect(RzTabControlCard, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    row->addWidget(RzTabControlCard, 0, Qt::AlignBottom);
    row->addSpacing(12);

    Label1 = new QLabel(QStringLiteral("Scope:"), header);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);

    TlxPassageSelectorOptions selectorOptions;
    selectorOptions.MenuKinds = {pmkActiveChapter, pmkActiveBook, pmkEntireBible, pmkOldTestament,
                                 pmkNewTestament,  pmkBook,       pmkPresets};
    selectorOptions.LiveUpdate = false;
    PassageSelector = NewPassageSelector(header, selectorOptions);
    PassageSelector->Widget()->setObjectName(QStringLiteral("PassageSelector"));
    PassageSelector->Widget()->setToolTip(
        QStringLiteral("Select which passage(s) are included when building the word trees."));
    PassageSelector->Widget()->setMinimumWidth(120);
    PassageSelector->SetTextHint(QStringLiteral("Passage"));
    PassageSelector->SetOnPassageChanged(
        [this] { RunGuarded("passage", [this] { PassageSelectorPassageChanged(); }); });
    row->addWidget(PassageSelector->Widget(), 1);

    // The factory may be unset. LXModuleSelectButton1 then stays null and must be tested before
    // use, as InitTree does.
    if (PassageControlFactories().NewBibleSelectButton) {
        TlxBibleSelectButtonOptions buttonOptions;
        buttonOptions.ShortCaption = true;
        buttonOptions.LeftAlignPopup = true;
        buttonOptions.PopupWidth = 450;
        LXModuleSelectButton1 = NewBibleSelectButton(header, buttonOptions);
        LXModuleSelectButton1->Widget()->setObjectName(QStringLiteral("LXModuleSelectButton1"));
        LXModuleSelectButton1->SetOnModuleSelected([this](TLXBibleModule *bible) {
            RunGuarded("Bible", [this, bible] { LXModuleSelectButton1ModuleSelected(bible); });
        });
        row->addWidget(LXModuleSelectButton1->Widget());
    }

    RzMRUComboBoxPhrase = new TRzMRUComboBox(header);
    RzMRUComboBoxPhrase->setObjectName(QStringLiteral("RzMRUComboBoxPhrase"));
    RzMRUComboBoxPhrase->setToolTip(
        QStringLiteral("Type a word or phrase to see its word trees in the selected scope."));
    RzMRUComboBoxPhrase->SetTextHint(QStringLiteral("Type word or phrase here"));
    RzMRUComboBoxPhrase->SetMaxHistory(40);
    RzMRUComboBoxPhrase->setMaxVisibleItems(20);
    RzMRUComboBoxPhrase->lineEdit()->setMaxLength(1000);
    RzMRUComboBoxPhrase->SetAutoComplete(false);
    RzMRUComboBoxPhrase->setMinimumContentsLength(16);
    RzMRUComboBoxPhrase->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Without a main form there is no settings store to give the box, so it gets none.
    if (MainFormIntf != nullptr)
        RzMRUComboBoxPhrase->SetMruStore(MainFormIntf->GetRzRegIniFilePrefs(), QStringLiteral("MRUs"),
                                         QStringLiteral("WordTree"));
    // Enter on a text of the history also chooses that entry: both signals ask for one run. Leaving the box enters
    // nothing.
    connect(RzMRUComboBoxPhrase->lineEdit(), &QLineEdit::returnPressed, this, [this] { RequestPhraseEntered(); });
    connect(RzMRUComboBoxPhrase, &TRzMRUComboBox::ItemChosen, this, [this] { RequestPhraseEntered(); });
    row->addWidget(RzMRUComboBoxPhrase, 2);

    PaintBoxInfo = new QLabel(header);
    PaintBoxInfo->setObjectName(QStringLiteral("PaintBoxInfo"));
    PaintBoxInfo->setToolTip(QStringLiteral("Case matching is enabled. (Not recommended.)\nThis means that the words "
                                            "\"the\" and \"The\" are considered different words.\nRight-click in the "
                                            "viewer below to change this setting."));
    if (GlobalIconSet)
        PaintBoxInfo->setPixmap(GlobalIcon(GlobalIconSet, WordTreeCaseIcon).pixmap(16, 16));
    PaintBoxInfo->setFixedSize(16, 16);
    PaintBoxInfo->hide();
    row->addWidget(PaintBoxInfo);
    row->addWidget(NewHelpToolButton(ActionWordTreeHelp, header));
    return header;
}

// The upper viewer receives the reverse tree and the lower one the forward tree; RunTreeBuild and
// TreesReady rely on that pairing.
void TDlgWordTrees::CreatePhrasePage()
{
    CardPhrase = new QWidget(CardPanel1);
    CardPhrase->setObjectName(QStringLiteral("CardPhrase"));
    CardPhrase->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(CardPhrase);
    layout->setContentsMargins(0, 0, 0, 0);
    RzSplitter1 = new QSplitter(Qt::Vertical, CardPhrase);
    RzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    RzSplitter1->setChildrenCollapsible(false);
    RzSplitter1->setAutoFillBackground(true);
    ViewerTop = new TovScrollingWordTreeViewer(RzSplitter1);
    ViewerTop->setObjectName(QStringLiteral("ViewerTop"));
    ViewerBottom = new TovScrollingWordTreeViewer(RzSplitter1);
    ViewerBottom->setObjectName(QStringLiteral("ViewerBottom"));
    RzSplitter1->addWidget(ViewerTop);
    RzSplitter1->addWidget(ViewerBottom);
    ConfigureViewer(ViewerTop);
    ConfigureViewer(ViewerBottom);
    // The filter applies the remembered share again whenever the splitter is resized, instead of
    // leaving the split to QSplitter.
    RzSplitter1->installEventFilter(this);
    // Only a moved handle comes here; setSizes does not emit this signal, so ApplySplitterPercent
    // cannot feed back into the share. Sizes of 300 and 200 give 100 * 300 / 500 = 60. Sizes of 30
    // and 470 give 6, which is remembered as 10 and takes effect at the next resize.
    connect(RzSplitter1, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = RzSplitter1->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0)
            FSplitterPercent =
                std::clamp(100.0 * sizes.value(0) / total, WordTreeSplitterMinPercent, WordTreeSplitterMaxPercent);
    });
    layout->addWidget(RzSplitter1);
    CardPanel1->addWidget(CardPhrase);
}

// The outer viewer must already have its object name, since the inner one's is derived from it:
// "ViewerTop" gives "ViewerTopSubViewer".
void TDlgWordTrees::ConfigureViewer(TovScrollingWordTreeViewer *viewer)
{
    TovWordTreeViewer *inner = viewer->Viewer();
    inner->setObjectName(viewer->objectName() + QStringLiteral("SubViewer"));
    inner->SetExtraResizeAnimation(true);
    inner->SetPopupMenu(PopupMenuViewers);
    inner->OnNodeClick = [this](Qt::KeyboardModifiers shift, TovWordTokenTreeNode *node, bool &doDefault) {
        OnViewerNodeClick(shift, node, doDefault);
    };
    inner->OnGetNodeHint = [this](Qt::KeyboardModifiers, TovWordTokenTreeNode *node,
                                  const std::shared_ptr<IovImmutableWordTokenTree> &tree,
                                  QString &hintText) { OnViewerGetNodeHint(node, tree, hintText); };
    connect(inner, &TovWordTreeViewer::HotNodeChanged, this, [this, inner] { SetLastEventNode(inner->HotNode()); });
    connect(inner, &TovWordTreeViewer::ContextPopup, this, [this, inner] {
        // Both viewers share one popup menu, so the one that was clicked is noted before the
        // actions are updated.
        FContextViewer = inner;
        UpdateActions();
    });
}

void TDlgWordTrees::CreateScopePage()
{
    CardScope = new QWidget(CardPanel1);
    CardScope->setObjectName(QStringLiteral("CardScope"));
    CardScope->setAutoFillBackground(true);
    auto *cardLayout = new QVBoxLayout(CardScope);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    PanelPreviews = new QWidget(CardScope);
    PanelPreviews->setObjectName(QStringLiteral("PanelPreviews"));
    PanelPreviews->setAutoFillBackground(true);
    PanelPreviews->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PanelPreviews, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The actions are brought up to date first, because exec shows the menu at once and
        // returns only when it is closed.
        UpdateActions();
        PopupMenuPreviews->exec(PanelPreviews->mapToGlobal(pos));
    });
    auto *layout = new QVBoxLayout(PanelPreviews);
    layout->setContentsMargins(5, 5, 0, 0);
    layout->setSpacing(5);
    LabelPreviewInfo = new QLabel(PanelPreviews);
    LabelPreviewInfo->setObjectName(QStringLiteral("LabelPreviewInfo"));
    LabelPreviewInfo->setAlignment(Qt::AlignCenter);
    LabelPreviewInfo->setAutoFillBackground(true);
    // Without an explicit minimum, the layout would take the label's text width as its minimum,
    // and a long text would stop the window from being made narrower.
    LabelPreviewInfo->setMinimumWidth(1);
    // The label holds only a shortened text. On a resize the filter shortens it anew from the
    // "fullText" property.
    LabelPreviewInfo->installEventFilter(this);
    layout->addWidget(LabelPreviewInfo);
    Previews = new TovWordTreePreviewList(PanelPreviews);
    Previews->setObjectName(QStringLiteral("Previews"));
    Previews->SetPadding(QMargins(0, 0, 5, 5));
    Previews->setFrameShape(QFrame::NoFrame);
    Previews->OnIncludeToken = [this](uint32_t wordToken, bool &includeToken) {
        PreviewsIncludeToken(wordToken, includeToken);
    };
    Previews->OnIsRTLToken = [this](uint32_t wordToken, bool &isRTL) { PreviewsIsRTLToken(wordToken, isRTL); };
    Previews->OnSelect = [this](const TWordTokenList &wordTokens, TovWordTreePreviewListClickedTree treeClicked,
                                const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree,
                                const std::shared_ptr<IovImmutableWordTokenTree> &forwardTree) {
        RunGuarded("preview", [&] { PreviewsSelect(wordTokens, treeClicked, reverseTree, forwardTree); });
    };
    layout->addWidget(Previews, 1);
    cardLayout->addWidget(PanelPreviews);
    CardPanel1->addWidget(CardScope);
}

// --- pages

bool TDlgWordTrees::PreviewsShowing() const
{
    return CardPanel1->currentWidget() == CardScope;
}

bool TDlgWordTrees::PhraseShowing() const
{
    return CardPanel1->currentWidget() == CardPhrase;
}

void TDlgWordTrees::ShowPhrase()
{
    if (!PhraseShowing())
        CardPanel1->setCurrentWidget(CardPhrase);
    // Setting the tab would otherwise emit currentChanged and come back here through TabChanged.
    const QSignalBlocker quiet(RzTabControlCard);
    RzTabControlCard->setCurrentIndex(1);
}

// With allowLoadContent false only the page is switched. InitTree asks for that because the
// content at hand may still belong to the former scope.
void TDlgWordTrees::ShowPreviews(bool allowLoadContent)
{
    if (!PreviewsShowing())
        CardPanel1->setCurrentWidget(CardScope);
    // While a build runs the stored content is the former one, so nothing is loaded;
    // ContentReadyNow fills the previews when the build is done, if this page is showing then.
    if (allowLoadContent && !FInitContentDone.Busy()) {
        const std::shared_ptr<IovImmutableWordTokenContent> content = CurrentContent();
        // Comparing the pointers is enough, since each build stores new content objects. Switching
        // back and forth between the tabs thus does not lay out the same previews again.
        if (Previews->Content() != content)
            Previews->PreviewContent(content);
    }
    const QSignalBlocker quiet(RzTabControlCard);
    RzTabControlCard->setCurrentIndex(0);
}

void TDlgWordTrees::TabChanged(int index)
{
    RunGuarded("tab", [this, index] {
        if (index == 1)
            ShowPhrase();
        else
            ShowPreviews(true);
    });
}

// The first signal queues the run and raises the flag; a second one arriving before the run finds
// the flag up and returns. Being queued, the run also starts only after the combo box has finished
// handling the key or the choice.
void TDlgWordTrees::RequestPhraseEntered()
{
    if (FPhraseEnteredPending)
        return;
    FPhraseEnteredPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before the handler runs, so a request made during it, or after it has
            // failed, is queued again.
            FPhraseEnteredPending = false;
            RunGuarded("phrase", [this] { PhraseEnteredByUser(); });
        },
        Qt::QueuedConnection);
}

// --- opening a phrase

void TDlgWordTrees::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
}

bool TDlgWordTrees::IsShowing() const
{
    return isVisible();
}

void TDlgWordTrees::InitTree(const QString &searchText, TLXBibleModule *bible, const TVerseRangeList &vrl,
                             bool caseSensitive, bool fromVerseList)
{
    // Must be worked out before the assignments below, which overwrite the module, passage and
    // case setting it compares with.
    const bool rebuildContent =
        bible != FModule || !VerseRangeListsEqual(vrl, Passage()) || caseSensitive != FCaseMatching;
    const QString trimmed = Trim(searchText);
    {
        // Filling the controls may fire their change handlers, which would start builds of their
        // own with half of the new state. The guard lowers the flag even when one of the calls
        // throws.
        FIgnoreUIChange = true;
        const auto uiChangesBack = qScopeGuard([this] { FIgnoreUIChange = false; });
        FFromVerseList = fromVerseList;
        FCaseMatching = caseSensitive;
        SetCaseMatching(caseSensitive);
        FModule = bible;
        PassageSelector->SetBibleModule(bible);
        // A verse list is not put into the selector: the box is cleared and its hint shows the
        // count, such as "Verse List (12)". The ranges themselves live only in
        // FBibleModulePassage.
        if (fromVerseList) {
            PassageSelector->Clear();
            PassageSelector->SetTextHint(QStringLiteral("Verse List (%1)").arg(CountVersesInRangeList(vrl)));
        } else {
            PassageSelector->SetTextHint(QString());
            PassageSelector->SetPassage(vrl);
        }
        if (LXModuleSelectButton1)
            LXModuleSelectButton1->SetModuleQuietly(bible);
        {
            const QMutexLocker lock(&FContentLock);
            FBibleModulePassage = vrl;
        }
        // Case-insensitive trees upper-case the text themselves; the box shows what they will show.
        FSearchText = caseSensitive ? trimmed : AnsiUpperCase(trimmed);
        SetPhraseBoxText(FSearchText);
    }
    // The page is chosen by the trimmed text, so a phrase of blanks opens the previews just as an
    // empty one does.
    if (!trimmed.isEmpty())
        ShowPhrase();
    else
        ShowPreviews(false);
    // A rebuild needs no call to RefreshTrees here, since ContentReadyNow makes it once the new
    // content is stored. With the same scope only the phrase can differ, and the content is used
    // again.
    if (rebuildContent)
        InitContent();
    else
        RefreshTrees();
}

// Returns a copy taken under the lock, so the caller can go on using it while the passage changes.
TVerseRangeList TDlgWordTrees::Passage() const
{
    const QMutexLocker lock(&FContentLock);
    return FBibleModulePassage;
}

// Chooses between the two contents that each build stores. The returned pointer keeps its content
// alive after a later build replaces the member. BuildTrees calls this with FContentLock already
// held, so that lock has to be recursive.
std::shared_ptr<IovImmutableWordTokenContent> TDlgWordTrees::CurrentContent() const
{
    const QMutexLocker lock(&FContentLock);
    return FCaseMatching ? FContentCaseSensitive : FContent;
}

std::shared_ptr<IovImmutableWordTokenTree> TDlgWordTrees::WordTreeTop() const
{
    const QMutexLocker lock(&FTreeLock);
    return FWordTreeTop;
}

std::shared_ptr<IovImmutableWordTokenTree> TDlgWordTrees::WordTreeBottom() const
{
    const QMutexLocker lock(&FTreeLock);
    return FWordTreeBottom;
}

// True only while a worker runs. A finished build whose ready message is still in the queue does
// not count.
bool TDlgWordTrees::Building() const
{
    return FInitContentDone.Busy() || FBuildTreesDone.Busy();
}

// --- the content build

void TDlgWordTrees::InitContent()
{
    // Both workers are stopped before anything is cleared, and the waits make messages still in
    // the queue stale, so no result of the former scope can refill the viewers. FContent keeps the
    // old content until the new is stored; meanwhile the Busy tests in ShowPreviews and
    // RefreshTrees keep it off the screen.
    WaitForContentBuild();
    WaitForTreeBuild();
    ViewerTop->Viewer()->Clear(true);
    ViewerBottom->Viewer()->Clear(true);
    Previews->Clear(true);
    LabelPreviewInfo->setProperty("fullText", QString());
    LabelPreviewInfo->clear();
    // Without a Bible the window stays cleared and no build is started.
    if (FModule == nullptr)
        return;
    FFilterEnglishCommonWords = !FModule->NonEnglish();
    StartContentBuild(FModule, Passage());
}

// Callers must have waited for the former build. The worker gets copies of the passage and the
// generation, so it reads neither member while the window may be changing it.
void TDlgWordTrees::StartContentBuild(TLXBibleModule *module, const TVerseRangeList &passage)
{
    // Begun here and not in the task: the build counts as busy from the moment it is queued, so a
    // wait cannot slip past a task that has not started yet.
    FInitContentDone.Begin();
    ++FContentBuildCount;
    const int64_t generation = FContentGeneration;
    QThreadPool::globalInstance()->start([this, module, passage, generation] {
        // Runs on every way out, whether normal, aborted or failed. Without it WaitIdle would
        // never return.
        const auto done = qScopeGuard([this] { FInitContentDone.End(); });
        try {
            // An optional hook that runs on the worker before the work, with the build already
            // counted as busy.
            if (FContentBuildGate)
                FContentBuildGate();
            // Both contents are built whatever the case setting is, so CurrentContent can follow
            // FCaseMatching without another build.
            auto content = BuildModuleWordTokenContent(*module, false, passage, FInitContentAbort);
            // An aborted build stores nothing and posts nothing. The test is repeated after the
            // second content because the abort may come during either.
            if (FInitContentAbort.load() > 0)
                return;
            auto contentCaseSensitive = BuildModuleWordTokenContent(*module, true, passage, FInitContentAbort);
            if (FInitContentAbort.load() > 0)
                return;
            {
                // The two are replaced under one lock, so a reader never finds one from this build
                // beside one from the build before.
                const QMutexLocker lock(&FContentLock);
                FContent = std::move(content);
                FContentCaseSensitive = std::move(contentCaseSensitive);
            }
            // The widgets may be touched only on the window's own thread, so the worker just posts
            // a message. It carries the generation the build was started with.
            QMetaObject::invokeMethod(
                this, [this, generation] { ContentReady(generation); }, Qt::QueuedConnection);
        } catch (const std::exception &e) {
            LogWordTreeBuildFailure("content", e);
        }
    });
}

// Waiting for a worker does not remove a message it has already posted. If a build started at
// generation 5 and another scope has since raised it to 6, the message still carries 5 and is
// dropped here.
void TDlgWordTrees::ContentReady(int64_t generation)
{
    if (generation != FContentGeneration)
        return;
    // The build posts just before it ends (it may not touch the window after): let it end, so that the handler
    // sees no build running.
    FInitContentDone.WaitIdle();
    RunGuarded("content ready", [this] { ContentReadyNow(); });
}

// Also run when the view properties change, without a new build. Previews that are not showing are
// left alone, since ShowPreviews loads them when their tab is chosen.
void TDlgWordTrees::ContentReadyNow()
{
    UpdatePreviewInfo();
    if (PreviewsShowing())
        Previews->PreviewContent(CurrentContent());
    RefreshTrees();
}

// FModule must not be null unless the scope is a verse list; both callers test it first. They ask
// for the long title only when the passage is a single range.
QString TDlgWordTrees::PassageText(bool longTitle) const
{
    if (FFromVerseList)
        return QStringLiteral("the verse list");
    const QMutexLocker lock(&FContentLock);
    return FModule->ReadableVerseRefs(FBibleModulePassage, longTitle, true, false, DefaultOmitSingleBookChapterNumber);
}

void TDlgWordTrees::UpdatePreviewInfo()
{
    ApplyViewerFonts();
    // PassageText takes this lock again below, which works only because it can be locked twice by
    // one thread.
    const QMutexLocker lock(&FContentLock);
    if (FModule == nullptr)
        return;
    const QString text = QStringLiteral("Here are some of the most common words from %1 (%2). Click on any preview to "
                                        "explore the word trees.")
                             .arg(PassageText(FBibleModulePassage.size() == 1), FModule->ShortTitle());
    // The whole text is kept beside the shortened one, because the label must be elided anew from
    // it at every width.
    LabelPreviewInfo->setProperty("fullText", text);
    LabelPreviewInfo->setToolTip(text);
    LabelPreviewInfo->setText(
        LabelPreviewInfo->fontMetrics().elidedText(text, Qt::ElideRight, LabelPreviewInfo->width()));
    // Paints at once instead of waiting for the event loop, which gets its turn only after
    // ContentReadyNow has gone on to the previews and trees.
    LabelPreviewInfo->repaint();
}

// Starts from the window's own font and replaces the family and the size separately, each only
// when the default Bible view sets one.
void TDlgWordTrees::ApplyViewerFonts()
{
    const TPropertiesBibleView properties = DefaultBibleViewProperties();
    QFont viewerFont = font();
    if (!properties.Font.FontName.isEmpty())
        viewerFont.setFamily(properties.Font.FontName);
    if (properties.Font.Size > 0)
        viewerFont.setPointSize(properties.Font.Size);
    Previews->setFont(viewerFont);
    // TreesReady calls this while holding FTreeLock, so that lock too must be recursive.
    const QMutexLocker lock(&FTreeLock);
    ViewerTop->Viewer()->setFont(viewerFont);
    ViewerBottom->Viewer()->setFont(viewerFont);
}

// --- the tree build

void TDlgWordTrees::RefreshTrees()
{
    // The end of the content build calls this again.
    if (FInitContentDone.Busy())
        return;
    // Trees still being built belong to the former phrase or content. They are stopped, and their
    // ready message becomes stale even if it is already queued.
    WaitForTreeBuild();
    ++FContentGeneration;
    // The captions are emptied so that neither the prompt nor an old "does not appear" text stands
    // there during the build; TreesReady sets the new ones.
    if (!FSearchText.isEmpty()) {
        ViewerTop->Viewer()->SetNoContentCaption(QString());
        ViewerBottom->Viewer()->SetNoContentCaption(QString());
        BuildTrees(FSearchText);
        return;
    }
    const QString prompt =
        QStringLiteral("Type a word or phrase in the edit box above, or try the \"Scope Previews\" tab for ideas.");
    for (TovScrollingWordTreeViewer *viewer : {ViewerTop, ViewerBottom}) {
        viewer->Viewer()->SetNoContentCaption(prompt);
        viewer->Viewer()->Clear(false);
    }
}

void TDlgWordTrees::BuildTrees(const QString &phrase)
{
    const QMutexLocker lock(&FContentLock);
    ViewerTop->Viewer()->Clear(true);
    ViewerBottom->Viewer()->Clear(true);
    BuildTreesLow(CurrentContent(), phrase);
}

// The worker holds its own reference to the content, which therefore outlives a change of FContent
// during the build.
void TDlgWordTrees::BuildTreesLow(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                  const QString &searchText)
{
    // BuildTrees holds FContentLock during this wait, so a tree worker must never take that lock
    // or the two would wait for each other. RunTreeBuild takes only FTreeLock.
    WaitForTreeBuild();
    FBuildTreesDone.Begin();
    // Read after the wait, which raises the number. Read before it, the value would already be
    // stale and TreesReady would drop this build's result.
    const int64_t generation = FTreeGeneration;
    QThreadPool::globalInstance()->start(
        [this, content, searchText, generation] { RunTreeBuild(content, searchText, generation); });
}

// Runs on a thread of the global pool and only coordinates: the two trees are built side by side
// on FWordTreeThreadPool while this thread waits for them.
void TDlgWordTrees::RunTreeBuild(const std::shared_ptr<IovImmutableWordTokenContent> &content,
                                 const QString &searchText, int64_t generation)
{
    const auto done = qScopeGuard([this] { FBuildTreesDone.End(); });
    try {
        if (FTreeBuildGate)
            FTreeBuildGate();
        // One routine serves both directions. It returns null when there is no content or when its
        // tree fails, and it catches its own exceptions so that a failure in one direction does
        // not cost the other.
        const auto build = [this, content, searchText](bool reverse) {
            std::shared_ptr<IovImmutableWordTokenTree> tree;
            try {
                if (!content)
                    return tree;
                tree = NewWordTokenTree(content, searchText, reverse, FBuildTreesTaskAbort);
                // An aborted tree is thrown away below, so pruning and sorting it would only
                // lengthen the wait. Pruning comes first so that the sort handles just the nodes
                // that remain.
                if (FBuildTreesTaskAbort.load() == 0) {
                    tree->Prune(FPruneFactor);
                    tree->Sort(smHitCountDesc);
                }
            } catch (const std::exception &e) {
                LogWordTreeBuildFailure(reverse ? "reverse tree" : "forward tree", e);
                tree.reset();
            }
            return tree;
        };
        QFuture<std::shared_ptr<IovImmutableWordTokenTree>> reverseTree =
            QtConcurrent::run(&FWordTreeThreadPool, build, true);
        QFuture<std::shared_ptr<IovImmutableWordTokenTree>> forwardTree =
            QtConcurrent::run(&FWordTreeThreadPool, build, false);
        // Both results are waited for before any return. The build is thus reported as ended only
        // when neither half can touch the window any more, and WaitForTreeBuild covers all three
        // threads.
        std::shared_ptr<IovImmutableWordTokenTree> top = reverseTree.result();
        std::shared_ptr<IovImmutableWordTokenTree> bottom = forwardTree.result();
        if (FBuildTreesTaskAbort.load() > 0)
            return;
        {
            // Stored as a pair, so that the two viewers never show trees of different phrases.
            const QMutexLocker lock(&FTreeLock);
            FWordTreeTop = std::move(top);
            FWordTreeBottom = std::move(bottom);
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { TreesReady(generation); }, Qt::QueuedConnection);
    } catch (const std::exception &e) {
        LogWordTreeBuildFailure("trees", e);
    }
}

// Shows the stored trees again without building them. The message carries the current generation,
// so a build started before it is handled makes it stale.
void TDlgWordTrees::PostTreesReady()
{
    const int64_t generation = FTreeGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation] { TreesReady(generation); }, Qt::QueuedConnection);
}

// Drops a message that a later wait has overtaken, then shows both trees. The wait for the worker
// must come before the locks, because the worker takes FTreeLock to store its result.
void TDlgWordTrees::TreesReady(int64_t generation)
{
    if (generation != FTreeGeneration)
        return;
    // As for the content: the build that posted this is about to end.
    FBuildTreesDone.WaitIdle();
    RunGuarded("trees ready", [this] {
        // PassageText and ApplyViewerFonts take these same locks again further down. Code that
        // needs both should keep this order, content before trees.
        const QMutexLocker contentLock(&FContentLock);
        const QMutexLocker treeLock(&FTreeLock);
        QString noContent;
        if (FModule != nullptr) {
            // The call to arg belongs to the literal alone, so a phrase that itself contains "%1"
            // is shown as typed.
            noContent = u'"' + FSearchText + u'"' +
                        QStringLiteral(" does not appear in %1 (%2).")
                            .arg(PassageText(FBibleModulePassage.size() == 1), FModule->ShortTitle());
            if (FCaseMatching)
                noContent += QStringLiteral(" (Note: case matching is currently enabled.)");
        }
        // The remembered node belongs to the former trees and is let go before the viewers take
        // the new ones.
        SetLastEventNode(nullptr);
        ApplyViewerFonts();
        // One direction, found from the reverse tree, serves both viewers, so the two halves of a
        // phrase cannot run in opposite directions.
        FRTL = PhraseReadsRightToLeft(FWordTreeTop);
        ViewerTop->Viewer()->SetNoContentCaption(noContent);
        ViewerTop->Viewer()->SetWordTree(FWordTreeTop, FRTL);
        ViewerBottom->Viewer()->SetNoContentCaption(noContent);
        ViewerBottom->Viewer()->SetWordTree(FWordTreeBottom, FRTL);
        ++FTreesShownCount;
    });
}

bool TDlgWordTrees::PhraseReadsRightToLeft(const std::shared_ptr<IovImmutableWordTokenTree> &reverseTree) const
{
    // Without a tree, a phrase found, or a Bible with right-to-left verses, the answer is left to
    // right and no search is made.
    if (!reverseTree || reverseTree->IsEmpty() || FModule == nullptr || !FModule->HasRTLVerses())
        return false;
    // The phrase's tokens are taken from the first child of the root. One place where they occur
    // in the content is then looked up, and the verse there decides the direction, since a Bible
    // may mix both.
    const TovWordTokenTreeNode *phraseNode = reverseTree->RootNode()->Children().First();
    const TModuleContentMatches matches =
        FindModuleContentMatches(reverseTree->Content(), phraseNode->GetWordTokensLogicalArray(), 1);
    return !matches.empty() && matches.front().Module != nullptr &&
           matches.front().Module->DisplayVerseRTL(matches.front().FirstIndex);
}

// --- cancelling

void TDlgWordTrees::WaitForContentBuild()
{
    // A counter rather than a flag, so one wait inside another cannot lower it too early; the
    // workers test for a value above zero. FContentLock must not be held here, because the content
    // worker needs it to store its result before it can end.
    ++FInitContentAbort;
    // Lowered only after the wait is over; left raised, it would abort the next build as soon as
    // it began.
    const auto lowered = qScopeGuard([this] { --FInitContentAbort; });
    // An optional hook, called only when there really is a build to wait for.
    if (FInitContentDone.Busy() && FBeforeBuildWait)
        FBeforeBuildWait();
    FInitContentDone.WaitIdle();
    // Raised even when no build was running, since one that had already ended may have left its
    // message in the queue. Only the window's thread uses this number; the workers carry copies.
    ++FContentGeneration;
}

// Works as WaitForContentBuild does, with counters of its own, so the trees can be stopped without
// disturbing a content build.
void TDlgWordTrees::WaitForTreeBuild()
{
    ++FBuildTreesTaskAbort;
    const auto lowered = qScopeGuard([this] { --FBuildTreesTaskAbort; });
    if (FBuildTreesDone.Busy() && FBeforeBuildWait)
        FBeforeBuildWait();
    FBuildTreesDone.WaitIdle();
    ++FTreeGeneration;
}

// --- the passage and the Bible

void TDlgWordTrees::PassageSelectorPassageChanged()
{
    // InitTree is filling the selector itself and starts whatever build is needed afterwards.
    if (FIgnoreUIChange)
        return;
    const TVerseRangeList passage = PassageSelector->Passage();
    // An empty selector, as after a verse list was opened, is no scope to build from; the former
    // one stays.
    if (passage.empty())
        return;
    PassageSelector->SetTextHint(QString());
    FFromVerseList = false;
    // The workers are stopped before the scope changes. InitContent waits again, but finds nothing
    // running.
    WaitForContentBuild();
    WaitForTreeBuild();
    {
        const QMutexLocker lock(&FContentLock);
        FBibleModulePassage = passage;
    }
    InitContent();
}

void TDlgWordTrees::LXModuleSelectButton1ModuleSelected(TLXBibleModule *bible)
{
    // Choosing the same Bible again keeps the content and the trees instead of building them anew.
    if (FIgnoreUIChange || bible == FModule)
        return;
    FModule = bible;
    PassageSelector->SetBibleModule(bible);
    InitContent();
}

// --- splitter

void TDlgWordTrees::SetSplitterPercent(double value)
{
    // A value of 95 becomes 90. A negative one becomes 10, so this method cannot bring back the
    // state in which no share has been chosen.
    FSplitterPercent = std::clamp(value, WordTreeSplitterMinPercent, WordTreeSplitterMaxPercent);
    ApplySplitterPercent();
}

void TDlgWordTrees::ApplySplitterPercent()
{
    // With the viewers one above the other, the handle takes part of the height, and only the rest
    // is shared out.
    const int total = RzSplitter1->orientation() == Qt::Vertical ? RzSplitter1->height() - RzSplitter1->handleWidth()
                                                                 : RzSplitter1->width();
    // Before the splitter has a size no share can be worked out, so the start value is left for a
    // later resize.
    if (total <= 0)
        return;
    // The first real size turns the starting pixels into a share. A total of 520 gives 100 * 260 /
    // 520 = 50. A total of 200 would give 130, which is cut to 90 and leaves the lower viewer 20
    // pixels.
    if (FSplitterPercent < 0)
        FSplitterPercent =
            std::clamp(100.0 * WordTreeSplitterStart / total, WordTreeSplitterMinPercent, WordTreeSplitterMaxPercent);
    // Rounded to the nearest pixel, with the lower viewer taking the remainder so that both add up
    // to the total: 333 at 50 percent gives 167 and 166.
    const int upper = int(total * FSplitterPercent / 100.0 + 0.5);
    RzSplitter1->setSizes({upper, total - upper});
}

// --- colour style

void TDlgWordTrees::ApplyWordTreeColorStyle()
{
    // Lowered at the start, so that a change arriving from now on queues another run.
    FStyleQueued = false;
    const TWTVColorStyle style = WordTreeColorStyleFromSetting(MiscColors.WordTreeColor);
    const TWTVColorStyleColors &colors = WordTreeColorStyleColors(style);
    // Lives until the end of the method, so painting resumes only when every part has its new
    // colours. It is used only while the previews are on screen.
    std::optional<TovPaintSuspension> suspended;
    if (PreviewsShowing() && isVisible())
        suspended.emplace(*this);
    // Each widget's own palette is copied and only the background, and where asked the text
    // colour, is replaced; its other roles stay.
    const auto paint = [&colors](QWidget *widget, bool text) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, colors.Background);
        if (text)
            palette.setColor(QPalette::WindowText, colors.Text);
        widget->setPalette(palette);
    };
    SetCoverColor(colors.Background);
    paint(this, false);
    paint(RzTabControlCard->parentWidget(), true);
    QWidget *const coloured[] = {CardPanel1, LabelPreviewInfo, CardPhrase, CardScope, PanelPreviews, RzSplitter1};
    for (QWidget *widget : coloured)
        paint(widget, true);
    Previews->SetColorStyle(style);
    // Unselected tabs must stand out from the page on any style: lighter on a dark background,
    // darker on a light one. White at 255 is divided by 1.08 and becomes about 236.
    const QColor unselected =
        ColorLuminance(colors.Background) < 128 ? colors.Background.lighter(135) : colors.Background.darker(108);
    RzTabControlCard->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: 24px; padding: 2px 12px; margin-right: 2px; border: none;"
                       " border-top-left-radius: 4px; border-top-right-radius: 4px; background: %1; color: %2; }"
                       "QTabBar::tab:selected { font-weight: bold; background: %3; color: %4; }")
            .arg(unselected.name(), colors.Text.name(), colors.Background.name(), colors.Text.name()));
    // Must follow the style sheet, whose padding and bold font change the width the tabs need.
    FitTabBar();
    ViewerTop->SetColorStyle(style);
    ViewerBottom->SetColorStyle(style);
}

void TDlgWordTrees::FitTabBar()
{
    // The bar is as wide as its tabs with the widest one selected (the selected tab's caption is bold).
    QFont bold = RzTabControlCard->font();
    bold.setBold(true);
    const QFontMetrics normal(RzTabControlCard->font());
    const QFontMetrics strong(bold);
    int boldExtra = 0;
    // Only one tab is bold at a time, so the largest single difference is enough: captions that
    // grow by 6 and 9 pixels need 9 more, not 15.
    for (int tab = 0; tab < RzTabControlCard->count(); ++tab) {
        const QString text = RzTabControlCard->tabText(tab);
        boldExtra = std::max(boldExtra, strong.horizontalAdvance(text) - normal.horizontalAdvance(text));
    }
    RzTabControlCard->setMinimumWidth(RzTabControlCard->sizeHint().width() + boldExtra);
}

// --- window events

bool TDlgWordTrees::FitHeaderWidth()
{
    // The layout's minimum takes in the header with its tabs, boxes and buttons. The result is
    // true only when the window was widened, which tells showEvent that it may now reach past the
    // edge of the monitor.
    const int needed = layout()->totalMinimumSize().width();
    if (width() >= needed)
        return false;
    resize(needed, height());
    return true;
}

void TDlgWordTrees::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    // The window opens with its header whole, whatever font it has: centred at that width, or widened where it was
    // left narrower.
    FitHeaderWidth();
    // The stored place is applied at the first show only; later shows keep the window where it
    // was. The stored width may be too small for the header, so it is fitted a second time, and a
    // window that grew is brought back onto its monitor.
    if (!FStateRestored) {
        FStateRestored = true;
        PlaceToolWindow(*this, MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr, WordTreeFormSection);
        if (FitHeaderWidth())
            ForceFormOnMonitor(this);
    }
    // Catches up on a colour mode change that came while the window was hidden.
    if (FFixTheme) {
        FFixTheme = false;
        ApplyWordTreeColorStyle();
    }
}

// The place is saved only once the first show has applied the stored one. Before that, the default
// geometry would overwrite it.
void TDlgWordTrees::closeEvent(QCloseEvent *event)
{
    // Where the user leaves it, it opens again (also after a restart).
    if (FStateRestored)
        SaveFormState();
    TovForm_Base::closeEvent(event);
}

// Qt sends child widgets no move event when only their window moves, so the viewers have to be
// told here.
void TDlgWordTrees::moveEvent(QMoveEvent *event)
{
    TovForm_Base::moveEvent(event);
    ViewerTop->Viewer()->ForceOriginUpdate();
    ViewerBottom->Viewer()->ForceOriginUpdate();
}

void TDlgWordTrees::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    // Another font (a change of scale) makes the tabs wider or narrower; the window's first font comes before them.
    if (event->type() == QEvent::FontChange && RzTabControlCard)
        FitTabBar();
    // After the application's change has been handled everywhere.
    if ((event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange) && !FStyleQueued) {
        // One queued run serves all the changes that arrive before it; ApplyWordTreeColorStyle
        // lowers the flag.
        FStyleQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { ApplyWordTreeColorStyle(); }, Qt::QueuedConnection);
    }
}

// Only listens: both events go on to the base class and from there to the widgets, which still
// need them.
bool TDlgWordTrees::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzSplitter1 && event->type() == QEvent::Resize)
        ApplySplitterPercent();
    if (watched == LabelPreviewInfo && event->type() == QEvent::Resize) {
        const QString text = LabelPreviewInfo->property("fullText").toString();
        LabelPreviewInfo->setText(
            LabelPreviewInfo->fontMetrics().elidedText(text, Qt::ElideRight, LabelPreviewInfo->width()));
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TDlgWordTrees::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    // The icon is drawn again for the present pixel ratio while its size stays 16 by 16, so it
    // remains sharp at another scale.
    if (GlobalIconSet)
        PaintBoxInfo->setPixmap(GlobalIcon(GlobalIconSet, WordTreeCaseIcon).pixmap(QSize(16, 16), devicePixelRatioF()));
    ApplyViewerFonts();
}

// --- tool window

void TDlgWordTrees::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    // Only the default Bible view properties matter, because the viewers take their font from
    // them. The content stays valid, so the previews and trees are made again from it without a
    // content build.
    if (!propsTypes.Contains(pcDefault))
        return;
    Previews->Clear(false);
    ContentReadyNow();
}

void TDlgWordTrees::SaveFormState()
{
    // Without a main form there is no settings store, and the state is simply not saved.
    if (MainFormIntf != nullptr)
        TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), WordTreeFormSection);
}

void TDlgWordTrees::NotifyAppClosing()
{
    // A hidden window was already saved when it was closed.
    if (isVisible())
        SaveFormState();
    // The builds are stopped here and not left to the destructor, so that no worker is still
    // reading the Bible module while the program shuts down.
    WaitForContentBuild();
    WaitForTreeBuild();
}

void TDlgWordTrees::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
    else
        FFixTheme = true;
}

// --- the one window

void RegisterWordTreeForm()
{
    // What is registered is a getter, not a window. OneWindow works on TheWordTreeForm, the same
    // pointer the two functions below read.
    RegisterWordTreeFormGetter([]() -> IlxWordTreeForm * { return OneWindow(TheWordTreeForm); });
}

// Never makes the window; the result is null before it is made and after it is freed, so callers
// must test it.
TDlgWordTrees *WordTreeFormIfMade()
{
    return TheWordTreeForm.data();
}

// Deleting null does nothing, so this may be called when no window was made, or twice. The
// destructor waits for running builds, so the call can take a moment.
void FreeWordTreeForm()
{
    delete TheWordTreeForm.data();
}
