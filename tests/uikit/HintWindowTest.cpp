// Tests of the hint rule: a shown hint stays up while a modifier key is pressed and closes on any other key.
#include "uikit/LXHTMLHintWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <vector>

// Shows a real tooltip over a label, sends it key events and looks at whether the tooltip is still
// up. The hint rule is installed for the length of the test and removed at the end.
TEST(HintWindow, ModifierKeysKeepAHintOtherKeysCloseIt)
{
    TLXHTMLHintWindow::Install();
    QLabel owner(QStringLiteral("Genesis 1:1"));
    owner.show();
    struct TCase
    {
        Qt::Key Key;
        bool Closes;
    };
    // Meta and Caps Lock count as ordinary keys here and close the hint; Control, Shift, Alt and
    // AltGr keep it.
    const std::vector<TCase> cases = {{Qt::Key_Control, false}, {Qt::Key_Shift, false}, {Qt::Key_Alt, false},
                                      {Qt::Key_AltGr, false},   {Qt::Key_Meta, true},   {Qt::Key_CapsLock, true},
                                      {Qt::Key_A, true},        {Qt::Key_Escape, true}, {Qt::Key_F1, true}};
    for (const TCase &c : cases) {
        QToolTip::showText(owner.mapToGlobal(QPoint(5, 5)), QStringLiteral("<b>In the beginning</b> God created"),
                           &owner);
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }));
        // The release is checked too: letting go of a modifier must not close the hint either.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, c.Key, Qt::NoModifier);
            QApplication::sendEvent(&owner, &key);
            EXPECT_EQ(!QToolTip::isVisible(), c.Closes) << int(c.Key);
        }
        QToolTip::hideText();
    }
    TLXHTMLHintWindow::Remove();
    EXPECT_FALSE(TLXHTMLHintWindow::Installed());
}
