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
    explicit TFlagGuard(bool &flag) : FFlag(flag), FOld(std::exchange(flag, true)) {}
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

void TlxModuleTabBar::SetTabIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    if (index == FTabIndex)
        return;
    FTabIndex = index;
    SyncQtCurrent();
    update();
    Q_EMIT TabChange(index);
}

void TlxModuleTabBar::SetTabVisibleKeepSelection(int index, bool visible)
{
    if (index < 0 || index >= count() || isTabVisible(index) == visible)
        return;
    {
        TFlagGuard guard(FInternalChange);
        setTabVisible(index, visible);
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

int TlxModuleTabBar::AddModuleTab(const QString &caption)
{
    TFlagGuard guard(FInternalChange);
    const int index = addTab(caption);
    FColors.push_back(TabColors.RzTabsInactiveColor);
    // Qt selects the first tab added; the panel selects by itself.
    SyncQtCurrent();
    return index;
}

TColor TlxModuleTabBar::TabColor(int index) const
{
    return index >= 0 && index < static_cast<int>(FColors.size()) ? FColors[static_cast<size_t>(index)]
                                                                  : TabColors.RzTabsInactiveColor;
}

void TlxModuleTabBar::SetTabColor(int index, TColor color)
{
    if (index < 0 || index >= static_cast<int>(FColors.size()) || FColors[static_cast<size_t>(index)] == color)
        return;
    FColors[static_cast<size_t>(index)] = color;
    update();
}

void TlxModuleTabBar::QtCurrentChanged(int index)
{
    if (FInternalChange)
        return;
    // A click or a key of the user: that is a selection of the panel.
    if (index == FTabIndex)
        return;
    FTabIndex = index;
    Q_EMIT TabChange(index);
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
