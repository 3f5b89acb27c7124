// Error reports: the report sections, the report files, the exception handler's cases and the crash handlers of a child
// program that fails.
#include "engine/core/ovZDecompress.h"
#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/LXExceptionHandler.h"
#include "shell/windows/lxDlg_CrashReport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "uikit/ovExceptionGuard.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this predefined macro, while Clang answers through
// __has_feature, so both routes set one flag that CrashHandlers checks below.
#define LX_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question needs an #if of its own: a preprocessor without __has_feature could not parse the
// call, even behind a defined() test on the same line.
#define LX_TEST_SANITIZED 1
#endif
#endif

namespace {

// Puts the exception handler into a state the tests can steer and watch: the hooks count calls
// instead of touching a real program, and the modal form hook answers the report window in place
// of a user. A test sets the fields first, throws inside RunGuarded, then reads the counters, the
// recorded texts and the report folder.
class ErrorReports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks capture this, so TearDown has to uninstall the handler before the fixture is
        // destroyed.
        TLXExceptionHandlerHooks hooks;
        hooks.StartupAborted = [this] { return Aborted; };
        hooks.HideSplash = [this] { ++SplashHidden; };
        // Asked for through a hook, the folder lies under the test's own settings folder, so each
        // test starts without reports.
        hooks.ReportFolder = [this] { return CrashReportFolder(Settings.path()); };
        hooks.CloseProgram = [this] { ++Closed; };
        TLXExceptionHandler::Install(std::move(hooks));
        FPreviousModal = SetModalFormHook([this](TovForm_Base &form) {
            auto *report = dynamic_cast<TDlgCrashReport *>(&form);
            // Other forms are cancelled and not recorded, so Windows counts report windows alone.
            if (!report)
                return int(mrCancel);
            Windows.append(report->LabelMessage->text());
            ReportTexts.append(report->MemoReport->toPlainText());
            // Runs after the texts are recorded and before the answer is given, so whatever it
            // does happens while the report window counts as open.
            if (WhileShown)
                WhileShown();
            return Answer;
        });
    }
    void TearDown() override
    {
        // The modal hook holds this as well. Putting the earlier hook back keeps later tests from
        // calling into a destroyed fixture.
        SetModalFormHook(FPreviousModal);
        TLXExceptionHandler::Uninstall();
    }

    TTestFolder Settings;
    TDialogAnswers Answers;
    // Read at the moment the handler asks, so a test can still set it after SetUp.
    bool Aborted = false;
    int SplashHidden = 0;
    int Closed = 0;
    // mrOk lets the program go on; mrAbort makes the handler call CloseProgram.
    int Answer = mrOk;
    std::function<void()> WhileShown;
    // One entry for each report window, in the order shown; ReportTexts runs parallel to it.
    QStringList Windows;
    QStringList ReportTexts;

private:
    TovModalFormHook FPreviousModal;
};

} // namespace

TEST(ReportSections, TextsOfTheSections)
{
    EXPECT_EQ(DisplayListText({{1920, 1080, 96}, {2560, 1440, 144}}),
              QStringLiteral("1920x1080 96 DPI, 2560x1440 144 DPI"));
    EXPECT_EQ(DisplayListText({}), QStringLiteral("Failed to get monitor resolution"));
    EXPECT_EQ(LastSetText(-1), QStringLiteral("SetVerseLow: -1"));
    EXPECT_EQ(BrowserRolloverText(3, 2, 1), QStringLiteral("Loaded: 3; Expired: 2; Freed: 1."));
    // The anchors demand three dotted numbers and nothing else: "6.1.0" passes, "6.1.0-18" does
    // not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(TrueOSBuildText()).hasMatch())
        << qPrintable(TrueOSBuildText());
    const std::vector<TLXReportSection> sections = CrashReportSections();
    QStringList names;
    for (const TLXReportSection &section : sections)
        names.append(section.Name);
    // The order counts as well as the names, since the checks below reach sections by position: 1
    // is the browser, 3 the display list, and the last one is lastset.
    EXPECT_EQ(names, (QStringList{"true os build", "browser", "platform", "display list", "Qt Core", "Qt WebEngine",
                                  "browser rollover", "lastset"}));
    // The displays of the test's two screens, the right one at twice the scale (offscreen), and no verse set yet.
    if (QGuiApplication::platformName() == u"offscreen") {
        // The DPI follows the scale: 96 at scale 1, and 96 x 2 = 192 on the second screen.
        EXPECT_EQ(sections[3].Content, QStringLiteral("1600x1000 96 DPI, 3200x2000 192 DPI"));
    }
    // The sections hold finished text, so they are built again after the global changes; the list
    // made above would still show the earlier value.
    SetVerseLow = -1;
    EXPECT_EQ(CrashReportSections().back().Content, QStringLiteral("SetVerseLow: -1"));
    EXPECT_TRUE(sections[1].Content.startsWith(QStringLiteral("Chromium ")));
}

TEST(ReportFiles, TwentyAreKept)
{
    TTestFolder settings;
    const QString folder = CrashReportFolder(settings.path());
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Crash Reports/")));
    QStringList written;
    // Five reports more than are kept. They are written in quick succession, so the file names
    // must stay distinct and still sort in the order of writing for the comparison below to hold.
    for (int i = 0; i < 25; ++i)
        written.append(WriteCrashReport(folder, QStringLiteral("report %1").arg(i)));
    const QStringList kept = CrashReportFiles(folder);
    ASSERT_EQ(kept.size(), KeptCrashReports);
    // The newest ones stay, oldest first.
    EXPECT_EQ(kept, written.mid(5));
    // Numbering starts at 0, so the last of 25 reports is "report 24". Reading it back shows that
    // trimming left the content alone.
    QFile last(kept.back());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly));
    EXPECT_EQ(last.readAll(), QByteArray("report 24"));
}

TEST_F(ErrorReports, DamagedDataGetsItsExplanationAndNoReport)
{
    // RunGuarded catches the exception, hands it to the installed handler and returns false, so
    // nothing escapes into the test.
    EXPECT_FALSE(RunGuarded("timer", [] {
        throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size"));
    }));
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_EQ(Answers.Texts().size(), 1);
    EXPECT_EQ(
        Answers.Texts().front(),
        QStringLiteral("An error was encountered trying to read data:\r\n\r\nUnexpected decompressed stream "
                       "size\r\n\r\nThis file is probably damaged. If this is a user-created module, it should be "
                       "replaced with a working copy. Otherwise, you may wish to try re-installing Lectrix.\r\n\r\n"
                       "It is advisable to check your hard drive for errors as this may indicate an impending "
                       "drive failure."));
    // The exception's message is part of this text, and as plain text any markup in it is shown as
    // it stands.
    EXPECT_EQ(Answers.MessageBoxes.front().TextFormat, Qt::PlainText);
    EXPECT_TRUE(Windows.isEmpty());
    // Damaged data is explained in a message box alone: neither the report window nor a report
    // file may appear.
    EXPECT_TRUE(CrashReportFiles(CrashReportFolder(Settings.path())).isEmpty());
    EXPECT_EQ(SplashHidden, 1);
}

TEST_F(ErrorReports, AfterAnAbortedStartNothingIsShown)
{
    // Both branches of the handler are tried below, the decompression error with its message box
    // and the ordinary exception with its report.
    Aborted = true;
    RunGuarded("button",
               [] { throw EovZDecompressionErrorStreamSize(QStringLiteral("Unexpected decompressed stream size")); });
    RunGuarded("button", [] { throw std::runtime_error("anything"); });
    EXPECT_TRUE(Answers.MessageBoxes.empty());
    EXPECT_TRUE(Windows.isEmpty());
    EXPECT_TRUE(CrashReportFiles(CrashReportFolder(Settings.path())).isEmpty());
}

TEST_F(ErrorReports, OtherExceptionsGiveTheReportWindowAndAFile)
{
    // A recognisable value that has to turn up in the report's "Last Set Entry" line.
    SetVerseLow = 26046;
    // A second exception while the window shows is only logged.
    WhileShown = [] { RunGuarded("nested", [] { throw Exception(QStringLiteral("Second trouble.")); }); };
    EXPECT_FALSE(RunGuarded("queued call", [] { throw Exception(QStringLiteral("The list is out of step.")); }));
    // One window although two exceptions were thrown; the file count below shows that the nested
    // one left no file either.
    EXPECT_EQ(Windows, QStringList{QStringLiteral("The list is out of step.")});
    const QStringList files = CrashReportFiles(CrashReportFolder(Settings.path()));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(TLXExceptionHandler::LastReportFile(), files.front());
    QFile file(files.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // "Where" repeats the name given to RunGuarded, which tells the reader of a report which entry
    // point failed.
    for (const QString &part : {QStringLiteral("Where: queued call"), QStringLiteral("Exception class: Exception"),
                                QStringLiteral("Exception message: The list is out of step."),
                                QStringLiteral("Last Set Entry: SetVerseLow: 26046"), QStringLiteral("Display List: "),
                                QStringLiteral("Call stack of the report:")})
        EXPECT_TRUE(text.contains(part)) << qPrintable(part);
    // The window shows the very text that was saved, so what a user copies matches the file.
    EXPECT_EQ(ReportTexts.front(), text);
    EXPECT_EQ(Closed, 0);

    // "Close Lectrix" ends the program the way its close command does.
    Answer = mrAbort;
    // Cleared so that the second window comes from a single exception, with none nested inside it.
    WhileShown = nullptr;
    RunGuarded("button", [] { throw std::runtime_error("Disk full"); });
    EXPECT_EQ(Windows.size(), 2);
    EXPECT_EQ(Windows.back(), QStringLiteral("Disk full"));
    EXPECT_EQ(Closed, 1);
    // The variable is global and outlives this test; other tests expect the unset value of -1.
    SetVerseLow = -1;
}

TEST(CrashReportWindow, ButtonsAndCopy)
{
    // The message holds a tag on purpose: a label that detected rich text could swallow it, which
    // the plain text format prevents.
    TDlgCrashReport window(QStringLiteral("Broken <b>"), QStringLiteral("/tmp/report.txt"),
                           QStringLiteral("the report"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Lectrix Error Report"));
    EXPECT_EQ(window.LabelMessage->textFormat(), Qt::PlainText);
    EXPECT_TRUE(window.LabelReportFile->text().contains(QStringLiteral("\"/tmp/report.txt\"")));
    // Copy takes the whole report, not the short message above it.
    window.ButtonCopy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the report"));
    EXPECT_EQ(window.ButtonContinue->text(), QStringLiteral("Continue"));
    EXPECT_EQ(window.ButtonClose->text(), QStringLiteral("Close Lectrix"));
}

TEST(CrashHandlers, FailingChildLeavesAReportWithItsCallStack)
{
#ifdef LX_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer handles the child's failure itself";
#else
    // Mode is the child's first argument and selects how it fails; What is the text expected after
    // "What happened: ".
    struct TCase
    {
        const char *Mode;
        const char *What;
    };
    // The first child ends through std::terminate with an exception nobody caught, the second
    // through a signal, whose line ends with the address accessed, 0x0 for a null pointer.
    for (const TCase &c :
         {TCase{"crash-worker", "Unhandled exception (std::terminate): Exception: The worker gave up."},
          TCase{"crash-null", "Signal SIGSEGV (invalid memory access): 0x0"}}) {
        // A new folder for each mode, so exactly one report can be expected in it.
        TTestFolder folder;
        const QString reports = folder.file(QStringLiteral("Crash Reports"));
        QProcess child;
        child.start(QStringLiteral(LECTRIX_WINDOWS_CHILD), {QString::fromLatin1(c.Mode), reports});
        // False after 30 seconds without an end, and also when the child could not be started.
        ASSERT_TRUE(child.waitForFinished(30000)) << c.Mode;
        // Writing the report must not turn the failure into an ordinary exit: the process still
        // has to end as crashed.
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << c.Mode;
        const QStringList files = QDir(reports).entryList({QStringLiteral("Lectrix-*-crash.txt")}, QDir::Files);
        ASSERT_EQ(files.size(), 1) << c.Mode;
        QFile file(QDir(reports).filePath(files.front()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("What happened: ") + QString::fromLatin1(c.What))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("true os build: "))) << c.Mode;
        EXPECT_TRUE(text.contains(QStringLiteral("Last Set Entry: SetVerseLow: -1"))) << c.Mode;
        // The call stack names the program's frames.
        const qsizetype stack = text.indexOf(QStringLiteral("Call stack:\n"));
        // indexOf gives -1 when the heading is missing, and the checks below need a real position.
        ASSERT_GE(stack, 0) << c.Mode;
        // The heading supplies one of the four line breaks, so at least three more lines have to
        // follow it.
        EXPECT_GE(text.mid(stack).count(u'\n'), 4) << qPrintable(text.mid(stack));
        EXPECT_TRUE(text.mid(stack).contains(QStringLiteral("test_shell_windows_child")))
            << qPrintable(text.mid(stack));
    }
#endif
}

TEST(ExceptionHandlerInstall, UninstallPutsThePreviousHandlerBack)
{
    QStringList seen;
    // SetExceptionHandler returns the handler it replaces, so outer holds what was active before
    // this test, not the lambda given here.
    const TovExceptionHandler outer = SetExceptionHandler(
        [&](const char *where, const std::exception *) { seen.append(QString::fromLatin1(where)); });
    // Install accepts empty hooks; this test throws nothing while they are in place.
    TLXExceptionHandler::Install({});
    EXPECT_TRUE(TLXExceptionHandler::Installed());
    TLXExceptionHandler::Uninstall();
    EXPECT_FALSE(TLXExceptionHandler::Installed());
    // Thrown after Uninstall, this has to reach the lambda again, with the place name passed
    // through.
    RunGuarded("after", [] { throw std::runtime_error("anything"); });
    EXPECT_EQ(seen, QStringList{QStringLiteral("after")});
    // The lambda refers to the local list seen, so it must be replaced before the test returns.
    SetExceptionHandler(outer);
}
