// The program's exception handler.
#include "shell/windows/LXExceptionHandler.h"

#include "platform/LXErrorReport.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/lxDlg_CrashReport.h"
#include "uikit/ovApplicationTitle.h"
#include "uikit/ovDialogSeams.h"
#include "uikit/ovExceptionGuard.h"

#include <QApplication>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcException, "lectrix.exception")

TLXExceptionHandlerHooks &Hooks()
{
    static TLXExceptionHandlerHooks hooks;
    return hooks;
}

bool &IsInstalled()
{
    static bool installed = false;
    return installed;
}

// The handler this one replaced; it comes back on Uninstall.
TovExceptionHandler &PreviousHandler()
{
    static TovExceptionHandler previous;
    return previous;
}

QString &LastReport()
{
    static QString file;
    return file;
}

// Whether the user closed the message after it could be read. It comes when the work that met the damage has ended,
// while the user may be typing: its first keys are not taken.
bool ShowDamagedDataMessage(const QString &exceptionMessage)
{
    TovMessageBoxRequest request;
    request.Caption = ApplicationTitle();
    request.Text = DamagedDataMessage(exceptionMessage);
    request.Buttons = QMessageBox::Ok;
    request.TextFormat = Qt::PlainText;
    request.Unasked = true;
    bool read = false;
    ovMessageBox(nullptr, request, &read);
    return read;
}

void ShowReport(const char *where, const std::exception *error, const QString &message)
{
    const QString text = GuardReportText(where, error, message);
    const QString folder = Hooks().ReportFolder ? Hooks().ReportFolder() : QString();
    LastReport() = folder.isEmpty() ? QString() : WriteCrashReport(folder, text);
    TDlgCrashReport window(message, LastReport(), text);
    // An exception of a timer or of background work may come while the user types: "Close Lectrix" takes no key then.
    if (ovShowUnaskedModal(window) == mrAbort && Hooks().CloseProgram)
        Hooks().CloseProgram();
}

} // namespace

void TLXExceptionHandler::Install(TLXExceptionHandlerHooks hooks)
{
    Hooks() = std::move(hooks);
    TovExceptionHandler previous = SetExceptionHandler(&TLXExceptionHandler::HandleException);
    if (!IsInstalled())
        PreviousHandler() = std::move(previous);
    IsInstalled() = true;
}

void TLXExceptionHandler::Uninstall()
{
    if (!IsInstalled())
        return;
    SetExceptionHandler(std::move(PreviousHandler()));
    PreviousHandler() = nullptr;
    Hooks() = {};
    IsInstalled() = false;
}

bool TLXExceptionHandler::Installed()
{
    return IsInstalled();
}

QString TLXExceptionHandler::LastReportFile()
{
    return LastReport();
}

void TLXExceptionHandler::HandleException(const char *where, const std::exception *error)
{
    if (Hooks().HideSplash)
        Hooks().HideSplash();
    // After an aborted start the program is on its way out: nothing is shown.
    if (Hooks().StartupAborted && Hooks().StartupAborted())
        return;
    const QString message = ExceptionMessageText(error);
    if (const auto *damaged = dynamic_cast<const EDamagedData *>(error)) {
        // A message closed before it could be read leaves its parts to the next report.
        if (ShowDamagedDataMessage(message))
            damaged->MarkShown();
        return;
    }
    qCWarning(lcException).noquote() << "Exception in" << where << ":"
                                     << (error ? ExceptionClassName(*error) : QStringLiteral("unknown")) << message;
    ShowReport(where, error, message);
}
