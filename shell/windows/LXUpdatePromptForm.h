// What the two update windows share: a white window sized by its content, centred on the main window and wide enough
// for its widest button, where Esc and closing the window answer "later".
#pragma once

#include "uikit/ovFormBase.h"

class QPushButton;
class QVBoxLayout;

class TUpdatePromptForm : public TovForm_Base
{
    Q_OBJECT

protected:
    // laterResult is the modal result of Esc and of closing the window.
    TUpdatePromptForm(QWidget *owner, int laterResult);

    // The column the descendant fills with its texts and buttons.
    QVBoxLayout *PromptLayout() const { return FPromptLayout; }
    // The button whose caption sets the window's width when it shows.
    void SetWidestButton(QPushButton *button) { FWidestButton = button; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *FPromptLayout;
    QPushButton *FWidestButton = nullptr;
    int FLaterResult;
};
