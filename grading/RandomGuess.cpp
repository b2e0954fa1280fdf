// What a question earns answered at random.

#include "grading/RandomGuess.h"

#include "grading/ScoringRule.h"

// `scores` sums every option the rule counts. Each is ticked half the time, so several choices
// earn half of it: options worth 2 and 4 against a maximum of 6 give 0.5.
std::optional<double> RandomGuessScore(std::uint8_t mode, const TestRec& question,
                                       std::uint32_t maxPoints) {
    if (maxPoints == 0)
        return std::nullopt;
    double scores = 0;
    for (const OTBRec& option : question.Answers)
        scores += OptionScore(mode, option);
    switch (question.AnswerKind) {
    case OneChoice:
        return scores / double(question.Answers.size()) / maxPoints;
    case SeveralChoices:
        return scores / 2 / maxPoints;
    default:
        return 0.0;
    }
}
