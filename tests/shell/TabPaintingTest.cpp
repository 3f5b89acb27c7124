// Tab painting: gradients from the active colour and each tab's own colour, high-contrast fills and text colours,
// the strip background, and the module strip painted through it: the five shapes, the hot-tracked tab and the page's
// edge.
#include "shell/LXTabPainting.h"

#include "panels/lxModuleTabBar.h"

#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QCoreApplication>
#include <QHoverEvent>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Every test paints into an image and tells from single pixels which colour was picked. The
// fixture therefore gives each source its own value, changes the global TabColors for the length
// of a test, and sets up one tab of each kind: 0 selected, 1 ordinary, 2 with a colour of its own.
class TabPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TabColors is global, so it is saved before it is changed. Without the restore in
        // TearDown, later tests would start from these colours.
        FOld = TabColors;
        TabColors.RzTabsActiveColor = TColorFromColor(QColor(200, 0, 0));
        TabColors.RzTabsInactiveColor = TColorFromColor(QColor(0, 0, 200));
        TabColors.RzTabsCorrespondingColor = TColorFromColor(QColor(0, 180, 0));
        for (const QString &name : {QStringLiteral("KJV"), QStringLiteral("WEB"), QStringLiteral("MHCC")})
            Strip.AddModuleTab(name);
        // The roles differ by exact value, so an equality check tells them apart: a pixel of (2,
        // 2, 2) can only be HighlightedText, one of (5, 5, 5) only Mid.
        QPalette palette = Strip.palette();
        palette.setColor(QPalette::Button, QColor(255, 255, 255));
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, QColor(1, 1, 1));
        palette.setColor(QPalette::HighlightedText, QColor(2, 2, 2));
        palette.setColor(QPalette::Highlight, QColor(3, 3, 3));
        palette.setColor(QPalette::ButtonText, QColor(4, 4, 4));
        palette.setColor(QPalette::Mid, QColor(5, 5, 5));
        Strip.setPalette(palette);
        // Tab 2 is left unselected on purpose. Its own colour would otherwise compete with the
        // active one, and the tests need the two apart.
        Strip.SetTabIndex(0);
        Strip.SetTabColor(2, TabColors.RzTabsCorrespondingColor);
        Image.fill(Qt::black);
    }
    void TearDown() override { TabColors = FOld; }

    // Paints one tab into a 40 by 30 rectangle at the origin and returns the pixel in column 20 of
    // row y. The image is blackened first, so black in the result means that nothing was painted
    // there. Rows from 30 on lie below the rectangle but still inside the image, which lets a test
    // look for painting past the edge.
    QColor Paint(int index, int y)
    {
        Image.fill(Qt::black);
        QPainter painter(&Image);
        Painter.DrawTabBackground(&Strip, &painter, QRect(0, 0, 40, 30), index);
        painter.end();
        return Image.pixelColor(20, y);
    }

    TlxModuleTabBar Strip;
    TLXRzTabPainter Painter;
    QImage Image{60, 60, QImage::Format_RGB32};

private:
    TLXTabColors FOld;
};

// Compares channel by channel, not by total distance: with the default tolerance, 200 and 208
// match in one channel, while 209 fails whatever the other two do.
bool Near(const QColor &a, const QColor &b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST_F(TabPaintingTest, PublishesItselfForItsLife)
{
    EXPECT_EQ(RzTabHelperIntf, &Painter);
    {
        TLXRzTabPainter inner;
        EXPECT_EQ(RzTabHelperIntf, &inner);
    }
    // The inner painter took over the published pointer and clears it when it goes. The pointer
    // does not return to the fixture's Painter, although that one is still alive.
    EXPECT_EQ(RzTabHelperIntf, nullptr);
}

TEST_F(TabPaintingTest, GradientsRunFromTheTabColourToTheButtonFace)
{
    // Fixes the mode to gradients. With 1 here the same calls give solid fills.
    Painter.HighContrastOverride = 0;
    struct Case
    {
        int Index;
        int Y;
        QColor Expected;
    };
    // Two thirds of the way from (0, 0, 200) to white is 170 for red and green (255 * 2 / 3) and
    // about 237 for blue (200 + 55 * 2 / 3). The 233 expected here lies within the tolerance of
    // 12.
    const std::vector<Case> cases = {
        {0, 0, QColor(200, 0, 0)},
        // The selected tab's gradient ends at its bottom (one pixel below the rectangle).
        {0, 30, QColor(255, 255, 255)},
        {1, 0, QColor(0, 0, 200)},
        // Other tabs stop two thirds of the way down their gradient.
        {1, 29, QColor(170, 170, 233)},
        {2, 0, QColor(0, 180, 0)},
    };
    // Over 30 rows a channel going from 0 to 255 changes by 8.5 a row, so a tolerance of 12
    // forgives a gradient shifted by one row but not by two.
    for (const Case &c : cases)
        EXPECT_TRUE(Near(Paint(c.Index, c.Y), c.Expected, 12))
            << c.Index << "@" << c.Y << ": " << Paint(c.Index, c.Y).name().toStdString();
    // Nothing is painted below an unselected tab.
    EXPECT_EQ(Paint(1, 31), QColor(Qt::black));
}

// Fill and text come from paired palette roles: Button with ButtonText for the selected tab,
// WindowText with Window for an ordinary one, HighlightedText with Highlight for a tab with its
// own colour. In the last two pairs the text role fills the tab and the background role colours
// the caption.
TEST_F(TabPaintingTest, HighContrastFillsSolidAndAnswersTextColours)
{
    Painter.HighContrastOverride = 1;
    EXPECT_EQ(Paint(0, 15), QColor(255, 255, 255));
    EXPECT_EQ(Paint(1, 15), QColor(1, 1, 1));
    EXPECT_EQ(Paint(2, 15), QColor(2, 2, 2));
    struct Case
    {
        int Index;
        QColor Expected;
    };
    for (const Case &c : {Case{0, QColor(4, 4, 4)}, Case{1, QColor(240, 240, 240)}, Case{2, QColor(3, 3, 3)}}) {
        QColor color;
        // Starts as false, so only the call can have made it true.
        bool handled = false;
        Painter.GetTabTextColor(&Strip, c.Index, QTabBar::RoundedNorth, color, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(color, c.Expected) << c.Index;
    }
}

TEST_F(TabPaintingTest, WithoutHighContrastTheStripKeepsItsTextColour)
{
    Painter.HighContrastOverride = 0;
    QColor color(10, 20, 30);
    // Starts as true, the opposite of the expected answer, so a call that left the flag alone
    // would fail. Tab 2 is asked about because even a tab with its own colour must not change the
    // text colour here.
    bool handled = true;
    Painter.GetTabTextColor(&Strip, 2, QTabBar::RoundedNorth, color, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(color, QColor(10, 20, 30));
}

TEST_F(TabPaintingTest, StripBackgroundIsFramedWindowColourInsideItsRectangle)
{
    QPainter painter(&Image);
    bool handled = false;
    // The first rectangle covers columns 10 to 39 and rows 10 to 29, the second rows 5 to 44 over
    // the whole width. The frame's bottom line is expected on row 29, the last row of the first
    // one.
    Painter.DrawTabControlBackground(&Strip, &painter, QRect(10, 10, 30, 20), QRect(0, 5, 60, 40), handled);
    painter.end();
    EXPECT_TRUE(handled);
    EXPECT_EQ(Image.pixelColor(20, 20), QColor(240, 240, 240));
    EXPECT_EQ(Image.pixelColor(20, 29), QColor(5, 5, 5));
    // The frame's top lies above the clip, so the top row is filled, not framed.
    EXPECT_EQ(Image.pixelColor(20, 10), QColor(240, 240, 240));
    // This point is inside the second rectangle but outside the first, so it shows that the second
    // does not widen the painted area.
    EXPECT_EQ(Image.pixelColor(5, 5), QColor(Qt::black));
}

TEST_F(TabPaintingTest, HiddenSelectedTabStaysTheSelectedOne)
{
    Painter.HighContrastOverride = 0;
    Strip.SetTabIndex(1);
    // Hiding the selected tab must not pass the active colour to a visible neighbour: tab 1 stays
    // red and tab 0 stays blue.
    Strip.SetTabVisibleKeepSelection(1, false);
    EXPECT_TRUE(Near(Paint(1, 0), QColor(200, 0, 0), 12));
    EXPECT_TRUE(Near(Paint(0, 0), QColor(0, 0, 200), 12));
}

// The painter also serves a QTabBar that is not a module strip. It then takes the selection from
// the current index and a tab's own colour from a QColor in its tab data.
TEST_F(TabPaintingTest, PlainTabBarUsesItsCurrentTabAndItsTabData)
{
    Painter.HighContrastOverride = 0;
    QTabBar plain;
    plain.addTab(QStringLiteral("a"));
    plain.addTab(QStringLiteral("b"));
    plain.addTab(QStringLiteral("c"));
    plain.setTabData(2, QColor(0, 180, 0));
    plain.setCurrentIndex(1);
    // A new QImage has undefined contents, so only pixels that the loop has painted are read: row
    // 0 in the middle of each 30 pixel wide tab.
    QImage image(90, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i)
        Painter.DrawTabBackground(&plain, &painter, QRect(30 * i, 0, 30, 20), i);
    painter.end();
    EXPECT_TRUE(Near(image.pixelColor(15, 0), QColor(0, 0, 200), 12));
    EXPECT_TRUE(Near(image.pixelColor(45, 0), QColor(200, 0, 0), 12));
    EXPECT_TRUE(Near(image.pixelColor(75, 0), QColor(0, 180, 0), 12));
}

namespace {

// A module strip in a panel, painted by the real helper, with tabs of a fixed height.
class StripPaintingTest : public TabPaintingTest
{
protected:
    void SetUp() override
    {
        TabPaintingTest::SetUp();
        // Panel becomes the parent of Strip, which is a member and not on the heap. A QWidget
        // deletes its children, so TearDown has to undo this before Panel is destroyed.
        Strip.setParent(&Panel);
        // Below the panel's top, as in the panels: the page's outline starts above the strip.
        Strip.move(0, 10);
        // With a fixed height the slant width and the tested rows do not depend on the font.
        Strip.SetFixedTabHeight(24);
        Strip.SetHotTrackColor(QColor(255, 0, 0));
        Painter.HighContrastOverride = 0;
    }
    void TearDown() override
    {
        // Panel belongs to the derived class and is destroyed before Strip. Still parented, Strip
        // would be deleted by Panel and then destroyed again as a member.
        Strip.setParent(nullptr);
        TabPaintingTest::TearDown();
    }

    // No layout manages the strip, so it is resized by hand to fit the current tab shape; grab()
    // then renders it without a visible window. Call this after SetTabStyle, as slanted shapes
    // make the tabs wider.
    QImage Picture()
    {
        Strip.resize(Strip.sizeHint());
        return Strip.grab().toImage();
    }
    // Sends the event straight to the strip, so neither a real mouse nor a shown window is needed,
    // and HotTab is up to date on return.
    void Hover(int index)
    {
        QHoverEvent hover(QEvent::HoverMove, QPointF(Strip.TabRect(index).center()), QPointF(),
                          QPointF(Strip.TabRect(index).center()));
        QCoreApplication::sendEvent(&Strip, &hover);
    }

    QWidget Panel;
};

// These repeat the Window and Mid colours that SetUp puts into the palette and have to change with
// them.
const QColor StripBackground(240, 240, 240);
const QColor Edge(5, 5, 5);

} // namespace

TEST_F(StripPaintingTest, ShapesCutTheCornersOfEachTab)
{
    struct Case
    {
        TRzTabStyle Style;
        // The top corner pixels of a middle tab belong to it (its outline), or show the strip behind it.
        bool LeftCornerInTab;
        bool RightCornerInTab;
        // Slanted sides beside the caption.
        int Slants;
    };
    const std::vector<Case> cases = {{tsSquareCorners, true, true, 0},
                                     {tsSingleSlant, true, false, 1},
                                     {tsDoubleSlant, false, false, 2},
                                     {tsCutCorner, false, true, 0},
                                     {tsRoundCorners, false, false, 0}};
    // The square shape has no slants, so its width is the base for the others. Single slant must
    // add SlantWidth(24) once, double slant twice, and cut or rounded corners nothing.
    Strip.SetTabStyle(tsSquareCorners);
    const int squareWidth = Strip.TabRect(1).width();
    for (const Case &c : cases) {
        Strip.SetTabStyle(c.Style);
        const QImage image = Picture();
        const QRect tab = Strip.TabRect(1);
        const QColor left = image.pixelColor(tab.left(), tab.top());
        // QRect::right() is the last column inside the tab, so this pixel still belongs to tab 1
        // and not to its neighbour.
        const QColor right = image.pixelColor(tab.right(), tab.top());
        EXPECT_EQ(!Near(left, StripBackground, 12), c.LeftCornerInTab) << c.Style << " " << left.name().toStdString();
        EXPECT_EQ(!Near(right, StripBackground, 12), c.RightCornerInTab)
            << c.Style << " " << right.name().toStdString();
        // Inside, below the corners, every shape shows the tab's gradient from its own colour.
        EXPECT_TRUE(Near(image.pixelColor(tab.center().x(), tab.top() + 2), QColor(0, 0, 200), 40))
            << c.Style << " " << image.pixelColor(tab.center().x(), tab.top() + 2).name().toStdString();
        EXPECT_EQ(tab.height(), 24);
        EXPECT_EQ(tab.width(), squareWidth + c.Slants * TlxModuleTabBar::SlantWidth(24)) << c.Style;
    }
}

TEST_F(StripPaintingTest, HotTrackedTabShowsRedAndThePageEdgeOpensUnderTheSelectedTab)
{
    for (const TRzTabStyle style : {tsSquareCorners, tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners}) {
        Strip.SetTabStyle(style);
        // Tab 2 has its own green, so red here also proves that the hot-track colour wins over a
        // tab's own colour.
        Hover(2);
        ASSERT_EQ(Strip.HotTab(), 2);
        const QImage image = Picture();
        const QRect hot = Strip.TabRect(2);
        const QRect selected = Strip.TabRect(0);
        const QRect plain = Strip.TabRect(1);
        // Red rather than the tab's own (corresponding) colour; the other tabs keep theirs.
        EXPECT_EQ(image.pixelColor(hot.center().x(), hot.top() + 1), QColor(255, 0, 0)) << style;
        EXPECT_TRUE(Near(image.pixelColor(plain.center().x(), plain.top() + 1), QColor(0, 0, 200), 40)) << style;
        // The page's edge runs under the other tabs and is open under the selected one.
        EXPECT_EQ(image.pixelColor(plain.center().x(), Strip.height() - 1), Edge) << style;
        EXPECT_NE(image.pixelColor(selected.center().x(), Strip.height() - 1), Edge) << style;
        // Leaving has to reset the hot tab to -1; otherwise the next round would start with a tab
        // still hot. The old rectangle can be used for the second picture because the style has
        // not changed in between.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(), QPointF());
        QCoreApplication::sendEvent(&Strip, &leave);
        EXPECT_EQ(Strip.HotTab(), -1);
        const QImage cold = Picture();
        EXPECT_TRUE(Near(cold.pixelColor(hot.center().x(), hot.top() + 2), QColor(0, 180, 0), 40)) << style;
    }
}

TEST_F(StripPaintingTest, HighContrastFillsEveryShapeSolid)
{
    Painter.HighContrastOverride = 1;
    for (const TRzTabStyle style : {tsSquareCorners, tsDoubleSlant, tsRoundCorners}) {
        Strip.SetTabStyle(style);
        const QImage image = Picture();
        struct Case
        {
            int Index;
            QColor Fill;
        };
        for (const Case &c : {Case{0, QColor(255, 255, 255)}, Case{1, QColor(1, 1, 1)}, Case{2, QColor(2, 2, 2)}}) {
            const QRect tab = Strip.TabRect(c.Index);
            // Below the caption.
            const QPoint inside(tab.center().x(), tab.bottom() - 2);
            EXPECT_EQ(image.pixelColor(inside), c.Fill) << style << " tab " << c.Index;
        }
    }
}

// Only the green channel separates the sample clearly from the global active colour, 200 against
// 0. That gap is far beyond the tolerance of 25, so a strip painted from TabColors would fail.
TEST_F(StripPaintingTest, SampleColoursPaintTheSampleOnly)
{
    TLXTabColors sample = TabColors;
    sample.RzTabsActiveColor = TColorFromColor(QColor(250, 200, 0));
    Strip.SetSampleColors(sample);
    Strip.SetTabStyle(tsSquareCorners);
    const QImage image = Picture();
    const QRect selected = Strip.TabRect(0);
    // Near the top of its gradient towards the button face.
    EXPECT_TRUE(Near(image.pixelColor(selected.center().x(), selected.top() + 1), QColor(250, 200, 0), 25))
        << image.pixelColor(selected.center().x(), selected.top() + 1).name().toStdString();
    // A bar that was given no sample still reports the global colours: the sample stays with the
    // strip that received it.
    TlxModuleTabBar panel;
    EXPECT_EQ(panel.StripColors(), TabColors);
}
