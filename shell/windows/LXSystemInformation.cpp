// The system information and the support e-mail link.
#include "shell/windows/LXSystemInformation.h"

#include "audio/BibleAudioPlayer.h"
#include "audio/LXChapterAudio.h"
#include "library/LXModules.h"
#include "platform/RzRegIniFile.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/LXVersionInfo.h"
#include "uikit/ovUIUtils.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace {

const QString LineBreak = QStringLiteral("\r\n");

} // namespace

TLXSystemFacts CurrentSystemFacts(const QString &fileVersion)
{
    TLXSystemFacts facts;
    facts.FileVersion = fileVersion;
    facts.LibraryMajor = InstalledLibraryVersion.Major;
    facts.LibraryMinor = InstalledLibraryVersion.Minor;
    facts.Bibles = int(BibleModules.size());
    facts.Books = int(BookModules.size());
    facts.Commentaries = int(CommentaryModules.size());
    facts.OSString = QSysInfo::prettyProductName();
    facts.TrueOSBuild = QSysInfo::kernelType() + u' ' + KernelReleaseText();
    facts.OSLanguage = QLocale::system().name() + QStringLiteral(" (") +
                       QLocale::languageToString(QLocale::system().language()) + u')';
    facts.Browser = BrowserVersionText();
    facts.QtWebEngine = QString::fromLatin1(qWebEngineVersion());
    facts.QtCore = QString::fromLatin1(qVersion());
    facts.CPU = ProcessorText();
    facts.Display = DisplayListText(CurrentDisplays());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        facts.SystemDPI = DesktopPixelsPerInch(screen);
    facts.GlobalMemory = GlobalMemoryText();
    facts.ProcessVirtual = ProcessVirtualMemoryText();
    facts.TotalVirtual = TotalVirtualMemoryText();
    if (const TLXChapterAudioData *audio = BAP_GetChapterAudio())
        facts.AudioLoaded = audio->GetInfoString();
    return facts;
}

QString SystemInformationText(const TLXSystemFacts &facts)
{
    QStringList lines{
        QStringLiteral("%1 (%2 x64)").arg(ProgramTitle(), facts.FileVersion),
        QStringLiteral("LibMaj: %1; LibMin: %2").arg(facts.LibraryMajor).arg(facts.LibraryMinor),
        QStringLiteral("Module files: %1;%2;%3").arg(facts.Bibles).arg(facts.Books).arg(facts.Commentaries),
        QStringLiteral("OS string (reported to application): ") + facts.OSString,
        QStringLiteral("True OS Build: ") + facts.TrueOSBuild,
        QStringLiteral("OS Language: ") + facts.OSLanguage,
        QStringLiteral("Browser: ") + facts.Browser,
        QStringLiteral("Qt WebEngine: ") + facts.QtWebEngine,
        QStringLiteral("Qt: ") + facts.QtCore,
        QStringLiteral("CPU: ") + facts.CPU,
        QStringLiteral("Display: ") + facts.Display,
        QStringLiteral("System DPI: %1").arg(facts.SystemDPI),
        QStringLiteral("Global Memory: ") + facts.GlobalMemory + QStringLiteral("; Process Virtual: ") +
            facts.ProcessVirtual + QStringLiteral(" / ") + facts.TotalVirtual,
    };
    if (!facts.AudioLoaded.isEmpty())
        lines.append(QStringLiteral("Current audio loaded: ") + facts.AudioLoaded);
    return lines.join(LineBreak);
}

QString SystemInformationHtml(const QString &systemInformation, const QString &moduleErrorLog)
{
    QString text = systemInformation;
    if (!moduleErrorLog.trimmed().isEmpty())
        text += LineBreak + LineBreak + QStringLiteral("Module error log:") + LineBreak + moduleErrorLog;
    // Plain text inside HTML: "&" as well as the angle brackets, so that every character shows as it is.
    return QStringLiteral("<pre>") + text.toHtmlEscaped() + QStringLiteral("</pre>");
}

TLXSupportContacts TLXSupportContacts::ReadMachineStore()
{
    TLXSupportContacts contacts;
    try {
        const TRzRegIniFile machine(QStringLiteral("Software\\Lectrix"), rkLocalMachine);
        const QString section = QStringLiteral("Support");
        contacts.Email = machine.ReadString(section, QStringLiteral("Email"), {}).trimmed();
        contacts.Forum = machine.ReadString(section, QStringLiteral("Forum"), {}).trimmed();
        contacts.WebSite = machine.ReadString(section, QStringLiteral("WebSite"), {}).trimmed();
    } catch (const Exception &) {
        contacts = {};
    }
    return contacts;
}

QString TLXSupportContacts::VideoPage() const
{
    if (WebSite.isEmpty())
        return {};
    QString site = WebSite;
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + QStringLiteral("/video");
}

QString EmailLinkText(const QString &address, const QString &fileVersion, const QString &systemInformation)
{
    if (address.isEmpty())
        return {};
    const QString subject = QStringLiteral("Lectrix ") + fileVersion + QStringLiteral(" (x64)");
    const QString body =
        LineBreak + LineBreak +
        QStringLiteral("PLEASE INCLUDE YOUR RETURN EMAIL ADDRESS HERE in case your email client is not "
                       "properly configured.") +
        LineBreak + LineBreak + QStringLiteral("My system information:") + LineBreak + systemInformation;
    // Percent-encoded as a mail link needs: "&", "#", "+" and quotes in the system information stay text.
    const auto encode = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QStringLiteral("mailto:%1?subject=%2&body=%3").arg(address, encode(subject), encode(body));
}
