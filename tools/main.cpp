// test-tool: its arguments run on the standard streams.

#include "tools/Tool.h"

#include <iostream>

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    ToolStreams streams{std::cin, std::cout, std::cerr};
    return RunTool(std::vector<std::string>(argv + 1, argv + argc), streams);
}
