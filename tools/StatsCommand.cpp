// test-tool stats: the statistics of the protocol.

#include "reports/StatisticsWorkbook.h"
#include "tools/Command.h"
#include "tools/StatisticsOfFile.h"
#include "tools/StatsReports.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"
#include "tools/WorkbookOutput.h"

namespace {

// Computes a test file's statistics once and hands them to one of four writers. The options are
// checked before the file is loaded, so a bad combination costs no reading or grading. A workbook
// goes to the path given with --xlsx and ends the run there; the other three forms are built as
// one string and written to the output stream.
void RunStats(const Arguments& arguments, ToolStreams& streams) {
    const bool json = arguments.Has("--json");
    const bool csv = arguments.Has("--csv");
    const auto xlsx = arguments.Value("--xlsx");
    // The three conditions are added as 0 or 1, so the sum is the number of forms asked for:
    // --json with --csv gives 1 + 1 + 0 = 2 and is refused, while 0 is allowed and means the
    // report for reading.
    if (json + csv + xlsx.has_value() > 1)
        throw UsageError("stats: --json, --csv and --xlsx exclude each other");
    // The names bind to the members of StatisticsOfFile by position, so test is its first member
    // and figures its second; reordering the struct would swap them. The test part carries options
    // and questions but no protocol.
    const auto [test, figures] = LoadStatistics(arguments.Positional(0));
    // The workbook is passed as a function that builds it, not as finished data, so
    // WriteWorkbookFile decides when the building happens. The return keeps a report from also
    // being printed to the output stream.
    if (xlsx) {
        WriteWorkbookFile(*xlsx, [&] { return StatisticsWorkbook(test, figures); });
        return;
    }
    // At most one of the two flags is set by now, so the order of the tests does not matter, and
    // the text report is what remains when neither is.
    WriteOutput(streams.Out, json  ? StatisticsJson(test, figures)
                             : csv ? StatisticsCsv(test, figures)
                                   : StatisticsText(test, figures));
}

} // namespace

// FILE is the positional argument that RunStats reads at index 0. --xlsx is marked as taking a
// value, the output path, while the other two are plain switches.
Command StatsCommand() {
    return {
        {"stats", {"FILE"}, {{"--json", false}, {"--csv", false}, {"--xlsx", true}}},
        "statistics of the protocol: grades, questions, reliability",
        "Usage: test-tool stats FILE [--json | --csv | --xlsx OUT]\n"
        "Grades every protocol entry anew, as the client's protocol window does, and prints\n"
        "what the attempts say about the test and each of its questions, as docs/statistics.md\n"
        "defines it (the figures of Moodle's quiz statistics that fit a protocol):\n"
        "  the test      attempts; mean, median, standard deviation, least and greatest of\n"
        "                the points and of the percentage, skewness and kurtosis of the points;\n"
        "                how many attempts got each result of the grading formula, and each\n"
        "                number of points; Cronbach's alpha, and KR-20 where every answer scored\n"
        "                0 or its maximum (over the positions of the attempt under a random\n"
        "                subset), the error ratio and the standard error; and advice in words\n"
        "  a question    the answers to it (under a random subset, the attempts that were\n"
        "                asked it); its maximum; its facility (mean points / maximum); the\n"
        "                score of a random guess; its intended and effective weight; the\n"
        "                standard deviation of its points; its discrimination (correlation of\n"
        "                its points with the rest of the attempt's) and discriminative\n"
        "                efficiency; how often each option was chosen, or the most frequent\n"
        "                typed texts, also in the stronger and the weaker third of the class;\n"
        "                and flags with advice: nobody or everybody right, too hard or too easy,\n"
        "                discrimination below 0.2 or negative, an option nobody chose\n\n"
        "  (none)   a report for reading, in Russian like the programs (decimal commas)\n"
        "  --json   every figure for scripts; a figure the protocol cannot give (no attempts,\n"
        "           points that never vary, a maximum of 0) is null\n"
        "  --csv    four tables for a spreadsheet (UTF-8 with a byte-order mark): the test's\n"
        "           figures, the results, the points, then one row per question\n"
        "  --xlsx   an Excel workbook written to OUT: a sheet of the test's figures (with the\n"
        "           results, the points and the advice), a sheet of the questions and a sheet\n"
        "           of their options; numbers stored as numbers, Russian headings in a row that\n"
        "           stays in view, columns as wide as their texts\n\n"
        "Standard deviations divide by the number of attempts less one, as a spreadsheet's\n"
        "STDEV; skewness and kurtosis are a spreadsheet's SKEW and KURT.\n",
        RunStats,
    };
}
