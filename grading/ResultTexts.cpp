// What the grading formula says of attempts, each distinct result once.

#include "grading/ResultTexts.h"

#include "grading/Escapes.h"
#include "grading/EvaluateFormula.h"
#include "grading/FormulaText.h"
#include "grading/GradeSession.h"

#include <algorithm>

namespace {

// No formula the editor writes holds it.
constexpr char Mark = '\x01';

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string MarkedString(std::string_view text) {
    std::string marked = ReplaceAll(ReplaceAll(text, "\\$", {&Mark, 1}), "\\%", {&Mark, 1});
    // A mark only has to be present in a line, so the digits after it may stay: `\^12` becomes the
    // mark and "12". A `\^` with no digit after it is left alone.
    for (std::size_t at = marked.find("\\^"); at != std::string::npos;
         at = marked.find("\\^", at + 1))
        if (at + 2 < marked.size() && IsDigit(marked[at + 2]))
            marked.replace(at, 2, 1, Mark);
    return marked;
}

// Only the strings change, so the marked formula takes the same branches as the original.
std::string MarkedFormula(std::string_view formula) {
    std::string marked;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        marked.push_back(formula[i]);
        if (formula[i] != '"')
            continue;
        const std::size_t end = StringEnd(formula, i + 1);
        // A string without a closing quote ends at npos. The rest of the formula is then its text,
        // and no quote is added below, so the marked copy stays unclosed too.
        const std::size_t stop = std::min(end, formula.size());
        marked += MarkedString(formula.substr(i + 1, stop - i - 1));
        if (end == std::string_view::npos)
            break;
        marked.push_back('"');
        i = end;
    }
    return marked;
}

} // namespace

ResultTexts::ResultTexts(const PreparedTest& test)
    : test_(test), marked_(MarkedFormula(test.Formula().Text)),
      readsAnswers_(test.Formula().ReadsAnswers) {}

std::size_t ResultTexts::Of(const PlpRec& entry, const Scores& scores) {
    if (readsAnswers_)
        return IndexOf(Evaluate(entry, scores));
    const auto key = std::make_pair(scores.Points, scores.MaxPoints);
    const auto known = byScores_.find(key);
    if (known != byScores_.end())
        return known->second;
    // An entry holding just the points is enough here, because the formula reads no answers. That
    // makes the index valid for every later attempt with the same pair.
    PlpRec pointsOnly;
    pointsOnly.Points = scores.Points;
    const std::size_t index = IndexOf(Evaluate(pointsOnly, scores));
    byScores_.emplace(key, index);
    return index;
}

ResultTexts::Lines ResultTexts::Evaluate(const PlpRec& entry, const Scores& scores) const {
    PlpRec graded;
    // The formula must see the points in `scores`, so the entry is copied only when its stored
    // points differ.
    if (entry.Points != scores.Points) {
        graded = entry;
        graded.Points = scores.Points;
    }
    const PlpRec& attempt = entry.Points == scores.Points ? entry : graded;
    CollectedLines shown, marked;
    EvaluateFormula(test_, test_.Formula(), attempt, scores.MaxPoints, shown);
    EvaluateFormula(test_, marked_, attempt, scores.MaxPoints, marked);
    Lines result;
    // Lines are matched by position: line i of the marked run tells whether line i of the shown
    // run came from an escape.
    for (std::size_t i = 0; i < shown.lines.size() && i < marked.lines.size(); ++i)
        if (marked.lines[i].find(Mark) == std::string::npos)
            result.push_back(shown.lines[i]);
    return result.empty() ? shown.lines : result;
}

std::size_t ResultTexts::IndexOf(Lines lines) {
    // For known lines emplace adds nothing and leads to their earlier index. For new ones
    // distinct_.size() is the place push_back fills next, so it must be read before the push.
    const auto [place, added] = byLines_.emplace(lines, distinct_.size());
    if (added)
        distinct_.push_back(std::move(lines));
    return place->second;
}
