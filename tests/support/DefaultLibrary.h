// Tests over the default library that the build writes beside the program (the KJV with Strong's numbers).
#pragma once

#include "engine/bible/LX5Bible.h"

#include <QString>

#include <gtest/gtest.h>

// Full path of the default library's KJV module.
QString DefaultKJVFile();

// A fixture whose tests share one open KJV; every test skips when the default library was not built.
class TDefaultKJVTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static inline TLXBibleModule *Module = nullptr;
};
