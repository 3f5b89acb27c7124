// The entry point of the "Module in Module Sets" dialog.
#include "panels/lxIntf_ModuleRefSetList.h"

#include "panels/lxDlg_ModuleRefSetList.h"

#include <QApplication>

void ShowModuleRefSetList(TLXModuleRef module, bool showConfigureSets)
{
    TFormModuleRefSetList dialog(QApplication::activeWindow());
    dialog.Execute(module, showConfigureSets);
}
