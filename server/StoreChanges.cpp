// A store's new and changed rows given to another store, once each whatever the retries.

#include "server/StoreChanges.h"

bool StoreChanges::Empty() const {
    return Rows() == 0;
}

std::size_t StoreChanges::Rows() const {
    return Classes.size() + Tests.size() + Attempts.size() + Answers.size() + Results.size();
}

void CopyChanges(const StoreChanges& changes, ClassStore& into) {
    for (const StoredClass& added : changes.Classes) {
        into.AddClass(added);
        if (added.EndedAt)
            into.EndClass(added.Id, *added.EndedAt);
    }
    for (const StoredTest& added : changes.Tests)
        into.AddTest(added);
    for (const StoredAttempt& added : changes.Attempts) {
        into.AddAttempt(added);
        // An attempt that went on at another computer since it was given.
        if (!added.JoinedAs.empty())
            into.MoveAttempt(added.Id, added.TokenHash, added.Computer, added.JoinedAs);
        into.SetMoveAllowed(added.Id, added.MoveAllowed);
        if (added.EndedAt)
            into.EndAttempt(added.Id, added.State, *added.EndedAt);
    }
    for (const StoredAnswer& added : changes.Answers)
        into.AddAnswer(added.AttemptId, added.Index, added.Data, added.At);
    for (const StoredResult& added : changes.Results)
        into.AddResult(added);
}
