// Theme colours: dark detection, luminance, HSL arithmetic, list colours in light and dark, the colour override.
#include "uikit/ovStyleSupport.h"
#include "tests/support/ColorText.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <string>

namespace {

// Sets the application palette for one test and puts the previous one back afterwards.
class TPaletteScope
{
public:
    // The saved copy is taken at declaration, so a test declares its scope before the first
    // UseWindowColor or UseTheme call; declared later, it would save and restore the test's own
    // colours.
    TPaletteScope() : FSaved(QApplication::palette()) {}
    ~TPaletteScope() { QApplication::setPalette(FSaved); }

    static void UseWindowColor(const QColor &window)
    {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
    }

    static void UseTheme(bool dark)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(32, 32, 32) : QColor(240, 240, 240));
        palette.setColor(QPalette::Base, dark ? QColor(25, 25, 25) : QColor(255, 255, 255));
        palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
        // Has to follow the Text call above: setColor without a group writes the active, inactive
        // and disabled groups alike, and in the reverse order it would overwrite this grey.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
        palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
        QApplication::setPalette(palette);
    }

private:
    QPalette FSaved;
};

#define EXPECT_RGB(actual, r, g, b) EXPECT_EQ(Describe(actual), Describe(QColor(r, g, b)))

} // namespace

TEST(StyleSupport, DarkThemeFollowsTheWindowColour)
{
    TPaletteScope scope;
    const struct
    {
        // Grey 127 still counts as light, and taking one step off red alone tips it to dark. Full
        // blue and full green land on opposite sides although both have a channel average of 85,
        // so a plain average would fail here.
        QColor Window;
        bool Dark;
    } cases[] = {
        {QColor(30, 30, 30), true},    {QColor(255, 255, 255), false}, {QColor(127, 127, 127), false},
        {QColor(126, 127, 127), true}, {QColor(0, 0, 255), true},      {QColor(0, 255, 0), false},
    };
    for (const auto &c : cases) {
        TPaletteScope::UseWindowColor(c.Window);
        EXPECT_EQ(IsDarkTheme(), c.Dark) << Describe(c.Window);
    }
}

TEST(StyleSupport, LuminanceWeighsEachChannelByItsOwnFactor)
{
    const struct
    {
        // With factors near 0.2126, 0.7152 and 0.0722 the pure channels give 54, 182 and 18, whose
        // sum is 254; white still expects 255, so rounding has to come after the sum. The mixed
        // colour gives 42.5 + 71.5 + 0.7, about 114.8, where cutting off the decimals would give
        // 114.
        QColor Color;
        int Luminance;
    } cases[] = {
        {QColor(255, 0, 0), 54}, {QColor(0, 255, 0), 182},     {QColor(0, 0, 255), 18},
        {QColor(0, 0, 0), 0},    {QColor(255, 255, 255), 255}, {QColor(200, 100, 10), 115},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ColorLuminance(c.Color), c.Luminance) << Describe(c.Color);
    }
}

TEST(StyleSupport, ColourToHsl240)
{
    const struct
    {
        // Hue, saturation and lightness all run to 240 here, so green at 120 degrees is 80 and
        // blue at 240 degrees is 160. Lightness is the mean of the largest and smallest channel:
        // for (255, 170, 170) it is 212.5 / 255 * 240 = 200. Greys have no hue and report 0 for
        // it.
        QColor Color;
        int H, S, L;
    } cases[] = {
        {QColor(255, 0, 0), 0, 240, 120},     {QColor(0, 255, 0), 80, 240, 120},  {QColor(0, 0, 255), 160, 240, 120},
        {QColor(255, 255, 255), 0, 0, 240},   {QColor(0, 0, 0), 0, 0, 0},         {QColor(0, 128, 0), 80, 240, 60},
        {QColor(255, 170, 170), 0, 240, 200}, {QColor(212, 212, 212), 0, 0, 200},
    };
    for (const auto &c : cases) {
        // -1 lies outside the scale, so an output that is left unwritten shows up even for black,
        // where 0 is expected three times.
        int h = -1;
        int s = -1;
        int l = -1;
        ColorToHSL240(c.Color, h, s, l);
        EXPECT_EQ(h, c.H) << Describe(c.Color);
        EXPECT_EQ(s, c.S) << Describe(c.Color);
        EXPECT_EQ(l, c.L) << Describe(c.Color);
    }
}

TEST(StyleSupport, Hsl240ToColour)
{
    const struct
    {
        // Lightness 200 gives 200 / 240 * 255 = 212.5 and ends at 212, the grey that ColorToHSL240
        // turns back into 200. A lightness of 255 is above the top of the scale and is held at
        // white, with or without saturation.
        int H, S, L;
        QColor Color;
    } cases[] = {
        {0, 240, 120, QColor(255, 0, 0)},
        // The hue is divided by 239: 160 lies just past blue and 80 just past green, so traces of the next
        // channel appear.
        {160, 240, 120, QColor(4, 0, 255)},
        {80, 240, 60, QColor(0, 128, 1)},
        {0, 0, 200, QColor(212, 212, 212)},
        {0, 0, 255, QColor(255, 255, 255)},
        {0, 240, 255, QColor(255, 255, 255)},
        {0, 0, 0, QColor(0, 0, 0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Describe(HSL240ToColor(c.H, c.S, c.L)), Describe(c.Color)) << c.H << "," << c.S << "," << c.L;
    }
}

TEST(StyleSupport, DarkenAndLightenStayInRange)
{
    int h = 0;
    int s = 0;
    int l = 0;
    ColorToHSL240(DarkenLuminance(QColor(255, 170, 170), 60), h, s, l);
    EXPECT_EQ(l, 140);
    EXPECT_EQ(h, 0);
    EXPECT_RGB(DarkenLuminance(QColor(40, 40, 40), 100), 0, 0, 0);
    EXPECT_RGB(LightenLuminance(QColor(212, 212, 212), 60), 255, 255, 255);
}

TEST(StyleSupport, AdjustForThemeMovesTowardsTheBackground)
{
    TPaletteScope scope;
    TPaletteScope::UseTheme(false);
    // Luminance 200 + 60 = 255, beyond the 240 of white: still white, no wrap-around.
    EXPECT_RGB(TovStyleSupport::AdjustForTheme(QColor(255, 170, 170), 60), 255, 255, 255);
    EXPECT_RGB(TovStyleSupport::AdjustForTheme(QColor(212, 212, 212), 60), 255, 255, 255);
    TPaletteScope::UseTheme(true);
    EXPECT_EQ(Describe(TovStyleSupport::AdjustForTheme(QColor(255, 170, 170), 60)),
              Describe(DarkenLuminance(QColor(255, 170, 170), 60)));
}

TEST(StyleSupport, ThemeChoiceAndInverse)
{
    TPaletteScope scope;
    TPaletteScope::UseTheme(true);
    EXPECT_RGB(TovStyleSupport::InverseIfDarkTheme(QColor(255, 0, 0)), 0, 255, 255);
    // Inversion touches the three colour channels; the alpha of 77 has to survive, where inverting
    // it as well would give 178.
    EXPECT_EQ(TovStyleSupport::InverseIfDarkTheme(QColor(10, 20, 30, 77)).alpha(), 77);
    EXPECT_EQ(TovStyleSupport::GetLightOrDarkThemeColor(Qt::white, Qt::black), QColor(Qt::black));
    TPaletteScope::UseTheme(false);
    EXPECT_RGB(TovStyleSupport::InverseIfDarkTheme(QColor(255, 0, 0)), 255, 0, 0);
    EXPECT_EQ(TovStyleSupport::GetLightOrDarkThemeColor(Qt::white, Qt::black), QColor(Qt::white));
}

// The 65 steps are taken on the 0..240 lightness scale, down when the lightness is above 120 and
// up otherwise, then converted back: 240 - 65 = 175 gives 175 * 255 / 240 = 185.9, so 186.
TEST(StyleSupport, ContrastGreyIs65StepsTowardsTheMiddle)
{
    EXPECT_RGB(ContrastGrayFor(QColor(255, 255, 255)), 186, 186, 186); // luminance 175
    EXPECT_RGB(ContrastGrayFor(QColor(0, 0, 0)), 69, 69, 69);          // luminance 65
    EXPECT_RGB(ContrastGrayFor(QColor(128, 128, 128)), 197, 197, 197); // 120 is not above 120: 185
}

TEST(StyleSupport, ListColoursInLightAndDark)
{
    TPaletteScope scope;
    const QColor highlight(0, 120, 215);
    for (const bool dark : {false, true}) {
        TPaletteScope::UseTheme(dark);
        const QPalette palette = QApplication::palette();
        // The highlight has a lightness of about 101. In the dark theme that makes 41 for the hot
        // background and 71 for the selected one, in the light theme 221 and 201, so the selected
        // row stays closer to the highlight in both.
        const struct
        {
            TovStyleColorListItem Element;
            QColor Expected;
        } cases[] = {
            {liWindow, palette.color(QPalette::Base)},
            {liTextSelected, palette.color(QPalette::Base)},
            {liTextHot, palette.color(QPalette::Base)},
            {liDivider, QColor(128, 128, 128)},
            {liTextDisabled, QColor(128, 128, 128)},
            {liText, palette.color(QPalette::Text)},
            {liTextSuggest1, dark ? QColor(168, 230, 202) : QColor(0, 101, 48)},
            {liTextSuggest2, dark ? QColor(177, 187, 141) : QColor(109, 64, 22)},
            {liBackgroundHot, dark ? DarkenLuminance(highlight, 60) : LightenLuminance(highlight, 120)},
            {liBackgroundSelected, dark ? DarkenLuminance(highlight, 30) : LightenLuminance(highlight, 100)},
            {liBackgroundDefault, dark ? QColor(20, 47, 70) : QColor(247, 251, 229)},
            {liBorderHot, dark ? QColor(25, 131, 223) : highlight},
            {liBorderSelected, dark ? QColor(25, 131, 223) : highlight},
        };
        for (const auto &c : cases) {
            EXPECT_EQ(Describe(TovStyleSupport::GetListItemColor(c.Element)), Describe(c.Expected))
                << "element " << c.Element << (dark ? " dark" : " light");
        }
    }
    // The hot background of the light theme is a pale tint of the highlight, the dark one a deep shade.
    TPaletteScope::UseTheme(false);
    // The table computes its expectations with the same lighten and darken functions, so these two
    // bounds check the outcome independently: the luminance comes to roughly 234 here and 41 in
    // the dark theme.
    EXPECT_GT(ColorLuminance(TovStyleSupport::GetListItemColor(liBackgroundHot)), 200);
    TPaletteScope::UseTheme(true);
    EXPECT_LT(ColorLuminance(TovStyleSupport::GetListItemColor(liBackgroundHot)), 60);
}

namespace {
class TFixedOverride : public IovStyleColorOverride
{
public:
    QColor GetButtonFaceColor() override { return QColor(1, 2, 3); }
    void GetScrollbarColors(TovScrollbarColors &colors) override
    {
        colors = TovScrollbarColors{QColor(10, 0, 0), QColor(20, 0, 0), QColor(30, 0, 0), QColor(40, 0, 0),
                                    QColor(50, 0, 0), QColor(60, 0, 0), QColor(70, 0, 0), QColor(80, 0, 0)};
    }
};
} // namespace

TEST(StyleSupport, RegisteredOverrideDecidesUntilItGoes)
{
    TPaletteScope scope;
    TPaletteScope::UseTheme(false);
    auto profile = std::make_shared<TFixedOverride>();
    // The test owns the profile; the global variable makes the override reachable without keeping
    // it alive.
    StyleColorOverride = profile;
    EXPECT_RGB(GetButtonFaceColor(), 1, 2, 3);
    const TovScrollbarColors overridden = GetScrollbarColors();
    EXPECT_RGB(overridden.Base, 10, 0, 0);
    EXPECT_RGB(overridden.Track, 50, 0, 0);
    EXPECT_RGB(overridden.DarkShadow, 80, 0, 0);

    // The reference is weak: once the profile is gone the palette answers again.
    profile.reset();
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(GetButtonFaceColor(), palette.color(QPalette::Button));
    const TovScrollbarColors fromPalette = GetScrollbarColors();
    EXPECT_EQ(fromPalette.Base, palette.color(QPalette::Button));
    EXPECT_EQ(fromPalette.Highlight, palette.color(QPalette::Highlight));
    EXPECT_EQ(fromPalette.Arrow, palette.color(QPalette::ButtonText));
    EXPECT_EQ(fromPalette.DarkShadow, palette.color(QPalette::Shadow));
    StyleColorOverride.reset();
}

TEST(StyleSupport, ScrollBarThumbsStandOutFromTheirTracks)
{
    TPaletteScope scope;
    for (const bool dark : {false, true}) {
        TPaletteScope::UseTheme(dark);
        const TovScrollbarColors colors = GetScrollbarColors();
        const int thumb = ColorLuminance(colors.Face), track = ColorLuminance(colors.Track);
        EXPECT_GE(std::abs(thumb - track), 40) << (dark ? "dark" : "light");
        if (dark) {
            EXPECT_GT(thumb, track) << "a darker thumb would read as a hole";
        } else {
            EXPECT_LT(thumb, track);
        }
        // Dark text has luminance 0, so the light track must lie above 100; light text at 230
        // forces the dark track below 130.
        EXPECT_GT(
            std::abs(ColorLuminance(colors.Track) - ColorLuminance(QApplication::palette().color(QPalette::Text))), 100)
            << "the track stays a background";
    }
}

TEST(StyleSupport, PortalColourSchemeValues)
{
    const struct
    {
        // The desktop portal defines 0 as no preference, 1 as dark and 2 as light, sent as an
        // unsigned number. Other numbers, an empty value and a string are unknown, and then dark
        // must be false too.
        QVariant Value;
        bool Dark;
        bool Known;
    } cases[] = {
        {QVariant(1u), true, true},   {QVariant(0u), false, true}, {QVariant(2u), false, true},
        {QVariant(3u), false, false}, {QVariant(), false, false},  {QVariant(QStringLiteral("dark")), false, false},
        {QVariant(-1), false, false},
    };
    for (const auto &c : cases) {
        // Starting from the opposite of the expected values proves that both outputs are written,
        // in the unknown cases as well.
        bool dark = !c.Dark;
        bool known = !c.Known;
        AppDarkModeFromColorScheme(c.Value, dark, known);
        EXPECT_EQ(dark, c.Dark) << c.Value.toString().toStdString();
        EXPECT_EQ(known, c.Known) << c.Value.toString().toStdString();
    }
}
