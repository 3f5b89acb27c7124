// The commentary panel: construction, tabs, the four loads and what they show, reload, captions and action states.
#include "panels/lxFrame_CommentView.h"

#include "panels/lxLinkedVerseAudio.h"

#include "audio/BibleAudioPlayer.h"

#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_MainForm.h"
#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "engine/refs/VerseLinkRegex.h"
#include "engine/refs/VerseRefStringParser.h"
#include "panels/lxDlg_TabListPopup.h"
#include "panels/lxPanelGuard.h"
#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "render/text/LXCombinedCommentary.h"
#include "render/text/LXEntryHTML.h"
#include "render/text/LXHtmlText.h"
#include "render/text/LXLink.h"
#include "render/text/LXVerseTags.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/CustomShortcuts.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovVirtualComboEdit.h"
#include "uikit/ovWinHelpers.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Shows one commentary entry or a range of verses in a tabbed panel, one tab per module, with a
// selector field and a resource view below. A load checks its arguments, stops the audio, records
// the place being left, sets FCurrentEntry and FCurrentEntryThrough, and ends in ShowSingleEntry
// or ShowVerseRange, which build the text and refresh tab colours, captions and action states.
// Entry fields count verses from 0, with -1 for nothing loaded, while the reference Bible counts
// from 1. FUpdateList turns history recording off while one step runs inside another, and
// FIgnoreContentLoad lets a tab change without loading text. Initialize has to run before entries
// can be shown, since it sets up the verse parser, the module list and the tabs.
std::vector<TFrameCommentView *> AllCommentViews;

namespace {

const QLatin1String LinkPrefix("lectrix://");

// Takes a verse counted from 1, so callers add 1 to an entry index. Without a reference Bible the
// result is empty rather than an error.
QString VerseRef(int verse, bool longTitle)
{
    return ReferenceBible ? ReferenceBible->ReadableVerseRef(verse, longTitle, DefaultOmitSingleBookChapterNumber)
                          : QString();
}

QString VerseRefs(int first, int last)
{
    return ReferenceBible
               ? ReferenceBible->ReadableVerseRefs(first, last, true, true, DefaultOmitSingleBookChapterNumber)
               : QString();
}

} // namespace

// The smaller of the two counts is the upper bound for the verse checks in the loads, so a
// reference Bible with fewer verses than BibleVerseCount narrows what can be opened. Without a
// reference Bible the constant alone applies.
int TFrameCommentView::VerseCount()
{
    return ReferenceBible ? std::min<int>(ReferenceBible->NumberOfVerses(), BibleVerseCount) : BibleVerseCount;
}

// --- construction

TFrameCommentView::TFrameCommentView(QWidget *aOwner) : TovDPIAwareFrame_Base(aOwner)
{
    BuildControls();
    WireView();
    CreateCommands();
    FLinkedVerseAudio = new TLXLinkedVerseAudio(this);
    // The flag is set only when focus comes in from outside the panel. Moving from the selector to
    // the viewer leaves it alone, because the old widget is then also a child of the panel.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)))
            FSelectAllOnNextClick = true;
    });
    AllCommentViews.push_back(this);
}

TFrameCommentView::~TFrameCommentView()
{
    // The list holds plain pointers, so the panel has to take itself out before it is destroyed,
    // or code walking AllCommentViews would reach a dead object.
    std::erase(AllCommentViews, this);
    StopOwnAudio();
}

void TFrameCommentView::BuildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FTabArea = new QWidget(this);
    FTabArea->setAutoFillBackground(true);
    FTabArea->setBackgroundRole(QPalette::Button);
    auto *tabLayout = new QVBoxLayout(FTabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->setSpacing(0);
    RzTabControl1 = new TlxModuleTabBar(FTabArea);
    tabLayout->addWidget(RzTabControl1);
    TabList = new TLXCustomRzTabList(this);
    // Reads the entry fields when the tab menu asks for them, not when the panel is built, so the
    // menu works with the entry on show at that moment.
    TabList->OnGetEntryNumberForTabMenu = [this](int &entry, int &through, TLXModuleRef &active) {
        entry = FCurrentEntry;
        through = FCurrentEntryThrough;
        active = CurrentCommentary();
    };
    TabList->OnDismissed = [this] { FocusViewer(); };
    TabList->Attach(RzTabControl1, mtCommentaries);

    FToolRow = new QWidget(FTabArea);
    auto *row = new QHBoxLayout(FToolRow);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    ActionBack = new QAction(QStringLiteral("Back"), this);
    ActionForward = new QAction(QStringLiteral("Forward"), this);
    FBackMenu = new QMenu(this);
    FForwardMenu = new QMenu(this);
    BackButton = new QToolButton(FToolRow);
    BackButton->setDefaultAction(ActionBack);
    BackButton->setMenu(FBackMenu);
    BackButton->setPopupMode(QToolButton::MenuButtonPopup);
    ForwardButton = new QToolButton(FToolRow);
    ForwardButton->setDefaultAction(ActionForward);
    ForwardButton->setMenu(FForwardMenu);
    ForwardButton->setPopupMode(QToolButton::MenuButtonPopup);
    vComboEdit = new TovVirtualComboEdit(FToolRow);
    vComboEdit->SetMode(mNormal);
    // Text that matches no row is accepted and arrives through InvalidItemSelected, where
    // SelectorTextEntered deals with it. That is how a reference can be typed that is not in the
    // list.
    vComboEdit->AllowUnlistedTextEntry = true;
    vComboEdit->AllowSuggestions = true;
    vComboEdit->DisableAutoSelectFirstSuggestion = true;
    vComboEdit->AnimateDropDown = true;
    vComboEdit->SetSizable(true);
    vComboEdit->ListBoxHeight = 225;
    vComboEdit->setAcceptDrops(true);
    vComboEdit->installEventFilter(this);
    PrevEntryButton = new QToolButton(FToolRow);
    PrevEntryButton->setArrowType(Qt::DownArrow);
    PrevEntryButton->setToolTip(QStringLiteral("Previous/Next Entry"));
    NextEntryButton = new QToolButton(FToolRow);
    NextEntryButton->setArrowType(Qt::UpArrow);
    NextEntryButton->setToolTip(QStringLiteral("Previous/Next Entry"));
    row->addWidget(BackButton);
    row->addWidget(ForwardButton);
    row->addWidget(vComboEdit, 1);
    row->addWidget(NextEntryButton);
    row->addWidget(PrevEntryButton);
    tabLayout->addWidget(FToolRow);

    FrameResourceView1 = new TFrameResourceView(FTabArea);
    tabLayout->addWidget(FrameResourceView1, 1);
    layout->addWidget(FTabArea, 1);

    // The commands of these actions belong to the panel's menus; here they only carry their states.
    ActionLoadAllReferencedVerses = new QAction(QStringLiteral("Load all Referenced Verses"), this);
    ActionQuickSearchCommentary = new QAction(QStringLiteral("Quick Search This Commentary"), this);
    ActionExpandToChapter = new QAction(QStringLiteral("Expand to Chapter"), this);
    ActionExpandToChapter->setCheckable(true);
    ActionEditEntry = new QAction(QStringLiteral("Edit Commentary Entry"), this);
    ActionClearEntry = new QAction(QStringLiteral("Clear Commentary Entry"), this);
    ActionVerseGuide = new QAction(QStringLiteral("Verse Guide for ..."), this);
    ActionVerseGuide->setToolTip(QStringLiteral("Open Verse Guide for ..."));
    ActionClone = new QAction(this);

    // User commands run through Guarded, so that a module which cannot be read at that moment
    // leads to a message instead of an exception escaping into the event loop. The argument 0 is
    // an index into the back list.
    connect(ActionBack, &QAction::triggered, this, [this] { Guarded([this] { GoBack(0); }); });
    connect(ActionForward, &QAction::triggered, this, [this] { Guarded([this] { GoForward(0); }); });
    connect(PrevEntryButton, &QToolButton::clicked, this, [this] { Guarded([this] { PreviousEntry(); }); });
    connect(NextEntryButton, &QToolButton::clicked, this, [this] { Guarded([this] { NextEntry(); }); });
    connect(RzTabControl1, &TlxModuleTabBar::TabChange, this,
            [this](int index) { Guarded([this, index] { TabChanged(index); }); });
    connect(RzTabControl1, &TlxModuleTabBar::LeftPressed, this, [this] { vComboEdit->setFocus(); });

    // The row index is handed on as an entry number, that is, a position in the module's
    // EntryTitles and not a verse index. A negative row means no selection and is ignored.
    connect(vComboEdit, &TovVirtualComboEdit::ItemSelect, this, [this](int index, Qt::KeyboardModifiers) {
        if (index >= 0 && CurrentCommentary())
            Guarded([this, index] { LoadEntryTextByNum(index, true); });
    });
    connect(vComboEdit, &TovVirtualComboEdit::InvalidItemSelected, this,
            [this](const QString &text) { Guarded([this, &text] { SelectorTextEntered(text); }); });
    connect(vComboEdit, &TovVirtualComboEdit::MouseWheelUp, this, [this] { Guarded([this] { PreviousEntry(); }); });
    connect(vComboEdit, &TovVirtualComboEdit::MouseWheelDown, this, [this] { Guarded([this] { NextEntry(); }); });
    // The size goes into variables shared by the commentary panels, not into this one.
    // ApplyDropDownSize reads them when a panel is initialized.
    connect(vComboEdit, &TovVirtualComboEdit::DropDownUserSized, this, [](int width, int height) {
        CmtyDropDownWidth96 = width;
        CmtyDropDownHeight96 = height;
    });
    // With no row selected the field falls back to the title of the current entry. This matters
    // because most loads reset the item index to -1 and set the text themselves.
    vComboEdit->OnGetNoEntrySelectEditText = [this](QString &text) { text = CurrentEntryTitle(); };
    vComboEdit->OnGettingListItemText = [this](int index, QString &text) { SelectorRowText(index, text); };
    vComboEdit->OnGetCustomSuggestList = [this](const QStringList &list, std::vector<int> &suggest,
                                                const QString &text) {
        return SelectorSuggestions(list, suggest, text);
    };
    vComboEdit->OnDroppingDown = [this](int &scrollTo, bool &select) { SelectorDroppingDown(scrollTo, select); };
}

void TFrameCommentView::WireView()
{
    TFrameResourceView *view = FrameResourceView1;
    view->IsCommentary = true;
    view->IsEnglishStrongsIndex = false;
    view->OnClinkNewEntry = [this](int value) { Guarded([this, value] { LoadEntryTextByNum(value, true); }); };
    view->OnHoverLinkClick = [this](QObject *, const QString &clickText, bool alt) {
        if (MainFormIntf)
            MainFormIntf->HandleHoverClick(this, CurrentCommentary(), clickText, alt);
    };
    view->OnHoverLinkGetHint = [this](QObject *, const QString &clickText, bool alt, QString &hint) {
        if (MainFormIntf)
            hint = MainFormIntf->GetHoverClickHint(this, CurrentCommentary(), clickText, alt);
    };
    view->OnCustomLinkClick = [this](QObject *, bool, const QString &linkSrc, const TLXLinkElement &element,
                                     bool &done) { ViewCustomLinkClick(linkSrc, element, done); };
    view->OnShouldStopAudio = [this](QObject *) { StopOwnAudio(); };
    // A clone stays on the entry it was made for, so browsing is ignored there. Otherwise focus
    // goes back to the viewer after the step, so that the next key press browses again.
    view->OnBrowseBack = [this](QObject *) {
        if (FClonedFrame)
            return;
        Guarded([this] { PreviousEntry(); });
        FrameResourceView1->FocusViewer();
    };
    view->OnBrowseForward = [this](QObject *) {
        if (FClonedFrame)
            return;
        Guarded([this] { NextEntry(); });
        FrameResourceView1->FocusViewer();
    };
    // UpdateActionStates asks the view whether it has verse links, and that answer belongs to the
    // document now loaded. The states set during the load itself may still reflect the page before
    // it.
    view->OnAfterDocumentLoad = [this](QObject *) { UpdateActionStates(); };
}

// --- ILXViewer

bool TFrameCommentView::ContainsControl(const QWidget *control) const
{
    return control && (control == this || isAncestorOf(control));
}

void TFrameCommentView::ShowAllTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    FForcedUnhiddenTab = false;
    for (int i = 0; i < RzTabControl1->count(); ++i)
        RzTabControl1->SetTabVisibleKeepSelection(i, true);
    RzTabControl1->update();
}

void TFrameCommentView::ShowFavoriteTabs()
{
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
    // Has to come before any tab is hidden: it tries to return through the history to a tab marked
    // ShowTab, so that the selected tab is one that stays in sight.
    BackToFavoriteTab();
    bool any = false;
    for (int i = 0; i < RzTabControl1->count() && i < int(FCommentaries.size()); ++i) {
        const bool show = FCommentaries[size_t(i)]->ShowTab;
        any = any || show;
        RzTabControl1->SetTabVisibleKeepSelection(i, show);
    }
    // If no module is marked ShowTab, the tab bar would end up empty. The first tab is then kept
    // visible, and the flag remembers that it is shown for this reason only; ShowAllTabs resets
    // it.
    FForcedUnhiddenTab = !any && RzTabControl1->count() > 0;
    if (FForcedUnhiddenTab)
        RzTabControl1->SetTabVisibleKeepSelection(0, true);
    RzTabControl1->update();
}

void TFrameCommentView::InitTabHints()
{
    for (int i = 0; i < RzTabControl1->count() && i < int(FCommentaries.size()); ++i) {
        TLXCommentaryModule *module = FCommentaries[size_t(i)];
        // The qt tags make the tooltip rich text, so the title and the shortcut are escaped to
        // keep characters such as < or & from being read as markup.
        QString hint = QStringLiteral("<qt>") + EscapeHTMLText(module->Title());
        if (!module->IsReadOnly())
            hint += QStringLiteral("<br>(user editable)");
        const QString shortcut = GlobalCustomShortcuts.GetShortcutTextForModule(module, csaModule);
        if (!shortcut.isEmpty())
            hint += QStringLiteral("<br><i>") + EscapeHTMLText(shortcut) + QStringLiteral("</i>");
        RzTabControl1->setTabToolTip(i, hint + QStringLiteral("</qt>"));
    }
}

void TFrameCommentView::DoEdit()
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    // Editing needs exactly one entry in a writable module. A range, where the two entry fields
    // differ, has no single entry to open. UpdateActionStates enables the edit action by the same
    // conditions.
    if (!commentary || CommentaryModules.empty() || commentary->IsReadOnly() || FCurrentEntry < 0 ||
        FCurrentEntry != FCurrentEntryThrough)
        return;
    EditorStartEditor(commentary, FCurrentEntry);
}

void TFrameCommentView::FocusViewer()
{
    FrameResourceView1->FocusViewer();
}

TLXModuleRef TFrameCommentView::GetCurrentViewerModule() const
{
    return CurrentCommentary();
}

// --- state

TLXCommentaryModule *TFrameCommentView::CurrentCommentary() const
{
    // The tab index is used directly as an index into CommentaryModules, so tabs and that list
    // have to keep the same order. It is checked against both sizes because the two can differ for
    // a while when the modules are replaced; callers have to expect null.
    const int index = RzTabControl1->TabIndex();
    if (index < 0 || index >= int(CommentaryModules.size()) || index >= RzTabControl1->count())
        return nullptr;
    return CommentaryModules[size_t(index)];
}

QString TFrameCommentView::CurrentEntryTitle() const
{
    if (FCurrentEntry < 0)
        return {};
    // Entries count from 0 and references from 1: entries 4 through 6 give the title for verses 5
    // to 7. When both fields are equal, the single-verse form is used.
    if (FCurrentEntry < FCurrentEntryThrough)
        return VerseRefs(FCurrentEntry + 1, FCurrentEntryThrough + 1);
    return VerseRef(FCurrentEntry + 1, false);
}

bool TFrameCommentView::ShowingExpandedChapter() const
{
    // The range must span at least two verses, so a chapter of one verse does not count as
    // expanded even though it is shown whole.
    return ReferenceBible && FCurrentEntry >= 0 && FCurrentEntry < FCurrentEntryThrough &&
           ReferenceBible->VersesAreWholeChapter(FCurrentEntry + 1, FCurrentEntryThrough + 1);
}

int TFrameCommentView::Position() const
{
    return FrameResourceView1->Position();
}

bool TFrameCommentView::CanCopy() const
{
    return FrameResourceView1->SelectionExists();
}

void TFrameCommentView::SetIsClonedFrame(bool value)
{
    // Cloning goes one way. Setting true again or false on a normal panel does nothing, and false
    // on a clone throws, because the hidden tabs and tool row are not brought back.
    if (FClonedFrame) {
        if (!value)
            throw Exception(QStringLiteral("Cannot un-clone a frame"));
        return;
    }
    if (!value)
        return;
    FClonedFrame = true;
    // Tells the view as well, since it has its own flag and does not ask the panel.
    FrameResourceView1->IsInClonedFrame = true;
    // Tabs and tool row go out of sight and the view fills the panel. The view is not re-parented: a browser
    // moved between parents while it starts up can crash the web engine.
    RzTabControl1->hide();
    FToolRow->hide();
    ActionClone->setVisible(false);
    UpdateActionStates();
}

void TFrameCommentView::SetHideTitleArea(bool value)
{
    FHideTitleArea = value;
    FrameResourceView1->HideTitleArea = value;
}

QString TFrameCommentView::ScrollBookmark() const
{
    return FrameResourceView1->ScrollBookmark();
}

void TFrameCommentView::SetScrollBookmark(const QString &value)
{
    FrameResourceView1->SetScrollBookmark(value);
}

// --- tabs

void TFrameCommentView::Initialize(const TLXCommentaryModuleArray &allCommentaries)
{
    // LoadEntryTextByNum does nothing while there is no parser, so without a reference Bible
    // entries cannot be opened by their title number.
    if (ReferenceBible)
        FVerseParser = NewVerseRefStringParser(*ReferenceBible, false);
    FModuleCommentsVerseList.clear();
    FCurrentEntry = FCurrentEntryThrough = -1;
    // The list is detached before the modules are replaced. LoadSelectorList fills the selector
    // again further down if a tab is selected.
    vComboEdit->SetStringList(nullptr);
    vComboEdit->ListBoxWidth = vComboEdit->width();
    FrameResourceView1->SetViewProperties(CommentaryViewProperties);
    FUpdateList = true;
    FBackList.clear();
    FForwardList.clear();
    FrameResourceView1->SpecialSubTitle.clear();
    // Has to be set before RebuildTabs and InitTabHints, which both read the module list from this
    // member.
    FCommentaries = allCommentaries;
    FrameResourceView1->IsCommentary = true;
    FrameResourceView1->IsEnglishStrongsIndex = false;
    // The empty list means that no tab is kept visible from an earlier state, so ShowTab alone
    // decides.
    RebuildTabs({});
    InitTabHints();
    // Only the selector is filled here. FCurrentEntry is still -1, and no text appears until one
    // of the loads is called.
    if (CurrentCommentary())
        LoadSelectorList();
    // Comes after ListBoxWidth was set to the width of the field, so a size chosen by the user
    // replaces that default.
    ApplyDropDownSize();
    UpdateActionStates();
}

void TFrameCommentView::ReInitTabs(const TLXCommentaryModuleArray &allCommentaries)
{
    FModuleCommentsVerseList.clear();
    vComboEdit->SetStringList(nullptr);
    FBackList.clear();
    FForwardList.clear();
    // Only compared by address: the modules of the old list may be gone.
    std::vector<const TLXCommentaryModule *> visibleBefore;
    // Has to run before FCommentaries is replaced, because tab positions match the old list only.
    // It keeps tabs in sight that the user opened although their module is not marked ShowTab.
    for (int i = 0; i < RzTabControl1->count() && i < int(FCommentaries.size()); ++i) {
        if (RzTabControl1->isTabVisible(i))
            visibleBefore.push_back(FCommentaries[size_t(i)]);
    }
    // RebuildTabs looks modules up with binary_search, which gives wrong answers on an unsorted
    // list.
    std::sort(visibleBefore.begin(), visibleBefore.end());
    FCommentaries = allCommentaries;
    RebuildTabs(visibleBefore);

    int select = -1;
    // The module of the last load is preferred, so the user stays in the same commentary after the
    // list changes. If it is gone, the first module marked ShowTab is taken, and if there is none,
    // select stays -1 and the viewer is cleared.
    const auto last = std::find(FCommentaries.begin(), FCommentaries.end(), FLastSetModule);
    if (FLastSetModule && last != FCommentaries.end()) {
        select = int(last - FCommentaries.begin());
    } else {
        for (size_t i = 0; i < FCommentaries.size() && select < 0; ++i) {
            if (FCommentaries[i]->ShowTab)
                select = int(i);
        }
    }
    InitTabHints();
    if (select < 0) {
        FCurrentEntry = -1;
        ClearViewer();
        return;
    }
    {
        // The selection is made silently and TabChanged is called by hand afterwards. That gives
        // exactly one load, even when the wanted tab is 0, which RebuildTabs has already selected
        // and for which no change would be reported.
        const QSignalBlocker blocker(RzTabControl1);
        RzTabControl1->SetTabIndex(select);
    }
    TabChanged(select);
}

// Expects visibleBefore sorted by address. A tab is shown if its module is marked ShowTab or was
// visible before the rebuild.
void TFrameCommentView::RebuildTabs(const std::vector<const TLXCommentaryModule *> &visibleBefore)
{
    // Clearing, adding and selecting tabs could each report a change. Without the blocker
    // TabChanged could run and load text while the tabs do not yet match the modules.
    const QSignalBlocker blocker(RzTabControl1);
    RzTabControl1->ClearTabs();
    for (TLXCommentaryModule *module : FCommentaries) {
        const int index = RzTabControl1->AddModuleTab(module->ShortTitle());
        const bool wasVisible = std::binary_search(visibleBefore.begin(), visibleBefore.end(), module);
        RzTabControl1->SetTabVisibleKeepSelection(index, module->ShowTab || wasVisible);
    }
    if (RzTabControl1->count() > 0)
        RzTabControl1->SetTabIndex(0);
    UpdateTabCorrespondence();
}

void TFrameCommentView::TabChanged(int)
{
    // The step is recorded once, here. The rollback below switches recording off, since the load
    // functions would otherwise record the same change of tab a second time.
    if (FUpdateList && FCurrentEntry >= 0)
        PushHistory();
    {
        const QScopedValueRollback<bool> noHistory(FUpdateList, false);
        if (!CurrentCommentary())
            return;
        LoadSelectorList();
        // LoadModuleAndEntryByVerse0 sets this flag, because it shows its own entry right after
        // the switch. Loading the old entry first would be wasted work and would flash the wrong
        // text.
        if (FIgnoreContentLoad)
            return;
        if (FCurrentEntry >= 0) {
            // The same passage is opened in the new commentary, as a range or as a single entry.
            // The range load counts from 1, so entries 4 and 6 are passed as verses 5 and 7.
            if (FCurrentEntry < FCurrentEntryThrough)
                LoadEntryTextByVerseRange(FCurrentEntry + 1, FCurrentEntryThrough + 1, true);
            else
                LoadEntryTextByVerse0(FCurrentEntry, true);
        }
    }
    if (MainFormIntf)
        MainFormIntf->TabsChanged();
}

bool TFrameCommentView::TabIsVisible(const TLXCommentaryModule *cmty) const
{
    // The module is only compared by address and not read, so a pointer from the history may be
    // passed even if its module no longer exists.
    const auto found = std::find(FCommentaries.begin(), FCommentaries.end(), cmty);
    if (found == FCommentaries.end())
        return false;
    const int index = int(found - FCommentaries.begin());
    return index < RzTabControl1->count() && RzTabControl1->isTabVisible(index);
}

void TFrameCommentView::UpdateTabCorrespondence()
{
    if (!CurrentCommentary())
        return;
    const TColor corresponding = TabColors.RzTabsCorrespondingColor;
    const TColor inactive = TabColors.RzTabsInactiveColor;
    for (int i = 0; i < RzTabControl1->count() && i < int(FCommentaries.size()); ++i) {
        const TLXCommentaryModule *module = FCommentaries[size_t(i)];
        bool has = false;
        // With nothing loaded no tab counts as having content. For a single entry the entry itself
        // must exist; for a range, content anywhere in it is enough.
        if (FCurrentEntry >= 0)
            has = FCurrentEntry == FCurrentEntryThrough
                      ? module->DoesEntryExist(FCurrentEntry)
                      : CommentaryHasContentInRange(*module, FCurrentEntry, FCurrentEntryThrough);
        // The colour is more than decoration: NextTab reads it back to find the tabs that have
        // text for the current passage. Changing how it is set changes where NextTab stops.
        RzTabControl1->SetTabColor(i, has ? corresponding : inactive);
        const bool icon = UserTabIcon && GlobalTabIconSet && !module->IsReadOnly();
        RzTabControl1->setTabIcon(i, icon ? GlobalIcon(GlobalTabIconSet, 0) : QIcon());
    }
    // The icon is 11 pixels at 96 dpi and grows with the screen. Integer division rounds down, so
    // 144 dpi gives 11 * 144 / 96 = 16.
    const int iconSize = 11 * CurrentPixelsPerInch() / 96;
    RzTabControl1->setIconSize(QSize(iconSize, iconSize));
    RzTabControl1->update();
}

// Walks the tabs in a circle to the next one that is visible and has the colour for existing
// content. With four tabs and a start at 3, going forward tries 0, 1 and 2 and stops on coming
// back to 3, leaving the selection as it was.
void TFrameCommentView::NextTab(bool reverse)
{
    const int start = RzTabControl1->TabIndex();
    const int count = RzTabControl1->count();
    if (start < 0 || count == 0)
        return;
    const TColor corresponding = TabColors.RzTabsCorrespondingColor;
    int index = start;
    for (int steps = 0; steps < count; ++steps) {
        index = reverse ? (index == 0 ? count - 1 : index - 1) : (index + 1 == count ? 0 : index + 1);
        if (index == start)
            return;
        if (RzTabControl1->isTabVisible(index) && RzTabControl1->TabColor(index) == corresponding) {
            // Signals are not blocked here, so the tab bar's change signal leads to TabChanged,
            // which loads the passage.
            RzTabControl1->SetTabIndex(index);
            return;
        }
    }
}

void TFrameCommentView::BackToFavoriteTab()
{
    const TLXCommentaryModule *current = CurrentCommentary();
    if (current && current->ShowTab)
        return;
    for (size_t i = 0; i < FBackList.size(); ++i) {
        const TLXCommentaryModule *module = FBackList[i].Module;
        // The history can hold modules that have since been removed. The address has to be found
        // in CommentaryModules before ShowTab may be read, so the order of the two conditions
        // matters.
        if (std::find(CommentaryModules.begin(), CommentaryModules.end(), module) != CommentaryModules.end() &&
            module->ShowTab) {
            // The position in the back list is the number GoBack expects. The search starts at 0
            // and stops at the first match, so at most one jump is made.
            GoBack(int(i));
            return;
        }
    }
}

void TFrameCommentView::BackToPreviousVisibleTab()
{
    const TLXCommentaryModule *current = CurrentCommentary();
    for (size_t i = 0; i < FBackList.size(); ++i) {
        const TLXCommentaryModule *module = FBackList[i].Module;
        // Steps of the current module are passed over, since going back to them would not change
        // the tab. TabIsVisible also answers false for a module that is no longer in the list.
        if (module != current && TabIsVisible(module)) {
            GoBack(int(i));
            return;
        }
    }
}

// --- loads

void TFrameCommentView::WantShowRule(bool wantShow)
{
    // Only the panel that the main form regards as its commentary panel brings itself into view.
    // Other panels ignore the request and load quietly.
    if (wantShow && MainFormIntf && MainFormIntf->FrameComment() == this)
        MainFormIntf->ShowCommentary();
}

// Takes a verse index from 0, or -1 for no entry. An index outside the range returns before
// anything is touched, so the display, the audio and the history stay as they are.
void TFrameCommentView::LoadEntryTextByVerse0(int vNum0base, bool wantShow)
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary || vNum0base < -1 || vNum0base >= VerseCount())
        return;
    FLastSetModule = commentary;
    FModuleCommentsVerseList.clear();
    vComboEdit->SetItemIndex(-1);
    StopOwnAudio();
    WantShowRule(wantShow);
    // Has to happen before the entry fields change, otherwise the place being left would be lost
    // and the history would record the new one.
    if (FUpdateList)
        PushHistory();
    FCurrentEntry = FCurrentEntryThrough = FLastEntryNonRangeSet = vNum0base;
    SetSelectorText(CurrentEntryTitle());
    ShowSingleEntry(0, 0);
}

// Opens an entry by its position in EntryTitles. The title is parsed as a verse reference and the
// first verse of its first range becomes the entry: if title 3 begins at verse 26, FCurrentEntry
// becomes 25.
void TFrameCommentView::LoadEntryTextByNum(int value, bool wantShow)
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    // Entry numbers come from page links: one outside the titles names nothing.
    if (!commentary || value < 0 || value >= commentary->EntryTitles().size() || !FVerseParser)
        return;
    StopOwnAudio();
    FLastSetModule = commentary;
    vComboEdit->SetItemIndex(-1);
    WantShowRule(wantShow);
    const TVerseRangeList ranges = FVerseParser->ParseString(commentary->EntryTitles().at(value), true, true);
    // A title that gives no usable verse leaves the text on show and the history alone. Recording
    // happens inside this branch for that reason, so a failed attempt adds no step.
    if (!ranges.empty() && ranges.front().First >= 1 && ranges.front().First <= VerseCount()) {
        if (FUpdateList)
            PushHistory();
        // The row is known here, so it stays selected, whereas the loads by verse leave the
        // selector at -1 and write the title into it as text.
        vComboEdit->SetItemIndex(value);
        FCurrentEntry = FCurrentEntryThrough = FLastEntryNonRangeSet = ranges.front().First - 1;
        ShowSingleEntry(0, 0);
    }
    // ShowSingleEntry has already done these updates when the title could be parsed. They are
    // repeated for the other case, in which nothing was shown.
    UpdateTabCorrespondence();
    UpdateCaptions();
    UpdateActionStates();
}

// Both verses count from 1 and both are included, unlike LoadEntryTextByVerse0. A reversed or too
// large range is refused before any state changes. FLastEntryNonRangeSet is left alone, so it
// still names the last single entry.
void TFrameCommentView::LoadEntryTextByVerseRange(int firstVerse, int lastVerse, bool wantShow)
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary || firstVerse < 1 || lastVerse > VerseCount() || firstVerse > lastVerse)
        return;
    FLastSetModule = commentary;
    FModuleCommentsVerseList.clear();
    vComboEdit->SetItemIndex(-1);
    StopOwnAudio();
    WantShowRule(wantShow);
    if (FUpdateList)
        PushHistory();
    ShowVerseRange(firstVerse, lastVerse);
}

// Selects a module and opens a passage in it. Indexes count from 0, and a negative
// throughVerseIndex0 means a single entry. The bounds are checked first, so that a bad call does
// not leave the tab switched without matching text.
void TFrameCommentView::LoadModuleAndEntryByVerse0(int mNum, int verseIndex0, bool force, int highLightVerseLow,
                                                   int highLightVerseHi, int throughVerseIndex0, bool wantShow)
{
    if (mNum < 0 || mNum >= int(CommentaryModules.size()) || mNum >= RzTabControl1->count() || verseIndex0 < -1 ||
        verseIndex0 >= VerseCount() || throughVerseIndex0 >= VerseCount())
        return;
    FModuleCommentsVerseList.clear();
    vComboEdit->SetItemIndex(-1);
    StopOwnAudio();
    WantShowRule(wantShow);
    if (FUpdateList)
        PushHistory();
    if (force || mNum != RzTabControl1->TabIndex()) {
        // Keeps TabChanged from loading the previous passage in the new module. It still fills the
        // selector list, and the flag returns to its old value at the end of this block, before
        // the wanted entry is shown.
        const QScopedValueRollback<bool> ignoreContent(FIgnoreContentLoad, true);
        FrameResourceView1->ClearViewer();
        RzTabControl1->SetTabVisibleKeepSelection(mNum, true);
        // With force the tab may be selected already. Selecting it again would then report no
        // change, so TabChanged is called directly to refresh the selector.
        if (RzTabControl1->TabIndex() == mNum)
            TabChanged(mNum);
        else
            RzTabControl1->SetTabIndex(mNum);
    }
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (!commentary)
        return;
    FLastSetModule = commentary;
    FLastEntryNonRangeSet = verseIndex0;
    // Start 4 with through 9 shows verses 5 to 10. A through index equal to the start falls to the
    // single entry below, which is also the only path that passes on the highlight verses.
    if (throughVerseIndex0 >= 0 && throughVerseIndex0 != verseIndex0) {
        if (verseIndex0 >= 0 && verseIndex0 < throughVerseIndex0)
            ShowVerseRange(verseIndex0 + 1, throughVerseIndex0 + 1);
        return;
    }
    FCurrentEntry = FCurrentEntryThrough = verseIndex0;
    SetSelectorText(CurrentEntryTitle());
    ShowSingleEntry(highLightVerseLow, highLightVerseHi);
}

// Shows the entry in FCurrentEntry. The callers have already made sure that a commentary is
// selected, as the pointer is not checked here, and have set the entry fields and the selector
// text.
void TFrameCommentView::ShowSingleEntry(int hiLightVerseLow, int hiLightVerseHi)
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    const int index = FCurrentEntry;
    const bool exists = commentary->DoesEntryExist(index);
    QString subTitle;
    // The edit link is offered only where a writable module has no entry yet for a real verse. The
    // number in the link is the index from 0.
    if (!commentary->IsReadOnly() && index >= 0 && !exists)
        subTitle = QStringLiteral("<a href=\"editc:%1\">Edit this comment</a>").arg(index);
    // When the module has nothing on this verse, links lead to the nearest entries before and
    // after it. A clone gets none, because it is not meant to move to another entry.
    if (!exists && !FClonedFrame) {
        if (!subTitle.isEmpty())
            subTitle += QStringLiteral("<br>");
        subTitle += NeighbourLinks();
    }
    FrameResourceView1->SpecialSubTitle = subTitle;
    // UpdateActionStates, called at the end, reads this to decide whether there is something to
    // clear, so it has to be set before that call.
    FContentExists = exists;
    QString heading;
    if (index >= 0 && ReferenceBible)
        heading = QStringLiteral("<a href=\"%1bible/%2\">%3</a>")
                      .arg(LinkPrefix, EscapeHTMLText(LinkVerseRefs(index + 1, *ReferenceBible)),
                           EscapeHTMLText(VerseRef(index + 1, true)));
    QString text = TextOrDamageExplanation([&] { return commentary->GetEntryText(index); });
    UpgradeLegacyLinks(text, commentary);
    FrameResourceView1->LoadResourceText(text, EscapeHTMLText(commentary->Title()) + QStringLiteral("<br>") + heading,
                                         commentary->EntryTitles(), hiLightVerseLow, hiLightVerseHi,
                                         commentary->AssetPath(), commentary);
    FrameResourceView1->CurrentModule = commentary;
    UpdateTabCorrespondence();
    UpdateCaptions();
    UpdateActionStates();
}

QString TFrameCommentView::NeighbourLinks() const
{
    const TLXCommentaryModule *commentary = CurrentCommentary();
    if (!ReferenceBible)
        return {};
    const auto link = [commentary](const QString &label, int found) {
        // Passing several values to one arg call replaces them in a single pass. With chained
        // calls, a percent sign and digit inside a module title could be taken for a placeholder.
        const QString target =
            QStringLiteral("%1cmty+%2/%3")
                .arg(LinkPrefix, commentary->ShortTitle(), LinkVerseRefs(found + 1, *ReferenceBible));
        return QStringLiteral("%1: <a href=\"%2\">%3</a><br>")
            .arg(label, EscapeHTMLText(target),
                 EscapeHTMLText(QStringLiteral("Cmt. on ") + VerseRef(found + 1, false)));
    };
    QString links;
    // Searches outward and stops at the first entry found, going down here and up below. The
    // bounds keep both loops inside the Bible: with 100 verses and entry 150 the downward search
    // starts at 99, not 149. From entry -1 only the upward search runs, starting at 0.
    for (int index = std::min(FCurrentEntry - 1, VerseCount() - 1); index >= 0; --index) {
        if (commentary->DoesEntryExist(index)) {
            links += link(QStringLiteral("Preceding in this commentary"), index);
            break;
        }
    }
    for (int index = std::max(FCurrentEntry + 1, 0); index < VerseCount(); ++index) {
        if (commentary->DoesEntryExist(index)) {
            links += link(QStringLiteral("Next in this commentary"), index);
            break;
        }
    }
    return links;
}

// Takes verses counted from 1, already checked by the caller, and stores them as indexes from 0.
// For 5 to 7 the entry fields become 4 and 6.
void TFrameCommentView::ShowVerseRange(int first, int last)
{
    TLXCommentaryModule *commentary = CurrentCommentary();
    vComboEdit->SetItemIndex(-1);
    FCurrentEntry = first - 1;
    FCurrentEntryThrough = last - 1;
    SetSelectorText(CurrentEntryTitle());
    FrameResourceView1->SpecialSubTitle.clear();
    int32_t count = 0;
    QString text = TextOrDamageExplanation([&] { return GetCombinedCommentaryText(first, last, *commentary, count); });
    QString note;
    int32_t firstBook = 0, firstChapter = 0, firstVerse = 0, lastBook = 0, lastChapter = 0, lastVerse = 0;
    if (ReferenceBible) {
        ReferenceBible->GetReference(first, firstBook, firstChapter, firstVerse);
        ReferenceBible->GetReference(last, lastBook, lastChapter, lastVerse);
    }
    // Without a reference Bible the numbers stay 0, so the test for verse 1 fails first and the
    // pointer is not used. The chapter note has priority over the count: a range from verse 1 to
    // the chapter's last verse gets it however many entries were found.
    if (firstVerse == 1 && firstBook == lastBook && firstChapter == lastChapter && firstBook > 0 &&
        lastVerse == ReferenceBible->GetMaxVerse(lastBook, lastChapter))
        note = QStringLiteral("(Showing all text from chapter.)");
    else if (count >= 2)
        note = QStringLiteral("(Multiple entries.)");
    else if (count == 1)
        note = QStringLiteral("(One entry in this verse range.)");
    const QString heading =
        QStringLiteral("<a href=\"%1bible/%2\">%3</a> <span style=\"font-weight:normal\">%4</span>")
            .arg(LinkPrefix, EscapeHTMLText(ReferenceBible ? LinkVerseRefs(first, last, *ReferenceBible) : QString()),
                 EscapeHTMLText(VerseRefs(first, last)), note);
    // Decides from the number of entries found, not from the text, since an empty result is
    // replaced by a sentence that would otherwise look like content.
    FContentExists = count > 0;
    if (count == 0)
        text =
            QStringLiteral("No ") + EscapeHTMLText(commentary->ShortTitle()) + QStringLiteral(" text on these verses.");
    UpgradeLegacyLinks(text, commentary);
    FrameResourceView1->LoadResourceText(text, EscapeHTMLText(commentary->Title()) + QStringLiteral("<br>") + heading,
                                         commentary->EntryTitles(), 0, 0, commentary->AssetPath(), commentary);
    FrameResourceView1->CurrentModule = commentary;
    UpdateTabCorrespondence();
    UpdateCaptions();
    UpdateActionStates();
}

void TFrameCommentView::ClearViewer()
{
    StopOwnAudio();
    // Reset before the captions are updated, so that they say no entry is loaded and the edit
    // actions are switched off.
    FCurrentEntry = -1;
    FrameResourceView1->ClearViewer();
    UpdateCaptions();
    UpdateActionStates();
}

void TFrameCommentView::Reload()
{
    // A queued reload that has not run yet becomes unnecessary, and clearing the flag makes it do
    // nothing when its turn comes.
    FPendingReload = false;
    TLXCommentaryModule *commentary = CurrentCommentary();
    if (FCommentaries.empty() || !commentary) {
        FrameResourceView1->SetViewProperties(CommentaryViewProperties);
        return;
    }
    {
        // Showing the same passage again is not a step of the user, so the loads below must not
        // add it to the history.
        const QScopedValueRollback<bool> noHistory(FUpdateList, false);
        FrameResourceView1->CoverForReload();
        // Has to be read before the load replaces the page; it is used to scroll back afterwards.
        const int position = FrameResourceView1->Position();
        FModuleCommentsVerseList.clear();
        FrameResourceView1->SetViewProperties(CommentaryViewProperties);
        const int first = FCurrentEntry;
        const int last = FCurrentEntryThrough;
        // The passage is kept in the two locals. If the load refuses it, for example because the
        // reference Bible now has fewer verses, the panel counts as empty instead of naming an
        // entry it does not show.
        FCurrentEntry = FCurrentEntryThrough = -1;
        if (first < 0) {
            // Nothing was shown (or it was cleared): there is no entry to show again.
            FrameResourceView1->ClearViewer();
        } else if (first < last) {
            LoadEntryTextByVerseRange(first + 1, last + 1, false);
        } else {
            LoadEntryTextByVerse0(first, false);
        }
        // The old scroll position makes sense only if text comes back. When the first verse has no
        // entry of its own, the page is left where the load put it.
        if (first >= 0 && commentary->DoesEntryExist(first))
            FrameResourceView1->SetPosition(position, false);
    }
    LoadSelectorList();
}

void TFrameCommentView::QueueReload()
{
    // Several requests made before the event loop runs again are merged: three style changes in a
    // row lead to one reload.
    if (FPendingReload)
        return;
    FPendingReload = true;
    // The panel is the context object of the call, so Qt drops it if the panel is destroyed before
    // the event is delivered.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reload may have been called directly in the meantime, which clears the flag, and
            // doing it again would only cost time.
            if (FPendingReload)
                Reload();
        },
        Qt::QueuedConnection);
}

// --- captions and action states

void TFrameCommentView::UpdateCaptions()
{
    const TLXCommentaryModule *commentary = CurrentCommentary();
    QString caption;
    if (!commentary)
        caption = QStringLiteral("Clone Commentary Panel");
    else if (FCurrentEntry < 0)
        caption = commentary->ShortTitle() + QStringLiteral(": [Entry not loaded]");
    else
        caption = commentary->ShortTitle() + QStringLiteral(": ") + CurrentEntryTitle();
    if (MainFormIntf)
        MainFormIntf->SetDockingCaption(this, caption);
    // For a range only the first verse is named, while the docking caption gives the whole range.
    // Without an entry, dots stand in for the reference.
    const QString reference = FCurrentEntry >= 0 ? VerseRef(FCurrentEntry + 1, false) : QStringLiteral("...");
    ActionVerseGuide->setText(QStringLiteral("Verse Guide for %1").arg(reference));
    ActionVerseGuide->setToolTip(QStringLiteral("Open Verse Guide for %1").arg(reference));
}

void TFrameCommentView::UpdateActionStates()
{
    // A clone may carry history lists but cannot move through them, so both actions stay disabled
    // there.
    const bool back = !FBackList.empty() && !FClonedFrame;
    const bool forward = !FForwardList.empty() && !FClonedFrame;
    ActionBack->setEnabled(back);
    ActionForward->setEnabled(forward);
    // The icons are changed along with the state, with separate pictures for enabled and disabled.
    // Without a loaded icon set the actions keep what they have.
    if (GlobalIconSet) {
        ActionBack->setIcon(GlobalIcon(GlobalIconSet, back ? 53 : 75));
        ActionForward->setIcon(GlobalIcon(GlobalIconSet, forward ? 54 : 76));
    }
    const TLXCommentaryModule *commentary = CurrentCommentary();
    ActionLoadAllReferencedVerses->setEnabled(FrameResourceView1->HasVerseLinks());
    ActionQuickSearchCommentary->setEnabled(commentary != nullptr);
    ActionExpandToChapter->setChecked(ShowingExpandedChapter());
    const bool editable = commentary && !CommentaryModules.empty() && !commentary->IsReadOnly() && FCurrentEntry >= 0 &&
                          FCurrentEntry == FCurrentEntryThrough;
    ActionEditEntry->setEnabled(editable);
    // Clearing needs everything that editing needs and also an existing entry, whereas editing is
    // allowed on a verse without one, since that is how a new entry is begun.
    ActionClearEntry->setEnabled(editable && FContentExists);
    UpdateHistoryMenus();
    UpdateCommandStates();
}

void TFrameCommentView::StopOwnAudio()
{
    FLinkedVerseAudio->Stop();
}

// --- framework notifications

void TFrameCommentView::ScaleChanged(int m, int d)
{
    TovDPIAwareFrame_Base::ScaleChanged(m, d);
    RescaleOwnedImageLists(this, m, d);
    RzTabControl1->updateGeometry();
}

void TFrameCommentView::HighContrastChanged()
{
    TovDPIAwareFrame_Base::HighContrastChanged();
    // Runs at once, since the colours of the page depend on the contrast mode. A style change, in
    // contrast, is queued by changeEvent, because such events can arrive several at a time and in
    // the middle of other work.
    Reload();
}

void TFrameCommentView::changeEvent(QEvent *event)
{
    TovDPIAwareFrame_Base::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        QueueReload();
}

void TFrameCommentView::showEvent(QShowEvent *event)
{
    TovDPIAwareFrame_Base::showEvent(event);
    vComboEdit->setAcceptDrops(true);
}

// --- operations passed to the view

void TFrameCommentView::CancelLoading(bool wait)
{
    FrameResourceView1->CancelBuildingSource(wait);
}

void TFrameCommentView::SetHighlightData(const TLXSearchKeysData &skd)
{
    FrameResourceView1->SetResultHighlightData(skd);
}

void TFrameCommentView::ClearHighlightDataAfterLoad()
{
    FrameResourceView1->ClearHighlightDataAfterLoad();
}

void TFrameCommentView::PositionToNamedAnchor(const QString &anchor)
{
    FrameResourceView1->PositionToNamedAnchor(anchor);
}

// The second argument is ignored, and each call starts a new search with FindFirst.
bool TFrameCommentView::Find(const QString &findString, bool)
{
    return FrameResourceView1->FindFirst(findString);
}

QString TFrameCommentView::SelectedText()
{
    return FrameResourceView1->SelText();
}

bool TFrameCommentView::HTMLFocused()
{
    return FrameResourceView1->ViewerFocused();
}

void TFrameCommentView::FocusSelector()
{
    vComboEdit->setFocus();
    // setFocus may have no effect, for example in a clone, where the tool row is hidden. The list
    // is then not opened, as it would drop down from a field that cannot be used.
    if (vComboEdit->hasFocus())
        vComboEdit->DoDropDownClick();
}

void TFrameCommentView::PrintDisplayedHTML()
{
    // Checked first so that the user gets a plain message rather than a print attempt that cannot
    // succeed.
    if (NoPrinterInstalled()) {
        TovMessageBoxRequest request;
        request.Icon = QMessageBox::Information;
        request.Caption = QApplication::applicationName();
        request.Text = QStringLiteral("No printers installed.");
        request.Buttons = QMessageBox::Ok;
        ovMessageBox(this, request);
        return;
    }
    FrameResourceView1->Print();
}

void TFrameCommentView::Guarded(const std::function<void()> &action)
{
    // A module being rewritten cannot be read for a moment: the user learns it, the panel stays as it was.
    PanelGuarded(this, action);
}

void TFrameCommentView::ApplyDropDownSize()
{
    // Zero or less means that no size was stored. Width and height are tested separately, so one
    // can keep its default, 225 for the height, while the other is replaced.
    if (CmtyDropDownWidth96 > 0)
        vComboEdit->ListBoxWidth = CmtyDropDownWidth96;
    if (CmtyDropDownHeight96 > 0)
        vComboEdit->ListBoxHeight = CmtyDropDownHeight96;
}
