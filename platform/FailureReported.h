// A failure the user has already been told about.
#pragma once

#include "platform/Exception.h"

// Raised only to break off the command a failure interrupted once the user has been told of it. Its message is the
// original failure's, for the log: the guards (the exception guard, the panels' guard) show nothing for it.
LX_DECLARE_EXCEPTION(EFailureReported, Exception);
