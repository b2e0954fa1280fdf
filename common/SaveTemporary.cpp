// The temporary file a save writes and renames over its target; those of killed saves cleared.

#include "common/SaveTemporary.h"

#include "common/FileIO.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Infix = ".saving-";
constexpr std::size_t UniquePartLength = 6; // what mkstemp puts in place of XXXXXX

fs::path FolderOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

bool IsUniquePart(std::string_view part) {
    if (part.size() != UniquePartLength)
        return false;
    for (const char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the file at `path` when no save holds it; a save that is creating
// it at this moment sees it gone and makes another.
void RemoveIfUnlocked(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && IsFileAt(fd, path))
        ::unlink(path.c_str());
    ::close(fd);
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ThrowSystemError(folder, errno);
    // Some file systems cannot sync a folder (EINVAL); they keep no journal to sync.
    const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    if (error != 0)
        ThrowSystemError(folder, error);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "." + name + infix.
std::string TemporaryPrefix(const std::string& targetName) {
    std::string prefix = ".";
    prefix += targetName;
    prefix += Infix;
    return prefix;
}

} // namespace

bool IsTemporaryNameOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = TemporaryPrefix(targetName);
    return name.size() == prefix.size() + UniquePartLength && name.starts_with(prefix) &&
           IsUniquePart(std::string_view(name).substr(prefix.size()));
}

SaveTemporary::SaveTemporary(const fs::path& target) : target_(target) {
    const std::string pattern =
        (FolderOf(target) / (TemporaryPrefix(target.filename().string()) + "XXXXXX")).string();
    // A tidying save may take a file between its creation and its locking.
    for (;;) {
        std::string name = pattern;
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            ThrowSystemError(target, errno);
        struct stat info {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            ThrowSystemError(target, error);
        }
        if (info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        writer_ = fd;
        path_ = name;
        break;
    }
    lock_ = ::dup(writer_);
    if (lock_ < 0) {
        const int error = errno;
        ::close(writer_);
        ::unlink(path_.c_str());
        ThrowSystemError(target, error);
    }
}

SaveTemporary::~SaveTemporary() {
    if (!renamed_)
        ::unlink(path_.c_str());
    if (writer_ >= 0)
        ::close(writer_);
    ::close(lock_);
}

int SaveTemporary::CloseForWriting() {
    const int result = ::close(writer_);
    writer_ = -1;
    return result;
}

void SaveTemporary::ReplaceTarget() {
    if (::rename(path_.c_str(), target_.c_str()) != 0)
        ThrowSystemError(target_, errno);
    renamed_ = true;
    // Without this, a power cut soon after can bring the old file back.
    SyncFolder(FolderOf(target_));
}

void RemoveStaleTemporaries(const fs::path& target) {
    const std::string targetName = target.filename().string();
    std::error_code error;
    for (fs::directory_iterator entry(FolderOf(target), error), end; !error && entry != end;
         entry.increment(error))
        if (IsTemporaryNameOf(entry->path().filename().string(), targetName))
            RemoveIfUnlocked(entry->path());
}
