// The "Update Available" prompt.
#include "shell/windows/lxDlg_AutoCheckUpdate.h"

#include "shell/windows/LXWindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormAutoCheckUpdatePrompt::TFormAutoCheckUpdatePrompt(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormAutoCheckUpdatePrompt"));
    setWindowFlags(Qt::Dialog);
    setWindowTitle(QStringLiteral("Update Available"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // The window takes the size its texts and buttons need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 16, 24, 16);
    auto *text =
        new QLabel(QStringLiteral("A newer version of Lectrix is available.\nNew versions of Lectrix may contain "
                                  "important fixes or new features."),
                   this);
    ButtonMoreInfo = new QPushButton(QStringLiteral("More information (Opens web page)"), this);
    ButtonLater = new QPushButton(QStringLiteral("Remind me later"), this);
    ButtonIgnore = new QPushButton(QStringLiteral("Ignore this update"), this);
    ButtonMoreInfo->setObjectName(QStringLiteral("ButtonMoreInfo"));
    ButtonLater->setObjectName(QStringLiteral("ButtonLater"));
    ButtonIgnore->setObjectName(QStringLiteral("ButtonIgnore"));
    ButtonMoreInfo->setDefault(true);
    layout->addWidget(text);
    layout->addSpacing(12);
    for (QPushButton *button : {ButtonMoreInfo, ButtonLater, ButtonIgnore}) {
        button->setMinimumHeight(30);
        layout->addWidget(button);
    }
    connect(ButtonMoreInfo, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(ButtonLater, &QPushButton::clicked, this, [this] { SetModalResult(mrClose); });
    connect(ButtonIgnore, &QPushButton::clicked, this, [this] { SetModalResult(mrIgnore); });
}

void TFormAutoCheckUpdatePrompt::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    FitWidthToButton(*this, *ButtonMoreInfo);
    CentreOnMainWindow(*this);
}

void TFormAutoCheckUpdatePrompt::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrClose);
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TFormAutoCheckUpdatePrompt::closeEvent(QCloseEvent *event)
{
    // Closing the window is "Remind me later".
    if (IsModalRunning() && ModalResult() == mrNone) {
        event->ignore();
        SetModalResult(mrClose);
        return;
    }
    TovForm_Base::closeEvent(event);
}
