// The main window's side of the update check: the update web page, the periodic reminder, the start of the daily
// check and what its result shows, with the dates they keep. Without an update site in the machine's settings there is
// no reminder and no page; without an endpoint and a key no check is made.
#pragma once

#include "shell/windows/ServerPing.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class ILXMain;

// The packager's settings: section "Update Check" of the machine-wide store.
struct TLXUpdateCheckConfig
{
    // "UpdateSite": the web site whose page "/updatecheck9.php" tells about new versions.
    QString UpdateSite;
    TlxServerPingConfig Ping;

    // Read from the machine-wide store (/etc/xdg/Lectrix); all empty when it has none.
    static TLXUpdateCheckConfig ReadMachineStore();
};

using TLXClock = std::function<QDateTime()>;

class TLXUpdateCheck
{
public:
    // The user-store section of the dates and the skipped version ("LastCheckDay", "LastPromptDate", "SkippedVersion").
    static inline const QString StoreSection = QStringLiteral("Update Check");

    // clock: the time used everywhere (tests fix it); empty for the system's.
    TLXUpdateCheck(ILXMain &main, TLXUpdateCheckConfig config, TLXClock clock = {});
    ~TLXUpdateCheck();

    const TLXUpdateCheckConfig &Config() const { return FConfig; }
    // The update page exists: "Check for Updates", the reminder and the about box's link are offered.
    bool SiteConfigured() const;
    // The update page's address with its query; empty without a site.
    QString GetCheckUpdateURL() const;
    // Opens the update page in the web browser and records the time in "LastUpdateCheckDate".
    void OpenUpdateWebPage();
    // The periodic reminder of the first idle pass (may show the reminder window modally).
    void ShowUpdateReminder();
    // The daily check of the first idle pass, by its rules (at most one successful check a day).
    void StartDailyCheck();
    // What the main window does with a check's result.
    void HandleResult(const TlxServerPingResult &result);
    // True while the main window closes: results are then ignored.
    std::function<bool()> MainClosing;

    // The installed library version as "major.minor" ("0.0" without one).
    static QString VerLibVersion();
    // Whole days between two times: the absolute difference in milliseconds divided by 86,400,000, rounded down.
    static int64_t WholeDays(const QDateTime &a, const QDateTime &b);

    // The remembered values (invalid dates read as "none").
    QDateTime LastCheckDay() const;
    QDateTime LastPromptDate() const;
    int64_t SkippedVersion() const;

private:
    QDateTime Now() const;
    void SetLastCheckDay(const QDateTime &value);
    void SetLastPromptDate(const QDateTime &value);
    void SetSkippedVersion(int64_t value);
    void ShowUpdatePrompt(int64_t version);

    ILXMain &FMain;
    TLXUpdateCheckConfig FConfig;
    TLXClock FClock;
    // Results of checks started by this object reach it only while it lives.
    std::shared_ptr<TLXUpdateCheck *> FAlive;
};
