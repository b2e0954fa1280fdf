#pragma once

#include "common/TestModel.h"

#include <memory>

#include <QString>
#include <QTextDocument>

// The test on paper: each question with its pictures and its options in stored order, numbered
// in the question's style, with room for the answer. With the key, the options that earn points
// are marked with what they earn under the test's scoring rule, and each question shows its
// maximum.
std::unique_ptr<QTextDocument> QuestionPaper(const CTest& test, const QString& title, bool withKey);
