// The look of a module tab strip from the tab-appearance choices: the panels' strips and the preferences' sample.
#pragma once

#include "panels/lxModuleTabBar.h"
#include "settings/LXSettingsRecords.h"

#include <QString>

struct TLXTabAppearance
{
    QString FontName;
    int FontSize = 9;
    bool Bold = false;
    TColor TextColor = 0;
    // 1 single slant, 2 double slant, 3 cut corner, 4 rounded corners, other square corners.
    int Style = 0;
    // One row with scroll buttons; else several rows, which keep their places when static and otherwise bring the
    // selected tab's row to the bottom.
    bool SingleLine = false;
    bool Static = true;
    // Touch-size tabs: 28 pixels high unless the font needs more.
    bool ScaleUp = false;
};

// The appearance the settings hold (RzTabsFont, RzTabsFontSize, RzTabsTextBold, TabColors, RzTabsStyle,
// RzTabsSingleLine, RzTabsStatic, ScaleUpControls).
TLXTabAppearance TabAppearanceFromSettings();
// The tab shape of a setting value: 1 to 4 as above, any other value square corners.
TRzTabStyle TabStyleFromSetting(int value);
// The tab height of touch-size tabs in a font of that pixel height: 28 while the font's height plus 4 is below it,
// else 0 (as high as the font asks).
int TouchTabHeight(int fontPixelHeight);
// Font, text colour, shape, the red hot-tracked tab, the touch-size height and the rows of the strip; the repaint is
// the caller's.
void StyleModuleTabBar(TlxModuleTabBar *strip, const TLXTabAppearance &appearance);
