// Runs mod2imp and splits its output into entries.
#include "modulemaker/SwordExport.h"

#include <QProcess>
#include <QRegularExpression>

// Obtains a module's entries by running an external export program and cutting its output at the
// "$$$" lines. ExportSwordModule gathers the whole output and checks how the process ended before
// ParseSwordExport splits it, so a failed run never yields partial entries. ParseSwordVerseKey is
// a separate step for callers that need the parts of a Bible key.
std::vector<TSwordEntry> ParseSwordExport(const QByteArray &utf8)
{
    std::vector<TSwordEntry> entries;
    const QString text = QString::fromUtf8(utf8);
    qsizetype pos = 0;
    QStringList lines;
    // Gives the collected lines to the newest entry. Before the first key there is no entry, and
    // the call has no effect.
    auto finish = [&] {
        if (!entries.empty())
            entries.back().Text = lines.join(u'\n');
        lines.clear();
    };
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).mid(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u"$$$")) {
            finish();
            entries.push_back({line.mid(3).toString(), {}});
        } else if (!entries.empty()) {
            lines << line.toString();
        }
        pos = end + 1;
    }
    // No further key line follows the last entry, so its text is stored here.
    finish();
    for (auto &e : entries)
        while (e.Text.endsWith(u'\n'))
            e.Text.chop(1);
    return entries;
}

std::vector<TSwordEntry> ExportSwordModule(const QString &module, const QString &program, const QString &swordPath)
{
    QProcess process;
    // Error output must stay out of the entries, and it is quoted in the failure message below.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!swordPath.isEmpty()) {
        // Setting a process environment replaces the inherited one, so the variable is added to a
        // copy of the system's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SWORD_PATH"), swordPath);
        process.setProcessEnvironment(environment);
    }
    process.start(program, {module});
    if (!process.waitForStarted(30000))
        throw ESwordExportError(QStringLiteral("Cannot run %1: %2").arg(program, process.errorString()));
    process.closeWriteChannel();
    QByteArray output;
    // Output is drained while the program runs, and there is no limit on the total time.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        output += process.readAllStandardOutput();
    }
    // Picks up what arrived between the last read and the end of the process.
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ESwordExportError(QStringLiteral("%1 %2 failed: %3")
                                    .arg(program, module, QString::fromLocal8Bit(process.readAllStandardError())));
    auto entries = ParseSwordExport(output);
    if (entries.empty())
        throw ESwordExportError(
            QStringLiteral("%1 %2 printed no entries (is the module installed?)").arg(program, module));
    return entries;
}

bool ParseSwordVerseKey(const QString &key, TSwordVerseKey &result)
{
    // The greedy first group takes everything up to the last space, so "I Samuel 3:4" gives "I
    // Samuel", 3 and 4.
    static const QRegularExpression pattern(QStringLiteral(R"(^(.+) (\d+):(\d+)$)"));
    const auto m = pattern.match(key);
    if (!m.hasMatch())
        return false;
    result = {m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()};
    return true;
}
