// test-tool check-formula: check a grading formula's syntax.

#include "grading/FormulaCheck.h"
#include "tools/Command.h"
#include "tools/JsonWriter.h"
#include "tools/TextForm.h"
#include "tools/ToolIO.h"

namespace {

// A faulty formula is a result and not a failure: the code and its message are printed and the
// function returns normally for every code.
void RunCheckFormula(const Arguments& arguments, ToolStreams& streams) {
    const std::string& source = arguments.Positional(0);
    const std::vector<std::uint8_t> bytes = ReadInput(source, streams.In);
    // The formula is turned from UTF-8 into the model's encoding, which the check works on; the
    // view carries its length because the bytes have no terminating zero.
    const std::string formula = ModelFromUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), source);
    const std::uint8_t code = CheckFormula(formula);
    JsonWriter json;
    json.BeginObject(JsonWriter::Layout::OneLine);
    json.IntegerMember("Code", code);
    // The message is in the model's encoding as well and has to be turned back for the JSON.
    json.StringMember("Message", Utf8FromModel(FormulaErrorText(code)));
    json.EndObject();
    WriteOutput(streams.Out, json.Take());
}

} // namespace

// The option list is empty, so anything with a dash except --help, "--" and "-" is refused.
Command CheckFormulaCommand() {
    return {
        {"check-formula", {"FILE"}, {}},
        "check the syntax of a grading formula",
        "Usage: test-tool check-formula FILE|-\n"
        "Checks the grading formula held in FILE (UTF-8 text; '-' reads standard input) as\n"
        "the editor's settings dialog does, and prints {\"Code\": n, \"Message\": \"…\"}:\n"
        "code 0 for no error, 1 to 5 for the first error found.\n",
        RunCheckFormula,
    };
}
