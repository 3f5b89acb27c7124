// The base of the program's dialogs: a stay-on-top window with the OK, Cancel and Help strip at the bottom.
#pragma once

#include "uikit/ovFormBase.h"

#include <functional>

class QPushButton;
class QVBoxLayout;
class TovBottomFormButtonsPanel;

// Shows the help topic of a help context; installed once by the program's help system.
using TovHelpContextHandler = std::function<void(int helpContext)>;
void SetApplicationHelpHandler(TovHelpContextHandler handler);
// Shows the help topic through the installed handler; nothing without one. For windows that are not dialogs.
void ShowApplicationHelp(int helpContext);

// A dialog: OK (default, Enter) gives mrOk, Cancel (Escape) gives mrCancel, Help (F1) shows the dialog's help
// context. Descendants put their controls into ContentLayout(), above the strip. On its first show the dialog is
// centred on its screen, unless it was placed (moved) before.
class TovDlg_Base : public TovForm_Base
{
    Q_OBJECT

public:
    explicit TovDlg_Base(QWidget *owner = nullptr);

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int value) { FHelpContext = value; }

    bool AllowShadowDelay() const override { return false; }

    // The button Enter presses where the focus is not on a button (OKBtn unless set), and the one Escape presses
    // (CancelBtn unless set); the default button is drawn as such.
    QPushButton *DefaultButton() const { return FDefaultBtn; }
    void SetDefaultButton(QPushButton *button);
    QPushButton *CancelButton() const { return FCancelBtn; }
    void SetCancelButton(QPushButton *button) { FCancelBtn = button; }

    TovBottomFormButtonsPanel *PanelBottomButtons;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QPushButton *HelpBtn;

public Q_SLOTS:
    // Asks the application's help system for the dialog's help context.
    void HelpBtnClick();

protected:
    QVBoxLayout *ContentLayout() const { return FContentLayout; }

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *FContentLayout;
    QPushButton *FDefaultBtn = nullptr;
    QPushButton *FCancelBtn = nullptr;
    int FHelpContext = 0;
    bool FCentred = false;
};
