// The application object: the guard around event delivery and the handler that tells the user.
#include "shell/LXApplication.h"

#include "shell/LXLinkDispatch.h"
#include "uikit/ovExceptionGuard.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcException, "lectrix.exception")

void LogAndShow(const char *where, const std::exception *error)
{
    const QString text = ExceptionMessageText(error);
    qCWarning(lcException).noquote() << "Exception in" << where << ":" << text;
    ShowUnaskedMessage(text);
}

} // namespace

TLXApplication::TLXApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    SetExceptionHandler(LogAndShow);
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
