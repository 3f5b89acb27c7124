// The welcome window of the first start: offers the quick-start guide.
#pragma once

#include "uikit/ovFormBase.h"

class QPushButton;

class TFormQuickStart : public TovForm_Base
{
    Q_OBJECT

public:
    // Shows the window modally (through the modal-window seam) over owner (the main window, with which it goes) and
    // returns its result: 1 "Yes, open the quick-start guide...", 2 "No, I'll explore on my own." (also Esc and
    // closing).
    static int Execute(QWidget *owner = nullptr);

    explicit TFormQuickStart(QWidget *owner = nullptr);

    QPushButton *ButtonYes;
    QPushButton *ButtonNo;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
