// The update reminder window.
#include "shell/windows/lxDlg_CheckUpdate.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

// The base receives mrNo, the result of the remind-later button, so leaving the window without an
// answer keeps the reminders coming.
TFormCheckUpdateReminder::TFormCheckUpdateReminder(QWidget *owner) : TUpdatePromptForm(owner, mrNo)
{
    setObjectName(QStringLiteral("FormCheckUpdateReminder"));
    // A dialog border without system menu or close box: the user answers with a button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Lectrix: Check for Updates"));
    QVBoxLayout *layout = PromptLayout();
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
    // The X is a placeholder that stays until SetIntervalDays puts the number in, so that method
    // should be called before the window is shown.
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
    // A palette role instead of a fixed colour lets the text follow the user's colour scheme.
    LabelNever->setForegroundRole(QPalette::Highlight);
    LabelNever->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so this window watches the label's events and eventFilter
    // turns a click into an answer.
    LabelNever->installEventFilter(this);
    layout->addWidget(text);
    layout->addSpacing(12);
    layout->addWidget(ButtonYes);
    layout->addWidget(ButtonNoRemindLater);
    layout->addSpacing(12);
    layout->addWidget(hints);
    layout->addWidget(LabelNever);
    SetWidestButton(ButtonYes);
    // The buttons report the answer and nothing else; opening the browser is up to the code that
    // ran the window.
    connect(ButtonYes, &QPushButton::clicked, this, [this] { SetModalResult(mrYes); });
    connect(ButtonNoRemindLater, &QPushButton::clicked, this, [this] { SetModalResult(mrNo); });
}

// Replaces the whole caption, so it can be called repeatedly: 30 gives "No, remind me again in 30
// days."
void TFormCheckUpdateReminder::SetIntervalDays(int days)
{
    ButtonNoRemindLater->setText(QStringLiteral("No, remind me again in %1 days.").arg(days));
}

// The event type is tested before the cast, because only a mouse event may be treated as a
// QMouseEvent. Returning true ends the handling of that release; other events go on to the base.
bool TFormCheckUpdateReminder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelNever && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // Here mrCancel stands for "never remind me", not for a dismissal. The caller must keep it
        // apart from mrNo, which asks for a later reminder.
        SetModalResult(mrCancel);
        return true;
    }
    return TovForm_Base::eventFilter(watched, event);
}
