// Opening what links of module text point at outside the program: files through an allow-list of document types,
// web and mail links through the desktop; one seam lets tests see what would be opened.
#pragma once

#include <QMimeType>
#include <QString>

#include <functional>

enum class TFileLinkAction {
    // Never opened: a program, a script, a desktop entry, anything executable, a remote or missing file.
    Refuse,
    // Opened at once: a folder, or a document whose content is an image, audio, video, PDF, text or office file.
    Open,
    // Any other file: opened only when the user agrees.
    Ask
};

struct TFileLinkDecision
{
    TFileLinkAction Action = TFileLinkAction::Refuse;
    // The local file the link leads to, symbolic links resolved; empty when refused for want of one.
    QString Path;
};

// Decides on a "file:" link. Only local file URLs (no host) count; symbolic links are resolved first, and the type is
// read from the file's content, never from its name.
TFileLinkDecision DecideFileLink(const QString &url);

// A content type opened without asking: image, audio, video, PDF, plain text or an office document without macros.
bool IsSafeDocumentType(const QMimeType &type);
// A content type that runs when opened: executables, libraries, scripts, desktop entries, installers.
bool IsProgramType(const QMimeType &type);

// Hands a file, folder or URL to the desktop (ShellOpen), or to the hook while one is set.
void OpenLinkTarget(const QString &target);
// Test seam: while set, the hook receives what would be opened. Returns the hook it replaces. Main thread only.
using TLinkOpenHook = std::function<void(const QString &target)>;
TLinkOpenHook SetLinkOpenHook(TLinkOpenHook hook);
