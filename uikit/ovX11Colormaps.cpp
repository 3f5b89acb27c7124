// Each top-level native window with a colormap of its own, through Qt's xcb connection.
#include "uikit/ovX11Colormaps.h"

#include "uikit/ovX11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPlatformSurfaceEvent>
#include <QWidget>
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

void FreeColormap(uint32_t colormap)
{
    if (colormap && X11Connection())
        xcb_free_colormap(X11Connection(), colormap);
}

class TColormaps : public QObject
{
public:
    explicit TColormaps(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::PlatformSurface:
            if (watched->isWindowType())
                SurfaceEvent(*static_cast<QWindow *>(watched), *static_cast<QPlatformSurfaceEvent *>(event));
            break;
        case QEvent::WinIdChange:
        case QEvent::Expose:
            // Qt's xcb plugin makes a top-level's X window anew, with no surface event, when its stay-on-top flag
            // changed (at its next show): a widget may hear of the new window, and the window is exposed on it.
            if (watched->isWindowType())
                Give(*static_cast<QWindow *>(watched));
            else if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
                if (QWindow *window = static_cast<QWidget *>(watched)->windowHandle())
                    Give(*window);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct TGiven
    {
        uint32_t Window = 0;
        uint32_t Colormap = 0;
    };

    void SurfaceEvent(QWindow &window, const QPlatformSurfaceEvent &event)
    {
        if (event.surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
            Give(window);
        // The native window goes right after, so freeing its colormap now takes nothing from it.
        else if (event.surfaceEventType() == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            FreeColormap(FGiven.take(&window).Colormap);
    }

    // Gives the top-level window's X window a colormap of its own, unless it has one; the colormap of an X window that
    // went before is freed.
    void Give(QWindow &window)
    {
        if (!window.isTopLevel() || !window.handle())
            return;
        const auto xWindow = uint32_t(window.winId());
        const TGiven before = FGiven.value(&window);
        if (before.Window == xWindow)
            return;
        FreeColormap(before.Colormap);
        FGiven.remove(&window);
        if (const uint32_t colormap = GiveOwnColormap(xWindow))
            FGiven.insert(&window, {xWindow, colormap});
    }

    // The X window and the colormap given to it, of each native window that has one now.
    QHash<const QWindow *, TGiven> FGiven;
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
