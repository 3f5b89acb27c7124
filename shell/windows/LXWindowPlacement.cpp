// Placing the small windows.
#include "shell/windows/LXWindowPlacement.h"

#include "contracts/lxIntf_MainForm.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

void CentreOnMainWindow(QWidget &window)
{
    const auto *main = dynamic_cast<const QWidget *>(MainFormIntf);
    QRect area;
    if (main && main->isVisible())
        area = main->frameGeometry();
    else if (const QScreen *screen = window.screen())
        area = screen->availableGeometry();
    if (area.isValid())
        window.move(area.center() - QPoint(window.frameGeometry().width() / 2, window.frameGeometry().height() / 2));
}

void FitWidthToButton(QWidget &window, const QWidget &button)
{
    if (QLayout *layout = window.layout())
        layout->activate();
    const int width = 2 * button.x() + button.width();
    if (width > 0 && width != window.width() && window.layout()->sizeConstraint() != QLayout::SetFixedSize)
        window.resize(width, window.height());
}
