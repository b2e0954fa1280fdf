#pragma once

#include "grading/TestStatistics.h"

#include <QChart>

// Bar charts of how the attempts spread: over their points (every value its own bar while
// there are not too many; their percentages when the attempts had different maxima) or over the
// results of the grading formula. Empty without attempts.
QChart* PointsChart(const TestStatistics& figures);
QChart* ResultsChart(const TestStatistics& figures);
