// The quick concordance window: tabs of searches, the status bar, closing, drops and the window's state.
#include "tools/concordance/lxForm_QuickConcordance.h"

#include "contracts/ToolWindowPlacement.h"
#include "contracts/lxIntf_BibleViewer.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "panels/lxCtrl_ModuleSelectButton.h"
#include "settings/LXSettings.h"
#include "tools/concordance/lxDlg_QuickConcordanceSettings.h"
#include "tools/concordance/lxFrame_QuickConcordance.h"
#include "uikit/ovFormState.h"
#include "uikit/ovHelpAction.h"
#include "uikit/ovShortCutKeys.h"

#include <QAction>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a window of search tabs in which the tab strip and the list of frames are kept in step. A
// tab carries its frame as tab data, and one extra tab without a frame opens a new search when it
// is selected. SetActiveFrame swaps the visible frame and refreshes status text and captions
// through FrameChanged. Methods that add, remove or move tabs raise FChangingTabs first, so that
// TabChanged does not act on half-done work. FrameOfTab must not be asked about a tab whose frame
// is already deleted.
constexpr int MaxTabCaptionChars = 20;
// The guide's section on the quick concordance.
constexpr int ConcordanceHelpContext = 1738;
// The new-tab tab's caption: a plain plus, which every installed font has (a full-width plus is in none).
const QString NewTabCaption = QStringLiteral("+");

// The guarded pointer turns null when the window is destroyed, so the next
// GetQuickConcordanceWindow makes a fresh one.
QPointer<TFormQuickConcordance> &WindowInstance()
{
    static QPointer<TFormQuickConcordance> window;
    return window;
}

// The Bible for a tab that has no active tab to copy from: the last searched one for setting 0,
// the main window's current one for setting 1, otherwise the reference Bible.
TLXBibleModule *DefaultSearchBible()
{
    if (SearchBibleDefault == 0) {
        // Runs from the end of the list, so of two modules with the same short title the later one
        // is taken.
        for (auto it = BibleModules.rbegin(); it != BibleModules.rend(); ++it)
            if (*it && (*it)->ShortTitle() == LastSearchedVersion)
                return *it;
        return ReferenceBible;
    }
    if (SearchBibleDefault == 1 && MainFormIntf && MainFormIntf->FrameBible())
        return MainFormIntf->FrameBible()->CurrentBible();
    return ReferenceBible;
}

} // namespace

const QString TFormQuickConcordance::FormStateSection = QStringLiteral("FormQuickConcordance");

TFormQuickConcordance::TFormQuickConcordance(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormQuickConcordance"));
    // A taskbar button of its own, and kept above the main window like every window of the program.
    SetWindowOwnership(woOwnedWithTaskbarButton);
    setWindowTitle(QStringLiteral("Quick Concordance - Lectrix"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/own/concordance-view.svg")));
    setMinimumWidth(250);
    resize(720, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("PanelTop"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(2, 2, 2, 0);
    RzTabControlConcFrames = new QTabBar(top);
    RzTabControlConcFrames->setObjectName(QStringLiteral("RzTabControlConcFrames"));
    RzTabControlConcFrames->setTabsClosable(true);
    RzTabControlConcFrames->setExpanding(false);
    RzTabControlConcFrames->setDocumentMode(true);
    RzTabControlConcFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    RzTabControlConcFrames->setAcceptDrops(true);
    RzTabControlConcFrames->installEventFilter(this);
    topRow->addWidget(RzTabControlConcFrames, 1);
    ActionSettings = new QAction(QIcon(QStringLiteral(":/icons/own/gear.svg")), QStringLiteral("Settings"), this);
    ActionSettings->setObjectName(QStringLiteral("ActionSettings"));
    ActionSettings->setToolTip(QStringLiteral("Change Quick Concordance Settings"));
    connect(ActionSettings, &QAction::triggered, this, [this] { TFormQuickConcordanceSettings::Execute(this); });
    RzToolButtonSettings = new QToolButton(top);
    RzToolButtonSettings->setObjectName(QStringLiteral("RzToolButtonSettings"));
    RzToolButtonSettings->setDefaultAction(ActionSettings);
    RzToolButtonSettings->setAutoRaise(true);
    QAction *help = AddHelpAction(this, ConcordanceHelpContext);
    help->setToolTip(QStringLiteral("Show help for this tool"));
    topRow->addWidget(NewHelpToolButton(help, top), 0, Qt::AlignTop | Qt::AlignRight);
    topRow->addWidget(RzToolButtonSettings, 0, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(top);
    PanelActiveConcFrame = new QWidget(this);
    PanelActiveConcFrame->setObjectName(QStringLiteral("PanelActiveConcFrame"));
    new QStackedLayout(PanelActiveConcFrame);
    layout->addWidget(PanelActiveConcFrame, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusLabel = new QLabel(StatusBar1);
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusBar1->addWidget(StatusLabel, 1);
    layout->addWidget(StatusBar1);
    ActionCloseAllFrames = new QAction(QStringLiteral("Close All Tabs"), this);
    ActionCloseAllFrames->setObjectName(QStringLiteral("ActionCloseAllFrames"));
    // Queued: chosen from a tab's own results menu, the tabs must not go while that menu is still handling the click.
    connect(ActionCloseAllFrames, &QAction::triggered, this, &TFormQuickConcordance::CloseAllFrames,
            Qt::QueuedConnection);
    PopupMenuTabs = new QMenu(this);
    PopupMenuTabs->setObjectName(QStringLiteral("PopupMenuTabs"));
    PopupMenuTabs->addAction(ActionCloseAllFrames);
    connect(RzTabControlConcFrames, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuTabs->popup(RzTabControlConcFrames->mapToGlobal(at)); });
    connect(RzTabControlConcFrames, &QTabBar::currentChanged, this, &TFormQuickConcordance::TabChanged);
    // The index can be ignored because UpdateTabButtons shows a close button on the current tab
    // only.
    connect(RzTabControlConcFrames, &QTabBar::tabCloseRequested, this, [this](int) { CloseActiveFrame(); });
    connect(RzTabControlConcFrames, &QTabBar::tabMoved, this, [this](int, int) { TabMoved(); });
    ResetTabs();
    RegisterToolWindow(this);
}

TFormQuickConcordance::~TFormQuickConcordance()
{
    UnregisterToolWindow(this);
    // Cleared first, so that a change reported by a dying frame finds no active one. The frames
    // are deleted here, while the members their OnChange handlers use still exist.
    FActiveFrame = nullptr;
    // The frames wait for their tasks as they go.
    qDeleteAll(FConcFrames);
    FConcFrames.clear();
}

void TFormQuickConcordance::ResetTabs()
{
    // After CloseAllFrames the tabs still point to deleted frames. The flag stops TabChanged from
    // looking them up while removal moves the current tab.
    FChangingTabs = true;
    while (RzTabControlConcFrames->count() > 0)
        RzTabControlConcFrames->removeTab(0);
    RzTabControlConcFrames->addTab(QIcon(QStringLiteral(":/icons/own/plus-badge.svg")), NewTabCaption);
    RzTabControlConcFrames->setTabToolTip(0, QStringLiteral("New tab"));
    FChangingTabs = false;
    UpdateTabButtons();
}

TFrameQuickConcordance *TFormQuickConcordance::FrameOfTab(int index) const
{
    if (index < 0 || index >= RzTabControlConcFrames->count())
        return nullptr;
    // The new-tab tab has no data, which converts to a null pointer. The cast reads the object, so
    // a frame behind a tab must still be alive.
    return qobject_cast<TFrameQuickConcordance *>(RzTabControlConcFrames->tabData(index).value<QObject *>());
}

// Walks back from the last tab over those with a frame. With A, B and the plus tab the result is
// 2, and a tab inserted there lands between B and the plus.
int TFormQuickConcordance::NewTabIndex() const
{
    int index = RzTabControlConcFrames->count() - 1;
    while (index > 0 && FrameOfTab(index))
        --index;
    return index;
}

TFrameQuickConcordance *TFormQuickConcordance::AddNewFrame()
{
    auto *frame = new TFrameQuickConcordance(PanelActiveConcFrame);
    frame->setObjectName(QStringLiteral("FrameQuickConcordance%1").arg(FFrameCreateCount));
    frame->hide();
    static_cast<QStackedLayout *>(PanelActiveConcFrame->layout())->addWidget(frame);
    ++FFrameCreateCount;
    FConcFrames.append(frame);
    frame->PopupMenuQuickConcordanceResults->addSeparator();
    frame->PopupMenuQuickConcordanceResults->addAction(ActionCloseAllFrames);
    // Set before OnChange is assigned, so a search started here does not reach FrameChanged yet. A
    // new tab takes over the active tab's Bible.
    frame->SetSearchBibleModule(FActiveFrame ? FActiveFrame->SearchBibleModule() : DefaultSearchBible());
    // Making the new tab current signals TabChanged; the flag leaves the activation to the
    // SetActiveFrame call below.
    FChangingTabs = true;
    const int at = NewTabIndex();
    RzTabControlConcFrames->insertTab(at, QString());
    RzTabControlConcFrames->setTabData(at, QVariant::fromValue<QObject *>(frame));
    RzTabControlConcFrames->setCurrentIndex(at);
    FChangingTabs = false;
    SetActiveFrame(frame);
    frame->OnChange = [this](TFrameQuickConcordance *sender) { FrameChanged(sender); };
    RzTabControlConcFrames->setMovable(FConcFrames.size() >= 2);
    return frame;
}

void TFormQuickConcordance::SetActiveFrame(TFrameQuickConcordance *frame)
{
    if (frame != FActiveFrame && !FConcFrames.contains(frame))
        return;
    if (frame != FActiveFrame) {
        DisablePaint();
        TFrameQuickConcordance *previous = FActiveFrame;
        FActiveFrame = frame;
        static_cast<QStackedLayout *>(PanelActiveConcFrame->layout())->setCurrentWidget(frame);
        frame->show();
        frame->EditSearch->setFocus();
        if (previous && previous != frame)
            previous->hide();
        EnablePaint();
    }
    FrameChanged(frame);
    UpdateTabButtons();
}

// Selecting the tab without a frame opens a new search. Nothing happens before the first frame
// exists, nor for index -1, which an empty strip reports.
void TFormQuickConcordance::TabChanged(int index)
{
    if (FChangingTabs || FConcFrames.isEmpty() || index < 0)
        return;
    if (TFrameQuickConcordance *frame = FrameOfTab(index))
        SetActiveFrame(frame);
    else
        AddNewFrame();
}

void TFormQuickConcordance::TabMoved()
{
    // The new-tab tab stays last: a move that passed it puts it back.
    const int last = RzTabControlConcFrames->count() - 1;
    // From A, plus, B the loop stops at 1 and moves that tab to 2. The move signals TabMoved
    // again, which finds the plus tab last and does nothing.
    for (int i = 0; i < last; ++i)
        if (!FrameOfTab(i)) {
            FChangingTabs = true;
            RzTabControlConcFrames->moveTab(i, last);
            FChangingTabs = false;
            break;
        }
}

void TFormQuickConcordance::UpdateTabButtons()
{
    const int current = RzTabControlConcFrames->currentIndex();
    // The style decides on which side the close button sits, so both are asked.
    for (int i = 0; i < RzTabControlConcFrames->count(); ++i)
        for (QTabBar::ButtonPosition side : {QTabBar::LeftSide, QTabBar::RightSide})
            if (QWidget *button = RzTabControlConcFrames->tabButton(i, side))
                button->setVisible(i == current && FrameOfTab(i));
}

void TFormQuickConcordance::CloseActiveFrame()
{
    TFrameQuickConcordance *frame = FActiveFrame;
    if (!frame)
        return;
    DisablePaint();
    // With no active frame, the AddNewFrame call for a last closed tab picks the default Bible and
    // not the closed tab's.
    FActiveFrame = nullptr;
    // Removing the tab makes another one current; the flag keeps TabChanged from activating it
    // before the frame is gone. The tab goes before its frame, as FrameOfTab would otherwise read
    // a deleted object.
    FChangingTabs = true;
    for (int i = 0; i < RzTabControlConcFrames->count(); ++i)
        if (FrameOfTab(i) == frame) {
            RzTabControlConcFrames->removeTab(i);
            break;
        }
    FConcFrames.removeOne(frame);
    delete frame;
    FChangingTabs = false;
    if (!FConcFrames.isEmpty()) {
        // The last search tab, never the new-tab tab.
        const int index = NewTabIndex() - 1;
        // Now TabChanged may act on the signal. When the index was current already no signal
        // comes, so SetActiveFrame is called below in either case.
        RzTabControlConcFrames->setCurrentIndex(std::max(index, 0));
        if (TFrameQuickConcordance *next = FrameOfTab(std::max(index, 0)))
            SetActiveFrame(next);
    } else {
        AddNewFrame();
    }
    RzTabControlConcFrames->setMovable(FConcFrames.size() >= 2);
    EnablePaint();
}

// The list is emptied before ResetTabs, so TabChanged has no frame to activate, and the active
// frame is cleared so that the new tab starts with the default Bible.
void TFormQuickConcordance::CloseAllFrames()
{
    DisablePaint();
    FActiveFrame = nullptr;
    qDeleteAll(FConcFrames);
    FConcFrames.clear();
    ResetTabs();
    AddNewFrame();
    EnablePaint();
}

// Status text follows the active frame alone. A background frame's change is dropped here and
// shows up when its tab is activated, since SetActiveFrame calls this again.
void TFormQuickConcordance::FrameChanged(TFrameQuickConcordance *frame)
{
    if (!FActiveFrame) {
        StatusLabel->clear();
        return;
    }
    if (frame != FActiveFrame)
        return;
    StatusLabel->setText(frame->StatusCaption());
    UpdateTabCaptions();
}

QString TFormQuickConcordance::StatusText() const
{
    return StatusLabel->text();
}

void TFormQuickConcordance::UpdateTabCaptions()
{
    // Comparing neighbours is enough: if no two neighbours differ, all tabs search the same Bible
    // and its short title is left out of the captions.
    bool mixed = false;
    for (int i = 1; i < FConcFrames.size(); ++i)
        mixed = mixed || FConcFrames[i]->SearchBibleModule() != FConcFrames[i - 1]->SearchBibleModule();
    for (int i = 0; i < RzTabControlConcFrames->count(); ++i) {
        TFrameQuickConcordance *frame = FrameOfTab(i);
        if (!frame)
            continue;
        const TLXBibleModule *bible = frame->SearchBibleModule();
        QString caption =
            mixed ? QStringLiteral("[%1] %2").arg(bible ? bible->ShortTitle() : QString(), frame->CurrentSearchText())
                  : frame->CurrentSearchText();
        // A caption of 25 characters becomes its first 19 and an ellipsis, 20 in all.
        if (caption.size() > MaxTabCaptionChars)
            caption = caption.left(MaxTabCaptionChars - 1) + QChar(0x2026);
        RzTabControlConcFrames->setTabText(i, caption);
    }
}

void TFormQuickConcordance::DropTextOnTabs(const QString &text, QPoint at)
{
    // Only the horizontal position counts; the height is fixed near the strip's lower edge. Past
    // the tabs the index is -1 and a new tab is opened.
    const int index = RzTabControlConcFrames->tabAt(QPoint(at.x(), RzTabControlConcFrames->height() - 2));
    // Changing the current tab runs TabChanged, which makes the target the active frame before the
    // text is set.
    if (index >= 0 && FrameOfTab(index))
        RzTabControlConcFrames->setCurrentIndex(index);
    else
        AddNewFrame();
    if (FActiveFrame)
        FActiveFrame->SetCurrentSearchText(text);
}

bool TFormQuickConcordance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzTabControlConcFrames) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (drag->mimeData()->hasText())
                drag->acceptProposedAction();
            // Drags without text end here too, unaccepted, so the strip does not get to handle
            // them.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasText()) {
                DropTextOnTabs(drop->mimeData()->text(), drop->position().toPoint());
                drop->acceptProposedAction();
            }
            return true;
        }
    }
    return TovForm_Base::eventFilter(watched, event);
}

void TFormQuickConcordance::keyPressEvent(QKeyEvent *event)
{
    if (FActiveFrame &&
        FActiveFrame->LXModuleSelectButton1->IsModuleShortcut(KeyCombinationToShortCut(event->keyCombination()))) {
        event->accept();
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TFormQuickConcordance::ShowNewSearch(const QString &text, TLXBibleModule *bible)
{
    // An active tab with no text and the whole Bible as range is reused.
    if (!FActiveFrame || !FActiveFrame->IsEmpty())
        AddNewFrame();
    // The Bible comes before the text; the other way round the text would first be searched in the
    // old Bible.
    if (bible)
        FActiveFrame->SetSearchBibleModule(bible);
    FActiveFrame->SetCurrentSearchText(text);
    ForceShow(true);
}

void TFormQuickConcordance::ForceShow(bool wantActivate)
{
    TovForm_Base::ForceShow(wantActivate);
}

void TFormQuickConcordance::showEvent(QShowEvent *event)
{
    if (!FHasBeenShown) {
        FHasBeenShown = true;
        // Only the first showing restores the saved placement; later ones keep where the user left
        // the window.
        PlaceToolWindow(*this, MainFormIntf ? MainFormIntf->GetRzRegIniFilePrefs() : nullptr, FormStateSection);
    }
    // ShowNewSearch has made its tab before the window appears, so an empty one is added only for
    // a plain showing.
    if (FConcFrames.isEmpty())
        AddNewFrame();
    TovForm_Base::showEvent(event);
}

void TFormQuickConcordance::SaveFormState()
{
    // A window never shown has just its constructor size, which would overwrite the saved
    // placement.
    if (FHasBeenShown && MainFormIntf)
        TovFormState::Save(this, MainFormIntf->GetRzRegIniFilePrefs(), FormStateSection);
}

void TFormQuickConcordance::closeEvent(QCloseEvent *event)
{
    SaveFormState();
    TovForm_Base::closeEvent(event);
}

void TFormQuickConcordance::NotifyAppClosing()
{
    // A window closed earlier was saved by closeEvent already.
    if (isVisible())
        SaveFormState();
}

void TFormQuickConcordance::NotifyAppBeforeChangeColorMode()
{
    if (isVisible())
        SaveFormState();
}

TFormQuickConcordance *GetQuickConcordanceWindow()
{
    if (!WindowInstance())
        WindowInstance() = new TFormQuickConcordance(nullptr);
    return WindowInstance();
}

void FreeQuickConcordanceWindow()
{
    // Deleting null does nothing, and the guarded pointer clears itself.
    delete WindowInstance().data();
}
