// The English-Strong's indexer window: controls, the search task and its result, the page and its item menus.
#include "tools/study/lxForm_ESI.h"

#include "contracts/ShellGlobals.h"
#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXVerseListUtils.h"
#include "engine/search/LX5BibleSearch.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_PassageSelector.h"
#include "platform/RzRegIniFile.h"
#include "platform/SysUtils.h"
#include "render/text/LXHtmlText.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "tools/study/LXEsiIndex.h"
#include "tools/study/LXEsiIndexDoc.h"
#include "tools/study/StudySupport.h"
#include "tools/study/lxDlg_ESISettings.h"
#include "uikit/lxForm_ProgressStayOnTop.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovStyleSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <exception>

namespace {

// The section name under which this window's placement is read by PlaceToolWindow and written back
// by SaveFormState. Both must use the same name, or a saved position is not found again.
const QString EsiFormSection = QStringLiteral("FormESI2");
const QString HistoryId = QStringLiteral("ESI");
const QString ModuleText = QStringLiteral("ESI");
// DropText cuts a dropped text to this many characters before it trims it, so leading spaces count
// towards the 50.
constexpr int DropChars = 50;

// What a search task reads: copies made on the main thread when the search starts.
struct TEsiTaskInput
{
    QString Text;
    TVerseRangeList Scope;
    TLXBibleSearchOptions Options;
    int32_t MaxSampleVerseLinks = 0;
    TLXEsiIndexDocOptions DocOptions;
    int64_t SearchId = 0;
    // Only the pointer is copied here. The module itself is read on the pool thread, so it has to
    // stay alive while a task runs.
    const TLXBibleModule *Bible = nullptr;
};

// The page shown in place of the index when it has more than MaxHeadings headings. The counts come
// from the collated index, so the totals are still those of the whole search.
QString SizeMessage(const TLXEsiIndex &index)
{
    return QStringLiteral("<p>Your search returned %1 headings, matching %2 times in %3 verses. This viewer is limited "
                          "to showing results with %4 or fewer headings.</p>")
        .arg(index.Count())
        .arg(index.TotalMatchCount())
        .arg(index.TotalVerseCount())
        .arg(TFormESI2::MaxHeadings);
}

// Ends a task: one fewer running, and a window waiting in its destruction hears of it.
void TaskEnded(TEsiSearchState &state)
{
    // The count drops under the same lock that the destructor holds when it tests the count.
    // Without it, the wake could fall between that test and the wait and be missed.
    QMutexLocker lock(&state.Lock);
    state.SearchesRunning.fetch_sub(1);
    state.Finished.wakeAll();
}

// The task body, on a pool thread. It reads the shared state and its own copies, never the window.
void RunSearchTask(const std::shared_ptr<TEsiSearchState> &state, const TEsiTaskInput &input)
{
    // A search is current as long as the shared counter still holds its id. ExecuteSearch and the
    // destructor raise the counter, which is how a running task learns that its result is no
    // longer wanted.
    const auto valid = [&] { return state->CurrentSearch.load() == input.SearchId; };
    const bool hasText = !Trim(input.Text).isEmpty();
    auto index = std::make_shared<TLXEsiIndex>();
    // For a blank text nothing is collated: the index stays empty, no page is built, and the empty
    // html later makes ShowResult clear the viewer.
    if (valid() && hasText && input.Bible)
        index->Collate(*input.Bible, input.Scope, input.Options, input.Text, input.SearchId, &state->CurrentSearch);
    // A superseded task leaves without posting anything. The window expects no answer from it,
    // since the newer search has its own id.
    if (!valid())
        return;
    QString html;
    std::shared_ptr<TLXEsiIndexDoc> doc;
    if (index->Count() <= TFormESI2::MaxHeadings) {
        // The document gets a plain pointer to the index and does not keep it alive. Both are
        // therefore handed to the window together, and the window releases the document before the
        // index.
        doc = std::make_shared<TLXEsiIndexDoc>(index.get());
        doc->Options = input.DocOptions;
        doc->MaxDetailItems = 0;
        doc->MaxSampleVerseLinks = input.MaxSampleVerseLinks;
        if (hasText)
            html = doc->BuildSourceDoc(input.SearchId, &state->CurrentSearch);
    } else {
        // No document is made for an oversized index, so the window receives a null doc together
        // with the index and this message as the page.
        html = SizeMessage(*index);
    }
    // Building the page can take a while too, so the id is tested again before anything is posted.
    if (!valid())
        return;
    // The destructor clears Window under this lock, so the window cannot go away between the test
    // and the post. If it is destroyed after the post, Qt drops the queued call because the window
    // is its context object.
    QMutexLocker lock(&state->Lock);
    if (auto *window = qobject_cast<TFormESI2 *>(state->Window))
        QMetaObject::invokeMethod(
            window, [window, id = input.SearchId, html, index, doc] { window->ReceiveResult(id, html, index, doc); },
            Qt::QueuedConnection);
}

// The one window, held in a QPointer that turns null when the window is destroyed by whatever
// route. GetESIWindow then simply makes a new one.
QPointer<TFormESI2> &EsiWindowInstance()
{
    static QPointer<TFormESI2> window;
    return window;
}

// The parent owns the button. The object name is set so that the button can be found by name.
QToolButton *NamedToolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Makes the window on the first request and returns the same one afterwards. It has no owner
// widget, so FreeESIWindow is what deletes it.
TFormESI2 *GetESIWindow()
{
    if (!EsiWindowInstance())
        EsiWindowInstance() = new TFormESI2(nullptr);
    return EsiWindowInstance();
}

// Does nothing when no window exists, because deleting a null pointer is allowed. The destructor
// may block for a few seconds while search tasks finish.
void FreeESIWindow()
{
    delete EsiWindowInstance().data();
}

// --- creation and destruction

TFormESI2::TFormESI2(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormESI2"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setWindowTitle(QStringLiteral("English-Strong's Indexer - Lectrix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/own/esi.svg")));
    setMinimumSize(420, 300);
    resize(640, 560);
    // Tasks reach the window only through this pointer in the shared state, so it must be set
    // before the first search and cleared in the destructor.
    FState->Window = this;
    // The order of these four calls matters: the actions connect to the settings button and the
    // view, the menus are filled with the actions, and BuildMenus ends in UpdateActions, which
    // touches the view and nearly all actions.
    BuildControls();
    BuildActions();
    BuildMenus();
    ConnectView();
    // A repeating timer that polls for the loaded page. ShowResult starts it, and CheckReady stops
    // it once there is nothing left to wait for.
    TimerReady.setInterval(100);
    connect(&TimerReady, &QTimer::timeout, this, [this] { CheckReady(); });
    TimerBusy.setSingleShot(true);
    connect(&TimerBusy, &QTimer::timeout, this, [this] { ShowBusyBar(); });
    // The selector gets its Bible before its passage. With no Strong's Bible loaded, the scope is
    // left as the selector starts out.
    lxPassageSelector1->SetBibleModule(StrongsLinkedBible);
    if (StrongsLinkedBible)
        lxPassageSelector1->SetPassage(StrongsLinkedBible->GetFullVerseRange());
    // Remembers the colours the window starts with, so that changeEvent can tell a real change of
    // scheme from other palette events.
    FLoadedColorProfile = CurrentColorStyle;
    RegisterToolWindow(this);
}

// Tears down in a fixed order: no more notifications, then no more results, then a limited wait
// for tasks that are still running. The shared state outlives the window because each task holds
// its own reference to it.
TFormESI2::~TFormESI2()
{
    UnregisterToolWindow(this);
    FDestroying = true;
    // The document points into the index, so it goes first.
    FActiveDoc.reset();
    FActiveIndex.reset();
    QMutexLocker lock(&FState->Lock);
    FState->Window = nullptr;
    // Raising the counter makes each running search outdated, so the tasks give up at their next
    // check instead of running to the end.
    FState->CurrentSearch.fetch_add(1);
    // At most 50 waits of 100 ms, so closing is held up for about 5 seconds at worst. Each wait
    // releases the lock, which lets TaskEnded lower the count and wake this loop early.
    for (int i = 0; i < 50 && FState->SearchesRunning.load() > 0; ++i)
        FState->Finished.wait(&FState->Lock, 100);
}

// Creates and lays out the widgets. BuildActions and BuildMenus rely on the pointers set here,
// ActionHelp among them.
void TFormESI2::BuildControls()
{
    RzMRUComboBoxWord2 = new TRzMRUComboBox(this);
    RzMRUComboBoxWord2->setObjectName(QStringLiteral("RzMRUComboBoxWord2"));
    RzMRUComboBoxWord2->SetMruStore(StudyPrefs(), QStringLiteral("MRUs"), HistoryId);
    RzMRUComboBoxWord2->SetTextHint(QStringLiteral("English word or Strong's Num."));
    RzMRUComboBoxWord2->setToolTip(
        QStringLiteral("Enter an english word to see all of the Strong's numbers associated with it. Enter a Strong's "
                       "number to see all of the English words associated with it.\n\nAdvanced search expressions are "
                       "supported for English words."));
    RzMRUComboBoxWord2->setMinimumWidth(160);
    // Drops arrive at the inner line edit and not at the combo box, so the filter has to sit there
    // for eventFilter to see them.
    RzMRUComboBoxWord2->lineEdit()->installEventFilter(this);
    connect(RzMRUComboBoxWord2->lineEdit(), &QLineEdit::returnPressed, this, [this] { RunSearchText(); });
    RzToolButtonSearch =
        NamedToolButton(this, QStringLiteral("RzToolButtonSearch"), QString(), QStringLiteral("Search"));
    RzToolButtonSearch->setIcon(QIcon(QStringLiteral(":/icons/tango/actions/system-search.svg")));
    connect(RzToolButtonSearch, &QToolButton::clicked, this, [this] { RunSearchText(); });

    lxPassageSelector1 = new TlxPassageSelector(this);
    lxPassageSelector1->setObjectName(QStringLiteral("lxPassageSelector1"));
    lxPassageSelector1->LiveUpdate = false;
    lxPassageSelector1->setToolTip(QStringLiteral("Enter a custom search scope."));
    lxPassageSelector1->setMinimumWidth(170);
    connect(lxPassageSelector1, &TlxPassageSelector::PassageChanged, this,
            [this] { SetScope(lxPassageSelector1->Passage()); });
    RzToolButtonOT = NamedToolButton(this, QStringLiteral("RzToolButtonOT"), QStringLiteral("OT"),
                                     QStringLiteral("Search the Old Testament (Hebrew) only."));
    RzToolButtonNT = NamedToolButton(this, QStringLiteral("RzToolButtonNT"), QStringLiteral("NT"),
                                     QStringLiteral("Search the New Testament (Greek) only."));
    RzToolButtonAll = NamedToolButton(this, QStringLiteral("RzToolButtonAll"), QStringLiteral("All"),
                                      QStringLiteral("Search the entire Bible."));
    const std::pair<QToolButton *, TlxBibleInfoPassage> scopes[] = {
        {RzToolButtonOT, bipOldTestament}, {RzToolButtonNT, bipNewTestament}, {RzToolButtonAll, bipEntireBible}};
    // The buttons are checkable, so a click toggles them before ScopeButtonClicked runs.
    // UpdateScopeButtons then sets the state that matches the real scope. The lambda copies the
    // passage into p because a structured binding cannot be captured by name before C++20.
    for (const auto &[button, passage] : scopes) {
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, p = passage] { ScopeButtonClicked(p); });
    }
    RzToolButtonSettings =
        NamedToolButton(this, QStringLiteral("RzToolButtonSettings"), QString(), QStringLiteral("Change Settings"));
    RzToolButtonSettings->setIcon(QIcon(QStringLiteral(":/icons/own/gear.svg")));
    ActionHelp = AddHelpAction(this, IndexerHelpContext);
    QToolButton *helpButton = NewHelpToolButton(ActionHelp, this);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setAutoFillBackground(true);
    FrameResourceView = new TFrameResourceView(RzPanel1);
    FrameResourceView->setObjectName(QStringLiteral("FrameResourceView"));
    FrameResourceView->IsEnglishStrongsIndex = true;
    FrameResourceView->DoDblClickAction = false;
    FrameResourceView->SetHideBorder(true);
    auto *panelLayout = new QVBoxLayout(RzPanel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FrameResourceView);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(true);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    top->setSpacing(1);
    top->addWidget(RzMRUComboBoxWord2, 1);
    top->addWidget(RzToolButtonSearch);
    top->addSpacing(6);
    top->addWidget(lxPassageSelector1);
    for (QToolButton *button : {RzToolButtonOT, RzToolButtonNT, RzToolButtonAll, helpButton, RzToolButtonSettings})
        top->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(RzPanel1, 1);
    layout->addWidget(StatusBar);
}

// Creates the actions behind the menus and shortcuts. Which of them can be used at a given moment
// is decided in UpdateActions, except for the two Strong's heading actions, which LinkClicked sets
// up for each click.
void TFormESI2::BuildActions()
{
    ActionClose = NewStudyAction(this, QStringLiteral("ActionClose"), QStringLiteral("Close"));
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(ActionClose, &QAction::triggered, this, &QWidget::close);
    ActionSettings = NewStudyAction(this, QStringLiteral("ActionSettings"), QStringLiteral("Settings"));
    ActionSettings->setToolTip(QStringLiteral("Change Settings"));
    connect(ActionSettings, &QAction::triggered, this, [this] { DoSettings(); });
    // The button fires the action instead of calling DoSettings itself, so the button and the menu
    // entry share one path.
    connect(RzToolButtonSettings, &QToolButton::clicked, ActionSettings, &QAction::trigger);
    ActionSelectAll = NewStudyAction(this, QStringLiteral("ActionSelectAll"), QStringLiteral("Select All"));
    ActionSelectAll->setShortcut(QKeySequence::SelectAll);
    connect(ActionSelectAll, &QAction::triggered, this, [this] { FrameResourceView->SelectAll(); });
    ActionCopy = NewStudyAction(this, QStringLiteral("ActionCopy"), QStringLiteral("Copy Selected Text"));
    ActionCopy->setShortcut(QKeySequence::Copy);
    connect(ActionCopy, &QAction::triggered, this, [this] {
        // The view copies its selection through the browser's own copy command.
        if (FrameResourceView->SelectionExists() && FrameResourceView->BrowserFrame())
            FrameResourceView->BrowserFrame()->Page()->triggerAction(QWebEnginePage::Copy);
    });
    ActionPrint = NewStudyAction(this, QStringLiteral("ActionPrint"), QStringLiteral("Print this Window"));
    connect(ActionPrint, &QAction::triggered, this, [this] { FrameResourceView->Print(); });
    ActionVerseListAllKJV = NewStudyAction(this, QStringLiteral("ActionVerseListAllKJV"),
                                           QStringLiteral("Load All as a Bible Search (KJV)"));
    connect(ActionVerseListAllKJV, &QAction::triggered, this, [this] { LoadAll(false); });
    ActionVerseListAllKJVSL = NewStudyAction(this, QStringLiteral("ActionVerseListAllKJVSL"),
                                             QStringLiteral("Load All as a Bible Search (KJVSL)"));
    connect(ActionVerseListAllKJVSL, &QAction::triggered, this, [this] { LoadAll(true); });
    ActionLoadItemKJV = NewStudyAction(this, QStringLiteral("ActionLoadItemKJV"),
                                       QStringLiteral("Load this Item as a Bible Search (KJV)"));
    connect(ActionLoadItemKJV, &QAction::triggered, this, [this] { LoadItem(false); });
    ActionLoadItemKJVSL = NewStudyAction(this, QStringLiteral("ActionLoadItemKJVSL"),
                                         QStringLiteral("Load this Item as a Bible Search (KJVSL)"));
    connect(ActionLoadItemKJVSL, &QAction::triggered, this, [this] { LoadItem(true); });
    ActionLoadStrongsHeadingKJV = NewStudyAction(this, QStringLiteral("ActionLoadStrongsHeadingKJV"),
                                                 QStringLiteral("Load Strong's Number Search (KJV)"));
    connect(ActionLoadStrongsHeadingKJV, &QAction::triggered, this, [this] { LoadStrongsHeading(false); });
    ActionLoadStrongsHeadingKJVSL = NewStudyAction(this, QStringLiteral("ActionLoadStrongsHeadingKJVSL"),
                                                   QStringLiteral("Load Strong's Number Search (KJVSL)"));
    connect(ActionLoadStrongsHeadingKJVSL, &QAction::triggered, this, [this] { LoadStrongsHeading(true); });
    // These shortcuts work only if the action belongs to the window itself. Membership in a closed
    // popup menu is not enough, and ActionClose is in neither menu.
    for (QAction *action : {ActionClose, ActionSelectAll, ActionCopy}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void TFormESI2::BuildMenus()
{
    PopupMenuMain = new QMenu(this);
    PopupMenuMain->setObjectName(QStringLiteral("PopupMenuMain"));
    PopupMenuMain->addAction(ActionCopy);
    PopupMenuMain->addAction(ActionSelectAll);
    PopupMenuMain->addSeparator();
    PopupMenuMain->addAction(ActionVerseListAllKJV);
    PopupMenuMain->addAction(ActionVerseListAllKJVSL);
    PopupMenuMain->addSeparator();
    PopupMenuMain->addAction(ActionSettings);
    PopupMenuMain->addAction(ActionHelp);
    PopupMenuMain->addSeparator();
    PopupMenuMain->addAction(ActionPrint);
    // Text can be selected in the page without the window being told, so the state of Copy is
    // worked out afresh each time the menu opens.
    connect(PopupMenuMain, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
    PopupMenuItem = new QMenu(this);
    PopupMenuItem->setObjectName(QStringLiteral("PopupMenuItem"));
    PopupMenuItem->addAction(ActionLoadItemKJV);
    PopupMenuItem->addAction(ActionLoadItemKJVSL);
    PopupMenuItem->addSeparator();
    PopupMenuItem->addAction(ActionLoadStrongsHeadingKJV);
    PopupMenuItem->addAction(ActionLoadStrongsHeadingKJVSL);
    // The item menu has no such connection. LinkClicked refreshes the actions itself before it
    // opens that menu.
    UpdateActions();
}

void TFormESI2::ConnectView()
{
    // The page's item links come back through this callback. LinkClicked sets done only for links
    // it takes over, which leaves the others to the view.
    FrameResourceView->OnCustomLinkClick = [this](QObject *, bool, const QString &linkSrc, const TLXLinkElement &,
                                                  bool &done) { LinkClicked(linkSrc, done); };
    FrameResourceView->OnCustomLinkHintSrc = [](QObject *, const QString &linkSrc, QString &hint, bool &use) {
        if (linkSrc.startsWith(QLatin1String(EsiMenuLinkPrefix), Qt::CaseInsensitive)) {
            hint = QStringLiteral("Click for menu on this item.");
            use = true;
        }
    };
    // The page's context menu, once the view reports right clicks.
    FrameResourceView->OnResourceRightClick = [this](const QString &, const QString &, const QString &, const QString &,
                                                     int, int) { PopupMenuMain->popup(QCursor::pos()); };
    FrameResourceView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FrameResourceView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuMain->popup(FrameResourceView->mapToGlobal(at)); });
    // The page often reports itself loaded before the next timer tick, so the check runs at once.
    // The timer covers the case where the view was not yet ready at this moment.
    connect(FrameResourceView, &TFrameResourceView::PageLoaded, this, [this] {
        CheckReady();
        UpdateActions();
    });
}

// --- the interface

void TFormESI2::InitESI(const QString &text)
{
    const QString trimmed = Trim(text);
    if (trimmed.isEmpty())
        return;
    RzMRUComboBoxWord2->setEditText(trimmed);
    RzMRUComboBoxWord2->lineEdit()->selectAll();
    // The window is shown before the search starts, so the first-show work in showEvent is done
    // and ShowBusyBar finds a visible window.
    ForceShow(true);
    ExecuteSearch(trimmed);
}

// An empty range list stands for the whole Bible. The selector is set directly because SetScope
// would first repeat the previous search over the new scope, only for InitESI to replace it at
// once.
void TFormESI2::InitESIWithVRL(const QString &text, const TVerseRangeList &vrl)
{
    TVerseRangeList scope = vrl;
    if (scope.empty() && StrongsLinkedBible)
        scope = StrongsLinkedBible->GetFullVerseRange();
    lxPassageSelector1->SetPassage(scope);
    UpdateScopeButtons();
    InitESI(text);
}

void TFormESI2::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
}

const TVerseRangeList &TFormESI2::Scope() const
{
    return lxPassageSelector1->Passage();
}

// Changes the scope and, once a search has been made, repeats the last one over the new scope.
// Before the first search only the selector and the buttons change.
void TFormESI2::SetScope(const TVerseRangeList &value)
{
    lxPassageSelector1->SetPassage(value);
    UpdateScopeButtons();
    if (FSearchMade)
        ExecuteSearch(FLastSearch);
}

// --- searching

void TFormESI2::DropText(const QString &text)
{
    // A text of blanks leaves the box empty and starts no search, so the current result stays on
    // the page.
    const QString taken = Trim(text.left(DropChars));
    RzMRUComboBoxWord2->setEditText(taken);
    if (!taken.isEmpty())
        ExecuteSearch(taken);
}

// Runs the typed text from Enter or the search button. Unlike InitESI and DropText it also passes
// on an empty text, which clears the page and the result.
void TFormESI2::RunSearchText()
{
    const QString text = Trim(RzMRUComboBoxWord2->currentText());
    // The history keeps the text as it is searched.
    if (text != RzMRUComboBoxWord2->currentText())
        RzMRUComboBoxWord2->SetText(text);
    RzMRUComboBoxWord2->UpdateMRUList();
    ExecuteSearch(text);
}

void TFormESI2::SetStatus(const QString &text)
{
    StatusBar->showMessage(text);
    // Paints the bar at once, so the message is visible even if the main thread stays busy right
    // after the call.
    StatusBar->repaint();
}

QString TFormESI2::StatusText() const
{
    return StatusBar->currentMessage();
}

// Drops the old result, copies what the new search needs, and queues RunSearchTask on the pool.
// The answer comes back through ReceiveResult on the main thread. It must be called on the main
// thread, since it touches widgets and reads the settings.
void TFormESI2::ExecuteSearch(const QString &text)
{
    FCheckReadyStatus = false;
    FMenuItemLink.clear();
    // Outdates any running task straight away, also when the method returns early because no
    // Strong's Bible is loaded.
    FState->CurrentSearch.fetch_add(1);
    HideBusyBar();
    FSearchPending = false;
    // Set even if the search cannot run, so a later change of scope or settings tries the same
    // text again.
    FSearchMade = true;
    ShowEmptyPage();
    FLastSearch = text;
    // The document is released before the index it points to, as in the destructor. ReceiveResult
    // can then assign its new pair without an old one in the way.
    FActiveDoc.reset();
    FActiveIndex.reset();
    FLoadedDoc.clear();
    UpdateActions();
    if (!StrongsLinkedBible) {
        SetStatus(QStringLiteral("A Bible with Strong's numbers (KJVSL) is needed to build the index."));
        return;
    }
    SetStatus(QStringLiteral("Building index..."));
    // The settings are read here and not in the task, so a change made while the search runs
    // cannot mix two sets of options.
    TEsiTaskInput input;
    input.Text = text;
    input.Scope = Scope();
    if (ESI_Stemming)
        input.Options.Include(bsoStemming);
    input.MaxSampleVerseLinks = ESI_VerseLinks ? ESI_VerseLinkMax : 0;
    input.DocOptions = {};
    if (ESI_IncludeGloss)
        input.DocOptions.Include(doIncludeDefinitions);
    if (ESI_AutoExpand)
        input.DocOptions.Include(doAutoExpandDetails);
    // fetch_add returns the old value, hence the + 1. If the counter was 4 on entry, the first
    // raise made it 5; this one returns 5 and stores 6, so the id is 6 and equals the counter.
    input.SearchId = FState->CurrentSearch.fetch_add(1) + 1;
    input.Bible = StrongsLinkedBible;
    // Counted before the task is queued, so the destructor also waits for a task that has not
    // started yet. TaskEnded takes it off again.
    FState->SearchesRunning.fetch_add(1);
    FSearchPending = true;
    // The bar appears only if the search outlasts the delay. A quicker result stops the timer in
    // ReceiveResult, and no bar flashes up.
    TimerBusy.start(BusyDelayMs);
    try {
        QThreadPool *pool = TaskPool ? TaskPool : QThreadPool::globalInstance();
        // The task holds its own reference to the shared state and its own copy of the input, and
        // it does not capture the window.
        pool->start([state = FState, input] {
            try {
                RunSearchTask(state, input);
            } catch (...) {
                // The error goes to the program's reporter on the main thread, the task ends.
                const std::exception_ptr error = std::current_exception();
                // An exception must not leave a pool task, so it is caught, carried over as an
                // exception_ptr and raised again on the main thread, where the reporter can find
                // it as the current exception.
                QMetaObject::invokeMethod(
                    qApp,
                    [error] {
                        try {
                            std::rethrow_exception(error);
                        } catch (...) {
                            ReportCurrentException("English-Strong's index");
                        }
                    },
                    Qt::QueuedConnection);
            }
            // Placed after the inner try so that it runs for a finished, an outdated and a failed
            // search alike. Without it the destructor would wait out its full limit.
            TaskEnded(*state);
        });
    } catch (...) {
        // Reached when the task could not be set up or queued. No TaskEnded will follow, so the
        // count and the pending state are undone here before the error goes on to the caller.
        FState->SearchesRunning.fetch_sub(1);
        FSearchPending = false;
        TimerBusy.stop();
        throw;
    }
}

void TFormESI2::ReceiveResult(int64_t searchId, const QString &html, std::shared_ptr<TLXEsiIndex> index,
                              std::shared_ptr<TLXEsiIndexDoc> doc)
{
    // The id is compared once more because a new search may have started while this call was
    // waiting in the event queue.
    if (FDestroying || AppClosing.load() || FState->CurrentSearch.load() != searchId)
        return;
    FSearchPending = false;
    TimerBusy.stop();
    HideBusyBar();
    // The html is kept so that ShowResult can load the page again after a colour change without a
    // new search.
    FLoadedDoc = html;
    FActiveIndex = std::move(index);
    FActiveDoc = std::move(doc);
    ShowResult();
}

// Joins the matched strings until the text is longer than 100 characters, then ends with an
// ellipsis. The length is tested before an item is added, so the last item may run past 100: with
// 30-character items it grows 30, 62, 94, 126, and the fifth becomes the ellipsis.
QString TFormESI2::IndexTitle(const QStringList &matchedStrings)
{
    QString joined;
    for (const QString &item : matchedStrings) {
        if (joined.isEmpty()) {
            joined = item;
            continue;
        }
        if (joined.size() > 100) {
            joined += QStringLiteral(", \u2026");
            break;
        }
        joined += QStringLiteral(", ") + item;
    }
    return QStringLiteral("English-Strong's Index: ") + joined;
}

// Each count picks its own ending, and only exactly 1 is singular. 1, 1 and 3 give "1 heading; 1
// match in 3 verses.", and zeros give "0 headings; 0 matches in 0 verses."
QString TFormESI2::SummaryText(int headings, int matches, int verses)
{
    return QStringLiteral("%1 heading%2; %3 match%4 in %5 verse%6.")
        .arg(headings)
        .arg(headings == 1 ? QString() : QStringLiteral("s"))
        .arg(matches)
        .arg(matches == 1 ? QString() : QStringLiteral("es"))
        .arg(verses)
        .arg(verses == 1 ? QString() : QStringLiteral("s"));
}

// Loads the stored page into the view. It serves a fresh result and also NotifyPropsChanged, so it
// must not depend on a search having just ended.
void TFormESI2::ShowResult()
{
    SetStatus(QStringLiteral("Loading results..."));
    // Set before loading, so a PageLoaded signal that arrives early already counts.
    FCheckReadyStatus = true;
    TimerReady.start();
    const QString title = IndexTitle(FActiveIndex ? FActiveIndex->MatchedStrings() : QStringList());
    FrameResourceView->SetViewProperties(DefaultResourceViewProperties());
    // The title holds words found by the search, so it is escaped before it goes into the page.
    if (!FLoadedDoc.isEmpty())
        FrameResourceView->LoadResourceText(FLoadedDoc, EscapeHTMLText(title), {}, 0, 0, QString(), nullptr);
    else
        FrameResourceView->ClearViewer();
    UpdateActions();
}

// Called by the timer and by PageLoaded; whichever first finds the page loaded reports the result.
// Clearing the flag makes the other one stop early, so ResultReady is sent once for each
// ShowResult that completes.
void TFormESI2::CheckReady()
{
    if (!FCheckReadyStatus) {
        TimerReady.stop();
        return;
    }
    if (!FrameResourceView->IsLoaded() || FrameResourceView->IsLoading())
        return;
    TimerReady.stop();
    FCheckReadyStatus = false;
    if (FActiveIndex)
        SetStatus(SummaryText(FActiveIndex->Count(), FActiveIndex->TotalMatchCount(), FActiveIndex->TotalVerseCount()));
    else
        SetStatus(QString());
    UpdateActions();
    Q_EMIT ResultReady();
}

void TFormESI2::ShowEmptyPage()
{
    FrameResourceView->SetViewProperties(DefaultResourceViewProperties());
    FrameResourceView->ClearViewer();
}

// --- the busy bar over the page

void TFormESI2::ShowBusyBar()
{
    if (!FSearchPending || !isVisible())
        return;
    if (!BusyBar) {
        BusyBar = new TFormProgressBar(this);
        BusyBar->setObjectName(QStringLiteral("BusyBar"));
        // A window manager places a new window where it likes; the bar is a passing mark over our own page, shown
        // for a few seconds at most, so it stays out of the window manager's hands and where we put it.
        BusyBar->setWindowFlag(Qt::BypassWindowManagerHint, true);
    }
    const QPoint centre = RzPanel1->mapToGlobal(RzPanel1->rect().center());
    // move() takes the top-left corner, so half the bar's size is taken off: a centre at (400,
    // 300) and a bar of 200 by 40 give (300, 280).
    const QPoint place = centre - QPoint(BusyBar->width() / 2, BusyBar->height() / 2);
    BusyBar->move(place);
    BusyBar->show();
}

void TFormESI2::HideBusyBar()
{
    // Stopping the timer matters as much as hiding, because otherwise a bar that was still due
    // would appear afterwards.
    TimerBusy.stop();
    if (BusyBar)
        BusyBar->hide();
}

// --- scope

void TFormESI2::ScopeButtonClicked(int passage)
{
    if (!BibleInfoHelperIntf) {
        // The click has already toggled the button. Nothing can be looked up without the helper,
        // so this sets all three back to unpressed.
        UpdateScopeButtons();
        return;
    }
    SetScope(BibleInfoHelperIntf->BIHGetPassageVRL(static_cast<TlxBibleInfoPassage>(passage), StrongsLinkedBible));
}

// Derives the pressed state from the scope itself instead of from the last click. A scope typed by
// hand that equals a button's range presses that button, and a custom one leaves all three up.
void TFormESI2::UpdateScopeButtons()
{
    const std::pair<QToolButton *, TlxBibleInfoPassage> scopes[] = {
        {RzToolButtonOT, bipOldTestament}, {RzToolButtonNT, bipNewTestament}, {RzToolButtonAll, bipEntireBible}};
    for (const auto &[button, passage] : scopes) {
        const bool down =
            BibleInfoHelperIntf &&
            VerseRangeListsEqual(Scope(), BibleInfoHelperIntf->BIHGetPassageVRL(passage, StrongsLinkedBible));
        button->setChecked(down);
    }
}

// --- actions, links and item menus

void TFormESI2::UpdateActions()
{
    const bool loaded = FrameResourceView->IsLoaded();
    ActionSelectAll->setEnabled(FSearchMade && loaded);
    ActionCopy->setEnabled(FrameResourceView->SelectionExists());
    ActionPrint->setEnabled(loaded);
    const bool matches = FActiveIndex && FActiveIndex->TotalMatchCount() > 0;
    ActionVerseListAllKJV->setEnabled(matches && ReferenceBible);
    ActionVerseListAllKJVSL->setEnabled(matches && StrongsLinkedBible);
    const bool item = FActiveIndex && !FMenuItemLink.isEmpty();
    // The visibility set here depends on a clicked item alone. The two lines after the loop then
    // narrow the enabled state by which Bible is present.
    for (QAction *action : {ActionLoadItemKJV, ActionLoadItemKJVSL}) {
        action->setVisible(item);
        action->setEnabled(item);
    }
    ActionLoadItemKJV->setEnabled(item && ReferenceBible);
    ActionLoadItemKJVSL->setEnabled(item && StrongsLinkedBible);
}

// Handles a click on an item's menu link: it remembers the link, prepares the item menu and opens
// it. A link with another prefix, or one that cannot be parsed, is left to the view.
void TFormESI2::LinkClicked(const QString &link, bool &done)
{
    if (!link.startsWith(QLatin1String(EsiMenuLinkPrefix), Qt::CaseInsensitive) || !FActiveIndex)
        return;
    int heading = -1, item = -1;
    if (!TLXEsiIndexDoc::ParseMenuItemIndex(link, heading, item))
        return;
    // From here the link counts as handled, even if its numbers do not fit the current index. The
    // view must not try to follow it.
    done = true;
    // The heading is tested first, because IndexHeads may only be asked for a heading that exists.
    // An item of -1 stands for the heading itself.
    if (heading >= FActiveIndex->Count() || item >= FActiveIndex->IndexHeads(heading).Count())
        return;
    FMenuItemLink = link;
    const bool forHeading = item == -1;
    if (forHeading) {
        const QString numbers = FActiveIndex->GetSearchTextForItem(heading, -1, true);
        ActionLoadStrongsHeadingKJV->setText(QStringLiteral("Bible search for ") + numbers + QStringLiteral(" (KJV)"));
        ActionLoadStrongsHeadingKJVSL->setText(QStringLiteral("Bible search for ") + numbers +
                                               QStringLiteral(" (KJVSL)"));
    }
    ActionLoadStrongsHeadingKJV->setVisible(forHeading);
    ActionLoadStrongsHeadingKJVSL->setVisible(forHeading);
    ActionLoadStrongsHeadingKJV->setEnabled(forHeading && ReferenceBible);
    ActionLoadStrongsHeadingKJVSL->setEnabled(forHeading && StrongsLinkedBible);
    UpdateActions();
    const QPoint at = QCursor::pos();
    Q_EMIT ItemMenuRequested(at);
    // popup() returns at once, and the chosen action runs later. That is why the link is kept in
    // FMenuItemLink rather than passed along.
    PopupMenuItem->popup(at);
}

// Turns the remembered link back into its indexes and checks them against the index that is active
// now. The two outputs may be used only when it returns true.
bool TFormESI2::ClickedItem(int &heading, int &item) const
{
    if (!FActiveIndex || FMenuItemLink.isEmpty() || !TLXEsiIndexDoc::ParseMenuItemIndex(FMenuItemLink, heading, item))
        return false;
    return heading < FActiveIndex->Count() && item < FActiveIndex->IndexHeads(heading).Count();
}

TLXBibleModule *TFormESI2::TargetBible(bool strongsLinked) const
{
    return strongsLinked ? StrongsLinkedBible : ReferenceBible;
}

// Hands over the verses the index has already collected, without another search. The request is a
// copy, so setting the Bible leaves the index's own search data alone.
void TFormESI2::LoadAll(bool strongsLinked)
{
    TLXBibleModule *bible = TargetBible(strongsLinked);
    if (!FActiveIndex || FActiveIndex->TotalMatchCount() == 0 || !bible || !MainFormIntf)
        return;
    TLXBibleSearchDataStruct request = FActiveIndex->SearchData();
    request.Bible = bible;
    MainFormIntf->LoadBibleSearchVerseList(FActiveIndex->AllMatchingVerses(), request.Text, ModuleText, QString(),
                                           request);
}

// Loads the verses of the clicked item, or of the whole heading when the item is -1. The verse
// list is taken from the index.
void TFormESI2::LoadItem(bool strongsLinked)
{
    int heading = -1, item = -1;
    TLXBibleModule *bible = TargetBible(strongsLinked);
    if (!ClickedItem(heading, item) || !bible || !MainFormIntf)
        return;
    const TLXEsiIndexItems &head = FActiveIndex->IndexHeads(heading);
    TLXBibleSearchDataStruct request = FActiveIndex->SearchData();
    request.Text = FActiveIndex->GetSearchTextForItem(heading, item, false);
    // The item's text holds an "@" operator: an expression, also after a search for numbers.
    request.Evaluate = true;
    const TVerseList verses = item == -1 ? head.VerseList() : head.Details(item).VerseList();
    request.Ranges = item == -1 ? head.VerseRangeList() : head.Details(item).VerseRangeList();
    request.Bible = bible;
    RunBibleSearch(request);
    // The ranges were narrowed to the item's own verses for RunBibleSearch. The request passed to
    // the main window carries the full scope of the index again.
    request.Ranges = FActiveIndex->SearchData().Ranges;
    MainFormIntf->LoadBibleSearchVerseList(verses, request.Text, ModuleText, QString(), request);
}

// Unlike LoadItem, this searches for the heading's Strong's numbers over the whole scope and loads
// what that search finds, so the list can differ from the verses under the heading.
void TFormESI2::LoadStrongsHeading(bool strongsLinked)
{
    int heading = -1, item = -1;
    TLXBibleModule *bible = TargetBible(strongsLinked);
    if (!ClickedItem(heading, item) || !bible || !MainFormIntf)
        return;
    TLXBibleSearchDataStruct request = FActiveIndex->SearchData();
    request.Text = FActiveIndex->GetSearchTextForItem(heading, item, true);
    request.Bible = bible;
    const TVerseList verses = RunBibleSearch(request);
    MainFormIntf->LoadBibleSearchVerseList(verses, request.Text, ModuleText, QString(), request);
}

// The options are read when a search starts, so accepted changes take effect only by running the
// last search again.
void TFormESI2::DoSettings()
{
    if (TFormESISettings::Execute(this) && FSearchMade)
        ExecuteSearch(FLastSearch);
}

// --- window events and tool-window notifications

void TFormESI2::showEvent(QShowEvent *event)
{
    // Placement and page colours are applied on the first show only, so a later show keeps the
    // position the user gave the window.
    if (!FHasBeenShown) {
        FHasBeenShown = true;
        PlaceToolWindow(*this, StudyPrefs(), EsiFormSection);
        RzPanel1->setPalette(QPalette(ColorFromTColor(DefaultResourceViewProperties().Colors.BackgroundColor)));
        // A search made before the window was first shown keeps its page.
        if (!FActiveIndex && !FSearchMade)
            ShowEmptyPage();
    }
    // The constructor sets the passage without touching the buttons, so this is where they first
    // get their state.
    UpdateScopeButtons();
    TovForm_Base::showEvent(event);
}

void TFormESI2::hideEvent(QHideEvent *event)
{
    FrameResourceView->CoverForWindowChange();
    // This also cancels a bar that was still due. The search itself goes on, and its result is
    // loaded even while the window is hidden.
    HideBusyBar();
    TovForm_Base::hideEvent(event);
}

void TFormESI2::closeEvent(QCloseEvent *event)
{
    SaveFormState();
    TovForm_Base::closeEvent(event);
}

void TFormESI2::resizeEvent(QResizeEvent *event)
{
    TovForm_Base::resizeEvent(event);
    if (BusyBar && BusyBar->isVisible())
        ShowBusyBar();
}

// A window manager may still place this window after the bar showed: the bar follows the page.
void TFormESI2::moveEvent(QMoveEvent *event)
{
    TovForm_Base::moveEvent(event);
    if (BusyBar && BusyBar->isVisible())
        ShowBusyBar();
}

void TFormESI2::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    // One switch of scheme can bring several palette events. Comparing with the remembered scheme
    // lets only the first of them reload the page.
    if (event->type() == QEvent::PaletteChange && FLoadedColorProfile != CurrentColorStyle) {
        FLoadedColorProfile = CurrentColorStyle;
        NotifyPropsChanged(TPropsChangeTypes{pcDefault});
    }
}

void TFormESI2::FixAlignment()
{
    FrameResourceView->UpdateZoom();
}

// A window that was never shown has not been placed yet, so saving it would overwrite the stored
// position with the starting size.
void TFormESI2::SaveFormState()
{
    if (FHasBeenShown)
        TovFormState::Save(this, StudyPrefs(), EsiFormSection);
}

// Before the first show there is nothing to refresh, because showEvent applies the colours then.
// Later the stored page is loaded again; while a search is pending there is no index, so the page
// is just emptied.
void TFormESI2::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (!FHasBeenShown || !propsTypes.Contains(pcDefault))
        return;
    RzPanel1->setPalette(QPalette(ColorFromTColor(DefaultResourceViewProperties().Colors.BackgroundColor)));
    if (FActiveIndex)
        ShowResult();
    else
        ShowEmptyPage();
}

void TFormESI2::NotifyGlobalZoomChanged(int)
{
    if (FHasBeenShown)
        FrameResourceView->UpdateZoom();
}

// Only a visible window is saved here, as closeEvent has already saved one that was closed before.
void TFormESI2::NotifyAppClosing()
{
    if (isVisible())
        SaveFormState();
}

void TFormESI2::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}

bool TFormESI2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzMRUComboBoxWord2->lineEdit() && event->type() == QEvent::Drop) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText()) {
            // Reported as a copy, so that the program the text was dragged from does not delete it
            // as it might after a move.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            DropText(drop->mimeData()->text());
            // Stops the line edit from also inserting the text, which would add it to what
            // DropText has just put there.
            return true;
        }
    }
    return TovForm_Base::eventFilter(watched, event);
}
