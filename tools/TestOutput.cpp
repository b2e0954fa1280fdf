// A command's test written over a file that may hold a class's results.
#include "tools/TestOutput.h"

#include "protocol/SharedTestSave.h"
#include "tools/ToolError.h"

// Saving over the shared file is tried in a loop, first with empty rules. If entries would be
// lost, the command either ends there or, with `force`, allows the keys the outcome reported and
// tries again.
void WriteTestOutput(CTest& test, const std::string& path, bool force) {
    SharedSave rules;
    for (;;) {
        SharedSaveOutcome outcome = SaveOverSharedFile(path, test, rules);
        switch (outcome.Result) {
        case SharedSaveResult::Written:
            return;
        case SharedSaveResult::LockStuck:
            throw ToolError(ExitStatus::FileSystemError,
                            path + " is held by another program; nothing was written");
        case SharedSaveResult::WouldDropEntries:
            break;
        }
        if (!force)
            throw ToolError(ExitStatus::Refused,
                            path + ": its protocol holds " + std::to_string(outcome.Dropped) +
                                " of its " + std::to_string(outcome.FileEntries) +
                                " entries that the new test does not; nothing was written "
                                "(--force drops them)");
        // The permission is replaced on each round by the latest outcome's keys, so a further
        // refusal leads to another try with a fresh list.
        rules.MayDrop = std::move(outcome.FileKeys);
    }
}
