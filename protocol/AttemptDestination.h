#pragma once

#include "grading/GradeSession.h"
#include "protocol/AttemptDelivery.h"
#include "protocol/AttemptRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// What a finish gives the student: the result as the result window shows it,
// and where the attempt's entry went.
struct FinishOutcome {
    std::vector<std::string> Result; // lines, Windows-1251
    std::uint16_t Points = 0;
    DeliveryResult Delivered;
};

// Where an attempt's answers go as they are taken, and its entry at the
// finish. The test file takes the whole entry at the finish; a class's server
// takes each answer as it comes and grades the finish itself.
class AttemptDestination {
public:
    virtual ~AttemptDestination() = default;
    // The answer at `index` of the attempt's entry is final: the attempt moved
    // on from its question, or finishes.
    virtual void AnswerTaken(std::uint16_t index, const AnswerRec& answer) = 0;
    // Grades the finished attempt into `shown`, which shows the result before
    // the entry is delivered, then delivers the entry. `attempt` learns what
    // the delivery found.
    virtual FinishOutcome Finish(AttemptRecord& attempt, ResultOutput& shown) = 0;
};
