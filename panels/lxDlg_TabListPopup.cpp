// The tab strip's drop-down of modules and its menu button.
#include "panels/lxDlg_TabListPopup.h"

#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/core/LXUserModulesLock.h"
#include "library/LXCommentaryModule.h"
#include "library/LXDictionaryModule.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "panels/lxModuleShortcutKeys.h"
#include "panels/lxModuleTabBar.h"
#include "render/text/LXCombinedCommentary.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovAutoSizeWrapFlowPanel.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovScaleUtils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

// Lists the modules that belong to a tab strip in a drop-down and brings the picked one's tab to
// the front. TLXCustomRzTabList puts a menu button beside the strip; a click on it fetches the
// active entry through a callback, creates a TFormTabList, runs Init and then ShowPos, and deletes
// it after dismissal. Tab i of the strip stands for module i of the global list of the same kind,
// and CollectModules and SelectTabModule depend on that. The size and the tabs-only choice are
// kept outside the form, so they outlive each drop-down.
constexpr int TabListWidth = 453;
constexpr int TabListHeight = 300;
constexpr int TabListGripRoom = 20;

} // namespace

TLXModuleRef TabListModule(TLXCustomRzTabMenuModuleType moduleType, int index)
{
    // An index outside the list yields an empty reference, which TabHasEntry tests for before it
    // uses the module.
    if (index < 0 || index >= TabListModuleCount(moduleType))
        return {};
    const auto i = static_cast<size_t>(index);
    switch (moduleType) {
    case mtBibles:
        return BibleModules[i];
    case mtBooks:
        return BookModules[i];
    case mtCommentaries:
        return CommentaryModules[i];
    }
    return {};
}

int TabListModuleCount(TLXCustomRzTabMenuModuleType moduleType)
{
    switch (moduleType) {
    case mtBibles:
        return static_cast<int>(BibleModules.size());
    case mtBooks:
        return static_cast<int>(BookModules.size());
    case mtCommentaries:
        return static_cast<int>(CommentaryModules.size());
    }
    return 0;
}

bool TabHasEntry(TLXCustomRzTabMenuModuleType moduleType, int index, TLXModuleRef activeModule, int activeEntryNum,
                 int activeEntryThrough)
{
    // An entry number of -1 means there is nothing to look for; DisplayTabListMenu passes it when
    // its callback sets nothing.
    if (activeEntryNum < 0 || !activeModule)
        return false;
    const TLXModuleRef module = TabListModule(moduleType, index);
    if (!module)
        return false;
    switch (moduleType) {
    case mtBibles:
        return module.Bible()->HasVerse(activeEntryNum);
    case mtBooks: {
        // Entry numbers differ from book to book, so the search goes by title: the active entry's
        // title is read from the active module and matched in the listed one. A number past the
        // active module's end gives false.
        const TLXDictionaryModule *active = activeModule.Library();
        if (!active || activeEntryNum >= active->EntryCount())
            return false;
        bool goodMatch = false;
        module.Library()->GetBestMatchingEntry(active->EntryTitles().value(activeEntryNum), goodMatch);
        return goodMatch;
    }
    case mtCommentaries: {
        const TLXCommentaryModule *commentary = module.Commentary();
        // With 10 and -1, or 10 and 10, entry 10 alone is tested; 10 and 12 test the range from 10
        // to 12.
        if (activeEntryThrough < 0 || activeEntryThrough == activeEntryNum)
            return commentary->DoesEntryExist(activeEntryNum);
        return CommentaryHasContentInRange(*commentary, activeEntryNum, activeEntryThrough);
    }
    }
    return false;
}

// --- the drop-down

TFormTabList::TFormTabList(QWidget *owner) : TovPopupForm_Base(owner)
{
    setObjectName(QStringLiteral("FormTabList"));
    setMinimumSize(ScaleForControl(300, this), ScaleForControl(250, this));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FrameResourceTreeList1 = new TFrameResourceTreeList(this);
    layout->addWidget(FrameResourceTreeList1, 1);
    // The check box and the button share a row while the drop-down is wide enough; the button goes below otherwise,
    // so that neither caption is cut.
    auto *panel1 = new TovAutoSizeWrapFlowPanel(this);
    QLayout *bar = panel1->FlowLayout();
    bar->setContentsMargins(4, 2, TabListGripRoom, 2);
    bar->setSpacing(6);
    CheckBoxTabsOnly = new QCheckBox(QStringLiteral("Only show items with currently open tabs."), panel1);
    CheckBoxTabsOnly->setObjectName(QStringLiteral("CheckBoxTabsOnly"));
    RzToolButton1 = new QToolButton(panel1);
    RzToolButton1->setObjectName(QStringLiteral("RzToolButton1"));
    RzToolButton1->setText(QStringLiteral("Select Which Tabs to Show..."));
    RzToolButton1->setToolTip(QStringLiteral("Select which library tabs to show"));
    RzToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RzToolButton1->setAutoRaise(true);
    if (GlobalIconSet)
        RzToolButton1->setIcon(GlobalIcon(GlobalIconSet, 96));
    bar->addWidget(CheckBoxTabsOnly);
    bar->addWidget(RzToolButton1);
    layout->addWidget(panel1);

    connect(FrameResourceTreeList1, &TFrameResourceTreeList::Selection, this, [this] {
        RunGuarded("tab list pick", [this] { SelectTabModule(FrameResourceTreeList1->GetSelectedModulePtr()); });
    });
    connect(FrameResourceTreeList1, &TFrameResourceTreeList::ExitSelection, this, [this] { hide(); });
    // The clicked signal comes from the user and not from setChecked. The setting is flipped
    // rather than read from the box, which works because Init has set both to the same value.
    connect(CheckBoxTabsOnly, &QCheckBox::clicked, this, [this] {
        if (FIgnoreChanges)
            return;
        TabListMenuTabsOnly = !TabListMenuTabsOnly;
        FrameResourceTreeList1->SetFilterNonVisibleTabs(TabListMenuTabsOnly);
    });
    connect(RzToolButton1, &QToolButton::clicked, this, [this] {
        // The button merely leaves a note; the destructor acts on it, so the configuration starts
        // when the drop-down has been dismissed and is being deleted.
        FExecuteTabsConfigure = true;
        hide();
    });
    FShortcutKeys = new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            const TLXModuleRef module = CustomShortcutModule(shortcut);
            // A module of another kind is not in the tree: the key is not the drop-down's.
            return module && FrameResourceTreeList1->GetHasModuleInANode(module) ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) { SelectTabModule(module); });
}

TFormTabList::~TFormTabList()
{
    if (FExecuteTabsConfigure && MainFormIntf)
        MainFormIntf->DoConfigureTabs();
}

void TFormTabList::Init(TlxModuleTabBar *tabControl, TLXCustomRzTabMenuModuleType moduleType, TLXModuleRef activeModule,
                        int activeEntryNum, int activeEntryThrough, QToolButton *menuButton)
{
    // The fields come first because CollectModules reads them, and it has to run before its two
    // lists are handed to the tree. FIgnoreChanges stays set throughout, so that filling the
    // controls is not taken for a choice of the user.
    FIgnoreChanges = true;
    FTabControl = tabControl;
    FModuleType = moduleType;
    FActiveModule = activeModule;
    FActiveEntryNum = activeEntryNum;
    FActiveEntryThrough = activeEntryThrough;
    FMenuButton = menuButton;
    FrameResourceTreeList1->setFont(font());
    FrameResourceTreeList1->VirtualStringTree1->setFont(font());
    FrameResourceTreeList1->ButtonedEditFilter()->setPlaceholderText(QStringLiteral("Type text to filter items"));
    FrameResourceTreeList1->SetSelectOnClick(true);
    FrameResourceTreeList1->Init(vtModuleSelection, moduleType == mtBibles, moduleType == mtBooks,
                                 moduleType == mtCommentaries, false, true, false, false, TabListMenuTabsOnly,
                                 moduleType != mtBibles && UserTabIcon, true);
    CheckBoxTabsOnly->setChecked(TabListMenuTabsOnly);
    FrameResourceTreeList1->SetBoldModule(activeModule);
    CollectModules();
    FrameResourceTreeList1->SetModulesWithInfoIcon(&FModulesWithEntries);
    FrameResourceTreeList1->SetModulesWithVisibleTabs(&FModulesWithVisibleTabs);
    // The visible-tabs filter reads the list just handed over.
    FrameResourceTreeList1->SetSuperFilter(sfAll);
    FrameResourceTreeList1->SetFilterNonVisibleTabs(TabListMenuTabsOnly);
    FIgnoreChanges = false;
}

void TFormTabList::CollectModules()
{
    FModulesWithEntries.clear();
    FModulesWithVisibleTabs.clear();
    // Tabs and modules are matched by position, so the loop stops at the shorter count: 5 tabs and
    // 7 modules give the indexes 0 to 4. Without a tab strip both lists stay empty.
    const int count = std::min(FTabControl ? FTabControl->count() : 0, TabListModuleCount(FModuleType));
    for (int i = 0; i < count; ++i) {
        if (FModuleType != mtBibles && TabHasEntry(FModuleType, i, FActiveModule, FActiveEntryNum, FActiveEntryThrough))
            FModulesWithEntries.push_back(TabListModule(FModuleType, i));
        if (FTabControl->isTabVisible(i))
            FModulesWithVisibleTabs.push_back(TabListModule(FModuleType, i));
    }
}

void TFormTabList::ShowPos(QWidget *anchorControl)
{
    int width = ScaleForControl(TabListWidth, this);
    int height = ScaleForControl(TabListHeight, this);
    // A stored size is in pixels of the DPI at which it was saved and is converted to the present
    // one: 600 saved at 96 becomes 900 at 144. Without a stored DPI the size is taken unchanged,
    // and the minimum size applies in either case.
    const int storedDPI = TabListLastDPI > 0 ? TabListLastDPI : CurrentDPI();
    if (TabListMenuWidth > 0)
        width = MulDiv(TabListMenuWidth, CurrentDPI(), storedDPI);
    if (TabListMenuHeight > 0)
        height = MulDiv(TabListMenuHeight, CurrentDPI(), storedDPI);
    resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
    Popup(anchorControl);
}

void TFormTabList::SelectTabModule(TLXModuleRef module)
{
    for (int i = 0; module && FTabControl && i < TabListModuleCount(FModuleType) && i < FTabControl->count(); ++i) {
        if (TabListModule(FModuleType, i) != module)
            continue;
        // The picked module's tab may be hidden in the strip, so it is made visible before it is
        // selected.
        FTabControl->SetTabVisibleKeepSelection(i, true);
        FTabControl->SetTabIndex(i);
        break;
    }
    hide();
}

void TFormTabList::ScrollToActiveModule()
{
    if (FActiveModule)
        FrameResourceTreeList1->ScrollToNodeWithModule(FActiveModule, true);
}

void TFormTabList::showEvent(QShowEvent *event)
{
    TovPopupForm_Base::showEvent(event);
    if (FMenuButton)
        FMenuButton->setDown(true);
    ScrollToActiveModule();
    FrameResourceTreeList1->VirtualStringTree1->setFocus(Qt::PopupFocusReason);
    FShortcutKeys->Watch(this);
}

void TFormTabList::hideEvent(QHideEvent *event)
{
    // Size and DPI are stored together because ShowPos converts the one by the other. Doing it
    // here covers a pick, ExitSelection and the configure button alike, since they end in hide.
    TabListMenuWidth = width();
    TabListMenuHeight = height();
    TabListLastDPI = CurrentDPI();
    if (FMenuButton)
        FMenuButton->setDown(false);
    TovPopupForm_Base::hideEvent(event);
}

void TFormTabList::FixAlignment()
{
    TovPopupForm_Base::FixAlignment();
    ScrollToActiveModule();
}

// --- the menu button

TLXCustomRzTabList::TLXCustomRzTabList(QWidget *owner) : QObject(owner)
{
}

void TLXCustomRzTabList::Attach(TlxModuleTabBar *tabControl, TLXCustomRzTabMenuModuleType moduleType)
{
    FTabControl = tabControl;
    FModuleType = moduleType;
    QWidget *parent = tabControl->parentWidget();
    auto *strip = new QWidget(parent);
    strip->setObjectName(tabControl->objectName() + QStringLiteral("Strip"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // replaceWidget hands back the old layout item, which the caller has to delete. It must run
    // while the tab bar is still in the parent's layout; the row takes the bar over afterwards.
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(tabControl, strip);
    strip->setLayout(row);
    row->addWidget(tabControl, 1);
    FMenuButton = new QToolButton(strip);
    FMenuButton->setObjectName(QStringLiteral("TabMenuButton"));
    FMenuButton->setArrowType(Qt::DownArrow);
    FMenuButton->setAutoRaise(true);
    FMenuButton->setToolTip(QStringLiteral("Show a list of all tabs"));
    row->addWidget(FMenuButton);
    connect(FMenuButton, &QToolButton::clicked, this, &TLXCustomRzTabList::DisplayTabListMenu);
    // A clone hides its strip: the button goes with it.
    tabControl->installEventFilter(this);
}

bool TLXCustomRzTabList::eventFilter(QObject *watched, QEvent *event)
{
    // isHidden reports the tab bar's own hiding. isVisible would also be false when a parent is
    // hidden, and the button would then be hidden explicitly along with it.
    if (watched == FTabControl && (event->type() == QEvent::Hide || event->type() == QEvent::Show))
        FMenuButton->setVisible(!FTabControl->isHidden());
    return QObject::eventFilter(watched, event);
}

void TLXCustomRzTabList::DisplayTabListMenu()
{
    if (TabListModuleCount(FModuleType) == 0 || !FTabControl)
        return;
    int entryNumber = -1;
    int entryNumberThrough = -1;
    TLXModuleRef activeModule;
    QPointer<TFormTabList> popup;
    {
        // The lock covers the callback and Init, which reads the module lists, and ends with the
        // block, so it is not held while the drop-down is open.
        const TUserModulesReadGuard lock;
        if (OnGetEntryNumberForTabMenu)
            OnGetEntryNumberForTabMenu(entryNumber, entryNumberThrough, activeModule);
        popup = new TFormTabList(FTabControl->window());
        popup->Init(FTabControl, FModuleType, activeModule, entryNumber, entryNumberThrough, FMenuButton);
    }
    popup->ShowPos(FMenuButton ? static_cast<QWidget *>(FMenuButton) : FTabControl);
    if (OnDismissed)
        OnDismissed();
    // The owning window may have destroyed the popup in the meantime; the QPointer is then null.
    // deleteLater leaves the destructor, and with it DoConfigureTabs, to the event loop, after
    // this click has been dealt with.
    if (popup)
        popup->deleteLater();
}
