// The contact-support window: where to write, the system details to include, and buttons that copy both.
#pragma once

#include "shell/windows/LXSystemInformation.h"
#include "uikit/ovFormBase.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormContactSupport : public TovForm_Base
{
    Q_OBJECT

public:
    // Shows the window modally for the main window's system information and e-mail link; does nothing while one is
    // open.
    static void Execute(ILXMain &main, const TLXSupportContacts &contacts);
    static bool IsOpen();

    TFormContactSupport(ILXMain &main, const TLXSupportContacts &contacts, QWidget *owner = nullptr);
    ~TFormContactSupport() override;

    QLabel *LabelEmail;
    QLabel *LabelForum;
    QPlainTextEdit *Memo1;
    QPushButton *ButtonCopyDetails;
    QPushButton *ButtonCopyEmail;
    QAction *ActionSelectAll;
    QAction *ActionCopy;
    QAction *ActionClose;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CopyDetails();
    void CopyEmail();

    ILXMain &FMain;
    TLXSupportContacts FContacts;
};
