// The global of the main window's interface.
#include "contracts/lxIntf_MainForm.h"

ILXMain *MainFormIntf = nullptr;
