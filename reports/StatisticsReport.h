#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <memory>

#include <QPageLayout>
#include <QString>
#include <QTextDocument>

// The statistics on paper: the test's figures, the distributions of the results and of the
// points, and the table of the questions, whose ten columns want a page turned sideways.
inline constexpr QPageLayout::Orientation StatisticsOrientation = QPageLayout::Landscape;
std::unique_ptr<QTextDocument> StatisticsReport(const CTest& test, const TestStatistics& figures,
                                                const QString& title);
