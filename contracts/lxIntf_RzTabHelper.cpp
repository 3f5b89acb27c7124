// The global of the tab-painting interface and the tab colours kept with each tab strip.
#include "contracts/lxIntf_RzTabHelper.h"

#include <QColor>
#include <QVariantList>

namespace {

const char *const TabColorsProperty = "lxRzTabColors";

} // namespace

ILXRzTabHelper *RzTabHelperIntf = nullptr;

QColor RzTabColor(const QTabBar *Strip, int Index)
{
    const QVariantList colors = Strip->property(TabColorsProperty).toList();
    return Index >= 0 && Index < colors.size() ? colors.at(Index).value<QColor>() : QColor();
}

void SetRzTabColor(QTabBar *Strip, int Index, const QColor &Color)
{
    if (Index < 0)
        return;
    QVariantList colors = Strip->property(TabColorsProperty).toList();
    while (colors.size() <= Index)
        colors.append(QVariant::fromValue(QColor()));
    colors[Index] = QVariant::fromValue(Color);
    Strip->setProperty(TabColorsProperty, colors);
}
