// test-tool protocol: the protocol as CSV, and outbox entries merged in.

#include "protocol/AttemptStore.h"
#include "protocol/OutboxMerge.h"
#include "protocol/SessionPlan.h"
#include "reports/ProtocolWorkbook.h"
#include "tools/Command.h"
#include "common/Csv.h"
#include "tools/LoadForTool.h"
#include "tools/ProtocolTable.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"
#include "tools/WorkbookOutput.h"

#include <ostream>

namespace {

constexpr char Usage[] = "Usage: test-tool protocol FILE --csv [--output OUT]\n"
                         "       test-tool protocol FILE --xlsx OUT\n"
                         "       test-tool protocol FILE --merge [--force] OUTBOX...\n";

void ExportCsv(const Arguments& arguments, ToolStreams& streams) {
    if (arguments.PositionalCount() > 1)
        throw UsageError("protocol: unexpected argument " + arguments.Positional(1));
    const CTest test = LoadForTool(arguments.Positional(0));
    std::string csv = Utf8ByteOrderMark;
    for (const std::vector<std::string>& row : ProtocolTable(test))
        csv += CsvRecord(row);
    if (const auto output = arguments.Value("--output"))
        WriteOutputFile(*output, csv);
    else
        WriteOutput(streams.Out, csv);
}

void ExportWorkbook(const Arguments& arguments) {
    if (arguments.PositionalCount() > 1)
        throw UsageError("protocol: unexpected argument " + arguments.Positional(1));
    if (arguments.Has("--output"))
        throw UsageError("protocol: --output goes with --csv only");
    const CTest test = LoadForTool(arguments.Positional(0));
    WriteWorkbookFile(*arguments.Value("--xlsx"), [&] { return ProtocolWorkbook(test); });
}

// Every outbox file, read and checked against the test before anything is
// written: one that does not fit stops the whole merge.
std::vector<AttemptRecord> ReadOutboxes(const Arguments& arguments, const CTest& test,
                                        ToolStreams& streams) {
    std::vector<AttemptRecord> records;
    std::string refusals;
    const std::string fingerprint = TestFingerprint(test);
    for (std::size_t i = 1; i < arguments.PositionalCount(); ++i) {
        const std::string& outbox = arguments.Positional(i);
        try {
            AttemptRecord record = ReadOutboxFile(outbox);
            if (const std::optional<std::string> misfit = EntryMisfit(test, record.Entry)) {
                refusals += "\n" + outbox + ": does not fit the test: " + *misfit;
                continue;
            }
            if (record.TestFingerprint != fingerprint) {
                if (!arguments.Has("--force")) {
                    refusals += "\n" + outbox +
                                ": the attempt was taken on another version of the test, or on "
                                "another test (--force adds it)";
                    continue;
                }
                streams.Err << "test-tool: " << outbox
                            << ": warning: the attempt was taken on another version of the test, "
                               "or on another test; added as --force says\n";
            }
            records.push_back(std::move(record));
        } catch (const AttemptFormatError& error) {
            refusals += "\n" + outbox + ": " + error.what();
        }
    }
    if (!refusals.empty())
        throw ToolError(ExitStatus::BadUsage, "nothing was added:" + refusals);
    return records;
}

// One line per outbox file, then the sums.
std::string MergeReport(const Arguments& arguments, const std::vector<AttemptRecord>& records,
                        const MergeCount& count) {
    std::string report;
    for (std::size_t i = 0; i < records.size(); ++i) {
        report += arguments.Positional(i + 1) + ": ";
        const std::string points = std::to_string(count.Points[i]);
        switch (count.Outcomes[i]) {
        case MergeOutcome::Added:
            report += "added, points " + points;
            break;
        case MergeOutcome::AlreadyThere:
            report += "already in the protocol";
            break;
        case MergeOutcome::SameAttemptGivenTwice:
            report += "the same attempt as another file given";
            break;
        }
        if (count.Outcomes[i] != MergeOutcome::SameAttemptGivenTwice &&
            count.Points[i] != records[i].Entry.Points)
            report += " (the file said " + std::to_string(records[i].Entry.Points) +
                      "; graded on the test)";
        report += '\n';
    }
    return report + "added " + std::to_string(count.Added) + ", already in the protocol " +
           std::to_string(count.AlreadyThere) + "\n";
}

void MergeOutboxes(const Arguments& arguments, ToolStreams& streams) {
    if (arguments.Has("--output"))
        throw UsageError("protocol: --output goes with --csv only");
    if (arguments.PositionalCount() < 2)
        throw UsageError("protocol: OUTBOX missing (see: test-tool protocol --help)");
    const std::string& path = arguments.Positional(0);
    CTest test = LoadForTool(path);
    if (!test.Options.KeepProtocol)
        throw ToolError(ExitStatus::Refused, path + ": the test keeps no protocol");
    FitAskCount(test);
    const std::vector<AttemptRecord> records = ReadOutboxes(arguments, test, streams);
    MergeCount count;
    switch (MergeIntoFileProtocol(path, test, records, count)) {
    case ProtocolUpdate::Written:
        WriteOutput(streams.Out, MergeReport(arguments, records, count));
        return;
    case ProtocolUpdate::TestChanged:
        throw ToolError(ExitStatus::Refused,
                        path + ": the test changed while merging; nothing was added, run again");
    case ProtocolUpdate::ProtocolFull:
        throw ToolError(ExitStatus::Refused,
                        path + ": the protocol has no room for the new entries (it holds " +
                            std::to_string(test.ProtocolCount()) + "); nothing was added");
    case ProtocolUpdate::LockStuck:
    case ProtocolUpdate::AlreadyRecorded:
        break;
    }
    throw ToolError(ExitStatus::FileSystemError,
                    path + ": another program held the test file too long; nothing was added");
}

void RunProtocol(const Arguments& arguments, ToolStreams& streams) {
    const bool csv = arguments.Has("--csv");
    const bool xlsx = arguments.Has("--xlsx");
    if (csv + xlsx + arguments.Has("--merge") != 1)
        throw UsageError("protocol: --csv expected, or --xlsx or --merge, one of them (see: "
                         "test-tool protocol --help)");
    if (csv)
        ExportCsv(arguments, streams);
    else if (xlsx)
        ExportWorkbook(arguments);
    else
        MergeOutboxes(arguments, streams);
}

} // namespace

Command ProtocolCommand() {
    return {
        {"protocol",
         {"FILE"},
         {{"--csv", false},
          {"--xlsx", true},
          {"--output", true},
          {"--merge", false},
          {"--force", false}},
         true},
        "export the protocol as CSV or an Excel workbook, or merge attempts kept in outboxes",
        std::string(Usage) +
            "\n--csv writes the protocol of the test as CSV (RFC 4180, UTF-8 with a byte-order\n"
            "mark so that spreadsheets read Cyrillic) to standard output or, with --output, to\n"
            "OUT. One row per entry: the test-taker data, points, maximum, percentage, the\n"
            "result lines joined with \" / \", then one column per asked position with the given\n"
            "answer (the chosen options' texts, or the typed text). Points, maximum and result\n"
            "are graded anew, as the client's protocol window does. A text that begins with =,\n"
            "+, - or @ gets an apostrophe in front, so that no spreadsheet runs it as a formula.\n"
            "\n--xlsx writes the same as an Excel workbook to OUT: a sheet \"Протокол\" with the\n"
            "number of each entry first, numbers stored as numbers, Russian headings in a row\n"
            "that stays in view, columns as wide as their texts. A test asked in more answers\n"
            "than a sheet has columns is refused (exit status 2); --csv takes it.\n"
            "\n--merge adds to the protocol of FILE the entries that test-client kept in its\n"
            "outbox (*.attempt files in its data folder) because the test file could not take\n"
            "them. Every entry must fit the test: one answer per asked question, each naming a\n"
            "question of the test and choosing only options it has; otherwise nothing is added\n"
            "(exit status 2). An attempt already in the protocol is not added again, so merging\n"
            "the same files twice adds them once. A test that keeps no protocol, or whose\n"
            "protocol has no room left, is refused (exit status 1). Every entry is graded on\n"
            "the test: the points a file gives are not taken. An attempt taken on another\n"
            "version of the test, or on another test (its TestFingerprint differs), is refused\n"
            "with nothing added (exit status 2) unless --force adds it. Prints one line per\n"
            "file (added with its points, or already in the protocol), then how many entries\n"
            "were added and how many were there already.\n",
        RunProtocol,
    };
}
