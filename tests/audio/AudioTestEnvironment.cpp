// Fills the table of known recordings with the fixture recording before any test of the program runs.
#include "tests/support/AudioFixture.h"

#include <gtest/gtest.h>

namespace {

class TAudioTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A child run that checks the program's own table leaves it unfilled.
        if (!qEnvironmentVariableIsSet("LECTRIX_TEST_PROGRAM_RECORDINGS"))
            InitializeKnownAudioBibles(FixtureKnownAudioBibles());
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new TAudioTestEnvironment);

} // namespace
