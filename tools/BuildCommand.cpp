// test-tool build: write the test a JSON file describes.

#include "tools/Command.h"
#include "tools/JsonInput.h"
#include "tools/LostTextWarnings.h"
#include "tools/TestFromJson.h"
#include "tools/TestOutput.h"
#include "tools/ToolIO.h"

#include <ostream>

namespace {

// Reads the JSON, builds the test in memory and only then writes it, so a field that is refused
// stops the command before OUT is touched.
void RunBuild(const Arguments& arguments, ToolStreams& streams) {
    const std::string& source = arguments.Positional(0);
    const JsonField root = ParseJsonObject(ReadInput(source, streams.In), source);
    std::vector<std::string> warnings;
    CTest test = TestFromJson(root, warnings);
    // These warnings need the finished test, so they follow those gathered while the JSON was
    // read.
    for (std::string& warning : LostTextWarnings(test))
        warnings.push_back(std::move(warning));
    // Warnings go out before the file is written, so they are seen even when the output is then
    // refused.
    WriteWarnings(streams.Err, warnings);
    WriteTestOutput(test, arguments.Positional(1), arguments.Has("--force"));
}

} // namespace

// The order of the positionals here sets the indexes RunBuild uses: 0 for JSON, 1 for OUT. A flag
// added to the syntax must also be read in RunBuild and described in the help.
Command BuildCommand() {
    return {
        {"build", {"JSON", "OUT"}, {{"--force", false}}},
        "write a test described by JSON",
        "Usage: test-tool build JSON OUT [--force]\n"
        "Writes the test described by the JSON file (the schema 'dump' prints; '-' reads\n"
        "standard input) to the test file OUT. Options may also hold \"EditPassword\".\n"
        "Every field left out takes the value of a new test. Texts are written as given:\n"
        "line breaks in question and answer texts are \"\\r\\n\".\n"
        "Every value a test file can hold is taken; one the programs treat as a case of\n"
        "their own (time mode 3, answer kind 3, an answer past a question's options...) is\n"
        "written with a warning on standard error. What no file can hold is refused with\n"
        "the path of the offending field, and OUT is then not touched; OUT is replaced\n"
        "only once the whole test is written, under the lock test-client takes.\n"
        "When OUT is a test whose protocol holds entries the new test does not, the\n"
        "command is refused with exit status 1 and nothing is written; --force drops them.\n",
        RunBuild,
    };
}
