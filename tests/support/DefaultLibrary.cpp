// Tests over the default library.
#include "tests/support/DefaultLibrary.h"

#include "tests/support/TestSupport.h"

#include <QFileInfo>

// Opens the built KJV once per test suite, or leaves the pointer null when the file is missing, so
// that SetUp skips each test before its body runs.
QString DefaultKJVFile()
{
    return BuiltProgramFolder() + QStringLiteral("/Modules/KJV.lx8bible");
}

void TDefaultKJVTest::SetUpTestSuite()
{
    if (QFileInfo::exists(DefaultKJVFile()))
        Module = new TLXBibleModule(DefaultKJVFile());
}

void TDefaultKJVTest::TearDownTestSuite()
{
    delete Module;
    // Suites derived from this class share the pointer.
    Module = nullptr;
}

void TDefaultKJVTest::SetUp()
{
    if (Module == nullptr)
        GTEST_SKIP() << "the default library was not built";
}
