// The preferences dialog's frame: the page tree over the pages, the page title and notes, showing, the buttons and
// closing.
#include "shell/prefs/lxDlg_Prefs.h"

#include "contracts/ShellGlobals.h"
#include "contracts/lxIntf_MainForm.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "shell/prefs/lxDlg_Prefs_PanelProps.h"
#include "shell/prefs/lxForm_PrefsSaveLoad.h"
#include "uikit/lxColorComboBox.h"
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovFormState.h"
#include "uikit/ovShortcutList.h"
#include "uikit/ovStyleSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

namespace {

// The key under which Execute restores and saves the dialog's form state; both calls must use the
// same one, or the saved state is not found again.
const QString FormStateSection = QStringLiteral("PrefsDlg");

// A QPointer goes null by itself when the dialog is deleted along with its owner, so
// GetPrefsDialog then builds a new one instead of returning a dangling pointer.
QPointer<TDlgPrefs> &PrefsDialog()
{
    static QPointer<TDlgPrefs> dialog;
    return dialog;
}

// Also a QPointer: if the window dies before a dialog is made, the dialog is built with a null
// owner rather than a dead one.
QPointer<QWidget> &PrefsOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

} // namespace

// One shared set, returned by reference so that the caller can fill it in. Calling an unset
// std::function throws, which is why the methods here test InitShortcutEditor before using it.
TDlgPrefsHooks &TDlgPrefs::Hooks()
{
    static TDlgPrefsHooks hooks;
    return hooks;
}

// Builds the frame first and the pages last: AddPage needs PageControl, and the page tree needs
// TreeView1 and the three per-page vectors. The settings are not loaded here but in
// PrepareForShow, at each opening.
TDlgPrefs::TDlgPrefs(TDlgPrefs_PanelProps *panelProps, QWidget *owner) : TovDlg_Base(owner), FPanelProps(panelProps)
{
    setObjectName(QStringLiteral("DlgPrefs"));
    setWindowTitle(QStringLiteral("Lectrix Preferences and Settings"));
    setMinimumSize(640, 520);
    resize(860, 640);

    auto *body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setItemsExpandable(false);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setFixedWidth(200);
    body->addWidget(TreeView1);
    auto *right = new QVBoxLayout;
    LabelSettingsPage = new TovHeadingLabel(QStringLiteral(" "), this);
    LabelSettingsPage->setObjectName(QStringLiteral("LabelSettingsPage"));
    QFont titleFont = LabelSettingsPage->font();
    titleFont.setPixelSize(15);
    LabelSettingsPage->setFont(titleFont);
    right->addWidget(LabelSettingsPage);
    LabelHighContrastModeWarning = new QLabel(
        QStringLiteral("Many of these settings are ignored when the desktop is in High Contrast Mode."), this);
    QFont bold = LabelHighContrastModeWarning->font();
    bold.setBold(true);
    LabelHighContrastModeWarning->setFont(bold);
    LabelHighContrastModeWarning->hide();
    right->addWidget(LabelHighContrastModeWarning);
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    right->addWidget(PageControl, 1);
    LabelColorModeInfo = new QLabel(this);
    LabelColorModeInfo->setObjectName(QStringLiteral("LabelColorModeInfo"));
    right->addWidget(LabelColorModeInfo);
    body->addLayout(right, 1);
    ContentLayout()->addLayout(body, 1);

    // Bottom row: Apply and "Save or Load Settings..." before OK, Cancel and Help.
    ButtonApply = new QPushButton(QStringLiteral("&Apply"), PanelBottomButtons);
    ButtonApply->setObjectName(QStringLiteral("ButtonApply"));
    ButtonSaveLoad = new QPushButton(QStringLiteral("Save or Load Settings..."), PanelBottomButtons);
    ButtonSaveLoad->setObjectName(QStringLiteral("ButtonSaveLoad"));
    // Both buttons go in at index 0, so the one inserted last ends up first: Apply pushes "Save or
    // Load Settings..." to second place.
    PanelBottomButtons->ButtonLayout()->insertWidget(0, ButtonSaveLoad);
    PanelBottomButtons->ButtonLayout()->insertWidget(0, ButtonApply);
    // At first neither Enter nor Escape closes the window.
    SetDefaultButton(nullptr);
    SetCancelButton(nullptr);
    // The signal covers the whole application, so FocusMoved has to sort out moves that end in
    // other windows.
    connect(qApp, &QApplication::focusChanged, this, &TDlgPrefs::FocusMoved);
    // Drops the connections these buttons already have to this dialog, so that OK goes through
    // OkClick alone and can leave the dialog open. This must come before the connects below, or it
    // would remove them too.
    disconnect(OKBtn, nullptr, this, nullptr);
    disconnect(CancelBtn, nullptr, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, &TDlgPrefs::OkClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        // Cancel settles the edited locations by dropping them; with the flag still set, Closing
        // would ask whether to save them.
        ModulePathsModified = false;
        SetModalResult(mrCancel);
    });
    connect(ButtonApply, &QPushButton::clicked, this, [this] { ApplyChanges(); });
    connect(ButtonSaveLoad, &QPushButton::clicked, this, &TDlgPrefs::SaveLoadClick);

    // Sized before BuildPageTree, because AddPage and the tree loop write to these vectors by page
    // number and never grow them.
    FPageNodes.assign(ppPageCount, nullptr);
    FPageCaptions.assign(ppPageCount, QString());
    FPageHelp.assign(ppPageCount, 0);
    BuildPageTree();
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!FIgnoreTabChange && item)
            ActivatePage(static_cast<TPrefsPage>(item->data(0, Qt::UserRole).toInt()));
    });
    // A page number here is a request for the next opening; ppPageCount means that none is
    // pending.
    FActivePageOnShow = ppFontsColors;
    if (FPanelProps)
        connect(FPanelProps, &TDlgPrefs_PanelProps::Applied, this, &TDlgPrefs::ApplyPanelPropChanges);
}

TDlgPrefs::~TDlgPrefs() = default;

// Returns the scroll area with its inner widget already set, which PrefsPageLayout relies on.
// Caption and help context are kept by page number for the title and for ActivatePage.
QScrollArea *TDlgPrefs::AddPage(TPrefsPage page, const QString &caption, int helpContext)
{
    auto *scroll = new QScrollArea(PageControl);
    scroll->setObjectName(QStringLiteral("Page%1").arg(int(page)));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget(scroll);
    scroll->setWidget(inner);
    // An index past the end appends, and inserting in the middle moves later pages up. Page 4
    // added to a stack of two lands at index 2, and adding pages 2 and 3 then pushes it to 4. The
    // numbers therefore agree once every page is in.
    PageControl->insertWidget(int(page), scroll);
    FPageCaptions[page] = caption;
    FPageHelp[page] = helpContext;
    return scroll;
}

void TDlgPrefs::BuildPageTree()
{
    // Pages are built in tree order so that the stack index is the page number.
    BuildFontsColorsPage();
    BuildLinkPages();
    BuildTabAppearancePage();
    BuildVisibleTabsPage();
    BuildMarginLinksPage();
    BuildVerseWidgetsPage();
    BuildVerseListDefaultsPage();
    BuildAdditionalOptionsPage();
    BuildVerseLinksPage();
    BuildStudyClickPage();
    BuildSyncOptionsPage();
    BuildLayoutOptionsPage();
    BuildMiscOptionsPage();
    BuildAbbreviationsAndShortcutPages();
    BuildModuleLocationsPage();
    struct TNode
    {
        TPrefsPage Page;
        TPrefsPage Parent;
        const char *Text;
    };
    // A parent must stand before its children, since the loop looks it up in FPageNodes.
    // ppPageCount as the parent makes a top-level node. A null Text takes the page's caption; a
    // given Text changes the tree only, as the title is made from FPageCaptions.
    const TNode nodes[] = {
        {ppFontsColors, ppPageCount, nullptr},
        {ppLibraryTabs, ppPageCount, nullptr},
        {ppTabAppearance, ppLibraryTabs, nullptr},
        {ppVisibleTabs, ppLibraryTabs, nullptr},
        {ppBibleVersePanels, ppPageCount, "Bible and Verse Panels"},
        {ppMarginLinks, ppBibleVersePanels, nullptr},
        {ppVerseWidgets, ppBibleVersePanels, nullptr},
        {ppVerseListDefaults, ppBibleVersePanels, nullptr},
        {ppAdditionalOptions, ppBibleVersePanels, nullptr},
        {ppVerseLinks, ppPageCount, nullptr},
        {ppStudyClick, ppPageCount, nullptr},
        {ppSyncOptions, ppPageCount, nullptr},
        {ppLayoutOptions, ppPageCount, nullptr},
        {ppMiscOptions, ppPageCount, nullptr},
        {ppBookAbbreviations, ppPageCount, nullptr},
        {ppModuleShortcuts, ppPageCount, nullptr},
        {ppModuleFileLocations, ppPageCount, nullptr},
    };
    for (const TNode &node : nodes) {
        const QString text = node.Text ? QString::fromLatin1(node.Text) : FPageCaptions[node.Page];
        QTreeWidgetItem *item = node.Parent == ppPageCount ? new QTreeWidgetItem(TreeView1, {text})
                                                           : new QTreeWidgetItem(FPageNodes[node.Parent], {text});
        // The page number travels with the item; the tree's change handler and UpdatePageTitle
        // read it back.
        item->setData(0, Qt::UserRole, int(node.Page));
        FPageNodes[node.Page] = item;
    }
    // The user cannot expand nodes (setItemsExpandable is off), so child pages would stay out of
    // reach if they were not opened here.
    TreeView1->expandAll();
    // Runs after all the pages are built, so that their boxes are found; a box made later would
    // need the wheel filter installed separately.
    for (QComboBox *box : findChildren<QComboBox *>())
        box->installEventFilter(this);
    for (QAbstractSpinBox *box : findChildren<QAbstractSpinBox *>())
        box->installEventFilter(this);
}

// A number outside the pages, ppPageCount included, is ignored.
void TDlgPrefs::OpenPage(TPrefsPage page)
{
    if (page < 0 || page >= ppPageCount)
        return;
    if (!isVisible()) {
        // Execute picks this up; a later request before the opening replaces an earlier one.
        FActivePageOnShow = page;
        return;
    }
    // Keeps the tree's change signal from activating the page as well. The direct call below is
    // needed because no signal comes when the item is already the current one.
    FIgnoreTabChange = true;
    FActivePageOnShow = ppPageCount;
    TreeView1->setCurrentItem(FPageNodes[page]);
    ActivatePage(page);
    FIgnoreTabChange = false;
}

// The callers set the tree's current item first, because the title is made from it. The stack must
// change before UpdatePageTitle, which asks ActivePage which notes to show.
void TDlgPrefs::ActivatePage(TPrefsPage page)
{
    PageControl->setCurrentIndex(int(page));
    SetHelpContext(FPageHelp[page]);
    UpdatePageTitle();
    Q_EMIT PageActivated(page);
}

TPrefsPage TDlgPrefs::ActivePage() const
{
    const int index = PageControl->currentIndex();
    // The stack's index is -1 while it holds no page.
    return index < 0 ? ppPageCount : static_cast<TPrefsPage>(index);
}

QString TDlgPrefs::PageTitle() const
{
    return LabelSettingsPage->text();
}

QString TDlgPrefs::ColorModeNote() const
{
    return LabelColorModeInfo->text();
}

bool TDlgPrefs::ColorModeNoteVisible() const
{
    // Asks for the label's own hidden state; isVisible would also be false whenever the dialog
    // itself is not showing.
    return !LabelColorModeInfo->isHidden();
}

void TDlgPrefs::UpdatePageTitle()
{
    QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node) {
        LabelSettingsPage->setText(QStringLiteral(" "));
        return;
    }
    QString title;
    // Walks from the node up to its root and puts each caption in front, so a child page reads as
    // the parent's caption, a colon, then its own.
    for (QTreeWidgetItem *each = node; each; each = each->parent()) {
        const QString caption = FPageCaptions[each->data(0, Qt::UserRole).toInt()];
        title = title.isEmpty() ? caption : caption + QStringLiteral(": ") + title;
    }
    LabelSettingsPage->setText(title);
    const TPrefsPage page = ActivePage();
    const bool colorPage = page == ppFontsColors || page == ppTabAppearance;
    LabelHighContrastModeWarning->setVisible(HighContrast() && colorPage);
    LabelColorModeInfo->setText(
        QStringLiteral("Color settings apply to the current color mode ") +
        (CurrentColorStyle == cpsDark ? QStringLiteral("(Dark).") : QStringLiteral("(Light).")));
    // The additional options page has a colour box too, so it gets this note, though not the high
    // contrast warning.
    LabelColorModeInfo->setVisible(colorPage || page == ppAdditionalOptions);
}

// Brings the dialog up to date before each modal run. Closing is its counterpart: it releases the
// shortcut editor and puts the copied shortcuts back.
void TDlgPrefs::PrepareForShow()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A local object restores the cursor on every way out, an exception included.
    struct TRestoreCursor
    {
        ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;
    // An empty stored text leaves the custom colours as they are.
    if (const QString colors = MainFormIntf->CustomColorsCommaText(); !colors.isEmpty())
        CustomColorsFromCommaText(colors);
    // Both writes come before UpdateChoices, which loads the controls from the settings.
    MainFormIntf->SettingsWriteBibleMarginLinks();
    MainFormIntf->SettingsWriteVisibleTabs();
    UpdateRefSetTabsOnApply = false;
    UpdateRefSetLinksOnApply = false;
    // The page edits the global manager; the copy is what survives unless Apply or OK takes the edits.
    FGlobalCustomShortcutsCopy = std::make_unique<TlxCustomShortcutManager>();
    FGlobalCustomShortcutsCopy->Assign(GlobalCustomShortcuts);
    if (!FApplicationShortcutListBuilt) {
        // Set before the attempt, so a failed build is not repeated at the next opening; the list
        // then stays null, which the editor hook accepts.
        FApplicationShortcutListBuilt = true;
        try {
            FApplicationShortcutList = MainFormIntf->GetNewCompleteShortcutList(true, false);
        } catch (const std::exception &) {
            FApplicationShortcutList.reset();
        }
    }
    if (ShortcutEditor && Hooks().InitShortcutEditor)
        Hooks().InitShortcutEditor(ShortcutEditor, &GlobalCustomShortcuts, FApplicationShortcutList.get());
    UpdateChoices();
}

// The dialog object is reused between openings, so everything that must start fresh is set up here
// before the modal run and wound up after it.
int TDlgPrefs::Execute()
{
    TRzRegIniFile *store = MainFormIntf->GetRzRegIniFilePrefs();
    // With nothing restored, the dialog is centred over its owner's window. For an owner 1000 wide
    // at x 100 and a dialog 860 wide, the centres are 599 and 429, so the left edge goes to 170.
    if (!TovFormState::Restore(this, store, FormStateSection) && parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    PrepareForShow();
    // OpenPage acts once the window shows; until then the tree shows the page to open.
    const TPrefsPage page = FActivePageOnShow == ppPageCount ? ActivePage() : FActivePageOnShow;
    FIgnoreTabChange = true;
    TreeView1->setCurrentItem(FPageNodes[page == ppPageCount ? ppFontsColors : page]);
    FIgnoreTabChange = false;
    ActivatePage(page == ppPageCount ? ppFontsColors : page);
    // Used up, so the next opening returns to the page last shown unless OpenPage asks for
    // another.
    FActivePageOnShow = ppPageCount;
    StartKeysAfresh();
    const int result = ovShowModal(*this);
    // Runs whatever the result was, OK included.
    Closing();
    TovFormState::Save(this, store, FormStateSection);
    return result;
}

void TDlgPrefs::StartKeysAfresh()
{
    // Every opening starts as the first: the focus in the page tree (closing left it on Cancel, where Enter would press
    // Cancel), and neither Enter nor Escape closes the window until the focus leaves one of the lists.
    TreeView1->setFocus(Qt::OtherFocusReason);
    SetDefaultButton(nullptr);
    SetCancelButton(nullptr);
}

void TDlgPrefs::FocusMoved(const QWidget *from, const QWidget *to)
{
    // A null target means that the focus left the application. Neither that nor a move to another
    // window changes the buttons.
    if (!to || to->window() != this)
        return;
    // The focus often sits in a child of the list, such as an in-place editor, so descendants
    // count; isAncestorOf is false for the widget itself, hence the separate comparison.
    const auto inList = [this](const QWidget *widget) {
        const QWidget *lists[] = {RzEditListBoxBookAbbreviations, FrameResourceTreeListTabs,
                                  FrameResourceTreeListMarginLinks};
        return std::any_of(std::begin(lists), std::end(lists), [widget](const QWidget *list) {
            return widget && list && (widget == list || list->isAncestorOf(widget));
        });
    };
    // The target is tested first, so a move from one list straight to another keeps both keys
    // free. A move between two other controls changes nothing.
    if (inList(to)) {
        SetDefaultButton(nullptr);
        SetCancelButton(nullptr);
    } else if (inList(from)) {
        SetDefaultButton(OKBtn);
        SetCancelButton(CancelBtn);
    }
}

void TDlgPrefs::OkClick()
{
    // When the locations were not applied, ApplyChanges returns false and the dialog stays open
    // with its edits.
    if (ApplyChanges())
        SetModalResult(mrOk);
}

void TDlgPrefs::closeEvent(QCloseEvent *event)
{
    TovDlg_Base::closeEvent(event);
}

void TDlgPrefs::showEvent(QShowEvent *event)
{
    TovDlg_Base::showEvent(event);
    UpdateLocationRowHeights();
    RzURLLabelModuleErrorLog->setVisible(MainFormIntf->GetHasModuleLoadErrors());
}

void TDlgPrefs::Closing()
{
    // Edited locations that neither OK, Apply nor Cancel settled.
    if (!AppClosing && ModulePathsModified &&
        AskLocation(QMessageBox::Question, QStringLiteral("Do you want to save changes to your module file locations?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        ApplyLocationChanges();
    // The editor lets go of the global manager before its contents are replaced below.
    if (ShortcutEditor && Hooks().InitShortcutEditor)
        Hooks().InitShortcutEditor(ShortcutEditor, nullptr, nullptr);
    // This puts the copy back after OK as well, so accepted shortcut edits must have reached the
    // copy by now or they are undone here.
    if (FGlobalCustomShortcutsCopy) {
        GlobalCustomShortcuts.Assign(*FGlobalCustomShortcutsCopy);
        FGlobalCustomShortcutsCopy.reset();
    }
    // Custom colours are kept whatever the result, Cancel included.
    MainFormIntf->SetCustomColorsCommaText(CustomColorsToCommaText());
    CancelBtn->setFocus();
}

void TDlgPrefs::SaveLoadClick()
{
    if (!ExecutePrefsSaveLoad(this))
        return;
    // The loaded settings are in force: Cancel keeps them, and the shortcut page shows the loaded list.
    if (FGlobalCustomShortcutsCopy)
        FGlobalCustomShortcutsCopy->Assign(GlobalCustomShortcuts);
    if (ShortcutEditor && Hooks().InitShortcutEditor)
        Hooks().InitShortcutEditor(ShortcutEditor, &GlobalCustomShortcuts, FApplicationShortcutList.get());
    UpdateChoices();
}

void TDlgPrefs::PanelPropsClick()
{
    if (!FPanelProps)
        return;
    FPanelProps->UpdatePanelPropChoices();
    // UpdateChoices does nothing while this is set, so applying the panel properties cannot reload
    // this dialog's controls and lose edits not yet applied.
    IgnoreUpdateChoices = true;
    // The dialog steps aside for the panel dialog and comes back with its own choices still open.
    HideDuring([this] {
        // Handles OK; the panel dialog's Apply reaches the same method through the Applied signal
        // connected in the constructor.
        if (ovShowModal(*FPanelProps) == mrOk)
            ApplyPanelPropChanges();
    });
    IgnoreUpdateChoices = false;
}

// The link turns bold and the info button appears as soon as one of the four panel kinds has a
// font of its own.
void TDlgPrefs::UpdateIndividualPrefsLink()
{
    const bool custom = !BibleViewProperties.UseDefaultFont || !VerseListViewProperties.UseDefaultFont ||
                        !BookViewProperties.UseDefaultFont || !CommentaryViewProperties.UseDefaultFont;
    QFont font = RzURLLabelIndividualPanels->font();
    font.setBold(custom);
    font.setUnderline(true);
    RzURLLabelIndividualPanels->setFont(font);
    PaintBoxPanelPropertiesInfo->setVisible(custom);
}

// Returning true consumes the event. A drop on the location list is only noted and passed on,
// because the list still has to move the row.
bool TDlgPrefs::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzURLLabelIndividualPanels && event->type() == QEvent::MouseButtonRelease) {
        PanelPropsClick();
        return true;
    }
    // A row dragged to a new place (the list moves it itself).
    if (RzRankListBoxModulePaths && watched == RzRankListBoxModulePaths->viewport() && event->type() == QEvent::Drop)
        ModulePathsModified = true;
    if (watched == RzURLLabelModuleErrorLog && event->type() == QEvent::MouseButtonRelease) {
        MainFormIntf->ShowModuleLoadErrorLog();
        return true;
    }
    // The wheel over a combo or spin box scrolls the page instead of changing the value.
    if (event->type() == QEvent::Wheel &&
        (qobject_cast<QComboBox *>(watched) || qobject_cast<QAbstractSpinBox *>(watched))) {
        auto *widget = static_cast<QWidget *>(watched);
        // Takes the nearest enclosing scroll area, normally the page made by AddPage, and hands
        // the event to its vertical bar.
        for (QWidget *each = widget->parentWidget(); each; each = each->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(each)) {
                QCoreApplication::sendEvent(scroll->verticalScrollBar(), event);
                return true;
            }
        // With no scroll area around it the event is still consumed, so the value does not change.
        return true;
    }
    return TovDlg_Base::eventFilter(watched, event);
}

TDlgPrefs *GetPrefsDialog()
{
    QPointer<TDlgPrefs> &dialog = PrefsDialog();
    if (!dialog) {
        auto *panelProps = new TDlgPrefs_PanelProps(PrefsOwner());
        dialog = new TDlgPrefs(panelProps, PrefsOwner());
        // The panel dialog is needed to construct this one, so it is made first and then handed
        // over, to be deleted with it. Passing the window flags keeps it a separate window;
        // setParent without them would turn it into an embedded child.
        panelProps->setParent(dialog, panelProps->windowFlags());
    }
    return dialog;
}

// Affects only a dialog made afterwards; an existing one keeps its owner.
void SetPrefsDialogOwner(QWidget *owner)
{
    PrefsOwner() = owner;
}

void FreePrefsDialog()
{
    // Deleting a null pointer does nothing, so this can be called when no dialog was made. The
    // panel dialog goes too, as a child.
    delete PrefsDialog().data();
    PrefsDialog() = nullptr;
}

void ExecutePrefsDialog(TPrefsPage page)
{
    TDlgPrefs *dialog = GetPrefsDialog();
    // The dialog is normally hidden here, so OpenPage just records the page and Execute opens it.
    if (page != ppPageCount)
        dialog->OpenPage(page);
    dialog->Execute();
}
