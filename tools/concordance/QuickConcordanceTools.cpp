// Start and end of the quick concordance.
#include "tools/concordance/QuickConcordanceTools.h"

#include "contracts/lxIntf_QuickConcordance.h"
#include "panels/lxConcordanceParts.h"
#include "tools/concordance/lxForm_QuickConcordance.h"

// Connects the quick concordance to the rest of the program at start and takes it away at the end,
// factory first and window second.
void InstallQuickConcordance()
{
    InstallConcordanceParts();
    SetQuickConcordanceFactory([]() -> ILXQuickConcordance * { return GetQuickConcordanceWindow(); });
}

void FreeQuickConcordance()
{
    SetQuickConcordanceFactory({});
    FreeQuickConcordanceWindow();
}
