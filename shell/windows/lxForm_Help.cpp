// The help window.
#include "shell/windows/lxForm_Help.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/RzRegIniFile.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/windows/LXGuide.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovUIUtils.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <utility>

// Shows the pages of a guide in a top-level window, with the contents tree or the search results
// on the left and the page on the right. Tree clicks, search results, guide links and requests
// from outside end in Open, which records the page in the history, loads it, selects it in the
// tree and updates the navigation. Back and forward move the history index first and call Open
// without recording. Size and splitter position are read at the first showing and written at
// hiding. While a modal window shows, the help window becomes its transient child, so that it can
// still be used.
Q_LOGGING_CATEGORY(lcHelp, "lectrix.help")

const QString TFormHelp::ContentsPage = QStringLiteral("contents");

namespace {

const QString FormStateSection = QStringLiteral("HelpForm");
// Holds the page id in the items of both the tree and the result list. Chapter items get none, so
// an empty string read from this role marks a chapter.
constexpr int PageRole = Qt::UserRole;
// Pictures of the global icon set.
constexpr int IconBack = 53;
constexpr int IconForward = 54;
constexpr int IconContents = 31;
constexpr int IconPrint = 62;

// Null while there is no main form, so callers must test the result.
TRzRegIniFile *Prefs()
{
    return MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr;
}

// The default action gives the button its text, icon, hint and enabled state, so later changes are
// made to the action alone.
QToolButton *ToolButton(QAction *action, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// CreateActions must run before BuildLayout, which hands the actions to the tool buttons.
TFormHelp::TFormHelp(const TLXGuide &guide, QWidget *owner)
    : TovForm_Base(owner), EditSearch(new QLineEdit(this)), TreeContents(new QTreeWidget(this)),
      ListResults(new QListWidget(this)), LabelNoResults(new QLabel(this)),
      FrameResourceView1(new TFrameResourceView(this)), FGuide(guide)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Lectrix Help"));
    // The guide is a program of its own beside the others: it neither stays above the main window nor minimises with
    // it, and has its own taskbar button.
    SetWindowOwnership(woIndependent);
    setMinimumSize(480, 320);
    resize(940, 640);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    CreateActions();
    BuildLayout();
    FillContents();

    FrameResourceView1->DoDblClickAction = false;
    FrameResourceView1->SetHideBorder(true);
    FrameResourceView1->SetViewProperties(DefaultResourceViewProperties());
    FrameResourceView1->OnCustomLinkClick = [this](QObject *, bool, const QString &link, const TLXLinkElement &,
                                                   bool &done) { LinkClicked(link, done); };
    FrameResourceView1->OnCustomLinkHintSrc = [this](QObject *, const QString &link, QString &hint, bool &use) {
        LinkHint(link, hint, use);
    };
    FrameResourceView1->OnBrowseBack = [this](QObject *) { GoBack(); };
    FrameResourceView1->OnBrowseForward = [this](QObject *) { GoForward(); };
    connect(FrameResourceView1, &TFrameResourceView::PageLoaded, this, [this] {
        // The text to find is taken out and cleared in one step, so it is marked once, after the
        // page asked for has loaded. A later reload, such as one after a colour change, finds it
        // empty and marks nothing.
        if (!FFindOnLoad.isEmpty())
            FrameResourceView1->FindFirst(std::exchange(FFindOnLoad, QString()));
    });
    UpdateNavigation();
    RegisterToolWindow(this);
}

TFormHelp::~TFormHelp()
{
    UnregisterToolWindow(this);
}

void TFormHelp::CreateActions()
{
    // Adding the action to the window is what makes its shortcut work wherever the focus is inside
    // it. Search and Close have no tool button made from their action, so they depend on this.
    const auto action = [this](const char *name, const QString &caption, const QKeySequence &key) {
        auto *created = new QAction(caption, this);
        created->setObjectName(QLatin1String(name));
        created->setShortcut(key);
        created->setShortcutContext(Qt::WindowShortcut);
        addAction(created);
        return created;
    };
    ActionBack = action("ActionBack", QStringLiteral("Back"), QKeySequence::Back);
    ActionBack->setToolTip(QStringLiteral("Back to the page shown before (Alt+Left)"));
    ActionForward = action("ActionForward", QStringLiteral("Forward"), QKeySequence::Forward);
    ActionForward->setToolTip(QStringLiteral("Forward to the page shown next (Alt+Right)"));
    ActionContents = action("ActionContents", QStringLiteral("Contents"), QKeySequence(Qt::ALT | Qt::Key_Home));
    ActionContents->setToolTip(QStringLiteral("Show the contents of the guide (Alt+Home)"));
    ActionPrint = action("ActionPrint", QStringLiteral("Print"), QKeySequence::Print);
    ActionPrint->setToolTip(QStringLiteral("Print this page (Ctrl+P)"));
    ActionFind = action("ActionFind", QStringLiteral("Search"), QKeySequence::Find);
    ActionClose = action("ActionClose", QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
    // Without the global icon set the actions keep their captions only.
    if (GlobalIconSet) {
        ActionBack->setIcon(GlobalIcon(GlobalIconSet, IconBack));
        ActionForward->setIcon(GlobalIcon(GlobalIconSet, IconForward));
        ActionContents->setIcon(GlobalIcon(GlobalIconSet, IconContents));
        ActionPrint->setIcon(GlobalIcon(GlobalIconSet, IconPrint));
    }
    connect(ActionBack, &QAction::triggered, this, &TFormHelp::GoBack);
    connect(ActionForward, &QAction::triggered, this, &TFormHelp::GoForward);
    connect(ActionContents, &QAction::triggered, this, [this] { Open(ContentsPage, true); });
    connect(ActionPrint, &QAction::triggered, this, [this] { FrameResourceView1->Print(); });
    connect(ActionFind, &QAction::triggered, this, [this] {
        EditSearch->setFocus(Qt::ShortcutFocusReason);
        EditSearch->selectAll();
    });
    connect(ActionClose, &QAction::triggered, this, &QWidget::close);
}

// The tree, the result list and the no-results label share the left column; SearchChanged decides
// which of them shows.
void TFormHelp::BuildLayout()
{
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("Search the guide"));
    EditSearch->setClearButtonEnabled(true);
    EditSearch->setToolTip(QStringLiteral("Type words to find the sections that hold all of them (Ctrl+F)"));
    TreeContents->setObjectName(QStringLiteral("TreeContents"));
    TreeContents->header()->hide();
    TreeContents->setRootIsDecorated(true);
    ListResults->setObjectName(QStringLiteral("ListResults"));
    ListResults->hide();
    LabelNoResults->setObjectName(QStringLiteral("LabelNoResults"));
    LabelNoResults->setText(QStringLiteral("No section holds all of these words."));
    LabelNoResults->setWordWrap(true);
    LabelNoResults->hide();
    connect(EditSearch, &QLineEdit::textChanged, this, &TFormHelp::SearchChanged);
    connect(EditSearch, &QLineEdit::returnPressed, this, [this] {
        if (ListResults->isVisible() && ListResults->count() > 0)
            OpenResult(0);
    });
    connect(ListResults, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { OpenResult(ListResults->row(item)); });
    // One row can send both a click and an activation. The second adds no history entry, because
    // Open records a page only when it differs from the current one.
    connect(ListResults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { OpenResult(ListResults->row(item)); });
    connect(TreeContents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString page = item->data(0, PageRole).toString();
        // Chapters hold no page and are passed over here; the page already shown is not loaded
        // again.
        if (!page.isEmpty() && page != CurrentPage())
            Open(page, true);
    });
    connect(TreeContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString page = item->data(0, PageRole).toString();
        // A click on a chapter folds or unfolds it, as there is no page to open.
        if (page.isEmpty())
            item->setExpanded(!item->isExpanded());
        else if (page != CurrentPage())
            Open(page, true);
    });

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 0, 0);
    leftLayout->addWidget(EditSearch);
    leftLayout->addWidget(TreeContents, 1);
    leftLayout->addWidget(ListResults, 1);
    leftLayout->addWidget(LabelNoResults);
    // Takes up the rest of the column when both tree and list are hidden, so that the no-results
    // label stays just below the search box.
    leftLayout->addStretch(0);

    ButtonBack = ToolButton(ActionBack, "ButtonBack", this);
    ButtonForward = ToolButton(ActionForward, "ButtonForward", this);
    ButtonContents = ToolButton(ActionContents, "ButtonContents", this);
    ButtonPrint = ToolButton(ActionPrint, "ButtonPrint", this);
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    for (QToolButton *button : {ButtonBack, ButtonForward, ButtonContents, ButtonPrint})
        tools->addWidget(button);
    tools->addStretch(1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 6, 6, 0);
    rightLayout->addLayout(tools);
    rightLayout->addWidget(FrameResourceView1, 1);

    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("SplitterHelp"));
    FSplitter->addWidget(left);
    FSplitter->addWidget(right);
    // Extra width goes to the page when the window grows; the left column keeps its own.
    FSplitter->setStretchFactor(1, 1);
    // The two widths add up to the initial window width: 280 + 660 = 940.
    FSplitter->setSizes({280, 660});
    FSplitter->setChildrenCollapsible(false);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 0);
    bottom->addStretch(1);
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(FSplitter, 1);
    layout->addLayout(bottom);
}

// The top level holds the contents page and then the chapters, with the sections below their
// chapter. Only the contents item and the sections carry a page id.
void TFormHelp::FillContents()
{
    auto *contents = new QTreeWidgetItem(TreeContents, {QStringLiteral("Contents")});
    contents->setData(0, PageRole, ContentsPage);
    for (const TLXGuideChapter &chapter : FGuide.Chapters()) {
        auto *chapterItem = new QTreeWidgetItem(TreeContents, {chapter.Title});
        QFont bold = chapterItem->font(0);
        bold.setBold(true);
        chapterItem->setFont(0, bold);
        // A chapter lists its sections as indexes into FGuide.Sections(), not as ids.
        for (int index : chapter.Sections) {
            const TLXGuideSection &section = FGuide.Sections()[size_t(index)];
            auto *item = new QTreeWidgetItem(chapterItem, {section.Title});
            item->setData(0, PageRole, section.Id);
        }
    }
}

// Maps a help context number to a section. A number that no section describes is logged and leads
// to the contents page, so the user still gets a help window.
void TFormHelp::ShowContext(int helpContext)
{
    const int index = FGuide.SectionForContext(helpContext);
    if (index < 0) {
        qCWarning(lcHelp) << "no guide section describes help context" << helpContext;
        ShowContents();
        return;
    }
    ShowSection(FGuide.Sections()[size_t(index)].Id);
}

void TFormHelp::ShowSection(const QString &id)
{
    if (id != ContentsPage && FGuide.SectionIndex(id) < 0)
        qCWarning(lcHelp) << "no guide section" << id;
    // The window is shown first, so at the first showing its saved size is restored before the
    // page loads.
    Present();
    const QString page = id != ContentsPage && FGuide.SectionIndex(id) < 0 ? ContentsPage : id;
    // Another page asked for from outside: the list on the left is the contents again, not the last search.
    if (page != CurrentPage())
        ClearSearch();
    // This runs for the page already shown too: it is loaded again but gets no second history
    // entry.
    Open(page, true);
}

void TFormHelp::ClearSearch()
{
    // A mark still waiting for its page to load must not land on the page opened next.
    FFindOnLoad.clear();
    // Clearing the text runs SearchChanged through textChanged, which empties the results and
    // brings the tree back.
    EditSearch->clear();
    ListResults->clearSelection();
}

void TFormHelp::ShowContents()
{
    ShowSection(ContentsPage);
}

// A negative index means that no page has been opened. The empty string returned then is what the
// reloading methods test for.
QString TFormHelp::CurrentPage() const
{
    return FHistoryIndex >= 0 ? FHistory.at(FHistoryIndex) : QString();
}

void TFormHelp::GoBack()
{
    // The check is needed although the action gets disabled, because the view's own browse-back
    // callback calls this method directly.
    if (!CanGoBack())
        return;
    --FHistoryIndex;
    // The index has already moved, so Open must not record: the entries after it have to stay for
    // GoForward.
    Open(FHistory.at(FHistoryIndex), false);
}

void TFormHelp::GoForward()
{
    if (!CanGoForward())
        return;
    ++FHistoryIndex;
    Open(FHistory.at(FHistoryIndex), false);
}

// The common path for showing a page. With record true a new page becomes the last history entry;
// with false the caller has already set FHistoryIndex to the entry for id.
void TFormHelp::Open(const QString &id, bool record)
{
    if (record && id != CurrentPage()) {
        // Drops the pages ahead of the current one, as a new page starts a new branch. With
        // contents, a, b in the history and index 0, opening c removes b and a, appends c and
        // leaves index 1.
        while (int(FHistory.size()) > FHistoryIndex + 1)
            FHistory.removeLast();
        FHistory.append(id);
        FHistoryIndex = int(FHistory.size()) - 1;
    }
    LoadPage(id);
    SelectInContents(id);
    UpdateNavigation();
    // Sent last, when history, page, tree and actions already agree on the new page.
    Q_EMIT PageChanged(id);
}

// Builds and loads the page without touching history or tree, so it also serves to load the
// current page again after a change of colours or fonts.
void TFormHelp::LoadPage(const QString &id)
{
    const int index = FGuide.SectionIndex(id);
    if (index < 0) {
        // The subtitle stays set on the view between loads; without clearing it, the contents page
        // would carry the chapter title of the section shown before.
        FrameResourceView1->SpecialSubTitle.clear();
        FrameResourceView1->LoadResourceText(FGuide.ContentsPage(), FGuide.Title().toHtmlEscaped(), {}, 0, 0, QString(),
                                             nullptr);
        return;
    }
    const TLXGuideSection &section = FGuide.Sections()[size_t(index)];
    // Titles are plain text and are escaped before they go to the view, so that characters such as
    // & and < show as themselves.
    FrameResourceView1->SpecialSubTitle = FGuide.Chapters()[size_t(section.Chapter)].Title.toHtmlEscaped();
    FrameResourceView1->LoadResourceText(FGuide.SectionPage(index), section.Title.toHtmlEscaped(), {}, 0, 0, QString(),
                                         nullptr);
}

// Setting the current item raises neither itemClicked nor itemActivated, the signals that open
// pages, so this does not lead back into Open. Scrolling to the item also unfolds its chapter.
void TFormHelp::SelectInContents(const QString &id)
{
    for (QTreeWidgetItemIterator it(TreeContents); *it; ++it)
        if ((*it)->data(0, PageRole).toString() == id) {
            TreeContents->setCurrentItem(*it);
            TreeContents->scrollToItem(*it);
            return;
        }
}

void TFormHelp::UpdateNavigation()
{
    ActionBack->setEnabled(CanGoBack());
    ActionForward->setEnabled(CanGoForward());
}

// Runs at each change of the search text. Text that yields no query words counts as no search and
// shows the tree; otherwise either the list or the no-results label shows, so one of the three is
// chosen each time.
void TFormHelp::SearchChanged(const QString &text)
{
    const bool searching = !TLXGuide::QueryWords(text).isEmpty();
    ListResults->clear();
    if (searching)
        for (int index : FGuide.Search(text)) {
            const TLXGuideSection &section = FGuide.Sections()[size_t(index)];
            auto *item = new QListWidgetItem(section.Title, ListResults);
            item->setData(PageRole, section.Id);
            // The chapter title in the hint tells apart sections with similar titles.
            item->setToolTip(FGuide.Chapters()[size_t(section.Chapter)].Title);
        }
    TreeContents->setVisible(!searching);
    ListResults->setVisible(searching && ListResults->count() > 0);
    LabelNoResults->setVisible(searching && ListResults->count() == 0);
}

void TFormHelp::OpenResult(int row)
{
    const QListWidgetItem *item = ListResults->item(row);
    // A row outside the list gives no item.
    if (!item)
        return;
    ListResults->setCurrentRow(row);
    // The first word the search found is marked on the page.
    FFindOnLoad = TLXGuide::QueryWords(EditSearch->text()).value(0);
    // FFindOnLoad has to be set before this call, because the PageLoaded handler uses it up when
    // the page arrives.
    Open(item->data(PageRole).toString(), true);
}

void TFormHelp::LinkClicked(const QString &link, bool &done)
{
    // Other links leave done as it was, so their handling stays with the view.
    if (!link.startsWith(TLXGuide::LinkScheme, Qt::CaseInsensitive))
        return;
    // Set before the section is looked up: a guide link counts as handled even when its section
    // does not exist, and is then only logged.
    done = true;
    const QString id = link.mid(TLXGuide::LinkScheme.size());
    if (FGuide.SectionIndex(id) >= 0)
        Open(id, true);
    else
        qCWarning(lcHelp) << "a guide link leads to no section:" << link;
}

void TFormHelp::LinkHint(const QString &link, QString &hint, bool &use)
{
    if (!link.startsWith(TLXGuide::LinkScheme, Qt::CaseInsensitive))
        return;
    // The hint is taken over for each guide link; one that leads to no section gets an empty hint.
    use = true;
    const int index = FGuide.SectionIndex(link.mid(TLXGuide::LinkScheme.size()));
    hint = index < 0 ? QString() : FGuide.Sections()[size_t(index)].Title.toHtmlEscaped();
}

// The order matters: FollowModalWindow does nothing until the window is visible and has its native
// handle, and it must settle the transient parent before the window is raised and activated, since
// a modal window would otherwise still block it.
void TFormHelp::Present()
{
    if (!isVisible())
        show();
    FollowModalWindow();
    raise();
    activateWindow();
}

void TFormHelp::FollowModalWindow()
{
    // A modal window blocks every window but its own: the help window becomes the modal window's own (its transient
    // child) while that shows, so that the user can read and scroll the help beside it.
    QWindow *handle = windowHandle();
    if (!handle || !isVisible())
        return;
    QWindow *modal = QGuiApplication::modalWindow();
    // A modal window of the help window's own (opened from it) already lets it be.
    if (modal && (modal == handle || !modal->isVisible() || handle->isAncestorOf(modal, QWindow::IncludeTransients)))
        modal = nullptr;
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a modal window to follow, the transient parent is the owner's window again, or none
    // if there is no owner.
    QWindow *transientParent = modal ? modal : (owner ? owner->windowHandle() : nullptr);
    if (handle->transientParent() != transientParent)
        handle->setTransientParent(transientParent);
    if (modal != FModalOwner) {
        // Drops the connections to the modal window followed before, so that its hiding or
        // destruction no longer triggers a new choice of parent.
        if (FModalOwner)
            disconnect(FModalOwner, nullptr, this, nullptr);
        FModalOwner = modal;
        // When the modal window goes (or is made anew, as a window is when a browser first shows in it), the help
        // window belongs to the next one, or to the main window again.
        if (modal) {
            // The call is queued so that the next modal window is looked up after this one has
            // finished hiding, not in the middle of it.
            connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
                if (!visible)
                    QMetaObject::invokeMethod(this, &TFormHelp::FollowModalWindow, Qt::QueuedConnection);
            });
            // Covers a modal window that is destroyed; the queued call runs once its destruction
            // is over.
            connect(modal, &QObject::destroyed, this,
                    [this] { QMetaObject::invokeMethod(this, &TFormHelp::FollowModalWindow, Qt::QueuedConnection); });
        }
    }
}

bool TFormHelp::event(QEvent *event)
{
    // Qt sends this when a modal window starts to block the help window. The modal window may not
    // be visible yet, and FollowModalWindow ignores invisible ones, so the call waits for the
    // event loop.
    if (event->type() == QEvent::WindowBlocked)
        QMetaObject::invokeMethod(this, &TFormHelp::FollowModalWindow, Qt::QueuedConnection);
    return TovForm_Base::event(event);
}

void TFormHelp::SaveFormState()
{
    if (TRzRegIniFile *prefs = Prefs()) {
        prefs->WriteInteger(FormStateSection, QStringLiteral("Width"), width());
        prefs->WriteInteger(FormStateSection, QStringLiteral("Height"), height());
        // The width of the left column; the page's width is worked out from it when restoring.
        prefs->WriteInteger(FormStateSection, QStringLiteral("Contents"), FSplitter->sizes().value(0));
    }
}

void TFormHelp::RestoreFormState()
{
    TRzRegIniFile *prefs = Prefs();
    const auto read = [prefs](const char *name) {
        // A missing value, or missing preferences, reads as 0, which the checks below reject, so
        // the sizes set in the constructor stay.
        return prefs ? prefs->ReadInteger(FormStateSection, QLatin1String(name), 0) : 0;
    };
    const int width = read("Width");
    const int height = read("Height");
    // Width and height are taken only as a pair: a saved 900 by 300 is ignored, because 300 is
    // below the minimum height of 320.
    if (width >= minimumWidth() && height >= minimumHeight())
        resize(width, height);
    // With a splitter 940 wide and a saved 300, the columns get 300 and 640. The lower limit of 1
    // keeps the page's size positive when the saved value is wider than the splitter.
    if (const int contents = read("Contents"); contents > 0)
        FSplitter->setSizes({contents, std::max(1, FSplitter->width() - contents)});
    // The first showing is centred on the main window (or the screen) inside the work area; later ones stay where the
    // user left the window.
    CentreFormOn(*this, parentWidget());
}

void TFormHelp::showEvent(QShowEvent *event)
{
    // Spontaneous events come from the window system, for instance when a minimised window is
    // brought back. FRestored limits restoring to the first showing, so a later one does not undo
    // the user's changes.
    if (!event->spontaneous() && !FRestored) {
        FRestored = true;
        RestoreFormState();
    }
    TovForm_Base::showEvent(event);
}

void TFormHelp::hideEvent(QHideEvent *event)
{
    // Minimising also arrives as a hide event, but a spontaneous one, and does not save.
    if (!event->spontaneous())
        SaveFormState();
    TovForm_Base::hideEvent(event);
}

void TFormHelp::FixAlignment()
{
    FrameResourceView1->UpdateZoom();
}

// Changes without pcDefault do not concern the help pages. The page is rebuilt through LoadPage,
// so the history stays as it is and PageChanged is not sent.
void TFormHelp::NotifyPropsChanged(TPropsChangeTypes propsTypes)
{
    if (!propsTypes.Contains(pcDefault))
        return;
    FrameResourceView1->SetViewProperties(DefaultResourceViewProperties());
    // The page carries its colours and fonts: it is built again with the new ones.
    if (!CurrentPage().isEmpty())
        LoadPage(CurrentPage());
}

void TFormHelp::NotifyGlobalZoomChanged(int zoom)
{
    FrameResourceView1->SetZoomPct(zoom);
}

void TFormHelp::NotifyAppClosing()
{
    // A hidden window has already saved its state in hideEvent; one still open is saved here.
    if (isVisible())
        SaveFormState();
}

void TFormHelp::NotifyAppBeforeChangeColorMode()
{
    // Only a visible page needs covering during the change. The queued rebuild below runs for a
    // hidden window too, so it has the new colours when next shown.
    if (isVisible())
        FrameResourceView1->CoverForReload();
    // Once the new colours are in force (after the change that calls this), the page is built again with them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FrameResourceView1->SetViewProperties(DefaultResourceViewProperties());
            if (!CurrentPage().isEmpty())
                LoadPage(CurrentPage());
        },
        Qt::QueuedConnection);
}
