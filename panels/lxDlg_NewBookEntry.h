// The dialog that asks for the title of a new user-book entry; the book panel drives it.
#pragma once

#include "uikit/ovDlgBase.h"

class QCheckBox;
class QLabel;
class TovEdit;

class TFormNewBookEntry : public TovDlg_Base
{
    Q_OBJECT

public:
    // The modal result of the "Add multiple entries..." button.
    static constexpr int AddMultipleResult = 12;
    static constexpr int MaxTitleLength = 120;

    explicit TFormNewBookEntry(QWidget *owner = nullptr);

    QLabel *LabelEntryTitle;
    TovEdit *LabeledEditEntryTitle;
    QCheckBox *CheckBoxImmediateEdit;
    QPushButton *ButtonAddMultiple;
};
