#pragma once

#include "AttemptRecord.h"
#include "ProtocolUpdate.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Bringing entries kept in outboxes into the protocol of a test file.

// Why `entry` cannot go into the protocol of `test` (English, naming the
// answer), or nothing when it fits: one answer per asked question, each
// naming a question of the test and choosing only options it has.
std::optional<std::string> EntryMisfit(const CTest& test, const PlpRec& entry);

struct MergeCount {
    std::size_t Added = 0;
    std::size_t AlreadyThere = 0;
};

// Enters the kept entries into the protocol of the test file as it is now,
// each attempt once: an attempt given twice counts once, and an entry equal
// to one the protocol holds (as the file keeps it) is taken as already there.
// `test` is the test as opened; the file must still hold the same questions
// and options, with every entry fitting them (else TestChanged), and room for
// every new entry (else ProtocolFull); otherwise nothing is written. On Written
// `test` becomes the file's test as written. Throws FileError.
ProtocolUpdate MergeIntoFileProtocol(const std::filesystem::path& path, CTest& test,
                                     const std::vector<AttemptRecord>& kept, MergeCount& count,
                                     const LockWaiting& waiting = {});
