#pragma once

#include "tools/Arguments.h"
#include "tools/ToolStreams.h"

#include <string>

// One command of test-tool. Run throws ToolError (or FileError) to fail.
struct Command {
    CommandSyntax Syntax;
    std::string Summary; // one line for the overview
    std::string Help;    // what --help prints
    void (*Run)(const Arguments& arguments, ToolStreams& streams);
};

Command DumpCommand();
Command BuildCommand();
Command GradeCommand();
Command CheckFormulaCommand();
Command ProtocolCommand();
Command CodeTableCommand();
Command ImportCommand();
Command ExportCommand();
Command StatsCommand();
Command PrintCommand();
Command ResultsCommand();
