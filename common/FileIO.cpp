// Reading whole files and writing them atomically; the file system's failures as one error.

#include "common/FileIO.h"

#include "common/SaveTemporary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Reads until `size` bytes are in or the file ends; returns how many came.
// From `offset` when given, else from where the file stands.
std::size_t ReadUpTo(int fd, std::uint8_t* buffer, std::size_t size, const fs::path& path,
                     std::optional<std::uint64_t> offset = std::nullopt) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = offset
                              ? ::pread(fd, buffer + filled, size - filled, off_t(*offset + filled))
                              : ::read(fd, buffer + filled, size - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowSystemError(path, errno);
        if (n == 0)
            break;
        filled += std::size_t(n);
    }
    return filled;
}

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& path) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowSystemError(path, errno);
        written += std::size_t(n);
    }
}

void ExpectRegularFile(mode_t mode, const fs::path& path) {
    if (S_ISREG(mode))
        return;
    const char* what = S_ISDIR(mode)    ? "это папка, а не файл"
                       : S_ISFIFO(mode) ? "это канал, а не обычный файл"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "это устройство, а не обычный файл"
                                                        : "это не обычный файл";
    throw FileError(path, what);
}

// The mode a replaced file had, or what a new file would get.
mode_t ModeForTarget(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file its owner made read-only is not replaced, though its folder would
// let a rename through.
void RefuseUnwritable(const fs::path& target) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && errno != ENOENT)
        ThrowSystemError(target, errno);
    if (fd >= 0)
        ::close(fd);
}

// Hands every block to the file.
class DescriptorSink : public BlockSink {
public:
    DescriptorSink(int fd, const fs::path& path) : fd_(fd), path_(path) {}
    void Take(std::span<std::uint8_t> block) override { WriteAll(fd_, block, path_); }

private:
    int fd_;
    const fs::path& path_;
};

// Writes a temporary file beside the target with `write` and renames it over
// the target.
void WriteThroughTemporary(const fs::path& path,
                           const std::function<void(int fd, const fs::path& target)>& write) {
    // Replacing a link would cut it; write to the file it points at.
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(path, error)) {
        fs::path resolved = fs::weakly_canonical(path, error);
        if (!error)
            target = std::move(resolved);
    }
    RefuseUnwritable(target);
    RemoveStaleTemporaries(target);
    SaveTemporary temporary(target);
    write(temporary.Descriptor(), target);
    if (::fchmod(temporary.Descriptor(), ModeForTarget(target)) != 0 ||
        ::fsync(temporary.Descriptor()) != 0 || temporary.CloseForWriting() != 0)
        ThrowSystemError(target, errno);
    temporary.ReplaceTarget();
}

} // namespace

FileError::FileError(fs::path path, std::string reason, int code)
    : std::runtime_error(path.string() + ": " + reason), path_(std::move(path)),
      reason_(std::move(reason)), code_(code) {}

void ThrowSystemError(const fs::path& path, int error) {
    throw FileError(path, std::strerror(error), error);
}

bool IsFileAt(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

WholeFileReader::WholeFileReader(const fs::path& path) : path_(path) {
    // Only regular files: a FIFO would wait for a writer and a device such as
    // /dev/zero never ends. The type is checked before opening, so that
    // nothing else is even opened, and again on what was opened, without
    // waiting, in case the path changed in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        ThrowSystemError(path, errno);
    ExpectRegularFile(info.st_mode, path);
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0)
        ThrowSystemError(path, errno);
    try {
        if (::fstat(fd_, &info) != 0)
            ThrowSystemError(path, errno);
        ExpectRegularFile(info.st_mode, path);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    size_ = std::uint64_t(info.st_size);
}

WholeFileReader::~WholeFileReader() {
    ::close(fd_);
}

std::vector<std::uint8_t> WholeFileReader::ReadAt(std::uint64_t offset, std::size_t count) const {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(ReadUpTo(fd_, bytes.data(), count, path_, offset));
    return bytes;
}

std::size_t WholeFileReader::ReadThrough(std::uint8_t* to, std::size_t size, std::uint64_t offset,
                                         const BlockFilter& filter) {
    if (!filter)
        return ReadUpTo(fd_, to, size, path_);
    // Each block is filtered in a small buffer the processor keeps in its
    // cache, then copied to its place.
    constexpr std::size_t Block = 256 * 1024;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(std::min(size, Block));
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t n = ReadUpTo(fd_, buffer.get(), std::min(size - filled, Block), path_);
        if (n == 0)
            break;
        filter(offset + filled, {buffer.get(), n});
        std::copy_n(buffer.get(), n, to + filled);
        filled += n;
    }
    return filled;
}

FileBytes WholeFileReader::ReadAll(const BlockFilter& filter) {
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        ThrowSystemError(path_, errno);
    // Not zero-filled: the read fills it.
    FileBytes bytes{std::make_shared_for_overwrite<std::uint8_t[]>(std::size_t(size_)),
                    std::size_t(size_)};
    bytes.Size = ReadThrough(bytes.Data.get(), bytes.Size, 0, filter);
    if (bytes.Size < size_)
        return bytes;
    // The file may have grown since it was opened.
    std::vector<std::uint8_t> more;
    std::uint8_t chunk[65536];
    while (const std::size_t n = ReadThrough(chunk, sizeof chunk, bytes.Size + more.size(), filter))
        more.insert(more.end(), chunk, chunk + n);
    if (more.empty())
        return bytes;
    FileBytes grown{std::make_shared_for_overwrite<std::uint8_t[]>(bytes.Size + more.size()),
                    bytes.Size + more.size()};
    std::copy_n(bytes.Data.get(), bytes.Size, grown.Data.get());
    std::copy(more.begin(), more.end(), grown.Data.get() + bytes.Size);
    return grown;
}

FileBytes ReadFileBytes(const fs::path& path) {
    return WholeFileReader(path).ReadAll();
}

void ForgetPages(const std::uint8_t* from, const std::uint8_t* to) {
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (std::uintptr_t(from) + page - 1) / page * page;
    const std::uintptr_t last = std::uintptr_t(to) / page * page;
    // Only advice: where the system does not take it, the pages stay.
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& path) {
    const FileBytes bytes = ReadFileBytes(path);
    return {bytes.Data.get(), bytes.Data.get() + bytes.Size};
}

void WriteFileAtomically(const fs::path& path, const std::function<void(BlockSink&)>& write) {
    WriteThroughTemporary(path, [&write](int fd, const fs::path& target) {
        DescriptorSink sink(fd, target);
        write(sink);
    });
}

void WriteFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteThroughTemporary(
        path, [&bytes](int fd, const fs::path& target) { WriteAll(fd, bytes, target); });
}
