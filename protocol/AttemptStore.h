#pragma once

#include "protocol/AttemptRecord.h"

#include <filesystem>
#include <optional>

// Where the client keeps attempts outside the test file: the user's data
// folder (QStandardPaths::AppDataLocation), "journal" and "outbox" in it.
// Every file is written atomically; writing throws FileError.

std::filesystem::path JournalFolder();
std::filesystem::path OutboxFolder();

// The journal of the attempt under way on the test at `testPath`; one per test.
// A class's attempt has a journal of its own, by its id.
void WriteJournal(const AttemptRecord& record);
// Nothing when there is none; throws AttemptFormatError for one that cannot be read.
std::optional<AttemptRecord> ReadJournal(const std::filesystem::path& testPath);
void RemoveJournal(const std::filesystem::path& testPath);

// The journal of a class's attempt an earlier run left, if any; one that
// cannot be read is removed.
std::optional<AttemptRecord> ReadClassJournal();
void RemoveClassJournal(const std::string& attemptId);

// Keeps a finished attempt's entry; returns the file. The same attempt kept
// again replaces its file.
std::filesystem::path KeepInOutbox(const AttemptRecord& record);
void RemoveFromOutbox(const AttemptRecord& record);

// Reads an outbox file; throws FileError or AttemptFormatError.
AttemptRecord ReadOutboxFile(const std::filesystem::path& path);
