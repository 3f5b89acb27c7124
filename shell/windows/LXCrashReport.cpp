// Report sections, report texts and the report files of the "Crash Reports" folder.
#include "shell/windows/LXCrashReport.h"

#include "panels/lxPanelHooks.h"
#include "platform/Exception.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/windows/LXVersionInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSysInfo>
#include <QThread>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <typeinfo>

namespace {

// A file of /proc as text; empty when it cannot be read.
QString ProcText(const QString &fileName)
{
    // Files under /proc report a size of zero, so the text is read until the end instead of by
    // size.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The number of a "Name:   123 kB" line of a /proc file, in bytes; -1 when the line is missing.
qint64 ProcKilobytes(const QString &text, const QString &name)
{
    // The name is escaped and anchored to the start of a line; without MultilineOption the anchor
    // would match only at the start of the whole text. "MemTotal:   2048 kB" gives 2048 * 1024 =
    // 2097152.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(name) +
                                         QStringLiteral(":\\s*(\\d+)\\s*kB"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

// The C locale keeps the digits and the decimal point the same on every user's system. Units are
// powers of 1024, so 1536 bytes become "1.5 kB".
QString SizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Numbers the reports of this process. Being atomic, it gives two threads that write in the same
// second different file names.
std::atomic<int> ReportSequence{0};

} // namespace

QString KernelReleaseText()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return QString::fromLocal8Bit(names.release);
}

QString TrueOSBuildText()
{
    // The third number is optional: "6.1.0-18-amd64" gives "6.1.0", while "6.8-rc1" has no third
    // capture, which toInt reads as 0, giving "6.8.0". An empty release text does not match and
    // ends in the empty result below.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?")).match(KernelReleaseText());
    if (!match.hasMatch())
        return {};
    return QStringLiteral("%1.%2.%3")
        .arg(match.captured(1).toInt())
        .arg(match.captured(2).toInt())
        .arg(match.captured(3).toInt());
}

QString PlatformText()
{
    QString kernel = QSysInfo::kernelType();
    // Indexing the first character needs a text that is not empty; "linux" becomes "Linux".
    if (!kernel.isEmpty())
        kernel[0] = kernel[0].toUpper();
    return QSysInfo::currentCpuArchitecture() + u' ' + kernel;
}

QString ProcessorText()
{
    // The file repeats this line for each logical processor, and match stops at the first one.
    // Some architectures have no such line, so the architecture's name stands in for the model.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^model name\\s*:\\s*(.+)$"), QRegularExpression::MultilineOption)
            .match(ProcText(QStringLiteral("/proc/cpuinfo")));
    const QString model = match.hasMatch() ? match.captured(1).trimmed() : QSysInfo::currentCpuArchitecture();
    // hardware_concurrency may return 0 when the number cannot be found out.
    return QStringLiteral("%1 (%2 logical processors)").arg(model).arg(std::thread::hardware_concurrency());
}

std::vector<TLXDisplayFacts> CurrentDisplays()
{
    std::vector<TLXDisplayFacts> displays;
    // Without the application object there are no screens to ask, so a report made that early gets
    // an empty list, which DisplayListText turns into its failure text.
    if (!qGuiApp)
        return displays;
    for (const QScreen *screen : QGuiApplication::screens()) {
        // Qt gives geometry and logical DPI in device-independent units, so both are scaled back.
        // A screen of 1280x720 at ratio 1.5 and 96 DPI is listed as 1920x1080 with 144 DPI.
        const qreal ratio = screen->devicePixelRatio();
        const QSize size = screen->geometry().size() * ratio;
        displays.push_back({size.width(), size.height(), qRound(screen->logicalDotsPerInch() * ratio)});
    }
    return displays;
}

QString DisplayListText(const std::vector<TLXDisplayFacts> &displays)
{
    if (displays.empty())
        return QStringLiteral("Failed to get monitor resolution");
    QStringList texts;
    for (const TLXDisplayFacts &display : displays)
        texts.append(QStringLiteral("%1x%2 %3 DPI").arg(display.Width).arg(display.Height).arg(display.PixelsPerInch));
    return texts.join(QStringLiteral(", "));
}

QString BrowserRolloverText(int64_t loaded, int64_t expired, int64_t freed)
{
    return QStringLiteral("Loaded: %1; Expired: %2; Freed: %3.").arg(loaded).arg(expired).arg(freed);
}

QString LastSetText(int64_t setVerseLow)
{
    return QStringLiteral("SetVerseLow: %1").arg(setVerseLow);
}

QString TotalVirtualMemoryText()
{
    rlimit limit{};
    // Only the soft limit counts, since that is the one the kernel enforces. With no limit set,
    // the size of the address space is used instead: 2^47 bytes show as "128.0 TB", 2^32 as "4.0
    // GB". The shifts are done in qint64 because an int could not hold either value.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return SizeText(qint64(limit.rlim_cur));
    // The user half of the address space: 47 bits on x86-64 and on the usual arm64 kernels.
    return SizeText(QSysInfo::WordSize == 64 ? (qint64(1) << 47) : (qint64(1) << 32));
}

QString GlobalMemoryText()
{
    const QString text = ProcText(QStringLiteral("/proc/meminfo"));
    const qint64 total = ProcKilobytes(text, QStringLiteral("MemTotal"));
    const qint64 available = ProcKilobytes(text, QStringLiteral("MemAvailable"));
    // Both numbers are needed: if one line is missing, the whole text is empty rather than half
    // filled.
    if (total < 0 || available < 0)
        return {};
    return QStringLiteral("Total %1, available %2").arg(SizeText(total), SizeText(available));
}

QString ProcessVirtualMemoryText()
{
    const qint64 size = ProcKilobytes(ProcText(QStringLiteral("/proc/self/status")), QStringLiteral("VmSize"));
    return size < 0 ? QString() : SizeText(size);
}

// Collects the facts anew on each call. The three browser counters are loaded one after another,
// so they need not belong to the same instant while views are being loaded or freed. qVersion and
// qWebEngineVersion name the libraries loaded at run time, which can differ from those the program
// was built with.
std::vector<TLXReportSection> CrashReportSections()
{
    const QString build = TrueOSBuildText();
    return {
        {QStringLiteral("true os build"), QStringLiteral("true os build"), build},
        {QStringLiteral("browser"), QStringLiteral("Browser Version String"), BrowserVersionText()},
        {QStringLiteral("platform"), QStringLiteral("CPU and OS Platform"), PlatformText()},
        {QStringLiteral("display list"), QStringLiteral("Display List"), DisplayListText(CurrentDisplays())},
        {QStringLiteral("Qt Core"), QStringLiteral("Qt Core"), QString::fromLatin1(qVersion())},
        {QStringLiteral("Qt WebEngine"), QStringLiteral("Qt WebEngine"), QString::fromLatin1(qWebEngineVersion())},
        {QStringLiteral("browser rollover"), QStringLiteral("browser rollover"),
         BrowserRolloverText(LoadedDocumentCount.load(), ExpiredBrowserCount.load(), FreedBrowserCount.load())},
        {QStringLiteral("lastset"), QStringLiteral("Last Set Entry"), LastSetText(SetVerseLow.load())},
    };
}

QString CrashReportSectionsText(const std::vector<TLXReportSection> &sections)
{
    QString text;
    // Only Title and Content reach the text; Name is the section's key and is not printed.
    for (const TLXReportSection &section : sections)
        text += section.Title + QStringLiteral(": ") + section.Content + u'\n';
    return text;
}

QString ExceptionClassName(const std::exception &error)
{
    // typeid on a reference to a polymorphic type gives the class of the object that was thrown,
    // not std::exception. The name comes back mangled, for instance "16EModuleLoadError".
    const char *mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used, so the report still names the class.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}

QString CurrentBacktraceText()
{
    void *frames[64];
    // At most 64 frames are taken; the outermost calls of a deeper stack are missing. The first
    // frame is this function itself.
    const int count = backtrace(frames, 64);
    // The pointers and their strings lie in one malloc block, so only the array is freed, never
    // the single strings. The result is null when memory runs out; the loop then writes the bare
    // addresses in hexadecimal.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    QString text;
    for (int i = 0; i < count; ++i)
        text += symbols ? QString::fromLocal8Bit(symbols.get()[i]) + u'\n'
                        : QStringLiteral("0x%1\n").arg(quintptr(frames[i]), 0, 16);
    return text;
}

QString GuardReportText(const char *where, const std::exception *error, const QString &message)
{
    QString text = QStringLiteral("Lectrix error report\n");
    text += QStringLiteral("Program: %1 (%2)\n").arg(ProgramTitle(), ProgramFileVersion());
    text += QStringLiteral("Time: %1\n").arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    text += QStringLiteral("Where: %1\n").arg(QString::fromLatin1(where ? where : "unknown"));
    // A null error stands for a thrown object that is not a std::exception, so it must not be
    // dereferenced here.
    text += QStringLiteral("Exception class: %1\n")
                .arg(error ? ExceptionClassName(*error) : QStringLiteral("(not a standard exception)"));
    text += QStringLiteral("Exception message: %1\n\n").arg(message);
    text += CrashReportSectionsText(CrashReportSections());
    // The stack is taken at this point, so it shows the way to the report and not the place of the
    // throw.
    text += QStringLiteral("\nCall stack of the report:\n") + CurrentBacktraceText();
    return text;
}

QString CrashReportFolder(const QString &settingsFolder)
{
    // "/data/lx" and "/data/lx/" both give "/data/lx/Crash Reports/". An empty settings folder
    // gets no slash, which keeps the result relative instead of pointing at the root.
    QString folder = settingsFolder;
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder + QStringLiteral("Crash Reports/");
}

// The time in the name is UTC, so a change to or from summer time does not upset the order. The
// sequence number is padded to six digits (7 becomes 000007) so that 10 sorts after 9.
QString WriteCrashReport(const QString &folder, const QString &text)
{
    if (!QDir().mkpath(folder))
        return {};
    // The name starts with the time, so that names sort like the reports' age.
    const QString name = QStringLiteral("Lectrix-%1-%2-%3.txt")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                             .arg(QCoreApplication::applicationPid())
                             .arg(++ReportSequence, 6, 10, QChar(u'0'));
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written report
    // never appears under the final name. A failed write is remembered and makes commit return
    // false.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return {};
    file.write(text.toUtf8());
    if (!file.commit())
        return {};
    // Pruning comes after the commit so that the new file counts among those kept.
    PruneCrashReports(folder);
    return file.fileName();
}

QStringList CrashReportFiles(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    // The pattern leaves other files in the folder out of the list, and so out of pruning. Sorting
    // by name is sorting by age because of the leading time.
    for (const QString &name : dir.entryList({QStringLiteral("Lectrix-*.txt")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

void PruneCrashReports(const QString &folder, int keep)
{
    const QStringList files = CrashReportFiles(folder);
    // With 23 files and keep 20, the indexes 0, 1 and 2 are removed, the oldest three; with 20 or
    // fewer the loop does not run. A file that cannot be removed stays and is tried again at the
    // next pruning.
    for (qsizetype i = 0; i + keep < files.size(); ++i)
        QFile::remove(files[i]);
}
