// Placing the tool windows over the main window.
#include "contracts/ToolWindowPlacement.h"

#include "contracts/lxIntf_MainForm.h"
#include "uikit/ovFormState.h"
#include "uikit/ovUIUtils.h"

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
    if (!area.isValid())
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(area.center());
    window.move(frame.topLeft());
    ForceFormOnMonitor(&window);
}

void PlaceToolWindow(QWidget &window, const TRzRegIniFile *store, const QString &section)
{
    if (TovFormState::Restore(&window, store, section))
        ForceFormOnMonitor(&window);
    else
        CentreOnMainWindow(window);
}
