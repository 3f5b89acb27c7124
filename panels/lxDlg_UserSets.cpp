// The Module Sets editor: its window, the set list, the controlling-set choices and the run's end.
#include "panels/lxDlg_UserSets.h"

#include "contracts/lxIntf_MainForm.h"
#include "panels/lxBalloonHint.h"
#include "panels/lxFrame_ResourceTreeList.h"
#include "settings/LXReferenceSets.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsFiles.h"
#include "settings/LXSettingsRegistry.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovDlgBase.h"
#include "uikit/ovExceptionGuard.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

// Runs a modal editor for module sets on a private copy, so the global sets and the stored control
// choices stay as they are while the user works in the window. Execute copies the global sets and
// the two controlling GUIDs, event fills the list when the window first shows, and EndRun drops
// the copy after the modal loop. Selecting a row goes through ShowSelectedSet, which loads the set
// into the module tree and the two check boxes; ticks in the tree go back through
// ApplyChecksToSet. List items hold bare pointers into the working copy, so the list must be
// emptied before that copy is freed. Two ignore flags keep changes made by code from being handled
// as user actions.
TFormUserSets *FormUserSets = nullptr;

namespace {

// The icon boxes, the list rows and the status bar's minimum height are all derived from this one
// size, in pixels.
constexpr int IconSize = 16;

// Reads back the pointer FillSetList stored under Qt::UserRole. The item does not own the set, so
// the result is valid only while the working collection lives; no item gives null.
TLXReferenceSet *ItemSet(const QListWidgetItem *item)
{
    return item ? static_cast<TLXReferenceSet *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Paints one global icon centred in the box. A negative index or an absent icon set paints
// nothing, and the disabled look stands for a choice that is off.
void DrawGlobalIcon(QPainter &painter, int index, const QRect &box, bool normalLook)
{
    if (index < 0 || !GlobalIconSet)
        return;
    const QIcon icon = GlobalIcon(GlobalIconSet, index);
    icon.paint(&painter, box, Qt::AlignCenter, normalLook ? QIcon::Normal : QIcon::Disabled);
}

// Makes a push button that triggers the action. Icon and text are taken once, here; afterwards
// only the enabled state follows the action.
QPushButton *ActionButton(QAction *action, QWidget *parent, const char *name)
{
    auto *button = new QPushButton(action->icon(), action->text(), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // The button starts enabled and catches up at the action's first change, which is why the
    // constructor ends with UpdateActions. Using the button as context ends the connection when
    // the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

QFont OnePointLarger(QFont font)
{
    // A font sized in pixels reports a point size of -1, so it has to grow by a pixel instead: 9
    // pt becomes 10 pt, 12 px becomes 13 px.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

} // namespace

// --- the icon boxes

TUserSetsIconBox::TUserSetsIconBox(QWidget *parent, int yOffset) : QWidget(parent), FYOffset(yOffset)
{
    setFixedSize(sizeHint());
}

void TUserSetsIconBox::SetImage(int index, bool normalLook)
{
    // The new image shows at the next paint; update() only schedules it, so several calls in a row
    // cost one repaint.
    FImageIndex = index;
    FNormalLook = normalLook;
    update();
}

QSize TUserSetsIconBox::sizeHint() const
{
    // Leaves two pixels on each side of the icon, so the box is 20 by 20, and the constructor
    // fixes the widget at that size.
    return QSize(IconSize + 4, IconSize + 4);
}

void TUserSetsIconBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect box(0, 0, IconSize, IconSize);
    box.moveCenter(rect().center());
    // The offset moves the icon down inside the box without changing the box; the status bar's
    // boxes use 1.
    DrawGlobalIcon(painter, FImageIndex, box.translated(0, FYOffset), FNormalLook);
}

// Reacts to the press, not the release, and to any mouse button.
void TUserSetsIconBox::mousePressEvent(QMouseEvent *)
{
    Q_EMIT Clicked();
}

void TUserSetsIconBox::mouseDoubleClickEvent(QMouseEvent *)
{
    // Widgets get the second press of a double click as this event only.
    Q_EMIT Clicked();
}

// --- the set list's drawing

class TUserSetsListDelegate : public QStyledItemDelegate
{
public:
    // The form is both the parent, which frees the delegate, and the source of the controlling
    // GUIDs, which paint reads afresh each time.
    explicit TUserSetsListDelegate(TFormUserSets *form) : QStyledItemDelegate(form), FForm(form) {}

    // Gives a row the taller of text and icon plus 6 pixels: a 14-pixel font still yields 16 + 6 =
    // 22. The height depends on the font alone, not on the row, which the list's uniform item
    // sizes rely on.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int height = std::max(option.fontMetrics.height(), IconSize) + 6;
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), height);
    }

    // Draws the row from right to left: first the icons of the roles the set controls, then the
    // name in the width that is left. A set may carry both icons, one or none.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TLXReferenceSet *set = static_cast<TLXReferenceSet *>(index.data(Qt::UserRole).value<void *>());
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a row 200
        // pixels wide starting at 0, right() is 199, so the icon covers 181 to 196 and keeps 3
        // pixels free at the edge.
        QRect icon(option.rect.right() - 3 - IconSize + 1, option.rect.top() + (option.rect.height() - IconSize) / 2,
                   IconSize, IconSize);
        int textRight = option.rect.right() - 3;
        if (set && set->Guid() == FForm->LocalRefSetControlLinks()) {
            DrawGlobalIcon(*painter, 0, icon, true);
            textRight = icon.left() - 1;
            // Makes room for a second icon to the left of the first. In the 200-pixel row the tabs
            // icon then starts at 164 and the text must end by 163; without a links icon the tabs
            // icon takes the place at the edge.
            icon.translate(-IconSize - 1, 0);
        }
        if (set && set->Guid() == FForm->LocalRefSetControlTabs()) {
            DrawGlobalIcon(*painter, 2, icon, true);
            textRight = icon.left() - 1;
        }
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text(option.rect.left() + 3, option.rect.top(), textRight - option.rect.left() - 3,
                         option.rect.height());
        // Measures with the font that is drawn, since the selected row is bold and usually wider;
        // measuring with option.font could let the name run into the icons.
        const QString name = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width());
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        painter->restore();
    }

private:
    TFormUserSets *FForm;
};

// --- the window

TFormUserSets::TFormUserSets(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormUserSets"));
    setWindowTitle(QStringLiteral("Module Sets"));
    setWindowFlags(Qt::Dialog);
    resize(684, 413);
    setMinimumSize(684, 334);
    // The hint and the actions must exist before the panels: the panels build their buttons and
    // context menu from the actions, and their handlers call the hint.
    BalloonHint = new TLXBalloonHint(this);
    BuildActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setChildrenCollapsible(false);
    FPanelLeft = BuildLeftPanel();
    FSplitter->addWidget(FPanelLeft);
    FSplitter->addWidget(BuildRightPanel());
    FSplitter->setStretchFactor(1, 1);
    // The two widths add up to the initial 684 pixels. Only the right panel has a stretch factor,
    // so extra width goes to the module tree.
    FSplitter->setSizes({200, 484});
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
        BalloonHint->HideHint();
        // The icons and the elided names are placed from the row's right edge, so the rows are
        // repainted as the splitter moves.
        ListBoxSetList->viewport()->update();
    });
    layout->addWidget(FSplitter, 1);
    layout->addWidget(BuildStatusBar());
    // Needs the list and the tree, so it comes after both panels. With nothing selected it
    // disables the set commands, and the buttons follow.
    UpdateActions();
}

TFormUserSets::~TFormUserSets()
{
    // Clears the global pointer only when it names this window, so destroying another instance
    // leaves the shared one reachable.
    if (FormUserSets == this)
        FormUserSets = nullptr;
}

void TFormUserSets::BuildActions()
{
    // Wraps each command the same way: hide the hint, run the handler under the guard, then
    // refresh the enabled states. The handler is captured by value because the parameter is gone
    // when the action fires.
    auto make = [this](const QString &caption, int icon, const char *name, std::function<void()> handler) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        if (GlobalIconSet)
            action->setIcon(GlobalIcon(GlobalIconSet, icon));
        connect(action, &QAction::triggered, this, [this, handler] {
            BalloonHint->HideHint();
            RunGuarded("module sets command", handler);
            UpdateActions();
        });
        return action;
    };
    ActionNewSet = make(QStringLiteral("New"), 14, "ActionNewSet", [this] { NewSet(); });
    ActionCopySet = make(QStringLiteral("Copy"), 12, "ActionCopySet", [this] { CopySet(); });
    ActionDeleteSet = make(QStringLiteral("Delete"), 13, "ActionDeleteSet", [this] { DeleteSet(); });
    ActionRenameSet = make(QStringLiteral("Rename"), 15, "ActionRenameSet", [this] { RenameSet(); });
    ActionCheckAll = make(QStringLiteral("Check All"), 16, "ActionCheckAll", [this] {
        FrameResourceTreeList1->CheckAll(false);
        // The ticks were set by code, so they are written to the set here instead of waiting for
        // the tree's signal for user changes.
        ApplyChecksToSet();
    });
    ActionUncheckAll = make(QStringLiteral("Uncheck All"), 17, "ActionUncheckAll", [this] {
        FrameResourceTreeList1->UnCheckAll(false);
        ApplyChecksToSet();
    });
}

QWidget *TFormUserSets::BuildLeftPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelLeft"));
    panel->setMinimumWidth(200);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 4, 8);
    ListBoxSetList = new QListWidget(panel);
    ListBoxSetList->setObjectName(QStringLiteral("ListBoxSetList"));
    ListBoxSetList->setFont(OnePointLarger(font()));
    ListBoxSetList->setItemDelegate(new TUserSetsListDelegate(this));
    ListBoxSetList->setUniformItemSizes(true);
    // Qt builds the context menu from the actions added to the list, so menu entries and buttons
    // share the same objects and the same enabled state.
    ListBoxSetList->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListBoxSetList->addActions({ActionNewSet, ActionCopySet, ActionRenameSet, ActionDeleteSet});
    connect(ListBoxSetList, &QListWidget::currentRowChanged, this, [this] {
        // FillSetList and EndRun change the current row themselves; without this test, clearing
        // the list would run ShowSelectedSet halfway through their work.
        if (FIgnoreRefSetListChange)
            return;
        BalloonHint->HideHint();
        RunGuarded("module sets list", [this] { ShowSelectedSet(); });
        UpdateActions();
    });
    layout->addWidget(ListBoxSetList, 1);
    auto *buttons = new QGridLayout();
    ButtonNew = ActionButton(ActionNewSet, panel, "ButtonNew");
    ButtonRename = ActionButton(ActionRenameSet, panel, "ButtonRename");
    ButtonCopy = ActionButton(ActionCopySet, panel, "ButtonCopy");
    ButtonDelete = ActionButton(ActionDeleteSet, panel, "ButtonDelete");
    buttons->addWidget(ButtonNew, 0, 0);
    buttons->addWidget(ButtonRename, 0, 1);
    buttons->addWidget(ButtonCopy, 1, 0);
    buttons->addWidget(ButtonDelete, 1, 1);
    layout->addLayout(buttons);
    return panel;
}

QWidget *TFormUserSets::BuildRightPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelRight"));
    panel->setMinimumWidth(480);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 8, 8, 8);
    LabelRefSetTitle = new QLabel(panel);
    LabelRefSetTitle->setObjectName(QStringLiteral("LabelRefSetTitle"));
    LabelRefSetTitle->setTextFormat(Qt::PlainText);
    QFont title = OnePointLarger(font());
    title.setBold(true);
    LabelRefSetTitle->setFont(title);
    layout->addWidget(LabelRefSetTitle);

    auto *controls = new QHBoxLayout();
    PaintBoxTabs = new TUserSetsIconBox(panel);
    CheckBoxTabs = new QCheckBox(QStringLiteral("Controls Visible Tabs"), panel);
    CheckBoxTabs->setObjectName(QStringLiteral("CheckBoxTabs"));
    PaintBoxLinks = new TUserSetsIconBox(panel);
    CheckBoxLinks = new QCheckBox(QStringLiteral("Controls Bible Margin Links"), panel);
    CheckBoxLinks->setObjectName(QStringLiteral("CheckBoxLinks"));
    controls->addWidget(PaintBoxTabs);
    controls->addWidget(CheckBoxTabs);
    controls->addSpacing(12);
    controls->addWidget(PaintBoxLinks);
    controls->addWidget(CheckBoxLinks);
    controls->addStretch(1);
    layout->addLayout(controls);
    // toggled also fires when code changes the check box, so ControlTabsClicked and
    // ControlLinksClicked test FIgnoreControlSetChange to tell a user's choice from a refresh.
    connect(CheckBoxTabs, &QCheckBox::toggled, this,
            [this](bool checked) { RunGuarded("module sets tabs control", [&] { ControlTabsClicked(checked); }); });
    connect(CheckBoxLinks, &QCheckBox::toggled, this,
            [this](bool checked) { RunGuarded("module sets links control", [&] { ControlLinksClicked(checked); }); });
    connect(PaintBoxTabs, &TUserSetsIconBox::Clicked, CheckBoxTabs, [this] {
        // toggle() works on a disabled check box too, so the test keeps a click on the icon from
        // acting while no set is selected.
        if (CheckBoxTabs->isEnabled())
            CheckBoxTabs->toggle();
    });
    connect(PaintBoxLinks, &TUserSetsIconBox::Clicked, CheckBoxLinks, [this] {
        if (CheckBoxLinks->isEnabled())
            CheckBoxLinks->toggle();
    });

    FrameResourceTreeList1 = new TFrameResourceTreeList(panel);
    layout->addWidget(FrameResourceTreeList1, 1);
    connect(FrameResourceTreeList1, &TFrameResourceTreeList::CheckStateChangedByUser, this, [this] {
        RunGuarded("module sets checks", [this] { ApplyChecksToSet(); });
        UpdateActions();
    });
    connect(FrameResourceTreeList1, &TFrameResourceTreeList::Change, this, &TFormUserSets::UpdateActions);

    auto *bottom = new QHBoxLayout();
    ButtonAll = ActionButton(ActionCheckAll, panel, "ButtonAll");
    ButtonNone = ActionButton(ActionUncheckAll, panel, "ButtonNone");
    ButtonOK = new QPushButton(QStringLiteral("OK"), panel);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), panel);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonHelp = new QPushButton(QStringLiteral("Help"), panel);
    ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
    // In a dialog an auto-default button takes over the Enter key when it gets the focus;
    // switching that off for each button leaves OK as the default.
    for (QPushButton *button : {ButtonOK, ButtonCancel, ButtonHelp})
        button->setAutoDefault(false);
    bottom->addWidget(ButtonAll);
    bottom->addWidget(ButtonNone);
    bottom->addStretch(1);
    bottom->addWidget(ButtonOK);
    bottom->addWidget(ButtonCancel);
    bottom->addWidget(ButtonHelp);
    layout->addLayout(bottom);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { RunGuarded("module sets OK", [this] { OkClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this,
            [this] { RunGuarded("module sets cancel", [this] { CancelClick(); }); });
    connect(ButtonHelp, &QPushButton::clicked, this, [this] {
        BalloonHint->HideHint();
        ShowApplicationHelp(1300);
    });
    return panel;
}

// Builds the bottom line: the two state icons, explained by their tooltips, and the message text,
// which takes the remaining width.
QWidget *TFormUserSets::BuildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    // A 15-pixel font gives a bar of 24 pixels; with a very small font the height stays at 20, the
    // height of an icon box.
    const int height = std::max(fontMetrics().height() + 9, IconSize + 4);
    bar->setFixedHeight(height);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    PaintBoxStatusTabs = new TUserSetsIconBox(bar, 1);
    PaintBoxStatusLinks = new TUserSetsIconBox(bar, 1);
    FStatusPaneText = new QLabel(bar);
    FStatusPaneText->setObjectName(QStringLiteral("RzStatusPaneText"));
    FStatusPaneText->setTextFormat(Qt::PlainText);
    layout->addWidget(PaintBoxStatusTabs);
    layout->addWidget(PaintBoxStatusLinks);
    layout->addWidget(FStatusPaneText, 1);
    return bar;
}

// Recomputes the enabled states from the selection and the tree. Check All is off when everything
// is already checked and Uncheck All when nothing is; without a selection the tree isn't asked at
// all.
void TFormUserSets::UpdateActions()
{
    const bool selected = SelectedWorkingSet() != nullptr;
    ActionCopySet->setEnabled(selected);
    ActionDeleteSet->setEnabled(selected);
    ActionRenameSet->setEnabled(selected);
    ActionCheckAll->setEnabled(selected && !FrameResourceTreeList1->AllChecked(false));
    ActionUncheckAll->setEnabled(selected && !FrameResourceTreeList1->NoneChecked(false));
}

QString TFormUserSets::StatusText() const
{
    return FStatusPaneText->text();
}

void TFormUserSets::SetStatusText(const QString &text)
{
    FStatusPaneText->setText(text);
}

// Row numbers equal indexes in the working collection, because FillSetList adds the sets in that
// order. Without a current row the result is -1.
int TFormUserSets::SelectedIndex() const
{
    return ListBoxSetList->currentRow();
}

// Returns the editable copy, not the global set, and null without a current row. Don't keep the
// pointer past the run, as EndRun frees the collection.
TLXReferenceSet *TFormUserSets::SelectedWorkingSet() const
{
    return ItemSet(ListBoxSetList->currentItem());
}

// Records each GUID once, however many times the set is edited in a run.
void TFormUserSets::AddModified(const QUuid &guid)
{
    if (!FModifiedRefSets.contains(guid))
        FModifiedRefSets << guid;
}

// --- a run

TFormUserSets *FormUserSetsInstance()
{
    // Created at the first request and kept between runs. It has no owner window, so
    // FreeFormUserSets has to delete it.
    if (!FormUserSets)
        FormUserSets = new TFormUserSets(nullptr);
    return FormUserSets;
}

ILXUserSetsDlg *UserSetsDlg()
{
    return FormUserSetsInstance();
}

void FreeFormUserSets()
{
    delete FormUserSets;
    FormUserSets = nullptr;
}

// Prepares the run's state, blocks in ShowModal until the window closes and then cleans up. A call
// while the window is visible does nothing, which protects the working copy of the run in
// progress.
void TFormUserSets::Execute(bool collapseBibles)
{
    if (isVisible())
        return;
    SetStatusText(QString());
    FChangesApplied = false;
    FCanceled = false;
    // Lets event fill the list at the next show; if it stayed true from before, the window would
    // open with an empty list.
    FValidExecute = false;
    FSelectedSetOnClose = nullptr;
    FTabStatusImageIndex = FLinkStatusImageIndex = 1;
    FrameResourceTreeList1->Init(vtModuleType, true, true, true, true, true, false, true, false, false, false);
    if (collapseBibles)
        FrameResourceTreeList1->CollapseNode(&BibleModules);
    // Without a requested set the first row is selected. FillSetList checks the index, so one
    // outside the list leads to no selection.
    FInitialSelectIndex = FSelectSetOnOpen ? GlobalReferenceSets->IndexOf(FSelectSetOnOpen) : 0;
    FWorkingRefSets = std::make_unique<TLXReferenceSetCollection>();
    FWorkingRefSets->Assign(*GlobalReferenceSets, true);
    FModifiedRefSets.clear();
    FDeletedRefSets.clear();
    // The check boxes change only these local GUIDs; UpdateStatusIcons compares them with the
    // stored ones to tell what the user has altered.
    FLocalRefSetControlTabs = RefSetControlTabs;
    FLocalRefSetControlLinks = RefSetControlLinks;
    // Stays set until FillSetList has finished, so row changes before the fill are ignored.
    FIgnoreRefSetListChange = true;
    FModuleSetsChanged = false;
    ShowModal();
    EndRun();
    // Runs after each close, however the window was left, and after EndRun, when the working copy
    // no longer exists.
    if (MainFormIntf) {
        MainFormIntf->TabsChanged();
        MainFormIntf->MarginLinksChanged();
    }
}

bool TFormUserSets::event(QEvent *event)
{
    // Both event types can start the fill, and the flag lets only the first one do it. Without a
    // working collection there is no run, so nothing is filled.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) && !FValidExecute &&
        FWorkingRefSets) {
        // The list fills when the window first shows in a run (activation never comes without a window manager).
        FValidExecute = true;
        RunGuarded("module sets fill", [this] { FillSetList(FInitialSelectIndex); });
        UpdateActions();
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        BalloonHint->HideHint();
    // Escape is Cancel, as in every dialog.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is masked out and any other modifier, such as Shift, rules the shortcut
        // out. Clicking the button sends Escape through the same guarded path as the mouse.
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            ButtonCancel->click();
            return true;
        }
    }
    return TovForm_Base::event(event);
}

// Releases the run's data in a fixed order: the tree lets go of its set and the list drops its
// pointers before FWorkingRefSets is reset. The other order would leave both holding freed sets.
void TFormUserSets::EndRun()
{
    BalloonHint->HideHint();
    FrameResourceTreeList1->SetWorkingRefSet(nullptr);
    FrameResourceTreeList1->Clear();
    // Keeps clear() from reaching ShowSelectedSet through the row change signal.
    FIgnoreRefSetListChange = true;
    ListBoxSetList->clear();
    FIgnoreRefSetListChange = false;
    FValidExecute = false;
    // The request holds for one run only; the next one starts at the first row unless a set is
    // requested again.
    FSelectSetOnOpen = nullptr;
    FWorkingRefSets.reset();
    FModuleSetsChanged = false;
}

// --- the list and the selected set

void TFormUserSets::FillSetList(int index)
{
    // Rows come and go below, so the signal is ignored and ShowSelectedSet is called once,
    // explicitly, when the final row is set.
    FIgnoreRefSetListChange = true;
    BalloonHint->HideHint();
    ListBoxSetList->clear();
    for (int i = 0; i < FWorkingRefSets->Count(); ++i) {
        auto *item = new QListWidgetItem(FWorkingRefSets->GetReferenceSetName(i), ListBoxSetList);
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(FWorkingRefSets->GetReferenceSet(i)));
    }
    // An index outside the list becomes -1, no selection. With three sets, 2 selects the last one
    // and 3 selects none.
    ListBoxSetList->setCurrentRow(index >= 0 && index < ListBoxSetList->count() ? index : -1);
    ShowSelectedSet();
    UpdateStatusIcons();
    if (FWorkingRefSets->Count() == 0 && isVisible()) {
        BalloonHint->ShowAt(ButtonNew, QStringLiteral("Create a new Module Set"),
                            QStringLiteral("Click the New button to start by creating a new module set."));
    }
    FIgnoreRefSetListChange = false;
}

// Brings the right side in line with the current row. Without a set the tree is unchecked and
// disabled, and the message depends on whether there are sets to choose from.
void TFormUserSets::ShowSelectedSet()
{
    TLXReferenceSet *set = SelectedWorkingSet();
    if (!set) {
        SetStatusText(FWorkingRefSets && FWorkingRefSets->Count() > 0
                          ? QStringLiteral("Select a module set from the list on the left.")
                          : QStringLiteral("Create a new module set to get started."));
        LabelRefSetTitle->clear();
        FrameResourceTreeList1->UnCheckAll(true);
        FrameResourceTreeList1->setEnabled(false);
    } else {
        FrameResourceTreeList1->setEnabled(true);
        // Brackets the three loops so that the tree can treat all the check changes as one update.
        FrameResourceTreeList1->BeginCheckBoxesUpdate();
        for (TLXBibleModule *bible : BibleModules)
            FrameResourceTreeList1->SetChecked(bible, set->ModuleInSet(bible));
        for (TLXDictionaryModule *book : BookModules)
            FrameResourceTreeList1->SetChecked(book, set->ModuleInSet(book));
        for (TLXCommentaryModule *commentary : CommentaryModules)
            FrameResourceTreeList1->SetChecked(commentary, set->ModuleInSet(commentary));
        FrameResourceTreeList1->EndCheckBoxesUpdate();
        SetStatusText(set->Empty() ? QStringLiteral("The selected module set is empty. Add references by checking "
                                                    "items on the right.")
                                   : QString());
        LabelRefSetTitle->setText(ListBoxSetList->currentItem()->text());
    }
    // Comes after the status text is set; the ignore flag inside keeps the check boxes from
    // replacing that text.
    UpdateControlChecks();
    FrameResourceTreeList1->SetWorkingRefSet(set);
}

// Shows whether the selected set is the controlling one. Without the flag, selecting the set that
// controls the tabs would emit toggled(true), and ControlTabsClicked would overwrite the status
// text as if the user had clicked.
void TFormUserSets::UpdateControlChecks()
{
    FIgnoreControlSetChange = true;
    const TLXReferenceSet *set = SelectedWorkingSet();
    CheckBoxTabs->setEnabled(set);
    CheckBoxLinks->setEnabled(set);
    CheckBoxTabs->setChecked(set && FLocalRefSetControlTabs == set->Guid());
    CheckBoxLinks->setChecked(set && FLocalRefSetControlLinks == set->Guid());
    PaintBoxTabs->SetImage(2, CheckBoxTabs->isChecked());
    PaintBoxLinks->SetImage(0, CheckBoxLinks->isChecked());
    FIgnoreControlSetChange = false;
}

// Makes the selected set the tabs controller or releases it. Only one GUID is kept, so checking
// the box for set B while A controls moves the role to B without touching A.
void TFormUserSets::ControlTabsClicked(bool checked)
{
    if (FIgnoreControlSetChange)
        return;
    BalloonHint->HideHint();
    const TLXReferenceSet *set = SelectedWorkingSet();
    if (checked && set) {
        FLocalRefSetControlTabs = set->Guid();
        // Releases control only if this set holds it, so unchecking never clears another set's
        // role.
        SetStatusText(QStringLiteral("This module set will control which library tabs are visible."));
    } else if (!checked && set && FLocalRefSetControlTabs == set->Guid()) {
        FLocalRefSetControlTabs = QUuid();
        SetStatusText(QStringLiteral("Visible library tabs will no longer be controlled by a module set, and can be "
                                     "changed on the main Tabs menu."));
    }
    // The role's icon may leave one row and appear in another, so the whole list is repainted, not
    // just the current row.
    ListBoxSetList->viewport()->update();
    PaintBoxTabs->SetImage(2, checked);
    UpdateStatusIcons();
}

// Works as ControlTabsClicked does, on the links GUID; the two roles are independent and one set
// may hold both.
void TFormUserSets::ControlLinksClicked(bool checked)
{
    if (FIgnoreControlSetChange)
        return;
    BalloonHint->HideHint();
    const TLXReferenceSet *set = SelectedWorkingSet();
    if (checked && set) {
        FLocalRefSetControlLinks = set->Guid();
        SetStatusText(QStringLiteral("This module set will control the items included in the Bible margin links."));
    } else if (!checked && set && FLocalRefSetControlLinks == set->Guid()) {
        FLocalRefSetControlLinks = QUuid();
        SetStatusText(QStringLiteral("Bible margin links will no longer be controlled by a module set, and can be "
                                     "changed on the main Bible menu."));
    }
    ListBoxSetList->viewport()->update();
    PaintBoxLinks->SetImage(0, checked);
    UpdateStatusIcons();
}

// Chooses an icon and a tooltip for each role by comparing the stored GUID, the local GUID and
// what the main window shows now. The tests run in order, and the first that fits wins.
void TFormUserSets::UpdateStatusIcons()
{
    struct TCase
    {
        int Image;
        QString Hint;
    };
    // A controlling GUID that names no working set is no match, never a reason to fail.
    auto status = [this](const QUuid &stored, const QUuid &local, bool tabs) -> TCase {
        if (local.isNull() && stored.isNull())
            return tabs ? TCase{18, QStringLiteral("Your visible tabs are not being controlled by a module set.  If "
                                                   "you do not want to use a module set to control your visible "
                                                   "tabs, you can select visible tabs from the Preferences window on "
                                                   "the main File menu.")}
                        : TCase{21, QStringLiteral("Your Bible margin links are not being controlled by a module set.  "
                                                   "If you do not want to use a module set to control your margin "
                                                   "links, you can select margin links from the Preferences window "
                                                   "on the main File menu.")};
        // The stored GUID is known to be set here, as the test above took the case of both being
        // null. Example: set A was stored and its box is now unchecked, so the tabs get image 19.
        if (local.isNull())
            return tabs ? TCase{19, QStringLiteral("When you click OK, your visible tabs will no longer be controlled "
                                                   "by a module set.  If you do not want to use a module set to "
                                                   "control your visible tabs, you can select visible tabs from the "
                                                   "Preferences window on the main File menu.")}
                        : TCase{23, QStringLiteral("When you click OK, your Bible margin links will no longer be "
                                                   "controlled by a module set.  If you do not want to use a module "
                                                   "set to control your margin links, you can select margin links "
                                                   "from the Preferences window on the main File menu.")};
        // Looks in the working copy, so ticks changed in this run count before they are saved.
        // With no set found or no main window there is no match, and the last case applies.
        const TLXReferenceSet *set = FWorkingRefSets ? FWorkingRefSets->GetReferenceSetByGUID(local) : nullptr;
        const bool match =
            set && MainFormIntf &&
            (tabs ? MainFormIntf->ActiveTabsMatchRefSet(set) : MainFormIntf->ActiveMarginLinksMatchRefSet(set));
        if (match)
            return tabs ? TCase{20, QStringLiteral("The current visible tabs match your visible tabs module set.")}
                        : TCase{22, QStringLiteral("The current Bible margin links match your margin links module "
                                                   "set.")};
        return tabs ? TCase{3, QStringLiteral("When you click OK, the visible tabs in Lectrix will be reset to match "
                                              "your visible tabs preference.")}
                    : TCase{1, QStringLiteral("When you click OK, the Bible margin links in Lectrix will be reset to "
                                              "match your margin links preference.")};
    };
    const TCase tabs = status(RefSetControlTabs, FLocalRefSetControlTabs, true);
    const TCase links = status(RefSetControlLinks, FLocalRefSetControlLinks, false);
    FTabStatusImageIndex = tabs.Image;
    FLinkStatusImageIndex = links.Image;
    PaintBoxStatusTabs->SetImage(tabs.Image, true);
    PaintBoxStatusTabs->setToolTip(tabs.Hint);
    PaintBoxStatusLinks->SetImage(links.Image, true);
    PaintBoxStatusLinks->setToolTip(links.Hint);
}

// Writes the tree's checks into the selected working set and records the set as modified. The
// status icons are refreshed because a changed set may begin or cease to match the main window.
void TFormUserSets::ApplyChecksToSet()
{
    TLXReferenceSet *set = SelectedWorkingSet();
    if (!set)
        return;
    BalloonHint->HideHint();
    SetStatusText(QString());
    FModuleSetsChanged = true;
    AddModified(set->Guid());
    FrameResourceTreeList1->SaveChecklistToRefset(*set);
    UpdateStatusIcons();
}

void TFormUserSets::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    // Lays the rows out again, so that the delegate is asked for heights that suit the new font.
    ListBoxSetList->doItemsLayout();
    // Scales the current minimum, not the original 200, so successive changes build on each other:
    // 200 at m = 144, d = 96 becomes 300, and the reverse step brings back 200.
    FPanelLeft->setMinimumWidth(MulDiv(FPanelLeft->minimumWidth(), m, d));
}
