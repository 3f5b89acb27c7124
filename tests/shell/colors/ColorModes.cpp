// Switching the colour mode as the user does, and measuring pictures.
#include "tests/shell/colors/ColorModes.h"

#include "shell/lxForm_Main.h"
#include "tests/support/WaitUntil.h"
#include "uikit/ovFormBase.h"
#include "uikit/ovIndicatorStyle.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

#include <algorithm>

bool SwitchColorMode(TMain *main, TLXColorProfileStyle style)
{
    QSignalSpy applied(main, &TMain::ColorModeApplied);
    main->Action(style == cpsDark ? QStringLiteral("ActionSetColorModeDark")
                                  : QStringLiteral("ActionSetColorModeLight"))
        ->trigger();
    if (!applied.wait(30000) || CurrentColorStyle != style)
        return false;
    // The application hands the new palette to its windows through posted events.
    QCoreApplication::sendPostedEvents();
    return true;
}

QString ModeName(TLXColorProfileStyle style)
{
    return style == cpsDark ? QStringLiteral("dark") : QStringLiteral("light");
}

QColor CommonColor(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    return QColor::fromRgb(common);
}

double StrongestContrast(const QImage &image, const QRect &area, const QColor &background)
{
    double strongest = 1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, ContrastRatio(QColor::fromRgb(image.pixel(x, y)), background));
    return strongest;
}

QImage WidgetPicture(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

namespace {

bool IsProgramWindow(QWidget *widget, TMain *main)
{
    if (!widget || widget == main || !widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) &&
           (qobject_cast<TovForm_Base *>(widget) || qobject_cast<QDialog *>(widget));
}

} // namespace

TShownWindows::TShownWindows(TMain *main, std::function<void(QWidget &window)> handler, const char *onlyClass)
    : FMain(main), FHandler(std::move(handler)), FOnlyClass(onlyClass)
{
    qApp->installEventFilter(this);
}

TShownWindows::~TShownWindows()
{
    qApp->removeEventFilter(this);
}

int TShownWindows::Run(const std::function<void()> &open)
{
    FSeen.clear();
    FHandled = 0;
    open();
    RunEventsUntil([this] { return FQueued == 0 && FBusy == 0; }, 60000);
    return FHandled;
}

void TShownWindows::Close(QWidget &window)
{
    if (auto *form = qobject_cast<TovForm_Base *>(&window); form && form->IsModalRunning())
        form->SetModalResult(mrCancel);
    else if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->reject();
    else
        window.close();
}

bool TShownWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    if (!IsProgramWindow(widget, FMain) || (FOnlyClass && !widget->inherits(FOnlyClass)))
        return QObject::eventFilter(watched, event);
    const bool again = FSeen.contains(widget);
    FSeen.append(widget);
    ++FQueued;
    QPointer<QWidget> window(widget);
    QMetaObject::invokeMethod(
        this,
        [this, window, again] {
            --FQueued;
            if (!window || !window->isVisible())
                return;
            if (!again) {
                ++FBusy;
                ++FHandled;
                FHandler(*window);
                --FBusy;
            }
            if (window && window->isVisible())
                Close(*window);
        },
        Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}
