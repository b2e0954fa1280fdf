// test-tool's commands run in-process, their streams captured.

#include "tests/tools/ToolRunner.h"

#include "tools/Tool.h"

#include <fstream>
#include <iterator>
#include <sstream>

ToolRun RunToolWith(const std::vector<std::string>& args, const std::string& standardInput) {
    std::istringstream in(standardInput);
    std::ostringstream out, err;
    ToolStreams streams{in, out, err};
    ToolRun run;
    run.Status = RunTool(args, streams);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

std::string ReadFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
