// The program's build progress window as the lower layers reach it.
#include "platform/LXBuildProgress.h"

#include <QCoreApplication>
#include <QThread>

ILXBuildProgressWindow *BuildProgressWindow = nullptr;

ILXBuildProgressWindow *BuildProgressWindowForThisThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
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
