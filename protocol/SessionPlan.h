#pragma once

#include "common/Random.h"
#include "common/TestModel.h"

#include <cstdint>
#include <vector>

// Draws numbers below `bound` until one comes up that `taken` lacks, then
// marks it taken. Drawn over and over with the same set, this gives distinct
// numbers in random order. `taken` (std::bitset or std::vector<bool>) must
// hold `bound` flags, not all of them set.
template <class TakenSet>
std::uint32_t DrawUntaken(std::uint32_t bound, TakenSet& taken, Random& random) {
    std::uint32_t drawn = 0;
    do
        drawn = random.Below(bound);
    while (taken[drawn]);
    taken[drawn] = true;
    return drawn;
}

// A random subset cannot be larger than the test: a test that asks for more
// questions than it holds asks each of them once.
void FitAskCount(CTest& test);

// The questions of one session in the order of asking: all of them in file
// order, or AskCount distinct ones drawn at random. AskCount must not exceed
// QuestionCount (FitAskCount).
std::vector<std::uint16_t> QuestionOrder(const CTest& test, Random& random);
