#pragma once

#include "common/TestModel.h"

#include <string_view>

// Tests built in code, shared by the suites, benchmarks and fuzz seeds.

// Every feature the file keeps: edit password, all options, a several-line
// formula, both fonts, all three kinds of answer, pictures of 24 and 32 bits
// and the device format, a protocol with an entry per kind. Its texts and
// formula are as a load gives them back (CR LF in texts, CR in the formula).
CTest FullFeatureTest();

// A picture whose pixels differ from each other.
PictureRef GradientPicture(std::uint32_t width, std::uint32_t height, std::uint8_t pixelFormat);

// The answer of a typed-answer question.
AnswerRec TypedAnswerRec(std::uint16_t question, std::string_view text);
