// Opening what links of module text point at outside the program: files through an allow-list of document types,
// web and mail links through the desktop; one seam lets tests see what would be opened.
#pragma once

#include <QMimeType>
#include <QString>

#include <functional>

enum class TFileLinkAction {
    // Never opened: a program, a script, a desktop entry, anything executable, a remote or missing file.
    Refuse,
    // Opened at once: a folder, or a plain document (plain text, an image) by both its name and its content.
    Open,
    // Any other file (PDF, office documents that may hold macros, web pages, media...): opened only when the user
    // agrees.
    Ask
};

struct TFileLinkDecision
{
    TFileLinkAction Action = TFileLinkAction::Refuse;
    // The local file the link leads to, symbolic links resolved; empty when refused for want of one.
    QString Path;
};

// Decides on a "file:" link. Only local file URLs (no host) count; symbolic links are resolved first. The type is
// judged twice, by the file's name (what the desktop's opener goes by) and by its content, and the stricter answer
// wins.
TFileLinkDecision DecideFileLink(const QString &url);

// A plain document opened without asking: plain text (also Markdown, CSV, a read-me or a log) or an image other
// than SVG.
bool IsPlainDocumentType(const QMimeType &type);
// A content type that runs when opened: executables, libraries, scripts, desktop entries, installers.
bool IsProgramType(const QMimeType &type);

// Hands a file, folder or URL to the desktop (ShellOpen), or to the hook while one is set.
void OpenLinkTarget(const QString &target);
// Test seam: while set, the hook receives what would be opened. Returns the hook it replaces. Main thread only.
using TLinkOpenHook = std::function<void(const QString &target)>;
TLinkOpenHook SetLinkOpenHook(TLinkOpenHook hook);
