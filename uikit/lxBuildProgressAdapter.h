// Lets a module build, which knows only the platform's progress interface, report to the build progress window.
#pragma once

#include "platform/LXBuildProgress.h"
#include "uikit/lxDlg_ImportProgress.h"

#include <QPointer>

// Passes every report on to the window; reports after the window is gone are dropped. Installed as the platform's
// BuildProgressWindow, it is the window that user-module rebuilds show and hide.
class TImportProgressBuildAdapter : public ILXBuildProgressWindow
{
public:
    explicit TImportProgressBuildAdapter(TFormImportProgress *form) : FForm(form) {}

    void Show() override;
    void Hide() override;
    void UpdatePass(const QString &s) override;
    void UpdateProg(const QString &s) override;
    void SetMeterBounds(int min, int max) override;
    void UpdateMeterPos(int pos) override;
    void UpdateMeterPosAndProgCaption(int pos, const QString &progText) override;

private:
    QPointer<TFormImportProgress> FForm;
};
