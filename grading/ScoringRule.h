#pragma once

#include "common/TestModel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// The test's scoring rule (its ScoringMode), option by option. Scoring an answer and preparing a
// test for grading both read the rule here.

enum ScoringModes : std::uint8_t {
    EveryAnswerScores = 0,
    CorrectAnswerScores = 1,
    EachCorrectScoresOne = 2,
    EachIncorrectScoresOne = 3,
};

// What one answer adds to the points and the most it could add.
struct AnswerScore {
    std::uint32_t Points = 0;
    std::uint32_t MaxPoints = 0;
};

inline bool ScoresByPoints(std::uint8_t mode) {
    return mode == EveryAnswerScores || mode == CorrectAnswerScores;
}

// What the option adds to the points when an answer picks it: its points, 1 or nothing. A
// one-choice answer that chose nothing counts as having picked a default OTBRec: worth 0
// points, not correct.
inline unsigned OptionScore(std::uint8_t mode, const OTBRec& option) {
    switch (mode) {
    case EveryAnswerScores:
        return option.Points;
    case CorrectAnswerScores:
        return option.Correct ? option.Points : 0;
    case EachCorrectScoresOne:
        return option.Correct ? 1 : 0;
    case EachIncorrectScoresOne:
        return option.Correct ? 0 : 1;
    default:
        return 0;
    }
}

// What a question's options are worth under the rule, gathered option by option.
struct OptionsWorth {
    std::size_t Count = 0;
    unsigned HighestPoints = 0;
    std::uint32_t ScoreSum = 0;

    void Add(std::uint8_t mode, const OTBRec& option) {
        ++Count;
        HighestPoints = std::max<unsigned>(HighestPoints, option.Points);
        ScoreSum += OptionScore(mode, option);
    }
};

// What any one answer to a question of `kind` adds to the maximum, whatever it picks: one choice
// counts the best option (or 1), several choices and typed answers every option the rule counts;
// a question without options, or of a kind the rule does not know, adds nothing.
inline std::uint32_t QuestionMaxPoints(std::uint8_t mode, std::uint8_t kind,
                                       const OptionsWorth& worth) {
    if (worth.Count == 0 || kind > TypedAnswer)
        return 0;
    if (kind != OneChoice)
        return worth.ScoreSum;
    if (mode > EachIncorrectScoresOne)
        return 0;
    return ScoresByPoints(mode) ? worth.HighestPoints : 1;
}

std::uint32_t QuestionMaxPoints(std::uint8_t mode, const TestRec& question);

// An answer to a question the test no longer has counts as a one-choice answer that chose
// nothing, of which nothing more is known.
AnswerScore MissingQuestionScore(std::uint8_t mode);
