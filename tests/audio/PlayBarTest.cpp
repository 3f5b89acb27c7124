// The play bar: time labels, the meter's clicks and colours, button states and glyphs, and the speed caption.
#include "audio/lxCtrl_BibleAudioPlayBar.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Finds the label by its object name and uses the result without a null check, so the name must
// belong to a label in the bar.
QString Text(const TlxBibleAudioPlayBar &bar, const char *label)
{
    return bar.findChild<QLabel *>(QLatin1String(label))->text();
}

// The meter is handled as a plain QWidget. The tests reach it through its size, mouse clicks and a
// grabbed picture, not through its own class.
QWidget *Meter(const TlxBibleAudioPlayBar &bar)
{
    return bar.findChild<QWidget *>(QStringLiteral("MeterPanel"));
}

// Sums the differences of the three channels, from 0 for equal colours to 765 for black against
// white. The tests ask which of two colours a pixel is nearer to, so the drawing need not match a
// palette colour exactly.
int ColorDistance(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(PlayBar, TimeLabels)
{
    TlxBibleAudioPlayBar bar;
    // Elapsed time is cut to whole seconds and the two labels add up to the length: 299999 of
    // 300000 ms gives 4:59 and 0:01. Minutes do not carry into hours, so 3725 s reads 62:05. A
    // length of 0 gives dashes whatever the position.
    const std::tuple<int32_t, int32_t, const char *, const char *> cases[] = {
        {65000, 300000, "+1:05", "-3:55"},  {999, 300000, "+0:00", "-5:00"},       {0, 300000, "+0:00", "-5:00"},
        {299999, 300000, "+4:59", "-0:01"}, {3725000, 3726000, "+62:05", "-0:01"}, {5000, 0, "--:--", "--:--"},
    };
    for (const auto &[position, length, left, right] : cases) {
        bar.SetAudioProgress(position, length, false, false);
        EXPECT_EQ(Text(bar, "TimeLeftLabel"), QString::fromLatin1(left)) << position;
        EXPECT_EQ(Text(bar, "TimeRightLabel"), QString::fromLatin1(right)) << position;
    }
    // Both steps are allowed here first, so that Clear has something to take back.
    bar.SetAudioProgress(65000, 300000, true, true);
    bar.Clear();
    EXPECT_EQ(Text(bar, "TimeLeftLabel"), QStringLiteral("--:--"));
    EXPECT_EQ(bar.findChild<QLabel *>(QStringLiteral("TimeLeftLabel"))->palette().color(QPalette::WindowText),
              bar.Colors().ProgNone);
    // Playing is the state in which allowed steps are enabled, so permissions left over from
    // before Clear would show up now.
    bar.SetPlaying(psPlaying);
    EXPECT_FALSE(bar.PrevAction()->isEnabled()) << "Clear disallows stepping";
    EXPECT_FALSE(bar.NextAction()->isEnabled());
}

TEST(PlayBar, AClickOnTheMeterReportsThePositionUnderTheMouse)
{
    TlxBibleAudioPlayBar bar;
    bar.resize(500, 24);
    bar.show();
    QWidget *meter = Meter(bar);
    // The fixed width makes the sum simple: x = 100 of 200 is half, and half of 300000 ms is the
    // expected 150000.
    meter->setFixedWidth(200);
    // The window has to be on screen before it is clicked; if it does not appear, the test stops
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QList<int32_t> clicks;
    QObject::connect(&bar, &TlxBibleAudioPlayBar::OnClickMeter, [&](int32_t ms) { clicks << ms; });
    bar.SetAudioProgress(0, 300000, false, false);
    QTest::mouseClick(meter, Qt::LeftButton, {}, QPoint(100, meter->height() / 2));
    bar.Clear();
    // The same click after Clear must add nothing, which is why the list below holds a single
    // entry.
    QTest::mouseClick(meter, Qt::LeftButton, {}, QPoint(100, meter->height() / 2));
    EXPECT_EQ(clicks, QList<int32_t>{150000}) << "nothing is reported while no length is known";
}

TEST(PlayBar, TheMeterShowsTheElapsedPartInTheLeftColours)
{
    TlxBibleAudioPlayBar bar;
    bar.resize(500, 24);
    bar.show();
    QWidget *meter = Meter(bar);
    meter->setFixedWidth(200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.SetAudioProgress(150000, 300000, false, false);
    const QImage half = meter->grab().toImage();
    // The sample points are taken from the picture's own size, which can exceed 200 pixels on a
    // scaled display.
    const int y = half.height() / 2;
    // Playback stands at the middle, so the samples at one quarter and three quarters lie well
    // away from the border between the two colours.
    const QColor left = half.pixelColor(half.width() / 4, y), right = half.pixelColor(half.width() * 3 / 4, y);
    EXPECT_LT(ColorDistance(left, bar.Colors().ProgLeft), ColorDistance(left, bar.Colors().ProgRight));
    EXPECT_LT(ColorDistance(right, bar.Colors().ProgRight), ColorDistance(right, bar.Colors().ProgLeft));
    bar.Clear();
    const QImage none = meter->grab().toImage();
    // This point lay in the elapsed part before Clear, so a meter that was not redrawn would still
    // show the left colour.
    EXPECT_LT(ColorDistance(none.pixelColor(none.width() / 4, y), bar.Colors().ProgNone),
              ColorDistance(none.pixelColor(none.width() / 4, y), bar.Colors().ProgLeft));
}

TEST(PlayBar, ButtonStatesAndGlyphs)
{
    // The state and the next three flags are what goes into the bar; the remaining members are
    // what its buttons must show.
    struct TCase
    {
        TlxBibleAudioPlayingState State;
        bool StepEnabled, AllowPrev, AllowNext;
        bool Stop, Play, Prev, Next;
        TlxBibleAudioGlyph PlayGlyph, PrevGlyph, NextGlyph;
    };
    // Stop is enabled in each state but psStopped. A step button needs both psPlaying and its own
    // permission, so psPaused with both permissions still gives false. The step glyphs follow
    // StepEnabled even on disabled buttons, and the pause glyph appears for psPlaying alone.
    const TCase cases[] = {
        {psStopped, true, true, true, false, true, false, false, bagPlay, bagPrevious, bagNext},
        {psPlaying, true, true, false, true, true, true, false, bagPause, bagPrevious, bagNext},
        {psPlaying, false, false, true, true, true, false, true, bagPause, bagRewind, bagFastForward},
        {psPaused, true, true, true, true, true, false, false, bagPlay, bagPrevious, bagNext},
        {psPlayingOther, false, true, true, true, true, false, false, bagPlay, bagRewind, bagFastForward},
    };
    // One bar goes through all the rows, so each row also checks that nothing is left over from
    // the row before.
    TlxBibleAudioPlayBar bar;
    for (const TCase &c : cases) {
        bar.SetPlaying(c.State);
        bar.SetStepEnabled(c.StepEnabled);
        bar.SetAudioProgress(1000, 300000, c.AllowPrev, c.AllowNext);
        SCOPED_TRACE(int(c.State));
        EXPECT_EQ(bar.StopAction()->isEnabled(), c.Stop);
        EXPECT_EQ(bar.PlayAction()->isEnabled(), c.Play);
        EXPECT_EQ(bar.PrevAction()->isEnabled(), c.Prev);
        EXPECT_EQ(bar.NextAction()->isEnabled(), c.Next);
        EXPECT_EQ(TlxBibleAudioPlayBar::GlyphOf(bar.PlayAction()), c.PlayGlyph);
        EXPECT_EQ(TlxBibleAudioPlayBar::GlyphOf(bar.PrevAction()), c.PrevGlyph);
        EXPECT_EQ(TlxBibleAudioPlayBar::GlyphOf(bar.NextAction()), c.NextGlyph);
        EXPECT_EQ(TlxBibleAudioPlayBar::GlyphOf(bar.StopAction()), bagStop);
        EXPECT_FALSE(bar.PlayAction()->icon().isNull());
    }
    // The last row left Play and Stop enabled, so the change to false comes from disabling the bar
    // itself.
    bar.setEnabled(false);
    EXPECT_FALSE(bar.PlayAction()->isEnabled());
    EXPECT_FALSE(bar.StopAction()->isEnabled());
    bar.setEnabled(true);
    // Setting the state it has already leaves the buttons alone.
    bar.StopAction()->setEnabled(false);
    // The bar is still in psPlayingOther, where Stop is normally enabled. A refresh of the buttons
    // would undo the change made by hand.
    bar.SetPlaying(bar.Playing());
    EXPECT_FALSE(bar.StopAction()->isEnabled());
}

TEST(PlayBar, ClicksReachTheOwner)
{
    TlxBibleAudioPlayBar bar;
    QStringList clicked;
    QObject::connect(&bar, &TlxBibleAudioPlayBar::OnClickPlay, [&] { clicked << QStringLiteral("play"); });
    QObject::connect(&bar, &TlxBibleAudioPlayBar::OnClickStop, [&] { clicked << QStringLiteral("stop"); });
    QObject::connect(&bar, &TlxBibleAudioPlayBar::OnClickSpeed, [&] { clicked << QStringLiteral("speed"); });
    // In psPlaying both Play and Stop are enabled; a stopped bar has Stop disabled.
    bar.SetPlaying(psPlaying);
    bar.PlayAction()->trigger();
    bar.StopAction()->trigger();
    bar.SpeedAction()->trigger();
    // The list is compared in order, so a signal that is sent twice or wired to the wrong button
    // fails too.
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("play"), QStringLiteral("stop"), QStringLiteral("speed")}));
    EXPECT_TRUE(bar.PlayAction()->toolTip().contains(QStringLiteral("Ctrl+Space")));
}

TEST(PlayBar, EveryLiveBarShowsTheSpeed)
{
    TlxBibleAudioPlayBar first, second;
    // The call names no bar: the speed is shared, and both bars must pick it up although they were
    // built before the change.
    SetPlayBarsSpeed(1.1f);
    for (const TlxBibleAudioPlayBar *bar : {&first, &second}) {
        const auto *button = bar->findChild<QToolButton *>(QStringLiteral("SpeedButton"));
        // The caption is a multiplication sign and the factor with one decimal, so normal speed
        // reads 1.0 and not 1. Bold marks a speed other than normal.
        EXPECT_EQ(button->text(), QStringLiteral("\u00D71.1"));
        EXPECT_TRUE(button->font().bold());
    }
    SetPlayBarsSpeed(1.0f);
    const auto *button = first.findChild<QToolButton *>(QStringLiteral("SpeedButton"));
    EXPECT_EQ(button->text(), QStringLiteral("\u00D71.0"));
    EXPECT_FALSE(button->font().bold());
    // A bar built after the change reads the shared speed as it is created, with no further call
    // to SetPlayBarsSpeed.
    TlxBibleAudioPlayBar later;
    EXPECT_EQ(later.findChild<QToolButton *>(QStringLiteral("SpeedButton"))->text(), QStringLiteral("\u00D71.0"));
}
