// Tests of the dialog base: its button strip, the results of its buttons and keys, and the help hook.
#include "uikit/ovBottomFormButtonsPanel.h"
#include "uikit/ovDlgBase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Exercises the dialog base through a small subclass that adds one line edit, so that keys can
// start in a field as well as at a button or at the dialog itself. The tests either show the
// dialog and send it events directly, or queue the action on a timer and then run the dialog
// modally until a result ends it. The help tests install an application-wide handler that refers
// to their local variables, so each clears it before it returns.
class TEditDialog : public TovDlg_Base
{
public:
    TEditDialog()
    {
        Edit = new QLineEdit(this);
        ContentLayout()->addWidget(Edit);
    }
    QLineEdit *Edit;
};

} // namespace

TEST(DlgBase, StripHoldsOkCancelAndHelpOnTheRight)
{
    TEditDialog dialog;
    dialog.show();
    // Lets pending layout and show events run, so that the positions and sizes checked below are
    // settled.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("LXDialog"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(dialog.AllowShadowDelay());
    EXPECT_EQ(dialog.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.HelpBtn->text(), QStringLiteral("Help"));
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    for (QPushButton *button : {dialog.OKBtn, dialog.CancelBtn, dialog.HelpBtn}) {
        EXPECT_EQ(button->parentWidget(), dialog.PanelBottomButtons);
        EXPECT_GE(button->width(), 75);
        EXPECT_GE(button->height(), 25);
    }
    EXPECT_LT(dialog.OKBtn->x(), dialog.CancelBtn->x());
    EXPECT_LT(dialog.CancelBtn->x(), dialog.HelpBtn->x());
    // The strip is 350 wide, so the right edge of Help must lie beyond x = 330 in it.
    EXPECT_GT(dialog.HelpBtn->geometry().right(), dialog.PanelBottomButtons->width() - 20);
    EXPECT_EQ(dialog.PanelBottomButtons->geometry(), QRect(0, 177, 350, 41));
    // The bottom edge of the edit is converted to dialog coordinates, as the strip's y is measured
    // there; it must stay above y = 177.
    EXPECT_LT(dialog.Edit->mapTo(&dialog, QPoint(0, dialog.Edit->height())).y(), dialog.PanelBottomButtons->y());
}

TEST(DlgBase, ButtonsAndKeysGiveTheirResults)
{
    struct TCase
    {
        const char *Name;
        std::function<void(TEditDialog &)> Act;
        int Expected;
    };
    const std::vector<TCase> cases = {
        {"OK clicked", [](TEditDialog &d) { QTest::mouseClick(d.OKBtn, Qt::LeftButton); }, mrOk},
        {"Cancel clicked", [](TEditDialog &d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); }, mrCancel},
        {"Enter in the edit", [](TEditDialog &d) { QTest::keyClick(d.Edit, Qt::Key_Return); }, mrOk},
        {"keypad Enter", [](TEditDialog &d) { QTest::keyClick(d.Edit, Qt::Key_Enter, Qt::KeypadModifier); }, mrOk},
        {"Escape in the edit", [](TEditDialog &d) { QTest::keyClick(d.Edit, Qt::Key_Escape); }, mrCancel},
        {"Enter on the focused Cancel",
         [](TEditDialog &d) {
             // Moves the focus off the edit, where the caller put it: Enter must now press the
             // focused Cancel and not the default OK.
             d.CancelBtn->setFocus();
             QTest::keyClick(d.CancelBtn, Qt::Key_Return);
         },
         mrCancel},
        {"window closed", [](TEditDialog &d) { d.close(); }, mrCancel},
    };
    for (const TCase &c : cases) {
        TEditDialog dialog;
        // Queued before ShowModal, which does not return until the dialog ends; the timer fires
        // inside its event loop. The captured references stay valid because the dialog and the
        // case outlive that call.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.activateWindow();
            dialog.Edit->setFocus();
            c.Act(dialog);
        });
        EXPECT_EQ(dialog.ShowModal(), c.Expected) << c.Name;
        EXPECT_FALSE(dialog.isVisible()) << c.Name;
    }
}

TEST(DlgBase, HelpShowsTheDialogsHelpContextAndKeepsItOpen)
{
    std::vector<int> shown;
    SetApplicationHelpHandler([&](int context) { shown.push_back(context); });
    TEditDialog dialog;
    dialog.SetHelpContext(1234);
    bool stillOpen = false;
    QTimer::singleShot(0, &dialog, [&] {
        QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
        // Read before the result is set, since the dialog is hidden once ShowModal has returned
        // and the check would then say nothing about Help.
        stillOpen = dialog.isVisible();
        dialog.SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shown, std::vector<int>{1234});
    SetApplicationHelpHandler(nullptr);
    // With the handler cleared, a direct call must do nothing: the count stays at the one earlier
    // click.
    dialog.HelpBtnClick();
    EXPECT_EQ(shown.size(), 1u);
}

TEST(DlgBase, F1PressesAShownHelpButtonOnly)
{
    std::vector<int> shown;
    SetApplicationHelpHandler([&](int context) { shown.push_back(context); });
    TEditDialog dialog;
    dialog.SetHelpContext(1234);
    dialog.show();
    // From a field of the dialog too: the key reaches the dialog when the field leaves it.
    QTest::keyClick(dialog.Edit, Qt::Key_F1);
    EXPECT_EQ(shown, std::vector<int>{1234});
    // With a modifier the key is another command's.
    QTest::keyClick(&dialog, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(shown.size(), 1u);
    // A dialog that hides its Help button has no help to show.
    dialog.HelpBtn->hide();
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The handler is still installed here, so an unchanged count comes from the hidden button
    // alone.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    SetApplicationHelpHandler(nullptr);
}

// The first show centres the dialog on its screen, unless its owner placed it before showing it.
TEST(DlgBase, FirstShowCentresUnlessPlaced)
{
    TEditDialog centred;
    centred.show();
    const QRect screen = centred.screen()->availableGeometry();
    // (A window manager adds its frame after the dialog was placed.)
    EXPECT_LE((centred.frameGeometry().center() - screen.center()).manhattanLength(), 40);

    TEditDialog placed;
    // The position must be set before the first show, and lies near the screen's corner so that a
    // centred dialog would miss it clearly.
    placed.move(screen.topLeft() + QPoint(30, 40));
    placed.show();
    EXPECT_LE((placed.pos() - (screen.topLeft() + QPoint(30, 40))).manhattanLength(), 40);
}

// Another default and cancel button: Enter outside a button presses the one, Escape the other.
TEST(DlgBase, DefaultAndCancelButtonsCanBeOthers)
{
    TEditDialog dialog;
    auto *next = new QPushButton(QStringLiteral("Next"), &dialog);
    auto *leave = new QPushButton(QStringLiteral("Leave"), &dialog);
    int nexts = 0;
    int leaves = 0;
    QObject::connect(next, &QPushButton::clicked, [&] { ++nexts; });
    QObject::connect(leave, &QPushButton::clicked, [&] { ++leaves; });
    dialog.SetDefaultButton(next);
    dialog.SetCancelButton(leave);
    dialog.show();
    EXPECT_TRUE(next->isDefault());
    EXPECT_FALSE(dialog.OKBtn->isDefault());
    QTest::keyClick(dialog.Edit, Qt::Key_Return);
    QTest::keyClick(dialog.Edit, Qt::Key_Escape);
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(leaves, 1);
    // The two buttons only count their clicks, so a result or a closed dialog here would mean that
    // OK or Cancel had also reacted.
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    EXPECT_TRUE(dialog.isVisible());
}
