// Colour modes (light and dark) switched after the current event, the Bible text refresh other parts call after a
// change of what Bible text looks like, and the tooltip font and colours.
#include "shell/lxForm_Main.h"

#include "contracts/ShellGlobals.h"
#include "panels/lxFrame_BibleView.h"
#include "panels/lxFrame_VerseListView.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "shell/LXResultsPanels.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovStatusPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>
#include <QToolTip>

namespace {

constexpr int IconLightMode = 128;
constexpr int IconDarkMode = 129;

} // namespace

void TMain::CreateColorActions()
{
    QAction *light = NewAction("ActionSetColorModeLight", QStringLiteral("Light Mode"), {}, IconLightMode);
    light->setToolTip(QStringLiteral("Set Color Mode to Light"));
    light->setCheckable(true);
    connect(light, &QAction::triggered, this, [this]() { QueueColorMode(cpsLight); });
    QAction *dark = NewAction("ActionSetColorModeDark", QStringLiteral("Dark Mode"), {}, IconDarkMode);
    dark->setToolTip(QStringLiteral("Set Color Mode to Dark"));
    dark->setCheckable(true);
    connect(dark, &QAction::triggered, this, [this]() { QueueColorMode(cpsDark); });
    QAction *toggle = NewAction("ActionToggleColorMode", QStringLiteral("Toggle Color Mode"), {}, IconLightMode);
    toggle->setToolTip(QStringLiteral("Color Mode"));
    connect(toggle, &QAction::triggered, this, &TMain::QueueToggleColorMode);

    auto *menu = new TovStatusPopupMenu(this);
    menu->setObjectName(QStringLiteral("StatusPopupMenuColorMode"));
    menu->SetHeightAdjustComponent(RzStatusBarMain);
    menu->addAction(light);
    menu->addAction(dark);
    menu->addSeparator();
    QAction *fonts = menu->addAction(QStringLiteral("Fonts and Colors..."));
    fonts->setObjectName(QStringLiteral("FontsandColors1"));
    connect(fonts, &QAction::triggered, this, [this]() {
        if (FHooks.ShowPreferencesPage)
            FHooks.ShowPreferencesPage(TLXPrefsPage::FontsAndColors);
    });
    StatusPopupMenuColorMode = menu;
    RzToolButtonToggleColorMode->setDefaultAction(toggle);
    RzToolButtonToggleColorMode->setMenu(menu);
    RzToolButtonToggleColorMode->setPopupMode(QToolButton::MenuButtonPopup);
}

void TMain::QueueColorMode(TLXColorProfileStyle style)
{
    // Never inside the handler that asks: the switch restyles every window.
    QMetaObject::invokeMethod(
        this, [this, style]() { SetColorMode(style); }, Qt::QueuedConnection);
}

void TMain::QueueToggleColorMode()
{
    QMetaObject::invokeMethod(
        this, [this]() { QueueColorMode(CurrentColorStyle != cpsLight ? cpsLight : cpsDark); }, Qt::QueuedConnection);
}

void TMain::SetColorMode(TLXColorProfileStyle style)
{
    if (AppClosing)
        return;
    // The mode in force: no views are covered, so none waits for a reload.
    if (style == CurrentColorStyle) {
        Q_EMIT ColorModeApplied();
        return;
    }
    PrepareColorModeChange();
    TLXColorProfile::ChangeColorMode(style, *RzRegIniFilePrefs);
    NotifyStyleChanged();
    // A view outside the panels has no page to build again; it is not left covered.
    for (TFrameResourceView *view : LiveResourceViews)
        if (view->IsCovered() && !view->parentWidget()->inherits("TFrameBibleView") &&
            !view->parentWidget()->inherits("TFrameCommentView") && !view->parentWidget()->inherits("TFrameDictView") &&
            !qobject_cast<TFrameVerseListView *>(view->parentWidget()))
            view->Uncover();
    SetResourceTabSettings(true);
    SetToolTipFontsColors();
    UpdateColorModeActionImage();
    Q_EMIT ColorModeApplied();
}

void TMain::NotifyStyleChanged()
{
    // The application hands its new palette to the windows through posted events: every window has it before it
    // hears of the change.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    // A change of visual style tells every control, in every window: the panels reload their pages, the tool windows
    // and lists take the profile's colours again. The palette swap alone tells none of them.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget *widget : QApplication::allWidgets())
        widgets.emplace_back(widget);
    for (const QPointer<QWidget> &widget : widgets)
        if (widget) {
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(widget, &styleChange);
        }
}

void TMain::UpdateColorActions()
{
    if (QAction *light = Action(QStringLiteral("ActionSetColorModeLight")))
        light->setChecked(CurrentColorStyle == cpsLight);
    if (QAction *dark = Action(QStringLiteral("ActionSetColorModeDark")))
        dark->setChecked(CurrentColorStyle == cpsDark);
    if (StatusPopupMenuColorMode)
        if (QAction *fonts = StatusPopupMenuColorMode->findChild<QAction *>(QStringLiteral("FontsandColors1")))
            fonts->setVisible(bool(FHooks.ShowPreferencesPage));
}

void TMain::UpdateColorModeActionImage()
{
    QAction *toggle = Action(QStringLiteral("ActionToggleColorMode"));
    if (!toggle)
        return;
    const int image = CurrentColorStyle == cpsDark ? IconDarkMode : IconLightMode;
    toggle->setProperty("lxImageIndex", image);
    if (GlobalIconSet)
        toggle->setIcon(GlobalIcon(GlobalIconSet, image));
    if (QMenu *colorMode = FMainMenu->findChild<QMenu *>(QStringLiteral("MenuColorMode")); colorMode && GlobalIconSet)
        colorMode->menuAction()->setIcon(GlobalIcon(GlobalIconSet, image));
}

void TMain::UpdateBibleTextDisplays(bool saveScrollPos, bool onlyTrueBiblePanels)
{
    for (TFrameBibleView *bible : AllBibleViews) {
        bible->ReInitilializeCmtDct(CommentaryModules, BookModules);
        if (bible == FFrameBibleWidget)
            bible->SetHighlightActiveVerse(HighlightBiblePanelActiveVerse);
        bible->Reload(saveScrollPos);
    }
    if (!onlyTrueBiblePanels) {
        for (TFrameVerseListView *list : TFrameVerseListView::AllVerseListViews()) {
            list->ReInitilializeCmtDct(CommentaryModules, BookModules);
            list->Reload(saveScrollPos);
        }
        for (TFrameSearchResultsTree *tree : SearchResultsTreeFrames)
            tree->UpdateFontsAndReload();
    }
    MarginLinksChanged();
}

void TMain::SetToolTipFontsColors()
{
    QFont font = QToolTip::font();
    if (!ToolTipFontName.isEmpty())
        font.setFamily(ToolTipFontName);
    if (ToolTipFontSize > 0)
        font.setPointSize(ToolTipFontSize);
    QToolTip::setFont(font);
    QPalette palette = QToolTip::palette();
    if (HighContrast()) {
        palette.setColor(QPalette::ToolTipBase, QApplication::palette().color(QPalette::ToolTipBase));
        palette.setColor(QPalette::ToolTipText, QApplication::palette().color(QPalette::ToolTipText));
    } else {
        palette.setColor(QPalette::ToolTipBase, ColorFromTColor(MiscColors.ToolTipBGColor));
        palette.setColor(QPalette::ToolTipText, ColorFromTColor(MiscColors.ToolTipTextColor));
    }
    QToolTip::setPalette(palette);
}
