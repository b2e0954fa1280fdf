#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The bytes of an input file, or of standard input for "-". Throws FileError.
std::vector<std::uint8_t> ReadInput(const std::string& argument, std::istream& standardInput);

// Writes the whole output at once; a failing stream is a file-system error.
void WriteOutput(std::ostream& out, const std::string& text);

// "test-tool: warning: ..." on standard error, one line each.
void WriteWarnings(std::ostream& err, const std::vector<std::string>& warnings);

// Writes an output file atomically: on any error the old file stays as it was.
void WriteOutputFile(const std::filesystem::path& path, const std::string& text);
