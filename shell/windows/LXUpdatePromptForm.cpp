// What the two update windows share: a white window sized by its content, centred on the main window and wide enough
// for its widest button, where Esc and closing the window answer "later".
#include "shell/windows/LXUpdatePromptForm.h"

#include "contracts/ToolWindowPlacement.h"
#include "shell/windows/LXWindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TUpdatePromptForm::TUpdatePromptForm(QWidget *owner, int laterResult)
    : TovForm_Base(owner), FPromptLayout(new QVBoxLayout(this)), FLaterResult(laterResult)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The window takes the size its texts and buttons need.
    FPromptLayout->setSizeConstraint(QLayout::SetFixedSize);
    FPromptLayout->setContentsMargins(24, 16, 24, 16);
}

void TUpdatePromptForm::showEvent(QShowEvent *event)
{
    TovForm_Base::showEvent(event);
    if (FWidestButton)
        FitWidthToButton(*this, *FWidestButton);
    CentreOnMainWindow(*this);
}

void TUpdatePromptForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(FLaterResult);
        return;
    }
    TovForm_Base::keyPressEvent(event);
}

void TUpdatePromptForm::closeEvent(QCloseEvent *event)
{
    // Closing the window (the desktop may offer it even without a close box) is "later", never another answer.
    if (IsModalRunning() && ModalResult() == mrNone) {
        event->ignore();
        SetModalResult(FLaterResult);
        return;
    }
    TovForm_Base::closeEvent(event);
}
