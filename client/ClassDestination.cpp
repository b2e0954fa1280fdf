// A class's attempt: answers and the finish to the server, the result back.

#include "client/ClassDestination.h"

#include "common/FileIO.h"
#include "protocol/AttemptStore.h"

ClassDestination::ClassDestination(std::shared_ptr<ClassConnection> connection,
                                   std::function<void(const ClassProblem&)> refused)
    : connection_(std::move(connection)), refused_(std::move(refused)) {}

bool EndsAttempt(const ClassProblem& problem) {
    return problem.What == ClassProblem::Refused &&
           (problem.Error == QLatin1String("attempt-moved") ||
            problem.Error == QLatin1String("unknown-token"));
}

void ClassDestination::AnswerTaken(std::uint16_t index, const AnswerRec& answer) {
    // An answer the server no longer takes (the attempt closed, its time up)
    // is graded without it: the finish or the status says so.
    connection_->SendAnswer(index, answer.Data,
                            [refused = refused_](const ClassOutcome<AnswerStored>& stored) {
                                if (!stored && EndsAttempt(stored.Problem))
                                    refused(stored.Problem);
                            });
}

FinishOutcome ClassDestination::Finish(AttemptRecord& attempt, ResultOutput& shown) {
    attempt.Finished = true;
    try {
        WriteJournal(attempt);
    } catch (const FileError&) {
        // The finish is queued all the same; only a crash before it goes loses it.
    }
    const std::string id = attempt.Id;
    // A finish that a connection dropped before its reply (the program ended,
    // another class joined) stays in the journal for the next start.
    connection_->Finish([id, &shown, refused = refused_](const ClassOutcome<ClassResult>& graded) {
        RemoveClassJournal(id);
        if (!graded) {
            refused(graded.Problem);
            return;
        }
        shown.Clear();
        for (const std::string& line : graded.Value->Lines)
            shown.AddLine(line);
        shown.Show();
    });
    return {};
}
