// Tab painting: gradients from the active colour and each tab's own colour, high-contrast fills and text colours,
// and the strip background.
#include "shell/LXTabPainting.h"

#include "panels/lxModuleTabBar.h"

#include "settings/LXColorProfile.h"
#include "settings/LXSettings.h"

#include <QImage>
#include <QPainter>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

class TabPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOld = TabColors;
        TabColors.RzTabsActiveColor = TColorFromColor(QColor(200, 0, 0));
        TabColors.RzTabsInactiveColor = TColorFromColor(QColor(0, 0, 200));
        TabColors.RzTabsCorrespondingColor = TColorFromColor(QColor(0, 180, 0));
        for (const QString &name : {QStringLiteral("KJV"), QStringLiteral("WEB"), QStringLiteral("MHCC")})
            Strip.AddModuleTab(name);
        QPalette palette = Strip.palette();
        palette.setColor(QPalette::Button, QColor(255, 255, 255));
        palette.setColor(QPalette::Window, QColor(240, 240, 240));
        palette.setColor(QPalette::WindowText, QColor(1, 1, 1));
        palette.setColor(QPalette::HighlightedText, QColor(2, 2, 2));
        palette.setColor(QPalette::Highlight, QColor(3, 3, 3));
        palette.setColor(QPalette::ButtonText, QColor(4, 4, 4));
        palette.setColor(QPalette::Mid, QColor(5, 5, 5));
        Strip.setPalette(palette);
        Strip.SetTabIndex(0);
        Strip.SetTabColor(2, TabColors.RzTabsCorrespondingColor);
        Image.fill(Qt::black);
    }
    void TearDown() override { TabColors = FOld; }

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
    EXPECT_EQ(RzTabHelperIntf, nullptr);
}

TEST_F(TabPaintingTest, GradientsRunFromTheTabColourToTheButtonFace)
{
    Painter.HighContrastOverride = 0;
    struct Case
    {
        int Index;
        int Y;
        QColor Expected;
    };
    const std::vector<Case> cases = {
        {0, 0, QColor(200, 0, 0)},
        // The selected tab's gradient ends at its bottom (one pixel below the rectangle).
        {0, 30, QColor(255, 255, 255)},
        {1, 0, QColor(0, 0, 200)},
        // Other tabs stop two thirds of the way down their gradient.
        {1, 29, QColor(170, 170, 233)},
        {2, 0, QColor(0, 180, 0)},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(Near(Paint(c.Index, c.Y), c.Expected, 12))
            << c.Index << "@" << c.Y << ": " << Paint(c.Index, c.Y).name().toStdString();
    // Nothing is painted below an unselected tab.
    EXPECT_EQ(Paint(1, 31), QColor(Qt::black));
}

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
    bool handled = true;
    Painter.GetTabTextColor(&Strip, 2, QTabBar::RoundedNorth, color, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(color, QColor(10, 20, 30));
}

TEST_F(TabPaintingTest, StripBackgroundIsFramedWindowColourInsideItsRectangle)
{
    QPainter painter(&Image);
    bool handled = false;
    Painter.DrawTabControlBackground(&Strip, &painter, QRect(10, 10, 30, 20), QRect(0, 5, 60, 40), handled);
    painter.end();
    EXPECT_TRUE(handled);
    EXPECT_EQ(Image.pixelColor(20, 20), QColor(240, 240, 240));
    EXPECT_EQ(Image.pixelColor(20, 29), QColor(5, 5, 5));
    // The frame's top lies above the clip, so the top row is filled, not framed.
    EXPECT_EQ(Image.pixelColor(20, 10), QColor(240, 240, 240));
    EXPECT_EQ(Image.pixelColor(5, 5), QColor(Qt::black));
}

TEST_F(TabPaintingTest, HiddenSelectedTabStaysTheSelectedOne)
{
    Painter.HighContrastOverride = 0;
    Strip.SetTabIndex(1);
    Strip.SetTabVisibleKeepSelection(1, false);
    EXPECT_TRUE(Near(Paint(1, 0), QColor(200, 0, 0), 12));
    EXPECT_TRUE(Near(Paint(0, 0), QColor(0, 0, 200), 12));
}

TEST_F(TabPaintingTest, PlainTabBarUsesItsCurrentTabAndItsTabData)
{
    Painter.HighContrastOverride = 0;
    QTabBar plain;
    plain.addTab(QStringLiteral("a"));
    plain.addTab(QStringLiteral("b"));
    plain.addTab(QStringLiteral("c"));
    plain.setTabData(2, QColor(0, 180, 0));
    plain.setCurrentIndex(1);
    QImage image(90, 30, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i)
        Painter.DrawTabBackground(&plain, &painter, QRect(30 * i, 0, 30, 20), i);
    painter.end();
    EXPECT_TRUE(Near(image.pixelColor(15, 0), QColor(0, 0, 200), 12));
    EXPECT_TRUE(Near(image.pixelColor(45, 0), QColor(200, 0, 0), 12));
    EXPECT_TRUE(Near(image.pixelColor(75, 0), QColor(0, 180, 0), 12));
}
