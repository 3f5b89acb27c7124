// The windows the program keeps just one of (the word cloud, the Word Trees window, the passage statistics): made on
// first use, freed when the application quits.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

// The window held in slot, made without a parent when there is none. Once one has been made in a running
// application, its quit frees whichever window slot holds then.
template <typename TForm> TForm *OneWindow(QPointer<TForm> &slot)
{
    if (!slot) {
        slot = new TForm(nullptr);
        static bool freedOnQuit = false;
        QCoreApplication *app = QCoreApplication::instance();
        if (!freedOnQuit && app != nullptr) {
            freedOnQuit = true;
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [&slot] { delete slot.data(); });
        }
    }
    return slot.data();
}
