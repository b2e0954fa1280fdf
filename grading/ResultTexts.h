#pragma once

#include "common/TestModel.h"
#include "grading/GradeSession.h"
#include "grading/PreparedTest.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// What the grading formula says of attempts, each distinct result kept once. A result is the
// lines the client's result window shows, less those that show the attempt's own numbers
// through an escape (\$, \%, \^N): "Результат 80%" and "Оценка «4»" count as "Оценка «4»".
// When every line shows such numbers, the result is all of them.
class ResultTexts {
public:
    using Lines = std::vector<std::string>; // Windows-1251

    explicit ResultTexts(const PreparedTest& test);

    // The index among Distinct() of the result of the entry, graded to `scores`.
    std::size_t Of(const PlpRec& entry, const Scores& scores);

    const std::vector<Lines>& Distinct() const { return distinct_; }

private:
    Lines Evaluate(const PlpRec& entry, const Scores& scores) const;
    std::size_t IndexOf(Lines lines);

    const PreparedTest& test_;
    // The test's formula with a mark for each escape of the attempt's own numbers.
    PreparedFormula marked_;
    // Without answer values (`^`) the formula reads nothing but the points and the maximum,
    // so it is run once for each such pair however many attempts share it.
    bool readsAnswers_;
    std::map<std::pair<std::uint16_t, std::uint32_t>, std::size_t> byScores_;
    std::map<Lines, std::size_t> byLines_;
    std::vector<Lines> distinct_;
};
