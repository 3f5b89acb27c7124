// The warning box: a short HTML text, OK and Cancel (or Yes and No), help, and "Do not show this message again.".
#pragma once

#include "uikit/ovDlgBase.h"

class QCheckBox;
class QLabel;

class TFormWarnInfo : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TFormWarnInfo(QWidget *owner = nullptr);

    // Bold, italic and line-break tags are shown as such.
    void SetHTMLText(const QString &html);
    QLabel *HTMLabel;
    QCheckBox *CheckBoxNoShowAgain;
    // The buttons read "Yes" and "No" instead of "OK" and "Cancel"; reset when the box is hidden.
    bool FYesNo = false;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
