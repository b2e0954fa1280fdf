#include "GradeSession.h"

#include "EvaluateFormula.h"

void GradeSession(const CTest& test, PlpRec& entry, ResultOutput& output) {
    output.Clear();
    const Scores scores = ScoreAnswers(test, entry);
    entry.Points = scores.Points;
    EvaluateFormula(test, entry, scores.MaxPoints, output);
    output.Show();
}
