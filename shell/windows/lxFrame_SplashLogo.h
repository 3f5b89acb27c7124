// The logo frame: shown by the splash window during the start-up and by the about box.
#pragma once

#include "uikit/ovDPIAwareFrameBase.h"

#include <QImage>
#include <QString>

#include <memory>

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
    // "Additional Copyright Information...", "Email Support..." and "Check for Updates" were clicked; the about box
    // opens their windows.
    void CopyrightClicked();
    void EmailClicked();
    void UpdateClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *AddLabel(const QString &text, Qt::Alignment alignment, int pointSize);
    QLabel *AddLink(const QString &text);
    void LayOut();
    void ShowStatus();
    // The picture at the frame's size and scale, drawn again only when they change: the splash repaints at every
    // start-up step, and drawing the picture costs more than the rest of the start-up's painting together.
    const QImage &Picture();

    std::unique_ptr<QSvgRenderer> FPicture;
    QImage FPictureImage;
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
