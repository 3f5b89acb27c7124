// Answers Qt's own save dialog the way a user does: a type chosen in its list by keys, a name typed, Enter.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>

// Made before the command that opens the dialog, it waits for the dialog (polled: the dialog runs its own loop an
// unknown number of events later), presses key `steps` times in the list of types, types path in place of the name the
// dialog offers and presses Enter. Failure() is empty when the dialog showed and closed on that Enter.
class TSaveDialogByKeys
{
public:
    TSaveDialogByKeys(Qt::Key key, int steps, const QString &path)
    {
        FPoll.setInterval(5);
        QObject::connect(&FPoll, &QTimer::timeout, &FPoll, [this, key, steps, path] { Answer(key, steps, path); });
        FPoll.start();
    }
    TSaveDialogByKeys(const TSaveDialogByKeys &) = delete;
    TSaveDialogByKeys &operator=(const TSaveDialogByKeys &) = delete;

    QString Failure() const { return FFailure; }

private:
    void Answer(Qt::Key key, int steps, const QString &path)
    {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return;
        FPoll.stop();
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!types || !name) {
            FFailure = QStringLiteral("not Qt's own save dialog");
            dialog->reject();
            return;
        }
        FFailure.clear();
        types->setFocus();
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(types, key);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible()) {
            FFailure = QStringLiteral("the save dialog stayed");
            dialog->reject();
        }
    }

    QTimer FPoll;
    QString FFailure = QStringLiteral("the save dialog did not show");
};
