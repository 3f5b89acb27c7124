// The main window: its menus, tool bar, status bar, docking site and the built-in layout.
#include "shell/lxForm_Main.h"

#include "contracts/MainFormSettingsHost.h"
#include "contracts/ShellGlobals.h"
#include "contracts/lxBibleInfoHelperIntf.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_RzTabHelper.h"
#include "panels/lxPanelHooks.h"
#include "panels/lxPassageControlFactories.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "shell/LXGlobalModuleInfoHelper.h"
#include "shell/LXModuleInfo.h"
#include "shell/LXModuleLoader.h"
#include "shell/LXResultsPanels.h"
#include "shell/LXTabPainting.h"
#include "shell/LXVerseLists.h"
#include "shell/lxForm_Splash.h"
#include "wordanalysis/lxForm_WordTree.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

bool StartupComplete = false;
bool InStartup = true;
bool StartupAborted = false;
bool ExitWithoutLayoutSave = false;
bool OpenCommandLineLink = true;
std::atomic<int64_t> RunningTaskCount{0};

TShutdownBounds &ShutdownBounds()
{
    static TShutdownBounds bounds;
    return bounds;
}

namespace {

// The keys the docking controls keep in every saved layout.
const QString KeyResults = QStringLiteral("{45E9F45F-FB1B-455C-8CD8-8C0548606545}");
const QString KeyBibles = QStringLiteral("{FA785B4B-FDE5-495B-B5BE-19CBF493F28E}");
const QString KeyBooks = QStringLiteral("{78FB6111-B2C7-4A31-8B36-944358952C14}");
const QString KeyCommentaries = QStringLiteral("{BC743B44-C253-4D37-A4F7-6C3C0BBD1459}");
const QString KeyDockingSite = QStringLiteral("{257ACC02-CBB0-482C-92D1-E18341B5F3F0}");

// A docking control's smallest size (design pixels).
constexpr int DockMinWidth = 66;
constexpr int DockMinHeight = 50;

} // namespace

TMain::TMain(const QString &commandLineArgument) : TovForm_Base(nullptr), FCommandLineArgument(commandLineArgument)
{
    // Everything created from here on may reach the main window, its tab painting and the Bible facts.
    MainFormIntf = this;
    FTabPainter = std::make_unique<TLXRzTabPainter>();
    if (!BibleInfoHelperIntf)
        TlxGlobalModuleInfoHelper::InitGlobalModuleInfoHelper();
    InstallPassageControlFactories();
    RegisterWordTreeForm();
    // Reset for this window: a test may create several main windows in one process.
    StartupComplete = false;
    InStartup = true;
    StartupAborted = false;
    ExitWithoutLayoutSave = false;
    OpenCommandLineLink = true;
    AppClosing = false;

    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Lectrix 9.1"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateDockingSite();
    CreateStatusBar();
    CreateServices();
    SetWindowBounds();
    ConnectIdle();
}

void TMain::CreateActions()
{
    FActionExit = new QAction(QStringLiteral("E&xit"), this);
    FActionExit->setObjectName(QStringLiteral("ActionExit"));
    FActionExit->setStatusTip(QStringLiteral("Exit the program"));
    connect(FActionExit, &QAction::triggered, this, &QWidget::close);

    FActionExitWithoutLayoutSave = new QAction(QStringLiteral("Exit without saving layout"), this);
    FActionExitWithoutLayoutSave->setObjectName(QStringLiteral("ActionExitWithoutLayoutSave"));
    FActionExitWithoutLayoutSave->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F4));
    FActionExitWithoutLayoutSave->setShortcutContext(Qt::WindowShortcut);
    connect(FActionExitWithoutLayoutSave, &QAction::triggered, this, [this]() {
        ExitWithoutLayoutSave = true;
        close();
    });

    // Alt+G and F6 both put the keyboard in the reference box.
    FActionGoToReference = new QAction(QStringLiteral("&Go to Reference"), this);
    FActionGoToReference->setObjectName(QStringLiteral("ActionGoToReference"));
    FActionGoToReference->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_G), QKeySequence(Qt::Key_F6)});
    FActionGoToReference->setShortcutContext(Qt::WindowShortcut);
    connect(FActionGoToReference, &QAction::triggered, this, [this]() {
        FReferenceBox->setFocus(Qt::ShortcutFocusReason);
        FReferenceBox->selectAll();
    });
    addAction(FActionGoToReference);
    addAction(FActionExitWithoutLayoutSave);

    // The Topic Guide itself comes with the library search tools; start-up disables it without books and commentaries.
    ActionTopicGuide = new QAction(QStringLiteral("Topic Guide"), this);
    ActionTopicGuide->setObjectName(QStringLiteral("ActionTopicGuide"));
    ActionTopicGuide->setVisible(false);
}

void TMain::CreateMenus()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    layout()->setMenuBar(menuBar);
    FMenuFile = menuBar->addMenu(QStringLiteral("&File"));
    FMenuFile->addAction(FActionExitWithoutLayoutSave);
    FMenuFile->addSeparator();
    FMenuFile->addAction(FActionExit);
    FMenuNavigate = menuBar->addMenu(QStringLiteral("&Navigate"));
    FMenuNavigate->addAction(FActionGoToReference);
    FMenuView = menuBar->addMenu(QStringLiteral("&View"));
    FMenuHelp = menuBar->addMenu(QStringLiteral("&Help"));
}

void TMain::CreateToolBar()
{
    FToolBar = new QToolBar(QStringLiteral("Navigation"), this);
    FToolBar->setObjectName(QStringLiteral("ToolBarMain"));
    FToolBar->setMovable(false);
    auto *label = new QLabel(QStringLiteral("&Reference: "), FToolBar);
    FReferenceBox = new QLineEdit(FToolBar);
    FReferenceBox->setObjectName(QStringLiteral("EditReference"));
    FReferenceBox->setPlaceholderText(QStringLiteral("Type a reference (John 3:16) and press Enter"));
    FReferenceBox->setClearButtonEnabled(true);
    FReferenceBox->setMinimumWidth(260);
    FReferenceBox->setMaximumWidth(420);
    FReferenceBox->setToolTip(QStringLiteral("Go to a verse or passage (Alt+G, F6)"));
    label->setBuddy(FReferenceBox);
    connect(FReferenceBox, &QLineEdit::returnPressed, this, &TMain::GoToReferenceBoxText);
    FToolBar->addWidget(label);
    FToolBar->addWidget(FReferenceBox);
    layout()->addWidget(FToolBar);
}

void TMain::CreateStatusBar()
{
    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    FStatusLabel = new QLabel(statusBar);
    FStatusLabel->setObjectName(QStringLiteral("StatusText"));
    statusBar->addWidget(FStatusLabel, 1);
    layout()->addWidget(statusBar);
}

QDockWidget *TMain::CreateDock(const QString &caption, const QString &key, QWidget *content)
{
    auto *dock = new QDockWidget(caption, aqDockingSite1);
    dock->setObjectName(key);
    dock->setMinimumSize(DockMinWidth, DockMinHeight);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    if (content)
        dock->setWidget(content);
    dock->hide();
    return dock;
}

void TMain::CreateDockingSite()
{
    aqDockingSite1 = new QMainWindow(this);
    // A main window is always made a window of its own; the site is a child widget of this one.
    aqDockingSite1->setWindowFlags(Qt::Widget);
    aqDockingSite1->setObjectName(KeyDockingSite);
    aqDockingSite1->setDockNestingEnabled(true);
    aqDockingSite1->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks |
                                   QMainWindow::AllowTabbedDocks);
    aqDockingSite1->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
    // The panels fill the site: the central widget is only a placeholder the layout needs.
    auto *central = new QWidget(aqDockingSite1);
    central->setObjectName(QStringLiteral("DockingSiteCentral"));
    aqDockingSite1->setCentralWidget(central);
    central->hide();

    // The main results panel ("Search Results") and the run-time results panels live on the site.
    FResults = std::make_unique<TLXResultsPanels>(aqDockingSite1);
    aqDockingControlResults = FResults->MainResultsPanel();
    aqDockingControlBibles = CreateDock(QStringLiteral("Bibles"), KeyBibles, nullptr);
    aqDockingControlBooks = CreateDock(QStringLiteral("Books and Dictionaries"), KeyBooks, nullptr);
    aqDockingControlCommentaries = CreateDock(QStringLiteral("Commentaries"), KeyCommentaries, nullptr);
    static_cast<QVBoxLayout *>(layout())->addWidget(aqDockingSite1, 1);
}

void TMain::CreateServices()
{
    FDispatcher = std::make_unique<TLXLinkDispatcher>(*this, FLinkHooks);
    ConnectPanelHooks();
    FGoToHooks.NewVerseGuidePanel = [this](const QString &desc, bool noDock) -> QWidget * {
        return dynamic_cast<QWidget *>(FResults->NewResultsTreePanel(desc, true, noDock, true));
    };
    FGoToHooks.DockingControlOf = [this](QWidget *panel) -> QWidget * { return FResults->DockingControlOf(panel); };
    FGoToHooks.SetDockCaption = [](QWidget *dockingControl, const QString &caption) {
        dockingControl->setWindowTitle(caption);
    };
    FGoToHooks.RequestDocumentIdleUpdates = [this]() {
        FIdleUpdates |= iuResetTabs | iuResetLinks | iuModuleActions;
        ScheduleIdle();
    };
    FGoToVerse = std::make_unique<TLXGoToVerse>(*this, FGoToHooks);
    FVerseLists = std::make_unique<TLXVerseLists>(*this, *FResults);
    FResults->CurrentBible = [this]() -> TLXBibleModule * {
        return FFrameBible ? FFrameBible->CurrentBible() : nullptr;
    };
    FResults->OnFocusResultsOnIdle = [this](QDockWidget *dockingControl) {
        FFocusResultsOnIdle = dockingControl;
        ScheduleIdle();
    };
    const TLXGoToVerse::TActions verseActions = FGoToVerse->CreateActions(this);
    for (QAction *action :
         {verseActions.ActionGTVDec, verseActions.ActionGTVInc, verseActions.ActionSetActiveVerseFromCommentary}) {
        if (!action)
            continue;
        addAction(action);
        FMenuNavigate->addAction(action);
    }
    const TLXModuleInfoActions moduleActions = CreateModuleInfoActions(this, *this);
    FMenuHelp->addAction(moduleActions.ActionInstalledModules);
    FMenuHelp->addAction(moduleActions.ActionModuleErrorLog);
    connect(FMenuHelp, &QMenu::aboutToShow, this,
            [this, moduleActions]() { UpdateModuleInfoActions(moduleActions, *this); });
    if (QAction *fromCommentary = verseActions.ActionSetActiveVerseFromCommentary)
        connect(FMenuNavigate, &QMenu::aboutToShow, this,
                [this, fromCommentary]() { FGoToVerse->UpdateSetActiveVerseAction(fromCommentary); });
}

void TMain::SetWindowBounds()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect bounds = screen->availableGeometry().adjusted(40, 40, -40, -40);
    setGeometry(bounds);
    if (bounds.width() <= 1024 || bounds.height() <= 768)
        setWindowState(windowState() | Qt::WindowMaximized);
}

QString TMain::StatusText() const
{
    return FStatusLabel->text();
}

void TMain::ApplyBuiltInLayout(int index)
{
    if (!FLastLayoutFile.isEmpty())
        QFile::remove(FLastLayoutFile);
    // Only the "Bible on Left" arrangement exists so far; the other built-in layouts come with the docking layouts.
    Q_UNUSED(index);
    FAppliedLayout = 1;
    LastSetLayout = 1;
    QMainWindow *site = aqDockingSite1;
    for (QDockWidget *dock :
         {aqDockingControlBibles, aqDockingControlBooks, aqDockingControlResults, aqDockingControlCommentaries}) {
        dock->setFloating(false);
        site->removeDockWidget(dock);
    }
    site->addDockWidget(Qt::LeftDockWidgetArea, aqDockingControlBibles);
    site->splitDockWidget(aqDockingControlBibles, aqDockingControlBooks, Qt::Horizontal);
    site->splitDockWidget(aqDockingControlBibles, aqDockingControlResults, Qt::Vertical);
    site->splitDockWidget(aqDockingControlBooks, aqDockingControlCommentaries, Qt::Vertical);
    for (QDockWidget *dock :
         {aqDockingControlBibles, aqDockingControlBooks, aqDockingControlResults, aqDockingControlCommentaries})
        dock->show();
    FLayoutSizesPending = true;
    if (site->isVisible())
        ApplyLayoutSizes();
}

void TMain::ApplyLayoutSizes()
{
    // Edges at 51 % of the site's width (Books), 55 % of its height (Results) and 50 % (Commentaries).
    QMainWindow *site = aqDockingSite1;
    const int w = site->width();
    const int h = site->height();
    if (w <= 0 || h <= 0)
        return;
    FLayoutSizesPending = false;
    site->resizeDocks({aqDockingControlBibles, aqDockingControlBooks}, {w * 51 / 100, w - w * 51 / 100},
                      Qt::Horizontal);
    site->resizeDocks({aqDockingControlBibles, aqDockingControlResults}, {h * 55 / 100, h - h * 55 / 100},
                      Qt::Vertical);
    site->resizeDocks({aqDockingControlBooks, aqDockingControlCommentaries}, {h * 50 / 100, h - h * 50 / 100},
                      Qt::Vertical);
}
