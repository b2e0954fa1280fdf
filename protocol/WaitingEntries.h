#pragma once

#include "common/TestModel.h"
#include "protocol/AttemptRecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A class finishing together: a client that finds the shared test file locked
// leaves its entry, synced, in a folder beside the file (FILE.waiting), and
// whoever holds the lock next takes every waiting entry into its one rewrite.
// An entry taken is renamed from ".attempt" to ".taken"; its client, seeing
// that, is done and removes it.

std::filesystem::path WaitingFolderFor(const std::filesystem::path& file);

// The file of one attempt in the folder, waiting or taken.
struct WaitingFile {
    std::filesystem::path Path;
    bool Taken = false;
};

// Writes the finished attempt's entry into the folder (the outbox format),
// named so that the folder lists entries in the order they finished. Throws
// FileError.
WaitingFile LeaveWaiting(const std::filesystem::path& file, const AttemptRecord& attempt);
// The attempt's file in the folder, if it left one there.
std::optional<WaitingFile> FindWaiting(const std::filesystem::path& file, const std::string& id);
bool IsTaken(const WaitingFile& waiting);
// Takes the entry back once it went elsewhere; false when a holder took it in
// first.
bool WithdrawWaiting(const WaitingFile& waiting);
// The file is given up: taken (its entry is in the test file), or the entry
// went elsewhere.
void ForgetWaiting(const WaitingFile& waiting);

// The entries waiting now, in the order they finished: for the teacher's
// tools, which show what is still to come. Unreadable files are left out.
std::vector<AttemptRecord> WaitingEntries(const std::filesystem::path& file);

// The holder's side, under the lock of the test file. A holder that dies
// between the rewrite and the renames leaves a note of how many equal entries
// the protocol held before; the next holder reads it and renames what went in,
// so that no entry goes in twice.
class WaitingIntake {
public:
    // Adds to `now` (the test the file holds, read under the lock) every
    // waiting entry that fits it, as long as the protocol has room. An entry
    // fits when it was taken on these questions and options: `fingerprint` is
    // TestFingerprint(now), or empty to have it worked out when needed.
    WaitingIntake(const std::filesystem::path& file, CTest& now, std::string fingerprint);

    // Whether the file must be written for the entries taken.
    bool Added() const;
    bool TookAny() const { return !taken_.empty(); }
    // Before the test file is replaced: the note, synced.
    void BeforeWrite() const;
    // After it is replaced: the entries taken are marked so, the note goes.
    void AfterWrite() const;

private:
    void TakeNotedIn(const CTest& now);

    std::filesystem::path file_, folder_;
    struct Taken {
        std::filesystem::path Path;
        std::string Id;
        std::uint16_t SameBefore = 0;
        bool Added = false; // false: the protocol held it already
    };
    std::vector<Taken> taken_;
};
