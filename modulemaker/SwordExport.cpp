// Runs mod2imp and splits its output into entries.
#include "modulemaker/SwordExport.h"

#include <QProcess>
#include <QRegularExpression>

std::vector<TSwordEntry> ParseSwordExport(const QByteArray &Utf8)
{
    std::vector<TSwordEntry> entries;
    const QString text = QString::fromUtf8(Utf8);
    qsizetype pos = 0;
    QStringList lines;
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
    finish();
    for (auto &e : entries)
        while (e.Text.endsWith(u'\n'))
            e.Text.chop(1);
    return entries;
}

std::vector<TSwordEntry> ExportSwordModule(const QString &Module, const QString &Program, const QString &SwordPath)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!SwordPath.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SWORD_PATH"), SwordPath);
        process.setProcessEnvironment(environment);
    }
    process.start(Program, {Module});
    if (!process.waitForStarted(30000))
        throw ESwordExportError(QStringLiteral("Cannot run %1: %2").arg(Program, process.errorString()));
    process.closeWriteChannel();
    QByteArray output;
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1000);
        output += process.readAllStandardOutput();
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ESwordExportError(QStringLiteral("%1 %2 failed: %3")
                                    .arg(Program, Module, QString::fromLocal8Bit(process.readAllStandardError())));
    auto entries = ParseSwordExport(output);
    if (entries.empty())
        throw ESwordExportError(
            QStringLiteral("%1 %2 printed no entries (is the module installed?)").arg(Program, Module));
    return entries;
}

bool ParseSwordVerseKey(const QString &Key, TSwordVerseKey &Result)
{
    static const QRegularExpression key(QStringLiteral(R"(^(.+) (\d+):(\d+)$)"));
    const auto m = key.match(Key);
    if (!m.hasMatch())
        return false;
    Result = {m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()};
    return true;
}
