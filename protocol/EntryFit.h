#pragma once

#include "common/TestModel.h"

#include <optional>
#include <string>

// Why `entry` cannot go into the protocol of `test` (English, naming the
// answer), or nothing when it fits: one answer per asked question, each
// naming a question of the test and choosing only options it has.
std::optional<std::string> EntryMisfit(const CTest& test, const PlpRec& entry);
