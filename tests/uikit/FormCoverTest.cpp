// Tests of the window base's cover: over the whole form while it is being shown, gone once the show has been handled,
// up again while the form is hidden, in the form's colours or its own, and never made for a form that does not want it.
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A form that notes, in its own show handling, how its cover lay.
class TCoverForm : public TovForm_Base
{
public:
    TCoverForm()
    {
        auto *layout = new QVBoxLayout(this);
        Edit = new QLineEdit(this);
        layout->addWidget(Edit);
        Button = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(Button);
        resize(300, 200);
    }

    QLineEdit *Edit;
    QPushButton *Button;
    bool CoveredAtShow = false;
    QRect CoverAtShow;

    bool CoverUp() const { return CoverPanel() && CoverPanel()->isVisibleTo(this); }

protected:
    void showEvent(QShowEvent *event) override
    {
        TovForm_Base::showEvent(event);
        // Up and in front of every other child.
        CoveredAtShow = CoverUp() && children().constLast() == CoverPanel();
        CoverAtShow = CoverPanel() ? CoverPanel()->geometry() : QRect();
    }
};

QColor CentreColor(QWidget &widget)
{
    const QImage picture = widget.grab().toImage();
    return picture.pixelColor(picture.rect().center());
}

} // namespace

TEST(FormCover, CoversTheFormWhileItIsShownAndWhileItIsHidden)
{
    TCoverForm form;
    EXPECT_EQ(form.CoverPanel(), nullptr) << "made on first use";
    form.show();
    EXPECT_TRUE(form.CoveredAtShow);
    EXPECT_EQ(form.CoverAtShow, form.rect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.CoverUp(); }));

    form.resize(420, 260);
    EXPECT_EQ(form.CoverPanel()->geometry(), form.rect());
    form.hide();
    EXPECT_TRUE(form.CoverUp()) << "kept for the next showing";
    form.show();
    EXPECT_TRUE(form.CoveredAtShow);
    EXPECT_EQ(form.CoverAtShow, QRect(0, 0, 420, 260));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.CoverUp(); }));
}

// The cover hides the drawing only: a click that the window gets while it is up (as the window system delivers it)
// reaches the control under it.
TEST(FormCover, AClickWhileTheCoverIsUpReachesTheControl)
{
    TCoverForm form;
    form.show();
    ASSERT_TRUE(form.CoverUp());
    QSignalSpy clicked(form.Button, &QPushButton::clicked);
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      form.Button->mapTo(&form, form.Button->rect().center()));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(FormCover, AFormHiddenBeforeItsShowWasHandledStaysCovered)
{
    TCoverForm form;
    form.show();
    form.hide();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(form.CoverUp());
}

TEST(FormCover, AFormThatWantsNoCoverNeverGetsOne)
{
    TCoverForm form;
    form.SetWantCover(false);
    form.show();
    form.hide();
    form.show();
    EXPECT_FALSE(form.CoveredAtShow);
    EXPECT_EQ(form.CoverPanel(), nullptr);
}

TEST(FormCover, TheCoverHasTheFormsColourUnlessGivenOne)
{
    TCoverForm form;
    QPalette light = form.palette();
    light.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    form.setPalette(light);
    form.show();
    form.hide();
    EXPECT_EQ(CentreColor(form), QColor(0xF0, 0xF0, 0xF0));
    // The form's colours change (another colour mode): the cover follows.
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    form.setPalette(dark);
    EXPECT_EQ(CentreColor(form), QColor(0x30, 0x30, 0x30));
    form.SetCoverColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(form.CoverColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(CentreColor(form), QColor(0x12, 0x34, 0x56));
    form.SetCoverColor(QColor());
    EXPECT_EQ(CentreColor(form), QColor(0x30, 0x30, 0x30));

    // A form that fills its background with the text-area colour, as dialogs do, has a cover of that colour.
    form.setBackgroundRole(QPalette::Base);
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    form.setPalette(dark);
    form.show();
    form.hide();
    EXPECT_EQ(CentreColor(form), QColor(0x1E, 0x1E, 0x1E));

    // A colour given before the cover exists is the colour it is made in.
    TCoverForm other;
    other.SetCoverColor(QColor(0x65, 0x43, 0x21));
    other.show();
    other.hide();
    EXPECT_EQ(CentreColor(other), QColor(0x65, 0x43, 0x21));
}
