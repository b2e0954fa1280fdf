// Scoring an entry's answers, and its result lines through the result window's interface.

#include "grading/GradeSession.h"

#include "grading/EvaluateFormula.h"

#include <algorithm>

AnswerScore ScoreAnswer(std::uint8_t mode, const TestRec* question,
                        const std::vector<bool>& picked) {
    if (!question)
        return MissingQuestionScore(mode);
    AnswerScore score;
    score.MaxPoints = QuestionMaxPoints(mode, *question);
    const std::vector<OTBRec>& options = question->Answers;
    if (options.empty() || question->AnswerKind > TypedAnswer)
        return score;
    if (question->AnswerKind == OneChoice) {
        // Nothing chosen stands for an option worth 0 points that is not correct.
        const auto chosen = std::find(picked.begin(), picked.end(), true);
        score.Points = OptionScore(mode, chosen == picked.end()
                                             ? OTBRec{}
                                             : options[std::size_t(chosen - picked.begin())]);
        return score;
    }
    for (std::size_t j = 0; j < options.size() && j < picked.size(); ++j)
        if (picked[j])
            score.Points += OptionScore(mode, options[j]);
    return score;
}

Scores ScoreAnswers(const PreparedTest& test, const PlpRec& entry) {
    Scores scores;
    entry.Answers.ForEachView(test.Test().Options.AskCount,
                              [&](const AnswerView& answer) { scores.Add(test.Score(answer)); });
    return scores;
}

Scores ScoreAnswers(const CTest& test, const PlpRec& entry) {
    return ScoreAnswers(PreparedTest(test), entry);
}

std::uint32_t Percentage(const Scores& scores) {
    if (scores.MaxPoints == 0)
        return 0;
    return std::uint32_t(std::uint64_t(scores.Points) * 100 / scores.MaxPoints);
}

Scores GradeAttempt(const PreparedTest& test, PlpRec& entry, ResultOutput& output) {
    output.Clear();
    const Scores scores = ScoreAnswers(test, entry);
    entry.Points = scores.Points;
    EvaluateFormula(test, test.Formula(), entry, scores.MaxPoints, output);
    output.Show();
    return scores;
}

void GradeSession(const PreparedTest& test, PlpRec& entry, ResultOutput& output) {
    GradeAttempt(test, entry, output);
}

void GradeSession(const CTest& test, PlpRec& entry, ResultOutput& output) {
    GradeSession(PreparedTest(test), entry, output);
}
