/*
 * Changes a shared test file by reading it afresh under the lock, letting a callback alter that
 * copy and saving it. UpdateFileProtocol takes the lock and UpdateLockedFile does the rest; adding
 * an entry and clearing the protocol are small callbacks on top. The caller's test serves to check
 * that the questions and options are unchanged, and is replaced after a save.
 */
#include "protocol/ProtocolUpdate.h"

#include "common/TestFile.h"
#include "protocol/SessionPlan.h"
#include "protocol/WaitingEntries.h"

namespace fs = std::filesystem;

bool SameQuestionsAndOptions(const CTest& a, const CTest& b) {
    return a.Options == b.Options && a.Questions() == b.Questions();
}

ProtocolUpdate UpdateFileProtocol(const fs::path& path, CTest& test, const ProtocolChange& change,
                                  const LockWaiting& waiting) {
    // Held until the function returns, so the reading, the change and the save all happen under
    // one lock.
    const std::optional<SharedFileLock> lock = SharedFileLock::Acquire(path, waiting);
    if (!lock)
        return ProtocolUpdate::LockStuck;
    return UpdateLockedFile(path, test, change);
}

ProtocolUpdate UpdateLockedFile(const fs::path& path, CTest& test, const ProtocolChange& change,
                                const std::string& fingerprint) {
    CTest now;
    if (ReadTestFile(path, now) != ParseResult::Loaded)
        return ProtocolUpdate::TestChanged;
    // The caller's test must be fitted too: a file asking 20 of its 15 questions becomes 15 here,
    // and an unfitted copy would count as changed.
    FitAskCount(now);
    if (!SameQuestionsAndOptions(now, test))
        return ProtocolUpdate::TestChanged;
    // Entries that waited for the lock finished before this change came.
    const WaitingIntake waiting(path, now, fingerprint);
    const ProtocolUpdate result = change(now);
    // Waiting entries are saved even when `change` refuses, so a refusing change must leave `now`
    // as it got it.
    if (result == ProtocolUpdate::Written || waiting.Added()) {
        waiting.BeforeWrite();
        SaveTest(now, path);
        // Comes after the save, so `test` is untouched if SaveTest throws.
        test = std::move(now);
    }
    waiting.AfterWrite();
    return result;
}

ProtocolUpdate AddFileProtocolEntry(const fs::path& path, CTest& test, const PlpRec& entry,
                                    const LockWaiting& waiting) {
    return UpdateFileProtocol(
        path, test,
        [&](CTest& now) {
            if (now.ProtocolCount() >= MaxProtocolEntries)
                return ProtocolUpdate::ProtocolFull;
            now.AddProtocolEntry(entry);
            return ProtocolUpdate::Written;
        },
        waiting);
}

ProtocolUpdate ClearFileProtocol(const fs::path& path, CTest& test, const LockWaiting& waiting) {
    return UpdateFileProtocol(
        path, test,
        [](CTest& now) {
            now.ClearProtocol();
            return ProtocolUpdate::Written;
        },
        waiting);
}
