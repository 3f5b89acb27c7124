// The build progress window behind the platform's progress interface.
#include "uikit/lxBuildProgressAdapter.h"

void TImportProgressBuildAdapter::UpdatePass(const QString &S)
{
    if (FForm)
        FForm->UpdatePass(S);
}

void TImportProgressBuildAdapter::UpdateProg(const QString &S)
{
    if (FForm)
        FForm->UpdateProg(S);
}

void TImportProgressBuildAdapter::SetMeterBounds(int Min, int Max)
{
    if (FForm)
        FForm->SetMeterBounds(Min, Max);
}

void TImportProgressBuildAdapter::UpdateMeterPos(int Pos)
{
    if (FForm)
        FForm->UpdateMeterPos(Pos);
}

void TImportProgressBuildAdapter::UpdateMeterPosAndProgCaption(int Pos, const QString &ProgText)
{
    if (FForm)
        FForm->UpdateMeterPosAndProgCaption(Pos, ProgText);
}
