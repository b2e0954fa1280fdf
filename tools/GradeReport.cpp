#include "GradeReport.h"

#include "GradeSession.h"
#include "JsonWriter.h"
#include "TextForm.h"

namespace {

// The result window, as lines.
class CollectedLines : public ResultOutput {
public:
    void Clear() override { lines.clear(); }
    void AddLine(const std::string& line) override { lines.push_back(line); }
    void Show() override {}

    std::vector<std::string> lines;
};

} // namespace

GradeReport GradeEntry(const CTest& test, const PlpRec& entry) {
    PlpRec graded = entry;
    CollectedLines output;
    GradeSession(test, graded, output);
    const Scores scores = ScoreAnswers(test, graded);
    return {graded.Points, scores.MaxPoints, Percentage(scores), std::move(output.lines)};
}

void WriteGradeReport(JsonWriter& json, const GradeReport& report) {
    json.BeginObject();
    json.IntegerMember("Points", report.Points);
    json.IntegerMember("MaxPoints", report.MaxPoints);
    json.IntegerMember("Percent", report.Percent);
    json.Key("Lines");
    json.BeginArray();
    for (const std::string& line : report.Lines)
        json.String(Utf8FromModel(line));
    json.EndArray();
    json.EndObject();
}
