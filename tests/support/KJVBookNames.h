// The book names of the default library's KJV, for tests of controls that list them.
#pragma once

#include <QStringList>

// The 66 long book names in canonical order, or none when the default library was not built.
QStringList DefaultKJVBookNames();
