#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <filesystem>

// A test file's statistics, its protocol taken entry by entry and never held whole.
struct StatisticsOfFile {
    CTest Test; // options and questions; no protocol
    TestStatistics Figures;
};

StatisticsOfFile LoadStatistics(const std::filesystem::path& path);
