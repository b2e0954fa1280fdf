#pragma once

#include "common/TestModel.h"

#include <optional>
#include <vector>

#include <QString>

// Bank formats weigh answers in percent of full credit; a test gives them
// points 0..127. docs/question-banks.md explains the mapping.

// A weight the formats allow: a number from -100 to 100 (not nan).
bool IsWeight(double weight);

// Full credit is worth `mark` points when that gives every option whole
// points, otherwise the fewest points (1..127) that do; 100 when none do. A
// mark that is not a finite number of 0 or more is not used.
// Options of no or negative weight get 0 points.
std::vector<std::uint8_t> PointsForWeights(const std::vector<double>& weights,
                                           std::optional<double> mark);

// The points of full credit: the sum of the correct options' points when
// several are chosen, otherwise the highest of them.
unsigned FullCredit(const TestRec& question);

// Each option's share of full credit, in percent; 0 for an incorrect option.
// Correct options that are all worth nothing share full credit.
std::vector<double> WeightsForPoints(const TestRec& question);

// The weight of Moodle's grade list nearest `weight` (0..100): Moodle reads
// no other. A weight above 0 stays above 0.
double NearestMoodleWeight(double weight);

// WeightsForPoints, each moved to the nearest weight Moodle reads.
std::vector<double> MoodleWeights(const TestRec& question);

// Whether two weights are written alike.
bool SameWeight(double a, double b);

// A weight as both formats write it: at most five decimals, no trailing zeros.
QString WeightText(double weight);
