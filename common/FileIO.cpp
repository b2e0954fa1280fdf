#include "FileIO.h"

#include "HugePages.h"
#include "SaveTemporary.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// Reads until `size` bytes are in or the file ends; returns how many came.
std::size_t ReadUpTo(int fd, std::uint8_t* buffer, std::size_t size, const fs::path& path) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, buffer + filled, size - filled);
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

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const fs::path& path) {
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

} // namespace

FileError::FileError(fs::path path, std::string reason)
    : std::runtime_error(path.string() + ": " + reason), path_(std::move(path)),
      reason_(std::move(reason)) {}

void ThrowSystemError(const fs::path& path, int error) {
    throw FileError(path, std::strerror(error));
}

bool IsFileAt(int fd, const fs::path& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::vector<std::uint8_t> ReadWholeFile(const fs::path& path) {
    // Only regular files: a FIFO would wait for a writer and a device such as
    // /dev/zero never ends. The type is checked before opening, so that
    // nothing else is even opened, and again on what was opened, without
    // waiting, in case the path changed in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        ThrowSystemError(path, errno);
    ExpectRegularFile(info.st_mode, path);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        ThrowSystemError(path, errno);
    if (::fstat(file.Get(), &info) != 0)
        ThrowSystemError(path, errno);
    ExpectRegularFile(info.st_mode, path);
    std::vector<std::uint8_t> bytes;
    ReserveLarge(bytes, std::size_t(info.st_size));
    bytes.resize(std::size_t(info.st_size));
    bytes.resize(ReadUpTo(file.Get(), bytes.data(), bytes.size(), path));
    if (bytes.size() == std::size_t(info.st_size)) {
        // The file may have grown since fstat.
        std::uint8_t chunk[65536];
        while (const std::size_t n = ReadUpTo(file.Get(), chunk, sizeof chunk, path))
            bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void WriteFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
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
    WriteAll(temporary.Descriptor(), bytes, target);
    if (::fchmod(temporary.Descriptor(), ModeForTarget(target)) != 0 ||
        ::fsync(temporary.Descriptor()) != 0 || temporary.CloseForWriting() != 0)
        ThrowSystemError(target, errno);
    temporary.ReplaceTarget();
}
