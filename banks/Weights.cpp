// A bank's answer weights in percent turned into a test's points, and back.

#include "banks/Weights.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double Tolerance = 0.005; // of a point; weights come with five decimals or fewer
constexpr int MostPoints = 127;
constexpr double FullWeight = 100;

std::optional<std::vector<std::uint8_t>> PointsAtScale(const std::vector<double>& weights,
                                                       double fullCredit) {
    std::vector<std::uint8_t> points;
    for (const double weight : weights) {
        const double exact = std::max(weight, 0.0) * fullCredit / FullWeight;
        const double whole = std::round(exact);
        // So written, a scale that makes any points nan does not fit.
        if (!(std::abs(exact - whole) <= Tolerance && whole <= MostPoints))
            return std::nullopt;
        points.push_back(std::uint8_t(whole));
    }
    return points;
}

} // namespace

bool IsWeight(double weight) {
    return weight >= -FullWeight && weight <= FullWeight;
}

std::vector<std::uint8_t> PointsForWeights(const std::vector<double>& weights,
                                           std::optional<double> mark) {
    if (mark && std::isfinite(*mark) && *mark >= 0)
        if (auto points = PointsAtScale(weights, *mark))
            return *points;
    for (int fullCredit = 1; fullCredit <= MostPoints; ++fullCredit)
        if (auto points = PointsAtScale(weights, fullCredit))
            return *points;
    std::vector<std::uint8_t> points;
    for (const double weight : weights)
        points.push_back(std::uint8_t(std::lround(std::clamp(weight, 0.0, FullWeight))));
    return points;
}

unsigned FullCredit(const TestRec& question) {
    unsigned full = 0;
    for (const OTBRec& option : question.Answers)
        if (option.Correct)
            full = question.AnswerKind == SeveralChoices ? full + option.Points
                                                         : std::max<unsigned>(full, option.Points);
    return full;
}

std::vector<double> WeightsForPoints(const TestRec& question) {
    const unsigned full = FullCredit(question);
    const auto correct = std::count_if(question.Answers.begin(), question.Answers.end(),
                                       [](const OTBRec& option) { return option.Correct; });
    const double shared = question.AnswerKind == SeveralChoices && correct > 0
                              ? FullWeight / double(correct)
                              : FullWeight;
    std::vector<double> weights;
    for (const OTBRec& option : question.Answers)
        weights.push_back(!option.Correct ? 0
                          : full == 0     ? shared
                                          : option.Points * FullWeight / full);
    return weights;
}

double NearestMoodleWeight(double weight) {
    // Moodle's grades in percent, highest first: a tie goes to the higher.
    static constexpr double listed[] = {100,      90,       83.33333, 80,       75, 70, 66.66667,
                                        60,       50,       40,       33.33333, 30, 25, 20,
                                        16.66667, 14.28571, 12.5,     11.11111, 10, 5};
    if (weight <= 0)
        return 0;
    double nearest = listed[0];
    for (const double candidate : listed)
        if (std::abs(candidate - weight) < std::abs(nearest - weight))
            nearest = candidate;
    return nearest;
}

std::vector<double> MoodleWeights(const TestRec& question) {
    std::vector<double> weights = WeightsForPoints(question);
    for (double& weight : weights)
        weight = NearestMoodleWeight(weight);
    return weights;
}

bool SameWeight(double a, double b) {
    return WeightText(a) == WeightText(b);
}

QString WeightText(double weight) {
    QString text = QString::number(weight, 'f', 5);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}
