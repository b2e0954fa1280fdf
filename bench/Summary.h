#pragma once

#include <string>
#include <vector>

// The table a run ends with: one row per case, what was measured, the ratio
// and its goal.

// Times in seconds, taken in pairs: subject[i] next to baseline[i].
void AddRatioRow(const std::string& name, const std::vector<double>& subject,
                 const std::vector<double>& baseline, double goal);

// The peak memory of a load against the size of the file it read.
void AddPeakRow(const std::string& name, double peakBytes, double fileBytes, double goal);

// Times in seconds against a goal in seconds.
void AddTimeRow(const std::string& name, const std::vector<double>& seconds, double goal);

void PrintSummary();
