#pragma once

#include "banks/ImportResult.h"

#include <QStringList>

// Imported questions and reports as short lines a test compares.

// "kind/numbering text | option=points | option~points": "=" a correct option,
// "~" an incorrect one; the kind as the editor's grid marks it.
QString Summary(const TestRec& question);
QStringList Summaries(const ImportResult& result);

// "line: reason", in English.
QStringList LeftOut(const ImportResult& result);

// "line: what changed", in English.
QStringList Notes(const ImportResult& result);
