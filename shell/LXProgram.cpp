// The program block of Lectrix.
#include "shell/LXProgram.h"

#include "contracts/lxIntf_TopicGuide.h"
#include "panels/lxForm_BibleSearchResultDetails.h"
#include "platform/LXBuildProgress.h"
#include "platform/LXProgramFolder.h"
#include "platform/LXTerminationRequest.h"
#include "readingplans/lxForm_ReadingSchedule.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxForm_ResourceLink.h"
#include "render/view/lxFrame_ResourceEmbeddedWB.h"
#include "render/view/lxFrame_ResourceView.h"
#include "settings/LXSettings.h"
#include "shell/LXApplication.h"
#include "shell/LXErrorHandling.h"
#include "shell/LXSingleInstance.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"
#include "shell/windows/LXVersionInfo.h"
#include "tools/results/lxForm_TopicGuide.h"
#include "uikit/LXHTMLHintWindow.h"
#include "uikit/lxBuildProgressAdapter.h"
#include "uikit/lxDlg_ImportProgress.h"
#include "uikit/lxForm_GlobalImageLists.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovModalStacking.h"
#include "uikit/ovX11Colormaps.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cstdio>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcProgram, "lectrix.program")

} // namespace

QStringList RequiredProgramFiles()
{
    return {QStringLiteral("pmap.dat"), QStringLiteral("stgdat.lx8"), QStringLiteral("Modules/KJV.lx8bible")};
}

QString MissingFilesMessage(const QStringList &missingPaths)
{
    if (missingPaths.isEmpty())
        return {};
    QString list;
    for (const QString &path : missingPaths)
        list += path + u'\n';
    return QStringLiteral("Lectrix cannot load because the following file(s) were not found:\n\n") + list +
           QStringLiteral("\nIt may be necessary to re-install Lectrix.");
}

TLXProgram::TLXProgram() = default;

TLXProgram::~TLXProgram()
{
    UninstallBuildProgress();
    FMain.reset();
    FServer.reset();
    SplashFree();
    RemoveErrorHandling();
}

int TLXProgram::Start(const QStringList &arguments)
{
    const QString argument = arguments.value(1);
    FServer = std::make_unique<TLXInstanceServer>();
    if (!FServer->TryLock()) {
        const TLXHandOffResult result =
            SendHandOff(argument, HandOffTimeoutMs, [this]() { return FServer->TryLock(); });
        if (result == hoAcknowledged)
            return 0;
        if (result == hoNotDelivered) {
            std::fprintf(stderr, "Lectrix is already running but did not answer; the argument was not passed on.\n");
            return 1;
        }
        // The running program ended while we waited: this start goes on as the first.
    }
    // Listening starts before the long start-up, so that a second start finds us and waits to be served.
    if (!FServer->Listen())
        qCWarning(lcProgram, "Other starts cannot hand over links: %s", qUtf8Printable(FServer->ErrorString()));

    QStringList missing;
    for (const QString &file : RequiredProgramFiles()) {
        const QString path = ProgramFolder() + file;
        if (!QFileInfo::exists(path))
            missing.append(path);
    }
    if (!missing.isEmpty()) {
        ShowUnaskedMessage(MissingFilesMessage(missing));
        return 1;
    }

    QApplication::setApplicationName(QStringLiteral("Lectrix"));
    // No display name: Qt would add it to every window title, also to those that already name the program.
    SetApplicationTitle(ProgramTitle());
    QApplication::setApplicationVersion(ProgramFileVersion());
    SetApplicationDefaultFont();
    InstallErrorHandling();
    TLXHTMLHintWindow::Install();
    FHintWindowInstalled = true;
    KeepModalWindowsAboveStayOnTopWindows();
    GiveWindowsColormapsOfTheirOwn();
    SplashShow();
    SplashSetStatus(QStringLiteral("Initializing icons..."));
    if (!FormGlobalImageLists)
        new TFormGlobalImageLists(nullptr);
    SplashSetStatus(QStringLiteral("Initializing..."));

    // The other panels' pages wait for the Bible panel's first one.
    TFrameEmbeddedWB::HoldLoads();
    FMain = std::make_unique<TMain>(argument);
    FServer->SetHandOffReceiver([main = FMain.get()](const QString &text, std::function<void()> ack) {
        main->QueueHandOff(text, std::move(ack));
    });
    if (!FMain->RunStartup())
        return 1;
    // Owned by the main window: centred on it and kept above it while a build disables it.
    if (!FormImportProgress)
        FormImportProgress = new TFormImportProgress(FMain.get());
    FBuildProgress = std::make_unique<TImportProgressBuildAdapter>(FormImportProgress);
    BuildProgressWindow = FBuildProgress.get();
    if (!DlgResourceLink2)
        DlgResourceLink2 = new TDlgResourceLink2(nullptr);
    if (!FormReadingSchedule)
        new TFormReadingSchedule(nullptr);
    FMain->show();
    return -1;
}

int TLXProgram::Finish()
{
    if (FServer)
        FServer->SetHandOffReceiver(nullptr);
    UninstallBuildProgress();
    // The window lists entries of modules that the main window frees.
    delete DlgResourceLink2;
    DlgResourceLink2 = nullptr;
    // The tool windows show entries of those modules too; their pages went with the main window's close.
    SetTopicGuideFactory(nullptr);
    delete TopicGuideFormIfMade();
    delete BibleSearchResultDetailsFormIfMade();
    // The daily reading window reaches the main window while it closes.
    delete FormReadingSchedule;
    FMain.reset();
    SplashFree();
    if (std::exchange(FHintWindowInstalled, false))
        TLXHTMLHintWindow::Remove();
    delete FormImportProgress;
    delete FormGlobalImageLists;
    return 0;
}

void TLXProgram::RunLoop()
{
    // The program ends with its main window: tool windows still open (they keep their places) do not hold it.
    const QMetaObject::Connection ending =
        QObject::connect(FMain.get(), &TMain::Closed, qApp, []() { QCoreApplication::exit(0); });
    // A session end or a "kill" closes the window as its close button does, so that the settings are saved.
    const TLXTerminationRequest termination([main = FMain.get()]() { main->close(); });
    QApplication::exec();
    QObject::disconnect(ending);
}

void TLXProgram::UninstallBuildProgress()
{
    if (FBuildProgress && BuildProgressWindow == FBuildProgress.get())
        BuildProgressWindow = nullptr;
    FBuildProgress.reset();
}

int RunLectrix(const QStringList &arguments)
{
    TLXProgram program;
    const int started = program.Start(arguments);
    if (started >= 0)
        return started;
    program.RunLoop();
    // Every page and the browser profile go before the application object.
    const bool buildsEnded = TFrameResourceView::KillBrowsersForever(QDeadlineTimer(ShutdownBounds().TaskWait));
    const int code = program.Finish();
    // The settings' lists and objects go before the process's static objects do, unless work that did not end in
    // time may still read them.
    if (buildsEnded && !BackgroundWorkRanOnAtShutdown())
        FinalizeSettings();
    return code;
}

int LectrixMain(int argc, char **argv)
{
    RegisterLectrixURLScheme();
    TLXApplication app(argc, argv);
    return RunLectrix(QApplication::arguments());
}
