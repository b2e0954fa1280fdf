#pragma once

#include "common/TestModel.h"

#include <QByteArray>
#include <QString>

// One question in each format a test goes out to; `number` (1-based) names it.
QString GiftQuestion(const TestRec& question, int number);
QByteArray MoodleXmlQuestion(const TestRec& question, int number, bool shuffleAnswers);

// The Moodle XML file around questions written by MoodleXmlQuestion.
QByteArray MoodleXmlFile(const QByteArray& questions);

// The name a question goes by in a bank.
QString QuestionName(int number);
