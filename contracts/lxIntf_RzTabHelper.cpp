// The global of the tab-painting interface.
#include "contracts/lxIntf_RzTabHelper.h"

ILXRzTabHelper *RzTabHelperIntf = nullptr;
