#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

// The statistics as the window and the printed report show them.

// The test's figures as labelled values.
std::vector<std::pair<QString, QString>> TestFigures(const TestStatistics& figures);

// What the test's figures say, in sentences.
QStringList TestAdviceLines(const TestStatistics& figures);

// The columns of the question table.
enum QuestionColumn {
    NumberColumn,
    TextColumn,
    KindColumn,
    AttemptsColumn,
    MaxPointsColumn,
    FacilityColumn,
    GuessColumn,
    DeviationColumn,
    DiscriminationColumn,
    EfficiencyColumn,
    IntendedWeightColumn,
    EffectiveWeightColumn,
    FlagsColumn,
    QuestionColumnCount
};

QString ColumnTitle(int column);
// What the column's title means, for a tooltip and the notes under the printed table.
QString ColumnMeaning(int column);
// Whether the column holds figures, which are set to the right.
bool IsFigureColumn(int column);

struct QuestionCell {
    QString Text;
    std::optional<double> Order; // what a numeric column sorts by; absent ones come first
};

QuestionCell CellOf(const TestRec& question, std::size_t index, const QuestionStatistics& figures,
                    int column);

// The flags of a question, each with its advice: "слишком трудный: проверьте ключ…".
QStringList FlagAdviceLines(const TestRec& question, const QuestionStatistics& figures);

// One row per option: its label, its text, how often it was chosen (or matched) in the class and
// in its stronger and weaker third, as counts and shares of the answers; then a row for the
// answers that chose or typed nothing, when there are any.
struct OptionRow {
    QString Name;
    QString Text;
    bool Correct = false;
    std::uint32_t Chosen = 0;
    std::optional<double> Share; // of the question's answers
    std::optional<double> StrongerShare;
    std::optional<double> WeakerShare;
};
std::vector<OptionRow> OptionRows(const TestRec& question, const QuestionStatistics& figures);

// A label for the bar of a result or of a range of points.
QString ResultLabel(const ResultCount& result);
