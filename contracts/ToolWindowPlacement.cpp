// Placing the tool windows over the main window.
#include "contracts/ToolWindowPlacement.h"

#include "contracts/lxIntf_MainForm.h"
#include "uikit/ovFormState.h"
#include "uikit/ovUIUtils.h"

#include <QWidget>

void CentreOnMainWindow(QWidget &window)
{
    // ILXMain is no QWidget, so the cast goes across to the widget side of the object; a null
    // MainFormIntf stays null and the window's own screen is used.
    CentreFormOn(window, dynamic_cast<const QWidget *>(MainFormIntf));
}

void PlaceToolWindow(QWidget &window, const TRzRegIniFile *store, const QString &section)
{
    // Only a restored place can lie off every screen.
    if (TovFormState::Restore(&window, store, section))
        ForceFormOnMonitor(&window);
    else
        CentreOnMainWindow(window);
}
