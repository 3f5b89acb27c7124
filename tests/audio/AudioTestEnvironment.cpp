// Fills the table of known recordings with the fixture recording before any test of the program runs, and gives the
// player SDL's dummy device unless the environment names another.
#include "tests/support/AudioFixture.h"

#include <gtest/gtest.h>

namespace {

class TAudioTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The player's tests need no sound card: SDL's dummy device takes the samples at real time.
        if (!qEnvironmentVariableIsSet("SDL_AUDIODRIVER"))
            qputenv("SDL_AUDIODRIVER", "dummy");
        // A child run that checks the program's own table leaves it unfilled.
        if (!qEnvironmentVariableIsSet("LECTRIX_TEST_PROGRAM_RECORDINGS"))
            InitializeKnownAudioBibles(FixtureKnownAudioBibles());
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new TAudioTestEnvironment);

} // namespace
