// The statistics as JSON.

#include "grading/StatisticsAdvice.h"
#include "tools/GradeReport.h"
#include "tools/JsonWriter.h"
#include "tools/StatsReports.h"
#include "tools/TextForm.h"

namespace {

// Writes the statistics as one JSON object through a single JsonWriter that the helpers share.
// StatisticsJson opens the object and goes from the whole test's figures to its questions, and
// each helper adds its own key and a complete value at the point where it is called. The order of
// calls is therefore the order of members, and every Begin needs its matching End before Take. A
// missing spread is written as null under its usual key, so the set of keys does not depend on the
// data.
void WriteSpread(JsonWriter& json, std::string_view name, const std::optional<Spread>& spread) {
    json.Key(name);
    if (!spread) {
        json.Null();
        return;
    }
    json.BeginObject(JsonWriter::Layout::OneLine);
    json.NumberMember("Mean", spread->Mean);
    json.NumberMember("Median", spread->Median);
    json.NumberMember("StandardDeviation", spread->StandardDeviation);
    json.NumberMember("Skewness", spread->Skewness);
    json.NumberMember("Kurtosis", spread->Kurtosis);
    json.IntegerMember("Minimum", spread->Minimum);
    json.IntegerMember("Maximum", spread->Maximum);
    json.EndObject();
}

// Names the set bits in the order of this table. With NobodyRight and TooHard set the array is
// ["NobodyRight", "TooHard"]; with none set it is empty but present. A flag that has no row here
// would not appear in the output, so a new one needs its name added.
void WriteFlags(JsonWriter& json, unsigned flags) {
    static const std::pair<QuestionFlag, const char*> Names[] = {
        {NobodyRight, "NobodyRight"},
        {EverybodyRight, "EverybodyRight"},
        {NegativeDiscrimination, "NegativeDiscrimination"},
        {LowDiscrimination, "LowDiscrimination"},
        {UnchosenOption, "UnchosenOption"},
        {TooHard, "TooHard"},
        {TooEasy, "TooEasy"},
    };
    json.Key("Flags");
    json.BeginArray(JsonWriter::Layout::OneLine);
    for (const auto& [flag, name] : Names)
        if (flags & flag)
            json.String(name);
    json.EndArray();
}

// The same shape serves the stronger and the weaker group, so scripts can read both alike.
void WriteGroup(JsonWriter& json, std::string_view name, const GroupChoices& group) {
    json.Key(name);
    json.BeginObject(JsonWriter::Layout::OneLine);
    json.IntegerMember("Answers", group.Answers);
    json.Key("OptionCounts");
    json.NumberArray(group.OptionCounts);
    json.IntegerMember("Unanswered", group.Unanswered);
    json.EndObject();
}

// The words and the kind come from the test, the numbers from the statistics; the caller must pass
// the two for the same question.
void WriteQuestion(JsonWriter& json, const TestRec& text, const QuestionStatistics& question) {
    json.BeginObject();
    // The text is converted to UTF-8 but, unlike the CSV cells, does not go through InertText, so
    // scripts get it unchanged.
    json.StringMember("Text", Utf8FromModel(text.Text));
    json.IntegerMember("AnswerKind", text.AnswerKind);
    json.IntegerMember("Attempts", question.Attempts);
    json.IntegerMember("MaxPoints", question.MaxPoints);
    json.NumberMember("MeanPoints", question.MeanPoints);
    // Facility goes out as the fraction it is held as: 0.725 here is the 72.5 of the CSV table.
    json.NumberMember("Facility", question.Facility);
    json.NumberMember("StandardDeviation", question.StandardDeviation);
    json.NumberMember("RandomGuess", question.RandomGuess);
    json.NumberMember("IntendedWeight", question.IntendedWeight);
    json.NumberMember("EffectiveWeight", question.EffectiveWeight);
    json.NumberMember("Discrimination", question.Discrimination);
    json.NumberMember("DiscriminativeEfficiency", question.DiscriminativeEfficiency);
    json.Key("OptionCounts");
    json.NumberArray(question.OptionCounts);
    json.IntegerMember("Unanswered", question.Unanswered);
    WriteGroup(json, "Stronger", question.Stronger);
    WriteGroup(json, "Weaker", question.Weaker);
    json.Key("CommonTexts");
    json.BeginArray();
    // The texts keep the order in which the statistics list them; a question without any gets an
    // empty array.
    for (const TextCount& text : question.CommonTexts) {
        json.BeginObject(JsonWriter::Layout::OneLine);
        json.StringMember("Text", Utf8FromModel(text.Text));
        json.IntegerMember("Attempts", text.Attempts);
        json.EndObject();
    }
    json.EndArray();
    WriteFlags(json, question.Flags);
    json.EndObject();
}

} // namespace

std::string StatisticsJson(const CTest& test, const TestStatistics& figures) {
    JsonWriter json;
    json.BeginObject();
    json.IntegerMember("Attempts", figures.Attempts);
    WriteSpread(json, "Points", figures.Points);
    WriteSpread(json, "Percent", figures.Percent);
    WriteSpread(json, "MaxPoints", figures.MaxPoints);
    json.Key("PointCounts");
    json.BeginArray();
    // Each entry pairs a number of points with the attempts that got it: the Value of the count is
    // what goes out as "Points".
    for (const ValueCount& count : figures.PointCounts) {
        json.BeginObject(JsonWriter::Layout::OneLine);
        json.IntegerMember("Points", count.Value);
        json.IntegerMember("Attempts", count.Attempts);
        json.EndObject();
    }
    json.EndArray();
    json.Key("Results");
    json.BeginArray();
    for (const ResultCount& result : figures.Results) {
        json.BeginObject();
        // WriteResultLines adds its members to the object just opened, so it has to be called
        // between BeginObject and EndObject.
        WriteResultLines(json, result.Lines);
        json.IntegerMember("Attempts", result.Attempts);
        json.EndObject();
    }
    json.EndArray();
    // Written as a word so that a script need not know the enum's numbers. Any basis other than
    // Positions is reported as "Questions".
    json.StringMember("ReliabilityBasis",
                      figures.Basis == ReliabilityBasis::Positions ? "Positions" : "Questions");
    json.IntegerMember("ReliabilityQuestions", figures.ReliabilityQuestions);
    json.IntegerMember("ReliabilityPositions", figures.ReliabilityPositions);
    json.NumberMember("Alpha", figures.Alpha);
    json.NumberMember("KR20", figures.Kr20);
    json.NumberMember("ErrorRatio", figures.ErrorRatio);
    json.NumberMember("StandardError", figures.StandardError);
    json.IntegerMember("GroupSize", figures.GroupSize);
    json.Key("Advice");
    json.BeginArray();
    for (const std::string& advice : TestAdvice(figures))
        json.String(Utf8FromModel(advice));
    json.EndArray();
    json.Key("Questions");
    json.BeginArray();
    // The index ties each question's figures to its text, so both lists must come from the same
    // test in the same order.
    for (std::size_t q = 0; q < figures.Questions.size(); ++q)
        WriteQuestion(json, test.Questions()[q], figures.Questions[q]);
    json.EndArray();
    json.EndObject();
    return json.Take();
}
