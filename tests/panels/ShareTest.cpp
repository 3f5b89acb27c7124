// Sharing by e-mail through a stand-in for the desktop's mail handler: offered only where the handler is found, the
// subject and body it is given, verses in the user's copy format, and a handler that fails is reported.
#include "panels/LXShare.h"

#include "engine/bible/LX5Bible.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"
#include "tests/panels/support/PanelsTestMain.h"
#include "tests/support/StandInMailHandler.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class Share : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        InitSettingsDefaults();
        Library = new TPanelsLibrary;
    }
    static void TearDownTestSuite()
    {
        delete Library;
        Library = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(Library->Complete()) << "the default library is missing from "
                                         << TPanelsLibrary::ModulesFolder().toStdString();
        CopyFormatting = TPropertiesFormatting();
    }

    static inline TPanelsLibrary *Library = nullptr;
};

QStringList MailArguments(const QString &subject, const QString &body)
{
    return {QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
}

} // namespace

TEST_F(Share, OfferedOnlyWhereTheMailHandlerIsFound)
{
    {
        const TNoMailHandler none;
        EXPECT_FALSE(ShareAvailable());
        // Nothing runs and nothing is asked.
        TDialogAnswers answers;
        ShareText(QStringLiteral("text"), QStringLiteral("title"), nullptr);
        ShareVerses(*Library->KJV, {{1, 1}}, nullptr);
        EXPECT_TRUE(answers.MessageBoxes.empty());
    }
    const TStandInMailHandler handler;
    EXPECT_TRUE(ShareAvailable());
}

TEST_F(Share, TextGoesToTheSubjectAndBody)
{
    const TStandInMailHandler handler;
    QWidget form;
    // Line breaks, quotes, a leading dash and characters beyond Latin-1 reach the handler as they are.
    const QString text =
        QStringLiteral("\"For God so loved\u2026\"\r\n\r\n-- John 3:16 (\u1F00\u03B3\u03AC\u03C0\u03B7)");
    ShareText(text, QStringLiteral("John 3:16 (KJV)"), &form);
    RunEventsUntil([&] { return handler.Runs() == 1; });
    EXPECT_EQ(handler.Arguments(1), MailArguments(QStringLiteral("John 3:16 (KJV)"), text));
}

TEST_F(Share, VersesInTheCopyFormatTitledWithTheirReferences)
{
    const TStandInMailHandler handler;
    TLXBibleModule &kjv = *Library->KJV;
    const TVerseRangeList ranges = {{kjv.GetVerseNum(43, 3, 16), kjv.GetVerseNum(43, 3, 17)},
                                    {kjv.GetVerseNum(62, 4, 8), kjv.GetVerseNum(62, 4, 8)}};
    for (int style : {int(vesRefBeforeLong), int(vesNumbersAfterShort)}) {
        CopyFormatting.VerseExportStyle = style;
        const int run = handler.Runs() + 1;
        ShareVerses(kjv, ranges, nullptr);
        RunEventsUntil([&] { return handler.Runs() == run; });
        EXPECT_EQ(handler.Arguments(run),
                  MailArguments(QStringLiteral("John 3:16-17; 1 John 4:8 ") + kjv.Title(),
                                FormatVerseRanges(ranges, kjv, CopyFormatting, false, false, false)))
            << style;
    }
    // No ranges: no mail.
    ShareVerses(kjv, {}, nullptr);
    ShareText(QStringLiteral("last"), QStringLiteral("last"), nullptr);
    RunEventsUntil([&] { return handler.Runs() == 3; });
    EXPECT_EQ(handler.Arguments(3).value(2), QStringLiteral("last"));
}

TEST_F(Share, AFailingHandlerIsReported)
{
    // xdg-email ends with 3 when the desktop has no tool to open mail with.
    const TStandInMailHandler handler(3);
    QWidget form;
    TDialogAnswers answers;
    ShareText(QStringLiteral("text"), QStringLiteral("title"), &form);
    RunEventsUntil([&] { return !answers.MessageBoxes.empty(); });
    ASSERT_EQ(answers.MessageBoxes.size(), size_t(1));
    EXPECT_EQ(answers.MessageBoxes[0].Icon, QMessageBox::Warning);
    EXPECT_TRUE(answers.MessageBoxes[0].Text.contains(QStringLiteral("xdg-email ended with code 3")))
        << answers.MessageBoxes[0].Text.toStdString();
    EXPECT_EQ(handler.Runs(), 1);
}
