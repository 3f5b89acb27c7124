// Sharing verses and selected text by e-mail through the desktop's mail handler.
#include "panels/LXShare.h"

#include "engine/bible/LX5Bible.h"
#include "engine/bible/LXBibleBooksOverride.h"
#include "render/text/LXVerseCopyFormat.h"
#include "settings/LXSettings.h"
#include "uikit/ovDialogSeams.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Hands a message to the desktop's mail handler as a separate process and reports failures in a
// message box. ShareVerses turns verse ranges into a text and a title and passes them to
// ShareText, which starts the handler and returns at once. The outcome arrives later through the
// process's signals, so it is handled in lambdas that may run after the originating window has
// closed.
const QString MailHandler = QStringLiteral("xdg-email");

void ReportShareFailure(QWidget *form, const QString &reason)
{
    TovMessageBoxRequest request;
    request.Icon = QMessageBox::Warning;
    request.Caption = QApplication::applicationName();
    request.Text = QStringLiteral("The message could not be handed to your mail program: %1").arg(reason);
    request.Buttons = QMessageBox::Ok;
    // The reason contains system error text, which must not be interpreted as markup.
    request.TextFormat = Qt::PlainText;
    ovMessageBox(form, request);
}

} // namespace

bool ShareAvailable()
{
    return !QStandardPaths::findExecutable(MailHandler).isEmpty();
}

void ShareText(const QString &text, const QString &title, QWidget *form)
{
    const QString program = QStandardPaths::findExecutable(MailHandler);
    if (program.isEmpty())
        return;
    // The handler usually hands the message to the mail program and ends at once; it is not waited for. Each share
    // has its own process, which deletes itself when it ends (or with the application).
    auto *process = new QProcess(qApp);
    // The window can be destroyed while the handler still runs; the pointer then becomes null
    // instead of dangling.
    const QPointer<QWidget> window(form);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, window](QProcess::ProcessError error) {
        // A process that fails to start never emits finished, so this case reports and deletes
        // here. Other errors, such as a crash, are left to the finished handler; otherwise one
        // failure could be reported twice.
        if (error != QProcess::FailedToStart)
            return;
        ReportShareFailure(window,
                           QStringLiteral("%1 could not be started (%2).").arg(MailHandler, process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, window](int exitCode, QProcess::ExitStatus exitStatus) {
                         // The exit code means something only after a normal exit, so the status
                         // is tested first.
                         if (exitStatus != QProcess::NormalExit)
                             ReportShareFailure(window, QStringLiteral("%1 stopped unexpectedly.").arg(MailHandler));
                         else if (exitCode != 0)
                             ReportShareFailure(window, QStringLiteral("%1 ended with code %2. Check that a mail "
                                                                       "program is set up on this computer.")
                                                            .arg(MailHandler)
                                                            .arg(exitCode));
                         process->deleteLater();
                     });
    // Nobody reads the handler's output here, so it goes to the application's own channels instead
    // of piling up in the process object.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Started only after both signals are connected, so that no early failure is missed. The
    // arguments are passed as a list without a shell, so quotes and line breaks in the text need
    // no escaping.
    process->start(program,
                   {QStringLiteral("--utf8"), QStringLiteral("--subject"), title, QStringLiteral("--body"), text});
}

void ShareVerses(const TLXBibleModule &bible, const TVerseRangeList &ranges, QWidget *form)
{
    // Tested before the text is formatted, because ShareText would discard it anyway without a
    // handler.
    if (!ShareAvailable() || ranges.empty())
        return;
    const QString text = FormatVerseRanges(ranges, bible, CopyFormatting, false, false, false);
    const QString title = QStringLiteral("%1 %2").arg(
        bible.ReadableVerseRefs(ranges, false, true, true, DefaultOmitSingleBookChapterNumber), bible.Title());
    ShareText(text, title, form);
}
