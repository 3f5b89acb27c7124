// Tests of the soft shadow: the stack blur, the cached masks, the shadow bitmap and the shadow window's life.
#include "uikit/ovFormBase.h"
#include "uikit/ovShadowWindow.h"
#include "uikit/ovStackBlur.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Tests the soft shadow from the bottom up: the blur's tables and its effect on a plane of bytes,
// the mask built for a shadow width, the bitmap filled from that mask, and the window that follows
// a form. The bitmap tests read the alpha out of the top byte of 32-bit pixels and compare it with
// the mask. The window tests mostly force shadows on with a guard object that has to be created
// before the forms, so that it outlives them, and then watch visibility, geometry and opacity as
// the form is shown, moved, maximised or deactivated.
uint8_t AlphaAt(const std::vector<uint32_t> &pixels, int w, int x, int y)
{
    return uint8_t(pixels[size_t(y) * size_t(w) + size_t(x)] >> 24);
}

// Shadows for the time of a test, also on a screen without a compositing manager, where the shadow's logic
// runs all the same (only its translucency would not show).
class TShadowsOn
{
public:
    TShadowsOn() { TovShadowWindow::SetShadowsAvailableForTesting(true); }
    // Drops the forced setting for later tests. A destructor does this even when a failed ASSERT
    // returns from the test early.
    ~TShadowsOn() { TovShadowWindow::SetShadowsAvailableForTesting(std::nullopt); }
};

class TFramelessForm : public TovForm_Base
{
public:
    // The missing frame is what earns the form a shadow of its own, and the delay flag picks
    // whether that shadow shows at once or after a wait.
    explicit TFramelessForm(bool delay) : FDelay(delay) { setWindowFlag(Qt::FramelessWindowHint); }
    bool AllowShadowDelay() const override { return FDelay; }

private:
    bool FDelay;
};

} // namespace

TEST(StackBlur, TablesStartWithThePublishedValues)
{
    // Multiplier and shift stand for a division by (r + 1) squared, the sum of the kernel's
    // weights: radius 1 gives 512 / 2^11 = 1/4, radius 3 gives 512 / 2^13 = 1/16.
    const int mul[] = {512, 512, 456, 512, 328, 456, 335, 512};
    const int shr[] = {9, 11, 12, 13, 13, 14, 14, 15};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(StackBlurMultiplier(r), mul[r]) << r;
        EXPECT_EQ(StackBlurShift(r), shr[r]) << r;
    }
    EXPECT_EQ(StackBlurMultiplier(254), 259);
    EXPECT_EQ(StackBlurShift(254), 24);
}

TEST(StackBlur, RadiusLimitsAndUniformPlanes)
{
    std::vector<uint8_t> plane(40 * 30);
    for (size_t i = 0; i < plane.size(); ++i)
        plane[i] = uint8_t((i * 37) % 251);
    std::vector<uint8_t> same = plane;
    // Radius 0 must leave the plane as it is; the uneven pattern above makes any smoothing
    // visible.
    StackBlurPlane(same.data(), 40, 30, 0);
    EXPECT_EQ(same, plane);

    std::vector<uint8_t> r254 = plane, r300 = plane;
    StackBlurPlane(r254.data(), 40, 30, 254);
    StackBlurPlane(r300.data(), 40, 30, 300);
    // Radii above 254, the last one checked in the tables, blur as 254 does.
    EXPECT_EQ(r254, r300);

    // A plane of one value must not drift through rounding or at its borders. Radius 30 is larger
    // than both sides, 25 and 17, so the window hangs over the edges everywhere.
    for (int radius : {1, 2, 7, 30}) {
        std::vector<uint8_t> uniform(25 * 17, 200);
        StackBlurPlane(uniform.data(), 25, 17, radius);
        EXPECT_EQ(uniform, std::vector<uint8_t>(25 * 17, 200)) << radius;
    }
}

TEST(StackBlur, SpikeSpreadsSymmetricallyWithATriangularKernel)
{
    const int size = 21, radius = 3;
    std::vector<uint8_t> plane(size * size, 0);
    plane[10 * size + 10] = 255;
    StackBlurPlane(plane.data(), size, size, radius);
    auto at = [&](int x, int y) { return plane[size_t(y) * size + size_t(x)]; };
    EXPECT_GT(at(10, 10), at(11, 10));
    EXPECT_GT(at(11, 10), at(12, 10));
    // A triangular kernel of radius 3 weighs 4, 3, 2, 1 from the centre outwards, so the spike at
    // 10 reaches 7 to 13 on both axes and pixel 14 stays 0.
    for (int d = 1; d <= radius; ++d) {
        EXPECT_EQ(at(10 - d, 10), at(10 + d, 10)) << d;
        EXPECT_EQ(at(10, 10 - d), at(10, 10 + d)) << d;
    }
    EXPECT_EQ(at(10 + radius + 1, 10), 0);
    EXPECT_EQ(at(0, 0), 0);
}

TEST(ShadowMask, IsBuiltOncePerWidthAndHeavierBelow)
{
    // The mask is a square of six shadow widths, here 180 x 180 = 32400 bytes, with its centre at
    // 3 * w = 90.
    const int w = 30, s = 6 * w;
    const std::vector<uint8_t> &mask = TovShadowWindow::GetShadowMask(w);
    ASSERT_EQ(mask.size(), size_t(s * s));
    // The same address shows that the second call hands out the stored mask; the fresh build after
    // it shows that the stored one was not altered.
    EXPECT_EQ(&TovShadowWindow::GetShadowMask(w), &mask);
    EXPECT_EQ(TovShadowWindow::BuildShadowMask(w), mask);
    EXPECT_EQ(mask[0], 0);
    EXPECT_GT(mask[size_t(3 * w) * s + 3 * w], 250);
    // Compares points at the same distance from opposite edges, for 15 that is rows 15 and 164.
    // The shadow is fainter above than below but equal on the left and right, as if it were
    // shifted down.
    for (int edge : {w / 2, w, w + 5}) {
        const uint8_t top = mask[size_t(edge) * s + 3 * w];
        const uint8_t bottom = mask[size_t(s - 1 - edge) * s + 3 * w];
        EXPECT_LT(top, bottom) << edge;
        const uint8_t left = mask[size_t(3 * w) * s + edge];
        const uint8_t right = mask[size_t(3 * w) * s + (s - 1 - edge)];
        EXPECT_EQ(left, right) << edge;
    }
}

TEST(ShadowMask, BitmapKeepsCornersRepeatsSidesAndLeavesTheInsideClear)
{
    const int w = 30, s = 6 * w, width = 400, height = 260;
    // Starts with every bit set, so a pixel that FillShadowBits leaves out shows up in the checks
    // for a clear inside and for zero colour bytes.
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFFFFFFFFu);
    TovShadowWindow::FillShadowBits(reinterpret_cast<uint8_t *>(pixels.data()), width, height, width * 4, w);
    const std::vector<uint8_t> &mask = TovShadowWindow::GetShadowMask(w);
    auto m = [&](int x, int y) { return mask[size_t(y) * s + size_t(x)]; };
    EXPECT_EQ(AlphaAt(pixels, width, 0, 0), m(0, 0));
    EXPECT_EQ(AlphaAt(pixels, width, width - 1, height - 1), m(s - 1, s - 1));
    // Near a corner the bitmap copies the mask at the same distance from that corner: x = 390 of
    // 400 is 10 from the right, which is mask column 170 of 180.
    EXPECT_EQ(AlphaAt(pixels, width, width - 10, 5), m(s - 10, 5));
    EXPECT_EQ(AlphaAt(pixels, width, 5, height - 3), m(5, s - 3));
    // Between the corners the mask's middle column is repeated: x = 90, 200 and 309 all equal mask
    // column 90. The rows of the sides below work the same way.
    for (int x : {3 * w, width / 2, width - 3 * w - 1})
        EXPECT_EQ(AlphaAt(pixels, width, x, 12), m(3 * w, 12)) << x;
    for (int y : {3 * w, height / 2, height - 3 * w - 1})
        EXPECT_EQ(AlphaAt(pixels, width, width - 7, y), m(s - 7, 3 * w)) << y;
    EXPECT_EQ(pixels[size_t(height / 2) * width + width / 2], 0u);
    // The clear inside begins one shadow width in from the edge, at (30, 30), where the form
    // itself lies.
    EXPECT_EQ(pixels[size_t(w) * width + w], 0u);
    for (uint32_t p : pixels)
        ASSERT_EQ(p & 0x00FFFFFFu, 0u);
}

TEST(ShadowWindow, AvailableOffscreenAndWhereACompositorRuns)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        EXPECT_TRUE(TovShadowWindow::ShadowsAvailable());
    }
    TFramelessForm form(false);
    form.show();
    // No setting is forced here, so the form has to agree with whatever ShadowsAvailable finds on
    // this platform.
    EXPECT_EQ(form.ShadowWindow() != nullptr, TovShadowWindow::ShadowsAvailable());
}

TEST(ShadowWindow, FramelessFormsGetAShadowFramedFormsKeepTheWindowManagers)
{
    TShadowsOn shadows;
    TovForm_Base framed;
    framed.show();
    EXPECT_EQ(framed.ShadowWindow(), nullptr);

    TFramelessForm form(false);
    form.setGeometry(100, 120, 300, 200);
    form.show();
    TovShadowWindow *shadow = form.ShadowWindow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->ShadowWidth(), 30);
    // The shadow sticks out 30 pixels on each side: a form of 300 x 200 has a shadow window of 360
    // x 260.
    EXPECT_EQ(shadow->geometry(), form.frameGeometry().adjusted(-30, -30, 30, 30));
    // The attribute lets mouse events through inside Qt, the window flag asks the window system to
    // do so; both are needed for clicks to reach what lies under the shadow.
    EXPECT_TRUE(shadow->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(shadow->windowFlags().testFlag(Qt::WindowTransparentForInput));

    shadow->UpdateShadow(swaInactive);
    EXPECT_EQ(shadow->ConstantAlpha(), 150);
    shadow->UpdateShadow(swaActive);
    EXPECT_EQ(shadow->ConstantAlpha(), 255);

    // A window manager moves a managed window when it gets round to it.
    form.move(150, 160);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.pos() == QPoint(150, 160); }, 5000));
    EXPECT_EQ(shadow->geometry().topLeft(), form.frameGeometry().topLeft() - QPoint(30, 30));
    form.hide();
    EXPECT_FALSE(shadow->isVisible());
}

TEST(ShadowWindow, UnownedWindowsWaitForTheDelayAfterMaximising)
{
    TShadowsOn shadows;
    TFramelessForm form(true);
    form.setGeometry(100, 120, 300, 200);
    form.show();
    TovShadowWindow *shadow = form.ShadowWindow();
    ASSERT_NE(shadow, nullptr);
    // The shadow window exists at once but is hidden until the delay is over, so existence and
    // visibility are checked apart.
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(shadow->WaitingForDelay());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shadow->isVisible(); }, 2000));

    form.showMaximized();
    EXPECT_FALSE(shadow->isVisible());
    // Going back from maximised starts the wait anew; the shadow may not appear together with the
    // restored form.
    form.showNormal();
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shadow->isVisible(); }, 2000));
}

TEST(ShadowWindow, KeepsTheActiveLookWhileTheFormIgnoresDeactivation)
{
    TShadowsOn shadows;
    TFramelessForm form(false);
    form.setGeometry(100, 120, 300, 200);
    form.show();
    TovShadowWindow *shadow = form.ShadowWindow();
    ASSERT_NE(shadow, nullptr);
    // Sent straight to the form, so the result does not depend on whether the window system really
    // activates the window.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&form, &activate);
    EXPECT_EQ(shadow->ConstantAlpha(), 255);

    form.SetIgnoreNCActivate(true);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(shadow->ConstantAlpha(), 255);

    form.SetIgnoreNCActivate(false);
    // The same event that was ignored above now dims the shadow to 150, which shows that the flag
    // and not the event made the difference.
    QApplication::sendEvent(&form, &deactivate);
    EXPECT_EQ(shadow->ConstantAlpha(), 150);
}
