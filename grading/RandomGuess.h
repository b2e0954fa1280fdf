#pragma once

#include "common/TestModel.h"

#include <cstdint>
#include <optional>

// What answering a question at random earns on average, as a share of `maxPoints`, its maximum
// under the scoring rule `mode`: one option chosen with equal chance; each option ticked or not
// with equal chance; a typed text, which no guess matches. Absent when the maximum is 0.
std::optional<double> RandomGuessScore(std::uint8_t mode, const TestRec& question,
                                       std::uint32_t maxPoints);
