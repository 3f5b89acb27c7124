// The panels' passage selector and Bibles-only module select button behind the passage-control interfaces of the
// shell contracts, for the windows of lower subsystems.
#pragma once

// Fills PassageControlFactories() with the factories of the two controls. Called by the shell at start-up.
void InstallPassageControlFactories();
