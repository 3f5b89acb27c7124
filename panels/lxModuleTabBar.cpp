// The module tab strip of the panels.
#include "panels/lxModuleTabBar.h"

#include "contracts/lxIntf_RzTabHelper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

namespace {

// Tab height at 96 DPI, as the panels' design has it.
constexpr int TabHeight = 19;
constexpr int TabTextPadding = 16;

} // namespace

TLXModuleTabBar::TLXModuleTabBar(QWidget *parent) : QTabBar(parent)
{
    setUsesScrollButtons(true);
    setExpanding(false);
    setElideMode(Qt::ElideNone);
    setDrawBase(true);
    setMouseTracking(true);
    connect(this, &QTabBar::currentChanged, this, &TLXModuleTabBar::CurrentIndexChanged);
}

void TLXModuleTabBar::CurrentIndexChanged(int Index)
{
    if (FKeepingSelection)
        return;
    Q_EMIT TabSelected(Index);
}

void TLXModuleTabBar::SetTabShown(int Index, bool Shown)
{
    if (Index < 0 || Index >= count() || isTabVisible(Index) == Shown)
        return;
    const int selected = currentIndex();
    FKeepingSelection = true;
    setTabVisible(Index, Shown);
    // QTabBar moves the selection off a tab it hides; the panels keep it where it was.
    if (currentIndex() != selected)
        setCurrentIndex(selected);
    FKeepingSelection = false;
    update();
}

QColor TLXModuleTabBar::TabColor(int Index) const
{
    return tabData(Index).value<QColor>();
}

void TLXModuleTabBar::SetTabColor(int Index, const QColor &Color)
{
    setTabData(Index, Color);
    update();
}

void TLXModuleTabBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        FDoingRightClick = true;
        event->accept();
        return;
    }
    if (FDoingRightClick)
        return;
    QTabBar::mousePressEvent(event);
}

void TLXModuleTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QTabBar::mouseReleaseEvent(event);
        return;
    }
    FDoingRightClick = false;
    event->accept();
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        Q_EMIT TabRightClicked(index, event->globalPosition().toPoint());
}

QSize TLXModuleTabBar::tabSizeHint(int index) const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Every tab is as wide as its bold caption, so that selecting it never changes the strip's layout.
    return {metrics.horizontalAdvance(tabText(index)) + TabTextPadding,
            std::max(TabHeight, metrics.height() + 4)};
}

void TLXModuleTabBar::paintEvent(QPaintEvent *event)
{
    if (!RzTabHelperIntf) {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i) || !event->rect().intersects(tabRect(i)))
                continue;
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            QFont font = painter.font();
            font.setBold(i == currentIndex());
            painter.setFont(font);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(tabRect(i), Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
        }
        return;
    }
    QPainter painter(this);
    const QWidget *boundsWidget = FBoundsWidget ? FBoundsWidget : parentWidget();
    const QRect bounds = boundsWidget ? boundsWidget->rect() : rect();
    bool handled = false;
    RzTabHelperIntf->DrawTabControlBackground(this, &painter, rect(), bounds, handled);
    if (!handled)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i) || !event->rect().intersects(tabRect(i)))
            continue;
        RzTabHelperIntf->DrawTabBackground(this, &painter, tabRect(i), i);
        QColor color = palette().color(QPalette::WindowText);
        bool colorHandled = false;
        RzTabHelperIntf->GetTabTextColor(this, i, shape(), color, colorHandled);
        if (!colorHandled)
            color = palette().color(QPalette::WindowText);
        QFont font = painter.font();
        font.setBold(i == currentIndex());
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(tabRect(i), Qt::AlignCenter | Qt::TextSingleLine, tabText(i));
    }
}
