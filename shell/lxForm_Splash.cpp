// The splash window: our picture, the status line of the start-up steps, and the fade-out.
#include "shell/lxForm_Splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// The splash while it is the current one; a fading splash is no longer current but still alive until it ends.
QPointer<TFormSplashScreen> &Current()
{
    static QPointer<TFormSplashScreen> splash;
    return splash;
}

QPointer<TFormSplashScreen> &Fading()
{
    static QPointer<TFormSplashScreen> splash;
    return splash;
}

} // namespace

TFormSplashScreen::TFormSplashScreen(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormSplashScreen"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Lectrix"));
    // Painted while start-up keeps the event loop waiting, which would never take a cover away.
    SetWantCover(false);
    FLogo = new TFrameSplashLogo(this);
    setFixedSize(DesignWidth, DesignHeight);
    FLogo->setGeometry(rect());
    // The splash is a picture, not a control: it never takes the focus or a click.
    setEnabled(false);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FTimerFadeOut.setInterval(10);
    connect(&FTimerFadeOut, &QTimer::timeout, this, &TFormSplashScreen::FadeTick);
}

TFormSplashScreen::~TFormSplashScreen() = default;

void TFormSplashScreen::ScaleChanged(int m, int d)
{
    TovForm_Base::ScaleChanged(m, d);
    setFixedSize(FLogo->size());
}

void TFormSplashScreen::StartFadeOut()
{
    FFade.Init(255, 0, 500, etQuartEaseIn);
    setWindowOpacity(1.0);
    FTimerFadeOut.start();
}

void TFormSplashScreen::FadeTick()
{
    if (!FFade.Finished()) {
        setWindowOpacity(FFade.CurrentPosition() / 255.0);
        return;
    }
    FTimerFadeOut.stop();
    hide();
    deleteLater();
}

void SplashShow()
{
    if (Current())
        return;
    auto *splash = new TFormSplashScreen();
    Current() = splash;
    splash->Logo()->SetStatus(QStringLiteral("Initializing..."));
    splash->Logo()->LabelWebsite()->hide();
    splash->Logo()->LabelEmail()->hide();
    splash->show();
    splash->repaint();
}

bool SplashIsShowing()
{
    return !Current().isNull();
}

TFormSplashScreen *CurrentSplash()
{
    return Current().data();
}

void SplashRepaint()
{
    if (Current())
        Current()->repaint();
}

void SplashSetStatus(const QString &text)
{
    if (!Current())
        return;
    Current()->Logo()->SetStatus(text);
    Current()->Logo()->LabelStatus()->repaint();
    Current()->repaint();
}

void SplashHide()
{
    if (Current())
        Current()->hide();
}

void SplashFadeOut()
{
    TFormSplashScreen *splash = Current().data();
    if (!splash)
        return;
    Current() = nullptr;
    Fading() = splash;
    splash->StartFadeOut();
}

void SplashFree()
{
    delete Current().data();
    Current() = nullptr;
    delete Fading().data();
    Fading() = nullptr;
}
