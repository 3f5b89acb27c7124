// Each top-level native window with a colormap of its own, through Qt's xcb connection.
#include "uikit/ovX11Colormaps.h"

#include "uikit/ovX11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// A new colormap of the window's visual, set on the window; 0 when the window cannot be read.
uint32_t GiveOwnColormap(uint32_t window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || window == 0)
        return 0;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return 0;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    const xcb_colormap_t colormap = xcb_generate_id(connection);
    xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, X11RootWindow(), visual);
    xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
    xcb_flush(connection);
    return colormap;
}

class TColormaps : public QObject
{
public:
    explicit TColormaps(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            const auto type = static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType();
            if (type == QPlatformSurfaceEvent::SurfaceCreated && window->isTopLevel()) {
                if (const uint32_t colormap = GiveOwnColormap(uint32_t(window->winId())))
                    FColormaps.insert(window, colormap);
            } else if (type == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
                // The native window goes right after, so freeing its colormap now takes nothing from it.
                if (const uint32_t colormap = FColormaps.take(window); colormap && X11Connection())
                    xcb_free_colormap(X11Connection(), colormap);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The colormap given to each native window that has one now.
    QHash<const QWindow *, uint32_t> FColormaps;
};

} // namespace

void GiveWindowsColormapsOfTheirOwn()
{
    static bool installed = false;
    if (installed || !X11Connection())
        return;
    installed = true;
    new TColormaps(qApp);
}
