#pragma once

#include "grading/TestStatistics.h"

#include <memory>

#include <QString>
#include <QTextDocument>

// The protocol on paper: one row per attempt with the test-taker data, the points, the maximum,
// the percentage and the result, graded as the statistics graded it.
std::unique_ptr<QTextDocument> ProtocolReport(const TestStatistics& figures, const QString& title);
