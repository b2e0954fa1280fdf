/*
 * Adds up what one attempt earned and the most it could have earned, and turns the two into a
 * percentage. ScoreAnswers takes the entry's answers in order, finds each question through
 * AnswerPicks and passes the picked flags to one of two scorers, chosen by the question's kind.
 * Both add to the same Scores and raise the maximum whatever was picked, so a wrong answer still
 * counts against the attempt.
 */
#include "AnswerPicks.h"
#include "GradeSession.h"

#include <algorithm>

namespace {

enum ScoringModes : std::uint8_t {
    EveryAnswerScores = 0,
    CorrectAnswerScores = 1,
    EachCorrectScoresOne = 2,
    EachIncorrectScoresOne = 3,
};

// Whether the scoring rule counts the option at all.
bool Counted(std::uint8_t mode, const OTBRec& option) {
    switch (mode) {
    case EveryAnswerScores:
        return true;
    case CorrectAnswerScores:
    case EachCorrectScoresOne:
        return option.Correct;
    case EachIncorrectScoresOne:
        return !option.Correct;
    default:
        return false;
    }
}

// What a counted option is worth under the rule.
unsigned Worth(std::uint8_t mode, const OTBRec& option) {
    // Holds only for options that Counted accepts; for the others it would still return their
    // points or 1.
    return mode == EveryAnswerScores || mode == CorrectAnswerScores ? option.Points : 1;
}

void AddPoints(Scores& scores, unsigned points) {
    // Points has 16 bits and wraps past 65535, while MaxPoints is not cut here: 65535 plus 1 gives
    // 0.
    scores.Points = std::uint16_t(scores.Points + points);
}

unsigned HighestPoints(const std::vector<OTBRec>& options) {
    unsigned highest = 0;
    for (const OTBRec& option : options)
        highest = std::max<unsigned>(highest, option.Points);
    return highest;
}

// Nothing chosen stands for an option worth 0 points that is not correct.
void ScoreOneChoice(std::uint8_t mode, const std::vector<OTBRec>& options,
                    const std::vector<bool>& picked, Scores& scores) {
    if (mode > EachIncorrectScoresOne)
        return;
    const auto chosen = std::find(picked.begin(), picked.end(), true);
    // Empty flags end up here too, which is how a missing question is scored. Under
    // EachIncorrectScoresOne the default option is not correct, so choosing nothing earns 1 of 1.
    const OTBRec chosenOption =
        chosen == picked.end() ? OTBRec{} : options[std::size_t(chosen - picked.begin())];
    const bool byPoints = mode == EveryAnswerScores || mode == CorrectAnswerScores;
    scores.MaxPoints += byPoints ? HighestPoints(options) : 1;
    if (Counted(mode, chosenOption))
        AddPoints(scores, Worth(mode, chosenOption));
}

// Several choices and typed answers: every option counts on its own.
void ScoreEachOption(std::uint8_t mode, const TestRec& question, const std::vector<bool>& picked,
                     Scores& scores) {
    // `picked` must have a flag for every option, since it is indexed by the option's place.
    for (std::size_t j = 0; j < question.Answers.size(); ++j) {
        const OTBRec& option = question.Answers[j];
        if (!Counted(mode, option))
            continue;
        scores.MaxPoints += Worth(mode, option);
        if (picked[j])
            AddPoints(scores, Worth(mode, option));
    }
}

} // namespace

Scores ScoreAnswers(const CTest& test, const PlpRec& entry) {
    Scores scores;
    AnswerPicks picks(test);
    // Answers past AskCount are ignored, and an entry with fewer answers is scored on those it
    // has.
    const std::size_t asked = std::min<std::size_t>(test.Options.AskCount, entry.Answers.size());
    auto given = entry.Answers.begin();
    for (std::size_t i = 0; i < asked; ++i, ++given) {
        const AnswerRec answer = *given;
        const TestRec* question = picks.QuestionOf(answer);
        const std::uint8_t mode = test.Options.ScoringMode;
        // An answer to a question deleted since counts as a one-choice answer with nothing
        // chosen, of which nothing more is known.
        if (!question)
            ScoreOneChoice(mode, {}, {}, scores);
        else if (question->Answers.empty())
            continue;
        else if (question->AnswerKind == OneChoice)
            ScoreOneChoice(mode, question->Answers, picks.Picked(answer), scores);
        else if (question->AnswerKind == SeveralChoices || question->AnswerKind == TypedAnswer)
            ScoreEachOption(mode, *question, picks.Picked(answer), scores);
    }
    return scores;
}

std::uint32_t Percentage(const Scores& scores) {
    if (scores.MaxPoints == 0)
        return 0;
    // The division drops the fraction: 2 points of 3 give 66.
    return std::uint32_t(std::uint64_t(scores.Points) * 100 / scores.MaxPoints);
}
