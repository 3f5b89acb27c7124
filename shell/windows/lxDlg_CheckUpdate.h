// The update reminder: a periodic window offering to open the update web page.
#pragma once

#include "shell/windows/LXUpdatePromptForm.h"

class QLabel;
class QPushButton;

class TFormCheckUpdateReminder : public TUpdatePromptForm
{
    Q_OBJECT

public:
    // Modal results: 6 "Yes, check for updates now.", 7 remind later (also Esc), 2 "No, never remind me...".
    explicit TFormCheckUpdateReminder(QWidget *owner = nullptr);

    // The caption of the remind-later button for the reminder interval.
    void SetIntervalDays(int days);

    QPushButton *ButtonYes;
    QPushButton *ButtonNoRemindLater;
    QLabel *LabelNever;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
