// The copyright and licence information: the program's licence and the notices of the libraries it uses.
#pragma once

#include "uikit/ovDlgBase.h"

class QPlainTextEdit;

class TDlgCopyrightInfo : public TovDlg_Base
{
    Q_OBJECT

public:
    explicit TDlgCopyrightInfo(QWidget *owner = nullptr);

    // The text shown: the program's name and copyright line, its licence, and the libraries' notices.
    static QString CopyrightText();

    QPlainTextEdit *Memo1;
};
