#pragma once

#include <QtGlobal>

// The seed of a test that kills processes at random moments: KILL_SEED when it
// is set, to run a failed test again, or else a fresh one. Either way it is
// printed first, so that a failing run shows it.
quint64 KillSeed();
