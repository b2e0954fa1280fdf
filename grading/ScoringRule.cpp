// The scoring rule, option by option.

#include "grading/ScoringRule.h"

std::uint32_t QuestionMaxPoints(std::uint8_t mode, const TestRec& question) {
    OptionsWorth worth;
    for (const OTBRec& option : question.Answers)
        worth.Add(mode, option);
    return QuestionMaxPoints(mode, question.AnswerKind, worth);
}

AnswerScore MissingQuestionScore(std::uint8_t mode) {
    AnswerScore score;
    // The default option is not correct, so EachIncorrectScoresOne gives 1 of 1 and
    // EachCorrectScoresOne 0 of 1. Both rules that score by points give 0 of 0.
    score.Points = OptionScore(mode, OTBRec{});
    if (mode <= EachIncorrectScoresOne)
        score.MaxPoints = ScoresByPoints(mode) ? 0 : 1;
    return score;
}
