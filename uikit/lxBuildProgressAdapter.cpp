// The build progress window behind the platform's progress interface.
#include "uikit/lxBuildProgressAdapter.h"

// Forwards each progress call unchanged to the form, so the form's own code decides when to
// repaint. FForm is a QPointer and turns null when the form is deleted, which is why every method
// tests it before the call instead of once at construction.
void TImportProgressBuildAdapter::Show()
{
    if (FForm)
        FForm->show();
}

void TImportProgressBuildAdapter::Hide()
{
    if (FForm)
        FForm->hide();
}

void TImportProgressBuildAdapter::UpdatePass(const QString &s)
{
    if (FForm)
        FForm->UpdatePass(s);
}

void TImportProgressBuildAdapter::UpdateProg(const QString &s)
{
    if (FForm)
        FForm->UpdateProg(s);
}

void TImportProgressBuildAdapter::SetMeterBounds(int min, int max)
{
    if (FForm)
        FForm->SetMeterBounds(min, max);
}

void TImportProgressBuildAdapter::UpdateMeterPos(int pos)
{
    if (FForm)
        FForm->UpdateMeterPos(pos);
}

void TImportProgressBuildAdapter::UpdateMeterPosAndProgCaption(int pos, const QString &progText)
{
    if (FForm)
        FForm->UpdateMeterPosAndProgCaption(pos, progText);
}
