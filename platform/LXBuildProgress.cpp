// The program's build progress window as the lower layers reach it.
#include "platform/LXBuildProgress.h"

#include "platform/LXThread.h"

ILXBuildProgressWindow *BuildProgressWindow = nullptr;

ILXBuildProgressWindow *BuildProgressWindowForThisThread()
{
    if (!OnMainThread())
        return nullptr;
    return BuildProgressWindow;
}

TBuildProgressShown::TBuildProgressShown() : FWindow(BuildProgressWindowForThisThread())
{
    if (FWindow)
        FWindow->Show();
}

TBuildProgressShown::~TBuildProgressShown()
{
    if (FWindow)
        FWindow->Hide();
}
