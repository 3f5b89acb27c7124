// The error report window.
#include "shell/windows/lxDlg_CrashReport.h"

#include "uikit/ovDialogSeams.h"
#include "uikit/ovSafeClipboard.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Shows an error message, the place of the saved report and the report itself, and turns the
// user's choice into a modal result. The texts arrive finished: this window neither writes the
// report nor ends the program, so the caller has to act on mrAbort. Copying sets no result and
// leaves the window open for a second choice.
TDlgCrashReport::TDlgCrashReport(const QString &message, const QString &reportFile, const QString &reportText,
                                 QWidget *owner)
    : TovForm_Base(owner)
{
    setObjectName(QStringLiteral("DlgCrashReport"));
    // Staying on top keeps the window from being hidden behind the program's other windows.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Lectrix Error Report"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("An unexpected error occurred in Lectrix:"), this);
    LabelMessage = new QLabel(message, this);
    LabelMessage->setObjectName(QStringLiteral("LabelMessage"));
    // An error message may hold angle brackets, which a label left to detect the format itself
    // could take for markup and swallow.
    LabelMessage->setTextFormat(Qt::PlainText);
    LabelMessage->setWordWrap(true);
    QFont bold = LabelMessage->font();
    bold.setBold(true);
    LabelMessage->setFont(bold);
    // An empty reportFile means that saving failed; the advice about going on is added in both
    // cases.
    const QString saved =
        reportFile.isEmpty()
            ? QStringLiteral("The report below could not be saved to a file.")
            : QStringLiteral("A report was saved to \"%1\"; nothing was sent anywhere.").arg(reportFile);
    LabelReportFile = new QLabel(saved + QStringLiteral(" You can continue working; if Lectrix does not behave as it "
                                                        "should, close it and start it again."),
                                 this);
    LabelReportFile->setObjectName(QStringLiteral("LabelReportFile"));
    LabelReportFile->setTextFormat(Qt::PlainText);
    LabelReportFile->setWordWrap(true);
    MemoReport = new QPlainTextEdit(reportText, this);
    MemoReport->setObjectName(QStringLiteral("MemoReport"));
    MemoReport->setReadOnly(true);
    // Unwrapped lines in a fixed-width font keep the report's columns aligned.
    MemoReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QHBoxLayout;
    ButtonCopy = new QPushButton(QStringLiteral("Copy Report"), this);
    ButtonContinue = new QPushButton(QStringLiteral("Continue"), this);
    ButtonClose = new QPushButton(QStringLiteral("Close Lectrix"), this);
    ButtonCopy->setObjectName(QStringLiteral("ButtonCopy"));
    ButtonContinue->setObjectName(QStringLiteral("ButtonContinue"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    // Enter continues; closing the program takes a deliberate choice.
    ButtonContinue->setDefault(true);
    buttons->addWidget(ButtonCopy);
    buttons->addStretch(1);
    buttons->addWidget(ButtonContinue);
    buttons->addWidget(ButtonClose);
    layout->addWidget(intro);
    layout->addWidget(LabelMessage);
    layout->addWidget(LabelReportFile);
    // The memo alone has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(MemoReport, 1);
    layout->addLayout(buttons);
    connect(ButtonCopy, &QPushButton::clicked, this, [this] { SafeClipboardSetText(MemoReport->toPlainText()); });
    connect(ButtonContinue, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(ButtonClose, &QPushButton::clicked, this, [this] { SetModalResult(mrAbort); });
    resize(640, 460);
}

void TDlgCrashReport::keyPressEvent(QKeyEvent *event)
{
    // Esc counts as Continue and is handled before the base class can give it another meaning.
    if (event->key() == Qt::Key_Escape) {
        SetModalResult(mrOk);
        return;
    }
    TovForm_Base::keyPressEvent(event);
}
