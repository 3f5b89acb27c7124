// Tests of the drop-down base: placement at the anchor, padding and resize edges, closing and focus return.
#include "uikit/ovPopupFormBase.h"
#include "uikit/ovShadowWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

// PlacePopup is called as a plain calculation on rectangles, so the test needs no window or
// screen.
TEST(PopupForm, PlacementAtTheAnchor)
{
    using D = TovSlideDirection;
    struct TCase
    {
        const char *Name;
        QRect Anchor;
        QSize Size;
        bool LeftAligned;
        QRect Expected;
        D Direction;
    };
    const QRect work(0, 0, 1000, 800);
    // Right aligned, x is 100 + 80 - 162 = 18 and y is 100 + 20 = 120. Near the bottom 720 + 188
    // passes 800, so the popup goes above, at 700 - 188 = 512. A height of 700 fits neither below
    // nor above an anchor at 300, so the popup moves beside it: at 900 - 162 = 738 or 50 + 80 =
    // 130, and up to 800 - 700 = 100 to stay inside. A height of 900 is cut to 800.
    const std::vector<TCase> cases = {
        {"below, right edges aligned", {100, 100, 80, 20}, {162, 188}, false, {18, 120, 162, 188}, D::TopToBottom},
        {"below, left edges aligned", {100, 100, 80, 20}, {162, 188}, true, {100, 120, 162, 188}, D::TopToBottom},
        {"above near the bottom", {100, 700, 80, 20}, {162, 188}, false, {18, 512, 162, 188}, D::BottomToTop},
        {"kept inside on the left", {10, 100, 40, 20}, {162, 188}, false, {0, 120, 162, 188}, D::TopToBottom},
        {"kept inside on the right", {950, 100, 40, 20}, {162, 188}, true, {838, 120, 162, 188}, D::TopToBottom},
        {"beside, to the left", {900, 300, 80, 20}, {162, 700}, false, {738, 100, 162, 700}, D::RightToLeft},
        {"beside, to the right when no room left",
         {50, 300, 80, 20},
         {162, 700},
         false,
         {130, 100, 162, 700},
         D::LeftToRight},
        {"beside left-aligned, to the right",
         {100, 300, 80, 20},
         {162, 700},
         true,
         {180, 100, 162, 700},
         D::LeftToRight},
        {"beside left-aligned, to the left at the edge",
         {900, 300, 80, 20},
         {162, 700},
         true,
         {738, 100, 162, 700},
         D::RightToLeft},
        {"cut to the work area's height", {100, 100, 80, 20}, {162, 900}, false, {180, 0, 162, 800}, D::LeftToRight},
    };
    for (const TCase &c : cases) {
        const TovPopupPlacement p = TovPopupForm_Base::PlacePopup(c.Anchor, work, c.Size, c.LeftAligned);
        EXPECT_EQ(p.Bounds, c.Expected) << c.Name;
        EXPECT_EQ(p.AnimateDirection, c.Direction) << c.Name;
    }
    // A work area that doesn't begin at zero, as on a second screen. Right aligned, x would be
    // 1010 + 40 - 162 = 888, so it is moved to the area's own left edge at 1000, not to 0.
    const TovPopupPlacement second =
        TovPopupForm_Base::PlacePopup({1010, 50, 40, 20}, {1000, 0, 800, 600}, {162, 188}, false);
    EXPECT_EQ(second.Bounds, QRect(1000, 70, 162, 188));
}

TEST(PopupForm, PaddingLeavesRoomForSizerAndGrip)
{
    TovPopupForm_Base popup;
    EXPECT_EQ(popup.size(), QSize(162, 188));
    // Both corners are inclusive, so the grip is 15 by 15 pixels and leaves 6 free pixels to the
    // right and below in a window of 162 by 188.
    EXPECT_EQ(popup.SizeGripRect(), QRect(QPoint(141, 167), QPoint(155, 181)));
    // The bottom margin holds the 15 pixels of the grip with the border's 5 above and below it, 25
    // in all. Without the grip it falls back to the plain border.
    EXPECT_EQ(popup.contentsMargins(), QMargins(5, 5, 5, 15 + 2 * 5));
    popup.SetPaddingForGrip(false);
    EXPECT_EQ(popup.contentsMargins(), QMargins(5, 5, 5, 5));
    popup.SetBorderSizerSize(3);
    EXPECT_EQ(popup.contentsMargins(), QMargins(3, 3, 3, 3));
}

TEST(PopupForm, EdgesAndGripResizeTheWindow)
{
    using P = TovPopupForm_Base;
    TovPopupForm_Base popup;
    // The border is 5 pixels, so x = 4 still resizes and x = 5 is client area. With the grip on,
    // the bottom band is 20 pixels high: y = 168 to 187 resize, 167 doesn't. The grip reaches one
    // row further up, which is why (141, 167) is a corner while (80, 167) is client area.
    const std::vector<std::pair<QPoint, P::THitTest>> cases = {
        {{0, 0}, P::HTTOPLEFT},
        {{161, 0}, P::HTTOPRIGHT},
        {{0, 187}, P::HTBOTTOMLEFT},
        {{161, 187}, P::HTBOTTOMRIGHT},
        {{145, 170}, P::HTBOTTOMRIGHT},
        {{141, 167}, P::HTBOTTOMRIGHT},
        {{0, 90}, P::HTLEFT},
        {{4, 90}, P::HTLEFT},
        {{161, 90}, P::HTRIGHT},
        {{80, 0}, P::HTTOP},
        {{80, 4}, P::HTTOP},
        {{80, 187}, P::HTBOTTOM},
        {{80, 168}, P::HTBOTTOM},
        {{80, 167}, P::HTCLIENT},
        {{80, 90}, P::HTCLIENT},
        {{5, 90}, P::HTCLIENT},
    };
    for (const auto &[point, expected] : cases)
        EXPECT_EQ(popup.HitTest(point), expected) << point.x() << "," << point.y();
    popup.SetPaddingForGrip(false);
    // Without the grip the bottom band shrinks to the border, the rows 183 to 187, so y = 170 now
    // belongs to the client area.
    EXPECT_EQ(popup.HitTest({80, 170}), P::HTCLIENT);
    EXPECT_EQ(popup.HitTest({80, 183}), P::HTBOTTOM);
}

namespace {

// A shown, active main window with a popup ready to open. The connections capture this, so a scene
// must stay where it was constructed.
struct TPopupScene
{
    TovForm_Base Main;
    QLineEdit *Edit;
    QPushButton *Anchor;
    QPushButton *Other;
    int OtherClicks = 0;
    TovPopupForm_Base *Popup;
    QPushButton *Choose;
    int Dismissed = 0;

    TPopupScene()
    {
        auto *layout = new QVBoxLayout(&Main);
        Edit = new QLineEdit(&Main);
        Anchor = new QPushButton(QStringLiteral("Open"), &Main);
        Other = new QPushButton(QStringLiteral("Other"), &Main);
        // The popup opens below the anchor, clear of the other controls.
        layout->addWidget(Other);
        layout->addWidget(Edit);
        layout->addStretch(1);
        layout->addWidget(Anchor);
        QObject::connect(Other, &QPushButton::clicked, &Main, [this] { ++OtherClicks; });
        Main.setGeometry(100, 100, 300, 400);
        Main.show();
        Main.activateWindow();
        // Edit takes the focus before the popup exists, which makes it the control the focus has
        // to come back to.
        Edit->setFocus();
        // A window manager activates the window when it gets round to it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Main));

        Popup = new TovPopupForm_Base(&Main);
        // Without the slide the popup is complete as soon as it opens, so a click can be sent at
        // once. The sliding test turns it on again.
        Popup->SetAnimateDropDown(false);
        Choose = new QPushButton(QStringLiteral("Choose"), Popup);
        auto *popupLayout = new QVBoxLayout(Popup);
        popupLayout->addWidget(Choose);
        QObject::connect(Choose, &QPushButton::clicked, Popup, [this] { Popup->SetModalResult(mrOk); });
        QObject::connect(Popup, &TovPopupForm_Base::Dismissed, &Main, [this] { ++Dismissed; });
    }
};

} // namespace

TEST(PopupForm, OutsideClickClosesSwallowsTheClickAndGivesFocusBack)
{
    TPopupScene scene;
    ASSERT_EQ(QApplication::focusWidget(), scene.Edit);
    bool openWhileRunning = false;
    bool shadowShown = false;
    bool parentKeepsLook = false;
    // Popup runs until the popup closes, so what holds meanwhile has to be looked at from inside
    // its event loop. The zero timer is set beforehand and fires there; the findings go into flags
    // that are checked after Popup returns.
    QTimer::singleShot(0, scene.Popup, [&] {
        openWhileRunning = TovPopupForm_Base::OpenPopup() == scene.Popup && scene.Popup->isVisible();
        shadowShown = scene.Popup->ShadowWindow() && scene.Popup->ShadowWindow()->isVisible();
        parentKeepsLook = scene.Main.IgnoreNCActivate();
        // Through the window system, as a real click arrives while a popup holds the input.
        QTest::mouseClick(scene.Main.windowHandle(), Qt::LeftButton, {},
                          scene.Other->mapTo(&scene.Main, scene.Other->rect().center()));
    });
    const int result = scene.Popup->Popup(scene.Anchor);
    EXPECT_TRUE(openWhileRunning);
    // Shadows aren't available everywhere, so the expectation follows what the shadow window
    // itself reports.
    EXPECT_EQ(shadowShown, TovShadowWindow::ShadowsAvailable());
    EXPECT_TRUE(parentKeepsLook);
    EXPECT_FALSE(scene.Main.IgnoreNCActivate());
    EXPECT_EQ(scene.Popup->ParentForm(), &scene.Main);
    if (TovShadowWindow *shadow = scene.Popup->ShadowWindow()) {
        EXPECT_FALSE(shadow->isVisible());
    }
    EXPECT_EQ(result, mrCancel);
    EXPECT_TRUE(scene.Popup->ClickedOutsideForm());
    EXPECT_FALSE(scene.Popup->isVisible());
    EXPECT_EQ(TovPopupForm_Base::OpenPopup(), nullptr);
    EXPECT_EQ(scene.Dismissed, 1);
    // Activation can come back from the window system late, so the focus is awaited for up to five
    // seconds. On failure the class of the widget that has it is printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == scene.Edit; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // Checked after the wait above, which runs the event loop, so a click passed on late would
    // have been counted by now.
    EXPECT_EQ(scene.OtherClicks, 0);
    // Directly below the anchor with the right edges aligned: a popup of 162 on an anchor of 80
    // would start 82 pixels left of the anchor.
    EXPECT_EQ(scene.Popup->geometry().topLeft(), scene.Anchor->mapToGlobal(QPoint(0, scene.Anchor->height())) -
                                                     QPoint(scene.Popup->width() - scene.Anchor->width(), 0));
}

TEST(PopupForm, ClickOnAChildControlWorksNormally)
{
    TPopupScene scene;
    // Sent to the button itself, whose handler sets the modal result and thereby ends the Popup
    // call below.
    QTimer::singleShot(0, scene.Popup, [&] { QTest::mouseClick(scene.Choose, Qt::LeftButton); });
    EXPECT_EQ(scene.Popup->Popup(scene.Anchor), mrOk);
    EXPECT_FALSE(scene.Popup->ClickedOutsideForm());
    EXPECT_EQ(scene.Dismissed, 1);
}

TEST(PopupForm, LosingTheApplicationFocusClosesThePopup)
{
    TPopupScene scene;
    // The signal is emitted by hand, so the popup's reaction is tested without another program
    // taking the focus.
    QTimer::singleShot(0, scene.Popup, [&] { Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive); });
    scene.Popup->Popup(scene.Anchor);
    EXPECT_FALSE(scene.Popup->isVisible());
    EXPECT_EQ(scene.Dismissed, 1);
}

TEST(PopupForm, SlidesOpenAndEndsUnmasked)
{
    TPopupScene scene;
    scene.Popup->SetAnimateDropDown(true);
    bool maskedAtStart = false;
    bool unmaskedAtTheEnd = false;
    QTimer::singleShot(0, scene.Popup, [&] {
        // The zero timer fires early in the slide, while the mask still hides part of the popup.
        maskedAtStart = !scene.Popup->mask().isEmpty();
        // Waiting here keeps processing events, so the animation goes on inside this callback. If
        // it never finishes, the wait gives up after five seconds and the popup is still closed
        // below, so the test can't hang on it.
        unmaskedAtTheEnd = QTest::qWaitFor([&] { return scene.Popup->mask().isEmpty(); }, 5000);
        scene.Popup->SetModalResult(mrCancel);
    });
    EXPECT_EQ(scene.Popup->Popup(scene.Anchor), mrCancel);
    EXPECT_TRUE(maskedAtStart);
    EXPECT_TRUE(unmaskedAtTheEnd);
}
