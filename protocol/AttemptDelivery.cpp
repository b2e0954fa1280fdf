// A finished attempt's entry into the shared test file, or into the outbox.
#include "protocol/AttemptDelivery.h"

#include "protocol/AttemptStore.h"
#include "protocol/EntryKeys.h"
#include "protocol/ProtocolUpdate.h"
#include "protocol/WaitingEntries.h"

namespace fs = std::filesystem;

namespace {

Delivery FromUpdate(ProtocolUpdate update) {
    switch (update) {
    case ProtocolUpdate::Written:
        return Delivery::Written;
    case ProtocolUpdate::AlreadyRecorded:
        return Delivery::AlreadyRecorded;
    case ProtocolUpdate::TestChanged:
        return Delivery::TestChanged;
    case ProtocolUpdate::ProtocolFull:
        return Delivery::ProtocolFull;
    case ProtocolUpdate::LockStuck:
        break;
    }
    return Delivery::LockStuck;
}

// For whoever opens the outbox file.
std::string ReasonText(const DeliveryResult& result) {
    switch (result.Result) {
    case Delivery::TestChanged:
        return "the test was changed after the attempt began";
    case Delivery::ProtocolFull:
        return "the protocol of the test is full";
    case Delivery::LockStuck:
        return "another program held the test file too long";
    case Delivery::FileFailed:
        return std::string("file error: ") + result.Failure->what();
    case Delivery::Written:
    case Delivery::AlreadyRecorded:
        break;
    }
    return {};
}

std::uint16_t EntriesEqualTo(const CTest& test, const PlpRec& entry) {
    const EntryKeyMaker keys(test);
    const std::string key = keys.Key(entry);
    std::uint16_t same = 0;
    for (const PlpRec& held : test.Protocol())
        same += keys.Key(held) == key;
    return same;
}

// The journal is the attempt's only copy while the file is replaced; an
// attempt whose journal cannot be written still goes into the file.
void JournalFinished(AttemptRecord attempt) {
    attempt.Kind = AttemptKind::Journal;
    attempt.Finished = true;
    try {
        WriteJournal(attempt);
    } catch (const FileError&) {
    }
}

ProtocolChange EnterOnce(AttemptRecord& attempt) {
    return [&attempt](CTest& now) {
        const std::uint16_t same = EntriesEqualTo(now, attempt.Entry);
        if (!attempt.SameEntriesBefore)
            attempt.SameEntriesBefore = same;
        if (same > *attempt.SameEntriesBefore)
            return ProtocolUpdate::AlreadyRecorded;
        if (now.ProtocolCount() >= MaxProtocolEntries)
            return ProtocolUpdate::ProtocolFull;
        JournalFinished(attempt);
        now.AddProtocolEntry(attempt.Entry);
        return ProtocolUpdate::Written;
    };
}

// The entry left waiting goes in with whoever holds the file next, or with
// this client once it holds it.
ProtocolUpdate AwaitIntake(const fs::path& path, CTest& test, const AttemptRecord& attempt,
                           const WaitingFile& own, const LockWaiting& waiting) {
    LockWaiting untilTaken = waiting;
    untilTaken.StopWhen = [&] { return IsTaken(own) || (waiting.StopWhen && waiting.StopWhen()); };
    const std::optional<SharedFileLock> lock = SharedFileLock::Acquire(path, untilTaken);
    if (IsTaken(own))
        return ProtocolUpdate::Written;
    if (!lock)
        return ProtocolUpdate::LockStuck;
    const ProtocolUpdate update = UpdateLockedFile(
        path, test, [](CTest&) { return ProtocolUpdate::AlreadyRecorded; },
        attempt.TestFingerprint);
    if (IsTaken(own))
        return ProtocolUpdate::Written;
    if (update != ProtocolUpdate::TestChanged && test.ProtocolCount() >= MaxProtocolEntries)
        return ProtocolUpdate::ProtocolFull;
    return ProtocolUpdate::TestChanged;
}

// Straight into the file when nobody holds it; else the entry waits beside it.
ProtocolUpdate Enter(const fs::path& path, CTest& test, AttemptRecord& attempt,
                     std::optional<WaitingFile>& own, const LockWaiting& waiting) {
    if (!own) {
        if (const std::optional<SharedFileLock> lock = SharedFileLock::TryNow(path))
            return UpdateLockedFile(path, test, EnterOnce(attempt), attempt.TestFingerprint);
        JournalFinished(attempt); // before the entry can go in
        try {
            own = LeaveWaiting(path, attempt);
        } catch (const FileError&) {
            return UpdateFileProtocol(path, test, EnterOnce(attempt), waiting);
        }
    }
    return AwaitIntake(path, test, attempt, *own, waiting);
}

} // namespace

EntryPlace DeliveryResult::Place() const {
    switch (Result) {
    case Delivery::Written:
        return EntryPlace::TestFile;
    case Delivery::AlreadyRecorded:
        return EntryPlace::AlreadyRecorded;
    default:
        return KeptAt.empty() ? EntryPlace::Nowhere : EntryPlace::Outbox;
    }
}

DeliveryResult DeliverAttempt(const fs::path& path, CTest& test, AttemptRecord& attempt,
                              const LockWaiting& waiting) {
    DeliveryResult result;
    if (!test.Options.KeepProtocol) {
        RemoveJournal(path);
        result.Result = FromUpdate(AddFileProtocolEntry(path, test, attempt.Entry, waiting));
        return result;
    }
    // A finish that left its entry waiting before it was cut short goes on from there.
    std::optional<WaitingFile> own = FindWaiting(path, attempt.Id);
    try {
        result.Result = FromUpdate(Enter(path, test, attempt, own, waiting));
    } catch (const FileError& error) {
        result.Result = Delivery::FileFailed;
        result.Failure = error;
    }
    if (result.Result == Delivery::Written || result.Result == Delivery::AlreadyRecorded) {
        RemoveFromOutbox(attempt);
        RemoveJournal(path);
        if (own)
            ForgetWaiting(*own);
        return result;
    }
    AttemptRecord kept = attempt;
    kept.Kind = AttemptKind::Outbox;
    kept.Reason = ReasonText(result);
    try {
        result.KeptAt = KeepInOutbox(kept);
    } catch (const FileError& error) {
        // The journal stays: it is all that is left of the attempt outside
        // the window, and the next try starts from it.
        result.KeepFailure = error;
        JournalFinished(attempt);
        return result;
    }
    if (own && !WithdrawWaiting(*own)) {
        // A holder took it in meanwhile.
        RemoveFromOutbox(attempt);
        ForgetWaiting(*own);
        result = {};
    }
    RemoveJournal(path);
    return result;
}
