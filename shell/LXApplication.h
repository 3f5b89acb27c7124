// The application object of Lectrix: an exception that leaves an event handler is reported, and the program goes on.
#pragma once

#include <QApplication>

// Catches every exception that reaches the event loop, reports it through the exception guard
// (uikit/ovExceptionGuard) and returns the event as not handled. While it exists, the guard's handler logs the
// exception and shows its message in a message box (through the dialog seams, so tests answer it). It keeps the
// terminal quiet when nothing is wrong: the web engine's set-up notes are left out; the program's own warnings and
// Qt WebEngine's warnings still show.
class TLXApplication : public QApplication
{
    Q_OBJECT

public:
    TLXApplication(int &argc, char **argv);
    ~TLXApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
};
