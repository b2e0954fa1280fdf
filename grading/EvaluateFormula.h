#pragma once

#include "common/TestModel.h"
#include "grading/GradeSession.h"
#include "grading/PreparedTest.h"

#include <cstdint>

// Runs the test's grading formula for the entry, whose Points are already scored, and appends
// its lines to the output; a formula that fails the check gives the one line "Ошибка в формуле".
void EvaluateFormula(const CTest& test, const PlpRec& entry, std::uint32_t maxPoints,
                     ResultOutput& output);
// The same with `formula` in place of the test's, the test prepared once for many entries.
void EvaluateFormula(const PreparedTest& test, const PreparedFormula& formula, const PlpRec& entry,
                     std::uint32_t maxPoints, ResultOutput& output);
