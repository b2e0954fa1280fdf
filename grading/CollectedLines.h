#pragma once

#include "GradeSession.h"

#include <string>
#include <vector>

// A result window that only keeps its lines: for the command-line tool,
// benchmarks and fuzzing.
class CollectedLines : public ResultOutput {
public:
    void Clear() override { lines.clear(); }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void Show() override {}

    std::vector<std::string> lines;
};
