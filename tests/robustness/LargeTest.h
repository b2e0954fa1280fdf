#pragma once

#include "common/TestModel.h"

#include <string>

// A test of `questions` questions, each with two pictures of side `side`,
// marked by the text of its first question.
CTest PictureHeavyTest(const std::string& mark, int questions, std::uint32_t side);
