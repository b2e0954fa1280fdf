// A finished attempt graded here and entered into the test file's protocol.
#include "protocol/TestFileDestination.h"

#include "common/FileIO.h"

namespace {

// The result window, and the lines it is given.
class ShownAndKept : public ResultOutput {
public:
    ShownAndKept(ResultOutput& shown, std::vector<std::string>& kept)
        : shown_(shown), kept_(kept) {}

    void Clear() override {
        shown_.Clear();
        kept_.clear();
    }
    void AddLine(const std::string& line) override {
        shown_.AddLine(line);
        kept_.push_back(line);
    }
    void Show() override { shown_.Show(); }

private:
    ResultOutput& shown_;
    std::vector<std::string>& kept_;
};

} // namespace

FinishOutcome TestFileDestination::Finish(AttemptRecord& attempt, ResultOutput& shown) {
    FinishOutcome outcome;
    ShownAndKept result(shown, outcome.Result);
    GradeSession(test_, attempt.Entry, result);
    outcome.Points = attempt.Entry.Points;
    try {
        outcome.Delivered = DeliverAttempt(path_, test_, attempt, waiting_);
    } catch (const FileError& error) {
        // A test that keeps no protocol keeps no entry: its file's error is
        // all there is to tell.
        outcome.Delivered.Result = Delivery::FileFailed;
        outcome.Delivered.Failure = error;
    }
    return outcome;
}
