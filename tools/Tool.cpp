// Running test-tool: the command named, its help, and the exit status of each failure.

#include "tools/Tool.h"

#include "common/FileIO.h"
#include "tools/Command.h"
#include "tools/ToolError.h"
#include "tools/ToolIO.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace {

// The list is built on the first call, and later calls return the same vector. RunCommand depends
// on that when it compares iterators from separate calls. The help lists commands in this order.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        DumpCommand(),     BuildCommand(),  GradeCommand(),  CheckFormulaCommand(),
        ProtocolCommand(), StatsCommand(),  PrintCommand(),  CodeTableCommand(),
        ImportCommand(),   ExportCommand(), ResultsCommand()};
    return commands;
}

std::string Overview() {
    std::string text = "Usage: test-tool COMMAND [ARGUMENTS]\n"
                       "Inspects, builds, grades, imports and exports .test files.\n\nCommands:\n";
    for (const Command& command : Commands()) {
        std::string name = "  " + command.Syntax.Command;
        // Summaries start at column 18, or two spaces after a longer name. A 4-letter name takes 6
        // characters and is padded to 18; a 17-letter one takes 19 and is padded to 21.
        name.resize(std::max<std::size_t>(name.size() + 2, 18), ' ');
        text += name + command.Summary + "\n";
    }
    text += "\n'test-tool COMMAND --help' describes a command; 'test-tool --version' gives the "
            "version.\nExit status: 0 done, 1 the test was refused, 2 bad usage or bad input, "
            "3 a file-system error.\n";
    return text;
}

// `args` must not be empty, which RunTool makes sure of. The first argument picks the command and
// the rest are parsed by that command's own syntax.
void RunCommand(const std::vector<std::string>& args, ToolStreams& streams) {
    const auto command = std::find_if(Commands().begin(), Commands().end(), [&](const Command& c) {
        return c.Syntax.Command == args[0];
    });
    if (command == Commands().end())
        throw UsageError("unknown command " + args[0] + " (see: test-tool --help)");
    const Arguments arguments = Arguments::Parse({args.begin() + 1, args.end()}, command->Syntax);
    if (arguments.HelpAsked())
        WriteOutput(streams.Out, command->Help);
    else
        command->Run(arguments, streams);
}

int Fail(ToolStreams& streams, ExitStatus status, const std::string& message) {
    streams.Err << "test-tool: " << message << '\n';
    streams.Err.flush();
    return int(status);
}

} // namespace

// Commands return nothing, so failure travels by exception and is turned into a status here.
// Exceptions other than the three caught below leave this function.
int RunTool(const std::vector<std::string>& args, ToolStreams& streams) {
    try {
        // Running without arguments counts as bad usage: the same text that --help sends to Out
        // with status 0 goes to Err with status 2.
        if (args.empty()) {
            streams.Err << Overview();
            return int(ExitStatus::BadUsage);
        }
        if (args[0] == "--help")
            WriteOutput(streams.Out, Overview());
        else if (args[0] == "--version")
            WriteOutput(streams.Out, "test-tool " TOOL_VERSION "\n");
        else
            RunCommand(args, streams);
        return int(ExitStatus::Done);
    } catch (const ToolError& error) {
        return Fail(streams, error.Status(), error.what());
    } catch (const FileError& error) {
        return Fail(streams, ExitStatus::FileSystemError, error.what());
    } catch (const std::bad_alloc&) {
        return Fail(streams, ExitStatus::FileSystemError, "out of memory");
    }
}
