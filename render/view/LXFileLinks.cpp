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

bool IsPlainDocumentType(const QMimeType &type)
{
    if (!type.isValid() || IsProgramType(type))
        return false;
    const QString name = type.name();
    // SVG images may carry scripts of their own.
    if (name.startsWith(QLatin1String("image/")))
        return name != QLatin1String("image/svg+xml");
    for (const char *plain :
         {"text/plain", "text/markdown", "text/csv", "text/tab-separated-values", "text/x-readme", "text/x-log"}) {
        if (name == QLatin1String(plain))
            return true;
    }
    return false;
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
    const QMimeDatabase types;
    const QMimeType byContent = types.mimeTypeForFile(target, QMimeDatabase::MatchContent);
    // The desktop's opener chooses by the name of the file it is handed; a name it does not know leaves the
    // choice to the content.
    const QMimeType byName = types.mimeTypeForFile(target, QMimeDatabase::MatchExtension);
    if (IsProgramType(byContent) || IsProgramType(byName))
        return decision;
    const bool plainName = byName.isDefault() || IsPlainDocumentType(byName);
    decision.Action = plainName && IsPlainDocumentType(byContent) ? TFileLinkAction::Open : TFileLinkAction::Ask;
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
