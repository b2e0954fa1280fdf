#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the file system: the path and the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(std::filesystem::path path, std::string reason);
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::filesystem::path path_;
    std::string reason_;
};

// The file error of the system's error number `error`.
[[noreturn]] void ThrowSystemError(const std::filesystem::path& path, int error);

// Whether the open file `fd` is the file `path` names now (not one that took
// its name, and not removed).
bool IsFileAt(int fd, const std::filesystem::path& path);

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Writes a temporary file beside the target and renames it over the target,
// so that an error at any point leaves the old file as it was; the folder is
// then synced (a failing sync is reported, the new file being in place). A
// target that cannot be written (read-only) is a file error, and temporary
// files that killed saves of the target left behind are removed first.
void WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
