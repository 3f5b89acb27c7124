// The web engine as every resource view uses it: the "lectrix" scheme, the one shared browser profile (off the
// record, hardened, with our scheme handler, request filter and page script), and the store of served pages.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// Registers the "lectrix" scheme (secure, local, with local access so that pages load their images and styles).
// Every program that shows a resource view calls it first in main, before the application object exists.
void RegisterLectrixURLScheme();

// The shared profile: made on the first request, deleted when the last holder lets go (after the last page that
// used it). Main thread only.
std::shared_ptr<QWebEngineProfile> AcquireWebProfile();
// A profile of its own for views that inject another script than the resource views (the entry editor): hardened
// like the shared one, with the same scheme handler and request filter; scriptSource runs in the application world
// of every page. Main thread only.
std::shared_ptr<QWebEngineProfile> MakeScriptedWebProfile(const QString &scriptName, const QString &scriptSource);
// Whether the shared profile exists now.
bool WebProfileExists();

// A web view in holder. The window that holds it composes its widgets with OpenGL from its first native window on, as
// the view's page needs: without that, Qt makes the window's native window anew when the first page comes, while the
// window shows.
QWebEngineView *MakeWebView(QWidget *holder);

// A name for a new view's pages, never given before in this process (resource views and hidden printing views).
uint32_t NewPageViewId();

// The documents of the views, served by the scheme handler: one current page per view. Any thread.
class TLXPageStore
{
public:
    TLXPageStore() = delete;
    // Replaces the view's page.
    static void Put(uint32_t viewId, uint64_t generation, QByteArray bytes);
    // The page when it is the view's current one.
    static bool Get(uint32_t viewId, uint64_t generation, QByteArray &bytes);
    // Drops the view's page when it is still that generation's.
    static void Remove(uint32_t viewId, uint64_t generation);
    // The number of views with a stored page.
    static int Count();
};
