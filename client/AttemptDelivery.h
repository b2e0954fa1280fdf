#pragma once

#include "AttemptRecord.h"
#include "SharedFileLock.h"

#include <filesystem>
#include <string>

// Where a finished attempt's entry went.
enum class Delivery {
    Written, // into the protocol of the test file
    TestChanged,
    ProtocolFull,
    LockStuck,
    FileFailed, // the test file could not be read or written
};

struct DeliveryResult {
    Delivery Result = Delivery::Written;
    std::string FileErrorText; // FileFailed: the path and the system's reason
    // The outbox file that keeps the entry, when the test file did not take it.
    std::filesystem::path KeptAt;
};

// Enters a finished attempt (its Entry graded) into the protocol of the shared
// test file at `path`. When the test keeps a protocol and the file does not
// take the entry, the entry is kept in the outbox; a later try of the same
// attempt that gets it in removes it from there. The attempt's journal goes
// once the entry is safe, or at once for a test that keeps no protocol, whose
// file errors are thrown as FileError like those of keeping the entry.
DeliveryResult DeliverAttempt(const std::filesystem::path& path, CTest& test, AttemptRecord attempt,
                              const LockWaiting& waiting = {});
