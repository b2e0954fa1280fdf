#pragma once

#include "tools/ToolStreams.h"

#include <string>
#include <vector>

// Runs test-tool with its arguments (without the program name) and returns
// the exit status; messages go to streams.Err.
int RunTool(const std::vector<std::string>& args, ToolStreams& streams);
