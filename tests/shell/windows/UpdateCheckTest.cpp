// The update check on the main window's side: the reminder, the daily check's day rules, the prompt and the update
// page, on the fake main window with a fixed clock.
#include "platform/LXRegistryStore.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "shell/windows/LXSystemInformation.h"
#include "shell/windows/LXUpdateCheck.h"
#include "shell/windows/lxDlg_AutoCheckUpdate.h"
#include "shell/windows/lxDlg_CheckUpdate.h"
#include "tests/shell/windows/UpdateCheckSupport.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/doubles/DialogAnswers.h"
#include "tests/support/doubles/FakeMain.h"
#include "uikit/ovFormBase.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Drives TLXUpdateCheck with a clock the test sets, and checks when it asks the server, shows a
// window or opens the update page. The fixture catches what would leave the test: https addresses
// go to the page catcher, and modal windows go to a hook that notes the caption and returns the
// next queued answer. A test sets Now, Replies and the stored dates, calls the check and compares
// Shown, Pages.Urls and the dates afterwards. The last two tests do without the fixture, for the
// day arithmetic and for the settings read from a registry file in a temporary folder.
class TUpdatePageCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Urls;

public Q_SLOTS:
    void Open(const QUrl &url) { Urls.append(url); }
};

// The tests count their days from this one. At ten o'clock an hour more is still the same day.
const QDateTime DayD(QDate(2025, 3, 10), QTime(10, 0));
const QString Site = QStringLiteral("https://updates.example.org/");

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests write settings such as LastUpdateCheckDate and UpdateReminderInterval that
        // live outside the fixture and outlast it, so this runs before each of them.
        InitSettingsDefaults();
        Main.FileVersion = QStringLiteral("0.1.0.0");
        // The ping's state is static and shared by the whole process, so it is reset before and
        // after each test.
        TlxServerPing::ResetForTesting();
        Config.UpdateSite = Site;
        Config.Ping.VersionCheckURL = Server.Url();
        Config.Ping.VersionCheckKey = Key.PublicKeyPem();
        // Qt calls the slot by its name, so renaming Open breaks this without a compile error.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &Pages, "Open");
        FPreviousModal = SetModalFormHook([this](TovForm_Base &form) {
            Shown.append(form.windowTitle());
            if (auto *reminder = dynamic_cast<TFormCheckUpdateReminder *>(&form))
                ReminderCaptions.append(reminder->ButtonNoRemindLater->text());
            // With no answer queued a window is cancelled. An unexpected window therefore does not
            // block the test but shows up as an extra entry in Shown.
            const int answer = Replies.empty() ? int(mrCancel) : Replies.front();
            if (!Replies.empty())
                Replies.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        // The hook and the page handler point into this fixture, so both must be gone before it is
        // destroyed.
        SetModalFormHook(FPreviousModal);
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        TlxServerPing::ResetForTesting();
        TlxServerPing::SetConfig({});
    }

    // The clock and MainClosing read the fixture's members at each call, so a test moves time by
    // assigning Now. Tests that need another configuration change Config before they call this.
    // The check must not outlive the fixture.
    std::unique_ptr<TLXUpdateCheck> NewCheck()
    {
        auto check = std::make_unique<TLXUpdateCheck>(Main, Config, [this] { return Now; });
        check->MainClosing = [this] { return Closing; };
        return check;
    }

    TlxServerPingResult Newer(const QString &version = QStringLiteral("0.2.0.0"))
    {
        TlxServerPingResult result;
        result.VersionStr = version;
        result.VersionValid = TlxServerPing::ParseVersionInfo(version, result.Version64Bit);
        return result;
    }

    TFakeMain Main;
    TDialogAnswers Answers;
    TTestSigningKey Key;
    TLoopbackServer Server;
    TLXUpdateCheckConfig Config;
    TUpdatePageCatcher Pages;
    QDateTime Now = DayD;
    bool Closing = false;
    // The modal results the next windows give, and the captions of the windows shown.
    std::deque<int> Replies;
    QStringList Shown;
    QStringList ReminderCaptions;

private:
    TovModalFormHook FPreviousModal;
};

} // namespace

TEST_F(UpdateCheck, DailyCheckOnceADayAndNoPromptInTheFirstWeek)
{
    Server.Body = Key.SignedReply(QStringLiteral("0.2.0.0"));
    auto check = NewCheck();
    check->StartDailyCheck();
    // The first start sets the prompt date, so that the first week shows no prompt.
    EXPECT_EQ(check->LastPromptDate(), DayD);
    // The day is stored only when the reply has been handled, so it serves as the sign that the
    // check is over.
    RunEventsUntil([&] { return check->LastCheckDay().isValid(); });
    EXPECT_EQ(check->LastCheckDay().date(), DayD.date());
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_EQ(Server.Requests.size(), 1u);

    // A later start the same day asks nothing; the check day is in the user's store for it.
    Now = DayD.addSecs(3600);
    NewCheck()->StartDailyCheck();
    EXPECT_FALSE(TlxServerPing::IsRunning());
    EXPECT_EQ(Server.Requests.size(), 1u);
    // The clock set back a day: the next start checks again.
    Now = DayD.addDays(-1);
    // Kept in a variable because the reply comes later, in the event loop.
    auto earlier = NewCheck();
    earlier->StartDailyCheck();
    // A valid day, 10 March, is already stored, so the wait must be for the new day, 9 March;
    // isValid would hold at once.
    RunEventsUntil([&] { return earlier->LastCheckDay().date() == Now.date(); });
    EXPECT_EQ(Server.Requests.size(), 2u);
    EXPECT_TRUE(Shown.isEmpty());
}

TEST_F(UpdateCheck, FailedCheckStoresNoDay)
{
    Server.Status = 500;
    auto check = NewCheck();
    check->StartDailyCheck();
    // No day will be stored here, so the wait is for the ping to end. The extra event pass lets
    // anything still queued arrive before the test claims that nothing was stored.
    RunEventsUntil([] { return !TlxServerPing::IsRunning(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(Server.Requests.size(), 1u);
    EXPECT_FALSE(check->LastCheckDay().isValid());
}

TEST_F(UpdateCheck, PromptWaitsSevenDaysAndHonoursTheSkippedVersion)
{
    auto check = NewCheck();
    // Two dates can hold the prompt back, the last prompt's in the store and LastUpdateCheckDate
    // in the settings. Both go back ten days, past the limit of seven.
    Main.GetRzRegIniFilePrefs()->WriteDate(TLXUpdateCheck::StoreSection, QStringLiteral("LastPromptDate"),
                                           DayD.addDays(-10));
    LastUpdateCheckDate = DayD.addDays(-10);

    // Ten days on: the prompt; "Remind me later" changes only LastUpdateCheckDate (and the prompt date before it).
    Now = DayD;
    Replies = {mrClose};
    check->HandleResult(Newer());
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Update Available")});
    EXPECT_EQ(LastUpdateCheckDate, DayD);
    EXPECT_EQ(check->LastPromptDate(), DayD);
    // Zero stands for no skipped version.
    EXPECT_EQ(check->SkippedVersion(), 0);
    EXPECT_TRUE(Pages.Urls.isEmpty());

    // Within seven days of the last prompt: nothing.
    Now = DayD.addDays(6);
    check->HandleResult(Newer());
    EXPECT_EQ(Shown.size(), 1);
    // A week later: shown again, "Ignore this update" skips that version.
    Now = DayD.addDays(8);
    Replies = {mrIgnore};
    check->HandleResult(Newer());
    EXPECT_EQ(Shown.size(), 2);
    const int64_t skipped = Newer().Version64Bit;
    EXPECT_EQ(check->SkippedVersion(), skipped);
    // The skipped version is not offered again, a newer one is.
    Now = DayD.addDays(16);
    check->HandleResult(Newer());
    EXPECT_EQ(Shown.size(), 2);
    // The prompt date moves on although no window was shown, so the next prompt is counted from
    // day 16; day 24 is eight days later.
    EXPECT_EQ(check->LastPromptDate(), Now);
    Now = DayD.addDays(24);
    Replies = {mrOk};
    check->HandleResult(Newer(QStringLiteral("0.3.0.0")));
    EXPECT_EQ(Shown.size(), 3);
    // "More information" opens the update page.
    ASSERT_EQ(Pages.Urls.size(), 1);
    EXPECT_EQ(Pages.Urls.front().host(), QStringLiteral("updates.example.org"));
    EXPECT_EQ(check->SkippedVersion(), skipped);

    // More than 200 days without prompt and page: the skip is forgotten.
    Now = DayD.addDays(24 + 201);
    // The last prompt and page were on day 24, 201 days ago. No answer is queued, so the window is
    // cancelled, which sets no new skip.
    check->HandleResult(Newer());
    EXPECT_EQ(Shown.size(), 4);
    EXPECT_EQ(check->SkippedVersion(), 0);
}

TEST_F(UpdateCheck, ResultsThatShowNothing)
{
    auto check = NewCheck();
    TRzRegIniFile &store = *Main.GetRzRegIniFilePrefs();
    // Both dates are 30 days old, so in the first three cases only the condition under test can
    // keep the window away.
    store.WriteDate(TLXUpdateCheck::StoreSection, QStringLiteral("LastPromptDate"), DayD.addDays(-30));
    LastUpdateCheckDate = DayD.addDays(-30);
    // Not newer than the program; invalid; while the main window closes; within seven days of the page.
    check->HandleResult(Newer(QStringLiteral("0.1.0.0")));
    // A valid result counts as the day's check even when it offers nothing new.
    EXPECT_EQ(check->LastCheckDay().date(), DayD.date());
    // Removed so that the next two cases can show that they do not write it.
    store.DeleteKey(TLXUpdateCheck::StoreSection, QStringLiteral("LastCheckDay"));
    TlxServerPingResult invalid = Newer();
    invalid.VersionValid = false;
    check->HandleResult(invalid);
    EXPECT_FALSE(check->LastCheckDay().isValid());
    Closing = true;
    check->HandleResult(Newer());
    EXPECT_FALSE(check->LastCheckDay().isValid());
    Closing = false;
    LastUpdateCheckDate = DayD.addDays(-6);
    check->HandleResult(Newer());
    EXPECT_TRUE(Shown.isEmpty());
    // None of the four cases moves the prompt date, unlike a skipped version, which does.
    EXPECT_EQ(check->LastPromptDate(), DayD.addDays(-30));
}

TEST_F(UpdateCheck, ReminderComesAfterItsIntervalCountedFromMidnight)
{
    auto check = NewCheck();
    UpdateReminderInterval = 45;
    // The page opened at noon of day D: on D + 45 midnight minus noon is 44.5 days, on D + 46 it is 45.5.
    LastUpdateCheckDate = QDateTime(DayD.date(), QTime(12, 0));
    Now = QDateTime(DayD.date().addDays(45), QTime(9, 0));
    check->ShowUpdateReminder();
    EXPECT_TRUE(Shown.isEmpty());
    Now = QDateTime(DayD.date().addDays(46), QTime(9, 0));
    Replies = {mrNo};
    check->ShowUpdateReminder();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Lectrix: Check for Updates")});
    EXPECT_EQ(ReminderCaptions, QStringList{QStringLiteral("No, remind me again in 45 days.")});
    // Set by the reminder itself: today's date without time, and 45 days later it comes again.
    EXPECT_EQ(LastUpdateCheckDate, QDateTime(Now.date(), QTime(0, 0)));
    // The stored date is now a midnight, so midnight 45 days later is exactly 45 days on: reaching
    // the interval is enough.
    Now = QDateTime(Now.date().addDays(45), QTime(8, 0));
    Replies = {mrYes};
    check->ShowUpdateReminder();
    EXPECT_EQ(Shown.size(), 2);
    ASSERT_EQ(Pages.Urls.size(), 1);
    // Opening the page stores the full time, here 8:00, where "No" stored midnight.
    EXPECT_EQ(LastUpdateCheckDate, Now);
    EXPECT_TRUE(UpdateReminder);
}

TEST_F(UpdateCheck, NeverRemindTurnsTheReminderOffAndSaysWhereToCheck)
{
    auto check = NewCheck();
    LastUpdateCheckDate = DayD.addDays(-100);
    // In the reminder, cancel is the answer that means never again.
    Replies = {mrCancel};
    check->ShowUpdateReminder();
    EXPECT_FALSE(UpdateReminder);
    EXPECT_EQ(Answers.Texts(),
              QStringList{QStringLiteral("You will not be reminded to check for updates again. You can check for "
                                         "updates manually any time by selecting \"Check for Updates\" from the Help "
                                         "menu.")});
    check->ShowUpdateReminder();
    EXPECT_EQ(Shown.size(), 1);
}

TEST_F(UpdateCheck, WithoutUpdateSiteNoReminderAndNoPage)
{
    Config.UpdateSite.clear();
    auto check = NewCheck();
    EXPECT_FALSE(check->SiteConfigured());
    // The same age brings up the reminder in the test before, so here only the empty site holds it
    // back.
    LastUpdateCheckDate = DayD.addDays(-100);
    check->ShowUpdateReminder();
    check->OpenUpdateWebPage();
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_TRUE(Pages.Urls.isEmpty());
    // The unchanged date shows that OpenUpdateWebPage also left before recording a visit.
    EXPECT_EQ(LastUpdateCheckDate, DayD.addDays(-100));
    EXPECT_TRUE(check->GetCheckUpdateURL().isEmpty());
}

TEST_F(UpdateCheck, UpdatePageAddressCarriesTheVersionsInOrder)
{
    InstalledLibraryVersion.Major = 3;
    InstalledLibraryVersion.Minor = 7;
    auto check = NewCheck();
    EXPECT_EQ(TLXUpdateCheck::VerLibVersion(), QStringLiteral("3.7"));
    const QString address = check->GetCheckUpdateURL();
    const QString head = QStringLiteral("https://updates.example.org/updatecheck9.php?major=0&minor=1&release=0&build=0"
                                        "&cp=0.1.0.0&libmajor=3&libminor=7&site=ProgramUpdateCheck&cachebust=");
    // The number after cachebust is not known beforehand, so the address is compared up to there
    // and the rest only has to be a number in range.
    ASSERT_TRUE(address.startsWith(head)) << qPrintable(address);
    bool number = false;
    const qint64 cacheBust = address.mid(head.size()).toLongLong(&number);
    EXPECT_TRUE(number);
    EXPECT_TRUE(cacheBust >= 0 && cacheBust <= 2147483646);
    check->OpenUpdateWebPage();
    ASSERT_EQ(Pages.Urls.size(), 1);
    EXPECT_EQ(QUrlQuery(Pages.Urls.front()).queryItemValue(QStringLiteral("site")),
              QStringLiteral("ProgramUpdateCheck"));
    EXPECT_EQ(LastUpdateCheckDate, DayD);
    InstalledLibraryVersion = {};
}

TEST(UpdateCheckDays, WholeDaysRoundDown)
{
    const QDateTime noon(QDate(2025, 1, 1), QTime(12, 0));
    // 6 * 86400 + 86399 seconds is one second short of seven days and still counts as six.
    EXPECT_EQ(TLXUpdateCheck::WholeDays(noon, noon.addSecs(6 * 86400 + 86399)), 6);
    // With the later date first the count is 7, not -7.
    EXPECT_EQ(TLXUpdateCheck::WholeDays(noon.addDays(7), noon), 7);
    EXPECT_EQ(TLXUpdateCheck::WholeDays(noon, noon), 0);
}

TEST(UpdateCheckSettings, PackagersSettingsComeFromTheMachineStore)
{
    // The root file name holds for the whole process, so the old one is kept and put back at the
    // end.
    const QString previous = TLXRegistryStore::RootFileName(TLXRegistryRoot::LocalMachine);
    TTestFolder folder;
    // Nothing set: nothing configured.
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, folder.file(QStringLiteral("none.ini")));
    const TLXUpdateCheckConfig none = TLXUpdateCheckConfig::ReadMachineStore();
    EXPECT_TRUE(none.UpdateSite.isEmpty());
    EXPECT_FALSE(none.Ping.CanCheck());
    EXPECT_TRUE(TLXSupportContacts::ReadMachineStore().Email.isEmpty());

    const QString file = folder.file(QStringLiteral("registry.ini"));
    {
        // The block writes the file and lets go of the store before the settings are read back
        // from it.
        const auto store = TLXRegistryStore::Open(file, false);
        const QString update = QStringLiteral("Software\\Lectrix\\Update Check");
        const QString support = QStringLiteral("Software\\Lectrix\\Support");
        store->SetValue(update, QStringLiteral("UpdateSite"),
                        TLXRegValue::FromString(QStringLiteral(" https://u.example.org ")));
        store->SetValue(update, QStringLiteral("VersionCheckURL"),
                        TLXRegValue::FromString(QStringLiteral("https://u.example.org/00C0FFEE.php")));
        store->SetValue(update, QStringLiteral("RequestConstant"),
                        TLXRegValue::FromString(QStringLiteral("0123456789AB")));
        store->SetValue(
            update, QStringLiteral("VersionCheckKey"),
            TLXRegValue::FromString(QStringLiteral("-----BEGIN PUBLIC KEY-----\nabc\n-----END PUBLIC KEY-----\n")));
        store->SetValue(support, QStringLiteral("Email"), TLXRegValue::FromString(QStringLiteral("help@example.org")));
        store->SetValue(support, QStringLiteral("Forum"),
                        TLXRegValue::FromString(QStringLiteral("https://f.example.org")));
        store->Flush();
    }
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, file);
    const TLXUpdateCheckConfig config = TLXUpdateCheckConfig::ReadMachineStore();
    EXPECT_EQ(config.UpdateSite, QStringLiteral("https://u.example.org"));
    EXPECT_EQ(config.Ping.VersionCheckURL, QStringLiteral("https://u.example.org/00C0FFEE.php"));
    EXPECT_EQ(config.Ping.RequestConstant, QStringLiteral("0123456789AB"));
    // The key's line breaks must survive the way through the ini file, since PEM is made of lines.
    EXPECT_TRUE(config.Ping.VersionCheckKey.contains("\nabc\n"));
    // CanCheck holds although "abc" is no real key, so it does not tell whether the key can be
    // read.
    EXPECT_TRUE(config.Ping.CanCheck());
    const TLXSupportContacts contacts = TLXSupportContacts::ReadMachineStore();
    EXPECT_EQ(contacts.Email, QStringLiteral("help@example.org"));
    EXPECT_EQ(contacts.Forum, QStringLiteral("https://f.example.org"));
    TLXRegistryStore::SetRootFileName(TLXRegistryRoot::LocalMachine, previous);
}

#include "UpdateCheckTest.moc"
