// The crash handlers. A signal handler may only call async-signal-safe functions: the report's fixed text and the file
// name's folder are prepared beforehand, numbers are formatted by hand, and the file is written with open/write.
#include "shell/windows/LXCrashHandler.h"

#include "panels/lxPanelHooks.h"
#include "render/view/lxFrame_ResourceView.h"
#include "shell/windows/LXCrashReport.h"
#include "shell/windows/LXVersionInfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#if defined(__SANITIZE_ADDRESS__)
#define LX_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LX_SANITIZED_BUILD 1
#endif
#endif

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t FolderCapacity = 4096;
constexpr size_t FactsCapacity = 8192;

char ReportFolder[FolderCapacity];
char ReportFacts[FactsCapacity];
std::atomic<bool> Installed{false};
// Set by the first report: the abort after a terminate report must not write a second one.
std::atomic<bool> ReportWritten{false};
std::terminate_handler PreviousTerminate = nullptr;
struct sigaction PreviousActions[std::size(FatalSignals)];
// An own stack for the handlers, so that a stack overflow can still be reported.
char AlternateStack[64 * 1024];

void CopyText(char *target, size_t capacity, const QByteArray &text)
{
    const size_t length = std::min(size_t(text.size()), capacity - 1);
    std::memcpy(target, text.constData(), length);
    target[length] = '\0';
}

// --- async-signal-safe writing

void Put(int fd, const char *text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

// Decimal digits of value into buffer (at least 24 bytes), zero-padded to width.
const char *Digits(char *buffer, int64_t value, int width = 0)
{
    char *end = buffer + 23;
    *end = '\0';
    char *p = end;
    const bool negative = value < 0;
    uint64_t rest = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    while (end - p < width)
        *--p = '0';
    if (negative)
        *--p = '-';
    return p;
}

void PutNumber(int fd, int64_t value, int width = 0)
{
    char buffer[24];
    Put(fd, Digits(buffer, value, width));
}

// The UTC date of a day count since 1970-01-01 (the civil calendar algorithm by Howard Hinnant).
void CivilDate(int64_t days, int64_t &year, int &month, int &day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = int(shifted < 10 ? shifted + 3 : shifted - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// folder + "Lectrix-YYYYMMDD-HHMMSS-PID-crash.txt" into path.
void ReportFileName(char *path, size_t capacity)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilDate(now.tv_sec / 86400, year, month, day);
    const int64_t seconds = now.tv_sec % 86400;
    char parts[6][24];
    const char *pieces[] = {ReportFolder,
                            "Lectrix-",
                            Digits(parts[0], year, 4),
                            Digits(parts[1], month, 2),
                            Digits(parts[2], day, 2),
                            "-",
                            Digits(parts[3], seconds / 3600, 2),
                            Digits(parts[4], seconds / 60 % 60, 2),
                            Digits(parts[5], seconds % 60, 2),
                            "-"};
    path[0] = '\0';
    for (const char *piece : pieces)
        std::strncat(path, piece, capacity - std::strlen(path) - 1);
    char pid[24];
    std::strncat(path, Digits(pid, getpid()), capacity - std::strlen(path) - 1);
    std::strncat(path, "-crash.txt", capacity - std::strlen(path) - 1);
}

// Writes one report: what happened (two texts), the facts, the counters and the call stack.
void WriteReport(const char *what, const char *detail)
{
    if (ReportWritten.exchange(true) || ReportFolder[0] == '\0')
        return;
    char path[FolderCapacity + 64];
    ReportFileName(path, sizeof path);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Put(fd, "Lectrix crash report\n");
    Put(fd, "What happened: ");
    Put(fd, what);
    if (detail && detail[0] != '\0') {
        Put(fd, ": ");
        Put(fd, detail);
    }
    Put(fd, "\n\n");
    Put(fd, ReportFacts);
    Put(fd, "browser rollover: Loaded: ");
    PutNumber(fd, LoadedDocumentCount.load());
    Put(fd, "; Expired: ");
    PutNumber(fd, ExpiredBrowserCount.load());
    Put(fd, "; Freed: ");
    PutNumber(fd, FreedBrowserCount.load());
    Put(fd, ".\nLast Set Entry: SetVerseLow: ");
    PutNumber(fd, SetVerseLow.load());
    Put(fd, "\n\nCall stack:\n");
    void *frames[128];
    const int count = backtrace(frames, 128);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

const char *SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "Signal SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "Signal SIGBUS (bus error)";
    case SIGFPE:
        return "Signal SIGFPE (arithmetic error)";
    case SIGILL:
        return "Signal SIGILL (illegal instruction)";
    case SIGABRT:
        return "Signal SIGABRT (abort)";
    default:
        return "Signal";
    }
}

void OnFatalSignal(int signal, siginfo_t *info, void *)
{
    char address[24] = "";
    if (info && signal != SIGABRT) {
        // The faulting address in hexadecimal.
        static const char hex[] = "0123456789abcdef";
        uintptr_t value = reinterpret_cast<uintptr_t>(info->si_addr);
        char *p = address + sizeof address - 1;
        *p = '\0';
        do {
            *--p = hex[value & 15];
            value >>= 4;
        } while (value != 0 && p > address + 2);
        *--p = 'x';
        *--p = '0';
        std::memmove(address, p, std::strlen(p) + 1);
    }
    WriteReport(SignalName(signal), address[0] ? address : nullptr);
    // The default action ends the program as it would have ended without us (a core file where enabled).
    struct sigaction fallback
    {
    };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

[[noreturn]] void OnTerminate()
{
    // Not a signal handler: the exception's own texts may be asked for.
    const char *what = "std::terminate called without an active exception";
    char detail[1024] = "";
    if (const std::exception_ptr current = std::current_exception()) {
        what = "Unhandled exception (std::terminate)";
        try {
            std::rethrow_exception(current);
        } catch (const std::exception &error) {
            int status = 0;
            char *name = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
            std::strncat(detail, status == 0 && name ? name : typeid(error).name(), sizeof detail - 1);
            std::free(name);
            std::strncat(detail, ": ", sizeof detail - std::strlen(detail) - 1);
            std::strncat(detail, error.what(), sizeof detail - std::strlen(detail) - 1);
        } catch (...) {
            std::strncat(detail, "an exception not derived from std::exception", sizeof detail - 1);
        }
    }
    WriteReport(what, detail);
    std::abort();
}

} // namespace

void RefreshCrashReportFacts()
{
    const QString facts = QStringLiteral("Program: %1 (%2)\n").arg(ProgramTitle(), ProgramFileVersion()) +
                          CrashReportSectionsText(CrashReportSections());
    // The counters of the last two sections are read when the report is written.
    QStringList lines = facts.split(u'\n');
    lines.removeIf([](const QString &line) {
        return line.startsWith(QStringLiteral("browser rollover:")) || line.startsWith(QStringLiteral("Last Set"));
    });
    CopyText(ReportFacts, FactsCapacity, lines.join(u'\n').toUtf8());
}

void InstallCrashHandlers(const QString &reportFolder)
{
    QDir().mkpath(reportFolder);
    PruneCrashReports(reportFolder);
    QString folder = QDir(reportFolder).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    CopyText(ReportFolder, FolderCapacity, QFile::encodeName(folder));
    RefreshCrashReportFacts();
    if (Installed.exchange(true))
        return;
    ReportWritten = false;
    // Loads the unwinder now: its first use may allocate, which a signal handler must not.
    void *warmUp[2];
    backtrace(warmUp, 2);
    PreviousTerminate = std::set_terminate(OnTerminate);
#ifndef LX_SANITIZED_BUILD
    stack_t stack{};
    stack.ss_sp = AlternateStack;
    stack.ss_size = sizeof AlternateStack;
    sigaltstack(&stack, nullptr);
    for (size_t i = 0; i < std::size(FatalSignals); ++i) {
        struct sigaction action
        {
        };
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(FatalSignals[i], &action, &PreviousActions[i]);
    }
#endif
}

void UninstallCrashHandlers()
{
    if (!Installed.exchange(false))
        return;
    std::set_terminate(PreviousTerminate);
#ifndef LX_SANITIZED_BUILD
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        sigaction(FatalSignals[i], &PreviousActions[i], nullptr);
#endif
}

bool CrashHandlersInstalled()
{
    return Installed.load();
}
