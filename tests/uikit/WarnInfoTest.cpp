// The warning box: its buttons follow the caller and reset when it is hidden.
#include "uikit/lxDlg_WarnInfo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// Showing the box applies the flag and help context set beforehand, and hiding it clears both. The
// second show therefore proves that a reused box does not keep the previous caller's buttons.
TEST(WarnInfo, YesNoAndHelpFollowTheCallerAndResetWhenHidden)
{
    TFormWarnInfo box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Information"));
    EXPECT_EQ(box.CheckBoxNoShowAgain->text(), QStringLiteral("Do not show this message again."));
    box.SetHTMLText(QStringLiteral("<b>Bold</b> text"));
    EXPECT_EQ(box.HTMLabel->textFormat(), Qt::RichText);
    box.FYesNo = true;
    // Any non-zero context will do here: Help is expected to be enabled with one and disabled once
    // it is back at 0.
    box.SetHelpContext(1510);
    box.show();
    EXPECT_EQ(box.OKBtn->text(), QStringLiteral("Yes"));
    EXPECT_EQ(box.CancelBtn->text(), QStringLiteral("No"));
    EXPECT_TRUE(box.HelpBtn->isEnabled());
    box.hide();
    EXPECT_FALSE(box.FYesNo);
    EXPECT_EQ(box.HelpContext(), 0);
    box.show();
    EXPECT_EQ(box.OKBtn->text(), QStringLiteral("OK"));
    EXPECT_EQ(box.CancelBtn->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(box.HelpBtn->isEnabled());
    box.hide();
}
