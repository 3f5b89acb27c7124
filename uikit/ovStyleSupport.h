// Theme colours for owner-drawn lists, trees and pages: dark detection, list colours, HSL arithmetic, overrides.
#pragma once

#include <QColor>
#include <QVariant>

#include <memory>

// The colour roles of an owner-drawn list or tree.
enum TovStyleColorListItem {
    liWindow,
    liDivider,
    liText,
    liTextSuggest1,
    liTextSuggest2,
    liTextDisabled,
    liTextSelected,
    liTextHot,
    liBackgroundHot,
    liBackgroundSelected,
    liBackgroundDefault,
    liBorderHot,
    liBorderSelected
};

// The eight colours a scroll bar is painted with (Light3D is the 3D light colour).
struct TovScrollbarColors
{
    QColor Base;
    QColor Face;
    QColor Light3D;
    QColor Highlight;
    QColor Track;
    QColor Arrow;
    QColor Shadow;
    QColor DarkShadow;
};

// Supplied by the colour profile so that its light and dark profiles decide button faces and scroll bars.
class IovStyleColorOverride
{
public:
    virtual ~IovStyleColorOverride() = default;
    virtual QColor GetButtonFaceColor() = 0;
    virtual void GetScrollbarColors(TovScrollbarColors &colors) = 0;
};

// The registered override, if any. The colour profile sets it when it is created and clears it when it goes;
// a weak reference so that this library never keeps the profile alive. Main thread only.
extern std::weak_ptr<IovStyleColorOverride> StyleColorOverride;

// The colour profile in use. The settings store sets it when the profile is read or switched; icon drawing reads it
// (icons are recoloured only while it is cpsDark). Main thread only.
enum TLXColorProfileStyle { cpsLight, cpsDark };
extern TLXColorProfileStyle CurrentColorStyle;

// True when the application palette's window colour is dark: (3 red + 4 green + blue) / 8 below 127.
bool IsDarkTheme();
// Relative luminance 0..255: Round(0.2126 R + 0.7152 G + 0.0722 B).
int ColorLuminance(const QColor &color);

// Hue, saturation and luminance on the 0..240 scale.
void ColorToHSL240(const QColor &color, int &hue, int &saturation, int &luminance);
// Back from 0..240 values; luminance may exceed 240, channels above full come out as 255.
QColor HSL240ToColor(int hue, int saturation, int luminance);
// Luminance lowered by amount (not below 0), hue and saturation kept.
QColor DarkenLuminance(const QColor &color, int amount);
// Luminance raised by amount up to 255 (beyond the 240 of white, which still gives white).
QColor LightenLuminance(const QColor &color, int amount);
// A grey 65 luminance steps away from the colour's luminance, towards the middle: readable on that colour.
QColor ContrastGrayFor(const QColor &color);

// Button face: the override's when one is registered, else the palette's button colour.
QColor GetButtonFaceColor();
// Scroll-bar colours: the override's when one is registered, else derived from the application palette.
TovScrollbarColors GetScrollbarColors();

// Interprets the portal's colour-scheme value (1 prefers dark; 0 no preference and 2 prefer light);
// anything else leaves the mode unknown.
void AppDarkModeFromColorScheme(const QVariant &value, bool &darkMode, bool &darkModeKnown);

class TovStyleSupport
{
public:
    TovStyleSupport() = delete;

    static QColor GetListItemColor(TovStyleColorListItem element);
    // Moves a colour towards the theme's background: darker in a dark theme, lighter in a light one.
    static QColor AdjustForTheme(const QColor &color, int adjustment);
    static QColor GetLightOrDarkThemeColor(const QColor &lightColor, const QColor &darkColor);
    // The RGB complement (alpha kept) in a dark theme; the colour itself otherwise.
    static QColor InverseIfDarkTheme(const QColor &color);
    // The desktop's own light/dark app preference (the portal's colour scheme), read on every call.
    // Both stay False when the desktop does not say.
    static void GetWindowsAppDarkMode(bool &darkMode, bool &darkModeKnown);
    static bool IsWindowsAppDarkMode();
};
