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
void WriteJournal(const AttemptRecord& record);
// Nothing when there is none; throws AttemptFormatError for one that cannot be read.
std::optional<AttemptRecord> ReadJournal(const std::filesystem::path& testPath);
void RemoveJournal(const std::filesystem::path& testPath);

// Keeps a finished attempt's entry; returns the file. The same attempt kept
// again replaces its file.
std::filesystem::path KeepInOutbox(const AttemptRecord& record);
void RemoveFromOutbox(const AttemptRecord& record);

// Reads an outbox file; throws FileError or AttemptFormatError.
AttemptRecord ReadOutboxFile(const std::filesystem::path& path);
