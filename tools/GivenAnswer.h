#pragma once

#include "TestModel.h"

#include <string>
#include <vector>

// The Data of a given answer, read and written after its question's kind
// (TypedText, the reading of a typed answer, is the grading's).

// Several choices: the 0-based options whose bits are set, in order.
std::vector<std::uint8_t> ChosenOptions(const AnswerRec& answer);
void SetChosenOptions(AnswerRec& answer, const std::vector<std::uint8_t>& options);

// Typed answer: the length-prefixed text, cut to 255 characters.
void SetTypedText(AnswerRec& answer, const std::string& text);
