// The program's hints: rich-text tool tips that stay up while a modifier key is pressed and close on any other key.
#include "uikit/LXHTMLHintWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QToolTip>

namespace {

struct TInstalledFilter
{
    int Count = 0;
    QPointer<TLXHTMLHintWindow> Filter;
};

TInstalledFilter &Installation()
{
    static TInstalledFilter installation;
    return installation;
}

// QToolTip::hideText only starts a fade-out timer; the tip window (Qt's QTipLabel) is closed at once instead.
void CloseShownHint()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits("QTipLabel"))
            window->close();
    }
}

} // namespace

void TLXHTMLHintWindow::Install()
{
    TInstalledFilter &installation = Installation();
    if (installation.Count++ > 0)
        return;
    installation.Filter = new TLXHTMLHintWindow(qApp);
    qApp->installEventFilter(installation.Filter);
}

void TLXHTMLHintWindow::Remove()
{
    TInstalledFilter &installation = Installation();
    if (installation.Count == 0 || --installation.Count > 0)
        return;
    delete installation.Filter;
}

bool TLXHTMLHintWindow::Installed()
{
    return Installation().Count > 0;
}

void TLXHTMLHintWindow::CloseHint()
{
    CloseShownHint();
}

bool TLXHTMLHintWindow::KeyClosesHint(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return false;
    default:
        return true;
    }
}

bool TLXHTMLHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && QToolTip::isVisible() &&
        KeyClosesHint(static_cast<QKeyEvent *>(event)->key()))
        CloseShownHint();
    return QObject::eventFilter(watched, event);
}
