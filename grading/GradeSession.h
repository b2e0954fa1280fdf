#pragma once

#include "common/TestModel.h"
#include "grading/PreparedTest.h"
#include "grading/ScoringRule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A result window that only keeps its lines: for the command-line tool,
// benchmarks and fuzzing.
class CollectedLines : public ResultOutput {
public:
    void Clear() override { lines.clear(); }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void Show() override {}

    std::vector<std::string> lines;
};

// What one answer adds under the scoring rule `mode`: its points and the most it could add.
// `question` is nullptr for a question the test no longer has; `picked` holds a flag for each of
// its options, as PreparedTest::ForEachPicked picks them.
AnswerScore ScoreAnswer(std::uint8_t mode, const TestRec* question,
                        const std::vector<bool>& picked);

struct Scores {
    std::uint16_t Points = 0; // wraps past 65535
    std::uint32_t MaxPoints = 0;

    void Add(const AnswerScore& answer) {
        Points = std::uint16_t(Points + answer.Points);
        MaxPoints += answer.MaxPoints;
    }
};

// Scores the entry's answers under the test's scoring rule: one per asked question (AskCount),
// the rest ignored.
Scores ScoreAnswers(const PreparedTest& test, const PlpRec& entry);
Scores ScoreAnswers(const CTest& test, const PlpRec& entry);

// Points * 100 / MaxPoints, truncated; 0 when MaxPoints is 0.
std::uint32_t Percentage(const Scores& scores);

// Clears the output, scores the entry (setting entry.Points), evaluates the
// test's formula into the output and shows it. A reader of many entries
// prepares the test once and grades each entry with the prepared test.
void GradeSession(const CTest& test, PlpRec& entry, ResultOutput& output);
void GradeSession(const PreparedTest& test, PlpRec& entry, ResultOutput& output);
// The same, giving the scores as well.
Scores GradeAttempt(const PreparedTest& test, PlpRec& entry, ResultOutput& output);
