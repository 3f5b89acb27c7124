// The style repairs: a style layer for scroll bars, and a palette watcher that picks palette-following dialogs.
#include "uikit/LXStyleFixes.h"

#include "uikit/ovIndicatorStyle.h"
#include "uikit/ovScrollbarStyleHookFixed.h"
#include "uikit/ovStyleSupport.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Follows palette changes: native dialogs are kept only while the palette is light (the desktop's own look).
class TDialogPaletteWatcher : public QObject
{
public:
    explicit TDialogPaletteWatcher(QObject *parent) : QObject(parent) { Update(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
            Update();
        }
        return QObject::eventFilter(watched, event);
    }

    static void Update() { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, IsDarkTheme()); }
};

struct TInstalledFixes
{
    int Count = 0;
    QString PreviousStyleName;
    bool PreviousNoNativeDialogs = false;
    QPointer<TDialogPaletteWatcher> Watcher;
};

TInstalledFixes &Fixes()
{
    static TInstalledFixes fixes;
    return fixes;
}

} // namespace

void InstallStyleFixes()
{
    TInstalledFixes &fixes = Fixes();
    if (fixes.Count++ > 0) {
        return;
    }
    fixes.PreviousStyleName = InnermostStyle(QApplication::style())->name();
    fixes.PreviousNoNativeDialogs = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    // The style in use, with the layers it already has, becomes the base: the layer takes it over, so the application
    // does not delete it.
    QApplication::setStyle(new TovScrollingStyleHook(QApplication::style()));
    fixes.Watcher = new TDialogPaletteWatcher(qApp);
    qApp->installEventFilter(fixes.Watcher);
}

void RemoveStyleFixes()
{
    TInstalledFixes &fixes = Fixes();
    if (fixes.Count == 0 || --fixes.Count > 0) {
        return;
    }
    delete fixes.Watcher;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, fixes.PreviousNoNativeDialogs);
    if (QStyle *previous = QStyleFactory::create(fixes.PreviousStyleName)) {
        QApplication::setStyle(previous);
    }
}

bool StyleFixesInstalled()
{
    return Fixes().Count > 0;
}
