#pragma once

#include <filesystem>
#include <string>

// The file a save writes before it renames it over its target: it lies in the
// target's folder as ".NAME.saving-XXXXXX" and is locked (flock) for as long
// as its save runs. A save that was killed leaves it unlocked, which is how a
// later save of the same target tells it from one still being written.
class SaveTemporary {
public:
    // Creates and locks a new temporary file for `target`; throws FileError.
    explicit SaveTemporary(const std::filesystem::path& target);
    // Removes the file unless it was renamed over the target.
    ~SaveTemporary();
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;

    // Where the bytes go until CloseForWriting.
    int Descriptor() const { return writer_; }
    // Closes the descriptor written through, so that a failing close is
    // reported; the lock stays until the rename. Returns what close returned.
    int CloseForWriting();
    // Renames the file over the target and syncs the folder; throws FileError.
    void ReplaceTarget();

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int writer_ = -1;
    int lock_ = -1; // a second descriptor of the same open file: holds the lock
    bool renamed_ = false;
};

// Removes the temporary files that saves of `target` left behind when they
// were killed: only names of the pattern above, only files nobody holds
// locked. Failures are ignored; the save goes on without the tidying.
void RemoveStaleTemporaries(const std::filesystem::path& target);

// Whether `name` is one of the temporary names of a save of `targetName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName);
