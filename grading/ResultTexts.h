#pragma once

#include "GradeSession.h"
#include "TestModel.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The result lines of attempts as the client's result window shows them, each distinct result
// kept once. A formula without answer values (`^`) reads nothing but the points and the maximum,
// so it is run once for each such pair however many attempts share it.
class ResultTexts {
public:
    using Lines = std::vector<std::string>; // Windows-1251

    explicit ResultTexts(const CTest& test);

    // The index among Distinct() of the result of the entry, graded to `scores`.
    std::size_t Of(const PlpRec& entry, const Scores& scores);

    const std::vector<Lines>& Distinct() const { return distinct_; }

private:
    Lines Evaluate(const PlpRec& entry, const Scores& scores) const;
    std::size_t IndexOf(Lines lines);

    const CTest& test_;
    bool readsAnswers_;
    std::map<std::pair<std::uint16_t, std::uint32_t>, std::size_t> byScores_;
    std::map<Lines, std::size_t> byLines_;
    std::vector<Lines> distinct_;
};
