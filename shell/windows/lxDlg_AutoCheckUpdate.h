// The "Update Available" prompt after the daily check found a newer version.
#pragma once

#include "uikit/ovFormBase.h"

class QPushButton;

class TFormAutoCheckUpdatePrompt : public TovForm_Base
{
    Q_OBJECT

public:
    // Modal results: 1 "More information (Opens web page)" (default), 8 "Remind me later" (also Esc and closing),
    // 5 "Ignore this update".
    explicit TFormAutoCheckUpdatePrompt(QWidget *owner = nullptr);

    QPushButton *ButtonMoreInfo;
    QPushButton *ButtonLater;
    QPushButton *ButtonIgnore;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
