// Error reports: the sections every report carries (system, browser and display facts that explain most field
// problems), the report text, and the report files kept in the settings folder's "Crash Reports".
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <vector>

// One section of a report: its name, its title in the report and its text.
struct TLXReportSection
{
    QString Name;
    QString Title;
    QString Content;
};

// One display for the display list: size in device pixels and pixels per inch.
struct TLXDisplayFacts
{
    int Width = 0;
    int Height = 0;
    int PixelsPerInch = 96;
};

// The kernel's version as "%d.%d.%d" (major, minor, patch); empty when it cannot be read.
QString TrueOSBuildText();
// The kernel's whole release text ("6.1.0-18-amd64"); empty when it cannot be read.
QString KernelReleaseText();
// The processor architecture and the system ("x86_64 Linux").
QString PlatformText();
// The processor's model name and its number of logical processors.
QString ProcessorText();
// The screens in the order Qt lists them.
std::vector<TLXDisplayFacts> CurrentDisplays();
// "%dx%d %d DPI" per display joined by ", "; "Failed to get monitor resolution" for an empty list.
QString DisplayListText(const std::vector<TLXDisplayFacts> &displays);
// "Loaded: %d; Expired: %d; Freed: %d." with the resource views' browser counters.
QString BrowserRolloverText(int64_t loaded, int64_t expired, int64_t freed);
// "SetVerseLow: %d" with the last verse a Bible panel was set to (-1 before the first).
QString LastSetText(int64_t setVerseLow);
// The size of the process's virtual address space (its limit, else the architecture's user space), as a size text.
QString TotalVirtualMemoryText();
// "Total %s, available %s" from the kernel's memory counters; empty when they cannot be read.
QString GlobalMemoryText();
// The process's virtual size as a size text; empty when it cannot be read.
QString ProcessVirtualMemoryText();

// The sections of every report, in order: "true os build", "browser", "platform", "display list", "Qt Core",
// "Qt WebEngine", "browser rollover", "lastset". A fact that cannot be read gives its failure text.
std::vector<TLXReportSection> CrashReportSections();
// The sections as report text: each title, a colon, its content, one a line.
QString CrashReportSectionsText(const std::vector<TLXReportSection> &sections);

// The class name of an exception as the compiler names the type, demangled ("EModuleLoadError").
QString ExceptionClassName(const std::exception &error);
// The report of an exception that reached the exception guard: program, time, where, class, message, sections and the
// call stack of the report itself.
QString GuardReportText(const char *where, const std::exception *error, const QString &message);
// The call stack of the caller, one frame a line.
QString CurrentBacktraceText();

// The folder of the report files: settingsFolder (with a trailing separator) + "Crash Reports/".
QString CrashReportFolder(const QString &settingsFolder);
// How many report files a folder keeps; older ones are deleted when a new one is written.
inline constexpr int KeptCrashReports = 20;
// Writes a new report file into folder (created when missing) and keeps the newest KeptCrashReports; the file's full
// name, or empty when it could not be written.
QString WriteCrashReport(const QString &folder, const QString &text);
// Deletes all but the newest keep report files of the folder (by file name, which starts with the time).
void PruneCrashReports(const QString &folder, int keep = KeptCrashReports);
// The report files of a folder, oldest first.
QStringList CrashReportFiles(const QString &folder);
