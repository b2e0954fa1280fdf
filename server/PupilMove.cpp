// Which attempts belong to a pupil who comes back on another computer.

#include "server/PupilMove.h"

// Finds a returning pupil's open attempts by a key that turns "  Anna   LEE " into "anna lee", and
// lets them move.
std::string PupilKey(const QString& user) {
    return user.simplified().toLower().toStdString();
}

std::vector<StoredAttempt> AllowMovesOf(ClassStore& store, const QString& user) {
    const std::optional<StoredClass> open = store.OpenClass();
    if (!open)
        return {};
    std::vector<StoredAttempt> allowed;
    for (StoredAttempt& attempt : store.PupilAttempts(open->Id, PupilKey(user)))
        if (attempt.State == StoredState::Working) {
            store.SetMoveAllowed(attempt.Id, true);
            // This copy was read before the store changed, so it is brought into line for the
            // caller.
            attempt.MoveAllowed = true;
            allowed.push_back(std::move(attempt));
        }
    return allowed;
}
