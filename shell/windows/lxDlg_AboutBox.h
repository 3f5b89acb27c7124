// The about box: the logo frame with the version, the library version and the links to the copyright, support and
// update windows.
#pragma once

#include "uikit/ovFormBase.h"

#include <functional>

class QAction;
class TFrameSplashLogo;

// What the about box's links open; an unset entry hides its link.
struct TLXAboutBoxHooks
{
    std::function<void()> ShowCopyright;
    std::function<void()> ContactSupport;
    std::function<void()> OpenUpdateWebPage;
};

class TAboutDlg : public TovForm_Base
{
    Q_OBJECT

public:
    // fileVersion: the program's version text.
    TAboutDlg(const QString &fileVersion, TLXAboutBoxHooks hooks, QWidget *owner = nullptr);

    bool WantShadow() const override { return false; }

    TFrameSplashLogo *FrameSplashLogo1;
    QAction *ActionClose;

protected:
    void ScaleChanged(int m, int d) override;
    void showEvent(QShowEvent *event) override;

private:
    TLXAboutBoxHooks FHooks;
};
