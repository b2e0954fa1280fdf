// test-tool grade: entries graded as the client grades them.

#include "tools/Command.h"
#include "tools/GradeReport.h"
#include "tools/JsonInput.h"
#include "tools/JsonWriter.h"
#include "tools/LoadForTool.h"
#include "tools/TestFromJson.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

#include <charconv>

namespace {

// Accepts a plain decimal number below the protocol's count and nothing else, so the cast to 16
// bits follows a range check.
std::uint16_t EntryIndex(const std::string& value, const CTest& test) {
    // Without this check the message below would offer the range 0 to -1.
    if (test.ProtocolCount() == 0)
        throw UsageError("grade: --entry: the test has no protocol entries");
    unsigned index = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
    // from_chars stops at the first character that is no digit, so "3x" is caught by comparing the
    // end. A sign, an empty value or an overflow comes back as an error.
    if (error != std::errc() || end != value.data() + value.size() || index >= test.ProtocolCount())
        throw UsageError("grade: --entry: 0.." + std::to_string(test.ProtocolCount() - 1) +
                         " expected");
    return std::uint16_t(index);
}

// Grades one stored entry, one entry given as JSON, or the whole protocol. The first two print a
// single object, the last an array.
void RunGrade(const Arguments& arguments, ToolStreams& streams) {
    const auto entry = arguments.Value("--entry");
    const auto answers = arguments.Value("--answers");
    // The syntax cannot express that two options exclude each other, so it is checked here, before
    // the test is loaded.
    if (entry && answers)
        throw UsageError("grade: --entry and --answers exclude each other");
    const CTest test = LoadForTool(arguments.Positional(0));
    // Prepared once and used for every entry graded below.
    const PreparedTest prepared(test);

    JsonWriter json;
    if (entry) {
        WriteGradeReport(json, GradeEntry(prepared, test.Protocol()[EntryIndex(*entry, test)]));
    } else if (answers) {
        const JsonField root = ParseJsonObject(ReadInput(*answers, streams.In), *answers);
        std::vector<std::string> warnings;
        const PlpRec given = EntryFromJson(root, test, warnings);
        // Warnings go to standard error, which leaves standard output to the JSON alone.
        WriteWarnings(streams.Err, warnings);
        WriteGradeReport(json, GradeEntry(prepared, given));
    } else {
        // The array is opened even for an empty protocol, so the output keeps the same form.
        json.BeginArray();
        for (const PlpRec& stored : test.Protocol())
            WriteGradeReport(json, GradeEntry(prepared, stored));
        json.EndArray();
    }
    // The report is written only when complete; if grading an entry throws, nothing of it has been
    // printed.
    WriteOutput(streams.Out, json.Take());
}

} // namespace

// Both options take a value, so in "--answers -" the dash is the option's value and not a second
// positional.
Command GradeCommand() {
    return {
        {"grade", {"FILE"}, {{"--entry", true}, {"--answers", true}}},
        "grade protocol entries as the client does",
        "Usage: test-tool grade FILE [--entry N | --answers JSON]\n"
        "Grades as the client's result window would, and prints\n"
        "  {\"Points\": …, \"MaxPoints\": …, \"Percent\": …, \"Lines\": […]}\n\n"
        "  --entry N       the protocol entry N (counted from 0)\n"
        "  --answers JSON  an entry given as a JSON file ('-' reads standard input), in the\n"
        "                  form of a Protocol entry of 'dump': {\"User\": …, \"Answers\": […]}\n\n"
        "With neither, every protocol entry is graded and an array is printed.\n",
        RunGrade,
    };
}
