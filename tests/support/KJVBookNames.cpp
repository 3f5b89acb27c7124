// The book names of the default library's KJV, for tests of controls that list them.
#include "tests/support/KJVBookNames.h"

#include "tests/support/DefaultLibrary.h"

#include <QFileInfo>

QStringList DefaultKJVBookNames()
{
    if (!QFileInfo::exists(DefaultKJVFile()))
        return {};
    const TLXBibleModule module(DefaultKJVFile());
    return module.LongBookList();
}
