#include "TestStatistics.h"

#include "AnswerPicks.h"
#include "GradeSession.h"
#include "Moments.h"
#include "ResultTexts.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

// What the first pass learns of one question beyond its counts.
struct QuestionTally {
    bool earned = false;    // some answer scored more than 0
    bool fellShort = false; // some answer scored less than the maximum
    bool partial = false;   // some answer scored between the two
    std::unordered_map<std::string_view, std::uint32_t> texts;
};

void TallyChoices(const TestRec& question, const AnswerRec& answer, const std::vector<bool>& picked,
                  QuestionStatistics& figures, QuestionTally& tally) {
    for (std::size_t j = 0; j < picked.size(); ++j)
        figures.OptionCounts[j] += picked[j];
    if (question.AnswerKind == TypedAnswer) {
        const std::string_view typed = TypedText(answer);
        if (typed.empty())
            ++figures.Unanswered;
        else
            ++tally.texts[typed];
    } else if (std::find(picked.begin(), picked.end(), true) == picked.end()) {
        ++figures.Unanswered;
    }
}

void TallyPoints(std::uint32_t points, std::uint32_t maxPoints, QuestionTally& tally) {
    tally.earned |= points > 0;
    tally.fellShort |= points < maxPoints;
    tally.partial |= points > 0 && points < maxPoints;
}

std::vector<TextCount>
MostFrequent(const std::unordered_map<std::string_view, std::uint32_t>& texts) {
    std::vector<TextCount> counts;
    counts.reserve(texts.size());
    for (const auto& [text, attempts] : texts)
        counts.push_back({std::string(text), attempts});
    const std::size_t kept = std::min(counts.size(), CommonTextLimit);
    std::partial_sort(counts.begin(), counts.begin() + std::ptrdiff_t(kept), counts.end(),
                      [](const TextCount& a, const TextCount& b) {
                          return a.Attempts != b.Attempts ? a.Attempts > b.Attempts
                                                          : a.Text < b.Text;
                      });
    counts.resize(kept);
    return counts;
}

unsigned FlagsOf(const TestRec& question, const QuestionStatistics& figures,
                 const QuestionTally& tally) {
    unsigned flags = 0;
    if (figures.Attempts == 0)
        return flags;
    if (figures.MaxPoints > 0 && !tally.earned)
        flags |= NobodyRight;
    if (figures.MaxPoints > 0 && !tally.fellShort)
        flags |= EverybodyRight;
    if (figures.Discrimination && *figures.Discrimination < 0)
        flags |= NegativeDiscrimination;
    else if (figures.Discrimination && *figures.Discrimination < LowDiscriminationBound)
        flags |= LowDiscrimination;
    const bool choice = question.AnswerKind == OneChoice || question.AnswerKind == SeveralChoices;
    if (choice && std::find(figures.OptionCounts.begin(), figures.OptionCounts.end(), 0u) !=
                      figures.OptionCounts.end())
        flags |= UnchosenOption;
    return flags;
}

// k / (k - 1) * (1 - sum of the questions' variances / variance of the sum).
std::optional<double> Consistency(std::size_t questions, double varianceSum, double totalVariance) {
    if (questions < 2 || totalVariance <= 0)
        return std::nullopt;
    const double k = double(questions);
    return k / (k - 1) * (1 - varianceSum / totalVariance);
}

// Results with the highest mean percentage first (ties in the order they first came); the
// attempts' result indexes follow.
void OrderResults(const std::vector<ResultTexts::Lines>& distinct, TestStatistics& figures) {
    std::vector<double> percentSums(distinct.size(), 0);
    std::vector<std::uint32_t> counts(distinct.size(), 0);
    for (const AttemptResult& attempt : figures.AttemptResults) {
        percentSums[attempt.Result] += attempt.Percent;
        ++counts[attempt.Result];
    }
    std::vector<std::size_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return percentSums[a] / counts[a] > percentSums[b] / counts[b];
    });
    std::vector<std::size_t> place(distinct.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        place[order[i]] = i;
        figures.Results.push_back({distinct[order[i]], counts[order[i]]});
    }
    for (AttemptResult& attempt : figures.AttemptResults)
        attempt.Result = place[attempt.Result];
}

void SpreadAttempts(TestStatistics& figures) {
    if (figures.AttemptResults.empty())
        return;
    std::vector<std::uint32_t> points, percents, maxima;
    for (const AttemptResult& attempt : figures.AttemptResults) {
        points.push_back(attempt.Points);
        percents.push_back(attempt.Percent);
        maxima.push_back(attempt.MaxPoints);
    }
    figures.Points = SpreadOf(points);
    figures.Percent = SpreadOf(percents);
    figures.MaxPoints = SpreadOf(maxima);
    std::sort(points.begin(), points.end());
    for (const std::uint32_t value : points) {
        if (figures.PointCounts.empty() || figures.PointCounts.back().Value != value)
            figures.PointCounts.push_back({value, 0});
        ++figures.PointCounts.back().Attempts;
    }
}

class StatisticsBuilder {
public:
    explicit StatisticsBuilder(const CTest& test)
        : test_(test), questions_(test.Questions()), tallies_(questions_.size()),
          moments_(questions_.size()) {
        figures_.Attempts = test.ProtocolCount();
        figures_.Questions.resize(questions_.size());
        for (std::size_t q = 0; q < questions_.size(); ++q) {
            const std::vector<bool> nothing(questions_[q].Answers.size(), false);
            QuestionStatistics& question = figures_.Questions[q];
            question.MaxPoints = ScoreAnswer(Mode(), &questions_[q], nothing).MaxPoints;
            question.OptionCounts.assign(nothing.size(), 0);
        }
    }

    TestStatistics Build() {
        GradeAttempts();
        CorrelateQuestions();
        FinishQuestions();
        SpreadAttempts(figures_);
        return std::move(figures_);
    }

private:
    std::uint8_t Mode() const { return test_.Options.ScoringMode; }

    // Scores every answer, keeping its points for the second pass, and grades every attempt.
    void GradeAttempts() {
        AnswerPicks picks(test_);
        ResultTexts results(test_);
        for (const PlpRec& entry : test_.Protocol()) {
            Scores scores;
            std::uint64_t total = 0;
            for (std::size_t i = 0; i < ScoredAnswerCount(test_, entry); ++i) {
                const AnswerRec& answer = entry.Answers[i];
                const TestRec* question = picks.QuestionOf(answer);
                const std::vector<bool> picked = picks.Picked(answer);
                const AnswerScore score = ScoreAnswer(Mode(), question, picked);
                scores.Add(score);
                total += score.Points;
                answerPoints_.push_back(score.Points);
                if (!question)
                    continue;
                QuestionStatistics& figures = figures_.Questions[answer.Question];
                ++figures.Attempts;
                TallyPoints(score.Points, figures.MaxPoints, tallies_[answer.Question]);
                if (question->AnswerKind <= TypedAnswer)
                    TallyChoices(*question, answer, picked, figures, tallies_[answer.Question]);
            }
            totals_.push_back(total);
            figures_.AttemptResults.push_back(
                {scores.Points, scores.MaxPoints, Percentage(scores), results.Of(entry, scores)});
        }
        OrderResults(results.Distinct(), figures_);
    }

    // Each answer's points against the rest of its attempt's, and the sums that internal
    // consistency compares, over the scored questions that every attempt answered.
    void CorrelateQuestions() {
        std::vector<bool> consistent(questions_.size());
        for (std::size_t q = 0; q < questions_.size(); ++q) {
            const QuestionStatistics& question = figures_.Questions[q];
            consistent[q] = question.MaxPoints > 0 && question.Attempts == figures_.Attempts;
            figures_.ReliabilityQuestions += consistent[q];
        }
        PairMoments sums; // points and count of full marks, over the consistent questions
        std::size_t at = 0;
        for (std::size_t e = 0; e < test_.Protocol().size(); ++e) {
            const PlpRec& entry = test_.Protocol()[e];
            std::uint64_t points = 0, fullMarks = 0;
            for (std::size_t i = 0; i < ScoredAnswerCount(test_, entry); ++i) {
                const std::uint16_t q = entry.Answers[i].Question;
                const std::uint32_t earned = answerPoints_[at++];
                if (q >= questions_.size())
                    continue;
                moments_[q].Add(earned, totals_[e] - earned);
                if (consistent[q]) {
                    points += earned;
                    fullMarks += earned == figures_.Questions[q].MaxPoints;
                }
            }
            sums.Add(points, fullMarks);
        }
        double variances = 0, rightWrongVariances = 0;
        bool dichotomous = true;
        for (std::size_t q = 0; q < questions_.size(); ++q) {
            if (!consistent[q])
                continue;
            variances += moments_[q].VarianceX();
            const double right = moments_[q].MeanX() / figures_.Questions[q].MaxPoints;
            rightWrongVariances += right * (1 - right);
            dichotomous &= !tallies_[q].partial;
        }
        const std::size_t k = figures_.ReliabilityQuestions;
        figures_.Alpha = Consistency(k, variances, sums.VarianceX());
        if (dichotomous)
            figures_.Kr20 = Consistency(k, rightWrongVariances, sums.VarianceY());
    }

    void FinishQuestions() {
        for (std::size_t q = 0; q < questions_.size(); ++q) {
            QuestionStatistics& question = figures_.Questions[q];
            if (question.Attempts > 0) {
                question.MeanPoints = moments_[q].MeanX();
                question.StandardDeviation = std::sqrt(moments_[q].VarianceX());
                if (question.MaxPoints > 0)
                    question.Facility = *question.MeanPoints / question.MaxPoints;
                question.Discrimination = moments_[q].Correlation();
            }
            question.CommonTexts = MostFrequent(tallies_[q].texts);
            question.Flags = FlagsOf(questions_[q], question, tallies_[q]);
        }
    }

    const CTest& test_;
    const std::vector<TestRec>& questions_;
    TestStatistics figures_;
    std::vector<QuestionTally> tallies_;
    std::vector<PairMoments> moments_;
    std::vector<std::uint32_t> answerPoints_; // every scored answer, in protocol order
    std::vector<std::uint64_t> totals_;       // each attempt's points, without wrapping
};

} // namespace

TestStatistics ComputeStatistics(const CTest& test) {
    return StatisticsBuilder(test).Build();
}
