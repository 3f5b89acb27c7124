// The look of a module tab strip from the tab-appearance choices: the panels' strips and the preferences' sample.
#pragma once

#include "settings/LXSettingsRecords.h"

#include <QString>

class TlxModuleTabBar;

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
};

// The appearance the settings hold (RzTabsFont, RzTabsFontSize, RzTabsTextBold, TabColors, RzTabsStyle,
// RzTabsSingleLine, RzTabsStatic).
TLXTabAppearance TabAppearanceFromSettings();
// The style name drawn for a shape value ("SquareCorners", "SingleSlant", ...).
QString TabStyleName(int value);
// Font, text colour, shape and rows of the strip; the repaint is the caller's.
void StyleModuleTabBar(TlxModuleTabBar *strip, const TLXTabAppearance &appearance);
