// Tests of the image box: zoom steps, fitting at several DPIs, keeping the centre, keys, dragging, and the delayed
// smooth repaint, including a very large picture zoomed far.
#include "tests/support/WidgetEvents.h"
#include "uikit/VqImageBox.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A box of a given client size in a form of a given DPI, holding a picture.
struct TBoxScene
{
    TovForm_Base Form;
    TVqImageBox *Box;

    TBoxScene(QSize client, QSize picture, int dpi = 96, QColor color = QColor(200, 120, 40))
    {
        Form.ScaleForPPI(dpi);
        Box = new TVqImageBox(&Form);
        Box->setGeometry(QRect(QPoint(0, 0), client));
        QImage image(picture, QImage::Format_RGB32);
        image.fill(color);
        Box->Image()->SetPicture(image);
        Box->UpdateImageInfo();
        Form.resize(client + QSize(40, 40));
        Form.show();
    }
};

} // namespace

TEST(ImageBox, ZoomStepsUpAndDown)
{
    TBoxScene scene(QSize(400, 400), QSize(100, 100));
    struct TCase
    {
        int From;
        bool Up;
        int To;
    };
    const std::vector<TCase> cases = {{100, true, 125}, {1600, true, 1600}, {100, false, 90},
                                      {1, false, 1},    {110, false, 100},  {1, true, 2}};
    for (const TCase &c : cases) {
        scene.Box->SetImageScale(c.From);
        scene.Box->IncreaseImageScale(c.Up);
        EXPECT_EQ(scene.Box->ImageScale(), c.To) << c.From << (c.Up ? " up" : " down");
    }
}

TEST(ImageBox, SmallPicturesAreCentredAtTheFormsScale)
{
    for (const auto &[dpi, shown, scale] : std::vector<std::tuple<int, QSize, int>>{
             {96, {200, 100}, 100}, {144, {300, 150}, 150}, {192, {400, 200}, 200}}) {
        TBoxScene scene(QSize(400, 400), QSize(200, 100), dpi);
        scene.Box->SetImageFitToWindow(true);
        EXPECT_EQ(scene.Box->Image()->size(), shown) << dpi;
        EXPECT_EQ(scene.Box->ImageScale(), scale) << dpi;
        EXPECT_FALSE(scene.Box->DidFit()) << dpi;
        EXPECT_EQ(scene.Box->Image()->pos(), QPoint((400 - shown.width()) / 2, (400 - shown.height()) / 2)) << dpi;
    }
}

// On a screen at twice the scale 100 % is still one screen pixel per picture pixel, so the picture takes half as many
// of the view's pixels; fitted small pictures grow by the screen's scale as by the form's.
TEST(ImageBox, PercentagesCountScreenPixelsOnAScaledScreen)
{
    QScreen *doubled = nullptr;
    for (QScreen *screen : QGuiApplication::screens())
        if (qFuzzyCompare(screen->devicePixelRatio(), 2.0))
            doubled = screen;
    if (!doubled)
        GTEST_SKIP() << "needs a screen at scale 2 (the offscreen test screens)";
    TBoxScene scene(QSize(400, 400), QSize(200, 100));
    TVqImage *image = scene.Box->Image();
    EXPECT_EQ(image->size(), QSize(200, 100)) << "on the screen at scale 1";
    scene.Form.move(doubled->geometry().topLeft() + QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.Box->devicePixelRatioF() == 2; }));
    EXPECT_EQ(scene.Box->ImageScale(), 100);
    EXPECT_EQ(image->size(), QSize(100, 50)) << "the move lays the picture out again";
    image->SetResample(true);
    image->SetResampleDelay(10);
    image->repaint();
    EXPECT_FALSE(image->ResampleTimerActive()) << "100 % is the picture itself";
    scene.Box->SetImageScale(200);
    EXPECT_EQ(image->size(), QSize(200, 100));
    image->repaint();
    EXPECT_FALSE(image->ResampleTimerActive()) << "200 % on a screen at scale 2 is already sharp";

    scene.Box->SetImageFitToWindow(true);
    EXPECT_EQ(image->size(), QSize(200, 100)) << "a small picture fitted grows by the screen's scale";
    EXPECT_EQ(scene.Box->ImageScale(), 200);
    EXPECT_FALSE(scene.Box->DidFit());
    scene.Box->Image()->SetPicture(QImage(QSize(1000, 500), QImage::Format_RGB32));
    scene.Box->UpdateImageInfo();
    EXPECT_TRUE(scene.Box->DidFit());
    EXPECT_EQ(image->size(), QSize(400, 200));
    EXPECT_EQ(scene.Box->ImageScale(), 80) << "400 view pixels are 800 screen pixels";
}

TEST(ImageBox, BigPicturesAreFitted)
{
    TBoxScene scene(QSize(800, 600), QSize(1000, 500));
    scene.Box->SetImageFitToWindow(true);
    EXPECT_EQ(scene.Box->Image()->size(), QSize(800, 400));
    EXPECT_EQ(scene.Box->ImageScale(), 80);
    EXPECT_TRUE(scene.Box->DidFit());
    scene.Box->SetImageFitHeight(true);
    EXPECT_EQ(scene.Box->Image()->size(), QSize(1000, 500)) << "fits the height already: shown as it is";
    scene.Box->SetImageFitOnlyBig(false);
    EXPECT_EQ(scene.Box->Image()->size(), QSize(1200, 600));
    EXPECT_EQ(scene.Box->ImageScale(), 120);

    scene.Box->SetImageFitToWindow(false);
    EXPECT_EQ(scene.Box->ImageScale(), 100);
    EXPECT_EQ(scene.Box->Image()->size(), QSize(1000, 500));
    EXPECT_EQ(scene.Box->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(scene.Box->verticalScrollBar()->value(), 0);
}

TEST(ImageBox, ZoomingKeepsThePointAtTheCentreOfTheView)
{
    TBoxScene scene(QSize(400, 300), QSize(2000, 1500));
    scene.Box->horizontalScrollBar()->setValue(600);
    scene.Box->verticalScrollBar()->setValue(450);
    const auto centreInPicture = [&] {
        const QPoint centre = scene.Box->viewport()->rect().center() - scene.Box->Image()->pos();
        return QPointF(double(centre.x()) / scene.Box->Image()->width(),
                       double(centre.y()) / scene.Box->Image()->height());
    };
    const QPointF before = centreInPicture();
    Wheel(scene.Box->viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(scene.Box->ImageScale(), 125);
    EXPECT_NEAR(centreInPicture().x(), before.x(), 0.002);
    EXPECT_NEAR(centreInPicture().y(), before.y(), 0.002);
    Wheel(scene.Box->viewport(), -120, Qt::ControlModifier);
    Wheel(scene.Box->viewport(), -120, Qt::ControlModifier);
    EXPECT_EQ(scene.Box->ImageScale(), 90);
    EXPECT_NEAR(centreInPicture().x(), before.x(), 0.004);
}

TEST(ImageBox, KeysAndDraggingMoveTheView)
{
    TBoxScene scene(QSize(400, 300), QSize(2000, 1500));
    scene.Form.show();
    QScrollBar *h = scene.Box->horizontalScrollBar(), *v = scene.Box->verticalScrollBar();
    QTest::keyClick(scene.Box, Qt::Key_Right);
    QTest::keyClick(scene.Box, Qt::Key_Down);
    EXPECT_EQ(QPoint(h->value(), v->value()), QPoint(50, 50));
    QTest::keyClick(scene.Box, Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 50 + std::max(v->pageStep() - 20, v->pageStep() / 3 * 2));
    QTest::keyClick(scene.Box, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(scene.Box, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(h->value(), 0);
    bool alt = false;
    QObject::connect(scene.Box, &TVqImageBox::OnScrollAlt, scene.Box, [&](bool increment) { alt = increment; });
    QTest::keyClick(scene.Box, Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(alt);

    v->setValue(400);
    h->setValue(300);
    TVqImage *image = scene.Box->Image();
    const QPoint start = image->mapFromParent(QPoint(200, 150));
    QTest::mousePress(image, Qt::LeftButton, {}, start);
    EXPECT_EQ(image->cursor().shape(), Qt::SizeAllCursor);
    EXPECT_FALSE(QApplication::overrideCursor()) << "the widget's own cursor";
    QMouseEvent move(QEvent::MouseMove, QPointF(start), image->mapToGlobal(QPointF(start + QPoint(-30, -40))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    EXPECT_EQ(QPoint(h->value(), v->value()), QPoint(330, 440));
    QTest::mouseRelease(image, Qt::LeftButton, {}, start);
    EXPECT_NE(image->cursor().shape(), Qt::SizeAllCursor);
}

TEST(ImageBox, ZoomedPicturesAreRepaintedSmoothlyOnceStill)
{
    TBoxScene scene(QSize(400, 300), QSize(300, 200), 192);
    scene.Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene.Form));
    TVqImage *image = scene.Box->Image();
    image->SetResample(true);
    image->SetResampleDelay(10);
    scene.Box->SetImageScale(200);
    image->repaint();
    EXPECT_FALSE(image->ResampleTimerActive()) << "200 % on a 192 DPI form is already sharp";
    scene.Box->SetImageScale(100);
    image->repaint();
    EXPECT_FALSE(image->ResampleTimerActive()) << "100 % is the picture itself";
    scene.Box->SetImageScale(125);
    image->repaint();
    EXPECT_TRUE(image->ResampleTimerActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return image->SmoothPaints() == 1; }));
    EXPECT_FALSE(image->ResampleTimerActive()) << "the smooth paint does not start another";
}

TEST(ImageBox, AHugePictureZoomedFarPaintsOnlyWhatShows)
{
    TBoxScene scene(QSize(400, 300), QSize(4000, 4000), 96, QColor(30, 90, 160));
    TVqImage *image = scene.Box->Image();
    QImage picture = image->Picture();
    picture.setPixel(2000, 2000, qRgb(250, 250, 0));
    image->SetPicture(picture);
    image->SetResample(true);
    scene.Box->SetImageScale(1600);
    EXPECT_EQ(image->size(), QSize(64000, 64000));
    // The view's centre on pixel (2000, 2000), which fills 16 x 16 screen pixels.
    const QPoint centre = scene.Box->viewport()->rect().center();
    scene.Box->horizontalScrollBar()->setValue(2000 * 16 + 8 - centre.x());
    scene.Box->verticalScrollBar()->setValue(2000 * 16 + 8 - centre.y());
    const QImage shown = scene.Box->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(centre)), QColor(250, 250, 0));
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(30, 90, 160));
}

TEST(ImageBox, AScaleOfZeroOrLessShowsNothing)
{
    TBoxScene scene(QSize(400, 300), QSize(300, 200));
    scene.Box->Image()->SetResample(true);
    for (const int scale : {0, -50}) {
        scene.Box->SetImageScale(scale);
        EXPECT_EQ(scene.Box->Image()->size(), QSize(0, 0)) << scale;
        scene.Box->viewport()->grab();
        EXPECT_FALSE(scene.Box->Image()->ResampleTimerActive());
    }
    scene.Box->IncreaseImageScale(true);
    EXPECT_EQ(scene.Box->ImageScale(), 1) << "the first step up from nothing";
}
