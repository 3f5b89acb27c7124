// The splash window of the start-up; its logo frame (shell/windows) is the about box's too.
#pragma once

#include "shell/windows/LXVersionInfo.h"
#include "shell/windows/lxFrame_SplashLogo.h"
#include "uikit/ovEasing.h"
#include "uikit/ovFormBase.h"

#include <QString>
#include <QTimer>

// The borderless start-up window: always on top, centred on the primary screen, never taking input.
class TFormSplashScreen : public TovForm_Base
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 500;

    explicit TFormSplashScreen(QWidget *owner = nullptr);
    ~TFormSplashScreen() override;

    TFrameSplashLogo *Logo() const { return FLogo; }
    bool WantShadow() const override { return false; }
    // Fades the window out over 500 ms, then hides and deletes it.
    void StartFadeOut();
    bool Fading() const { return FTimerFadeOut.isActive(); }

protected:
    void ScaleChanged(int m, int d) override;

private:
    void FadeTick();

    TFrameSplashLogo *FLogo = nullptr;
    QTimer FTimerFadeOut;
    TLXEasedProgress FFade;
};

// The splash of the running start-up. Every procedure but SplashShow does nothing while no splash is showing.
void SplashShow();
bool SplashIsShowing();
void SplashRepaint();
void SplashSetStatus(const QString &text);
// Hides the splash without releasing it, so that a message box can be seen.
void SplashHide();
// Starts the fade-out; from then on no splash is showing.
void SplashFadeOut();
// The current splash window (null when none is showing).
TFormSplashScreen *CurrentSplash();
// Deletes a splash that is still showing or fading (the end of the program).
void SplashFree();
