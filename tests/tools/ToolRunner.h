#pragma once

#include <string>
#include <vector>

// One run of test-tool's commands in-process, with its streams captured.
struct ToolRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

ToolRun RunToolWith(const std::vector<std::string>& args, const std::string& standardInput = {});

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);
