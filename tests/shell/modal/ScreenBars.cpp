// The bars of a window on the screen, compared with what they paint.
#include "tests/shell/modal/ScreenBars.h"

#include "tests/shell/modal/XDesktop.h"
#include "tests/support/WaitUntil.h"
#include "uikit/lxCtrl_FlowBar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QRegion>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>

namespace {

// The share of a bar's pixels that must agree with its painting (a blinking caret or a hover may differ).
constexpr double ShownShare = 0.97;
// Colours this close in every channel agree: at a fractional scale the screen draws a text a fraction of a pixel away
// from where a picture of the bar alone has it. Black differs more from the dark mode's bars.
constexpr int ColourTolerance = 48;
constexpr int ResizeWaitMs = 10000;

bool Agree(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= ColourTolerance && std::abs(qGreen(a) - qGreen(b)) <= ColourTolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= ColourTolerance;
}

// The painted colour is on the screen at the place or a pixel beside it: at a fractional scale each control of a bar
// may lie a pixel off the place it has in a picture of the bar alone.
bool ShownNear(QRgb painted, const QImage &shown, QPoint place)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Agree(painted, shown.pixel(place.x() + dx, place.y() + dy)))
                return true;
    return false;
}

bool IsBar(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QToolBar *>(widget) ||
           qobject_cast<const QStatusBar *>(widget) || qobject_cast<const TlxFlowBar *>(widget);
}

// Where a window lies on the screen with room for its frame, in the X server's pixels.
QRect WithFrame(const TXDesktop &desktop, const QWidget &window)
{
    return desktop.OnScreen(window).adjusted(-30, -40, 30, 30);
}

// The share of the bar's uncovered pixels that the screen shows as the bar paints them; 1 when none is uncovered.
double Shown(const TXDesktop &desktop, QWidget &bar, const QList<const QWidget *> &over)
{
    const QImage painted = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = desktop.ToScreen(*bar.window(), bar.mapTo(bar.window(), QPoint()));
    // The part on the screen, read a pixel wider all round (ShownNear).
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect onScreen(QPoint(), screen->size() * screen->devicePixelRatio());
    const QRect area = QRect(origin, painted.size()).intersected(onScreen.adjusted(1, 1, -1, -1));
    if (area.isEmpty())
        return 1;
    const QImage shown = desktop.Picture(area.adjusted(-1, -1, 1, 1));
    if (shown.size() != area.size() + QSize(2, 2))
        return 0;
    QRegion compared(area);
    for (const QWidget *other : over)
        if (other && other->isVisible())
            compared -= WithFrame(desktop, *other);
    // Hints and menus of the program lie over everything.
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other->isVisible() && (other->windowType() == Qt::ToolTip || other->windowType() == Qt::Popup))
            compared -= WithFrame(desktop, *other);
    qint64 total = 0;
    qint64 same = 0;
    for (const QRect &rect : compared)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                ++total;
                same += ShownNear(painted.pixel(x - origin.x(), y - origin.y()), shown,
                                  QPoint(x - area.left() + 1, y - area.top() + 1));
            }
    return total == 0 ? 1 : double(same) / double(total);
}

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
