// Start-up benchmark of the program: time to the Bible panel's first page and memory then and a little later.
//
// A plain program rather than a Google Benchmark: each sample is a whole process start, so iterations, fixtures
// and timing loops do not fit. It runs the program (build/bin/lectrix beside this binary unless --program says
// otherwise) --runs times, each with fresh temporary HOME and XDG folders (so fresh settings; with --saved-layout all
// on the settings and saved docking layout one unmeasured start left), offscreen, with the
// "lectrix.startup" logging category on. The program logs the milliseconds from its process start (the kernel's
// start time, so loading and linking count) to the Bible panel's first page; this program waits for that line, then
// reads VmRSS and RssAnon from /proc/<pid>/status and Private_Clean + Private_Dirty from /proc/<pid>/smaps_rollup of
// the program and, summed, of all its descendants (the web engine's helper processes), and again --settle-ms later.
// It then closes the program (SIGTERM, which the program takes as a close of its window) and kills it and its
// helpers only if they have not ended in time.
// It also shows the CPU time used so far. Times depend on the machine's load (the CPU time much less so); compare
// runs made under the same conditions.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace {

// Memory of one process or a sum over several, in kB.
struct TMemory
{
    qint64 VmRSS = 0;
    qint64 RssAnon = 0;
    qint64 Private = 0; // Private_Clean + Private_Dirty
    qint64 CpuMs = 0;   // user and system time used so far
    int Processes = 0;

    void Add(const TMemory &other)
    {
        VmRSS += other.VmRSS;
        RssAnon += other.RssAnon;
        Private += other.Private;
        CpuMs += other.CpuMs;
        Processes += other.Processes;
    }
};

// One look at the program: its own memory and its helpers' total.
struct TSnapshot
{
    TMemory Main;
    TMemory Helpers;
};

struct TRun
{
    qint64 StartMs = -1;    // logged by the program: process start to the Bible panel's first page
    qint64 ObservedMs = -1; // seen here: from starting the process to reading that line
    TSnapshot AtFirstPage;
    TSnapshot Later;
};

struct TOptions
{
    QString Program;
    int Runs = 5;
    int SettleMs = 2000;
    int TimeoutMs = 60000;
    // Every run on the settings of one earlier, unmeasured run: its saved layout and settings are read.
    bool SavedLayout = false;
};

// The value in kB of a "Name:   1234 kB" line of a /proc status or smaps file; 0 when absent.
qint64 KilobytesField(const QByteArray &text, QByteArrayView name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
            continue;
        const QList<QByteArray> words = line.mid(name.size() + 1).simplified().split(' ');
        return words.value(0).toLongLong();
    }
    return 0;
}

QByteArray ReadProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The fields of /proc/<pid>/stat after the command name (the first is field 3, the state); empty if gone.
QList<QByteArray> StatFields(qint64 pid)
{
    const QByteArray stat = ReadProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? QList<QByteArray>() : stat.mid(close + 1).trimmed().split(' ');
}

// The parent of a process (field 4); -1 if gone.
qint64 ParentOf(qint64 pid)
{
    const QList<QByteArray> fields = StatFields(pid);
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

// User and system time (fields 14 and 15) in milliseconds.
qint64 CpuMilliseconds(qint64 pid)
{
    const QList<QByteArray> fields = StatFields(pid);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (fields.size() < 14 || ticksPerSecond <= 0)
        return 0;
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ticksPerSecond;
}

std::optional<TMemory> ProcessMemory(qint64 pid)
{
    const QByteArray status = ReadProcFile(pid, "status");
    if (status.isEmpty())
        return std::nullopt;
    const QByteArray rollup = ReadProcFile(pid, "smaps_rollup");
    TMemory memory;
    memory.VmRSS = KilobytesField(status, "VmRSS");
    memory.RssAnon = KilobytesField(status, "RssAnon");
    memory.Private = KilobytesField(rollup, "Private_Clean") + KilobytesField(rollup, "Private_Dirty");
    memory.CpuMs = CpuMilliseconds(pid);
    memory.Processes = 1;
    return memory;
}

// Every live descendant of root: the web engine starts its helpers through a zygote, so children of children count.
// None for a process that has not started or has already ended (QProcess then gives 0, the parent of the system's
// first process, which would make every process on the machine a "descendant").
std::vector<qint64> Descendants(qint64 root)
{
    if (root <= 0)
        return {};
    std::vector<std::pair<qint64, qint64>> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok)
            parentOf.emplace_back(pid, ParentOf(pid));
    }
    std::vector<qint64> found{root};
    for (size_t next = 0; next < found.size(); ++next)
        for (const auto &[pid, parent] : parentOf)
            if (parent == found[next])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

TSnapshot TakeSnapshot(qint64 pid)
{
    TSnapshot snapshot;
    snapshot.Main = ProcessMemory(pid).value_or(TMemory{});
    for (qint64 helper : Descendants(pid))
        if (const std::optional<TMemory> memory = ProcessMemory(helper))
            snapshot.Helpers.Add(*memory);
    return snapshot;
}

// Fresh settings: every folder the program or Qt may write to lies under one temporary folder.
QProcessEnvironment FreshEnvironment(const QString &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto folder = [&root](const QString &name) {
        const QString path = root + u'/' + name;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    env.insert(QStringLiteral("HOME"), folder(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder(QStringLiteral("home/.local/state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder(QStringLiteral("home/.cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder(QStringLiteral("runtime")));
    env.insert(QStringLiteral("TMPDIR"), folder(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lectrix.startup.info=true"));
    env.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{category}: %{message}"));
    return env;
}

// Reads the program's output until its start-up line; the logged milliseconds, or -1 on time-out or exit.
qint64 WaitForStartLine(QProcess &process, const QDeadlineTimer &deadline, QByteArray &output)
{
    static const QRegularExpression line(QStringLiteral("^lectrix\\.startup: .* (\\d+) ms after process start"),
                                         QRegularExpression::MultilineOption);
    while (!deadline.hasExpired()) {
        if (!process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 1000)))) {
            if (process.state() == QProcess::NotRunning)
                return -1;
            continue;
        }
        output += process.readAll();
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(output));
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return -1;
}

// Keeps reading (so a chatty program never blocks on a full pipe) for the given time.
void DrainFor(QProcess &process, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired() && process.state() == QProcess::Running)
        if (process.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1))))
            process.readAll();
}

// Asks the program to end; kills it and the helpers it leaves only when it does not end within the bound.
void EndProgram(QProcess &process)
{
    const qint64 pid = process.processId();
    const std::vector<qint64> helpers = Descendants(pid);
    process.terminate();
    if (!process.waitForFinished(15000)) {
        std::fprintf(stderr, "The program did not end within 15 s; killed.\n");
        process.kill();
        process.waitForFinished(5000);
    } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "The program ended abnormally (exit code %d).\n", process.exitCode());
    }
    // The helpers end on their own once the program has gone; only stragglers are killed.
    const QDeadlineTimer helpersDeadline(5000);
    for (qint64 helper : helpers) {
        while (ParentOf(helper) >= 0 && !helpersDeadline.hasExpired())
            QThread::msleep(20);
        if (ParentOf(helper) >= 0) {
            std::fprintf(stderr, "Helper process %lld did not end; killed.\n", static_cast<long long>(helper));
            ::kill(static_cast<pid_t>(helper), SIGKILL);
        }
    }
}

// One start on the settings under sharedRoot, or on fresh settings when it is empty.
std::optional<TRun> RunOnce(const TOptions &options, const QString &sharedRoot = QString())
{
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "Cannot create a temporary folder: %s\n", qUtf8Printable(root.errorString()));
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(FreshEnvironment(sharedRoot.isEmpty() ? root.path() : sharedRoot));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProgram(options.Program);
    QElapsedTimer observed;
    observed.start();
    process.start();
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "Cannot start %s: %s\n", qUtf8Printable(options.Program),
                     qUtf8Printable(process.errorString()));
        return std::nullopt;
    }
    TRun run;
    QByteArray output;
    run.StartMs = WaitForStartLine(process, QDeadlineTimer(options.TimeoutMs), output);
    run.ObservedMs = observed.elapsed();
    if (run.StartMs < 0) {
        std::fprintf(stderr, "No start-up line from the program; its output:\n%s\n", output.constData());
        EndProgram(process);
        return std::nullopt;
    }
    run.AtFirstPage = TakeSnapshot(process.processId());
    DrainFor(process, options.SettleMs);
    run.Later = TakeSnapshot(process.processId());
    EndProgram(process);
    return run;
}

double Megabytes(qint64 kilobytes)
{
    return static_cast<double>(kilobytes) / 1024.0;
}

void PrintSnapshot(const char *when, const TSnapshot &snapshot)
{
    std::printf("  %-14s main VmRSS %7.1f MB  RssAnon %7.1f MB  private %7.1f MB  CPU %6lld ms | %d helpers VmRSS "
                "%7.1f MB  RssAnon %7.1f MB  private %7.1f MB  CPU %6lld ms\n",
                when, Megabytes(snapshot.Main.VmRSS), Megabytes(snapshot.Main.RssAnon),
                Megabytes(snapshot.Main.Private), static_cast<long long>(snapshot.Main.CpuMs),
                snapshot.Helpers.Processes, Megabytes(snapshot.Helpers.VmRSS), Megabytes(snapshot.Helpers.RssAnon),
                Megabytes(snapshot.Helpers.Private), static_cast<long long>(snapshot.Helpers.CpuMs));
}

qint64 Median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Median over the runs of one memory figure.
template <typename Field> double MedianMegabytes(const std::vector<TRun> &runs, Field pick)
{
    std::vector<qint64> values;
    for (const TRun &run : runs)
        values.push_back(pick(run));
    return Megabytes(Median(values));
}

void PrintSummary(const std::vector<TRun> &runs, int settleMs)
{
    std::vector<qint64> starts;
    for (const TRun &run : runs)
        starts.push_back(run.StartMs);
    std::vector<qint64> cpu;
    for (const TRun &run : runs)
        cpu.push_back(run.AtFirstPage.Main.CpuMs);
    std::printf("\nStart to the Bible panel's first page over %zu runs: median %lld ms, worst %lld ms (the "
                "program's own CPU time by then: median %lld ms)\n",
                runs.size(), static_cast<long long>(Median(starts)),
                static_cast<long long>(*std::max_element(starts.begin(), starts.end())),
                static_cast<long long>(Median(cpu)));
    const auto line = [&runs](const char *when, auto snapshot) {
        std::printf("Median %-14s main VmRSS %.1f MB, RssAnon %.1f MB, private %.1f MB; helpers VmRSS %.1f MB, "
                    "private %.1f MB\n",
                    when, MedianMegabytes(runs, [&](const TRun &r) { return snapshot(r).Main.VmRSS; }),
                    MedianMegabytes(runs, [&](const TRun &r) { return snapshot(r).Main.RssAnon; }),
                    MedianMegabytes(runs, [&](const TRun &r) { return snapshot(r).Main.Private; }),
                    MedianMegabytes(runs, [&](const TRun &r) { return snapshot(r).Helpers.VmRSS; }),
                    MedianMegabytes(runs, [&](const TRun &r) { return snapshot(r).Helpers.Private; }));
    };
    line("at first page:", [](const TRun &r) { return r.AtFirstPage; });
    const QByteArray later = QStringLiteral("%1 ms later:").arg(settleMs).toUtf8();
    line(later.constData(), [](const TRun &r) { return r.Later; });
}

TOptions ParseOptions(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Starts the program on fresh settings and reports the time to "
                                                    "the Bible panel's first page and the memory in use."));
    parser.addHelpOption();
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Number of starts (default 5)."),
                                  QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("The program to start (default: lectrix beside this binary)."),
                                     QStringLiteral("path"), app.applicationDirPath() + QStringLiteral("/lectrix"));
    const QCommandLineOption settle(QStringLiteral("settle-ms"),
                                    QStringLiteral("Time between the two memory readings (default 2000)."),
                                    QStringLiteral("ms"), QStringLiteral("2000"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
                                     QStringLiteral("Seconds to wait for one start (default 60)."), QStringLiteral("s"),
                                     QStringLiteral("60"));
    const QCommandLineOption savedLayout(QStringLiteral("saved-layout"),
                                         QStringLiteral("Start every run on the settings and saved layout of one "
                                                        "earlier run instead of fresh settings."));
    parser.addOptions({runs, program, settle, timeout, savedLayout});
    parser.process(app);
    TOptions options;
    options.Program = parser.value(program);
    options.Runs = std::max(1, parser.value(runs).toInt());
    options.SettleMs = std::max(0, parser.value(settle).toInt());
    options.TimeoutMs = std::max(1, parser.value(timeout).toInt()) * 1000;
    options.SavedLayout = parser.isSet(savedLayout);
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const TOptions options = ParseOptions(app);
    // Without its library the program waits on a message box, which offscreen nobody closes.
    const QString library = QFileInfo(options.Program).absolutePath() + QStringLiteral("/Modules/KJV.lx8bible");
    if (!QFileInfo::exists(library)) {
        std::fprintf(stderr, "%s is missing: build the default library first.\n", qUtf8Printable(library));
        return 1;
    }
    QTemporaryDir shared;
    QString sharedRoot;
    if (options.SavedLayout) {
        sharedRoot = shared.path();
        // The first start writes the settings and the layout file when it closes; it is not measured.
        if (!RunOnce(options, sharedRoot))
            return 1;
        const QString layout = sharedRoot + QStringLiteral("/home/.local/share/Lectrix/LastLayout6");
        if (!QFileInfo::exists(layout)) {
            std::fprintf(stderr, "The first start left no saved layout (%s).\n", qUtf8Printable(layout));
            return 1;
        }
    }
    std::printf("Starting %s %d times on %s\n", qUtf8Printable(options.Program), options.Runs,
                options.SavedLayout ? "the settings and saved layout of an earlier start" : "fresh settings");
    std::vector<TRun> runs;
    for (int i = 0; i < options.Runs; ++i) {
        const std::optional<TRun> run = RunOnce(options, sharedRoot);
        if (!run)
            return 1;
        std::printf("Run %d: first page %lld ms after process start (%lld ms seen from here)\n", i + 1,
                    static_cast<long long>(run->StartMs), static_cast<long long>(run->ObservedMs));
        PrintSnapshot("at first page:", run->AtFirstPage);
        PrintSnapshot("later:", run->Later);
        std::fflush(stdout);
        runs.push_back(*run);
    }
    PrintSummary(runs, options.SettleMs);
    return 0;
}
