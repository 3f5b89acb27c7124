// The program's error handling.
#include "shell/LXErrorHandling.h"

#include "contracts/lxIntf_MainForm.h"
#include "platform/LXErrorReport.h"
#include "shell/lxForm_Main.h"
#include "shell/lxForm_Splash.h"
#include "shell/windows/LXCrashHandler.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/LXExceptionHandler.h"
#include "uikit/ovExceptionGuard.h"

#include <QApplication>
#include <QStandardPaths>

namespace {

// The settings folder as the main window chooses it (the user's data folder + "Lectrix/").
QString DefaultSettingsFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Lectrix/");
}

QString ReportFolder()
{
    const QString settings = MainFormIntf ? MainFormIntf->SaveSettingsPath() : QString();
    return CrashReportFolder(settings.isEmpty() ? DefaultSettingsFolder() : settings);
}

} // namespace

void InstallErrorHandling()
{
    TLXExceptionHandlerHooks hooks;
    hooks.StartupAborted = [] { return StartupAborted; };
    hooks.HideSplash = [] { SplashHide(); };
    hooks.ReportFolder = ReportFolder;
    hooks.CloseProgram = [] {
        // As the window's close command: the settings are saved on the way out.
        if (auto *main = dynamic_cast<QWidget *>(MainFormIntf); main && !main->close())
            return;
        QApplication::quit();
    };
    TLXExceptionHandler::Install(std::move(hooks));
    // Errors that work passed over (a verse a search could not read) reach the same handler, from any thread.
    SetErrorReporter([](const char *where, const std::exception_ptr &error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ReportCurrentException(where);
        }
    });
    if (const QString folder = DefaultSettingsFolder(); !folder.isEmpty())
        InstallCrashHandlers(CrashReportFolder(folder));
}

void SetErrorReportSettingsFolder(const QString &settingsFolder)
{
    if (CrashHandlersInstalled() && !settingsFolder.isEmpty())
        InstallCrashHandlers(CrashReportFolder(settingsFolder));
}

void RemoveErrorHandling()
{
    SetErrorReporter(nullptr);
    TLXExceptionHandler::Uninstall();
    UninstallCrashHandlers();
}
