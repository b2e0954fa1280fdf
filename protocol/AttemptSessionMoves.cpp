// The attempt under way: answers taken, moves between the questions, the
// countdown.
#include "protocol/AttemptSession.h"

#include <algorithm>

TestRec AttemptSession::CurrentQuestion() const {
    TestRec question;
    if (HasQuestion())
        test_.GetQuestion(entry_.Answers[current_].Question, question);
    return question;
}

void AttemptSession::SetUser(const std::string& user) {
    entry_.User = user;
    Record();
}

void AttemptSession::NotePending(const std::optional<PendingBytes>& shown) {
    pending_ = shown;
    Record();
}

// The take is not journaled here: the next Record, from a move, a tick or Finish, writes it.
// Clearing the pending bytes keeps that journal from showing an untaken answer beside the taken
// one.
void AttemptSession::TakeAnswer(const AnswerData& answer) {
    if (!HasQuestion())
        return;
    // A copy is changed and set back whole, so the entry keeps its question number.
    AnswerRec taken = entry_.Answers[current_];
    taken.Done = true;
    taken.Data = answer;
    entry_.Answers.Set(current_, taken);
    pending_.reset();
}

// An answer is sent once the student leaves its question: until then a later
// take may still replace it.
void AttemptSession::MoveTo(std::uint16_t index) {
    if (HasQuestion() && entry_.Answers[current_].Done)
        destination_->AnswerTaken(current_, entry_.Answers[current_]);
    // Changed only after the answer is handed over, as current_ still names the question being
    // left. The callers journal the move once the time is settled too.
    current_ = index;
    pending_.reset();
}

void AttemptSession::TakeGiven(const std::vector<std::pair<std::uint16_t, AnswerData>>& given) {
    for (const auto& [index, data] : given) {
        if (index >= entry_.Answers.size())
            continue;
        AnswerRec answer = entry_.Answers[index];
        answer.Done = true;
        answer.Data = data;
        entry_.Answers.Set(index, answer);
    }
    // Looks ahead first, then back. With five entries, the first shown and places 0, 1 and 3
    // given, place 2 comes up; with the last shown and only 3 and 4 given, the search turns back
    // to 2. When every entry is done, the place stays where it was.
    if (HasQuestion() && entry_.Answers[current_].Done) {
        const std::optional<std::uint16_t> open = OpenEntryAfter(current_);
        if (const std::optional<std::uint16_t> first = open ? open : OpenEntryBefore(current_)) {
            current_ = *first;
            pending_.reset();
            if (test_.Options.TimeMode == TimeForEachQuestion)
                secondsLeft_ = test_.Options.Seconds;
        }
    }
    Record();
}

std::optional<std::uint16_t> AttemptSession::OpenEntryAfter(std::uint16_t index) const {
    // Counted in size_t, so that 65535 is followed by 65536 rather than 0.
    std::size_t i = std::size_t(index) + 1;
    for (auto answer = entry_.Answers.From(i); answer != entry_.Answers.end(); ++answer, ++i)
        if (!(*answer).Done)
            return std::uint16_t(i);
    return std::nullopt;
}

std::optional<std::uint16_t> AttemptSession::OpenEntryBefore(std::uint16_t index) const {
    // The index may lie past the end, hence the min. The test runs before the decrement: from 3 it
    // looks at 2, 1, 0, and from 0 at nothing.
    for (std::size_t i = std::min<std::size_t>(index, entry_.Answers.size()); i-- > 0;)
        if (!entry_.Answers[i].Done)
            return std::uint16_t(i);
    return std::nullopt;
}

// Does not wrap round: open questions before the one shown are left to GoBack. The journal is
// written even when there is no move, which saves an answer just taken.
bool AttemptSession::GoForward() {
    const std::optional<std::uint16_t> next = OpenEntryAfter(current_);
    if (next) {
        MoveTo(*next);
        if (test_.Options.TimeMode == TimeForEachQuestion)
            secondsLeft_ = test_.Options.Seconds;
    }
    Record();
    return next.has_value();
}

bool AttemptSession::GoBack() {
    const std::optional<std::uint16_t> previous = OpenEntryBefore(current_);
    if (previous)
        MoveTo(*previous);
    Record();
    return previous.has_value();
}

// Going from 1 to 0 reports the end of time once; the following calls find 0 and give Idle. In a
// mode without a limit of its own, reaching 0 still counts as Counting.
Tick AttemptSession::CountDown() {
    if (secondsLeft_ == 0)
        return Tick::Idle;
    --secondsLeft_;
    Record();
    if (secondsLeft_ != 0)
        return Tick::Counting;
    switch (test_.Options.TimeMode) {
    case TimeForTest:
        return Tick::TestTimeUp;
    case TimeForEachQuestion:
        return Tick::QuestionTimeUp;
    default:
        return Tick::Counting;
    }
}

void AttemptSession::SetSecondsLeft(std::uint16_t seconds) {
    secondsLeft_ = seconds;
    Record();
}
