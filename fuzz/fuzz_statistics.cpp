// The statistics of any protocol a test file holds: taken entry by entry as
// test-tool reads a large file, they are those of the whole protocol, and
// every figure they give is a number in its range.

#include "common/TestFile.h"
#include "fuzz/FuzzCheck.h"
#include "grading/StatisticsTexts.h"
#include "grading/TestStatistics.h"

#include <cmath>
#include <numeric>
#include <optional>

namespace {

void RequireFinite(const std::optional<double>& figure) {
    Require(!figure || std::isfinite(*figure), "a figure given is a number");
}

void RequireWithin(const std::optional<double>& figure, double low, double high) {
    RequireFinite(figure);
    // The correlation of exact sums may stray past its bounds by a rounding.
    constexpr double rounding = 1e-9;
    Require(!figure || (*figure >= low - rounding && *figure <= high + rounding),
            "a figure within its range");
}

void CheckSpread(const std::optional<Spread>& spread) {
    if (!spread)
        return;
    RequireFinite(spread->Mean);
    RequireFinite(spread->Median);
    RequireFinite(spread->StandardDeviation);
    Require(spread->Minimum <= spread->Mean && spread->Mean <= spread->Maximum &&
                spread->Minimum <= spread->Median && spread->Median <= spread->Maximum,
            "the mean and the median between the least and the most");
}

std::uint32_t Attempts(const auto& counts) {
    return std::accumulate(
        counts.begin(), counts.end(), 0u,
        [](std::uint32_t sum, const auto& count) { return sum + count.Attempts; });
}

// How many answers the protocol gives to each question. A file whose random subset is larger
// than the test may ask a question twice in an attempt.
std::vector<std::uint32_t> AnswersPerQuestion(const CTest& test) {
    std::vector<std::uint32_t> answers(test.QuestionCount());
    for (const PlpRec& entry : test.Protocol())
        for (const AnswerRec& answer : entry.Answers)
            if (answer.Question < answers.size())
                ++answers[answer.Question];
    return answers;
}

void CheckQuestion(const TestRec& question, const QuestionStatistics& figures,
                   std::uint32_t answers) {
    Require(figures.Attempts <= answers && figures.Unanswered <= figures.Attempts,
            "a question counted as answered as often as the protocol answers it");
    RequireFinite(figures.MeanPoints);
    RequireFinite(figures.StandardDeviation);
    RequireWithin(figures.Facility, 0, 1);
    RequireWithin(figures.Discrimination, -1, 1);
    Require(figures.OptionCounts.size() == question.Answers.size(), "a count for each option");
    for (const std::uint32_t chosen : figures.OptionCounts)
        Require(chosen <= figures.Attempts, "an option chosen no more often than answered");
    Require(figures.CommonTexts.size() <= CommonTextLimit, "a few typed texts");
    Require(Attempts(figures.CommonTexts) <= figures.Attempts, "texts typed as often as answered");
    // The words of the statistics window and the printed statistics.
    FlagTexts(question, figures);
    AnswersGiven(question, figures);
}

void CheckFigures(const CTest& test, const TestStatistics& figures) {
    Require(figures.Attempts == test.ProtocolCount() &&
                figures.AttemptResults.size() == figures.Attempts,
            "an attempt for each entry");
    Require(Attempts(figures.Results) == figures.Attempts &&
                Attempts(figures.PointCounts) == figures.Attempts,
            "each attempt counted once among the results and the points");
    for (const AttemptResult& attempt : figures.AttemptResults)
        Require(attempt.Result < figures.Results.size(), "an attempt's result is one counted");
    for (const ResultCount& result : figures.Results)
        ResultLine(result.Lines);
    CheckSpread(figures.Points);
    CheckSpread(figures.Percent);
    CheckSpread(figures.MaxPoints);
    RequireFinite(figures.Alpha);
    RequireWithin(figures.Kr20, -INFINITY, 1);
    Require(figures.Questions.size() == test.QuestionCount(), "figures for each question");
    const std::vector<std::uint32_t> answers = AnswersPerQuestion(test);
    for (std::size_t q = 0; q < figures.Questions.size(); ++q)
        CheckQuestion(test.Questions()[q], figures.Questions[q], answers[q]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    CTest test;
    if (ParseTest(bytes, test) != ParseResult::Loaded)
        return 0;
    const TestStatistics figures = ComputeStatistics(test);
    CheckFigures(test, figures);

    std::optional<StatisticsBuilder> builder;
    CTest questions;
    Require(ParseTest(bytes, questions, nullptr,
                      [&](const CTest& read, const PlpRec& entry) {
                          if (!builder)
                              builder.emplace(read);
                          builder->AddAttempt(entry);
                      }) == ParseResult::Loaded,
            "a test reads entry by entry as it reads whole");
    if (!builder)
        builder.emplace(questions);
    Require(builder->Finish() == figures, "the statistics entry by entry are those of the whole");
    return 0;
}
