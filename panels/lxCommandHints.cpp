// The hints of the panels' commands.
#include "panels/lxCommandHints.h"

#include <QStringList>

QString HintWithNote(const QString &hint, const QString &note)
{
    QStringList lines = note.split(u'\n');
    for (QString &line : lines)
        line = line.trimmed().toHtmlEscaped();
    // Each line whole: a rich-text hint would otherwise wrap at a width of its own.
    return QStringLiteral("<qt><p style=\"white-space:nowrap\">") + hint.toHtmlEscaped() + QStringLiteral("<br><b>") +
           lines.join(QStringLiteral("<br>")) + QStringLiteral("</b></p></qt>");
}
