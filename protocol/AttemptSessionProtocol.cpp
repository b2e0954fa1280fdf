// The attempt's way into the protocol of the test file, and the protocol's
// clearing and merging under the shared file's lock.
#include "protocol/AttemptSession.h"
#include "protocol/AttemptStore.h"
#include "protocol/WaitingEntries.h"

// The last question is never left through MoveTo, so its answer is handed over here, before the
// destination finishes. The journal is switched off first: a later Record, from a tick for
// instance, must not write the attempt again as unfinished.
FinishOutcome AttemptSession::Finish(ResultOutput& shown) {
    Record(); // with the answer just taken
    journalOn_ = false;
    if (HasQuestion() && entry_.Answers[current_].Done)
        destination_->AnswerTaken(current_, entry_.Answers[current_]);
    // Set again because Record returns early, without copying the entry, when the journal is off.
    attempt_.Entry = entry_;
    FinishOutcome outcome = destination_->Finish(attempt_, shown);
    entry_.Points = outcome.Points;
    return outcome;
}

ProtocolUpdate AttemptSession::ClearProtocol() {
    return ClearFileProtocol(path_, test_, waiting_);
}

std::vector<PlpRec> AttemptSession::WaitingEntries() const {
    std::vector<PlpRec> entries;
    std::string fingerprint;
    for (AttemptRecord& record : ::WaitingEntries(path_)) {
        // Worked out at the first record and reused, so a test with nothing waiting costs no
        // fingerprint.
        if (fingerprint.empty())
            fingerprint = TestFingerprint(test_);
        if (record.TestFingerprint == fingerprint)
            entries.push_back(std::move(record.Entry));
    }
    return entries;
}

KeptAttempts AttemptSession::ReadKept(const std::vector<std::filesystem::path>& files) const {
    KeptAttempts kept;
    const std::string fingerprint = TestFingerprint(test_);
    for (const std::filesystem::path& file : files) {
        try {
            AttemptRecord record = ReadOutboxFile(file);
            // Tested before the fingerprint: an entry from another version that also does not fit
            // counts as a misfit and is never offered for merging.
            if (EntryMisfit(test_, record.Entry))
                ++kept.Misfits;
            else if (record.TestFingerprint != fingerprint)
                kept.OtherVersion.push_back(std::move(record));
            else
                kept.Fitting.push_back(std::move(record));
        } catch (const std::runtime_error&) { // FileError or AttemptFormatError
            // One bad file is counted and the loop goes on with the rest.
            ++kept.Unreadable;
        }
    }
    return kept;
}

ProtocolUpdate AttemptSession::Merge(const std::vector<AttemptRecord>& kept, MergeCount& count) {
    return MergeIntoFileProtocol(path_, test_, kept, count, waiting_);
}

// ClearProtocol and Merge pass waiting_ along when called, so the pause must be set before them.
void AttemptSession::SetLockPause(std::function<void(std::chrono::milliseconds)> pause) {
    waiting_.Pause = std::move(pause);
}

void AttemptSession::SetLockGiveUpAfter(std::chrono::milliseconds giveUpAfter) {
    waiting_.GiveUpAfter = giveUpAfter;
}
