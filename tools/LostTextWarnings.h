#pragma once

#include "common/TestModel.h"

#include <string>
#include <vector>

// Names every text of the test that holds characters the test file does not
// keep (no row of the code table has them; a line feed without its carriage
// return), and a protocol that the file will not keep. UTF-8 messages.
std::vector<std::string> LostTextWarnings(const CTest& test);
