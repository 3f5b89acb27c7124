// The module tab strip of the panels.
#include "panels/lxModuleTabBar.h"

#include "contracts/lxIntf_RzTabHelper.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <utility>

namespace {

// Sets the flag for its life, restoring the previous value.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &Flag) : FFlag(Flag), FOld(std::exchange(Flag, true)) {}
    ~TFlagGuard() { FFlag = FOld; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

} // namespace

TlxModuleTabBar::TlxModuleTabBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(true);
    setExpanding(false);
    setDrawBase(false);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QTabBar::currentChanged, this, &TlxModuleTabBar::QtCurrentChanged);
}

void TlxModuleTabBar::SetTabIndex(int Index)
{
    if (Index < -1 || Index >= count())
        Index = -1;
    if (Index == FTabIndex)
        return;
    FTabIndex = Index;
    SyncQtCurrent();
    update();
    Q_EMIT TabChange(Index);
}

void TlxModuleTabBar::SetTabVisibleKeepSelection(int Index, bool Visible)
{
    if (Index < 0 || Index >= count() || isTabVisible(Index) == Visible)
        return;
    {
        TFlagGuard guard(FInternalChange);
        setTabVisible(Index, Visible);
    }
    SyncQtCurrent();
}

void TlxModuleTabBar::ClearTabs()
{
    {
        TFlagGuard guard(FInternalChange);
        while (count() > 0)
            removeTab(count() - 1);
    }
    FColors.clear();
    FTabIndex = -1;
}

int TlxModuleTabBar::AddModuleTab(const QString &Caption)
{
    TFlagGuard guard(FInternalChange);
    const int index = addTab(Caption);
    FColors.push_back(TabColors.RzTabsInactiveColor);
    // Qt selects the first tab added; the panel selects by itself.
    SyncQtCurrent();
    return index;
}

TColor TlxModuleTabBar::TabColor(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(FColors.size()) ? FColors[static_cast<size_t>(Index)]
                                                                  : TabColors.RzTabsInactiveColor;
}

void TlxModuleTabBar::SetTabColor(int Index, TColor Color)
{
    if (Index < 0 || Index >= static_cast<int>(FColors.size()) || FColors[static_cast<size_t>(Index)] == Color)
        return;
    FColors[static_cast<size_t>(Index)] = Color;
    update();
}

void TlxModuleTabBar::QtCurrentChanged(int Index)
{
    if (FInternalChange)
        return;
    // A click or a key of the user: that is a selection of the panel.
    if (Index == FTabIndex)
        return;
    FTabIndex = Index;
    Q_EMIT TabChange(Index);
}

void TlxModuleTabBar::SyncQtCurrent()
{
    TFlagGuard guard(FInternalChange);
    if (FTabIndex >= 0 && FTabIndex < count() && isTabVisible(FTabIndex))
        setCurrentIndex(FTabIndex);
}

void TlxModuleTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        FDoingRightClick = true;
        event->accept();
        Q_EMIT RightPressed(tabAt(event->position().toPoint()), event->globalPosition().toPoint());
        return;
    }
    if (event->button() == Qt::LeftButton)
        Q_EMIT LeftPressed();
    QTabBar::mousePressEvent(event);
    // Qt's current tab stands in for a hidden selected one: a click on it selects it, though Qt sees no change.
    const int hit = tabAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit >= 0 && hit == currentIndex() && hit != FTabIndex) {
        FTabIndex = hit;
        Q_EMIT TabChange(hit);
    }
}

void TlxModuleTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        FDoingRightClick = false;
        event->accept();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void TlxModuleTabBar::showEvent(QShowEvent *event)
{
    QTabBar::showEvent(event);
    // Qt reports a new size only for tabs changed while the strip is visible. Tabs added or shown before (a panel
    // filled before its window appears) would keep the size the layout measured earlier, an empty strip's.
    updateGeometry();
}

void TlxModuleTabBar::paintEvent(QPaintEvent *event)
{
    if (!RzTabHelperIntf) {
        QTabBar::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    bool handled = false;
    const QRect bounds = parentWidget() ? parentWidget()->rect() : rect();
    RzTabHelperIntf->DrawTabControlBackground(this, &painter, rect(), bounds, handled);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (!option.rect.intersects(event->rect()))
            continue;
        RzTabHelperIntf->DrawTabBackground(this, &painter, option.rect, i);
        QColor textColor = ColorFromTColor(TabColors.RzTabsTextColor);
        bool textHandled = false;
        RzTabHelperIntf->GetTabTextColor(this, i, shape(), textColor, textHandled);
        if (!textHandled)
            textColor = ColorFromTColor(TabColors.RzTabsTextColor);
        option.palette.setColor(QPalette::WindowText, textColor);
        option.palette.setColor(QPalette::ButtonText, textColor);
        QFont font = painter.font();
        font.setBold(i == FTabIndex);
        painter.setFont(font);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    }
}
