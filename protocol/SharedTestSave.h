#pragma once

#include "common/TestModel.h"
#include "protocol/EntryKeys.h"
#include "protocol/SharedFileLock.h"

#include <cstddef>
#include <filesystem>

// Saving a whole test over a file that a class may be writing its results
// into: under the lock the clients take, over the file as it is at that moment.

struct SharedSave {
    // The file is the one the test was opened from, and the test's protocol
    // was not emptied since: entries that arrived in the file meanwhile are
    // kept, with their questions where the test has them now.
    bool KeepFileProtocol = false;
    // Entries of the file the user agreed to lose.
    EntryKeys MayDrop;
};

enum class SharedSaveResult {
    Written,
    // The file holds entries the save would drop and nobody agreed to lose;
    // nothing was written.
    WouldDropEntries,
    // Another program held the file a long time with nothing changing.
    LockStuck,
};

struct SharedSaveOutcome {
    SharedSaveResult Result = SharedSaveResult::Written;
    // WouldDropEntries: the entries of the file, and how many of them would go.
    std::size_t FileEntries = 0;
    std::size_t Dropped = 0;
    // The keys of every entry of the file: agreeing to lose them all.
    EntryKeys FileKeys;
};

// Writes `test` to `path` atomically. On Written, `test` holds the entries
// that were kept from the file as well. A file that holds no readable test is
// simply replaced. Throws FileError.
SharedSaveOutcome SaveOverSharedFile(const std::filesystem::path& path, CTest& test,
                                     const SharedSave& rules, const LockWaiting& waiting = {});
