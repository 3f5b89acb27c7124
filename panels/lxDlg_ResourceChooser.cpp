// The module chooser window: its making, placement, colours, filter keys, touch panning and context menu.
#include "panels/lxDlg_ResourceChooser.h"

#include "contracts/lxIntf_MainForm.h"
#include "panels/lxModuleShortcutKeys.h"
#include "uikit/ovCategoryButtonsFork.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovScaleUtils.h"
#include "uikit/ovStyleSupport.h"
#include "uikit/ovUIUtils.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QVBoxLayout>

// Runs one shared chooser window and turns input on its button list into filter text, scrolling
// and commands. Execute creates the window on first use, then sets the kind, resets, places and
// shows it; the items are built anew by BuildLists on each reset and each filter change. Keys and
// touch events reach FilterKey and PanEvent through an event filter on the list control and its
// viewport. FHotButton and FPopupMenuButton point to items in those lists, so neither may outlive
// a rebuild.
TFormResourceChooser *FormResourceChooser = nullptr;
bool TFormResourceChooser::UserModuleCommandsShown = false;

TFormResourceChooser::TFormResourceChooser(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormResourceChooser"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Select Library Module"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CategoryButtons1 = new TovCategoryButtons(this);
    CategoryButtons1->setObjectName(QStringLiteral("CategoryButtons1"));
    CategoryButtons1->SetButtonFlow(cbfVertical);
    CategoryButtons1->SetButtonOptions(boFullSize | boShowCaptions | boBoldCaptions | boUsePlusMinus |
                                       boCaptionOnlyBorder);
    // The categories are made once, here; SetKind and BuildLists reach them by TCategoryIndex, so
    // there must be three of them, in that order.
    for (int i = 0; i < 3; ++i)
        CategoryButtons1->Categories().Add();
    CategoryButtons1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(CategoryButtons1, 1);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setTextFormat(Qt::PlainText);
    StatusBar1->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(StatusBar1);
    BuildMenu();

    CategoryButtons1->installEventFilter(this);
    // Touch panning by the scroller, in pixels, instead of the control's own one row per pan event.
    CategoryButtons1->viewport()->ungrabGesture(Qt::PanGesture);
    CategoryButtons1->viewport()->installEventFilter(this);
    QScroller::grabGesture(CategoryButtons1->viewport(), QScroller::TouchGesture);

    connect(CategoryButtons1, &TovCategoryButtons::ButtonClicked, this, [this](TButtonItem *button) {
        const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        RunGuarded("module chooser click", [&] { ClickItem(button, shift); });
    });
    connect(CategoryButtons1, &TovCategoryButtons::CategoryClicked, this, [this] { FHotButton = nullptr; });
    connect(CategoryButtons1, &TovCategoryButtons::CategoryCollapase, this, [this] { FHotButton = nullptr; });
    connect(CategoryButtons1, &TovCategoryButtons::SelectedItemChange, this,
            &TFormResourceChooser::SelectedItemChanged);
    // A null button is ignored, so the last hot item stays remembered for a context menu opened
    // away from any item.
    connect(CategoryButtons1, &TovCategoryButtons::HotButtonChanged, this, [this](TButtonItem *button) {
        if (button)
            FHotButton = button;
    });
    connect(CategoryButtons1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { RunGuarded("module chooser menu", [&] { ShowItemMenu(pos); }); });
    CategoryButtons1->OnDrawIcon = [this](TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState,
                                          int &textOffset) { DrawItemIcons(button, canvas, rect, textOffset); };
    CategoryButtons1->OnDrawText = [this](TButtonItem *button, QPainter &canvas, QRect rect, TButtonDrawState state) {
        DrawItemText(button, canvas, rect, int(state));
    };
    // A module's shortcut works here only while its item is listed in an expanded category;
    // otherwise the lookup returns an empty reference.
    FShortcutKeys = new TModuleShortcutKeyFilter(
        this,
        [this](TShortCut shortcut) {
            const TLXModuleRef module = CustomShortcutModule(shortcut);
            return ModuleInExpandedCategory(module) ? module : TLXModuleRef();
        },
        [this](TLXModuleRef module) { OpenModule(module); });
    SetColors();
    UpdateButtonHeight();
    resize(390, 600);
}

// Clears the global however the window is deleted; an instance that is not the global one leaves
// it alone.
TFormResourceChooser::~TFormResourceChooser()
{
    if (FormResourceChooser == this)
        FormResourceChooser = nullptr;
}

void FreeResourceChooser()
{
    delete FormResourceChooser;
    FormResourceChooser = nullptr;
}

void TFormResourceChooser::Execute(TResourceKind resourceKind)
{
    // Taken before the chooser is shown, as it could then be the active window itself.
    QWidget *mainWindow = QApplication::activeWindow();
    if (!FormResourceChooser)
        FormResourceChooser = new TFormResourceChooser(nullptr);
    TFormResourceChooser *chooser = FormResourceChooser;
    if (chooser->isVisible())
        return;
    // SetKind must come before Reset, which takes the title and the list contents from
    // FOnlyUserModules.
    chooser->SetKind(resourceKind);
    chooser->Reset();
    chooser->PlaceBeside(mainWindow != chooser ? mainWindow : nullptr);
    chooser->UpdateStatusText();
    chooser->ShowModal();
}

// A hidden chooser is left alone because Execute resets it before the next showing.
void TFormResourceChooser::ReInitGlobalFormIfVisible()
{
    if (FormResourceChooser && FormResourceChooser->isVisible())
        FormResourceChooser->Reset();
}

void TFormResourceChooser::SetKind(TResourceKind resourceKind)
{
    // Expanded categories per kind; any other value shows all three.
    bool expanded[3] = {true, true, true};
    // TResourceKind starts with rkAll, so its values are one ahead of the category indexes
    // (rkBibles is 1, ciBibles 0) and are mapped case by case.
    switch (resourceKind) {
    case rkBibles:
        expanded[ciBooks] = expanded[ciCommentaries] = false;
        break;
    case rkBooks:
        expanded[ciBibles] = expanded[ciCommentaries] = false;
        break;
    case rkCommentaries:
        expanded[ciBibles] = expanded[ciBooks] = false;
        break;
    default:
        break;
    }
    // rkUser leaves all three categories open, but BuildLists then puts nothing into the Bibles.
    FOnlyUserModules = resourceKind == rkUser;
    for (int i = 0; i < 3; ++i)
        CategoryButtons1->Categories().Items(i)->SetCollapsed(!expanded[i]);
}

void TFormResourceChooser::Reset()
{
    FFilterText.clear();
    FHotButton = nullptr;
    FPopupMenuButton = nullptr;
    setWindowTitle(FOnlyUserModules ? QStringLiteral("Select User-Editable Library Module")
                                    : QStringLiteral("Select Library Module"));
    BuildLists();
    UpdateStatusText();
}

// The filter is applied by building the lists anew, so shortening it brings back items that the
// longer filter had deleted.
void TFormResourceChooser::SetFilterText(const QString &value)
{
    FFilterText = value;
    BuildLists();
    UpdateStatusText();
}

void TFormResourceChooser::UpdateStatusText()
{
    StatusBar1->setText(FFilterText.isEmpty() ? QStringLiteral("Start typing text to filter.")
                                              : QStringLiteral("Filter: \"%1\" (ESC clears filter)").arg(FFilterText));
}

void TFormResourceChooser::PlaceBeside(QWidget *mainWindow)
{
    // Without a main window the chooser starts 20 pixels inside the corner of the primary screen's
    // work area.
    QScreen *screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect main = mainWindow ? mainWindow->frameGeometry() : work;
    const int width = MulDiv(390, CurrentDPI(), LayoutPixelsPerInch);
    // 40 less than the main window but at least 800, and at most 20 less than the work area: a
    // main window 700 high gives 800, or 748 on a work area of 768.
    const int height = std::min(work.height() - 20, std::max(main.height() - 40, 800));
    QRect placed(main.left() + 20, main.top() + 20, width, height);
    // A window that would stick out at the bottom or right is moved back and keeps its size.
    if (placed.bottom() > work.bottom())
        placed.moveBottom(work.bottom());
    if (placed.right() > work.right())
        placed.moveRight(work.right());
    // A maximized, minimized or full-screen state would get in the way of the geometry set next.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    setGeometry(placed);
    ForceFormOnMonitor(this);
}

void TFormResourceChooser::SetColors()
{
    // The category bands in the theme's button face with its text colour, readable in light and dark alike.
    for (int i = 0; i < CategoryButtons1->Categories().Count(); ++i) {
        TButtonCategory *category = CategoryButtons1->Categories().Items(i);
        category->SetColor(HighContrast() ? palette().color(QPalette::Window) : GetButtonFaceColor());
        category->SetGradientColor(HighContrast() ? palette().color(QPalette::Window)
                                                  : TovStyleSupport::GetListItemColor(liWindow));
        category->SetTextColor(palette().color(HighContrast() ? QPalette::WindowText : QPalette::ButtonText));
    }
    // High contrast takes plain palette colours only. Hot and selected backgrounds are Highlight
    // and WindowText here, and DrawItemText pairs them with HighlightedText and Window; change
    // both places together or the text may become unreadable.
    if (HighContrast()) {
        CategoryButtons1->SetColor(palette().color(QPalette::Window));
        CategoryButtons1->SetRegularButtonColor(palette().color(QPalette::Window));
        CategoryButtons1->SetHotButtonColor(palette().color(QPalette::Highlight));
        CategoryButtons1->SetSelectedButtonColor(palette().color(QPalette::WindowText));
        return;
    }
    CategoryButtons1->SetColor(TovStyleSupport::GetListItemColor(liWindow));
    CategoryButtons1->SetHotButtonColor(TovStyleSupport::GetListItemColor(liBackgroundHot));
    CategoryButtons1->SetRegularButtonColor(
        TovStyleSupport::GetLightOrDarkThemeColor(palette().color(QPalette::Base), GetButtonFaceColor()));
    CategoryButtons1->SetSelectedButtonColor(TovStyleSupport::GetListItemColor(liBackgroundSelected));
}

void TFormResourceChooser::UpdateButtonHeight()
{
    CategoryButtons1->setFont(font());
    // Font height plus 8 pixels of scaled padding, at least 20: a font 16 pixels high at one and a
    // half times the layout DPI gives 16 + 12 = 28.
    const int text = QFontMetrics(font()).height() + MulDiv(8, CurrentDPI(), LayoutPixelsPerInch);
    CategoryButtons1->SetButtonHeight(std::max(text, 20));
}

void TFormResourceChooser::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    SetColors();
    // FilterKey sees only key presses sent to the list control, so typing filters at once only if
    // the control has the focus.
    TrySetFocus(CategoryButtons1);
}

void TFormResourceChooser::changeEvent(QEvent *event)
{
    TovForm_Base::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        SetColors();
    else if (event->type() == QEvent::FontChange)
        UpdateButtonHeight();
}

void TFormResourceChooser::HighContrastChanged()
{
    SetColors();
}

void TFormResourceChooser::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    UpdateButtonHeight();
}

// --- keys and panning

bool TFormResourceChooser::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    if (watched == CategoryButtons1 && event->type() == QEvent::KeyPress)
        RunGuarded("module chooser key", [&] { handled = FilterKey(static_cast<QKeyEvent *>(event)); });
    else if (watched == CategoryButtons1->viewport())
        RunGuarded("module chooser pan", [&] { handled = PanEvent(event); });
    // Only a claimed event stops here; while handled is false the base class decides.
    return handled || TovForm_Base::eventFilter(watched, event);
}

bool TFormResourceChooser::FilterKey(QKeyEvent *event)
{
    TButtonCategory *current = CategoryButtons1->CurrentCategory();
    // These keys are settled before the modifier test below, so they act the same with Ctrl or Alt
    // held. Backspace, Left and Right are consumed even when there is nothing to change.
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (!FFilterText.isEmpty())
            SetFilterText(FFilterText.chopped(1));
        return true;
    // The first Escape clears the filter and the next one closes the window.
    case Qt::Key_Escape:
        if (FFilterText.isEmpty())
            close();
        else
            SetFilterText(QString());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (current)
            current->SetCollapsed(event->key() == Qt::Key_Left);
        return true;
    default:
        break;
    }
    // Combinations with Ctrl or Alt are passed on, so shortcuts do not end up in the filter.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Only a single printable ASCII character, space to tilde, extends the filter. Up and Down
    // carry no text and Enter gives code 13, so they pass on to the control.
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() > 126)
        return false;
    SetFilterText(FFilterText + text);
    return true;
}

bool TFormResourceChooser::PanEvent(QEvent *event)
{
    // The scroller works in pixels and the control in rows, so positions are converted by the row
    // height; the lower bound of 1 keeps the division valid.
    const int row = std::max(CategoryButtons1->ButtonHeight(), 1);
    if (event->type() == QEvent::ScrollPrepare) {
        // QScroller asks for the geometry before it starts and scrolls only if this event is
        // accepted. With rows of 30 pixels, a scroll maximum of 20 and first row 5, the range is 0
        // to 600 and the position 150.
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        prepare->setViewportSize(CategoryButtons1->viewport()->size());
        prepare->setContentPosRange(QRectF(0, 0, 0, qreal(CategoryButtons1->ScrollBarMax()) * row));
        prepare->setContentPos(QPointF(0, qreal(CategoryButtons1->ScrollBarPos()) * row));
        prepare->accept();
        return true;
    }
    if (event->type() == QEvent::Scroll) {
        // The first visible row follows the finger: the distance in whole rows, kept within the scroll range.
        const auto *scroll = static_cast<QScrollEvent *>(event);
        // With the same 30-pixel rows, a content position of 170 is 5.67 rows and rounds to row 6.
        const int first =
            std::clamp(int(std::lround(scroll->contentPos().y() / row)), 0, CategoryButtons1->ScrollBarMax());
        if (first != CategoryButtons1->ScrollBarPos())
            CategoryButtons1->ApplyScrollCode(scPosition, first);
        return true;
    }
    return false;
}

// --- the context menu

void TFormResourceChooser::BuildMenu()
{
    // The menu is built once. Its handlers find the item through FPopupMenuButton when they run,
    // so PreparePopupMenu only has to set that pointer and refresh the actions.
    PopupMenuItem = new QMenu(this);
    PopupMenuItem->setObjectName(QStringLiteral("PopupMenuItem"));
    auto add = [this](QMenu *menu, const QString &caption, const char *name, std::function<void()> handler) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [handler] { RunGuarded("module chooser command", handler); });
        return action;
    };
    PUOpenItem = add(PopupMenuItem, QStringLiteral("Open"), "PUOpenItem", [this] { OpenModule(PopupModule()); });
    PUModInfo = add(PopupMenuItem, QStringLiteral("Module Information..."), "PUModInfo", [this] {
        if (const TLXModuleRef module = PopupModule(); module && MainFormIntf) {
            MainFormIntf->ShowModuleInfo(module);
            ForceShow(true);
        }
    });
    PopupMenuItem->addSeparator();
    PUToggleTab = add(PopupMenuItem, QStringLiteral("Toggle Tab"), "PUToggleTab", [this] {
        if (FPopupMenuButton)
            ToggleTab(FPopupMenuButton);
    });
    // RunUserModuleCommand tells the commands apart by number: -1 for the module sets, 0 to 2 for
    // rename, delete and print, 3 for maintenance.
    PUIncludeInRefSets = add(PopupMenuItem, QStringLiteral("Module Sets..."), "PUIncludeInRefSets",
                             [this] { RunUserModuleCommand(-1); });
    PUUserModItems = PopupMenuItem->addMenu(QStringLiteral("User Module Options"));
    PUUserModItems->setObjectName(QStringLiteral("PUUserModItems"));
    RenameModule1 =
        add(PUUserModItems, QStringLiteral("Rename Module"), "RenameModule1", [this] { RunUserModuleCommand(0); });
    DeleteModule1 =
        add(PUUserModItems, QStringLiteral("Delete Module"), "DeleteModule1", [this] { RunUserModuleCommand(1); });
    PrintEntireModule1 = add(PUUserModItems, QStringLiteral("Print Entire Module"), "PrintEntireModule1",
                             [this] { RunUserModuleCommand(2); });
    ModuleMaintenance1 = add(PUUserModItems, QStringLiteral("Advanced User Module Maintenance..."),
                             "ModuleMaintenance1", [this] { RunUserModuleCommand(3); });
}

void TFormResourceChooser::ShowItemMenu(const QPoint &pos)
{
    TButtonItem *item = CategoryButtons1->GetButtonAt(pos.x(), pos.y());
    if (!item)
        item = FHotButton;
    // Also False when neither the position nor the hot item gave an item, so GetButtonRect below
    // gets a real one.
    if (!PreparePopupMenu(item))
        return;
    const QRect r = CategoryButtons1->GetButtonRect(item);
    // popup returns at once and the chosen action runs later. If the lists are rebuilt in between,
    // FPopupMenuButton is null by then and the commands do nothing.
    PopupMenuItem->popup(CategoryButtons1->viewport()->mapToGlobal(QPoint(r.left() + 5, r.bottom() - 5)));
}
