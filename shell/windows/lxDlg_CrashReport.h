// The report window of an unexpected error: what happened, where the report was saved, the report itself, and the
// choice to go on or to close the program.
#pragma once

#include "uikit/ovFormBase.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TDlgCrashReport : public TovForm_Base
{
    Q_OBJECT

public:
    // Modal results: "Continue" gives mrOk (also Esc and closing), "Close Lectrix" gives mrAbort.
    TDlgCrashReport(const QString &message, const QString &reportFile, const QString &reportText,
                    QWidget *owner = nullptr);

    bool WantShadow() const override { return false; }

    QLabel *LabelMessage;
    QLabel *LabelReportFile;
    QPlainTextEdit *MemoReport;
    QPushButton *ButtonCopy;
    QPushButton *ButtonContinue;
    QPushButton *ButtonClose;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
