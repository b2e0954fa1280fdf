// test-tool dump: the whole test as JSON.

#include "platform/Win1251.h"
#include "tools/Command.h"
#include "tools/LoadForTool.h"
#include "tools/TestToJson.h"
#include "tools/ToolIO.h"

#include <istream>

namespace {

// "-" reads the password from the first line of standard input, which keeps
// it out of the process list and the shell history.
std::string PasswordArgument(const std::string& value, std::istream& standardInput) {
    std::string utf8 = value;
    if (value == "-") {
        std::getline(standardInput, utf8);
        if (!utf8.empty() && utf8.back() == '\r')
            utf8.pop_back();
    }
    // As the editor's prompt takes it: characters Windows-1251 lacks are dropped.
    return ToCp1251(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

void RunDump(const Arguments& arguments, ToolStreams& streams) {
    std::optional<std::string> password;
    if (const auto value = arguments.Value("--password"))
        password = PasswordArgument(*value, streams.In);
    const CTest test = LoadForTool(arguments.Positional(0), password);
    WriteOutput(streams.Out, TestToJson(test, arguments.Has("--pixels")));
}

} // namespace

Command DumpCommand() {
    return {
        {"dump", {"FILE"}, {{"--pixels", false}, {"--password", true}}},
        "print a whole test as JSON",
        "Usage: test-tool dump FILE [--pixels] [--password PW]\n"
        "Prints the test in FILE as JSON (UTF-8), in the schema that 'build' reads.\n\n"
        "  --pixels       list every pixel of the pictures (without it a picture shows\n"
        "                 only Width, Height and PixelFormat)\n"
        "  --password PW  check the edit password first, as the editor does, and refuse\n"
        "                 the test on a mismatch; '-' reads it from the first line of\n"
        "                 standard input\n\n"
        "The edit password itself is never printed: Options.HasEditPassword tells\n"
        "whether the test has one.\n",
        RunDump,
    };
}
