// The "Update Available" prompt after the daily check found a newer version.
#pragma once

#include "shell/windows/LXUpdatePromptForm.h"

class QPushButton;

class TFormAutoCheckUpdatePrompt : public TUpdatePromptForm
{
    Q_OBJECT

public:
    // Modal results: 1 "More information (Opens web page)" (default), 8 "Remind me later" (also Esc and closing),
    // 5 "Ignore this update".
    explicit TFormAutoCheckUpdatePrompt(QWidget *owner = nullptr);

    QPushButton *ButtonMoreInfo;
    QPushButton *ButtonLater;
    QPushButton *ButtonIgnore;
};
