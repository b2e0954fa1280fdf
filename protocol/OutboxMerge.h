#pragma once

#include "protocol/AttemptRecord.h"
#include "protocol/EntryFit.h"
#include "protocol/ProtocolUpdate.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Bringing entries kept in outboxes into the protocol of a test file.

// What became of one kept attempt.
enum class MergeOutcome { Added, AlreadyThere, SameAttemptGivenTwice };

struct MergeCount {
    std::size_t Added = 0;
    std::size_t AlreadyThere = 0;
    // Attempts whose file gave other points than their answers earn.
    std::size_t Regraded = 0;
    // One per kept attempt, in their order, with the points it was graded.
    std::vector<MergeOutcome> Outcomes;
    std::vector<std::uint16_t> Points;
};

// Enters the kept entries into the protocol of the test file as it is now,
// each attempt once: an attempt given twice counts once, and an entry equal
// to one the protocol holds (as the file keeps it) is taken as already there.
// Every entry is graded on the test: the points a kept file gives are not trusted.
// `test` is the test as opened; the file must still hold the same questions
// and options, with every entry fitting them (else TestChanged), and room for
// every new entry (else ProtocolFull); otherwise nothing is written. On Written
// `test` becomes the file's test as written. Throws FileError.
ProtocolUpdate MergeIntoFileProtocol(const std::filesystem::path& path, CTest& test,
                                     const std::vector<AttemptRecord>& kept, MergeCount& count,
                                     const LockWaiting& waiting = {});
