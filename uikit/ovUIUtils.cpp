// Screen-keeping for windows and rectangles, over QScreen's geometries.
#include "uikit/ovUIUtils.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace {
// Distance from a point to a rectangle (0 inside), squared.
long long DistanceSquared(const QRect &rect, const QPoint &point)
{
    const long long dx = std::max({rect.left() - point.x(), 0, point.x() - rect.right()});
    const long long dy = std::max({rect.top() - point.y(), 0, point.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

long long RectDistanceSquared(const QRect &a, const QRect &b)
{
    const long long dx = std::max({a.left() - b.right(), 0, b.left() - a.right()});
    const long long dy = std::max({a.top() - b.bottom(), 0, b.top() - a.bottom()});
    return dx * dx + dy * dy;
}

// Shifts rect into area in the order right, bottom, left, top (areas use exclusive right and bottom edges);
// True when it moved.
bool ShiftInto(QRect &rect, const QRect &area)
{
    bool moved = false;
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    if (rect.x() + rect.width() > areaRight) {
        rect.moveLeft(areaRight - rect.width());
        moved = true;
    }
    if (rect.y() + rect.height() > areaBottom) {
        rect.moveTop(areaBottom - rect.height());
        moved = true;
    }
    if (rect.x() < area.x()) {
        rect.moveLeft(area.x());
        moved = true;
    }
    if (rect.y() < area.y()) {
        rect.moveTop(area.y());
        moved = true;
    }
    return moved;
}

void ForceFormInto(QWidget *form, const QRect &area)
{
    if (form == nullptr || form->isMaximized()) {
        return;
    }
    QRect frame = form->frameGeometry();
    if (!ShiftInto(frame, area)) {
        return;
    }
    form->move(frame.topLeft());
    // A title bar above its monitor cannot be grabbed: then the window goes to that monitor's corner.
    if (QScreen *screen = ScreenNearestTo(form->frameGeometry())) {
        if (form->frameGeometry().top() < screen->geometry().top()) {
            form->move(screen->geometry().topLeft());
        }
    }
}
} // namespace

int DesktopPixelsPerInch(const QScreen *screen)
{
    return screen ? qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : 96;
}

QScreen *ScreenNearestTo(const QPoint &point)
{
    QScreen *nearest = QGuiApplication::primaryScreen();
    long long best = LLONG_MAX;
    for (QScreen *screen : QGuiApplication::screens()) {
        const long long distance = DistanceSquared(screen->geometry(), point);
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

QScreen *ScreenNearestTo(const QRect &rect)
{
    QScreen *nearest = QGuiApplication::primaryScreen();
    long long bestArea = 0;
    long long bestDistance = LLONG_MAX;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const long long area = common.isEmpty() ? 0 : 1LL * common.width() * common.height();
        const long long distance = RectDistanceSquared(screen->geometry(), rect);
        if (area > bestArea || (bestArea == 0 && area == 0 && distance < bestDistance)) {
            bestArea = area;
            bestDistance = distance;
            nearest = screen;
        }
    }
    return nearest;
}

bool ForceRectOnMonitor(QRect &rect, bool byTopLeft)
{
    QScreen *screen = byTopLeft ? ScreenNearestTo(rect.topLeft()) : ScreenNearestTo(rect);
    if (screen == nullptr) {
        return false;
    }
    const QRect area = screen->availableGeometry();
    const bool moved = ShiftInto(rect, area);
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    if (rect.y() + rect.height() > areaBottom) {
        rect.setHeight(areaBottom - 1 - rect.y());
    }
    if (rect.x() + rect.width() > areaRight) {
        rect.setWidth(areaRight - 1 - rect.x());
    }
    return moved;
}

void ForceFormOnMonitor(QWidget *form)
{
    if (form == nullptr) {
        return;
    }
    if (QScreen *screen = ScreenNearestTo(form->frameGeometry())) {
        ForceFormInto(form, screen->availableGeometry());
    }
}

void ForceFormOnDesktop(QWidget *form)
{
    if (form == nullptr) {
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        ForceFormInto(form, screen->virtualGeometry());
    }
}

void CentreFormOn(QWidget &form, const QWidget *reference)
{
    QRect area;
    if (reference && reference->isVisible())
        area = reference->isWindow() ? reference->frameGeometry()
                                     : QRect(reference->mapToGlobal(QPoint(0, 0)), reference->size());
    else if (const QScreen *screen = reference ? reference->screen() : form.screen())
        area = screen->availableGeometry();
    if (!area.isValid())
        return;
    QRect frame = form.frameGeometry();
    frame.moveCenter(area.center());
    form.move(frame.topLeft());
    ForceFormOnMonitor(&form);
}

void GrowToFitContent(QWidget *form)
{
    QLayout *layout = form ? form->layout() : nullptr;
    if (!layout)
        return;
    // Texts just changed have asked for a new layout: it is done now, so that their new heights count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout->activate();
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(form->width()) : layout->totalMinimumSize().height();
    if (needed > form->height())
        form->resize(form->width(), needed);
}
