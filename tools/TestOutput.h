#pragma once

#include "common/TestModel.h"

#include <string>

// Writes a test made by a command to OUT under the lock a class's clients
// take. Entries of a test already there that the new test does not hold are
// dropped only with `force`; otherwise the command is refused with nothing
// written. Throws ToolError and FileError.
void WriteTestOutput(CTest& test, const std::string& path, bool force);
