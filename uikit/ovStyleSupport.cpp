// Theme colours from the application palette, with the colour profile's override where one is registered.
#include "uikit/ovStyleSupport.h"

#include "uikit/ovDesktopSettings.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

// Derives interface colours from the application palette, read afresh at each call so that they
// follow a palette change. Button and scroll bar colours come from the registered override while
// one is alive; the other colours do not consult it. Shades are made by converting a colour to
// hue, saturation and luminance on a 0 to 240 scale, shifting the luminance and converting back.
// IsDarkTheme judges the palette, while the desktop's own dark mode preference is read separately
// through the portal, so the two can differ.
std::weak_ptr<IovStyleColorOverride> StyleColorOverride;
TLXColorProfileStyle CurrentColorStyle = cpsLight;

namespace {
constexpr int HSLRange = 240;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

QPalette AppPalette()
{
    return QGuiApplication::palette();
}

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// One channel of the colour circle, with hue in turns. It wraps only once, which is enough because
// the caller shifts by a third of a turn at most. The channel rises over the first sixth, stays at
// m2 until one half, falls until two thirds and rests at m1.
double HueToChannel(double m1, double m2, double hue)
{
    if (hue < 0) {
        hue += 1;
    } else if (hue > 1) {
        hue -= 1;
    }
    if (6 * hue < 1) {
        return m1 + (m2 - m1) * hue * 6;
    }
    if (2 * hue < 1) {
        return m2;
    }
    if (3 * hue < 2) {
        return m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6;
    }
    return m1;
}

// The cap matters because LightenLuminance can pass a luminance above 240; such a colour comes out
// white.
int ChannelToByte(double channel)
{
    return RoundHalfEven(std::min(channel, 1.0) * 255);
}

// The weak pointer does not keep the override alive. Callers hold the returned pointer during
// their call, and it is empty once the owner has released the object.
std::shared_ptr<IovStyleColorOverride> RegisteredOverride()
{
    return StyleColorOverride.lock();
}
} // namespace

bool IsDarkTheme()
{
    const QColor window = AppPalette().color(QPalette::Active, QPalette::Window);
    // Weights the channels 3:4:1 in whole numbers. A grey of 127 counts as light, 126 as dark.
    return (3 * window.red() + 4 * window.green() + window.blue()) / 8 < 127;
}

int ColorLuminance(const QColor &color)
{
    // The Rec. 709 weights add up to 1, so white gives 255; pure green gives 182.
    return RoundHalfEven(0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue());
}

void ColorToHSL240(const QColor &color, int &hue, int &saturation, int &luminance)
{
    const double r = color.red() / 255.0;
    const double g = color.green() / 255.0;
    const double b = color.blue() / 255.0;
    const double cmax = std::max({r, g, b});
    const double cmin = std::min({r, g, b});
    const double l = (cmax + cmin) / 2;
    double h = 0;
    double s = 0;
    // A grey has no hue, so hue and saturation stay 0. The test also keeps both divisions below
    // away from zero.
    if (cmax != cmin) {
        const double d = cmax - cmin;
        s = l < 0.5 ? d / (cmax + cmin) : d / (2 - cmax - cmin);
        // Here h counts sixths of the circle from the strongest channel: pure blue gives 4, hence
        // hue 160.
        if (r == cmax) {
            h = (g - b) / d;
        } else if (g == cmax) {
            h = 2 + (b - r) / d;
        } else {
            h = 4 + (r - g) / d;
        }
        h /= 6;
        // Reds leaning towards blue come out negative: (255, 0, 128) gives about -0.084, which
        // wraps to hue 220.
        if (h < 0) {
            h += 1;
        }
    }
    hue = RoundHalfEven(h * HSLRange);
    saturation = RoundHalfEven(s * HSLRange);
    luminance = RoundHalfEven(l * HSLRange);
}

QColor HSL240ToColor(int hue, int saturation, int luminance)
{
    // The hue is divided by 239, not 240, so that 240 lands exactly on the end of the circle.
    const double h = static_cast<double>(hue) / (HSLRange - 1);
    const double s = static_cast<double>(saturation) / HSLRange;
    const double l = static_cast<double>(luminance) / HSLRange;
    // The result is opaque in both branches, so an alpha value does not survive the luminance
    // functions.
    if (s == 0) {
        const int grey = ChannelToByte(l);
        return Rgb(grey, grey, grey);
    }
    // m2 and m1 are the highest and lowest channel. Hue 0, saturation 240 and luminance 120 give 1
    // and 0, which is pure red.
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return Rgb(ChannelToByte(HueToChannel(m1, m2, h + 1.0 / 3.0)), ChannelToByte(HueToChannel(m1, m2, h)),
               ChannelToByte(HueToChannel(m1, m2, h - 1.0 / 3.0)));
}

// Keeps hue and saturation and stops at black. White less 70 has luminance 170, a grey of 181.
QColor DarkenLuminance(const QColor &color, int amount)
{
    int h = 0;
    int s = 0;
    int l = 0;
    ColorToHSL240(color, h, s, l);
    return HSL240ToColor(h, s, std::max(l - amount, 0));
}

QColor LightenLuminance(const QColor &color, int amount)
{
    int h = 0;
    int s = 0;
    int l = 0;
    ColorToHSL240(color, h, s, l);
    return HSL240ToColor(h, s, std::min(l + amount, 255));
}

QColor ContrastGrayFor(const QColor &color)
{
    int h = 0;
    int s = 0;
    int l = 0;
    ColorToHSL240(color, h, s, l);
    // Moving towards the farther end keeps the result within 56 to 185, so no limit is needed.
    // White gives luminance 175, a grey of 186.
    return HSL240ToColor(0, 0, l > HSLRange / 2 ? l - 65 : l + 65);
}

QColor GetButtonFaceColor()
{
    if (const auto colorOverride = RegisteredOverride()) {
        return colorOverride->GetButtonFaceColor();
    }
    return AppPalette().color(QPalette::Active, QPalette::Button);
}

TovScrollbarColors GetScrollbarColors()
{
    TovScrollbarColors colors;
    // The override supplies the whole set; no palette colour is mixed in.
    if (const auto colorOverride = RegisteredOverride()) {
        colorOverride->GetScrollbarColors(colors);
        return colors;
    }
    const QPalette palette = AppPalette();
    const auto role = [&palette](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    // The thumb must stand out from its track in both themes: darker than the track in a light theme, lighter in
    // a dark one (a thumb darker than its track reads as a hole).
    const bool dark = IsDarkTheme();
    const QColor button = role(QPalette::Button);
    colors.Base = button;
    colors.Track = dark ? DarkenLuminance(role(QPalette::Window), 10) : LightenLuminance(button, 10);
    // Taken from the track, so the track must be set first. In a light theme a grey button of
    // luminance 226 gives a track of 236 and a thumb of 166.
    colors.Face = dark ? LightenLuminance(colors.Track, 70) : DarkenLuminance(colors.Track, 70);
    colors.Light3D = dark ? LightenLuminance(button, 20) : DarkenLuminance(button, 15);
    colors.Highlight = role(QPalette::Highlight);
    colors.Arrow = role(QPalette::ButtonText);
    colors.Shadow = dark ? LightenLuminance(button, 35) : DarkenLuminance(button, 30);
    colors.DarkShadow = role(QPalette::Shadow);
    return colors;
}

void AppDarkModeFromColorScheme(const QVariant &value, bool &darkMode, bool &darkModeKnown)
{
    darkMode = false;
    darkModeKnown = false;
    bool isNumber = false;
    const uint scheme = value.toUInt(&isNumber);
    // A value outside 0 to 2 or one that is not a number leaves the mode unknown. 0, no
    // preference, and 2, prefer light, both count as known and not dark.
    if (!value.isValid() || !isNumber || scheme > 2) {
        return;
    }
    darkMode = scheme == 1;
    darkModeKnown = true;
}

QColor TovStyleSupport::GetListItemColor(TovStyleColorListItem element)
{
    const QPalette palette = AppPalette();
    const bool dark = IsDarkTheme();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    switch (element) {
    case liWindow:
    case liTextSelected:
    case liTextHot:
        // Text on a hot or selected row takes the window's background colour.
        return palette.color(QPalette::Active, QPalette::Base);
    case liDivider:
    case liTextDisabled:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case liText:
        return palette.color(QPalette::Active, QPalette::Text);
    case liTextSuggest1:
        return dark ? Rgb(168, 230, 202) : Rgb(0, 101, 48);
    case liTextSuggest2:
        return dark ? Rgb(177, 187, 141) : Rgb(109, 64, 22);
    case liBackgroundHot:
        // The hot background moves further from the highlight colour than the selected one, so
        // selection stays the stronger of the two.
        return dark ? DarkenLuminance(highlight, 60) : LightenLuminance(highlight, 120);
    case liBackgroundSelected:
        return dark ? DarkenLuminance(highlight, 30) : LightenLuminance(highlight, 100);
    case liBackgroundDefault:
        return dark ? Rgb(20, 47, 70) : Rgb(247, 251, 229);
    case liBorderHot:
    case liBorderSelected:
        return dark ? Rgb(25, 131, 223) : highlight;
    }
    // Reached by a value that no case names.
    return palette.color(QPalette::Active, QPalette::Base);
}

QColor TovStyleSupport::AdjustForTheme(const QColor &color, int adjustment)
{
    // Moves the colour towards the theme's background: darker in a dark theme, lighter in a light
    // one.
    return IsDarkTheme() ? DarkenLuminance(color, adjustment) : LightenLuminance(color, adjustment);
}

QColor TovStyleSupport::GetLightOrDarkThemeColor(const QColor &lightColor, const QColor &darkColor)
{
    return IsDarkTheme() ? darkColor : lightColor;
}

QColor TovStyleSupport::InverseIfDarkTheme(const QColor &color)
{
    if (!IsDarkTheme()) {
        return color;
    }
    // Alpha is kept; (20, 30, 40) becomes (235, 225, 215).
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
}

void TovStyleSupport::GetWindowsAppDarkMode(bool &darkMode, bool &darkModeKnown)
{
    // Set first, so that a setting that cannot be read leaves both false.
    darkMode = false;
    darkModeKnown = false;
    const std::optional<QVariant> scheme =
        ReadDesktopPortalSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"));
    if (scheme) {
        AppDarkModeFromColorScheme(*scheme, darkMode, darkModeKnown);
    }
}

bool TovStyleSupport::IsWindowsAppDarkMode()
{
    bool darkMode = false;
    bool known = false;
    GetWindowsAppDarkMode(darkMode, known);
    // An unknown preference reads as not dark; use GetWindowsAppDarkMode to tell the two apart.
    return darkMode;
}
