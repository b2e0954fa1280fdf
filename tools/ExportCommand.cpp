// test-tool export: a test's questions as GIFT or Moodle XML.

#include "banks/BankExport.h"
#include "tools/Command.h"
#include "tools/LoadForTool.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

namespace {

// The parser treats every option as optional, so the need for --format is enforced here, with one
// message for a missing format and another for an unknown one.
ExportFormat FormatOf(const Arguments& arguments) {
    const auto name = arguments.Value("--format");
    if (!name)
        throw UsageError("export: --format gift or --format moodle-xml is needed");
    if (const auto format = ExportFormatNamed(*name))
        return *format;
    throw UsageError("export: --format: gift or moodle-xml expected");
}

// The format is settled before the test is loaded, so a wrong --format is reported whatever FILE
// holds.
void RunExport(const Arguments& arguments, ToolStreams& streams) {
    const ExportFormat format = FormatOf(arguments);
    const CTest test = LoadForTool(arguments.Positional(0));
    const ExportResult exported = ExportBank(test, format);
    // What the format could not keep goes to standard error before the bank is written. This keeps
    // it apart from the bank when OUT is '-', and shows it even if writing then fails.
    WriteWarnings(streams.Err, exported.NotKept);
    const std::string bytes = exported.Bytes.toStdString();
    const std::string& output = arguments.Positional(1);
    // The parser passes a lone '-' through as a positional, so it arrives here as OUT.
    if (output == "-")
        WriteOutput(streams.Out, bytes);
    else
        WriteOutputFile(output, bytes);
}

} // namespace

// The true beside --format says it takes a value; which values are good is known only to FormatOf.
// FILE and OUT are positionals 0 and 1 in RunExport.
Command ExportCommand() {
    return {
        {"export", {"FILE", "OUT"}, {{"--format", true}}},
        "write a test's questions as GIFT or Moodle XML",
        "Usage: test-tool export FILE OUT --format gift|moodle-xml\n"
        "Writes the questions of the test in FILE to OUT ('-' writes standard output) as\n"
        "a question bank in UTF-8, for engines that read GIFT or Moodle XML. Moodle XML\n"
        "keeps each question's points (as its mark and the answers' fractions), its\n"
        "numbering where Moodle has the style, and its pictures, embedded as PNG files;\n"
        "GIFT keeps the points only in proportion, as weights, and no pictures. Both\n"
        "write only the weights Moodle's grade list has (100, 90, 83.33333, ..., 5, 0):\n"
        "another is written as the nearest of them, and named. Questions are named\n"
        "\"Вопрос 1\", \"Вопрос 2\"...\n\n"
        "Every question is read back from what was written, and whatever the file does\n"
        "not keep is listed on standard error, led by its field as 'dump' names it: the\n"
        "time limit, a scoring rule other than 1, a random subset, the formula, fonts,\n"
        "password and protocol, and per question a numbering style, points, pictures or\n"
        "texts the format cannot hold. A question without options is left out.\n"
        "OUT is replaced only once the whole file is written.\n",
        RunExport,
    };
}
