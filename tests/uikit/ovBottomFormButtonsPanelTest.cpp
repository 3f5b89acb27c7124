// The dialog button strip: its size, separator line, button placement and the size grip.
#include "uikit/ovBottomFormButtonsPanel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QSizeGrip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct TStripWindow
{
    QWidget Window;
    TovBottomFormButtonsPanel *Strip = nullptr;
    QPushButton *Ok = nullptr;

    TStripWindow()
    {
        auto *layout = new QVBoxLayout(&Window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch(1);
        Strip = new TovBottomFormButtonsPanel(&Window);
        layout->addWidget(Strip);
        Ok = new QPushButton(QStringLiteral("OK"), Strip);
        Strip->ButtonLayout()->addWidget(Ok);
        QPalette palette = Window.palette();
        palette.setColor(QPalette::Button, QColor(230, 230, 230));
        palette.setColor(QPalette::Mid, QColor(100, 110, 120));
        Window.setPalette(palette);
        Window.resize(300, 200);
        Window.show();
    }

    QSizeGrip *Grip() const { return Strip->findChild<QSizeGrip *>(); }
};

} // namespace

TEST(BottomButtons, StripAtTheBottomWithLineAndRightAlignedButtons)
{
    TStripWindow w;
    EXPECT_EQ(w.Strip->objectName(), QStringLiteral("PanelBottomButtons"));
    EXPECT_EQ(w.Strip->height(), 41);
    EXPECT_EQ(w.Strip->geometry().bottom(), w.Window.rect().bottom());
    EXPECT_FALSE(w.Strip->ShowSizeGrip());

    const QImage image = w.Strip->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 0), QColor(100, 110, 120));
    EXPECT_EQ(image.pixelColor(5, 1), QColor(230, 230, 230));
    EXPECT_EQ(image.pixelColor(5, image.height() - 1), QColor(230, 230, 230));
    // The button sits on the right, inside the strip.
    EXPECT_GT(w.Ok->geometry().left(), w.Strip->width() / 2);
    EXPECT_TRUE(w.Strip->rect().contains(w.Ok->geometry()));
}

TEST(BottomButtons, SizeGripOnlyWhenAskedAndClearOfTheButtons)
{
    TStripWindow w;
    ASSERT_NE(w.Grip(), nullptr);
    // Without the grip the corner is ordinary strip: nothing there takes the mouse.
    EXPECT_FALSE(w.Grip()->isVisible());
    const QPoint corner(w.Strip->width() - 2, w.Strip->height() - 2);
    EXPECT_EQ(w.Strip->childAt(corner), nullptr);

    w.Strip->SetShowSizeGrip(true);
    EXPECT_TRUE(w.Strip->ShowSizeGrip());
    EXPECT_TRUE(w.Grip()->isVisible());
    EXPECT_EQ(w.Grip()->geometry(), w.Strip->SizeGripRect());
    EXPECT_EQ(w.Strip->childAt(corner), w.Grip());
    EXPECT_EQ(w.Grip()->cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_FALSE(w.Ok->geometry().intersects(w.Strip->SizeGripRect()));

    // The grip follows the corner when the window is resized.
    w.Window.resize(420, 260);
    EXPECT_EQ(w.Grip()->geometry().bottomRight(), w.Strip->rect().bottomRight());

    w.Strip->SetShowSizeGrip(false);
    EXPECT_FALSE(w.Grip()->isVisible());
}
