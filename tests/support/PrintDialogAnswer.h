// Answering Qt's own print dialog in widget tests as a user on a machine without a print queue would: the printer the
// dialog offers is read, the PDF file's name typed and OK pressed. Header-only and included only by widget test
// programs, so the test support library stays free of widgets.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QStringList>

#include <utility>

// While it lives, every print dialog that shows is read and answered: with a file name, the printer "Print to File
// (PDF)" prints to that file; without one, the dialog is cancelled.
class TPrintDialogAnswer : public QObject
{
public:
    explicit TPrintDialogAnswer(QString fileName = QString()) : FFileName(std::move(fileName))
    {
        qApp->installEventFilter(this);
    }
    ~TPrintDialogAnswer() override { qApp->removeEventFilter(this); }
    TPrintDialogAnswer(const TPrintDialogAnswer &) = delete;
    TPrintDialogAnswer &operator=(const TPrintDialogAnswer &) = delete;

    void SetFileName(const QString &fileName) { FFileName = fileName; }

    // How many print dialogs showed; the printers the last one offered and the one it had chosen when it opened.
    int Shown = 0;
    QStringList Printers;
    QString ChosenPrinter;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QPrintDialog *>(watched);
        if (dialog && event->type() == QEvent::Show && !event->spontaneous()) {
            ++Shown;
            // Answered from the dialog's own modal loop, once it runs.
            QMetaObject::invokeMethod(
                this, [this, guarded = QPointer<QPrintDialog>(dialog)] { Answer(guarded); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Answer(QPrintDialog *dialog)
    {
        if (!dialog)
            return;
        Printers.clear();
        ChosenPrinter.clear();
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (printers) {
            for (int i = 0; i < printers->count(); ++i)
                if (!printers->itemText(i).isEmpty())
                    Printers.append(printers->itemText(i));
            ChosenPrinter = printers->currentText();
        }
        const int pdf = printers ? printers->findText(QStringLiteral("PDF"), Qt::MatchContains) : -1;
        if (FFileName.isEmpty() || pdf < 0 || !file) {
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(pdf);
        file->setText(FFileName);
        dialog->accept();
    }

    QString FFileName;
};
