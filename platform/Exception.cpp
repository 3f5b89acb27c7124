// The program's exception base and the operating-system error.
#include "platform/Exception.h"

#include <cstring>

QString SysErrorMessage(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

static QString SystemErrorText(int errorCode, const QString &context)
{
    QString text = QStringLiteral("System Error.  Code: %1.\n%2").arg(errorCode).arg(SysErrorMessage(errorCode));
    if (!context.isEmpty())
        text += QStringLiteral(": ") + context;
    return text;
}

EOSError::EOSError(int errorCode, const QString &context)
    : Exception(SystemErrorText(errorCode, context)), FErrorCode(errorCode)
{
}

QString FailureReason(const Exception &e)
{
    const auto *os = dynamic_cast<const EOSError *>(&e);
    return os ? SysErrorMessage(os->ErrorCode()) : e.Message();
}
