// Memory of the web engine's processes over a long reading session in the running program over the default library,
// offscreen: the reader goes to --chapters chapters in turn from Genesis 1 (the commentary panel follows every one with
// its entry) and the book panel shows as many entries of Nave's Topical Bible. After the first page and every --every
// steps it prints the proportional set size (Pss of /proc/<pid>/smaps_rollup, kB) of the program, of the render
// processes (summed, and how many there are) and of the other helpers (the web engine's zygotes), and the bytes and
// the number of pages the views have loaded so far.
//
// A plain program rather than a Google Benchmark: the figures are a series over one session, not a timing.
//   build/bin/bench_reading_memory [--chapters 500] [--every 50]
#include "contracts/lxIntf_DictViewer.h"
#include "engine/bible/LX5Bible.h"
#include "library/LXModules.h"
#include "platform/RzRegIniFile.h"
#include "render/view/LXWebEnvironment.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/LXProgram.h"
#include "shell/lxForm_Main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// The value in kB of a "Name:   1234 kB" line of a /proc file; 0 when absent.
qint64 KilobytesField(const QByteArray &text, QByteArrayView name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ':')
            continue;
        return line.mid(name.size() + 1).simplified().split(' ').value(0).toLongLong();
    }
    return 0;
}

QByteArray ReadProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1StringView(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 ParentOf(qint64 pid)
{
    const QByteArray stat = ReadProcFile(pid, "stat");
    const qsizetype close = stat.lastIndexOf(')');
    return close < 0 ? -1 : stat.mid(close + 1).trimmed().split(' ').value(1).toLongLong();
}

// Every live descendant of root: the web engine starts its helpers through a zygote.
std::vector<qint64> Descendants(qint64 root)
{
    std::vector<std::pair<qint64, qint64>> parentOf;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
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

struct TSample
{
    qint64 Program = 0;
    qint64 Renderers = 0;
    qint64 OtherHelpers = 0;
    int RendererCount = 0;
};

TSample TakeSample()
{
    TSample sample;
    const qint64 self = getpid();
    sample.Program = KilobytesField(ReadProcFile(self, "smaps_rollup"), "Pss");
    for (qint64 helper : Descendants(self)) {
        const qint64 pss = KilobytesField(ReadProcFile(helper, "smaps_rollup"), "Pss");
        // The render processes are forked by the web engine's zygotes, which the program starts.
        if (ParentOf(helper) != self) {
            sample.Renderers += pss;
            ++sample.RendererCount;
        } else {
            sample.OtherHelpers += pss;
        }
    }
    return sample;
}

// Runs the loop until every visible view shows its page and nothing builds or loads; false after 30 s.
bool WaitForPages()
{
    const QDeadlineTimer deadline(30000);
    const auto settled = [] {
        if (TFrameResourceView::RunningBuildCount() != 0)
            return false;
        for (TFrameResourceView *view : LiveResourceViews)
            if (view->isVisible() && (view->IsCovered() || view->IsLoading() || view->DocumentLoadPendingCount() != 0))
                return false;
        return true;
    };
    while (!settled()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The first verse of each chapter of the KJV, in order.
std::vector<int> ChapterStarts(const TLXBibleModule &bible)
{
    std::vector<int> starts;
    int32_t lastBook = 0, lastChapter = 0;
    for (int verse = 1; verse <= bible.NumberOfVerses(); ++verse) {
        int32_t book = 0, chapter = 0, number = 0;
        bible.GetReference(verse, book, chapter, number);
        if (book != lastBook || chapter != lastChapter)
            starts.push_back(verse);
        lastBook = book;
        lastChapter = chapter;
    }
    return starts;
}

void PrintSample(int step, qint64 pageBytes)
{
    const TSample sample = TakeSample();
    std::printf("%6d %10lld %10lld %4d %10lld %10lld %12lld %6lld\n", step, static_cast<long long>(sample.Program),
                static_cast<long long>(sample.Renderers), sample.RendererCount,
                static_cast<long long>(sample.OtherHelpers),
                static_cast<long long>(sample.Program + sample.Renderers + sample.OtherHelpers),
                static_cast<long long>(pageBytes), static_cast<long long>(LoadedDocumentCount.load()));
    std::fflush(stdout);
}

int ReadingSession(TMain *main, int chapters, int every)
{
    const std::vector<int> starts = ChapterStarts(*ReferenceBible);
    TLXDictionaryModule *nave = FindBookByShortTitle(QStringLiteral("Nave"));
    ILXDictViewer *books = main->FrameDict();
    if (!nave || !books) {
        std::fprintf(stderr, "Nave's Topical Bible or the book panel is missing.\n");
        return 1;
    }
    main->ShowDictionary();
    if (!WaitForPages()) {
        std::fprintf(stderr, "The first pages did not load.\n");
        return 1;
    }
    std::printf("%6s %10s %10s %4s %10s %10s %12s %6s\n", "step", "program", "renderers", "n", "helpers", "total",
                "page bytes", "pages");
    // Bytes of the pages handed to the browsers, as the views count them: two a character.
    qint64 pageBytes = 0;
    std::map<TFrameResourceView *, QString> shown;
    const auto countBytes = [&pageBytes, &shown] {
        for (TFrameResourceView *view : LiveResourceViews) {
            QString &last = shown[view];
            if (view->DocumentSource() != last) {
                last = view->DocumentSource();
                pageBytes += 2 * last.size() + 2;
            }
        }
    };
    countBytes();
    PrintSample(0, pageBytes);
    for (int step = 1; step <= chapters; ++step) {
        const int verse = starts[static_cast<size_t>(step - 1) % starts.size()];
        TVerseRangeList ranges{{verse, verse}};
        main->DoGoToVerseActions(ranges, verse);
        books->SetDictAndEntry(nave, (step * 7) % nave->EntryCount(), -1, -1);
        if (!WaitForPages()) {
            std::fprintf(stderr, "Step %d did not load.\n", step);
            return 1;
        }
        countBytes();
        if (step % every == 0)
            PrintSample(step, pageBytes);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    for (const auto &[name, sub] :
         {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", "/config"}, std::pair{"XDG_DATA_HOME", "/data"},
          std::pair{"XDG_CACHE_HOME", "/cache"}, std::pair{"XDG_RUNTIME_DIR", "/runtime"}}) {
        const QString path = home.path() + QString::fromLatin1(sub);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    RegisterLectrixURLScheme();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        {QStringLiteral("chapters"), QStringLiteral("Chapters to read."), QStringLiteral("n"), QStringLiteral("500")});
    parser.addOption(
        {QStringLiteral("every"), QStringLiteral("Steps between samples."), QStringLiteral("n"), QStringLiteral("50")});
    parser.addHelpOption();
    parser.process(app);
    const int chapters = std::max(1, parser.value(QStringLiteral("chapters")).toInt());
    const int every = std::max(1, parser.value(QStringLiteral("every")).toInt());
    // The reader has seen the first start's welcome, a modal window of its own.
    {
        TRzRegIniFile store(QStringLiteral("Software\\Lectrix"));
        store.WriteInteger(QStringLiteral("_Welcome"), QStringLiteral("ShowWelcome"), 0);
        store.UpdateFile();
    }
    int result = 1;
    {
        TLXProgram program;
        if (program.Start({QStringLiteral("lectrix")}) != -1) {
            std::fprintf(stderr, "The program did not start.\n");
            return 1;
        }
        TMain *main = program.Main();
        QEventLoop started;
        QObject::connect(main, &TMain::StartupFinished, &started, &QEventLoop::quit);
        if (!main->FirstIdleDone())
            started.exec();
        result = ReadingSession(main, chapters, every);
        main->close();
        program.Finish();
    }
    TFrameResourceView::KillBrowsersForever();
    return result;
}
