// test-tool import: a test of a GIFT, Aiken or Moodle XML bank.

#include "banks/BankImport.h"
#include "banks/ImportReport.h"
#include "tools/Command.h"
#include "tools/LostTextWarnings.h"
#include "tools/TestOutput.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

#include <iterator>

namespace {

BankFormat FormatOf(const Arguments& arguments, const std::string& source,
                    const QByteArray& bytes) {
    if (const auto name = arguments.Value("--format")) {
        if (const auto format = BankFormatNamed(*name))
            return *format;
        throw UsageError("import: --format: gift, aiken or moodle-xml expected");
    }
    if (const auto format = BankFormatOfFile(source, bytes))
        return *format;
    throw UsageError("import: the name of " + source + " does not tell its format; give --format");
}

void RunImport(const Arguments& arguments, ToolStreams& streams) {
    const std::string& source = arguments.Positional(0);
    const std::vector<std::uint8_t> input = ReadInput(source, streams.In);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(input.data()),
                                                     qsizetype(input.size()));
    const ImportResult imported = ImportBank(bytes, FormatOf(arguments, source, bytes));
    streams.Err << "test-tool: import: " << source << " read as " << imported.Encoding << '\n';

    ImportReportLines report = EnglishReportLines(imported);
    std::vector<std::string> warnings = std::move(report.LeftOut);
    warnings.insert(warnings.end(), std::make_move_iterator(report.Changed.begin()),
                    std::make_move_iterator(report.Changed.end()));
    CTest test; // the import holds no more questions than a test
    for (const TestRec& question : imported.Questions)
        test.AddQuestion(question);
    for (std::string& warning : LostTextWarnings(test))
        warnings.push_back(std::move(warning));
    WriteWarnings(streams.Err, warnings);
    if (test.QuestionCount() == 0)
        throw BadInput("", "import: " + source + " holds no question a test can take");
    WriteTestOutput(test, arguments.Positional(1), arguments.Has("--force"));
}

} // namespace

Command ImportCommand() {
    return {
        {"import", {"IN", "OUT"}, {{"--format", true}, {"--force", false}}},
        "make a test of a GIFT, Aiken or Moodle XML question bank",
        "Usage: test-tool import IN OUT [--format gift|aiken|moodle-xml] [--force]\n"
        "Writes the questions of the question bank IN ('-' reads standard input) as a new\n"
        "test to OUT, with every option of a new test. Without --format the name of IN\n"
        "tells the format: .gift GIFT, .aiken Aiken, .xml Moodle XML, and .txt Aiken when\n"
        "a line begins with \"ANSWER:\", GIFT otherwise. GIFT and Aiken are read as UTF-8\n"
        "(or as a byte-order mark says), bytes that are not UTF-8 left out and named, and\n"
        "as Windows-1251 when most of their characters past ASCII are not UTF-8; the\n"
        "encoding used is named on standard error.\n\n"
        "Taken: one choice, several choices and typed (short) answers, and true/false\n"
        "as one choice between \"Верно\" and \"Неверно\"; GIFT titles, comments, escapes,\n"
        "categories and [html] texts; Moodle XML HTML texts and up to two embedded\n"
        "pictures per question. Answer weights become points: full credit is worth the\n"
        "question's mark in Moodle XML when that gives whole points, otherwise the\n"
        "fewest points that keep the weights' proportions (a right answer of GIFT or\n"
        "Aiken: 1 point). docs/question-banks.md has the whole mapping.\n\n"
        "A question comes in whole or not at all: each one left out (matching, numeric,\n"
        "essay, missing word, other types, or written wrongly) is named on standard\n"
        "error with its line and reason, and so is what changed on the way in: the\n"
        "characters the test file does not keep (typographic quotes, dashes and accented\n"
        "letters become the nearest it keeps, the rest are left out), penalties that\n"
        "became 0 points, typed answers whose accepted answers add up in the maximum,\n"
        "and pictures or files the bank links but does not hold. Exit status 2 when no question "
        "can be taken; OUT is then not\n"
        "touched, and it is replaced only once the whole test is written. A test at OUT whose\n"
        "protocol holds entries is not replaced unless --force drops them (exit status 1).\n",
        RunImport,
    };
}
