// The look of a module tab strip from the tab-appearance choices.
#include "shell/prefs/LXTabAppearance.h"

#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QFontInfo>

#include <algorithm>

namespace {

// Collects the tab settings into one record and applies such a record to a tab strip, so a strip
// can also be styled from values that are not in the settings.
constexpr int TouchTabPixels = 28;

} // namespace

TLXTabAppearance TabAppearanceFromSettings()
{
    // Filled by position: the order must follow the fields of TLXTabAppearance.
    return {RzTabsFont,  RzTabsFontSize,   RzTabsTextBold, TabColors.RzTabsTextColor,
            RzTabsStyle, RzTabsSingleLine, RzTabsStatic,   ScaleUpControls};
}

TRzTabStyle TabStyleFromSetting(int value)
{
    switch (value) {
    case 1:
        return tsSingleSlant;
    case 2:
        return tsDoubleSlant;
    case 3:
        return tsCutCorner;
    case 4:
        return tsRoundCorners;
    default:
        return tsSquareCorners;
    }
}

int TouchTabHeight(int fontPixelHeight)
{
    // A font 20 pixels high gives 24, below 28, so the tabs get 28. At 24 pixels the sum is 28 and
    // the result is 0.
    return fontPixelHeight + 4 < TouchTabPixels ? TouchTabPixels : 0;
}

void StyleModuleTabBar(TlxModuleTabBar *strip, const TLXTabAppearance &appearance)
{
    QFont font = strip->font();
    if (!appearance.FontName.isEmpty())
        font.setFamily(appearance.FontName);
    // Qt accepts only point sizes above zero.
    font.setPointSize(std::max(1, appearance.FontSize));
    font.setBold(appearance.Bold);
    strip->setFont(font);
    QPalette palette = strip->palette();
    const QColor text = ColorFromTColor(appearance.TextColor);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::WindowText, text);
    strip->setPalette(palette);
    strip->SetTabStyle(TabStyleFromSetting(appearance.Style));
    // The hot-tracked tab shows pure red, not its own colour.
    strip->SetHotTrackColor(QColor(255, 0, 0));
    // The font is set in points, so QFont itself would report -1 pixels; QFontInfo gives the real
    // size.
    strip->SetFixedTabHeight(appearance.ScaleUp ? TouchTabHeight(QFontInfo(font).pixelSize()) : 0);
    strip->SetRowMode(!appearance.SingleLine, !appearance.Static);
}
