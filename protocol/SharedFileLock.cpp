#include "protocol/SharedFileLock.h"

#include "common/FileIO.h"
#include "common/Random.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Short, and random, so that the file never lies idle while a class waits
// for it and no two clients keep trying in step.
constexpr std::uint64_t ShortestPauseMs = 10;
constexpr std::uint64_t LongestPauseMs = 40;
constexpr auto ProgressLookInterval = 250ms;

// Tells waiters that the lock changed hands, even when the new holder only
// reads the file. The mark is a courtesy: a lock file that cannot take it
// (another account's, a full disk) locks all the same.
bool WriteHolderMark(int fd) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string mark = std::to_string(::getpid()) + " " + host + " " +
                             std::to_string(std::random_device{}()) + "\n";
    return ::ftruncate(fd, 0) == 0 &&
           ::pwrite(fd, mark.data(), mark.size(), 0) == ssize_t(mark.size());
}

// What a waiter sees of the holders' work: the mark of the present holder and
// the shared file's identity, size and time.
std::string ProgressMark(const fs::path& file, const fs::path& lockPath) {
    std::string mark;
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0)
        mark = std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":" +
               std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return mark;
    char holder[512];
    const ssize_t n = ::read(fd, holder, sizeof holder);
    if (n > 0)
        mark.append(holder, std::size_t(n));
    ::close(fd);
    return mark;
}

int OpenLockFile(const fs::path& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EACCES)
        return fd;
    // Made by a client of another account: flock needs no write access.
    const int readOnly = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (readOnly < 0)
        errno = EACCES;
    return readOnly;
}

} // namespace

fs::path LockPathFor(const fs::path& file) {
    return file.string() + ".lock";
}

SharedFileLock::SharedFileLock(fs::path lockPath, int fd)
    : lockPath_(std::move(lockPath)), fd_(fd) {}

SharedFileLock::SharedFileLock(SharedFileLock&& other) noexcept
    : lockPath_(std::move(other.lockPath_)), fd_(other.fd_) {
    other.fd_ = -1;
}

// Removed while still locked, so that a waiter that opened this file before
// sees it gone and takes the next one.
SharedFileLock::~SharedFileLock() {
    if (fd_ < 0)
        return;
    ::unlink(lockPath_.c_str());
    ::close(fd_);
}

std::optional<SharedFileLock> SharedFileLock::TryAcquire(const fs::path& lockPath) {
    for (;;) {
        const int fd = OpenLockFile(lockPath);
        if (fd < 0)
            ThrowSystemError(lockPath, errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return std::nullopt;
            ThrowSystemError(lockPath, error);
        }
        if (IsFileAt(fd, lockPath)) {
            WriteHolderMark(fd);
            return SharedFileLock(lockPath, fd);
        }
        ::close(fd); // the holder before removed it on release
    }
}

std::optional<SharedFileLock> SharedFileLock::TryNow(const fs::path& file) {
    return TryAcquire(LockPathFor(file));
}

std::optional<SharedFileLock> SharedFileLock::Acquire(const fs::path& file,
                                                      const LockWaiting& waiting) {
    const fs::path lockPath = LockPathFor(file);
    Random jitter(std::random_device{}());
    std::string mark = ProgressMark(file, lockPath);
    Clock::time_point lastChange = Clock::now(), lastLook = lastChange;
    for (;;) {
        if (std::optional<SharedFileLock> lock = TryAcquire(lockPath))
            return lock;
        const std::chrono::milliseconds pause(jitter.Between(ShortestPauseMs, LongestPauseMs));
        if (waiting.Pause)
            waiting.Pause(pause);
        else
            std::this_thread::sleep_for(pause);
        if (waiting.StopWhen && waiting.StopWhen())
            return std::nullopt;
        const Clock::time_point now = Clock::now();
        if (now - lastLook < ProgressLookInterval)
            continue;
        lastLook = now;
        std::string seen = ProgressMark(file, lockPath);
        if (seen != mark) {
            mark = std::move(seen);
            lastChange = now;
        } else if (now - lastChange >= waiting.GiveUpAfter) {
            return std::nullopt;
        }
    }
}
