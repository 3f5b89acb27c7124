// The book panel: tabs, entry loading, history, the entry selector and the panel's view.
#include "panels/lxFrame_DictView.h"

#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/search/LXBibleSearchTypes.h"
#include "panels/lxDlg_TabListPopup.h"
#include "panels/lxLibraryTabMenu.h"
#include "panels/lxModuleTabBar.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXSettings.h"
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovVirtualComboEdit.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Shows a library of books as tabs, with a selector for the entries of the current book and an
// HTML view for the chosen entry. Tab i stands for Dictionaries[i], so Initialize or ReInitTabs
// must supply the modules before an entry can load. Links, history, dropped text, stepping and tab
// changes all end in LoadEntryTextByNum, which fills the view, tab colours and caption.
// WriteHistory records the entry being left, so it has to run before FCurrentEntry changes.
// UpdateList switches that recording off during jumps and reloads, and FLockLoadEntry stops a tab
// change from loading an entry itself.
std::vector<TFrameDictView *> AllDictViews;

namespace {

// Icons of the program's icon set by index.
constexpr int IconBack = 53;
constexpr int IconForward = 54;
constexpr int IconNextKey = 121;
constexpr int IconPrevKey = 122;
// The user-editable mark of the tab icon set.
constexpr int TabIconUserEditable = 0;
// Dropped text is looked up by its first characters only.
constexpr int MaxDroppedChars = 100;

// An index outside the set gives an empty icon rather than an error. The image is rendered twice,
// at size and at double size, so Qt can choose the sharper pixmap on a high-density screen; a 16
// icon carries 16 and 32.
QIcon ManifestIcon(const QString &set, int index, int size)
{
    const std::vector<TovIconEntry> &entries = IconManifest(set);
    if (index < 0 || index >= static_cast<int>(entries.size()))
        return {};
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(RenderIconEntry(entries[static_cast<size_t>(index)], size)));
    icon.addPixmap(QPixmap::fromImage(RenderIconEntry(entries[static_cast<size_t>(index)], size * 2)));
    return icon;
}

// Sets a value for its life, restoring the previous one.
template <typename T> class TValueGuard
{
public:
    // The new value is computed by the caller before the exchange, so passing FLockLoadEntry + 1
    // for FLockLoadEntry itself works. The destructor puts the old value back on early returns and
    // exceptions too, and nested guards unwind in reverse order.
    TValueGuard(T &value, T newValue) : FValue(value), FOld(std::exchange(value, newValue)) {}
    ~TValueGuard() { FValue = FOld; }
    // A copy would restore the same variable a second time, possibly after it had been changed
    // again.
    TValueGuard(const TValueGuard &) = delete;
    TValueGuard &operator=(const TValueGuard &) = delete;

private:
    T &FValue;
    T FOld;
};

// Runs action; a module failure (a module being rebuilt, a vanished file) shows its message instead of leaving an
// event handler, as in the commentary panel.
template <typename TAction> void GuardedUserAction(QWidget *panel, TAction &&action)
{
    PanelGuarded(panel, std::function<void()>(std::forward<TAction>(action)));
}

// The first count characters, without splitting a surrogate pair.
QString LeftCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    // A high surrogate as the last kept unit has its other half just past the cut, so the cut
    // moves one back. With count 100 and a pair at positions 99 and 100, the result has 99 units.
    if (count > 0 && text[count - 1].isHighSurrogate())
        --count;
    return text.left(count);
}

// The index of the whole title in the list, letter case ignored; -1 when absent or empty.
int IndexOfTitle(const QStringList &titles, const QString &title)
{
    // Without this test an empty title would match an empty entry in the list, and Reload would
    // take "no entry shown" for a found entry.
    if (title.isEmpty())
        return -1;
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles[i].compare(title, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Child widgets are built from top to bottom, and the handlers may name widgets that are created
// further down because they run only on later events. The direct calls are different: BuildToolBar
// needs lxFlowBar1 as a parent, and UpdateActionStates needs the actions that BuildToolBar makes.
TFrameDictView::TFrameDictView(QWidget *owner) : TovDPIAwareFrame_Base(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RzTabControl1 = new TlxModuleTabBar(this);
    RzTabControl1->setObjectName(QStringLiteral("RzTabControl1"));
    connect(RzTabControl1, &TlxModuleTabBar::TabChange, this,
            [this](int index) { GuardedUserAction(this, [&] { TabChange(index); }); });
    connect(RzTabControl1, &TlxModuleTabBar::LeftPressed, this, [this] {
        if (vComboEdit->isVisible() && vComboEdit->isEnabled())
            vComboEdit->setFocus(Qt::MouseFocusReason);
    });
    layout->addWidget(RzTabControl1);
    TabList = new TLXCustomRzTabList(this);
    // The tab list asks for a range of entries. A book shows one entry at a time, so both ends are
    // FCurrentEntry, which is -1 when nothing is loaded.
    TabList->OnGetEntryNumberForTabMenu = [this](int &entry, int &through, TLXModuleRef &active) {
        entry = FCurrentEntry;
        through = entry;
        active = CurrentDictionary();
    };
    TabList->OnDismissed = [this] { FocusViewer(); };
    TabList->Attach(RzTabControl1, mtBooks);
    PopupMenuTabs = new QMenu(this);
    connect(RzTabControl1, &TlxModuleTabBar::RightPressed, this, [this](int index, const QPoint &globalPos) {
        // The menu is refilled for the tab under the mouse, which need not be the current one, and
        // pops up only when PrepareTabMenu reports success.
        if (PrepareTabMenu(index))
            PopupMenuTabs->popup(globalPos);
    });

    lxFlowBar1 = new TlxFlowBar(this);
    BuildToolBar();
    layout->addWidget(lxFlowBar1);

    FrameResourceView1 = new TFrameResourceView(this);
    FrameResourceView1->setObjectName(QStringLiteral("FrameResourceView1"));
    layout->addWidget(FrameResourceView1, 1);
    // The number comes from a link in the page and is passed on unchecked; LoadEntryTextByNum does
    // the range check.
    FrameResourceView1->OnClinkNewEntry = [this](int value) {
        GuardedUserAction(this, [&] { LoadEntryTextByNum(value, 0, 0, true); });
    };
    FrameResourceView1->OnBrowseForward = [this](QObject *) {
        // A cloned frame stays on its entry, so browsing from the view is ignored there, just as
        // its Back and Forward actions are disabled.
        if (FClonedFrame)
            return;
        GuardedUserAction(this, [this] { NextEntry(); });
        FocusViewer();
    };
    FrameResourceView1->OnBrowseBack = [this](QObject *) {
        if (FClonedFrame)
            return;
        GuardedUserAction(this, [this] { PreviousEntry(); });
        FocusViewer();
    };
    FrameResourceView1->OnHoverLinkClick = [this](QObject *, const QString &clickText, bool alt) {
        if (MainFormIntf)
            MainFormIntf->HandleHoverClick(this, CurrentDictionary(), clickText, alt);
    };
    FrameResourceView1->OnHoverLinkGetHint = [this](QObject *, const QString &clickText, bool alt, QString &hint) {
        if (MainFormIntf)
            hint = MainFormIntf->GetHoverClickHint(this, CurrentDictionary(), clickText, alt);
    };
    // The number of highlighted matches is read after the document has loaded, so the scroll
    // buttons are shown or hidden here and not when the load is requested.
    FrameResourceView1->OnAfterDocumentLoad = [this](QObject *) {
        UpdateActionStates();
        UpdateScrollKeyButtons();
    };
    connect(FrameResourceView1, &TFrameResourceView::SelectionChanged, this, [this] { UpdateCommandStates(); });
    CreateCommands();

    // Entering the panel: the selector's next click selects its whole text, ready to be typed over.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The flag is set only when focus crosses into the panel. Moving between two controls
        // inside it leaves the flag alone, while a null old widget, as when focus comes from
        // another program, counts as outside.
        if (now && ContainsControl(now) && !(old && ContainsControl(old)))
            FSelectAllOnNextClick = true;
    });

    // Keeps the selector's own list width before anything changes it; resizeEvent uses it as the
    // upper limit when it fits the list to the panel.
    FOriginalDropDownWidth = vComboEdit->ListBoxWidth;
    AllDictViews.push_back(this);
    UpdateActionStates();
}

TFrameDictView::~TFrameDictView()
{
    // The registry holds plain pointers, so a destroyed panel must leave it or code walking
    // AllDictViews would reach a dead object.
    std::erase(AllDictViews, this);
}

// Creates the three groups of the flow bar: Back and Forward, the entry selector with its step
// buttons, and the buttons that scroll between matches. The bar lays out whole groups, so the
// widgets of one group stay together when it wraps.
void TFrameDictView::BuildToolBar()
{
    ActionBack = new QAction(ManifestIcon(QStringLiteral("icons"), IconBack, 16), QStringLiteral("Back"), this);
    ActionBack->setToolTip(QStringLiteral("Back"));
    connect(ActionBack, &QAction::triggered, this, [this] { GuardedUserAction(this, [this] { GoBack(0); }); });
    ActionForward =
        new QAction(ManifestIcon(QStringLiteral("icons"), IconForward, 16), QStringLiteral("Forward"), this);
    ActionForward->setToolTip(QStringLiteral("Forward"));
    connect(ActionForward, &QAction::triggered, this, [this] { GuardedUserAction(this, [this] { GoForward(0); }); });

    auto *backFwd = new QWidget(lxFlowBar1);
    backFwd->setObjectName(QStringLiteral("RzPanelBackFwd"));
    auto *backFwdLayout = new QHBoxLayout(backFwd);
    backFwdLayout->setContentsMargins(0, 0, 0, 0);
    backFwdLayout->setSpacing(0);
    PopupBackList = new QMenu(this);
    PopupForwardList = new QMenu(this);
    // The lists are filled each time a menu is about to open, so no other code has to keep the
    // menus in step with the history.
    connect(PopupBackList, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(PopupBackList, true); });
    connect(PopupForwardList, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(PopupForwardList, false); });
    FBackButton = new QToolButton(backFwd);
    FBackButton->setDefaultAction(ActionBack);
    FBackButton->setMenu(PopupBackList);
    FBackButton->setPopupMode(QToolButton::MenuButtonPopup);
    FBackButton->setAutoRaise(true);
    FForwardButton = new QToolButton(backFwd);
    FForwardButton->setDefaultAction(ActionForward);
    FForwardButton->setMenu(PopupForwardList);
    FForwardButton->setPopupMode(QToolButton::MenuButtonPopup);
    FForwardButton->setAutoRaise(true);
    backFwdLayout->addWidget(FBackButton);
    backFwdLayout->addWidget(FForwardButton);

    auto *selectors = new QWidget(lxFlowBar1);
    selectors->setObjectName(QStringLiteral("RzPanelSelectors"));
    auto *selectorsLayout = new QHBoxLayout(selectors);
    selectorsLayout->setContentsMargins(0, 0, 0, 0);
    selectorsLayout->setSpacing(1);
    vComboEdit = new TovVirtualComboEdit(selectors);
    vComboEdit->setObjectName(QStringLiteral("vComboEdit"));
    vComboEdit->AllowSuggestions = true;
    vComboEdit->BoldSuggestionMatches = true;
    vComboEdit->SetSizable(true);
    vComboEdit->setMinimumWidth(180);
    // Routes the selector's mouse and drag events through eventFilter, which handles select-all on
    // the first click and dropped text.
    vComboEdit->installEventFilter(this);
    connect(vComboEdit, &TovVirtualComboEdit::ItemSelect, this, [this](int index, Qt::KeyboardModifiers) {
        GuardedUserAction(this, [&] { SelectorItemSelected(index); });
    });
    connect(vComboEdit, &TovVirtualComboEdit::MouseWheelUp, this,
            [this] { GuardedUserAction(this, [this] { PreviousEntry(); }); });
    connect(vComboEdit, &TovVirtualComboEdit::MouseWheelDown, this,
            [this] { GuardedUserAction(this, [this] { NextEntry(); }); });
    // The handler captures no panel: the size goes into variables that are not tied to this one.
    // Once the width is positive, resizeEvent stops fitting the list to the panel.
    connect(vComboEdit, &TovVirtualComboEdit::DropDownUserSized, this, [](int width, int height) {
        DictDropDownWidth96 = width;
        DictDropDownHeight96 = height;
    });
    selectorsLayout->addWidget(vComboEdit);
    auto *spin = new QWidget(selectors);
    spin->setObjectName(QStringLiteral("RzSpinButtons1"));
    spin->setToolTip(QStringLiteral("Previous/Next Entry"));
    auto *spinLayout = new QHBoxLayout(spin);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (const bool next : {false, true}) {
        auto *button = new QToolButton(spin);
        button->setObjectName(next ? QStringLiteral("SpinNext") : QStringLiteral("SpinPrevious"));
        button->setArrowType(next ? Qt::RightArrow : Qt::LeftArrow);
        button->setAutoRaise(true);
        button->setToolTip(QStringLiteral("Previous/Next Entry"));
        // The loop variable is captured by value, since the click comes long after the loop has
        // ended.
        connect(button, &QToolButton::clicked, this,
                [this, next] { GuardedUserAction(this, [&] { next ? NextEntry() : PreviousEntry(); }); });
        spinLayout->addWidget(button);
    }
    selectorsLayout->addWidget(spin);

    RzPanelScrollKeyButtons = new QWidget(lxFlowBar1);
    RzPanelScrollKeyButtons->setObjectName(QStringLiteral("RzPanelScrollKeyButtons"));
    auto *keysLayout = new QHBoxLayout(RzPanelScrollKeyButtons);
    keysLayout->setContentsMargins(0, 0, 0, 0);
    keysLayout->setSpacing(0);
    ActionNextKey = new QAction(ManifestIcon(QStringLiteral("icons"), IconNextKey, 16), QString(), this);
    ActionNextKey->setToolTip(QStringLiteral("Scroll to next highlighted match (+)"));
    connect(ActionNextKey, &QAction::triggered, this, [this] { FrameResourceView1->ScrollToKey(skdDown); });
    ActionPrevKey = new QAction(ManifestIcon(QStringLiteral("icons"), IconPrevKey, 16), QString(), this);
    ActionPrevKey->setToolTip(QStringLiteral("Scroll to previous highlighted match (-)"));
    connect(ActionPrevKey, &QAction::triggered, this, [this] { FrameResourceView1->ScrollToKey(skdUp); });
    for (QAction *action : {ActionNextKey, ActionPrevKey}) {
        auto *button = new QToolButton(RzPanelScrollKeyButtons);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        keysLayout->addWidget(button);
    }
    // Hidden until a loaded document has highlighted matches; UpdateScrollKeyButtons decides that.
    RzPanelScrollKeyButtons->hide();

    lxFlowBar1->FlowLayout()->addWidget(backFwd);
    lxFlowBar1->FlowLayout()->addWidget(selectors);
    lxFlowBar1->FlowLayout()->addWidget(RzPanelScrollKeyButtons);
}

// --- tabs

int TFrameDictView::DictionaryIndex(const TLXDictionaryModule *dict) const
{
    const auto found = std::find(Dictionaries.begin(), Dictionaries.end(), dict);
    return dict && found != Dictionaries.end() ? static_cast<int>(found - Dictionaries.begin()) : -1;
}

// Maps the selected tab to its module by position. The bounds test also covers no selection and a
// module list shorter than the tab bar, both of which give null.
TLXDictionaryModule *TFrameDictView::CurrentDictionary() const
{
    const int index = RzTabControl1->TabIndex();
    return index >= 0 && index < static_cast<int>(Dictionaries.size()) ? Dictionaries[static_cast<size_t>(index)]
                                                                       : nullptr;
}

// Adds exactly one tab per module in the order of Dictionaries, hidden ones included, because
// everywhere else a tab index is used directly as an index into Dictionaries. A tab is shown if
// the module asks for it or if it was visible before the rebuild.
void TFrameDictView::AddModuleTabs(const std::vector<TLXDictionaryModule *> &visibleBefore)
{
    const QIcon userIcon = ManifestIcon(QStringLiteral("tabs"), TabIconUserEditable, 11);
    for (TLXDictionaryModule *module : Dictionaries) {
        const int index = RzTabControl1->AddModuleTab(module->ShortTitle());
        if (UserTabIcon && !module->IsReadOnly())
            RzTabControl1->setTabIcon(index, userIcon);
        const bool wasVisible = std::find(visibleBefore.begin(), visibleBefore.end(), module) != visibleBefore.end();
        RzTabControl1->SetTabVisibleKeepSelection(index, module->ShowTab || wasVisible);
    }
}

// Starts the panel afresh with a new module list. The current entry is dropped first, so a
// WriteHistory call during the rebuild has nothing to record, and the selector lets go of its
// titles before the modules are replaced. No entry is loaded here.
void TFrameDictView::Initialize(const TLXDictionaryModuleArray &allDictionaries)
{
    FCurrentEntry = -1;
    CurrentEntryByTitle.clear();
    vComboEdit->SetStringList(nullptr);
    RzTabControl1->ClearTabs();
    FrameResourceView1->SetViewProperties(BookViewProperties);
    FrameResourceView1->IsCommentary = false;
    FrameResourceView1->IsEnglishStrongsIndex = false;
    UpdateList = true;
    FBackList.clear();
    FForwardList.clear();
    Dictionaries = allDictionaries;
    AddModuleTabs({});
    InitTabHints();
    PointSelectorAtModule();
    ApplyDropDownSize();
    UpdateActionStates();
}

// Rebuilds the tabs after the set of modules has changed, keeping visible tabs visible and
// returning to the module set last. History is emptied because its items point at modules that may
// no longer be in the list.
void TFrameDictView::ReInitTabs(const TLXDictionaryModuleArray &allDictionaries)
{
    // Visibility has to be collected while Dictionaries still holds the old list, since tab i is
    // matched to its module by position. Afterwards the old pointers are only compared, not
    // followed.
    std::vector<TLXDictionaryModule *> visibleBefore;
    for (int i = 0; i < RzTabControl1->count() && i < static_cast<int>(Dictionaries.size()); ++i)
        if (RzTabControl1->isTabVisible(i))
            visibleBefore.push_back(Dictionaries[static_cast<size_t>(i)]);
    vComboEdit->SetStringList(nullptr);
    FBackList.clear();
    FForwardList.clear();
    Dictionaries = allDictionaries;
    FCurrentEntry = -1;
    RzTabControl1->ClearTabs();
    AddModuleTabs(visibleBefore);
    int select = DictionaryIndex(FLastSetModule);
    // When the module set last is gone, the first one with ShowTab is taken: for modules with
    // ShowTab false, true, true this selects 1. With no such module select stays -1 and the panel
    // is emptied.
    if (select < 0) {
        const auto shown = std::find_if(Dictionaries.begin(), Dictionaries.end(),
                                        [](const TLXDictionaryModule *module) { return module->ShowTab; });
        select = shown == Dictionaries.end() ? -1 : static_cast<int>(shown - Dictionaries.begin());
    }
    InitTabHints();
    vComboEdit->SetItemIndex(-1);
    if (select >= 0) {
        SelectTab(select);
    } else {
        FLastSetModule = nullptr;
        ClearViewer();
    }
    UpdateActionStates();
}

// The tab is made visible before it is selected, so a jump to a book with a hidden tab also brings
// that tab up.
void TFrameDictView::SelectTab(int index)
{
    RzTabControl1->SetTabVisibleKeepSelection(index, true);
    RzTabControl1->SetTabIndex(index);
}

bool TFrameDictView::TabIsVisible(const TLXDictionaryModule *dict) const
{
    const int index = DictionaryIndex(dict);
    return index >= 0 && index < RzTabControl1->count() && RzTabControl1->isTabVisible(index);
}

void TFrameDictView::InitTabHints()
{
    for (int i = 0; i < RzTabControl1->count() && i < static_cast<int>(Dictionaries.size()); ++i) {
        TLXDictionaryModule *module = Dictionaries[static_cast<size_t>(i)];
        // The tooltip is HTML, so the title and shortcut are escaped before the tags are added; a
        // title "A & B" becomes "A &amp; B" in the markup and reads "A & B" on screen.
        QString hint = EscapeHTMLText(module->Title());
        if (!module->IsReadOnly())
            hint += QStringLiteral("<br>(user editable)");
        const QString shortcut = GlobalCustomShortcuts.GetShortcutTextForModule(module, csaModule);
        if (!shortcut.isEmpty())
            hint += QStringLiteral("<br><i>") + EscapeHTMLText(shortcut) + QStringLiteral("</i>");
        // Always rich text, so that an escaped title shows as the title.
        RzTabControl1->setTabToolTip(i, QStringLiteral("<qt>") + hint + QStringLiteral("</qt>"));
    }
}

void TFrameDictView::ShowAllTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    FForcedUnhiddenTab = false;
    for (int i = 0; i < RzTabControl1->count(); ++i)
        RzTabControl1->SetTabVisibleKeepSelection(i, true);
    RzTabControl1->update();
}

// Shows only the tabs whose module has ShowTab. If there is none, the first tab is left visible so
// the bar is not empty, and FForcedUnhiddenTab remembers that this tab is shown for that reason
// alone.
void TFrameDictView::ShowFavoriteTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    if (RzTabControl1->count() == 0)
        return;
    // Has to come before tabs are hidden: when the current book is about to lose its tab, the
    // panel first goes back to the latest entry from a book that keeps one.
    BackToFavoriteTab();
    bool anyShown = false;
    for (int i = 0; i < RzTabControl1->count() && i < static_cast<int>(Dictionaries.size()); ++i) {
        const bool shown = Dictionaries[static_cast<size_t>(i)]->ShowTab;
        anyShown = anyShown || shown;
        RzTabControl1->SetTabVisibleKeepSelection(i, shown);
    }
    if (!anyShown)
        RzTabControl1->SetTabVisibleKeepSelection(0, true);
    FForcedUnhiddenTab = !anyShown;
    RzTabControl1->update();
}

void TFrameDictView::BackToFavoriteTab()
{
    const TLXDictionaryModule *current = CurrentDictionary();
    if (!current || current->ShowTab)
        return;
    // The front of FBackList is the newest item, so the first hit is the most recent one. GoBack
    // changes the list, so the loop must stop right after the call.
    for (size_t i = 0; i < FBackList.size(); ++i) {
        const int index = DictionaryIndex(FBackList[i].Module);
        if (index >= 0 && Dictionaries[static_cast<size_t>(index)]->ShowTab) {
            GoBack(static_cast<int>(i));
            return;
        }
    }
}

// Removes a module's items from both lists, since each item holds a bare module pointer that must
// not outlive the module. The actions are refreshed because either list may now be empty.
void TFrameDictView::ForgetModuleHistory(const TLXDictionaryModule *module)
{
    for (std::vector<TDictViewHistoryItem> *list : {&FBackList, &FForwardList})
        std::erase_if(*list, [module](const TDictViewHistoryItem &item) { return item.Module == module; });
    UpdateActionStates();
}

void TFrameDictView::BackToPreviousVisibleTab()
{
    const TLXDictionaryModule *current = CurrentDictionary();
    // Takes the newest history item from another book whose tab can still be seen. If there is
    // none the panel stays as it is.
    for (size_t i = 0; i < FBackList.size(); ++i)
        if (FBackList[i].Module != current && TabIsVisible(FBackList[i].Module)) {
            GoBack(static_cast<int>(i));
            return;
        }
}

void TFrameDictView::NextTab(bool reverse)
{
    const int start = RzTabControl1->TabIndex();
    const int count = RzTabControl1->count();
    if (start < 0 || count == 0)
        return;
    // Adding count - 1 modulo count steps one to the left without going negative: with 5 tabs, 0
    // leads to 4 and 4 leads to 3. The loop ends on returning to the start, so with no other
    // suitable tab nothing changes.
    for (int i = (start + (reverse ? count - 1 : 1)) % count; i != start; i = (i + (reverse ? count - 1 : 1)) % count)
        if (RzTabControl1->isTabVisible(i) && RzTabControl1->TabColor(i) == TabColors.RzTabsCorrespondingColor) {
            RzTabControl1->SetTabIndex(i);
            return;
        }
}

// Colours each visible tab by whether its book has a good match for the title of the current
// entry. Without a current entry all tabs turn inactive; with one, hidden tabs are skipped to save
// the lookup and keep their earlier colour.
void TFrameDictView::UpdateTabCorrespondence()
{
    if (!CurrentDictionary())
        return;
    for (int i = 0; i < RzTabControl1->count() && i < static_cast<int>(Dictionaries.size()); ++i) {
        if (FCurrentEntry < 0) {
            RzTabControl1->SetTabColor(i, TabColors.RzTabsInactiveColor);
            continue;
        }
        if (!RzTabControl1->isTabVisible(i))
            continue;
        bool good = false;
        try {
            // The lookup may fail for one module. That counts as no match, so the other tabs still
            // get their colours.
            Dictionaries[static_cast<size_t>(i)]->GetBestMatchingEntry(CurrentEntryByTitle, good);
        } catch (const Exception &) {
            good = false;
        }
        RzTabControl1->SetTabColor(i, good ? TabColors.RzTabsCorrespondingColor : TabColors.RzTabsInactiveColor);
    }
    if (FCurrentEntry >= 0) {
        const QIcon userIcon = ManifestIcon(QStringLiteral("tabs"), TabIconUserEditable, 11);
        for (int i = 0; i < RzTabControl1->count() && i < static_cast<int>(Dictionaries.size()); ++i)
            RzTabControl1->setTabIcon(i, UserTabIcon && !Dictionaries[static_cast<size_t>(i)]->IsReadOnly() ? userIcon
                                                                                                            : QIcon());
    }
    RzTabControl1->update();
}

// Runs when the tab bar has already moved on, so the old entry has to be saved from what is left
// of it. History and the typed text are taken first, then the view is cleared and the selector
// switched to the new titles.
void TFrameDictView::TabChange(int /*Index*/)
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    // The forward list survives if no entry was shown, because false clears it only when there is
    // an entry to leave.
    WriteHistory(false);
    const QString text = vComboEdit->EditText().toLower();
    FrameResourceView1->ClearViewer();
    PointSelectorAtModule();
    // Entry numbers belong to one book. Without this reset, entry 5 of the new book could pass for
    // entry 5 of the old one and LoadEntryTextByNum would return early.
    FCurrentEntry = -1;
    // While SetDictAndEntry holds the lock it will load its own entry, so the best match is not
    // loaded first and then replaced.
    if (FLockLoadEntry <= 0)
        LoadBestMatchOnTabChange(text);
}

// Carries the word in the selector over to the new book. An empty word or a negative result leads
// to entry 0, and without a module the load clears the panel.
void TFrameDictView::LoadBestMatchOnTabChange(const QString &text)
{
    TLXDictionaryModule *module = CurrentDictionary();
    int entryNum = 0;
    if (module && !text.isEmpty()) {
        bool goodMatch = false;
        entryNum = module->GetBestMatchingEntry(text, goodMatch);
        if (!goodMatch && entryNum >= 0 && entryNum < module->EntryCount()) {
            const QString title = module->EntryTitles().value(entryNum);
            // A weak match is kept only if one text begins with the other. Coming with "love", the
            // title "Lovely" is kept, while "Louse" sends the panel to entry 0.
            if (!title.startsWith(text, Qt::CaseInsensitive) && !text.startsWith(title, Qt::CaseInsensitive))
                entryNum = 0;
        }
        entryNum = std::max(entryNum, 0);
    }
    LoadEntryTextByNum(entryNum, 0, 0, true);
    // The old word may not be a title in this book, so the selector is made to show the title that
    // was actually loaded.
    if (module && module->EntryCount() > 0 && entryNum < module->EntryCount())
        vComboEdit->SetEditText(module->EntryTitles().value(entryNum));
}

void TFrameDictView::PointSelectorAtModule()
{
    const TLXDictionaryModule *module = CurrentDictionary();
    // Both the module and the list pointer are compared, because Initialize and ReInitTabs detach
    // the list without touching FSelectorModule; the module test alone would leave the selector
    // empty.
    if (FSelectorModule == module && vComboEdit->StringList() == (module ? &FSelectorTitles : nullptr))
        return;
    TakeSelectorTitles(module);
}

// Copies the titles even if the module is unchanged, which Reload needs when they have been
// rebuilt. The selector is given the address of FSelectorTitles, so the copy has to live as long
// as the selector uses it.
void TFrameDictView::TakeSelectorTitles(const TLXDictionaryModule *module)
{
    FSelectorModule = module;
    FSelectorTitles = module ? module->EntryTitles() : QStringList();
    vComboEdit->SetStringList(module ? &FSelectorTitles : nullptr);
}

// --- switching module

void TFrameDictView::SetDictAndEntry(TLXDictionaryModule *newDict, int entryNum, int hiLightVerseLow,
                                     int hiLightVerseHi)
{
    // A module without a tab here is ignored before history or view are touched, so a history item
    // of a closed book does no damage.
    if (DictionaryIndex(newDict) < 0)
        return;
    if (newDict != CurrentDictionary() || entryNum != FCurrentEntry) {
        FrameResourceView1->CancelBuildingSource(false);
        FCurrentHighlight = 0;
        // The entry being left is recorded once, before the guard below turns recording off. The
        // switch and the load would otherwise write items of their own for a single jump.
        WriteHistory(true);
    }
    const TValueGuard<bool> noHistory(UpdateList, false);
    if (newDict != CurrentDictionary()) {
        // Switching the tab may bring in TabChange, which would load a best match; the raised
        // count holds that back because the wanted entry is loaded below.
        const TValueGuard<int> lock(FLockLoadEntry, FLockLoadEntry + 1);
        SetDictByClass(newDict);
    }
    LoadEntryTextByNum(entryNum, hiLightVerseLow, hiLightVerseHi, true);
}

// Switches the book without choosing an entry. The caller loads one afterwards, or a tab change
// does so when no lock is held.
void TFrameDictView::SetDictByClass(TLXDictionaryModule *newDict)
{
    PointSelectorAtModule();
    if (newDict == CurrentDictionary())
        return;
    const int index = DictionaryIndex(newDict);
    if (index < 0)
        return;
    FLastSetModule = newDict;
    FCurrentHighlight = 0;
    // Recorded while FCurrentEntry still names the old entry; after the reset below there would be
    // nothing to write.
    WriteHistory(true);
    FCurrentEntry = -1;
    CurrentEntryByTitle.clear();
    if (index < RzTabControl1->count()) {
        SelectTab(index);
        AfterModuleChange();
    }
}

void TFrameDictView::SetDictByName(const QString &dictName)
{
    const QString name = dictName.toLower();
    // Accepts the short or the full title in any letter case. If several modules share a name, the
    // first in tab order wins.
    const auto found = std::find_if(Dictionaries.begin(), Dictionaries.end(), [&name](const TLXDictionaryModule *m) {
        return m->ShortTitle().toLower() == name || m->Title().toLower() == name;
    });
    if (found == Dictionaries.end())
        return;
    TLXDictionaryModule *module = *found;
    FCurrentHighlight = 0;
    FLastSetModule = module;
    WriteHistory(true);
    FCurrentEntry = -1;
    CurrentEntryByTitle.clear();
    // No load lock is taken here, so a tab change caused by this call also loads the best match
    // for the selector's text.
    if (module != CurrentDictionary()) {
        SelectTab(static_cast<int>(found - Dictionaries.begin()));
        UpdateTabCorrespondence();
    }
    UpdateDockingCaption();
    UpdateActionStates();
}

void TFrameDictView::AfterModuleChange()
{
    UpdateTabCorrespondence();
    UpdateDockingCaption();
    UpdateActionStates();
}

// --- entries

QString TFrameDictView::StrongsSubTitle(const TLXDictionaryModule *module, int entryNum) const
{
    const QString prefix = QString::fromLatin1(LectrixLinkPrefix);
    const QString letter = module == HebrewLexicon ? QStringLiteral("H") : QStringLiteral("G");
    // Entries are counted from 0 and the numbers from 1, so entry 25 of the Greek lexicon becomes
    // G26. Any module other than HebrewLexicon gets the letter G.
    const QString number = letter + QString::number(entryNum + 1);
    const QString linked = EscapeHTMLText(StrongsLinkedBible->ShortTitle());
    const QString reference = EscapeHTMLText(ReferenceBible->ShortTitle());
    // The name is encoded for the link first and escaped for the HTML attribute second. The
    // visible name needs only the escaping.
    const QString linkedHref = EscapeHTMLText(LinkEncode(StrongsLinkedBible->ShortTitle()));
    const QString referenceHref = EscapeHTMLText(LinkEncode(ReferenceBible->ShortTitle()));
    return QStringLiteral("<a href=\"") + prefix + QStringLiteral("search+") + linkedHref + u'/' + number +
           QStringLiteral("\">Search for ") + number + QStringLiteral(" in ") + linked +
           QStringLiteral("</a>; in <a href=\"") + prefix + QStringLiteral("search+") + referenceHref + u'/' + number +
           QStringLiteral("\">") + reference + QStringLiteral("</a>; <a href=\"") + prefix +
           QStringLiteral("esi[r=ge-re]/") + number + QStringLiteral("\">load in ESI</a>.");
}

QString TFrameDictView::SpecialSubTitleFor(TLXDictionaryModule *module, int entryNum) const
{
    const bool lexicon = module == HebrewLexicon || module == GreekLexicon;
    // A lexicon lacking either Bible falls through to the rule for ordinary books.
    if (lexicon && StrongsLinkedBible && ReferenceBible)
        return StrongsSubTitle(module, entryNum);
    // The edit link is offered only for an editable book whose entry has no text, where the page
    // would otherwise be blank. For entry 12 the link is "editd:12".
    if (module->IsReadOnly() || !TextOrDamageExplanation([&] { return module->GetEntryText(entryNum); }).isEmpty())
        return {};
    return QStringLiteral("<a href=\"editd:%1\">Edit this entry</a>").arg(entryNum);
}

// The central load. It validates the number, skips work if the same entry is already shown,
// records the old entry, then updates state, view and selector together. The order matters, since
// history reads the state that the later lines overwrite.
void TFrameDictView::LoadEntryTextByNum(int entryNum, int hiLightVerseLow, int hiLightVerseHi, bool wantShow)
{
    // Only the main window's own panel is brought to the front. The cast is needed to compare the
    // same interface pointer, and this comes before the early return so that asking for the entry
    // already shown still reveals the panel.
    if (wantShow && MainFormIntf && MainFormIntf->FrameDict() == static_cast<ILXDictViewer *>(this))
        MainFormIntf->ShowDictionary();
    TLXDictionaryModule *module = CurrentDictionary();
    // Entry numbers come from page links and other modules: anything outside the titles clears the panel.
    if (!module || entryNum < 0 || entryNum >= module->EntryCount()) {
        FrameResourceView1->ClearViewer();
        FCurrentEntry = -1;
        CurrentEntryByTitle.clear();
        UpdateTabCorrespondence();
        UpdateDockingCaption();
        UpdateActionStates();
        return;
    }
    // The reload is skipped only if entry and highlight are unchanged, no search matches wait to
    // be marked and ForceReloadVerse was not passed. Callers that need a fresh load of the same
    // entry set FCurrentEntry to -1 first.
    if (FrameResourceView1->ResultHighlightData().Count() == 0 && entryNum == FCurrentEntry &&
        hiLightVerseLow == FCurrentHighlight && hiLightVerseLow != ForceReloadVerse)
        return;
    FCurrentHighlight = hiLightVerseLow;
    WriteHistory(true);
    FCurrentEntry = entryNum;
    CurrentEntryByTitle = module->EntryTitles().value(entryNum);
    // Must be set before LoadResourceText, which builds the page with the subtitle in place.
    FrameResourceView1->SpecialSubTitle = SpecialSubTitleFor(module, entryNum);
    QString text = TextOrDamageExplanation([&] { return module->GetEntryText(entryNum); });
    UpgradeLegacyLinks(text, module);
    // The title block is HTML: the module's title and the entry title are text.
    const QString title =
        EscapeHTMLText(module->Title()) + QStringLiteral("<br>") + EscapeHTMLText(CurrentEntryByTitle);
    FrameResourceView1->LoadResourceText(text, title, module->EntryTitles(), hiLightVerseLow, hiLightVerseHi,
                                         module->AssetPath(), module);
    vComboEdit->SetItemIndex(entryNum);
    // Changed only after WriteHistory has run: until then the view's module is the old book, and
    // CurrentHistoryItem relies on that.
    FrameResourceView1->CurrentModule = module;
    AfterModuleChange();
}

// Loads the current entry again, for example after a change of style, and keeps the scroll
// position. The entry is found by title and not by number, because edits can shift the numbers: if
// one entry is inserted ahead of it, number 10 becomes 11.
void TFrameDictView::Reload()
{
    // Cleared before any return, so that a reload that is ignored does not keep later style
    // changes from queuing a new one.
    FPendingReload = false;
    if (FIgnoreReload)
        return;
    TLXDictionaryModule *module = CurrentDictionary();
    if (!module || Dictionaries.empty()) {
        FrameResourceView1->SetViewProperties(BookViewProperties);
        return;
    }
    {
        // Showing the same entry again is no step in the history; with recording on, the load
        // would also wipe the forward list.
        const TValueGuard<bool> noHistory(UpdateList, false);
        FrameResourceView1->CoverForReload();
        // Read before the view is rebuilt, as loading moves it.
        const int position = FrameResourceView1->Position();
        FrameResourceView1->SetViewProperties(BookViewProperties);
        const int found = IndexOfTitle(module->EntryTitles(), CurrentEntryByTitle);
        // The titles may have been rebuilt: the selector takes the list anew.
        TakeSelectorTitles(module);
        // Makes LoadEntryTextByNum treat the entry as new; otherwise an unchanged number would end
        // in its early return.
        FCurrentEntry = -1;
        if (found >= 0) {
            // The last argument is false so that a reload in the background does not bring the
            // panel to the front.
            LoadEntryTextByNum(found, 0, 0, false);
            FrameResourceView1->SetPosition(position, false);
        } else if (!CurrentEntryByTitle.isEmpty()) {
            FrameResourceView1->LoadGenericText(QStringLiteral("Entry ") + EscapeHTMLText(CurrentEntryByTitle) +
                                                QStringLiteral(" no longer exists."));
        } else {
            FrameResourceView1->LoadGenericText(QString());
        }
    }
    UpdateDockingCaption();
    UpdateActionStates();
}

void TFrameDictView::ClearViewer()
{
    FCurrentEntry = -1;
    // A later Reload shows the empty page, not the entry shown before.
    CurrentEntryByTitle.clear();
    FrameResourceView1->ClearViewer();
    UpdateDockingCaption();
    UpdateActionStates();
}

void TFrameDictView::PreviousEntry()
{
    StepEntry(false);
}

void TFrameDictView::NextEntry()
{
    StepEntry(true);
}

// Steps from the selector's position and wraps at both ends. With 5 titles, next from 4 gives 0
// and previous from 0 gives 4.
void TFrameDictView::StepEntry(bool next)
{
    const TLXDictionaryModule *module = CurrentDictionary();
    const QStringList *titles = vComboEdit->StringList();
    if (!module || module->EntryCount() == 0 || !titles || titles->isEmpty())
        return;
    const int count = static_cast<int>(titles->size());
    int index = vComboEdit->ItemIndex();
    if (next)
        index = index + 1 >= count ? 0 : index + 1;
    else
        index = index == 0 ? count - 1 : index - 1;
    // With nothing selected the index is -1, and previous makes it -2; this and any index beyond
    // the entry count lead to the first entry.
    if (index < 0 || index >= module->EntryCount())
        index = 0;
    vComboEdit->SetItemIndex(index);
    LoadEntryTextByNum(index, 0, 0, true);
}

void TFrameDictView::SelectorItemSelected(int index)
{
    const TLXDictionaryModule *module = CurrentDictionary();
    // Choosing the entry already shown does nothing, so its scroll position and highlight stay.
    if (module && index >= 0 && index < module->EntryCount() && index != FCurrentEntry)
        LoadEntryTextByNum(index, 0, 0, true);
}

void TFrameDictView::LoadBestMatchFor(const QString &text)
{
    const TLXDictionaryModule *module = CurrentDictionary();
    if (!module)
        return;
    bool goodMatch = false;
    // goodMatch is not looked at: the nearest entry is loaded however weak the match. The text is
    // cut first and trimmed second, so spaces left at the cut go too.
    LoadEntryTextByNum(module->GetBestMatchingEntry(Trim(LeftCharacters(text, MaxDroppedChars)), goodMatch), 0, 0,
                       true);
}

// --- history

TDictViewHistoryItem TFrameDictView::CurrentHistoryItem() const
{
    TDictViewHistoryItem item;
    // The view's module is preferred to the current tab, because during TabChange the tab is
    // already the new book while the page still belongs to the old one.
    item.Module = FrameResourceView1->CurrentModule.Library();
    if (!item.Module)
        item.Module = CurrentDictionary();
    item.Entry = FCurrentEntry;
    item.ScrollBookmark = FrameResourceView1->ScrollBookmark();
    return item;
}

// Puts the current entry at the front of the back list, newest first. A new step ends the forward
// path, so that list is cleared when there is an entry to leave or the caller insists.
void TFrameDictView::WriteHistory(bool clearForwardAlways)
{
    if (!UpdateList)
        return;
    if (FCurrentEntry >= 0) {
        TDictViewHistoryItem item = CurrentHistoryItem();
        // An item equal to the newest is not added twice. The one in the list stays as it was,
        // with its earlier scroll bookmark.
        if (FBackList.empty() || FBackList.front().Module != item.Module || FBackList.front().Entry != item.Entry) {
            FBackList.insert(FBackList.begin(), std::move(item));
            // New items enter at the front, so cutting the end drops the oldest.
            if (FBackList.size() > MaxHistoryItems)
                FBackList.resize(MaxHistoryItems);
        }
    }
    if (clearForwardAlways || FCurrentEntry >= 0)
        FForwardList.clear();
    UpdateActionStates();
}

// Goes n + 1 steps back. With C, B, A in the back list and D on screen, GoBack(1) shows B, leaves
// A in the back list and makes the forward list C, D, so Forward then leads to C.
void TFrameDictView::GoBack(int n)
{
    if (n < 0 || n >= static_cast<int>(FBackList.size()))
        return;
    // A copy is needed, since the erase below removes the item from the list.
    const TDictViewHistoryItem target = FBackList[static_cast<size_t>(n)];
    if (FCurrentEntry >= 0)
        FForwardList.insert(FForwardList.begin(), CurrentHistoryItem());
    // The skipped items go in front one by one, which turns their order round: the one nearest to
    // the target becomes the first forward step.
    for (int i = 0; i < n; ++i)
        FForwardList.insert(FForwardList.begin(), FBackList[static_cast<size_t>(i)]);
    FBackList.erase(FBackList.begin(), FBackList.begin() + n + 1);
    {
        // With recording on, the WriteHistory calls inside the load would clear the forward list
        // that was just filled.
        const TValueGuard<bool> noHistory(UpdateList, false);
        FrameResourceView1->CoverForReload();
        FCurrentEntry = -1;
        CurrentEntryByTitle.clear();
        SetDictAndEntry(target.Module, target.Entry, 0, 0);
        FrameResourceView1->SetScrollBookmark(target.ScrollBookmark);
    }
    // Recording is on after every jump, whatever value the guard has just put back.
    UpdateList = true;
    UpdateActionStates();
}

// The mirror of GoBack. With B on screen, A behind it and C, D ahead, GoForward(1) shows D, makes
// the back list C, B, A and leaves the forward list empty.
void TFrameDictView::GoForward(int n)
{
    if (n < 0 || n >= static_cast<int>(FForwardList.size()))
        return;
    const TDictViewHistoryItem target = FForwardList[static_cast<size_t>(n)];
    if (FCurrentEntry >= 0)
        FBackList.insert(FBackList.begin(), CurrentHistoryItem());
    for (int i = 0; i < n; ++i)
        FBackList.insert(FBackList.begin(), FForwardList[static_cast<size_t>(i)]);
    FForwardList.erase(FForwardList.begin(), FForwardList.begin() + n + 1);
    {
        const TValueGuard<bool> noHistory(UpdateList, false);
        FrameResourceView1->CoverForReload();
        // A target whose book is no longer in the list leaves the view's entry alone, though the
        // items have already moved between the lists.
        if (DictionaryIndex(target.Module) >= 0) {
            SetDictByClass(target.Module);
            LoadEntryTextByNum(target.Entry, 0, 0, true);
            FrameResourceView1->SetScrollBookmark(target.ScrollBookmark);
        }
    }
    UpdateList = true;
    UpdateActionStates();
}

// Acts only if this panel's viewer has the focus, so a command offered to several panels moves the
// one being read.
void TFrameDictView::PerformBackIfFocusedFrame()
{
    if (!FClonedFrame && !FBackList.empty() && FrameResourceView1->ViewerFocused())
        GoBack(0);
}

void TFrameDictView::PerformForwardIfFocusedFrame()
{
    if (!FClonedFrame && !FForwardList.empty() && FrameResourceView1->ViewerFocused())
        GoForward(0);
}

// Gives the short title and the entry title joined by " - ". The module is looked up by address
// first, and only a module found in the list is read.
QString TFrameDictView::HistoryCaption(const TDictViewHistoryItem &item, bool /*Back*/) const
{
    // Only modules still open are read; an item of a closed module or a lost entry cannot be named.
    const int index = DictionaryIndex(item.Module);
    if (index < 0 || item.Entry < 0 || item.Entry >= item.Module->EntryTitles().size())
        return QStringLiteral("Internal Error");
    return item.Module->ShortTitle() + QStringLiteral(" - ") + item.Module->EntryTitles().value(item.Entry);
}

QStringList TFrameDictView::BackMenuCaptions() const
{
    QStringList captions;
    // Row i of the menu must be item i of the list, because FillHistoryMenu passes the row to
    // GoBack. An item that cannot be named therefore keeps its row instead of being left out.
    for (size_t i = 0; i < FBackList.size() && i < MaxHistoryMenuItems; ++i)
        captions.append(HistoryCaption(FBackList[i], true));
    return captions;
}

QStringList TFrameDictView::ForwardMenuCaptions() const
{
    QStringList captions;
    for (size_t i = 0; i < FForwardList.size() && i < MaxHistoryMenuItems; ++i)
        captions.append(HistoryCaption(FForwardList[i], false));
    return captions;
}

void TFrameDictView::FillHistoryMenu(QMenu *menu, bool back)
{
    // QMenu deletes the actions it owns here, and their connections go with them, so repeated
    // opening does not pile up handlers.
    menu->clear();
    const QStringList captions = back ? BackMenuCaptions() : ForwardMenuCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        QAction *action = menu->addAction(captions[i]);
        connect(action, &QAction::triggered, this,
                [this, i, back] { GuardedUserAction(this, [&] { back ? GoBack(i) : GoForward(i); }); });
    }
}

// --- view services

bool TFrameDictView::ContainsControl(const QWidget *control) const
{
    // isAncestorOf does not count the widget itself, so the panel is tested separately. Null
    // belongs to no panel.
    return control && (control == this || isAncestorOf(control));
}

// Opens the editor on the current entry. It needs loaded books, an editable module and a shown
// entry, and does nothing if one of these is missing.
void TFrameDictView::DoEdit()
{
    TLXDictionaryModule *module = CurrentDictionary();
    if (BookModules.empty() || !module || module->IsReadOnly() || FCurrentEntry < 0)
        return;
    EditorStartEditor(module, FCurrentEntry);
}

void TFrameDictView::FocusViewer()
{
    FrameResourceView1->FocusViewer();
}

void TFrameDictView::FocusSelector()
{
    // Checked first because a cloned frame hides the tool bar, and the list should not drop down
    // from a selector that cannot be seen.
    if (!vComboEdit->isVisible() || !vComboEdit->isEnabled())
        return;
    vComboEdit->setFocus(Qt::OtherFocusReason);
    vComboEdit->DoDropDownClick();
}

bool TFrameDictView::HTMLFocused()
{
    return FrameResourceView1->ViewerFocused();
}

QString TFrameDictView::SelectedText()
{
    return FrameResourceView1->SelText();
}

bool TFrameDictView::CanCopy() const
{
    return FrameResourceView1->SelectionExists();
}

void TFrameDictView::PositionToNamedAnchor(const QString &anchor)
{
    FrameResourceView1->PositionToNamedAnchor(anchor);
}

void TFrameDictView::SetHighlightData(const TLXSearchKeysData &keysData)
{
    FrameResourceView1->SetResultHighlightData(keysData);
}

void TFrameDictView::ClearHighlightDataAfterLoad()
{
    FrameResourceView1->ClearHighlightDataAfterLoad();
}

void TFrameDictView::CancelLoading(bool wait)
{
    FrameResourceView1->CancelBuildingSource(wait);
}

QString TFrameDictView::ScrollBookmark() const
{
    return FrameResourceView1->ScrollBookmark();
}

void TFrameDictView::SetScrollBookmark(const QString &value)
{
    FrameResourceView1->SetScrollBookmark(value);
}

int TFrameDictView::Position() const
{
    return FrameResourceView1->Position();
}

void TFrameDictView::SetPosition(int value, bool allowEased)
{
    FrameResourceView1->SetPosition(value, allowEased);
}

// Cloning goes one way: the first true hides the tabs and tool bar, a repeated value changes
// nothing, and going back to false throws an Exception.
void TFrameDictView::SetIsClonedFrame(bool value)
{
    if (value != FClonedFrame) {
        if (!value)
            throw Exception(QStringLiteral("Cannot un-clone a frame"));
        FClonedFrame = true;
        FrameResourceView1->IsInClonedFrame = true;
        RzTabControl1->hide();
        lxFlowBar1->hide();
    }
    UpdateActionStates();
}

void TFrameDictView::SetHideTitleArea(bool value)
{
    FHideTitleArea = value;
    FrameResourceView1->HideTitleArea = value;
}

// Builds the caption from the short title and entry title. Without a module it is "[Book Panel]",
// and a module with no entry gets "[Entry not loaded]" after its name.
QString TFrameDictView::DockingCaption() const
{
    const TLXDictionaryModule *module = CurrentDictionary();
    if (!module)
        return QStringLiteral("[Book Panel]");
    return module->ShortTitle() + QStringLiteral(": ") +
           (CurrentEntryByTitle.isEmpty() ? QStringLiteral("[Entry not loaded]") : CurrentEntryByTitle);
}

void TFrameDictView::UpdateDockingCaption()
{
    if (MainFormIntf)
        MainFormIntf->SetDockingCaption(this, DockingCaption());
}

void TFrameDictView::UpdateActionStates()
{
    ActionBack->setEnabled(!FBackList.empty() && !FClonedFrame);
    ActionForward->setEnabled(!FForwardList.empty() && !FClonedFrame);
    UpdateCommandStates();
}

void TFrameDictView::UpdateScrollKeyButtons()
{
    const bool show = FrameResourceView1->HighlightedKeyCount() > 0;
    // isVisibleTo tells whether the group would show if the bar did. Plain isVisible is false
    // while the whole panel is hidden, and would then misreport the state. The bar is laid out
    // again only on a real change.
    if (show == RzPanelScrollKeyButtons->isVisibleTo(lxFlowBar1))
        return;
    RzPanelScrollKeyButtons->setVisible(show);
    lxFlowBar1->AutoSizeLow();
}

// Applies the list size the user chose by dragging. Zero or less means no size was chosen in that
// direction, and the selector's own value stays.
void TFrameDictView::ApplyDropDownSize()
{
    if (DictDropDownWidth96 > 0)
        vComboEdit->ListBoxWidth = DictDropDownWidth96;
    if (DictDropDownHeight96 > 0)
        vComboEdit->ListBoxHeight = DictDropDownHeight96;
}

// --- events

void TFrameDictView::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    RzTabControl1->updateGeometry();
}

void TFrameDictView::HighContrastChanged()
{
    TovDPIAwareFrame_Base::HighContrastChanged();
    GuardedUserAction(this, [this] { Reload(); });
}

void TFrameDictView::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        PlaceBalloonHint();
    // FPendingReload is true from the first style change until Reload starts, so further changes
    // in between are dropped.
    if (event->type() != QEvent::StyleChange || FPendingReload)
        return;
    // Several style changes in a row give one reload, after the current event.
    FPendingReload = true;
    // Passing the panel as context makes Qt discard the queued call if the panel is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this, [this] { GuardedUserAction(this, [this] { Reload(); }); }, Qt::QueuedConnection);
}

void TFrameDictView::resizeEvent(QResizeEvent *event)
{
    TovDPIAwareFrame_Base::resizeEvent(event);
    // Without a width chosen by the user, the list is kept within the bar. If the bar is 400 wide
    // and the selector starts at 60, there is room for 340: an original width of 500 is cut to
    // 340, one of 300 stays. Negative room gives 0.
    if (DictDropDownWidth96 <= 0) {
        const int room = lxFlowBar1->contentsRect().width() - vComboEdit->mapTo(lxFlowBar1, QPoint(0, 0)).x();
        vComboEdit->ListBoxWidth = std::max(0, std::min(FOriginalDropDownWidth, room));
    }
    PlaceBalloonHint();
}

bool TFrameDictView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != vComboEdit)
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The exchange reads and clears the flag at once, so only the first click after entering
        // selects everything and the next one places the cursor normally.
        if (std::exchange(FSelectAllOnNextClick, false))
            // After the press has placed the cursor.
            QMetaObject::invokeMethod(vComboEdit, &QLineEdit::selectAll, Qt::QueuedConnection);
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->mimeData()->hasText()) {
            // A copy is forced so that the program the text is dragged from does not delete it as
            // moved.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // The event ends here; passed on, the edit field would handle the drag itself and insert
        // the text where it is dropped.
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData()->hasText()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        const QString text = drop->mimeData()->text();
        // The drop is accepted before the lookup, so a failing module shows its message while the
        // drag itself is already settled.
        GuardedUserAction(this, [&] { LoadBestMatchFor(text); });
        return true;
    }
    default:
        return TovDPIAwareFrame_Base::eventFilter(watched, event);
    }
}

// --- the tab menu

bool TFrameDictView::PrepareTabMenu(int index)
{
    if (index < 0 || index >= static_cast<int>(Dictionaries.size()) || index >= RzTabControl1->count()) {
        PopupMenuTabs->clear();
        return false;
    }
    TLibraryTabMenuTarget target;
    target.Panel = this;
    target.TabBar = RzTabControl1;
    target.Module = Dictionaries[static_cast<size_t>(index)];
    target.Index = index;
    target.ChooseAction = PanelMainActions().ActionChooseBook;
    target.MarginHint = QStringLiteral("Include reference links to this book when Bible margin book links are active");
    // The shared menu code knows nothing of this panel's history or of FForcedUnhiddenTab, so it
    // reaches both through these callbacks. They capture the panel and must not be called after it
    // is gone.
    target.BackToPreviousVisibleTab = [this] { BackToPreviousVisibleTab(); };
    target.SetForcedUnhiddenTab = [this](bool forced) { FForcedUnhiddenTab = forced; };
    return FillLibraryTabMenu(PopupMenuTabs, target);
}
