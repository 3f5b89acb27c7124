// Shared module types.
#include "engine/core/LXModuleCommonTypes.h"

#include <gtest/gtest.h>

// Narrowing entry indexes to 16 bits keeps the remainder modulo 65536, so 70000 becomes 4464; a
// load error must return its text unchanged, and mbtUserBuild must stay 2.
TEST(ModuleCommonTypes, EntryIndexArrayTo16bitKeepsLowBits)
{
    EXPECT_EQ(EntryIndexArrayTo16bit({1, 65536, 70000}), (TEntryIndexArray_16bit{1, 0, 4464}));
    EXPECT_TRUE(EntryIndexArrayTo16bit({}).empty());
}

TEST(ModuleCommonTypes, ModuleLoadErrorsKeepTheirMessage)
{
    try {
        throw EModuleLoadError(QStringLiteral("Invalid Bible module file"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid Bible module file"));
    }
    EXPECT_EQ(static_cast<int>(TModuleBuildType::mbtUserBuild), 2);
}
