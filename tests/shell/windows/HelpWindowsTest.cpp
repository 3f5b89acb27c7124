// The Help menu's windows: the about box, copyright, contact support, the welcome window, and the texts of the system
// information and the support e-mail link.
#include "shell/windows/LXSystemInformation.h"
#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/lxDlg_AboutBox.h"
#include "shell/windows/lxDlg_ContactSupport.h"
#include "shell/windows/lxDlg_CopyrightInfo.h"
#include "shell/windows/lxDlg_QuickStart.h"
#include "shell/windows/lxFrame_SplashLogo.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/ovFormBase.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Receives the addresses that would otherwise go to the mail program or the browser.
// QDesktopServices calls the slot by its name, which is why the class needs Q_OBJECT and the moc
// file included at the end.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    // The name and the QUrl parameter have to match what setUrlHandler is given as "Open", since
    // the connection is looked up at run time and not checked by the compiler.
    void Open(const QUrl &url) { Urls.append(url); }
};

// Fixed facts, so the text can be compared line by line on any machine. The three module counts
// differ, which exposes a swapped order, and AudioLoaded stays empty.
TLXSystemFacts SampleFacts()
{
    TLXSystemFacts facts;
    facts.FileVersion = QStringLiteral("0.1.0.0");
    facts.LibraryMajor = 2;
    facts.LibraryMinor = 5;
    facts.Bibles = 2;
    facts.Books = 3;
    facts.Commentaries = 1;
    facts.OSString = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    facts.TrueOSBuild = QStringLiteral("linux 6.1.0-18-amd64");
    facts.OSLanguage = QStringLiteral("en_US (English)");
    facts.Browser = QStringLiteral("Chromium 102.0.5005.177");
    facts.QtWebEngine = QStringLiteral("6.4.2");
    facts.QtCore = QStringLiteral("6.4.2");
    // Holds &, < and > so that the HTML test can see whether they are escaped.
    facts.CPU = QStringLiteral("AT&T <CPU> (8 logical processors)");
    facts.Display = QStringLiteral("1920x1080 96 DPI");
    facts.SystemDPI = 96;
    facts.GlobalMemory = QStringLiteral("Total 15.5 GB, available 9.1 GB");
    facts.ProcessVirtual = QStringLiteral("1.2 GB");
    facts.TotalVirtual = QStringLiteral("128 TB");
    return facts;
}

// Runs the next modal window through the seam: test(window) sees it shown, and result is its answer.
class TModalWindows
{
public:
    TModalWindows()
    {
        // The hook keeps a pointer to this object, so it must stay in place until its destructor
        // has put the previous hook back.
        FPrevious = SetModalFormHook([this](TovForm_Base &form) {
            Titles.append(form.windowTitle());
            // Shown without an event loop of its own, the form is really visible to Inspect, but
            // the call does not wait for a user.
            form.show();
            if (Inspect)
                Inspect(form);
            form.hide();
            return Result;
        });
    }
    ~TModalWindows() { SetModalFormHook(FPrevious); }

    std::function<void(TovForm_Base &form)> Inspect;
    // Cancel unless a test chooses otherwise; it is read after Inspect has run.
    int Result = mrCancel;
    // One title for each showing, so its size also tells how often a modal window was opened.
    QStringList Titles;

private:
    TovModalFormHook FPrevious;
};

// Sends a full press and release to the middle of the widget, which labels acting as links need,
// as they have no click() of their own.
void Click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

TEST(SystemInformation, LinesAndAudioLine)
{
    TLXSystemFacts facts = SampleFacts();
    const QStringList lines = SystemInformationText(facts).split(QStringLiteral("\r\n"));
    // The whole list is compared, so the order and the absence of extra lines are tested too: 13
    // lines, with the module files as Bibles;Books;Commentaries, here 2;3;1.
    EXPECT_EQ(lines, (QStringList{
                         "Lectrix 9.1 (0.1.0.0 x64)",
                         "LibMaj: 2; LibMin: 5",
                         "Module files: 2;3;1",
                         "OS string (reported to application): Debian GNU/Linux 12 (bookworm)",
                         "True OS Build: linux 6.1.0-18-amd64",
                         "OS Language: en_US (English)",
                         "Browser: Chromium 102.0.5005.177",
                         "Qt WebEngine: 6.4.2",
                         "Qt: 6.4.2",
                         "CPU: AT&T <CPU> (8 logical processors)",
                         "Display: 1920x1080 96 DPI",
                         "System DPI: 96",
                         "Global Memory: Total 15.5 GB, available 9.1 GB; Process Virtual: 1.2 GB / 128 TB",
                     }));
    // The audio line is added at the end when something is loaded; the list above, made with an
    // empty value, does not have it.
    facts.AudioLoaded = QStringLiteral("KJV read aloud");
    EXPECT_TRUE(SystemInformationText(facts).endsWith(QStringLiteral("\r\nCurrent audio loaded: KJV read aloud")));
    // The facts of this process fill every line.
    const TLXSystemFacts current = CurrentSystemFacts(ProgramFileVersion());
    // Comes from the version handed to CurrentSystemFacts, here the program's own and not the
    // sample's 0.1.0.0.
    EXPECT_EQ(current.FileVersion, QStringLiteral("9.1.0.0"));
    EXPECT_FALSE(current.TrueOSBuild.isEmpty());
    EXPECT_FALSE(current.CPU.isEmpty());
    EXPECT_FALSE(current.GlobalMemory.isEmpty());
    EXPECT_FALSE(current.ProcessVirtual.isEmpty());
    EXPECT_TRUE(current.AudioLoaded.isEmpty());
}

TEST(SystemInformation, WindowTextShowsEveryCharacterAsItIs)
{
    // The error log can quote file names, so it gets markup characters of its own in addition to
    // those in the CPU line.
    const QString html = SystemInformationHtml(SystemInformationText(SampleFacts()), QStringLiteral("<b>x&y.lx8bible"));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<pre>")));
    // The log follows after a blank line inside the same pre element, escaped like the rest.
    EXPECT_TRUE(html.endsWith(QStringLiteral("\r\n\r\nModule error log:\r\n&lt;b&gt;x&amp;y.lx8bible</pre>")));
    EXPECT_TRUE(html.contains(QStringLiteral("CPU: AT&amp;T &lt;CPU&gt;")));
    // A log of nothing but white space counts as empty, and its heading is left out with it.
    EXPECT_FALSE(SystemInformationHtml(QStringLiteral("x"), QStringLiteral(" \r\n ")).contains(QStringLiteral("log")));
}

TEST(SystemInformation, EmailLinkKeepsTheBodyIntact)
{
    // Without an address there is no link at all, not a mailto: with nothing behind it.
    EXPECT_TRUE(EmailLinkText(QString(), QStringLiteral("0.1.0.0"), QStringLiteral("x")).isEmpty());
    // Each of these characters could damage the link unescaped: & would start another parameter, #
    // would cut off the rest as a fragment, and + may be read as a space.
    const QString link = EmailLinkText(QStringLiteral("help@example.org"), QStringLiteral("0.1.0.0"),
                                       QStringLiteral("CPU: AT&T #1 + \"fast\""));
    ASSERT_TRUE(link.startsWith(QStringLiteral("mailto:help@example.org?subject="))) << qPrintable(link);
    // The query is taken still encoded so that it is split before decoding; decoded first, the &
    // in "AT&T" would end the body early.
    const QUrlQuery query(QUrl(link).query(QUrl::FullyEncoded));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Lectrix 0.1.0.0 (x64)"));
    // The body has to come back character for character, with its \r\n line ends, after the
    // request for a return address.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("\r\n\r\nPLEASE INCLUDE YOUR RETURN EMAIL ADDRESS HERE in case your email client is not "
                             "properly configured.\r\n\r\nMy system information:\r\nCPU: AT&T #1 + \"fast\""));
}

TEST(HelpWindows, AboutBoxShowsTheVersionsAndOpensItsWindows)
{
    int copyright = 0;
    int support = 0;
    int updates = 0;
    TAboutDlg about(QStringLiteral("0.1.0.0"), {[&] { ++copyright; }, [&] { ++support; }, [&] { ++updates; }});
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Lectrix"));
    TFrameSplashLogo *logo = about.FrameSplashLogo1;
    EXPECT_EQ(logo->LabelVersion()->text(), QStringLiteral("Program Version 0.1.0.0 (x64)"));
    // The window takes its size from the logo frame, which fills it.
    EXPECT_EQ(about.size(), logo->size());
    // isVisible() is true for a child only once its window is shown, so the checks on the labels
    // have to follow this call.
    about.show();
    EXPECT_TRUE(logo->LabelUpdateLink()->isVisible());
    EXPECT_TRUE(logo->LabelCopyright()->isVisible());
    // The frame also has labels for a website and a status, which the about box keeps hidden.
    EXPECT_FALSE(logo->LabelWebsite()->isVisible());
    EXPECT_FALSE(logo->LabelStatus()->isVisible());
    Click(logo->LabelCopyright());
    // The email label opens the support window through its callback instead of starting a mail
    // program.
    Click(logo->LabelEmail());
    Click(logo->LabelUpdateLink());
    EXPECT_EQ(copyright, 1);
    EXPECT_EQ(support, 1);
    EXPECT_EQ(updates, 1);
    // Without an update page the link is not offered.
    TAboutDlg withoutUpdates(QStringLiteral("0.1.0.0"), {[] {}, [] {}, {}});
    withoutUpdates.show();
    EXPECT_FALSE(withoutUpdates.FrameSplashLogo1->LabelUpdateLink()->isVisible());
}

// The same object is shown twice. The changed label would lose its text if showing the window set
// up its contents again.
TEST(HelpWindows, AboutBoxKeepsItsStateBetweenShowings)
{
    TModalWindows windows;
    TAboutDlg about(QStringLiteral("0.1.0.0"), {});
    // ovShowModal goes through the hook of TModalWindows, so it returns at once with Cancel.
    ovShowModal(about);
    about.FrameSplashLogo1->LabelLibraryVersion()->setText(QStringLiteral("kept"));
    ovShowModal(about);
    EXPECT_EQ(about.FrameSplashLogo1->LabelLibraryVersion()->text(), QStringLiteral("kept"));
    EXPECT_EQ(windows.Titles.size(), 2);
}

TEST(HelpWindows, CopyrightHoldsTheLicenceAndTheNotices)
{
    TDlgCopyrightInfo dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Copyright and License Information"));
    // toPlainText separates lines with a single \n, whatever line ends the text was set with.
    const QStringList lines = dialog.Memo1->toPlainText().split(u'\n');
    // Stops before lines[0] and lines[1] are read from a text that is too short.
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("Lectrix 9.1"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Copyright (c) "))) << qPrintable(lines[1]);
    const QString text = dialog.Memo1->toPlainText();
    for (const QString &part : {QStringLiteral("MIT License"), QStringLiteral("Qt 6"), QStringLiteral("OpenSSL"),
                                QStringLiteral("Tango icon theme"), QStringLiteral("King James Version")})
        EXPECT_TRUE(text.contains(part)) << qPrintable(part);
    EXPECT_TRUE(dialog.Memo1->isReadOnly());
    EXPECT_EQ(dialog.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The dialog is not shown here, so isVisible() would be false for any child; isVisibleTo asks
    // whether the button would appear together with the dialog.
    EXPECT_FALSE(dialog.CancelBtn->isVisibleTo(&dialog));
}

// Drives the support window through Execute while the hook holds it open, then checks what reached
// the clipboard, the message boxes and the URL handlers.
TEST(HelpWindows, ContactSupportCopiesAndOpensOnce)
{
    TFakeMain main;
    main.SystemInformation = QStringLiteral("Lectrix 9.1 (0.1.0.0 x64)\r\nLibMaj: 0; LibMin: 0");
    main.EmailLink = QStringLiteral("mailto:help@example.org?subject=x");
    TDialogAnswers answers;
    TModalWindows windows;
    TUrlCatcher opened;
    // With these handlers set, openUrl calls the catcher for both schemes and no outside program
    // is started.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &opened, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "Open");
    const TLXSupportContacts contacts{
        QStringLiteral("help@example.org"), QStringLiteral("https://forum.example.org"), {}};
    int nested = 0;
    windows.Inspect = [&](TovForm_Base &form) {
        // A cast to a reference throws std::bad_cast if some other form was opened, so the test
        // cannot carry on with the wrong window.
        auto &support = dynamic_cast<TFormContactSupport &>(form);
        EXPECT_EQ(support.windowTitle(), QStringLiteral("Contact Lectrix Support"));
        // The text box gives back \n line ends, so the expected text is converted first. The
        // clipboard check below compares with the original \r\n, which shows that the copy is not
        // taken from the text box.
        EXPECT_EQ(support.Memo1->toPlainText(),
                  QString(main.SystemInformation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // No control has the keyboard focus when the window opens.
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
        // A second request while the window is open does nothing.
        TFormContactSupport::Execute(main, contacts);
        // The hook has already noted the first window's title at this point, so 1 means that the
        // second request opened nothing.
        nested = windows.Titles.size();
        support.ButtonCopyDetails->click();
        EXPECT_EQ(QApplication::clipboard()->text(), main.SystemInformation);
        support.ButtonCopyEmail->click();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("help@example.org"));
        // The two clicks are caught in this order, first the mail link and then the forum.
        Click(support.LabelEmail);
        Click(support.LabelForum);
    };
    TFormContactSupport::Execute(main, contacts);
    EXPECT_EQ(nested, 1);
    // The open mark has to be cleared when the window closes, or no later request would get a
    // window.
    EXPECT_FALSE(TFormContactSupport::IsOpen());
    // One message for each copy button, in the order they were clicked; opening the links adds
    // none.
    EXPECT_EQ(answers.Texts(),
              (QStringList{QStringLiteral("The details have been copied to your clipboard. You can paste it into "
                                          "your email with Ctrl+V."),
                           QStringLiteral("The email address has been copied to your clipboard. You can paste it into "
                                          "your email recipient field with Ctrl+V.")}));
    // Stops here if a link did not arrive, as the lines below read both entries.
    ASSERT_EQ(opened.Urls.size(), 2);
    // The email label opens the complete link from the main object, with its subject, and not the
    // bare address from the contacts.
    EXPECT_EQ(opened.Urls[0], QUrl(main.EmailLink));
    EXPECT_EQ(opened.Urls[1], QUrl(QStringLiteral("https://forum.example.org")));

    // Without the packager's address and forum their parts are left out.
    TFormContactSupport bare(main, {});
    bare.show();
    EXPECT_FALSE(bare.LabelEmail->isVisible());
    EXPECT_FALSE(bare.LabelForum->isVisible());
    EXPECT_FALSE(bare.ButtonCopyEmail->isVisible());
    // Copying the details stays possible even with no contact given.
    EXPECT_TRUE(bare.ButtonCopyDetails->isVisible());
    // The catcher is a local object, so the handlers are removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

// The window says what to do with the system details: put them in the email to the support address, else in a post
// on the forum, else in the user's report; no email is spoken of without an address.
TEST(HelpWindows, ContactSupportSaysWhereTheDetailsGo)
{
    TFakeMain main;
    main.SystemInformation = QStringLiteral("Lectrix 9.1 (0.1.0.0 x64)");
    // Advice is looked for among the window's labels, Copied at the end of the message that
    // follows the copy button.
    struct TCase
    {
        TLXSupportContacts Contacts;
        QString Advice;
        QString Copied;
    };
    const QString forum = QStringLiteral("https://forum.example.org");
    // The cases follow the order of preference: address and forum, forum alone, neither. The first
    // has both and must speak of the email, so the address wins over the forum.
    const TCase cases[] = {
        {{QStringLiteral("help@example.org"), forum, {}},
         QStringLiteral("Please include the text below in your email if you are having problems."),
         QStringLiteral("You can paste it into your email with Ctrl+V.")},
        {{{}, forum, {}},
         QStringLiteral("copy the text below with the button under it and paste it into your post on the forum."),
         QStringLiteral("You can paste it into your post on the forum with Ctrl+V.")},
        {{},
         QStringLiteral("copy the text below with the button under it and paste it into your report wherever you ask "
                        "for help."),
         QStringLiteral("You can paste it into your report with Ctrl+V.")},
    };
    for (const TCase &each : cases) {
        TFormContactSupport window(main, each.Contacts);
        window.show();
        QStringList texts;
        // Gathers the labels a user can see; hidden ones may still hold text that would falsify
        // the search for "email" below.
        for (const QLabel *label : window.findChildren<QLabel *>())
            if (label->isVisible())
                texts << label->text();
        const QString shown = texts.join(u'\n');
        EXPECT_TRUE(shown.contains(each.Advice)) << shown.toStdString();
        // Works in both directions: the word appears in some spelling when an address is given and
        // is absent when it is not.
        EXPECT_EQ(shown.contains(QStringLiteral("email"), Qt::CaseInsensitive), !each.Contacts.Email.isEmpty())
            << shown.toStdString();
        // Made anew in each round, so the message count of 1 belongs to this window alone.
        TDialogAnswers answers;
        window.ButtonCopyDetails->click();
        ASSERT_EQ(answers.Texts().size(), 1);
        EXPECT_TRUE(answers.Texts().front().endsWith(each.Copied)) << answers.Texts().front().toStdString();
    }
}

TEST(HelpWindows, WelcomeWindowAnswers)
{
    TModalWindows windows;
    // The same checks run at both calls of Execute below.
    windows.Inspect = [](TovForm_Base &form) {
        auto &welcome = dynamic_cast<TFormQuickStart &>(form);
        EXPECT_TRUE(welcome.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(welcome.ButtonYes->text(), QStringLiteral("Yes, open the quick-start guide in the help file."));
        EXPECT_EQ(welcome.ButtonNo->text(), QStringLiteral("No, I'll explore on my own."));
        EXPECT_TRUE(welcome.ButtonYes->font().bold());
    };
    // The answer "Yes" comes back unchanged.
    windows.Result = mrOk;
    EXPECT_EQ(TFormQuickStart::Execute(), int(mrOk));
    // Closing the window by other means counts as "No": Execute turns mrClose into mrCancel, so
    // its caller has two answers to handle.
    windows.Result = mrClose;
    EXPECT_EQ(TFormQuickStart::Execute(), int(mrCancel));
    // Two entries confirm that each call really showed the window.
    EXPECT_EQ(windows.Titles,
              (QStringList{QStringLiteral("Welcome to Lectrix"), QStringLiteral("Welcome to Lectrix")}));
    // Escape is "No".
    TFormQuickStart welcome;
    welcome.show();
    // The key goes straight to a window shown without the modal hook, so the result below comes
    // from the form's own key handling and not from windows.Result.
    QTest::keyClick(&welcome, Qt::Key_Escape);
    EXPECT_EQ(welcome.ModalResult(), int(mrCancel));
}

#include "HelpWindowsTest.moc"
