// The look of a module tab strip from the tab-appearance choices.
#include "shell/prefs/LXTabAppearance.h"

#include "panels/lxModuleTabBar.h"
#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <algorithm>

TLXTabAppearance TabAppearanceFromSettings()
{
    return {RzTabsFont,  RzTabsFontSize,   RzTabsTextBold, TabColors.RzTabsTextColor,
            RzTabsStyle, RzTabsSingleLine, RzTabsStatic};
}

QString TabStyleName(int value)
{
    switch (value) {
    case 1:
        return QStringLiteral("SingleSlant");
    case 2:
        return QStringLiteral("DoubleSlant");
    case 3:
        return QStringLiteral("CutCorner");
    case 4:
        return QStringLiteral("RoundCorners");
    default:
        return QStringLiteral("SquareCorners");
    }
}

void StyleModuleTabBar(TlxModuleTabBar *strip, const TLXTabAppearance &appearance)
{
    QFont font = strip->font();
    if (!appearance.FontName.isEmpty())
        font.setFamily(appearance.FontName);
    font.setPointSize(std::max(1, appearance.FontSize));
    font.setBold(appearance.Bold);
    strip->setFont(font);
    QPalette palette = strip->palette();
    const QColor text = ColorFromTColor(appearance.TextColor);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::WindowText, text);
    strip->setPalette(palette);
    strip->setProperty("lxTabStyle", TabStyleName(appearance.Style));
    strip->SetRowMode(!appearance.SingleLine, !appearance.Static);
}
