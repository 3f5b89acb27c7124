// The global zoom of every text view, the panel font sizes, and the status bar (text pane and zoom button).
#include "shell/lxForm_Main.h"

#include "contracts/lxIntf_Editor.h"
#include "contracts/lxIntf_ToolWindow.h"
#include "panels/lxFrame_CommentView.h"
#include "panels/lxFrame_DictView.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXResultsPanels.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovStatusPopupMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

namespace {

constexpr int ZoomStep = 25;
constexpr int ZoomMax = 400;
constexpr int FontSizeMin = 6;
constexpr int FontSizeMax = 20;
// Views whose zoom in effect differs by more than this share of the first view's count as unequal.
constexpr double ZoomTolerance = 0.10;
constexpr int IconZoomUnequal = 6;
constexpr int IconZoomIn = 7;
constexpr int IconZoomOut = 8;

// The presets: the menu items' names (View menu, status-bar menu), caption and offset from the screen's 100 %.
struct TZoomPreset
{
    const char *ViewItem;
    const char *StatusItem;
    const char *Caption;
    int Offset;
};
const TZoomPreset ZoomPresets[] = {
    {"ZoomM400", "ZoomP4001", "400%", 300},         {"ZoomM200", "ZoomP2001", "200%", 100},
    {"ZoomM150", "ZoomP1501", "150%", 50},          {"ZoomM125", "ZoomP1251", "125%", 25},
    {"ActionZoomResetAll", "ZoomP1001", "100%", 0},
};

// Font-size reloads do not pull hidden panels into view.
class TSuppressShowPanels
{
public:
    TSuppressShowPanels() { SuppressAutoShowPanels = true; }
    ~TSuppressShowPanels() { SuppressAutoShowPanels = false; }
    TSuppressShowPanels(const TSuppressShowPanels &) = delete;
    TSuppressShowPanels &operator=(const TSuppressShowPanels &) = delete;
};

} // namespace

void TMain::CreateZoomActions()
{
    QAction *zoomIn = NewAction("ActionZoomIn", QStringLiteral("Zoom In"),
                                {QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                 QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
                                IconZoomIn);
    connect(zoomIn, &QAction::triggered, this,
            [this]() { SetGlobalIEZoomPct(std::min(ZoomMax, GlobalZoomPct + ZoomStep)); });
    QAction *zoomOut =
        NewAction("ActionZoomOut", QStringLiteral("Zoom Out"),
                  {QKeySequence(Qt::CTRL | Qt::Key_Minus),
                   QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus))},
                  IconZoomOut);
    connect(zoomOut, &QAction::triggered, this,
            [this]() { SetGlobalIEZoomPct(std::max(ScreenZoomPercent(), GlobalZoomPct - ZoomStep)); });

    StatusPopupMenuZoom = new TovStatusPopupMenu(this);
    StatusPopupMenuZoom->setObjectName(QStringLiteral("StatusPopupMenuZoom"));
    static_cast<TovStatusPopupMenu *>(StatusPopupMenuZoom)->SetHeightAdjustComponent(RzStatusBarMain);
    StatusPopupMenuZoom->addAction(zoomIn);
    StatusPopupMenuZoom->addAction(zoomOut);
    StatusPopupMenuZoom->addSeparator();
    for (const TZoomPreset &preset : ZoomPresets) {
        const int offset = preset.Offset;
        QAction *view = preset.Offset == 0 ? NewAction(preset.ViewItem, QString::fromLatin1(preset.Caption),
                                                       {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)})
                                           : NewAction(preset.ViewItem, QString::fromLatin1(preset.Caption));
        auto *status = new QAction(QString::fromLatin1(preset.Caption), this);
        status->setObjectName(QString::fromLatin1(preset.StatusItem));
        for (QAction *item : {view, status}) {
            item->setCheckable(true);
            connect(item, &QAction::triggered, this,
                    [this, offset]() { SetGlobalIEZoomPct(ScreenZoomPercent() + offset); });
        }
        StatusPopupMenuZoom->addAction(status);
    }
    connect(StatusPopupMenuZoom, &QMenu::aboutToShow, this, &TMain::StatusPopupMenuZoomPopup);

    QAction *button = NewAction("ActionZoomStatusButton", QStringLiteral("100%"), {}, IconZoomIn);
    button->setToolTip(QStringLiteral("Zoom"));
    connect(button, &QAction::triggered, this, &TMain::ZoomStatusButtonExecute);
    RzToolButtonGlobalZoom->setDefaultAction(button);
    RzToolButtonGlobalZoom->setMenu(StatusPopupMenuZoom);
    RzToolButtonGlobalZoom->setPopupMode(QToolButton::MenuButtonPopup);

    QAction *fontPlus = NewAction("ActionFontPlus", QStringLiteral("Increase Font Sizes"),
                                  {QKeySequence(Qt::CTRL | Qt::Key_BracketRight)});
    connect(fontPlus, &QAction::triggered, this, [this]() { ChangeFontSizes(1); });
    QAction *fontMinus = NewAction("ActionFontMinus", QStringLiteral("Decrease Font Sizes"),
                                   {QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)});
    connect(fontMinus, &QAction::triggered, this, [this]() { ChangeFontSizes(-1); });
}

// --- zoom

void TMain::SetGlobalIEZoomPct(int value)
{
    GlobalZoomPct = value;
    for (TFrameResourceView *view : LiveResourceViews)
        view->SetZoomPct(value);
    if (EditorAvailable())
        EditorUpdateDesignScale();
    UpdateResultTreeFrameTreeviewFonts();
    NotifyToolWindowsGlobalZoomChanged(value);
    UpdateZoomStatus();
}

bool TMain::GetAllVisiblePanelZoomsEqual() const
{
    int reference = -1;
    for (TFrameResourceView *view : LiveResourceViews) {
        if (!view->isVisible() || !view->IsLoaded())
            continue;
        if (const QDockWidget *dock = DockingControlOf(view); dock && !dock->isVisible())
            continue;
        const int zoom = view->GetRealZoomPct();
        if (reference < 0)
            reference = zoom;
        else if (std::abs(zoom - reference) > reference * ZoomTolerance)
            return false;
    }
    return true;
}

void TMain::ZoomStatusButtonExecute()
{
    if (!GetAllVisiblePanelZoomsEqual()) {
        // Only makes them equal again.
        SetGlobalIEZoomPct(GlobalZoomPct);
        return;
    }
    const int screen = ScreenZoomPercent();
    if (GlobalZoomPct >= screen && GlobalZoomPct < screen + 2 * ZoomStep)
        SetGlobalIEZoomPct(GlobalZoomPct + ZoomStep);
    else
        SetGlobalIEZoomPct(screen);
}

void TMain::UpdateZoomStatusButtonLow()
{
    QAction *button = Action(QStringLiteral("ActionZoomStatusButton"));
    if (!button)
        return;
    const int shown = GlobalZoomPct - ScreenZoomPercent() + 100;
    button->setText(QStringLiteral("%1%").arg(shown));
    const int image = !GetAllVisiblePanelZoomsEqual() ? IconZoomUnequal : (shown < 150 ? IconZoomIn : IconZoomOut);
    button->setProperty("lxImageIndex", image);
    if (GlobalIconSet)
        button->setIcon(GlobalIcon(GlobalIconSet, image));
}

void TMain::StatusPopupMenuZoomPopup()
{
    const bool equal = GetAllVisiblePanelZoomsEqual();
    for (const TZoomPreset &preset : ZoomPresets)
        if (auto *item = findChild<QAction *>(QString::fromLatin1(preset.StatusItem), Qt::FindDirectChildrenOnly))
            item->setChecked(equal && GlobalZoomPct == ScreenZoomPercent() + preset.Offset);
}

void TMain::UpdateZoomActions()
{
    const auto below = [](int size) { return size < FontSizeMax; };
    const auto above = [](int size) { return size > FontSizeMin; };
    const int sizes[] = {BibleViewProperties.Font.Size, VerseListViewProperties.Font.Size, BookViewProperties.Font.Size,
                         CommentaryViewProperties.Font.Size};
    if (QAction *plus = Action(QStringLiteral("ActionFontPlus")))
        plus->setEnabled(std::any_of(std::begin(sizes), std::end(sizes), below));
    if (QAction *minus = Action(QStringLiteral("ActionFontMinus")))
        minus->setEnabled(std::any_of(std::begin(sizes), std::end(sizes), above));
}

// --- font sizes

void TMain::ChangeFontSizes(int delta)
{
    const TSuppressShowPanels suppress;
    const auto step = [delta](int32_t &size) {
        if ((delta > 0 && size < FontSizeMax) || (delta < 0 && size > FontSizeMin)) {
            size += delta;
            return true;
        }
        return false;
    };
    step(BibleViewProperties.Font.Size);
    step(VerseListViewProperties.Font.Size);
    UpdateBibleTextDisplays(false, false);
    if (step(BookViewProperties.Font.Size))
        if (auto *book = qobject_cast<TFrameDictView *>(FFrameDictWidget))
            book->Reload();
    if (step(CommentaryViewProperties.Font.Size))
        if (auto *commentary = qobject_cast<TFrameCommentView *>(FFrameCommentWidget))
            commentary->Reload();
    step(DefaultFontSize);
    UpdateZoomActions();
}

// --- the status bar

void TMain::SetStatusText(const QString &statusText, bool disableAutoHint)
{
    FStatusAutoHint = !disableAutoHint;
    FHintFromWidget = false;
    RzStatusPaneText->setText(statusText);
    RzStatusBarMain->repaint();
    RzStatusPaneText->repaint();
}

void TMain::UpdateZoomStatus()
{
    FIdleUpdates |= iuZoomStatus;
    ScheduleIdle();
}

void TMain::UpdateStatusBarHeight()
{
    const QFontMetrics metrics(RzStatusPaneText->font());
    const int text = metrics.height() + MulDiv(8, CurrentDPI(), 96);
    const int buttons = RzToolButtonGlobalZoom->sizeHint().height();
    RzStatusBarMain->setFixedHeight(std::max(text, buttons) + 2);
}
