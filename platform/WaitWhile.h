#pragma once

#include <functional>

// Handles the program's events while `condition` holds, sleeping while none
// are pending: other windows and timers go on working meanwhile.
void WaitWhile(const std::function<bool()>& condition);
