// Tab backgrounds, strip backgrounds and tab text colours.
#include "shell/LXTabPainting.h"

#include "panels/lxModuleTabBar.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"
#include "uikit/ovWinHelpers.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// The tab's own colour: the module strip keeps it with the tab, other strips as the tab's data; invalid when the tab
// has none.
QColor TabColorOf(const QTabBar *Strip, int Index)
{
    if (const auto *modules = qobject_cast<const TlxModuleTabBar *>(Strip))
        return ColorFromTColor(modules->TabColor(Index));
    const QVariant data = Strip->tabData(Index);
    return data.canConvert<QColor>() ? data.value<QColor>() : QColor();
}

// The module strip keeps the panel's selection, which stays on a hidden tab while Qt's current tab moves on.
bool IsSelected(const QTabBar *Strip, int Index)
{
    if (const auto *modules = qobject_cast<const TlxModuleTabBar *>(Strip))
        return modules->TabIndex() == Index;
    return Strip->currentIndex() == Index;
}

} // namespace

TLXRzTabPainter::TLXRzTabPainter()
{
    RzTabHelperIntf = this;
}

TLXRzTabPainter::~TLXRzTabPainter()
{
    if (RzTabHelperIntf == this)
        RzTabHelperIntf = nullptr;
}

bool TLXRzTabPainter::HighContrast() const
{
    return HighContrastOverride < 0 ? IsHighContrast() : HighContrastOverride != 0;
}

bool TLXRzTabPainter::IsCorresponding(const QTabBar *Sender, int Index)
{
    const QColor color = TabColorOf(Sender, Index);
    return color.isValid() && color == ColorFromTColor(TabColors.RzTabsCorrespondingColor);
}

void TLXRzTabPainter::DrawTabBackground(QTabBar *Sender, QPainter *ACanvas, const QRect &ARect, int ATabIndex)
{
    const QPalette &palette = Sender->palette();
    const bool selected = IsSelected(Sender, ATabIndex);
    if (HighContrast()) {
        const QColor fill = selected                             ? palette.color(QPalette::Button)
                            : IsCorresponding(Sender, ATabIndex) ? palette.color(QPalette::HighlightedText)
                                                                 : palette.color(QPalette::WindowText);
        ACanvas->fillRect(ARect, fill);
        return;
    }
    QRect area = ARect;
    QColor top;
    if (selected) {
        area.setBottom(area.bottom() + 1);
        top = ColorFromTColor(TabColors.RzTabsActiveColor);
    } else {
        // The gradient runs on below the tab, so the tab shows only its upper part.
        area.setBottom(area.bottom() + ARect.height() / 2);
        top = TabColorOf(Sender, ATabIndex);
        if (!top.isValid())
            top = ColorFromTColor(TabColors.RzTabsInactiveColor);
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, palette.color(QPalette::Button));
    ACanvas->save();
    ACanvas->setClipRect(ARect.adjusted(0, 0, 0, selected ? 1 : 0));
    ACanvas->fillRect(area, gradient);
    ACanvas->restore();
}

void TLXRzTabPainter::DrawTabControlBackground(QTabBar *Sender, QPainter *ACanvas, const QRect &ARect,
                                               const QRect &BoundsRect, bool &Handled)
{
    Handled = true;
    ACanvas->save();
    ACanvas->setClipRect(ARect);
    QRect area = ARect;
    area.setTop(area.top() - BoundsRect.top());
    const QPalette &palette = Sender->palette();
    ACanvas->fillRect(area, palette.color(QPalette::Window));
    ACanvas->setPen(palette.color(QPalette::Mid));
    ACanvas->setBrush(Qt::NoBrush);
    ACanvas->drawRect(area.adjusted(0, 0, -1, -1));
    ACanvas->restore();
}

void TLXRzTabPainter::GetTabTextColor(QTabBar *Sender, int ATabIndex, QTabBar::Shape, QColor &AColor, bool &Handled)
{
    Handled = HighContrast();
    if (!Handled)
        return;
    const QPalette &palette = Sender->palette();
    AColor = IsSelected(Sender, ATabIndex)        ? palette.color(QPalette::ButtonText)
             : IsCorresponding(Sender, ATabIndex) ? palette.color(QPalette::Highlight)
                                                  : palette.color(QPalette::Window);
}
