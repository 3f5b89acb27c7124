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
QColor TabColorOf(const QTabBar *strip, int index)
{
    if (const auto *modules = qobject_cast<const TlxModuleTabBar *>(strip))
        return ColorFromTColor(modules->TabColor(index));
    const QVariant data = strip->tabData(index);
    return data.canConvert<QColor>() ? data.value<QColor>() : QColor();
}

// The colours the strip is painted in: a sample's own, else the settings'.
const TLXTabColors &ColorsOf(const QTabBar *strip)
{
    if (const auto *modules = qobject_cast<const TlxModuleTabBar *>(strip))
        return modules->StripColors();
    return TabColors;
}

// The module strip keeps the panel's selection, which stays on a hidden tab while Qt's current tab moves on.
bool IsSelected(const QTabBar *strip, int index)
{
    if (const auto *modules = qobject_cast<const TlxModuleTabBar *>(strip))
        return modules->TabIndex() == index;
    return strip->currentIndex() == index;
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

bool TLXRzTabPainter::IsCorresponding(const QTabBar *sender, int index)
{
    const QColor color = TabColorOf(sender, index);
    return color.isValid() && color == ColorFromTColor(ColorsOf(sender).RzTabsCorrespondingColor);
}

void TLXRzTabPainter::DrawTabBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect, int aTabIndex)
{
    const QPalette &palette = sender->palette();
    const bool selected = IsSelected(sender, aTabIndex);
    if (HighContrast()) {
        const QColor fill = selected                             ? palette.color(QPalette::Button)
                            : IsCorresponding(sender, aTabIndex) ? palette.color(QPalette::HighlightedText)
                                                                 : palette.color(QPalette::WindowText);
        aCanvas->fillRect(aRect, fill);
        return;
    }
    QRect area = aRect;
    QColor top;
    if (selected) {
        area.setBottom(area.bottom() + 1);
        top = ColorFromTColor(ColorsOf(sender).RzTabsActiveColor);
    } else {
        // The gradient runs on below the tab, so the tab shows only its upper part.
        area.setBottom(area.bottom() + aRect.height() / 2);
        top = TabColorOf(sender, aTabIndex);
        if (!top.isValid())
            top = ColorFromTColor(ColorsOf(sender).RzTabsInactiveColor);
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, palette.color(QPalette::Button));
    aCanvas->save();
    // Within whatever the strip clipped to (the tab's outline).
    aCanvas->setClipRect(aRect.adjusted(0, 0, 0, selected ? 1 : 0), Qt::IntersectClip);
    aCanvas->fillRect(area, gradient);
    aCanvas->restore();
}

void TLXRzTabPainter::DrawTabControlBackground(QTabBar *sender, QPainter *aCanvas, const QRect &aRect,
                                               const QRect &boundsRect, bool &handled)
{
    handled = true;
    aCanvas->save();
    aCanvas->setClipRect(aRect, Qt::IntersectClip);
    QRect area = aRect;
    area.setTop(area.top() - boundsRect.top());
    const QPalette &palette = sender->palette();
    aCanvas->fillRect(area, palette.color(QPalette::Window));
    aCanvas->setPen(palette.color(QPalette::Mid));
    aCanvas->setBrush(Qt::NoBrush);
    aCanvas->drawRect(area.adjusted(0, 0, -1, -1));
    aCanvas->restore();
}

void TLXRzTabPainter::GetTabTextColor(QTabBar *sender, int aTabIndex, QTabBar::Shape, QColor &aColor, bool &handled)
{
    handled = HighContrast();
    if (!handled)
        return;
    const QPalette &palette = sender->palette();
    aColor = IsSelected(sender, aTabIndex)        ? palette.color(QPalette::ButtonText)
             : IsCorresponding(sender, aTabIndex) ? palette.color(QPalette::Highlight)
                                                  : palette.color(QPalette::Window);
}
