#pragma once

#include "server/ServerOptions.h"

// test-server --headless: serves the tests until SIGINT or SIGTERM, which
// leave the class open for the next start; --end ends it; --allow-move lets
// a pupil of the class go on on another computer. Returns the exit
// status: 0, 1 when the server cannot start, 2 for a wrong command line.
int RunHeadless(const ServerOptions& options);
