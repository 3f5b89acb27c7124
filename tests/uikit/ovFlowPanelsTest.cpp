// Flow panels: wrapping at several widths, hidden children, the empty height, the flow bar's padding and line.
#include "uikit/lxCtrl_FlowBar.h"
#include "uikit/ovAutoSizeWrapFlowPanel.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 24;

std::vector<QPushButton *> AddButtons(TovAutoSizeWrapFlowPanel &panel, int count)
{
    std::vector<QPushButton *> buttons;
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(QStringLiteral("B%1").arg(i), &panel);
        button->setFixedSize(ButtonWidth, ButtonHeight);
        panel.FlowLayout()->addWidget(button);
        buttons.push_back(button);
    }
    return buttons;
}

} // namespace

TEST(FlowPanel, WrapsIntoAsManyRowsAsTheWidthNeeds)
{
    TovAutoSizeWrapFlowPanel panel;
    const std::vector<QPushButton *> buttons = AddButtons(panel, 5);
    panel.show();
    const struct
    {
        int Width;
        int Rows;
    } cases[] = {{400, 1}, {399, 2}, {300, 2}, {240, 2}, {239, 3}, {170, 3}, {160, 3}, {159, 5}, {50, 5}, {500, 1}};
    for (const auto &c : cases) {
        panel.resize(c.Width, panel.height());
        EXPECT_EQ(panel.height(), c.Rows * ButtonHeight) << "width " << c.Width;
    }
    // Placement at 300: three in the first row, two in the second, each row from the left edge.
    panel.resize(300, panel.height());
    EXPECT_EQ(buttons[2]->geometry(), QRect(160, 0, ButtonWidth, ButtonHeight));
    EXPECT_EQ(buttons[3]->geometry(), QRect(0, ButtonHeight, ButtonWidth, ButtonHeight));
}

TEST(FlowPanel, HeightIsTakenOncePerRequestAndIgnoresHiddenChildren)
{
    TovAutoSizeWrapFlowPanel panel;
    const std::vector<QPushButton *> buttons = AddButtons(panel, 4);
    panel.show();
    panel.resize(170, panel.height());
    EXPECT_EQ(panel.height(), 2 * ButtonHeight);

    // Hiding a child alone keeps the height until the window asks for the new one.
    buttons[3]->hide();
    buttons[2]->hide();
    EXPECT_EQ(panel.height(), 2 * ButtonHeight);
    panel.AutoSizeLow();
    EXPECT_EQ(panel.height(), ButtonHeight);

    for (QPushButton *button : buttons) {
        button->hide();
    }
    panel.AutoSizeLow();
    EXPECT_EQ(panel.height(), 0);
}

// A child that appears or grows after the panel showed (a tool bar's action shown, a caption set) posts a layout
// request: once it is delivered the panel is as high as its rows, without a resize.
TEST(FlowPanel, ChildrenChangingAfterTheShowGetTheirRows)
{
    TovAutoSizeWrapFlowPanel panel;
    const std::vector<QPushButton *> buttons = AddButtons(panel, 3);
    buttons[2]->hide();
    panel.show();
    panel.resize(3 * ButtonWidth, panel.height());
    ASSERT_EQ(panel.height(), ButtonHeight);

    const struct
    {
        const char *Change;
        int Rows;
    } cases[] = {{"shown", 1}, {"wider", 2}, {"wider still", 3}, {"narrow again", 1}};
    for (const auto &c : cases) {
        const QByteArray change(c.Change);
        if (change == "shown")
            buttons[2]->show();
        else if (change == "wider")
            buttons[1]->setFixedWidth(ButtonWidth + 1);
        else if (change == "wider still")
            buttons[1]->setFixedWidth(2 * ButtonWidth + 1);
        else
            buttons[1]->setFixedWidth(ButtonWidth);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(panel.height(), c.Rows * ButtonHeight) << c.Change;
        for (const QPushButton *button : buttons)
            EXPECT_TRUE(panel.rect().contains(button->geometry())) << c.Change;
    }
}

TEST(FlowPanel, ResizeRaisesOnBeforeResizeThenOnResize)
{
    TovAutoSizeWrapFlowPanel panel;
    AddButtons(panel, 3);
    panel.show();
    std::vector<QString> order;
    QObject::connect(&panel, &TovAutoSizeWrapFlowPanel::OnBeforeResize, &panel,
                     [&] { order.push_back(QStringLiteral("before")); });
    QObject::connect(&panel, &TovAutoSizeWrapFlowPanel::OnResize, &panel,
                     [&] { order.push_back(QStringLiteral("resized")); });
    panel.resize(100, panel.height());
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], QStringLiteral("before"));
    EXPECT_EQ(order[1], QStringLiteral("resized"));
}

TEST(FlowPanel, WithoutWrappingEverythingStaysOnOneRow)
{
    TovAutoSizeWrapFlowPanel panel;
    AddButtons(panel, 5);
    panel.FlowLayout()->SetAutoWrap(false);
    panel.show();
    panel.resize(100, panel.height());
    EXPECT_EQ(panel.height(), ButtonHeight);
}

// An item wider than a whole row takes the row, as far as its minimum allows: a tool bar folds the actions that do not
// fit into its extension menu, and the panel asks for no more than the widest minimum. A fixed item keeps its size.
TEST(FlowPanel, ItemWiderThanTheRowIsNarrowedToIt)
{
    TovAutoSizeWrapFlowPanel panel;
    auto *tools = new QToolBar(&panel);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int i = 0; i < 6; ++i)
        tools->addAction(QStringLiteral("A long tool caption %1").arg(i));
    panel.FlowLayout()->addWidget(tools);
    const std::vector<QPushButton *> buttons = AddButtons(panel, 1);
    panel.show();
    const int row = tools->sizeHint().width() / 2;
    ASSERT_GT(row, ButtonWidth);
    panel.resize(row, panel.height());
    EXPECT_EQ(tools->width(), row);
    EXPECT_TRUE(tools->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))->isVisible());
    EXPECT_EQ(buttons[0]->geometry(), QRect(0, tools->height(), ButtonWidth, ButtonHeight));
    EXPECT_LE(panel.minimumSizeHint().width(), std::max(tools->minimumSizeHint().width(), ButtonWidth));
    // Narrower than the button: the button keeps its size.
    panel.resize(ButtonWidth / 2, panel.height());
    EXPECT_EQ(buttons[0]->width(), ButtonWidth);
}

TEST(FlowBar, PaddingAndBottomLineAroundTheRows)
{
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(200, 220, 240));
    palette.setColor(QPalette::Dark, QColor(90, 90, 90));
    window.setPalette(palette);
    auto *bar = new TlxFlowBar(&window);
    const std::vector<QPushButton *> buttons = AddButtons(*bar, 3);
    window.resize(400, 200);
    window.show();
    bar->resize(400, bar->height());
    // 1 pixel padding above, none below, and the 1-pixel line.
    EXPECT_EQ(bar->height(), 1 + ButtonHeight + 1);
    EXPECT_EQ(buttons[0]->geometry().topLeft(), QPoint(1, 1));
    bar->resize(170, bar->height());
    EXPECT_EQ(bar->height(), 1 + 2 * ButtonHeight + 1);
    bar->resize(400, bar->height());
    EXPECT_EQ(bar->height(), 1 + ButtonHeight + 1);

    for (QPushButton *button : buttons) {
        button->hide();
    }
    bar->AutoSizeLow();
    EXPECT_EQ(bar->height(), 2);

    const QImage image = bar->grab().toImage();
    EXPECT_EQ(image.pixelColor(10, image.height() - 1), QColor(90, 90, 90));
    EXPECT_EQ(image.pixelColor(10, 0), QColor(200, 220, 240));
}
