// The tool's inputs and outputs: files or standard streams, outputs written whole.

#include "tools/ToolIO.h"

#include "common/FileIO.h"
#include "tools/ToolError.h"

#include <istream>
#include <iterator>
#include <ostream>

// Whole buffers pass between the commands and files or standard streams. A failed write to the
// output stream becomes a FileError, which RunTool turns into exit status 3.
std::vector<std::uint8_t> ReadInput(const std::string& argument, std::istream& standardInput) {
    if (argument != "-")
        return ReadWholeFile(argument);
    // Stream buffer iterators take every byte as it comes, where formatted reading would skip
    // white space.
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(standardInput), {});
    if (standardInput.bad())
        throw FileError("standard input", "read error");
    return bytes;
}

void WriteOutput(std::ostream& out, const std::string& text) {
    out.write(text.data(), std::streamsize(text.size()));
    // Flushing before the test brings out errors that buffering would otherwise hide until after
    // success was reported.
    out.flush();
    if (!out)
        throw FileError("standard output", "write error");
}

void WriteWarnings(std::ostream& err, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        err << "test-tool: warning: " << warning << '\n';
}

void WriteOutputFile(const std::filesystem::path& path, const std::string& text) {
    WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
