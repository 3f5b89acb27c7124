// The allow-list of file links and the one place that opens link targets.
#include "render/view/LXFileLinks.h"

#include "render/text/LXLink.h"
#include "uikit/ovWinHelpers.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace {

TLinkOpenHook &OpenHook()
{
    static TLinkOpenHook hook;
    return hook;
}

bool InheritsAny(const QMimeType &type, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (type.inherits(QLatin1String(name)))
            return true;
    }
    return false;
}

bool NameEndsWithProgramExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".com"), Qt::CaseInsensitive);
}

} // namespace

bool IsProgramType(const QMimeType &type)
{
    // Script types derive from application/x-executable in the shared MIME database; the rest are named here.
    return InheritsAny(type, {"application/x-executable", "application/x-sharedlib", "application/x-shellscript",
                              "application/x-desktop", "application/x-ms-dos-executable", "application/x-msdownload",
                              "application/vnd.microsoft.portable-executable", "application/x-msi",
                              "application/x-java-archive", "application/x-perl", "text/x-python", "application/x-ruby",
                              "application/x-object", "application/x-appimage", "application/vnd.appimage",
                              "application/x-deb", "application/x-rpm", "application/vnd.flatpak"});
}

bool IsSafeDocumentType(const QMimeType &type)
{
    if (!type.isValid() || IsProgramType(type))
        return false;
    // Documents that may carry scripts or macros of their own are asked about.
    if (InheritsAny(type, {"text/html", "application/xhtml+xml", "image/svg+xml", "application/javascript",
                           "text/javascript"}) ||
        type.name().contains(QLatin1String("macroenabled"), Qt::CaseInsensitive))
        return false;
    const QString name = type.name();
    if (name.startsWith(QLatin1String("image/")) || name.startsWith(QLatin1String("audio/")) ||
        name.startsWith(QLatin1String("video/")))
        return true;
    if (InheritsAny(type, {"application/pdf", "text/plain", "application/rtf", "application/msword",
                           "application/vnd.ms-excel", "application/vnd.ms-powerpoint"}))
        return true;
    return name.startsWith(QLatin1String("application/vnd.oasis.opendocument.")) ||
           name.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument."));
}

TFileLinkDecision DecideFileLink(const QString &url)
{
    TFileLinkDecision decision;
    const QString path = URLToFilePath(url);
    if (path.isEmpty())
        return decision;
    const QFileInfo link(path);
    const QString target = link.canonicalFilePath();
    if (target.isEmpty())
        return decision;
    const QFileInfo info(target);
    decision.Path = target;
    if (info.isDir()) {
        decision.Action = TFileLinkAction::Open;
        return decision;
    }
    if (!info.isFile() || info.isExecutable() || NameEndsWithProgramExtension(path) ||
        NameEndsWithProgramExtension(target))
        return decision;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(target, QMimeDatabase::MatchContent);
    if (IsProgramType(type))
        return decision;
    decision.Action = IsSafeDocumentType(type) ? TFileLinkAction::Open : TFileLinkAction::Ask;
    return decision;
}

void OpenLinkTarget(const QString &target)
{
    if (OpenHook())
        OpenHook()(target);
    else
        ShellOpen(target);
}

TLinkOpenHook SetLinkOpenHook(TLinkOpenHook hook)
{
    TLinkOpenHook previous = std::move(OpenHook());
    OpenHook() = std::move(hook);
    return previous;
}
