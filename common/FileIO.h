#pragma once

#include "common/ByteBuffer.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the file system: the path and the system's reason, with the
// system's error number when there is one (0 otherwise), so that a window can
// give the reason in the user's language.
class FileError : public std::runtime_error {
public:
    FileError(std::filesystem::path path, std::string reason, int code = 0);
    const std::filesystem::path& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }
    int Code() const { return code_; }

private:
    std::filesystem::path path_;
    std::string reason_;
    int code_ = 0;
};

// The file error of the system's error number `error`.
[[noreturn]] void ThrowSystemError(const std::filesystem::path& path, int error);

// Whether the open file `fd` is the file `path` names now (not one that took
// its name, and not removed).
bool IsFileAt(int fd, const std::filesystem::path& path);

// The bytes of a whole file, held so that parts of them can be kept on their
// own: pictures read from a test file stay views into them.
struct FileBytes {
    std::shared_ptr<std::uint8_t[]> Data;
    std::size_t Size = 0;

    std::span<std::uint8_t> Span() const { return {Data.get(), Size}; }
};

// What each block of a file passes through on its way into memory, with the
// block's place in the file.
using BlockFilter = std::function<void(std::uint64_t offset, std::span<std::uint8_t> block)>;

// A regular file opened to be read whole; anything else is refused with a
// file error.
class WholeFileReader {
public:
    explicit WholeFileReader(const std::filesystem::path& path);
    ~WholeFileReader();
    WholeFileReader(const WholeFileReader&) = delete;
    WholeFileReader& operator=(const WholeFileReader&) = delete;

    // Its size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Up to `count` bytes from `offset`, fewer where the file ends.
    std::vector<std::uint8_t> ReadAt(std::uint64_t offset, std::size_t count) const;
    // The whole file as it is now; with a filter, each block passes through it
    // while it is small enough for the processor's cache.
    FileBytes ReadAll(const BlockFilter& filter = {});

private:
    std::size_t ReadThrough(std::uint8_t* to, std::size_t size, std::uint64_t offset,
                            const BlockFilter& filter);

    std::filesystem::path path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

FileBytes ReadFileBytes(const std::filesystem::path& path);

// Gives the whole memory pages between `from` and `to` back to the system,
// for a reader done with those bytes of a buffer it owns: they read as zeros
// afterwards.
void ForgetPages(const std::uint8_t* from, const std::uint8_t* to);
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Writes a temporary file beside the target and renames it over the target,
// so that an error at any point leaves the old file as it was; the folder is
// then synced (a failing sync is reported, the new file being in place). A
// target that cannot be written (read-only) is a file error, and temporary
// files that killed saves of the target left behind are removed first.
// `write` hands the file's bytes to the sink it is given, block by block.
void WriteFileAtomically(const std::filesystem::path& path,
                         const std::function<void(BlockSink&)>& write);
void WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
