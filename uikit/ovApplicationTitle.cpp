// The application's title.
#include "uikit/ovApplicationTitle.h"

#include <QCoreApplication>

namespace {

QString &StoredTitle()
{
    // As a function-local static it is built on the first call, so other static initialisers can
    // already use the title.
    static QString title;
    return title;
}

} // namespace

QString ApplicationTitle()
{
    const QString &title = StoredTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void SetApplicationTitle(const QString &title)
{
    StoredTitle() = title;
}
