#pragma once

#include "common/FileIO.h"
#include "protocol/AttemptRecord.h"
#include "protocol/SharedFileLock.h"

#include <filesystem>
#include <optional>

// Where a finished attempt's entry went.
enum class Delivery {
    Written, // into the protocol of the test file
    // The protocol held it already: an earlier finish of the same attempt put
    // it there, or the teacher merged it from the outbox.
    AlreadyRecorded,
    TestChanged,
    ProtocolFull,
    LockStuck,
    FileFailed, // the test file could not be read or written
};

// Where the entry is once a finish is over.
enum class EntryPlace {
    TestFile, // the test file took the finish
    AlreadyRecorded,
    Outbox,
    // Neither the file nor the outbox took it: KeepFailure says why, or the
    // test keeps no protocol and its file failed.
    Nowhere,
};

struct DeliveryResult {
    Delivery Result = Delivery::Written;
    // FileFailed: the error of the test file.
    std::optional<FileError> Failure;
    // The outbox file that keeps the entry, when the test file did not take it.
    std::filesystem::path KeptAt;
    // The outbox could not take the entry either: the entry is kept nowhere.
    std::optional<FileError> KeepFailure;

    EntryPlace Place() const;
};

// Enters a finished attempt (its Entry graded) into the protocol of the shared
// test file at `path`, once: a protocol that holds more entries equal to it
// than it did at the first try has it already, and takes nothing. The journal
// says Finished before the file is replaced, so that a crash at any moment
// leaves either the entry in the file or the means to put it there. When the
// test keeps a protocol and the file does not take the entry, the entry is
// kept in the outbox; a later try of the same attempt that gets it in removes
// it from there. The journal goes once the entry is safe, or at once for a
// test that keeps no protocol, whose file errors are thrown as FileError.
// `attempt` learns what the first try found.
DeliveryResult DeliverAttempt(const std::filesystem::path& path, CTest& test,
                              AttemptRecord& attempt, const LockWaiting& waiting = {});
