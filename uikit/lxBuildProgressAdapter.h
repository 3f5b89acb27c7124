// Lets a module build, which knows only the platform's progress interface, report to the build progress window.
#pragma once

#include "platform/LXBuildProgress.h"
#include "uikit/lxDlg_ImportProgress.h"

#include <QPointer>

// Passes every report on to the window; reports after the window is gone are dropped.
class TImportProgressBuildAdapter : public ILXBuildProgress
{
public:
    explicit TImportProgressBuildAdapter(TFormImportProgress *Form) : FForm(Form) {}

    void UpdatePass(const QString &S) override;
    void UpdateProg(const QString &S) override;
    void SetMeterBounds(int Min, int Max) override;
    void UpdateMeterPos(int Pos) override;
    void UpdateMeterPosAndProgCaption(int Pos, const QString &ProgText) override;

private:
    QPointer<TFormImportProgress> FForm;
};
