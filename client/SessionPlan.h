#pragma once

#include "Random.h"
#include "TestModel.h"

#include <cstdint>
#include <vector>

// A random subset cannot be larger than the test: a test that asks for more
// questions than it holds asks each of them once.
void FitAskCount(CTest& test);

// The questions of one session in the order of asking: all of them in file
// order, or AskCount distinct ones drawn at random. AskCount must not exceed
// QuestionCount (FitAskCount).
std::vector<std::uint16_t> QuestionOrder(const CTest& test, Random& random);
