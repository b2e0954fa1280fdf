// One entry graded as the client grades it, and written as JSON.

#include "tools/GradeReport.h"

#include "grading/GradeSession.h"
#include "tools/JsonWriter.h"
#include "tools/TextForm.h"

GradeReport GradeEntry(const PreparedTest& test, const PlpRec& entry) {
    PlpRec graded = entry;
    CollectedLines output;
    const Scores scores = GradeAttempt(test, graded, output);
    return {graded.Points, scores.MaxPoints, Percentage(scores), std::move(output.lines)};
}

void WriteGradeReport(JsonWriter& json, const GradeReport& report) {
    json.BeginObject();
    json.IntegerMember("Points", report.Points);
    json.IntegerMember("MaxPoints", report.MaxPoints);
    json.IntegerMember("Percent", report.Percent);
    WriteResultLines(json, report.Lines);
    json.EndObject();
}

void WriteResultLines(JsonWriter& json, const std::vector<std::string>& lines) {
    json.Key("Lines");
    json.BeginArray();
    for (const std::string& line : lines)
        json.String(Utf8FromModel(line));
    json.EndArray();
}
