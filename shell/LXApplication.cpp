// The application object: the guard around event delivery and the handler that tells the user.
#include "shell/LXApplication.h"

#include "shell/LXLinkDispatch.h"
#include "uikit/ovExceptionGuard.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcException, "lectrix.exception")

// Chromium's lowest log level shown: 3 is FATAL (0 INFO, 1 WARNING, 2 ERROR).
constexpr char ChromiumFatalOnly[] = "--log-level=3";

void LogAndShow(const char *where, const std::exception *error)
{
    const QString text = ExceptionMessageText(error);
    qCWarning(lcException).noquote() << "Exception in" << where << ":" << text;
    ShowUnaskedMessage(text);
}

// The web engine's notes on how it set itself up are no news for the user: its context dump at every start is left
// out (its warnings still show, and QT_LOGGING_RULES can bring the dump back), and Chromium, which writes what it works
// around (no graphics card on a virtual display: "ERROR ... CreateCommandBuffer") straight to the terminal, reports
// only what ends it. A log level given in QTWEBENGINE_CHROMIUM_FLAGS is kept.
void QuietWebEngineNotes()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.debug=false\nqt.webenginecontext.info=false"));
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--log-level"))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + ChromiumFatalOnly);
}

} // namespace

TLXApplication::TLXApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    SetExceptionHandler(LogAndShow);
    // Before the first web page starts the web engine.
    QuietWebEngineNotes();
}

TLXApplication::~TLXApplication()
{
    SetExceptionHandler(nullptr);
}

bool TLXApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportCurrentException("the event loop");
        return false;
    }
}
