#include "ResultTexts.h"

#include "CollectedLines.h"
#include "EvaluateFormula.h"

ResultTexts::ResultTexts(const CTest& test)
    : test_(test), readsAnswers_(test.Options.Formula.find('^') != std::string::npos) {}

std::size_t ResultTexts::Of(const PlpRec& entry, const Scores& scores) {
    if (readsAnswers_)
        return IndexOf(Evaluate(entry, scores));
    const auto key = std::make_pair(scores.Points, scores.MaxPoints);
    const auto known = byScores_.find(key);
    if (known != byScores_.end())
        return known->second;
    PlpRec pointsOnly;
    pointsOnly.Points = scores.Points;
    const std::size_t index = IndexOf(Evaluate(pointsOnly, scores));
    byScores_.emplace(key, index);
    return index;
}

ResultTexts::Lines ResultTexts::Evaluate(const PlpRec& entry, const Scores& scores) const {
    CollectedLines output;
    if (entry.Points == scores.Points) {
        EvaluateFormula(test_, entry, scores.MaxPoints, output);
    } else {
        PlpRec graded = entry;
        graded.Points = scores.Points;
        EvaluateFormula(test_, graded, scores.MaxPoints, output);
    }
    return std::move(output.lines);
}

std::size_t ResultTexts::IndexOf(Lines lines) {
    const auto [place, added] = byLines_.emplace(lines, distinct_.size());
    if (added)
        distinct_.push_back(std::move(lines));
    return place->second;
}
