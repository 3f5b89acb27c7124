// Start and end of the study tools.
#include "tools/study/StudyTools.h"

#include "contracts/lxIntf_EnglishStrongsIndexer.h"
#include "tools/study/lxDlg_RelatedVerseSearch.h"
#include "tools/study/lxForm_ESI.h"
#include "tools/study/lxForm_ListMarkupVerses.h"
#include "tools/study/lxForm_ParseVersesFromText.h"

// Registers the English-Strong's window with the contracts through a factory, and at the end frees
// the tool windows.
void InstallStudyTools()
{
    SetEnglishStrongsIndexerFactory([]() -> ILXEnglishStrongsIndexer * { return GetESIWindow(); });
}

void FreeStudyToolWindows()
{
    // The factory goes first, so nobody reaches GetESIWindow through it during the freeing.
    SetEnglishStrongsIndexerFactory({});
    FreeESIWindow();
    FreeRelatedVerseSearchForm();
    FreeParseVersesFromTextForm();
    TFormListMarkupVerses::FreeInstance();
}
