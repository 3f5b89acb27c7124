// The update reminder window.
#include "shell/windows/lxDlg_CheckUpdate.h"

#include "shell/windows/LXWindowPlacement.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFormCheckUpdateReminder::TFormCheckUpdateReminder(QWidget *owner) : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("FormCheckUpdateReminder"));
    // A dialog border without system menu or close box: the user answers with a button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Lectrix: Check for Updates"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    // The window takes the size its texts and buttons need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 16, 24, 16);
    auto *text =
        new QLabel(QStringLiteral("Would you like to check for updates to Lectrix?\n\nIf you click Yes, your web "
                                  "browser will open and access the Lectrix web site to see if a newer version "
                                  "of Lectrix is available."),
                   this);
    text->setWordWrap(true);
    ButtonYes = new QPushButton(QStringLiteral("Yes, check for updates now."), this);
    ButtonYes->setObjectName(QStringLiteral("ButtonYes"));
    QFont bold = ButtonYes->font();
    bold.setBold(true);
    ButtonYes->setFont(bold);
    ButtonYes->setMinimumHeight(34);
    ButtonNoRemindLater = new QPushButton(QStringLiteral("No, remind me again in X days."), this);
    ButtonNoRemindLater->setObjectName(QStringLiteral("ButtonNoRemindLater"));
    ButtonNoRemindLater->setMinimumHeight(34);
    auto *hints =
        new QLabel(QStringLiteral("You can adjust the reminder interval by selecting\nFile menu > Preferences > "
                                  "Misc. Options.\n\nYou can check for updates any time by selecting\nHelp menu "
                                  "> Check for Updates."),
                   this);
    hints->setAlignment(Qt::AlignCenter);
    LabelNever = new QLabel(QStringLiteral("No, never remind me to check for updates."), this);
    LabelNever->setObjectName(QStringLiteral("LabelNever"));
    LabelNever->setAlignment(Qt::AlignCenter);
    QFont underlined = LabelNever->font();
    underlined.setUnderline(true);
    LabelNever->setFont(underlined);
    LabelNever->setForegroundRole(QPalette::Highlight);
    LabelNever->setCursor(Qt::PointingHandCursor);
    LabelNever->installEventFilter(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addWidget(ButtonYes);
    layout->addWidget(ButtonNoRemindLater);
    layout->addSpacing(12);
    layout->addWidget(hints);
    layout->addWidget(LabelNever);
    connect(ButtonYes, &QPushButton::clicked, this, [this] { SetModalResult(mrYes); });
    connect(ButtonNoRemindLater, &QPushButton::clicked, this, [this] { SetModalResult(mrNo); });
}

void TFormCheckUpdateReminder::SetIntervalDays(int days)
{
    ButtonNoRemindLater->setText(QStringLiteral("No, remind me again in %1 days.").arg(days));
}

void TFormCheckUpdateReminder::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    FitWidthToButton(*this, *ButtonYes);
    CentreOnMainWindow(*this);
}

void TFormCheckUpdateReminder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrNo);
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TFormCheckUpdateReminder::closeEvent(QCloseEvent *event)
{
    // Closing the window (there is no close box, but the desktop may) is "remind me later", never "never".
    if (IsModalRunning() && ModalResult() == mrNone) {
        event->ignore();
        SetModalResult(mrNo);
        return;
    }
    TovForm_Base::closeEvent(event);
}

bool TFormCheckUpdateReminder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelNever && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        SetModalResult(mrCancel);
        return true;
    }
    return TovForm_Base::eventFilter(watched, event);
}
