// The scheme, the shared profile with its scheme handler, request filter and page script, and the page store.
#include "render/view/LXWebEnvironment.h"

#include <atomic>

#include "render/text/LXUrlScheme.h"
#include "uikit/ovExceptionGuard.h"

#include <QBuffer>
#include <QFile>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QQuickWidget>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <initializer_list>
#include <map>
#include <mutex>

Q_LOGGING_CATEGORY(lcWebEnvironment, "lectrix.view.web", QtWarningMsg)

namespace {

std::mutex PageStoreLock; // guards Pages
struct TStoredPage
{
    uint64_t Generation = 0;
    QByteArray Bytes;
};
std::map<uint32_t, TStoredPage> Pages;

// Serves the two reserved hosts of the scheme: the views' pages and the files of registered asset folders.
class TLectrixSchemeHandler final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Called from the browser's own message handling: guarded like the web channel's calls.
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (!RunGuarded("TLectrixSchemeHandler::requestStarted", [&] { Serve(job); }))
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
    }

private:
    static void Serve(QWebEngineUrlRequestJob *job)
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        uint32_t viewId = 0;
        uint64_t generation = 0;
        if (ParsePageURL(url, viewId, generation)) {
            ServePage(job, viewId, generation);
            return;
        }
        if (url.host() == QLatin1String(LectrixAssetHost)) {
            ServeAsset(job, url);
            return;
        }
        job->fail(IsReservedLectrixURL(url) ? QWebEngineUrlRequestJob::UrlNotFound
                                            : QWebEngineUrlRequestJob::RequestDenied);
    }

    static void ServePage(QWebEngineUrlRequestJob *job, uint32_t viewId, uint64_t generation)
    {
        QByteArray bytes;
        if (!TLXPageStore::Get(viewId, generation, bytes)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(bytes);
        job->reply("text/html", buffer);
    }

    static void ServeAsset(QWebEngineUrlRequestJob *job, const QUrl &url)
    {
        const QString path = AssetURLToFilePath(url);
        if (path.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *file = new QFile(path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
        job->reply(type.name().toUtf8(), file);
    }
};

// Lets pages load only from our own scheme and inline data; no frame of a page loads at all.
class TLectrixRequestFilter final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        const bool allowedScheme = scheme == QLatin1String(LectrixScheme) || scheme == QLatin1String("data") ||
                                   scheme == QLatin1String("qrc") || scheme == QLatin1String("about");
        const bool frame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
        if (!allowedScheme || frame) {
            qCDebug(lcWebEnvironment) << "blocked" << info.requestUrl();
            info.block(true);
        }
    }
};

QString ScriptSource(std::initializer_list<const char *> names)
{
    QString source;
    for (const char *name : names) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            qCWarning(lcWebEnvironment) << "missing page script" << name;
        source += QString::fromUtf8(file.readAll());
        source += u'\n';
    }
    return source;
}

// Opens the channel to the view while the document is still read.
QString ConnectScriptSource()
{
    return ScriptSource({":/qtwebchannel/qwebchannel.js", ":/lectrix/view/lectrix-connect.js"});
}

// The view's commands, page state and markup: they need the whole document.
QString ViewScriptSource()
{
    return ScriptSource({":/lectrix/view/lectrix-view.js", ":/lectrix/view/lectrix-select.js",
                         ":/lectrix/view/lectrix-marks.js", ":/lectrix/view/lectrix-markup.js"});
}

void InsertScript(QWebEngineProfile *profile, const QString &name, const QString &source,
                  QWebEngineScript::InjectionPoint injectionPoint)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(injectionPoint);
    script.setRunsOnSubFrames(false);
    profile->scripts()->insert(script);
}

void HardenSettings(QWebEngineSettings *settings)
{
    // Page scripts never run; our own script runs in its own world, which this switch does not reach.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    for (const auto attribute : {QWebEngineSettings::JavascriptCanOpenWindows,
                                 QWebEngineSettings::JavascriptCanAccessClipboard,
                                 QWebEngineSettings::JavascriptCanPaste,
                                 QWebEngineSettings::LocalStorageEnabled,
                                 QWebEngineSettings::PluginsEnabled,
                                 QWebEngineSettings::PdfViewerEnabled,
                                 QWebEngineSettings::ErrorPageEnabled,
                                 QWebEngineSettings::FocusOnNavigationEnabled,
                                 QWebEngineSettings::DnsPrefetchEnabled,
                                 QWebEngineSettings::WebGLEnabled,
                                 QWebEngineSettings::Accelerated2dCanvasEnabled,
                                 QWebEngineSettings::ScrollAnimatorEnabled,
                                 QWebEngineSettings::LocalContentCanAccessFileUrls,
                                 QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                 QWebEngineSettings::HyperlinkAuditingEnabled,
                                 QWebEngineSettings::AllowRunningInsecureContent,
                                 QWebEngineSettings::AllowGeolocationOnInsecureOrigins,
                                 QWebEngineSettings::ScreenCaptureEnabled,
                                 QWebEngineSettings::FullScreenSupportEnabled,
                                 QWebEngineSettings::AllowWindowActivationFromJavaScript,
                                 QWebEngineSettings::NavigateOnDropEnabled,
                                 QWebEngineSettings::TouchIconsEnabled,
                                 QWebEngineSettings::XSSAuditingEnabled,
                                 QWebEngineSettings::SpatialNavigationEnabled,
                                 QWebEngineSettings::WebRTCPublicInterfacesOnly}) {
        settings->setAttribute(attribute, attribute == QWebEngineSettings::WebRTCPublicInterfacesOnly);
    }
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

QWebEngineProfile *MakeProfile(const QString &scriptName, const QString &scriptSource)
{
    // A profile without a storage name is off the record: nothing of it reaches the disk.
    auto *profile = new QWebEngineProfile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    HardenSettings(profile->settings());
    profile->installUrlSchemeHandler(LectrixScheme, new TLectrixSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new TLectrixRequestFilter(profile));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });

    InsertScript(profile, scriptName, scriptSource, QWebEngineScript::DocumentReady);
    return profile;
}

std::weak_ptr<QWebEngineProfile> &SharedProfile()
{
    static std::weak_ptr<QWebEngineProfile> profile;
    return profile;
}

} // namespace

void RegisterLectrixURLScheme()
{
    if (QWebEngineUrlScheme::schemeByName(LectrixScheme).name() == LectrixScheme)
        return;
    QWebEngineUrlScheme scheme(LectrixScheme);
    // Host syntax makes the scheme a standard one: "lectrix:foo.png" resolves against the page's URL.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

std::shared_ptr<QWebEngineProfile> AcquireWebProfile()
{
    std::shared_ptr<QWebEngineProfile> profile = SharedProfile().lock();
    if (!profile) {
        profile = std::shared_ptr<QWebEngineProfile>(MakeProfile(QStringLiteral("lectrix-view"), ViewScriptSource()));
        InsertScript(profile.get(), QStringLiteral("lectrix-connect"), ConnectScriptSource(),
                     QWebEngineScript::DocumentCreation);
        SharedProfile() = profile;
    }
    return profile;
}

std::shared_ptr<QWebEngineProfile> MakeScriptedWebProfile(const QString &scriptName, const QString &scriptSource)
{
    return std::shared_ptr<QWebEngineProfile>(MakeProfile(scriptName, scriptSource));
}

bool WebProfileExists()
{
    return !SharedProfile().expired();
}

QWebEngineView *MakeWebView(QWidget *holder)
{
    // The view draws its pages through a scene graph widget that comes with the first page; Qt composes the window for
    // such a widget (with OpenGL, where the scene graph draws with it) only when it finds one in the window as it makes
    // the window's native window. A scene graph widget of the same kind that never shows stands for it from the start.
    auto *standIn = new QQuickWidget(holder);
    standIn->setObjectName(QStringLiteral("WebViewComposition"));
    standIn->setGeometry(0, 0, 0, 0);
    standIn->hide();
    return new QWebEngineView(holder);
}

uint32_t NewPageViewId()
{
    static std::atomic<uint32_t> nextViewId{1};
    return nextViewId.fetch_add(1);
}

void TLXPageStore::Put(uint32_t viewId, uint64_t generation, QByteArray bytes)
{
    std::lock_guard lock(PageStoreLock);
    Pages[viewId] = TStoredPage{generation, std::move(bytes)};
}

bool TLXPageStore::Get(uint32_t viewId, uint64_t generation, QByteArray &bytes)
{
    std::lock_guard lock(PageStoreLock);
    const auto it = Pages.find(viewId);
    if (it == Pages.end() || it->second.Generation != generation)
        return false;
    bytes = it->second.Bytes;
    return true;
}

void TLXPageStore::Remove(uint32_t viewId, uint64_t generation)
{
    std::lock_guard lock(PageStoreLock);
    const auto it = Pages.find(viewId);
    if (it != Pages.end() && it->second.Generation == generation)
        Pages.erase(it);
}

int TLXPageStore::Count()
{
    std::lock_guard lock(PageStoreLock);
    return static_cast<int>(Pages.size());
}
