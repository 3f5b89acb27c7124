// The docking site of the main window: built-in layouts, splitters, the lock against moving panels, maximising one
// panel, the shroud over a rebuild, docking beside the results, and the docking events.
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_ToolWindow.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "platform/RzRegIniFile.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXDockAutoHide.h"
#include "shell/LXDockTitleBar.h"
#include "shell/LXLayoutStream.h"
#include "shell/LXResultsPanels.h"
#include "shell/lxForm_Clone.h"
#include "uikit/lxDlg_WarnInfo.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QInputDevice>
#include <QLabel>
#include <QMainWindow>
#include <QProxyStyle>
#include <QStyleFactory>

#include <QLayout>
#include <algorithm>
#include <cmath>

namespace {

// Arranges the dock widgets of aqDockingSite1 and keeps their title bars and permitted moves in
// step with the layout lock, auto-hide and the maximised panel. PrepareDock wires up a dock, and
// ApplyDockFeatures must run again whenever one of those states changes. A built-in layout is
// placed at once, but its proportions are left pending for ApplyLayoutEdges. During a rebuild a
// picture of the old arrangement covers the site, and FIgnorePanelHideDestroy marks hiding that
// the code itself causes.
constexpr int DockMinWidth = 66;
constexpr int DockMinHeight = 50;
constexpr int SmallestLayoutWindow = 400;
constexpr int LayoutCustomizationHelp = 1650;

// The splitters between docked panels: the one metric the docking site takes from its own style.
class TSplitterStyle : public QProxyStyle
{
public:
    // QProxyStyle takes ownership of the Fusion style created here, so it needs no separate
    // deletion.
    explicit TSplitterStyle(int extent) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), FExtent(extent)
    {
    }
    // Only the separator width is answered here; all other metrics come from Fusion.
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_DockWidgetSeparatorExtent)
            return FExtent;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int FExtent;
};

// A percentage of a length, halves to the even neighbour.
int Percent(int length, int percent)
{
    // Dividing by 100.0 keeps the fraction for the rounding: 50 percent of 25 is 12.5 and gives
    // 12, while 50 percent of 27 is 13.5 and gives 14.
    return static_cast<int>(std::nearbyint(length * percent / 100.0));
}

// Null when the dock has no title bar or one of another class, so callers test the result.
TLXDockTitleBar *TitleBarOf(QDockWidget *dock)
{
    return qobject_cast<TLXDockTitleBar *>(dock->titleBarWidget());
}

bool HoldsResults(const QDockWidget *dock)
{
    return dock->findChild<TFrameVerseListView *>() || dock->findChild<TFrameSearchResultsTree *>();
}

// Sets a value for its life, restoring the previous one however the scope ends.
template <typename T> class TScopedValue
{
public:
    // Keeps a reference, so the variable must outlive this object.
    TScopedValue(T &value, T newValue) : FValue(value), FOld(value) { FValue = newValue; }
    ~TScopedValue() { FValue = FOld; }
    // A copy would write the old value back a second time, so copying is ruled out.
    TScopedValue(const TScopedValue &) = delete;
    TScopedValue &operator=(const TScopedValue &) = delete;

private:
    T &FValue;
    T FOld;
};

} // namespace

// --- docking controls

void TMain::PrepareDock(QDockWidget *dock)
{
    dock->setMinimumSize(DockMinWidth, DockMinHeight);
    auto *titleBar = new TLXDockTitleBar(dock);
    // MaximizePanel works as a toggle here: called again for the dock already maximised, it
    // restores the arrangement.
    titleBar->OnMaximize = [this, dock]() { MaximizePanel(dock); };
    titleBar->OnAttemptedUndock = [this]() { AttemptedUndockWhileLocked(); };
    titleBar->OnPin = [this, dock]() { ToggleAutoHide(dock); };
    titleBar->SetMaximized(FMaximizedDock != nullptr);
    dock->setTitleBarWidget(titleBar);
    dock->installEventFilter(this);
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool visible) {
        if (visible)
            FLastShowDockingControl = dock;
    });
    // Floating or docking changes what the dock may do, so its features are worked out anew.
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock]() { ApplyDockFeatures(dock); });
    ApplyDockFeatures(dock);
}

void TMain::ApplyDockFeatures(QDockWidget *dock)
{
    // An auto-hidden panel stays on its side bar: it can be pinned back but not dragged away.
    const bool autoHidden = FAutoHide && FAutoHide->IsAutoHidden(dock);
    // Three separate reasons to hold a panel in place; LayoutLocked alone is the user's setting.
    const bool locked = LayoutLocked || FMaximizedDock || autoHidden;
    const bool isClone = std::find(FClonePanels.begin(), FClonePanels.end(), dock) != FClonePanels.end();
    QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetClosable;
    // A floating clone stays movable as a window; it only may not dock while the layout is locked.
    if (!locked || (isClone && dock->isFloating() && !autoHidden))
        features |= QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    dock->setFeatures(features);
    // Only clones need this bar: a floating clone can still be dragged under a locked layout and
    // would otherwise dock. Other panels are not movable then.
    dock->setAllowedAreas(isClone && LayoutLocked ? Qt::NoDockWidgetArea : Qt::AllDockWidgetAreas);
    if (TLXDockTitleBar *titleBar = TitleBarOf(dock)) {
        // A floating panel is not marked as locked unless it is auto-hidden.
        titleBar->SetLocked(locked && (!dock->isFloating() || autoHidden));
        const bool offered =
            FAutoHide && FAutoHide->Enabled() && !FMaximizedDock && (autoHidden || !dock->isFloating());
        // The pin is offered for docked or auto-hidden panels, while auto-hide is on and nothing
        // is maximised. The second value tells a panel docked in place from one on a side bar.
        titleBar->SetPin(offered, !autoHidden);
    }
}

void TMain::ToggleAutoHide(QDockWidget *dock)
{
    // Pinning back is possible in any state; the conditions below apply only to hiding.
    if (FAutoHide->IsAutoHidden(dock)) {
        FAutoHide->Pin(dock);
        ActiveDockChanged(dock);
        return;
    }
    // Matches the conditions under which ApplyDockFeatures offers the pin.
    if (!FAutoHide->Enabled() || FMaximizedDock || dock->isFloating())
        return;
    FAutoHide->AutoHide(dock);
}

void TMain::ApplyAllDockFeatures()
{
    for (QDockWidget *dock : AllDocks())
        ApplyDockFeatures(dock);
}

std::vector<QDockWidget *> TMain::AllDocks() const
{
    std::vector<QDockWidget *> docks;
    // A floating dock keeps the site as its parent, so floating panels are found too.
    const auto children = aqDockingSite1->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly);
    for (QDockWidget *dock : children)
        docks.push_back(dock);
    return docks;
}

// Removes destroyed panels before copying, so an index into the result counts living panels only.
// The copy lets callers dock panels while they loop over it.
std::vector<QDockWidget *> TMain::ResultsPanels()
{
    std::vector<QDockWidget *> panels;
    std::erase_if(FResultsPanels, [](const QPointer<QDockWidget> &dock) { return dock.isNull(); });
    for (const QPointer<QDockWidget> &dock : FResultsPanels)
        panels.push_back(dock.data());
    return panels;
}

// Each dock is returned from floating before it is taken out, so no window of its own stays
// behind. The docks themselves live on and can be added again.
void TMain::HideAllDocks()
{
    for (QDockWidget *dock : AllDocks()) {
        dock->setFloating(false);
        aqDockingSite1->removeDockWidget(dock);
    }
}

// False between the start of a layout change and the moment the panels are placed and the shroud
// is gone.
bool TMain::DockingValid()
{
    return aqDockingSite1->isVisible() && FPanelsPlaced && !FShroud;
}

// --- styles and splitters

void TMain::ApplyDockingStyle()
{
    // One caption bar of ours in the palette's colours serves the themed, unthemed and high-contrast looks alike.
    for (QDockWidget *dock : AllDocks())
        if (TLXDockTitleBar *titleBar = TitleBarOf(dock)) {
            // Every title bar is told whether some panel is maximised, not whether its own panel
            // is.
            titleBar->SetMaximized(FMaximizedDock != nullptr);
            titleBar->update();
        }
}

bool TMain::HasDigitizer()
{
    const auto devices = QInputDevice::devices();
    for (const QInputDevice *device : devices) {
        const auto type = device->type();
        // Touch pads are not counted, only devices used directly on a screen or tablet.
        if (type == QInputDevice::DeviceType::TouchScreen || type == QInputDevice::DeviceType::Stylus ||
            type == QInputDevice::DeviceType::Airbrush)
            return true;
    }
    return false;
}

void TMain::SetAqSplitterSizes()
{
    const bool digitizer = HasDigitizer();
    // UseBigSplitters decides first; the digitizer matters only without it.
    const int extent = UseBigSplitters ? 30 : (digitizer ? 7 : 5);
    QStyle *old = aqDockingSite1->style();
    auto *style = new TSplitterStyle(extent);
    // A widget does not take ownership of a style set on it, so the site is made its parent.
    style->setParent(aqDockingSite1);
    aqDockingSite1->setStyle(style);
    // At the first call the old style is not one of ours and must not be deleted; later calls
    // replace a TSplitterStyle and free it.
    if (dynamic_cast<TSplitterStyle *>(old))
        old->deleteLater();
}

void TMain::SetAutoHideEnabled(bool value)
{
    // Off docks every auto-hidden panel where it was.
    FAutoHide->SetEnabled(value);
    // The pin shown on each title bar depends on whether auto-hide is enabled, so this has to
    // follow the change.
    ApplyAllDockFeatures();
}

// Call after each change of LayoutLocked. Auto-hide needs an unlocked layout, and the call also
// refreshes the features of all docks.
void TMain::UpdateLayoutLocked()
{
    SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
}

void TMain::HighContrastChanged()
{
    TovForm_Base::HighContrastChanged();
    SetToolTipFontsColors();
    // The title bars are left to the idle pass, which the flag asks to restyle them.
    FFixDockingStyle = true;
    ScheduleIdle();
}

// --- built-in layouts

void TMain::ApplyBuiltInLayout(int index)
{
    if (!FLastLayoutFile.isEmpty())
        QFile::remove(FLastLayoutFile);
    // A custom layout is read from its saved name and leaves here; none of the steps below applies
    // to it.
    if (index == blCustom) {
        LoadDockingLayout(RzRegIniFileLayout->ReadString(QStringLiteral("LastLayout"),
                                                         QStringLiteral("LastSetUserLayout"), QString()));
        return;
    }
    if (index < blClassic || index > blAllTabbed)
        index = blBibleLeft;
    // Updates the caption when the function ends, after all the steps below.
    struct TOnExit
    {
        TMain &Main;
        ~TOnExit() { Main.UpdateRestoreLayoutCaption(); }
    } onExit{*this};
    SetLayoutIndex(index);
    // The saved arrangement is dropped, not restored: the new layout replaces it, and a later
    // restore would bring the old one back.
    if (FMaximizedDock) {
        FstrmDockLayout.clear();
        FMaximizedDock = nullptr;
    }
    // Must run before any dock moves, as it takes its picture from the screen as it stands.
    ShowLayoutShroud();
    FPanelsPlaced = false;
    {
        // Held only for this block, so that hiding and moving docks is not taken for the user
        // closing them.
        const TScopedValue<bool> ignoreHide(FIgnorePanelHideDestroy, true);
        // Forgetting comes before disabling, because disabling docks the hidden panels back where
        // they were, only for them to be removed again below.
        FAutoHide->ForgetAll();
        FAutoHide->SetEnabled(false);
        HideAllDocks();
        // Only a normal window is enlarged, and only in the side that is too small: 350 by 900
        // becomes 400 by 900.
        if (windowState() == Qt::WindowNoState && (width() < SmallestLayoutWindow || height() < SmallestLayoutWindow))
            resize(std::max(width(), SmallestLayoutWindow), std::max(height(), SmallestLayoutWindow));
        PlaceBuiltInLayout(index);
        // The four fixed panels are in place by now, so further results panels and clones find the
        // results panel to be tabbed with.
        for (QDockWidget *dock : ResultsPanels())
            if (dock != aqDockingControlResults && HoldsResults(dock))
                DockInResultsContainer(dock);
        for (const QPointer<QDockWidget> &clone : FClonePanels)
            if (clone)
                DockInResultsContainer(clone);
        // Comes last because PlaceBuiltInLayout shows all four panels, whether or not they have
        // modules.
        if (HasNothingToShow(aqDockingControlBooks, BookModules.empty()))
            HideDictionary();
        if (HasNothingToShow(aqDockingControlCommentaries, CommentaryModules.empty()))
            HideCommentary();
    }
    SetAutoHideEnabled(AllowAutoHide && !LayoutLocked);
    ApplyDockingStyle();
    // Sizes are not set here: ApplyLayoutEdges reads this index once the site is visible and has a
    // size.
    FPendingLayoutIndex = index;
    FLayoutEdgesPending = true;
    // Docking clones and results panels above raises them, so the Bible is brought to the front
    // again.
    if (index == blAllTabbed)
        aqDockingControlBibles->raise();
    ScheduleIdle();
}

void TMain::PlaceBuiltInLayout(int index)
{
    QMainWindow *site = aqDockingSite1;
    QDockWidget *bibles = aqDockingControlBibles;
    QDockWidget *results = aqDockingControlResults;
    QDockWidget *books = aqDockingControlBooks;
    QDockWidget *commentaries = aqDockingControlCommentaries;
    // Shown before any tabs are made: the site hides the tabs behind the front one, and a later show would not.
    const auto showAll = [&]() {
        for (QDockWidget *dock : {bibles, results, books, commentaries})
            dock->show();
    };
    switch (index) {
    // The horizontal split makes two columns first; each vertical split then divides its own
    // column only. Results stand over books on the left, the Bible over commentaries on the right.
    case blClassic:
        site->addDockWidget(Qt::LeftDockWidgetArea, results);
        site->splitDockWidget(results, bibles, Qt::Horizontal);
        site->splitDockWidget(results, books, Qt::Vertical);
        site->splitDockWidget(bibles, commentaries, Qt::Vertical);
        showAll();
        break;
    case blBibleLeftRightTabbed:
        site->addDockWidget(Qt::LeftDockWidgetArea, bibles);
        site->splitDockWidget(bibles, results, Qt::Horizontal);
        site->splitDockWidget(results, commentaries, Qt::Vertical);
        site->splitDockWidget(commentaries, books, Qt::Vertical);
        showAll();
        // The two panels are first placed one above the other and shown, then joined into one tab
        // group under the results.
        site->tabifyDockWidget(commentaries, books);
        commentaries->raise();
        break;
    case blBibleResultsCmtyBooks:
        site->addDockWidget(Qt::LeftDockWidgetArea, bibles);
        site->splitDockWidget(bibles, results, Qt::Horizontal);
        site->splitDockWidget(bibles, books, Qt::Vertical);
        site->splitDockWidget(results, commentaries, Qt::Vertical);
        showAll();
        break;
    // All four are laid out in a row so that each can be shown, then stacked on the Bible as tabs.
    case blAllTabbed:
        site->addDockWidget(Qt::LeftDockWidgetArea, bibles);
        site->splitDockWidget(bibles, results, Qt::Horizontal);
        site->splitDockWidget(results, commentaries, Qt::Horizontal);
        site->splitDockWidget(commentaries, books, Qt::Horizontal);
        showAll();
        site->tabifyDockWidget(bibles, results);
        site->tabifyDockWidget(bibles, commentaries);
        site->tabifyDockWidget(bibles, books);
        bibles->raise();
        break;
    // Serves blBibleLeft, the layout that also replaces an index out of range: Bible over results,
    // books over commentaries.
    default:
        site->addDockWidget(Qt::LeftDockWidgetArea, bibles);
        site->splitDockWidget(bibles, books, Qt::Horizontal);
        site->splitDockWidget(bibles, results, Qt::Vertical);
        site->splitDockWidget(books, commentaries, Qt::Vertical);
        showAll();
        break;
    }
}

void TMain::ApplyLayoutEdges()
{
    QMainWindow *site = aqDockingSite1;
    const int w = site->width();
    const int h = site->height();
    // Leaves the pending flag set, so the sizes can still be applied at a later call.
    if (w <= 0 || h <= 0 || !site->isVisible())
        return;
    FLayoutEdgesPending = false;
    // Pending layout work has to be done before resizeDocks, which works on the current
    // arrangement.
    site->layout()->activate();
    const int sep = site->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, site);
    QDockWidget *bibles = aqDockingControlBibles;
    QDockWidget *results = aqDockingControlResults;
    QDockWidget *books = aqDockingControlBooks;
    QDockWidget *commentaries = aqDockingControlCommentaries;
    // Each edge is the first panel's size plus one splitter: the size before it is the edge less the splitter.
    auto split = [&](QDockWidget *first, QDockWidget *second, Qt::Orientation orientation, int edge) {
        // With a width of 1000, a splitter of 5 and an edge at 51 percent, the edge is 510: the
        // first panel gets 505 and the second 490, and with the splitter that makes 1000.
        const int total = orientation == Qt::Horizontal ? w : h;
        site->resizeDocks({first, second}, {edge - sep, total - edge}, orientation);
    };
    switch (FPendingLayoutIndex) {
    case blClassic:
        // The splitter is added here so that the results panel itself gets the full 48 percent: at
        // 1000 and 5 the edge is 485, the results 480 and the Bible 515.
        split(results, bibles, Qt::Horizontal, Percent(w, 48) + sep);
        split(results, books, Qt::Vertical, Percent(h, 40));
        split(bibles, commentaries, Qt::Vertical, Percent(h, 60));
        break;
    case blBibleLeft:
        split(bibles, books, Qt::Horizontal, Percent(w, 51));
        split(bibles, results, Qt::Vertical, Percent(h, 55));
        split(books, commentaries, Qt::Vertical, Percent(h, 50));
        break;
    case blBibleLeftRightTabbed:
        split(bibles, results, Qt::Horizontal, Percent(w, 51));
        // Books share the commentaries' tab group and so take the same size without a call of
        // their own.
        split(results, commentaries, Qt::Vertical, Percent(h, 40));
        break;
    case blBibleResultsCmtyBooks:
        split(bibles, results, Qt::Horizontal, Percent(w, 50));
        split(bibles, books, Qt::Vertical, Percent(h, 50));
        split(results, commentaries, Qt::Vertical, Percent(h, 50));
        break;
    // With all panels in one tab group there is no edge to set.
    default:
        break;
    }
}

// --- the shroud

void TMain::ShowLayoutShroud()
{
    // An existing shroud is kept: a new picture would show the site half rebuilt.
    if (FShroud || !aqDockingSite1->isVisible() || !isVisible())
        return;
    const QPixmap picture = aqDockingSite1->grab();
    if (picture.isNull())
        return;
    auto *shroud = new QLabel(this);
    shroud->setObjectName(QStringLiteral("LayoutShroud"));
    shroud->setPixmap(picture);
    // The label is a child of the main window, not of the site, so the site's rectangle is
    // converted to window coordinates.
    shroud->setGeometry(DockingSiteRect());
    shroud->setAttribute(Qt::WA_TransparentForMouseEvents);
    shroud->show();
    shroud->raise();
    FShroud = shroud;
}

QRect TMain::DockingSiteRect() const
{
    return {aqDockingSite1->mapTo(this, QPoint(0, 0)), aqDockingSite1->size()};
}

void TMain::FreeLayoutShroud()
{
    // Deleting the label also clears the guarded pointer, which DockingValid tests.
    if (FShroud)
        delete FShroud.data();
}

// --- maximising one panel

void TMain::MaximizePanel(QDockWidget *value)
{
    // A panel on a side bar is docked first, so the state saved below holds it in its docked
    // place.
    if (value && FAutoHide->IsAutoHidden(value))
        FAutoHide->Pin(value);
    ShowLayoutShroud();
    if (!FMaximizedDock) {
        if (!value)
            return;
        // Saved before anything is hidden or taken out of floating, since this is the arrangement
        // that comes back.
        FstrmDockLayout = aqDockingSite1->saveState(LayoutStateVersion);
        FMaximizedDock = value;
        const TScopedValue<bool> ignoreHide(FIgnorePanelHideDestroy, true);
        value->setFloating(false);
        for (QDockWidget *dock : AllDocks())
            if (dock != value)
                dock->hide();
        value->show();
    } else if (!value || value == FMaximizedDock) {
        FMaximizedDock = nullptr;
        const TScopedValue<bool> ignoreHide(FIgnorePanelHideDestroy, true);
        FAutoHide->RestoreSiteState(FstrmDockLayout, LayoutStateVersion);
        FstrmDockLayout.clear();
    } else {
        const TScopedValue<bool> ignoreHide(FIgnorePanelHideDestroy, true);
        // FstrmDockLayout is left alone, so restoring still leads to the arrangement from before
        // the first panel was maximised.
        FMaximizedDock = value;
        value->setFloating(false);
        for (QDockWidget *dock : AllDocks())
            if (dock != value)
                dock->hide();
        value->show();
    }
    ApplyDockingStyle();
    // A maximised panel locks every dock, so features change both on entering and on leaving this
    // state.
    ApplyAllDockFeatures();
    FPanelsPlaced = false;
    ScheduleIdle();
}

void TMain::RestoreMaximizedPanel()
{
    if (FMaximizedDock)
        MaximizePanel(nullptr);
}

// --- docking beside the results

void TMain::DockInResultsContainer(QDockWidget *control)
{
    QMainWindow *site = aqDockingSite1;
    QDockWidget *target = nullptr;
    const auto placed = [site](QDockWidget *dock) {
        return !dock->isFloating() && dock->isVisible() && site->dockWidgetArea(dock) != Qt::NoDockWidgetArea;
    };
    if (control != aqDockingControlResults && placed(aqDockingControlResults))
        target = aqDockingControlResults;
    if (!target)
        for (QDockWidget *dock : ResultsPanels())
            if (dock != control && placed(dock)) {
                target = dock;
                break;
            }
    // Forgotten, not pinned: the panel gets a new place here and does not return to its old one.
    if (control && FAutoHide->IsAutoHidden(control))
        FAutoHide->Forget(control);
    if (!target) {
        target = aqDockingControlResults;
        if (FAutoHide->IsAutoHidden(target))
            FAutoHide->Pin(target);
        if (site->dockWidgetArea(target) == Qt::NoDockWidgetArea || target->isFloating()) {
            target->setFloating(false);
            site->addDockWidget(Qt::RightDockWidgetArea, target);
        }
        target->show();
    }
    // Happens when the results panel itself was asked for and has just been docked as the target;
    // it cannot be tabbed with itself.
    if (control == target)
        return;
    control->setFloating(false);
    site->tabifyDockWidget(target, control);
    control->show();
    control->raise();
}

void TMain::PlaceResultsDockingControl(QDockWidget *dock, bool noDock)
{
    PrepareDock(dock);
    dock->resize(ScaleForControl(400, this), ScaleForControl(400, this));
    // Listed before docking, so ResultsPanels already includes the new panel.
    FResultsPanels.emplace_back(dock);
    if (noDock) {
        // Placed later (a layout load docks it by its key).
        aqDockingSite1->addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->hide();
        return;
    }
    RestoreMaximizedPanel();
    DockInResultsContainer(dock);
}

// --- docking events

void TMain::ActiveDockChanged(QDockWidget *dock)
{
    // Nothing is done for the same dock, which spares the results and the idle pass needless work
    // when focus moves within a panel.
    if (dock == FActiveDock)
        return;
    if (FActiveDock)
        if (TLXDockTitleBar *titleBar = TitleBarOf(FActiveDock))
            titleBar->SetActive(false);
    FActiveDock = dock;
    // Null only clears the mark on the old title bar; the active results panel stays as it was.
    if (!dock)
        return;
    if (TLXDockTitleBar *titleBar = TitleBarOf(dock))
        titleBar->SetActive(true);
    FResults->ActivatePanel(dock);
    FIdleUpdates |= iuCopyAction;
    ScheduleIdle();
}

void TMain::AttemptedUndockWhileLocked()
{
    // The offer helps only if the setting is what holds the panel; one held by maximising or
    // auto-hide under an unlocked layout brings no question.
    if (!LayoutLocked || !WarnOfferLayoutCustom)
        return;
    QApplication::beep();
    TFormWarnInfo box(this);
    box.setWindowTitle(QStringLiteral("Layout customization"));
    box.SetHelpContext(LayoutCustomizationHelp);
    box.FYesNo = true;
    box.CheckBoxNoShowAgain->setChecked(false);
    box.SetHTMLText(QStringLiteral(
        "Would you like to enable <b>Layout Customization</b>?<br><br>Layout customization is an advanced feature "
        "that allows you to undock or move the Bible, Books, Commentaries, and Search panels by clicking and dragging "
        "their <i>caption bars</i>. Click help for detailed instructions.<br><br>At any time, you can use the "
        "<b>Restore Layout</b> function on the View menu or toolbar to reset the locations of the panels."));
    const int answer = box.ShowModal();
    // Stored before the answer is looked at, so a refusal with the box ticked ends the offers too.
    WarnOfferLayoutCustom = !box.CheckBoxNoShowAgain->isChecked();
    if (answer != mrOk)
        return;
    LayoutLocked = false;
    UpdateLayoutLocked();
    ShowPlainMessage(QStringLiteral("Layout customization is now enabled, and you may move the text panels.  At any "
                                    "time, you can select \"restore layout\" from the View menu to return the layout "
                                    "to the previous setting."));
}

void TMain::DockCloseRequested(QDockWidget *dock, bool &allow)
{
    allow = true;
    // When the code itself is hiding panels, the close goes through and no arrangement is
    // restored.
    if (FMaximizedDock == dock && !FIgnorePanelHideDestroy) {
        // Closing the maximised panel brings the arrangement back instead.
        allow = false;
        RestoreMaximizedPanel();
    }
}

// --- services

QWidget *TMain::GetActivePanelFrame() const
{
    QWidget *root = nullptr;
    if (QWidget *focus = QApplication::focusWidget()) {
        // Focus in a dock of the site gives that dock, and focus in another window gives that
        // window. Focus elsewhere in the main window, such as a toolbar, falls through to the
        // active dock.
        QDockWidget *dock = DockingControlOf(focus);
        if (dock && dock->parentWidget() == aqDockingSite1)
            root = dock;
        else if (focus->window() != this)
            root = focus->window();
    }
    if (!root)
        root = FActiveDock ? static_cast<QWidget *>(FActiveDock.data()) : QApplication::activeWindow();
    if (!root)
        return nullptr;
    // Each child is tested before its own children, so a resource view inside a Bible panel yields
    // the Bible panel. The lambda calls itself, which is why it is held in a std::function.
    const std::function<QWidget *(QWidget *)> search = [&search](QWidget *parent) -> QWidget * {
        const auto children = parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (qobject_cast<TFrameBibleView *>(child) || qobject_cast<TFrameVerseListView *>(child) ||
                qobject_cast<TFrameSearchResultsTree *>(child) || qobject_cast<TFrameCommentView *>(child) ||
                qobject_cast<TFrameDictView *>(child) || qobject_cast<TFrameResourceView *>(child))
                return child;
            if (QWidget *found = search(child))
                return found;
        }
        return nullptr;
    };
    return search(root);
}

TVerseRangeList TMain::GetActivePanelSelectedVerses() const
{
    QWidget *frame = GetActivePanelFrame();
    if (auto *bible = qobject_cast<TFrameBibleView *>(frame))
        return bible->SelectedVerses();
    if (auto *list = qobject_cast<TFrameVerseListView *>(frame))
        return list->FullView()->GetSelectedVerseRangeList();
    // Commentaries, books, search trees and the absence of a frame all give an empty list.
    return {};
}

void TMain::ActivateResultsPanel(int index)
{
    const std::vector<QDockWidget *> panels = ResultsPanels();
    if (index < 0 || index >= static_cast<int>(panels.size()))
        return;
    QDockWidget *panel = panels[static_cast<size_t>(index)];
    // Slides out from its side bar and stays auto-hidden; the docking steps below would move it.
    if (FAutoHide->IsAutoHidden(panel)) {
        FAutoHide->SlideOut(panel, true);
        TrySetFocus(panel->widget());
        return;
    }
    // A maximised results panel that is already active and visible stays maximised; going to any
    // other one ends that state.
    if (panel != FResults->ActiveSearchPanel() || !panel->isVisible())
        RestoreMaximizedPanel();
    // A panel in no dock area would not appear in the site by being shown, so it is docked first.
    if (aqDockingSite1->dockWidgetArea(panel) == Qt::NoDockWidgetArea && !panel->isFloating())
        DockInResultsContainer(panel);
    panel->show();
    panel->raise();
    TrySetFocus(panel->widget());
}

void TMain::SetDockingCaption(QWidget *srcControl, const QString &newCaption)
{
    // The three main panels keep their dock titles; only other frames, such as clones and results,
    // pass their captions on.
    if (!srcControl || srcControl == FFrameBibleWidget || srcControl == FFrameDictWidget ||
        srcControl == FFrameCommentWidget)
        return;
    // Climbs to the nearest dock or clone window, starting with the control itself, and stops
    // there. With neither above it, nothing changes.
    for (QWidget *widget = srcControl; widget; widget = widget->parentWidget()) {
        if (auto *dock = qobject_cast<QDockWidget *>(widget)) {
            dock->setWindowTitle(newCaption);
            return;
        }
        if (auto *clone = qobject_cast<TLXForm_Clone *>(widget)) {
            clone->SetCloneCaption(newCaption);
            return;
        }
    }
}

void TMain::ForceShowDockedControl(QWidget *aWinControl)
{
    QDockWidget *dock = DockingControlOf(aWinControl);
    // A visible panel is left as it is and is not raised.
    if (!dock || dock->isVisible())
        return;
    if (FAutoHide->IsAutoHidden(dock)) {
        FAutoHide->SlideOut(dock, false);
        return;
    }
    if (aqDockingSite1->dockWidgetArea(dock) == Qt::NoDockWidgetArea && !dock->isFloating())
        DockInResultsContainer(dock);
    dock->show();
    dock->raise();
}

void TMain::PrepareColorModeChange()
{
    // The widget under the mouse is told at once that the pointer left, so its hover state ends
    // before the colours change.
    if (QWidget *under = QApplication::widgetAt(QCursor::pos())) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(under, &leave);
    }
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == this)
        focus->clearFocus();
    // Both remembered views are dropped, so neither is taken as the focused one after the change.
    LastFocusedResourceView = nullptr;
    FResourceHadBrowserFocusOnDeactivate = nullptr;
    // Covers stay until a view is reloaded; SetColorMode uncovers those outside the panels, which
    // have no page to rebuild.
    for (TFrameResourceView *view : LiveResourceViews)
        view->CoverForReload();
    // The name says when: SetColorMode calls this method before the profile changes, so tool
    // windows still see the old colours.
    NotifyToolWindowsAppBeforeChangeColorMode();
}
