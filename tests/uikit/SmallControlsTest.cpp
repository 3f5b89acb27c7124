// Tests of the small controls: the scroll box's past-the-end notice and wheel, the loading bar's frames, the
// edit's double click, the heading label's size and rule, the status menu and the busy bar window.
#include "tests/support/WidgetEvents.h"
#include "uikit/lxForm_ProgressStayOnTop.h"
#include "uikit/ovEdit.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovHeadingLabel.h"
#include "uikit/ovScrollBox.h"
#include "uikit/ovStatusPopupMenu.h"
#include "uikit/ovWinHelpers.h"
#include "uikit/ovWinLoadingAnimationControl.h"

#include <QApplication>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The colour of each column of a one-pixel-high paint of the bar.
std::vector<QRgb> BarColumns(int width, int64_t elapsedMs, double seconds)
{
    QImage image(width, 4, QImage::Format_RGB32);
    QPainter painter(&image);
    // A track of thickness 2 is centred in the height: rows 9 and 10 of 20, and so rows 1 and 2 of
    // the 4 here. Row 2, which is read below, therefore crosses the track.
    PaintLoadingBar(painter, image.rect(), 2, Qt::white, Qt::black, elapsedMs, 1.0, seconds);
    // Ends the painting before the pixels are read, so the image is complete.
    painter.end();
    std::vector<QRgb> columns;
    for (int x = 0; x < width; ++x)
        columns.push_back(image.pixel(x, 2));
    return columns;
}

} // namespace

TEST(ScrollBox, PastTheEndIsReportedOnlyAtTheEnd)
{
    TovScrollBox box;
    auto *content = new QWidget;
    content->setFixedSize(200, 1000);
    box.setWidget(content);
    box.resize(220, 200);
    box.show();
    QSignalSpy past(&box, &TovScrollBox::OnScrollPastMax);
    QScrollBar *bar = box.verticalScrollBar();
    // Without a scroll range the top would also be the end, and the first step below would prove
    // nothing.
    ASSERT_GT(bar->maximum(), 0);
    // A step from the top still has room to scroll, so it may not be reported.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(past.size(), 0);
    bar->setValue(bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(past.size(), 1) << "a line down at the very bottom";
    Wheel(box.viewport(), -120);
    EXPECT_EQ(past.size(), 2) << "once per wheel event (Qt delivers a wheel turn once)";
    // Turning up at the bottom moves away from the end: the count stays at 2 and the bar goes back
    // by 120.
    Wheel(box.viewport(), 120);
    EXPECT_EQ(past.size(), 2);
    EXPECT_EQ(bar->value(), bar->maximum() - 120) << "the wheel moves by its delta in pixels";
    Wheel(box.viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum() - 120) << "Ctrl+wheel does not scroll";
}

TEST(LoadingBar, FramesFadeInAndSwingWithinTheTrack)
{
    // Written with corner points because QRect counts its right and bottom edges in: the track
    // covers columns 261 to 438, which is 178 pixels, in rows 9 and 10.
    EXPECT_EQ(LoadingBarTrackRect(QRect(0, 0, 700, 20), 2), QRect(QPoint(261, 9), QPoint(438, 10)));
    const std::vector<QRgb> first = BarColumns(700, 0, 1.0);
    for (QRgb c : first)
        ASSERT_EQ(c, qRgb(255, 255, 255)) << "at 0 ms the segment is drawn in the background colour";
    const std::vector<QRgb> faded = BarColumns(700, 500, 1.0);
    EXPECT_NE(std::count(faded.begin(), faded.end(), qRgb(0, 0, 0)), 0) << "from 500 ms on the full blend";

    // The segment is 2 x 46 pixels around its centre, which swings from 233 (at the start of a period) to 466 (half
    // a period later, 233 / 100 seconds at 700 / 7 pixels a second) and back; the track cuts it.
    const QRect bar(0, 0, 700, 20);
    // Centre 233 less 46 starts at 187, left of the track, so the segment is cut to begin at 261;
    // its last column is 233 + 45 = 278.
    EXPECT_EQ(LoadingBarSegment(bar, 2, 0.0), QRect(QPoint(261, 9), QPoint(278, 10)));
    // Half a period later the centre is 466: the segment starts at 466 - 46 = 420 and the track's
    // end cuts it at 438.
    EXPECT_EQ(LoadingBarSegment(bar, 2, 2.33), QRect(QPoint(420, 9), QPoint(438, 10)));
    EXPECT_EQ(LoadingBarSegment(bar, 2, 4.66), LoadingBarSegment(bar, 2, 0.0)) << "one period";
    // Steps of 0.01 seconds up to 4.69 cover a little more than the period of 4.66, so both
    // turning points are passed.
    for (int step = 0; step < 470; ++step) {
        const QRect segment = LoadingBarSegment(bar, 2, step * 0.01);
        ASSERT_FALSE(segment.isEmpty()) << step;
        EXPECT_GE(segment.left(), 261) << step;
        EXPECT_LE(segment.right(), 438) << step;
    }
}

TEST(LoadingBar, NarrowBarsDrawTheBackgroundOnly)
{
    // At a speed of a seventh of the width a second, these widths give less than one whole pixel a
    // second; even so the bar has to paint without failing.
    for (int width = 0; width <= 6; ++width) {
        // A painter cannot work on an image of width 0, so the image is at least one pixel wide
        // while the bar is still given the real width.
        QImage image(std::max(width, 1), 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QPainter painter(&image);
        PaintLoadingBar(painter, QRect(0, 0, width, 4), 2, Qt::white, Qt::black, 1000, 1.0, 3.7);
        painter.end();
        if (width < 3) {
            EXPECT_TRUE(LoadingBarSegment(QRect(0, 0, width, 4), 2, 3.7).isEmpty()) << width;
        }
        // Red marks pixels that were not painted. Row 0 lies above the centred track, so this
        // checks that the background fills the whole bar and not just the track.
        for (int x = 0; x < width; ++x)
            EXPECT_NE(image.pixel(x, 0), qRgb(255, 0, 0)) << width;
    }
}

TEST(LoadingBar, TheControlAnimatesThroughTheSchedulerAndStopsWhenOff)
{
    TovForm_Base window;
    auto *bar = new TovLoadingAnimation(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(bar);
    window.resize(300, 40);
    window.show();
    // The animation is counted in paints, and a window gets these once it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bar->SetLoadingAnimation(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->AnimatedPaints() >= 5; }));
    bar->SetLoadingAnimation(false);
    // Lets a repaint that was queued before the switch run first; otherwise it could raise the
    // count after it was read.
    QApplication::processEvents();
    const int stopped = bar->AnimatedPaints();
    // repaint paints at once, so this is a real paint that may not count as an animated one.
    bar->repaint();
    EXPECT_EQ(bar->AnimatedPaints(), stopped);
    // Destroyed while a repaint is queued: the queued call is dropped with its context.
    bar->SetLoadingAnimation(true);
    delete bar;
    QApplication::processEvents();
}

TEST(SmallControls, EditsSelectAllOnADoubleClick)
{
    TovEdit edit;
    edit.setText(QStringLiteral("In the beginning"));
    edit.show();
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
    // Waits because the whole selection may come after the click's own handling, which selects a
    // word.
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit.selectedText() == edit.text(); }));
    edit.DoubleClickSelectsAll = false;
    edit.deselect();
    QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(5, edit.height() / 2));
    // Gives a late selection the chance to happen, so that the check below cannot pass merely by
    // looking too early.
    QApplication::processEvents();
    EXPECT_NE(edit.selectedText(), edit.text()) << "the word only";
}

TEST(SmallControls, HeadingLabelsAreTheTextTwoBordersHighWithARule)
{
    TovForm_Base form;
    auto *label = new TovHeadingLabel(QStringLiteral("Bible text"), &form);
    // The height is the font's height plus the border above and below: text + 2 * 2 at 96 DPI. At
    // 192 DPI the border is 4, which adds 8.
    const int text = QFontMetrics(label->font()).height();
    EXPECT_EQ(label->BorderWidth(), 2);
    EXPECT_EQ(label->sizeHint().height(), text + 4);
    label->SetAutoSizeWidth(true);
    EXPECT_NEAR(label->sizeHint().width(), QFontMetrics(label->font()).boundingRect(label->text()).width(), 1);
    // The border of 2 scales with the form: 2 * 144 / 96 = 3.
    form.ScaleForPPI(144);
    EXPECT_EQ(label->BorderWidth(), 3);
    form.ScaleForPPI(192);
    EXPECT_EQ(label->BorderWidth(), 4);
    EXPECT_EQ(label->sizeHint().height(), QFontMetrics(label->font()).height() + 8);

    label->resize(label->sizeHint());
    QImage image(label->size(), QImage::Format_ARGB32);
    label->render(&image);
    const QColor rule = label->palette().color(QPalette::WindowText);
    // At a border width of 4 the rule fills the lower border, so its last row and the fourth row
    // from the bottom both have the text colour.
    EXPECT_EQ(QColor(image.pixel(label->width() / 2, label->height() - 1)), rule);
    EXPECT_EQ(QColor(image.pixel(label->width() / 2, label->height() - 4)), rule);
}

TEST(SmallControls, StatusMenusOpenAboveTheStatusBar)
{
    QWidget statusBar;
    statusBar.resize(400, 24);
    TovStatusPopupMenu menu;
    menu.SetHeightAdjustComponent(&statusBar);
    menu.addAction(QStringLiteral("KJV"));
    menu.addAction(QStringLiteral("WEB"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int y = screen.top() + 800;
    menu.Popup(screen.left() + 100, y);
    EXPECT_TRUE(menu.isVisible());
    // The menu ends where the bar of height 24 begins, measured from the y passed in. bottom() is
    // the last row inside the menu, hence the + 1.
    EXPECT_EQ(menu.geometry().bottom() + 1, y - 24);
    menu.close();
}

TEST(SmallControls, TheBusyBarWindow)
{
    TFormProgressBar form;
    EXPECT_EQ(form.size(), QSize(100, 10));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    // A maximum of 0, equal to the minimum, is how QProgressBar shows activity without a known
    // length.
    EXPECT_EQ(form.ProgressBar1->maximum(), 0) << "busy";
}
