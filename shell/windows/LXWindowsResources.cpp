// The small windows' resources.
#include "shell/windows/LXWindowsResources.h"

#include <QFile>

void InitShellWindowsResources()
{
    // The static's initializer runs once, at the first call, so repeated calls cost nothing.
    static const bool registered = [] {
        Q_INIT_RESOURCE(windows);
        Q_INIT_RESOURCE(guide);
        return true;
    }();
    Q_UNUSED(registered);
}

QString ShellWindowsText(const QString &name)
{
    InitShellWindowsResources();
    QFile file(QStringLiteral(":/lectrix/shell/") + name);
    // Text mode turns CR LF into LF; the bytes are read as UTF-8.
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll()) : QString();
}
