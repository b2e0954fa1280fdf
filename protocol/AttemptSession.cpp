// The attempt's life: the test opened, an interrupted attempt found, a new
// attempt started or the old one resumed, and the journal that follows it.
#include "protocol/AttemptSession.h"

#include "common/FileIO.h"
#include "protocol/AttemptStore.h"
#include "protocol/SessionPlan.h"
#include "protocol/TestFileDestination.h"

#include <utility>

AttemptSession::AttemptSession(Random& random)
    : random_(random), destination_(std::make_unique<TestFileDestination>(path_, test_, waiting_)) {
}

AttemptSession::~AttemptSession() = default;

// Loads into a fresh test, so that a file that is refused or asks nothing
// leaves the test of an attempt under way as it was.
bool AttemptSession::Open(const std::filesystem::path& path, LoadTestUi& ui) {
    CTest opened;
    if (LoadTest(opened, path, false, ui))
        return false;
    FitAskCount(opened);
    if (opened.Options.AskCount == 0)
        return false;
    test_ = std::move(opened);
    path_ = path;
    journalOn_ = false;
    interrupted_.reset();
    place_.reset();
    destination_ = std::make_unique<TestFileDestination>(path_, test_, waiting_);
    return true;
}

void AttemptSession::OpenElsewhere(CTest test, std::string attemptId, ClassPlace place,
                                   std::unique_ptr<AttemptDestination> destination) {
    test_ = std::move(test);
    path_.clear();
    journalOn_ = false;
    interrupted_.reset();
    elsewhereId_ = std::move(attemptId);
    place_ = std::move(place);
    destination_ = std::move(destination);
}

void AttemptSession::Adopt(AttemptRecord journal) {
    journal.Id = elsewhereId_;
    journal.Class = place_;
    journal.Finished = false;
    interrupted_ = std::move(journal);
}

// A journal that cannot go on is removed; an unfinished one stays until the
// student chooses between Resume and Start.
Interrupted AttemptSession::FindInterrupted() {
    interrupted_.reset();
    std::optional<AttemptRecord> journal;
    try {
        journal = ReadJournal(path_);
    } catch (const std::runtime_error&) { // FileError or AttemptFormatError
        RemoveJournal(path_);
        return Interrupted::Unreadable;
    }
    if (!journal)
        return Interrupted::None;
    const bool misfit = EntryMisfit(test_, journal->Entry).has_value();
    // A finished attempt is not continued: its entry goes where it belongs.
    if (journal->Finished && !misfit) {
        interrupted_ = std::move(journal);
        return Interrupted::Finished;
    }
    if (journal->TestFingerprint != TestFingerprint(test_) || misfit) {
        RemoveJournal(path_);
        return Interrupted::TestChanged;
    }
    interrupted_ = std::move(journal);
    return Interrupted::Unfinished;
}

std::uint16_t AttemptSession::InterruptedSecondsLeft() const {
    return interrupted_ ? interrupted_->SecondsLeft : 0;
}

// The test-taker data stays from attempt to attempt.
void AttemptSession::Start() {
    if (std::exchange(interrupted_, std::nullopt)) {
        if (place_)
            RemoveClassJournal(elsewhereId_);
        else
            RemoveJournal(path_);
    }
    entry_.Points = 0;
    const std::vector<std::uint16_t> order = QuestionOrder(test_, random_);
    entry_.Answers.clear();
    for (std::size_t i = 0; i < test_.Options.AskCount; ++i) {
        AnswerRec answer;
        answer.Question = i < order.size() ? order[i] : 0;
        entry_.Answers.push_back(answer);
    }
    attempt_ = AttemptRecord{};
    attempt_.Id = place_ ? elsewhereId_ : NewAttemptId();
    attempt_.TestPath = path_;
    attempt_.Class = place_;
    attempt_.TestFingerprint = TestFingerprint(test_);
    current_ = 0;
    secondsLeft_ = test_.Options.Seconds;
    pending_.reset();
}

void AttemptSession::Resume() {
    if (!interrupted_)
        return;
    attempt_ = *std::exchange(interrupted_, std::nullopt);
    entry_ = attempt_.Entry;
    entry_.Points = 0;
    current_ = attempt_.Current;
    secondsLeft_ = attempt_.SecondsLeft;
    pending_ = attempt_.Pending;
}

void AttemptSession::Begin() {
    journalOn_ = true;
    journalFailed_ = false;
    Record();
}

void AttemptSession::Abandon() {
    journalOn_ = false;
    if (place_)
        RemoveClassJournal(attempt_.Id);
    else
        RemoveJournal(path_);
}

// Rewrites the journal with where the attempt stands.
void AttemptSession::Record() {
    if (!journalOn_)
        return;
    attempt_.Entry = entry_;
    attempt_.Current = current_;
    attempt_.SecondsLeft = secondsLeft_;
    attempt_.Pending = pending_;
    try {
        WriteJournal(attempt_);
    } catch (const FileError& error) {
        if (!std::exchange(journalFailed_, true) && journalLost_)
            journalLost_(error);
    }
}

void AttemptSession::OnJournalLost(std::function<void(const FileError&)> told) {
    journalLost_ = std::move(told);
}
