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
    explicit TImportProgressBuildAdapter(TFormImportProgress *Form) : FForm(Form) {}

    void Show() override;
    void Hide() override;
    void UpdatePass(const QString &S) override;
    void UpdateProg(const QString &S) override;
    void SetMeterBounds(int Min, int Max) override;
    void UpdateMeterPos(int Pos) override;
    void UpdateMeterPosAndProgCaption(int Pos, const QString &ProgText) override;

private:
    QPointer<TFormImportProgress> FForm;
};
