#pragma once

#include "common/TestModel.h"
#include "protocol/AttemptDestination.h"
#include "protocol/SharedFileLock.h"

#include <filesystem>

// An attempt graded on the computer that took it and entered into the
// protocol of the shared test file it was opened from, or kept in the outbox.
class TestFileDestination : public AttemptDestination {
public:
    // The test, its file and the lock wait are the session's, as they are at
    // the finish.
    TestFileDestination(const std::filesystem::path& path, CTest& test, const LockWaiting& waiting)
        : path_(path), test_(test), waiting_(waiting) {}

    // The journal keeps the answer until the finish brings the whole entry.
    void AnswerTaken(std::uint16_t, const AnswerRec&) override {}
    FinishOutcome Finish(AttemptRecord& attempt, ResultOutput& shown) override;

private:
    const std::filesystem::path& path_;
    CTest& test_;
    const LockWaiting& waiting_;
};
