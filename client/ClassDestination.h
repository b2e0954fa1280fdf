#pragma once

#include "classroom/ClassConnection.h"
#include "protocol/AttemptDestination.h"

#include <functional>
#include <memory>

// An attempt taken from a class's server: each answer goes to the server once
// it is final, and the server grades the finish. The result comes back later;
// until it has, the journal keeps the finish, so a run that ends before it
// sends it the next time.
class ClassDestination : public AttemptDestination {
public:
    // `refused` is told when the server turns the attempt away for good, or
    // refuses its finish.
    ClassDestination(std::shared_ptr<ClassConnection> connection,
                     std::function<void(const ClassProblem&)> refused);

    void AnswerTaken(std::uint16_t index, const AnswerRec& answer) override;
    // Shows nothing yet: `shown` gets the result when it arrives.
    FinishOutcome Finish(AttemptRecord& attempt, ResultOutput& shown) override;

private:
    std::shared_ptr<ClassConnection> connection_;
    std::function<void(const ClassProblem&)> refused_;
};

// Whether a refusal ends the attempt on this computer: it went on elsewhere,
// or the server does not know it.
bool EndsAttempt(const ClassProblem& problem);
