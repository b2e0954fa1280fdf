#include "Command.h"
#include "Csv.h"
#include "LoadForTool.h"
#include "ProtocolTable.h"
#include "ToolError.h"
#include "ToolIO.h"

namespace {

void RunProtocol(const Arguments& arguments, ToolStreams& streams) {
    if (!arguments.Has("--csv"))
        throw UsageError("protocol: --csv expected, the one format there is");
    const CTest test = LoadForTool(arguments.Positional(0));
    std::string csv = Utf8ByteOrderMark;
    for (const std::vector<std::string>& row : ProtocolTable(test))
        csv += CsvRecord(row);
    if (const auto output = arguments.Value("--output"))
        WriteOutputFile(*output, csv);
    else
        WriteOutput(streams.Out, csv);
}

} // namespace

Command ProtocolCommand() {
    return {
        {"protocol", {"FILE"}, {{"--csv", false}, {"--output", true}}},
        "export the protocol as CSV",
        "Usage: test-tool protocol FILE --csv [--output OUT]\n"
        "Writes the protocol of the test as CSV (RFC 4180, UTF-8 with a byte-order mark so\n"
        "that spreadsheets read Cyrillic) to standard output or, with --output, to OUT.\n"
        "One row per entry: the test-taker data, points, maximum, percentage, the result\n"
        "lines joined with \" / \", then one column per asked position with the given answer\n"
        "(the chosen options' texts, or the typed text). Points, maximum and result are\n"
        "graded anew, as the client's protocol window does. A text that begins with =, +, -\n"
        "or @ gets an apostrophe in front, so that no spreadsheet runs it as a formula.\n",
        RunProtocol,
    };
}
