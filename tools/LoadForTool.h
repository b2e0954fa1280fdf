#pragma once

#include "common/TestFile.h"
#include "common/TestModel.h"

#include <filesystem>
#include <optional>
#include <string>

// Loads a test with LoadTest. With a password (Windows-1251) the test is
// opened as the editor opens it, checking the edit password; without one as
// the client opens it. A refusal becomes a tool error with the program's own
// message, followed for a refused file by what the reader found where; a file
// error propagates.
// With `eachEntry`, the protocol entries go there one by one as they are read (see LoadTest).
CTest LoadForTool(const std::filesystem::path& path,
                  const std::optional<std::string>& password = std::nullopt,
                  const ProtocolEntrySink& eachEntry = {});
