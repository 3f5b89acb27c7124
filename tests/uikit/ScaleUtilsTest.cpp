// Tests of the DPI lookup of controls and of frames that follow the DPI of the window they are moved into.
#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovScaleUtils.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Checks that controls and frames take their DPI from the form they sit in, and that frames are
// told when that DPI or the scale of their screen changes. The frame used here stores the
// arguments of its ScaleChanged calls and counts FixAlignment, so a test can compare the exact
// sequence of notices as well as the DPI reached. Forms are scaled with ScaleForPPI or frames are
// moved between forms of different DPI; the last test moves real windows between screens instead
// and skips itself where these are missing.
class TRecordingFrame : public TovDPIAwareFrame_Base
{
public:
    using TovDPIAwareFrame_Base::TovDPIAwareFrame_Base;
    // The new DPI comes first and the old one second: going from 96 to 144 stores {144, 96}, a
    // factor of 1.5.
    std::vector<std::pair<int, int>> Scales;
    int FixAlignments = 0;

protected:
    void ScaleChanged(int m, int d) override { Scales.emplace_back(m, d); }
    void FixAlignment() override { ++FixAlignments; }
};

} // namespace

TEST(ScaleUtils, ControlsScaleDesignValuesToTheirFormsDPI)
{
    // Design values are meant for 96 DPI, so the result is value * dpi / 96: 4 at 144 gives 6, 4
    // at 120 gives 5 and 30 at 192 gives 60.
    const std::vector<std::tuple<int, int, int>> cases = {{144, 4, 6}, {120, 4, 5}, {96, 4, 4}, {192, 30, 60}};
    for (const auto &[dpi, value, expected] : cases) {
        TovForm_Base form;
        auto *label = new QLabel(&form);
        form.ScaleForPPI(dpi);
        EXPECT_EQ(GetControlDPI(label), dpi);
        EXPECT_EQ(ScaleForControl(value, label), expected) << dpi;
    }
    // Without a control, or with a label that has no form above it, the lookup falls back to 96
    // and values stay as designed.
    EXPECT_EQ(GetControlDPI(nullptr), 96);
    QLabel alone;
    EXPECT_EQ(ScaleForControl(4, &alone), 4);
}

TEST(ScaleUtils, FrameFollowsTheWindowItIsMovedInto)
{
    TovForm_Base normal;
    TovForm_Base floating;
    floating.ScaleForPPI(144);
    auto *frame = new TRecordingFrame(&normal);
    auto *label = new QLabel(frame);
    EXPECT_EQ(frame->CurrentPixelsPerInch(), 96);
    // Being created in a form that is already at 96 is no change, so no notice may be stored yet;
    // the comparisons below count from an empty list.
    EXPECT_TRUE(frame->Scales.empty());

    frame->setParent(&floating);
    EXPECT_EQ(frame->CurrentPixelsPerInch(), 144);
    EXPECT_EQ(GetControlDPI(label), 144);
    EXPECT_EQ(frame->Scales, (std::vector<std::pair<int, int>>{{144, 96}}));

    frame->setParent(&normal);
    EXPECT_EQ(frame->CurrentPixelsPerInch(), 96);
    EXPECT_EQ(frame->Scales, (std::vector<std::pair<int, int>>{{144, 96}, {96, 144}}));
    EXPECT_EQ(frame->FixAlignments, 2);
}

TEST(ScaleUtils, ScalingAFormCarriesNestedFramesAndControlsAlong)
{
    TovForm_Base form;
    auto *outer = new TRecordingFrame(&form);
    auto *inner = new TRecordingFrame(outer);
    auto *control = new TovCustomControlWithDPI(inner);
    form.ScaleForPPI(120);
    EXPECT_EQ(outer->CurrentPixelsPerInch(), 120);
    EXPECT_EQ(inner->CurrentPixelsPerInch(), 120);
    EXPECT_EQ(control->CurrentPixelsPerInch(), 120);
    // Exactly one notice, although the inner frame has both the form and the outer frame above it.
    // A frame told twice would scale its contents twice.
    EXPECT_EQ(inner->Scales, (std::vector<std::pair<int, int>>{{120, 96}}));
    EXPECT_EQ(GetControlDPI(new QLabel(control)), 120);

    // Created without a parent, so it can learn the DPI of 120 only from setParent.
    auto *moved = new TovCustomControlWithDPI;
    moved->setParent(inner);
    EXPECT_EQ(moved->CurrentPixelsPerInch(), 120);
}

namespace {

QScreen *ScreenOfScale(qreal ratio)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (qFuzzyCompare(screen->devicePixelRatio(), ratio))
            return screen;
    }
    return nullptr;
}

} // namespace

TEST(ScaleUtils, FramesHearWhenTheirWindowMovesToAScreenOfAnotherScale)
{
    QScreen *normal = ScreenOfScale(1);
    QScreen *doubled = ScreenOfScale(2);
    if (!normal || !doubled)
        GTEST_SKIP() << "needs screens at scale 1 and 2 (the offscreen test screens)";
    TovForm_Base form;
    auto *frame = new TRecordingFrame(&form);
    auto *inner = new TRecordingFrame(frame);
    QWidget plain;
    auto *alone = new TRecordingFrame(&plain);
    for (QWidget *window : {static_cast<QWidget *>(&form), &plain}) {
        window->setGeometry(QRect(normal->geometry().topLeft() + QPoint(100, 100), QSize(300, 200)));
        window->show();
    }
    // The windows are moved after they were shown, and the new scale arrives through the event
    // loop, which is why the checks wait for devicePixelRatioF first.
    for (QWidget *window : {static_cast<QWidget *>(&form), &plain})
        window->move(doubled->geometry().topLeft() + QPoint(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return alone->devicePixelRatioF() == 2 && frame->devicePixelRatioF() == 2; }));
    // The DPI stays 96 while the screen's ratio goes from 1 to 2, so the notice carries a factor
    // of 1 and merely says that the scale is another one.
    const std::vector<std::pair<int, int>> once = {{96, 96}};
    EXPECT_EQ(frame->Scales, once);
    EXPECT_EQ(inner->Scales, once);
    EXPECT_EQ(alone->Scales, once) << "a frame in a window of another kind watches the screen itself";

    form.move(normal->geometry().topLeft() + QPoint(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->devicePixelRatioF() == 1; }));
    EXPECT_EQ(frame->Scales.size(), 2u);
    EXPECT_EQ(inner->Scales.size(), 2u);
}
