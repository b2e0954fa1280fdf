#pragma once

#include "TestModel.h"
#include "TestStatistics.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

// The statistics as the window and the printed report show them.

// The test's figures as labelled values.
std::vector<std::pair<QString, QString>> TestFigures(const TestStatistics& figures);

// The columns of the question table.
enum QuestionColumn {
    NumberColumn,
    TextColumn,
    KindColumn,
    AttemptsColumn,
    MaxPointsColumn,
    FacilityColumn,
    DeviationColumn,
    DiscriminationColumn,
    FlagsColumn,
    AnswersColumn,
    QuestionColumnCount
};

QString ColumnTitle(int column);
// What the column's title means, for a tooltip.
QString ColumnMeaning(int column);

struct QuestionCell {
    QString Text;
    std::optional<double> Order; // what a numeric column sorts by; absent ones come first
};

QuestionCell CellOf(const TestRec& question, std::size_t index, const QuestionStatistics& figures,
                    int column);

// A label for the bar of a result or of a range of points.
QString ResultLabel(const ResultCount& result);
