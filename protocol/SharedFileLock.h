#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

// How a program waits for a shared test file that another program holds.
struct LockWaiting {
    // Runs between two tries; a window handles its events here. Sleeps by default.
    std::function<void(std::chrono::milliseconds)> Pause;
    // The wait ends when one holder has kept the file this long while nothing
    // changed: the holder is taken as stuck.
    std::chrono::milliseconds GiveUpAfter = std::chrono::seconds(60);
    // Asked after each pause: true ends the wait without the lock.
    std::function<bool()> StopWhen;
};

// An exclusive lock on a shared test file, held through a lock file beside it
// (NAME.lock, with flock). The system releases it when its holder dies, so a
// killed client keeps nobody waiting; the lock file goes when it is released.
class SharedFileLock {
public:
    // Tries again at short random intervals for as long as the lock passes
    // from holder to holder or the file changes. Returns nothing when one
    // holder kept it GiveUpAfter with nothing changing, or StopWhen said so. Throws FileError when
    // no lock file can be made (a read-only folder).
    static std::optional<SharedFileLock> Acquire(const std::filesystem::path& file,
                                                 const LockWaiting& waiting);
    // One try, without waiting.
    static std::optional<SharedFileLock> TryNow(const std::filesystem::path& file);

    SharedFileLock(SharedFileLock&& other) noexcept;
    SharedFileLock& operator=(SharedFileLock&&) = delete;
    SharedFileLock(const SharedFileLock&) = delete;
    ~SharedFileLock();

private:
    SharedFileLock(std::filesystem::path lockPath, int fd);
    static std::optional<SharedFileLock> TryAcquire(const std::filesystem::path& lockPath);

    std::filesystem::path lockPath_;
    int fd_ = -1;
};

std::filesystem::path LockPathFor(const std::filesystem::path& file);
