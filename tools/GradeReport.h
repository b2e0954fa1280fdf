#pragma once

#include "common/TestModel.h"
#include "grading/PreparedTest.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry graded as the client grades it: what its result window shows.
struct GradeReport {
    std::uint16_t Points = 0;
    std::uint32_t MaxPoints = 0;
    std::uint32_t Percent = 0;
    std::vector<std::string> Lines; // Windows-1251
};

GradeReport GradeEntry(const PreparedTest& test, const PlpRec& entry);

class JsonWriter;
// {"Points": …, "MaxPoints": …, "Percent": …, "Lines": […]}
void WriteGradeReport(JsonWriter& json, const GradeReport& report);

// "Lines": [...], the result lines in UTF-8.
void WriteResultLines(JsonWriter& json, const std::vector<std::string>& lines);
