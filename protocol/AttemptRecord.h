#pragma once

#include "common/TestModel.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// An attempt kept outside the test file, in the user's data folder: the
// journal of an attempt under way, or a finished attempt's entry that the test
// file could not take (the outbox). Both are small JSON files; the format is
// described in docs/attempt-files.md.

enum class AttemptKind { Journal, Outbox };

// A journal's attempt taken from a class's server rather than from a test
// file: enough to join it again and send what the server lacks.
struct ClassPlace {
    std::string Server; // "host:port"
    std::string Code;   // the class code as the teacher reads it out
    std::int32_t Test = 0;
    std::string TestName; // UTF-8, for the student
    std::string Token;    // 64 hex digits, the attempt's secret

    bool operator==(const ClassPlace&) const = default;
};

struct AttemptRecord {
    AttemptKind Kind = AttemptKind::Journal;
    std::string Id;                 // 32 hex digits, new for every attempt
    std::filesystem::path TestPath; // empty for a class's attempt
    // Journal: the class's server the attempt was taken from.
    std::optional<ClassPlace> Class;
    std::string TestFingerprint; // TestFingerprint() of the test taken
    // User, Points and one answer per asked question, Done included.
    PlpRec Entry;

    // Journal: where the attempt stood.
    std::uint16_t Current = 0;
    std::uint16_t SecondsLeft = 0;
    // The answer the current question's controls show, not taken yet; a
    // typed text as typed.
    std::optional<std::array<std::uint8_t, 256>> Pending;

    // Journal: the attempt is finished and its entry graded; the entry may
    // already be in the protocol of the test file.
    bool Finished = false;

    // Outbox: why the test file did not take the entry (UTF-8).
    std::string Reason;

    // How many entries equal to this one the protocol of the test file held
    // when the finish first read it; one more there means the entry is in.
    std::optional<std::uint16_t> SameEntriesBefore;

    bool operator==(const AttemptRecord&) const = default;
};

// A file that holds no attempt of the kind expected; what() says why.
class AttemptFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string NewAttemptId();

// Of the questions and options of `test` (its protocol left out): equal
// fingerprints mean SameQuestionsAndOptions.
std::string TestFingerprint(const CTest& test);

std::vector<std::uint8_t> AttemptToJson(const AttemptRecord& record);
// Throws AttemptFormatError.
AttemptRecord AttemptFromJson(const std::vector<std::uint8_t>& bytes, AttemptKind expected);
