/*
 * Merges kept attempts into the protocol as one change passed to UpdateFileProtocol, which does
 * the locking, reading and saving. Each attempt is checked, put in stored form and graded, then
 * compared by key with the entries present. New entries are gathered first and go in together once
 * all attempts have passed and there is room.
 */
#include "protocol/OutboxMerge.h"

#include "grading/GradeSession.h"
#include "protocol/EntryKeys.h"

#include <set>

namespace fs = std::filesystem;

ProtocolUpdate MergeIntoFileProtocol(const fs::path& path, CTest& test,
                                     const std::vector<AttemptRecord>& kept, MergeCount& count,
                                     const LockWaiting& waiting) {
    return UpdateFileProtocol(
        path, test,
        [&](CTest& now) {
            const EntryKeyMaker keys(now);
            EntryKeys present = keys.KeysOfProtocol();
            EntryKeys given;
            std::set<std::string> attempts;
            std::vector<PlpRec> added;
            // Reset inside the change, so `count` keeps its former content when the change does
            // not get to run, as when the lock is stuck.
            count = {};
            for (const AttemptRecord& record : kept) {
                if (EntryMisfit(now, record.Entry))
                    return ProtocolUpdate::TestChanged;
                PlpRec entry = StoredEntry(now, record.Entry);
                entry.Points = ScoreAnswers(now, entry).Points;
                // Recorded before the check for a repeated attempt, so that Points and Outcomes
                // stay in step.
                count.Points.push_back(entry.Points);
                if (!attempts.insert(record.Id).second) {
                    count.Outcomes.push_back(MergeOutcome::SameAttemptGivenTwice);
                    continue;
                }
                count.Regraded += entry.Points != record.Entry.Points;
                // As many copies of an entry as distinct attempts gave it.
                const std::string key = keys.Key(entry);
                // If the protocol holds one copy and three distinct attempts give that entry, the
                // first is already there and the other two are added.
                if (++given[key] <= present[key]) {
                    ++count.AlreadyThere;
                    count.Outcomes.push_back(MergeOutcome::AlreadyThere);
                } else {
                    added.push_back(std::move(entry));
                    count.Outcomes.push_back(MergeOutcome::Added);
                }
            }
            // Must come before the loop that adds: `now` may still be saved for the sake of
            // waiting entries after a refusal.
            if (now.ProtocolCount() + added.size() > MaxProtocolEntries)
                return ProtocolUpdate::ProtocolFull;
            for (const PlpRec& entry : added)
                now.AddProtocolEntry(entry);
            count.Added = added.size();
            return ProtocolUpdate::Written;
        },
        waiting);
}
