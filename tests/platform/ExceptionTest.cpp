// The exception base keeps its message for the user and for what().
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cerrno>

// Checks that an exception caught by its base type still gives its message, both as a QString and
// as UTF-8, and that EOSError adds code and context.
LX_DECLARE_EXCEPTION(ETestFailure, Exception);

TEST(Exception, CarriesMessageAndUtf8)
{
    try {
        throw ETestFailure(QStringLiteral("Genèse"));
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Genèse"));
        EXPECT_STREQ(e.what(), "Genèse");
    }
}

TEST(Exception, OSErrorNamesCodeAndContext)
{
    EOSError e(ENOENT, QStringLiteral("/no/such/file"));
    EXPECT_EQ(e.ErrorCode(), ENOENT);
    // ENOENT is 2 on Linux.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Code: 2")));
    EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": /no/such/file")));
}
