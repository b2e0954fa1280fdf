#pragma once

#include "TestModel.h"

#include <cstdint>
#include <string>

// What the result window offers the grading: the client's window implements
// it, tests and test-tool collect the lines.
class ResultOutput {
public:
    virtual ~ResultOutput() = default;
    virtual void Clear() = 0;
    // One line of the result, Windows-1251 (it may itself hold line breaks).
    virtual void AddLine(const std::string& line) = 0;
    virtual void Show() = 0;
};

struct Scores {
    std::uint16_t Points = 0;    // wraps past 65535
    std::uint32_t MaxPoints = 0;
};

// Scores the entry's answers under the test's scoring rule.
Scores ScoreAnswers(const CTest& test, const PlpRec& entry);

// Points * 100 / MaxPoints, truncated; 0 when MaxPoints is 0.
std::uint32_t Percentage(const Scores& scores);

// Clears the output, scores the entry (setting entry.Points), evaluates the
// test's formula into the output and shows it.
void GradeSession(const CTest& test, PlpRec& entry, ResultOutput& output);
