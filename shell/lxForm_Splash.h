// The splash window of the start-up and the logo frame that the about box shows too.
#pragma once

#include "uikit/ovDPIAwareFrameBase.h"
#include "uikit/ovEasing.h"
#include "uikit/ovFormBase.h"

#include <QString>
#include <QTimer>

class QLabel;
class QSvgRenderer;

// The logo: our picture drawn at the frame's size (sharp at every scale), the status line, the version and the credits.
class TFrameSplashLogo : public TovDPIAwareFrame_Base
{
    Q_OBJECT

public:
    explicit TFrameSplashLogo(QWidget *owner = nullptr);
    ~TFrameSplashLogo() override;

    // Shortened in the middle when it does not fit (long folder paths keep both ends).
    void SetStatus(const QString &text);
    QString Status() const { return FStatus; }
    QLabel *LabelStatus() const { return FLabelStatus; }
    QLabel *LabelVersion() const { return FLabelVersion; }
    QLabel *LabelLibraryVersion() const { return FLabelLibraryVersion; }
    QLabel *LabelWebsite() const { return FLabelWebsite; }
    QLabel *LabelEmail() const { return FLabelEmail; }
    QLabel *LabelUpdateLink() const { return FLabelUpdateLink; }
    QLabel *LabelCopyright() const { return FLabelCopyright; }

Q_SIGNALS:
    // "Additional Copyright Information..." and "Email Support..." were clicked; the about box opens its windows.
    void CopyrightClicked();
    void EmailClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *AddLabel(const QString &text, Qt::Alignment alignment, int pointSize);
    QLabel *AddLink(const QString &text);
    void LayOut();
    void ShowStatus();

    std::unique_ptr<QSvgRenderer> FPicture;
    QString FStatus;
    QLabel *FLabelStatus = nullptr;
    QLabel *FLabelVersion = nullptr;
    QLabel *FLabelLibraryVersion = nullptr;
    QLabel *FLabelCredit = nullptr;
    QLabel *FLabelCopy = nullptr;
    QLabel *FLabelAddress = nullptr;
    QLabel *FLabelWebsite = nullptr;
    QLabel *FLabelEmail = nullptr;
    QLabel *FLabelUpdateLink = nullptr;
    QLabel *FLabelCopyright = nullptr;
};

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

// The program's version text ("0.1").
QString ProgramFileVersion();
