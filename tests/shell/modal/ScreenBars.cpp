// The bars of a window on the screen, compared with what they paint.
#include "tests/shell/modal/ScreenBars.h"

#include "tests/shell/modal/XDesktop.h"
#include "tests/support/WaitUntil.h"
#include "uikit/lxCtrl_FlowBar.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QRegion>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

namespace {

// The share of a bar's pixels that must agree with its painting (a blinking caret or a hover may differ).
constexpr double ShownShare = 0.97;
constexpr int ResizeWaitMs = 10000;

bool IsBar(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QToolBar *>(widget) ||
           qobject_cast<const QStatusBar *>(widget) || qobject_cast<const TlxFlowBar *>(widget);
}

uint32_t NativeWindow(const QWidget &window)
{
    return uint32_t(window.windowHandle() ? window.windowHandle()->winId() : 0);
}

// Where a window lies on the screen with room for its frame, in the X server's pixels.
QRect OnScreen(const TXDesktop &desktop, const QWidget &window)
{
    const QSize size = window.size() * window.devicePixelRatio();
    return QRect(desktop.ToScreen(NativeWindow(window), QPoint()), size).adjusted(-30, -40, 30, 30);
}

// The share of the bar's uncovered pixels that the screen shows as the bar paints them; 1 when none is uncovered.
double Shown(const TXDesktop &desktop, QWidget &bar, const QList<const QWidget *> &over)
{
    const QWidget &window = *bar.window();
    const QImage painted = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = painted.devicePixelRatio();
    const QPoint origin =
        desktop.ToScreen(NativeWindow(window), (QPointF(bar.mapTo(&window, QPoint())) * ratio).toPoint());
    const QRect area(origin, painted.size());
    QRegion compared(area);
    for (const QWidget *other : over)
        if (other && other->isVisible())
            compared -= OnScreen(desktop, *other);
    // Hints and menus of the program lie over everything.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other->isVisible() && (other->windowType() == Qt::ToolTip || other->windowType() == Qt::Popup))
            compared -= OnScreen(desktop, *other);
    const QImage shown = desktop.Picture(area);
    if (shown.size() != painted.size())
        return 0;
    qint64 total = 0;
    qint64 same = 0;
    for (const QRect &rect : compared.translated(-origin))
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++total;
                same += painted.pixel(x, y) == shown.pixel(x, y);
            }
    return total == 0 ? 1 : double(same) / double(total);
}

} // namespace

namespace {

QList<QWidget *> BarsOf(QWidget &window)
{
    QList<QWidget *> bars;
    for (QWidget *widget : window.findChildren<QWidget *>())
        if (IsBar(widget) && widget->window() == &window && widget->isVisible() && !widget->size().isEmpty())
            bars.append(widget);
    return bars;
}

} // namespace

QString BarsNotShown(const TXDesktop &desktop, QWidget &window, const QList<const QWidget *> &over, int timeoutMs)
{
    const QList<QWidget *> bars = BarsOf(window);
    QStringList notShown;
    const auto check = [&] {
        notShown.clear();
        for (QWidget *bar : bars) {
            const double share = Shown(desktop, *bar, over);
            if (share < ShownShare)
                notShown << QStringLiteral("%1 %2 (%3% as painted)")
                                .arg(QString::fromLatin1(bar->metaObject()->className()), bar->objectName())
                                .arg(qRound(share * 100));
        }
        return notShown.isEmpty();
    };
    if (RunEventsUntil(check, timeoutMs))
        return {};
    return QStringLiteral("the screen does not show the bars of %1: %2")
        .arg(window.windowTitle(), notShown.join(QStringLiteral(", ")));
}

QString BarsNotShownAfterResizing(const TXDesktop &desktop, QWidget &window, const QList<const QWidget *> &over)
{
    const QSize size = window.size();
    const QSize larger = (size + QSize(60, 40)).boundedTo(window.maximumSize());
    if (BarsOf(window).isEmpty() || larger == size)
        return {};
    for (const QSize target : {larger, size}) {
        window.resize(target);
        if (!RunEventsUntil([&] { return window.size() == target; }, ResizeWaitMs))
            return QStringLiteral("%1 did not take the size %2x%3")
                .arg(window.windowTitle())
                .arg(target.width())
                .arg(target.height());
        if (QString failure = BarsNotShown(desktop, window, over); !failure.isEmpty())
            return failure + QStringLiteral(" after a resize");
    }
    return {};
}
