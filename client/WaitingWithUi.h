#pragma once

#include "SharedFileLock.h"

#include <chrono>

// Waiting for a shared test file with the windows alive: they repaint and
// the timers run (the countdown too), while the user's input waits.
LockWaiting WaitingWithUi(std::chrono::milliseconds giveUpAfter);

// The wait cursor while a command works on the shared test file.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
