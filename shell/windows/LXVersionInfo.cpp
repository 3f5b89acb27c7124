// The program's version.
#include "shell/windows/LXVersionInfo.h"

#include <QStringList>

QString ProgramFileVersion()
{
    // The build's version has up to four numbers; missing ones are 0.
    QStringList parts = QStringLiteral(LECTRIX_VERSION).split(u'.');
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(u'.');
}

QString ProgramTitle()
{
    const QStringList parts = ProgramFileVersion().split(u'.');
    return QStringLiteral("Lectrix ") + parts.mid(0, 2).join(u'.');
}
