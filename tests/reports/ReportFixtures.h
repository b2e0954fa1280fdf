#pragma once

#include "common/TestModel.h"

// A small test for the reports: a one-choice question numbered in capital Roman numerals, a
// several-choice question numbered in capital Cyrillic letters with a picture, and a typed
// answer; scored by the second rule (only correct options earn), with three attempts.
CTest ReportTest();
