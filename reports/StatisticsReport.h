#pragma once

#include "TestModel.h"
#include "TestStatistics.h"

#include <memory>

#include <QString>
#include <QTextDocument>

// The statistics on paper: the test's figures, the distributions of the results and of the
// points, and the table of the questions.
std::unique_ptr<QTextDocument> StatisticsReport(const CTest& test, const TestStatistics& figures,
                                                const QString& title);
