// The update check's rules on the main window's side.
#include "shell/windows/LXUpdateCheck.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/RzRegIniFile.h"
#include "settings/LXSettings.h"
#include "settings/LXSettingsSaveFailure.h"
#include "shell/windows/lxDlg_AutoCheckUpdate.h"
#include "shell/windows/lxDlg_CheckUpdate.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovWinHelpers.h"

#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

constexpr int64_t MillisecondsPerDay = 86400000;
// The prompt waits this many days after the previous prompt and after the last reminder or page.
constexpr int64_t PromptPauseDays = 7;
// After this many days without prompt and page, a skipped version is offered again.
constexpr int64_t SkipExpiryDays = 200;

const QString SiteKey = QStringLiteral("UpdateSite");
const QString MachineKey = QStringLiteral("Software\\Lectrix");

QList<int> VersionNumbers(const QString &version)
{
    QList<int> numbers;
    for (const QString &part : version.split(u'.'))
        numbers.append(part.toInt());
    while (numbers.size() < 4)
        numbers.append(0);
    return numbers;
}

void ShowMessage(const QString &text)
{
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = text;
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    ovMessageBox(nullptr, request);
}

} // namespace

TLXUpdateCheckConfig TLXUpdateCheckConfig::ReadMachineStore()
{
    TLXUpdateCheckConfig config;
    try {
        const TRzRegIniFile machine(MachineKey, rkLocalMachine);
        config.UpdateSite = machine.ReadString(TLXUpdateCheck::StoreSection, SiteKey, {}).trimmed();
        config.Ping = TlxServerPingConfig::Read(machine);
    } catch (const Exception &) {
        config = {};
    }
    return config;
}

TLXUpdateCheck::TLXUpdateCheck(ILXMain &main, TLXUpdateCheckConfig config, TLXClock clock)
    : FMain(main), FConfig(std::move(config)), FClock(std::move(clock)),
      FAlive(std::make_shared<TLXUpdateCheck *>(this))
{
    TlxServerPing::SetConfig(FConfig.Ping);
}

TLXUpdateCheck::~TLXUpdateCheck() = default;

QDateTime TLXUpdateCheck::Now() const
{
    return FClock ? FClock() : QDateTime::currentDateTime();
}

bool TLXUpdateCheck::SiteConfigured() const
{
    return !FConfig.UpdateSite.isEmpty();
}

QString TLXUpdateCheck::VerLibVersion()
{
    return QStringLiteral("%1.%2").arg(InstalledLibraryVersion.Major).arg(InstalledLibraryVersion.Minor);
}

int64_t TLXUpdateCheck::WholeDays(const QDateTime &a, const QDateTime &b)
{
    return std::abs(a.msecsTo(b)) / MillisecondsPerDay;
}

QString TLXUpdateCheck::GetCheckUpdateURL() const
{
    if (!SiteConfigured())
        return {};
    QString site = FConfig.UpdateSite;
    while (site.endsWith(u'/'))
        site.chop(1);
    const QString fileVersion = FMain.GetFileVersion();
    const QList<int> numbers = VersionNumbers(fileVersion);
    return site + QStringLiteral("/updatecheck9.php?") +
           QStringLiteral("major=%1&minor=%2&release=%3&build=%4&cp=%5&libmajor=%6&libminor=%7&site=%8&cachebust=%9")
               .arg(numbers[0])
               .arg(numbers[1])
               .arg(numbers[2])
               .arg(numbers[3])
               .arg(fileVersion)
               .arg(InstalledLibraryVersion.Major)
               .arg(InstalledLibraryVersion.Minor)
               .arg(QStringLiteral("ProgramUpdateCheck"))
               .arg(QRandomGenerator::global()->bounded(2147483647));
}

void TLXUpdateCheck::OpenUpdateWebPage()
{
    if (!SiteConfigured())
        return;
    ShellOpen(GetCheckUpdateURL());
    LastUpdateCheckDate = Now();
}

void TLXUpdateCheck::ShowUpdateReminder()
{
    if (!SiteConfigured() || !UpdateReminder)
        return;
    const QDateTime midnight(Now().date(), QTime(0, 0));
    if (!LastUpdateCheckDate.isValid() ||
        double(LastUpdateCheckDate.msecsTo(midnight)) / MillisecondsPerDay < UpdateReminderInterval)
        return;
    // Owned by the main window: they go with it (the program's end closes them too).
    TFormCheckUpdateReminder reminder(dynamic_cast<QWidget *>(&FMain));
    reminder.SetIntervalDays(UpdateReminderInterval);
    LastUpdateCheckDate = midnight;
    // Shown by the first idle pass, while the user may already be typing.
    const int result = ovShowUnaskedModal(reminder);
    if (result == mrCancel) {
        UpdateReminder = false;
        ShowMessage(QStringLiteral("You will not be reminded to check for updates again. You can check for updates "
                                   "manually any time by selecting \"Check for Updates\" from the Help menu."));
    } else if (result == mrYes) {
        OpenUpdateWebPage();
    }
}

void TLXUpdateCheck::StartDailyCheck()
{
    const QDateTime now = Now();
    // No prompt in the first days after the first start.
    if (!LastPromptDate().isValid())
        SetLastPromptDate(now);
    const QDateTime lastCheck = LastCheckDay();
    if (lastCheck.isValid() && lastCheck.date() == now.date())
        return;
    std::weak_ptr<TLXUpdateCheck *> alive = FAlive;
    TlxServerPing::StartPing(FMain.GetFileVersion(), VerLibVersion(),
                             [alive](QObject *, const TlxServerPingResult &result) {
                                 if (const auto self = alive.lock())
                                     (*self)->HandleResult(result);
                             });
}

void TLXUpdateCheck::HandleResult(const TlxServerPingResult &result)
{
    if ((MainClosing && MainClosing()) || QCoreApplication::closingDown() || !result.VersionValid)
        return;
    const QDateTime now = Now();
    SetLastCheckDay(now);
    const QDateTime lastPrompt = LastPromptDate();
    if (!lastPrompt.isValid() || !TlxServerPing::ServerVersionIsNewer(FMain.GetFileVersion(), result.Version64Bit))
        return;
    if (WholeDays(now, lastPrompt) < PromptPauseDays ||
        (LastUpdateCheckDate.isValid() && WholeDays(now, LastUpdateCheckDate) < PromptPauseDays))
        return;
    if (WholeDays(now, lastPrompt) > SkipExpiryDays &&
        (!LastUpdateCheckDate.isValid() || WholeDays(now, LastUpdateCheckDate) > SkipExpiryDays))
        SetSkippedVersion(0);
    SetLastPromptDate(now);
    if (SkippedVersion() == result.Version64Bit)
        return;
    ShowUpdatePrompt(result.Version64Bit);
}

void TLXUpdateCheck::ShowUpdatePrompt(int64_t version)
{
    TFormAutoCheckUpdatePrompt prompt(dynamic_cast<QWidget *>(&FMain));
    // Without an update page there is no more information to open.
    prompt.ButtonMoreInfo->setVisible(SiteConfigured());
    // The server's answer comes whenever it comes, while the user may be typing.
    const int result = ovShowUnaskedModal(prompt);
    LastUpdateCheckDate = Now();
    if (result == mrOk)
        OpenUpdateWebPage();
    else if (result == mrIgnore)
        SetSkippedVersion(version);
}

QDateTime TLXUpdateCheck::LastCheckDay() const
{
    TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs();
    return store ? store->ReadDate(StoreSection, QStringLiteral("LastCheckDay"), QDateTime()) : QDateTime();
}

QDateTime TLXUpdateCheck::LastPromptDate() const
{
    TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs();
    return store ? store->ReadDate(StoreSection, QStringLiteral("LastPromptDate"), QDateTime()) : QDateTime();
}

int64_t TLXUpdateCheck::SkippedVersion() const
{
    TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs();
    return store ? store->ReadString(StoreSection, QStringLiteral("SkippedVersion"), {}).toLongLong() : 0;
}

// The three values are written to the user's store at once: a later crash must not lose them.
void TLXUpdateCheck::SetLastCheckDay(const QDateTime &value)
{
    if (TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs()) {
        store->WriteDate(StoreSection, QStringLiteral("LastCheckDay"), QDateTime(value.date(), QTime(0, 0)));
        SaveSettingsTellingOnce(*store);
    }
}

void TLXUpdateCheck::SetLastPromptDate(const QDateTime &value)
{
    if (TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs()) {
        store->WriteDate(StoreSection, QStringLiteral("LastPromptDate"), value);
        SaveSettingsTellingOnce(*store);
    }
}

void TLXUpdateCheck::SetSkippedVersion(int64_t value)
{
    if (TRzRegIniFile *store = FMain.GetRzRegIniFilePrefs()) {
        store->WriteString(StoreSection, QStringLiteral("SkippedVersion"), QString::number(value));
        SaveSettingsTellingOnce(*store);
    }
}
