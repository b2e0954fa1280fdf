// Finished attempts into their test files' protocols, several with one rewrite.

#include "server/ProtocolWriter.h"

#include "common/FileIO.h"
#include "common/TestFile.h"
#include "protocol/AttemptRecord.h"
#include "protocol/EntryKeys.h"
#include "protocol/ProtocolUpdate.h"
#include "server/AttemptEntry.h"

#include <unordered_map>

namespace fs = std::filesystem;

// Moves results from the store into the protocols of test files. The thread started here runs
// Loop, which calls Pass on a wake or a timeout. Pass groups the waiting results by test, FileOf
// loads and caches each test, and Enter rewrites the file and records in the store what became of
// the entries; KeepAside takes those the file cannot hold. The store is reached through
// store_.Run, while parsing and file work stay on the thread that runs the pass. thread_ is the
// last member, so the mutexes and flags exist before Loop uses them.
ProtocolWriter::ProtocolWriter(StoreWorker& store, fs::path outbox, LockWaiting waiting)
    : store_(store), outbox_(std::move(outbox)), waiting_(std::move(waiting)),
      thread_([this] { Loop(); }) {}

ProtocolWriter::~ProtocolWriter() {
    {
        std::lock_guard lock(mutex_);
        // Loop checks this before it starts a pass, so results not yet taken up stay in the store
        // and get no last pass here.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ProtocolWriter::Wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_one();
}

void ProtocolWriter::Loop() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The flags are the condition, so a notify sent while nobody waits is not lost. After
            // RetryEvery the wait ends with both false, and a pass runs all the same.
            wake_.wait_for(lock, RetryEvery, [&] { return woken_ || stopping_; });
            if (stopping_)
                return;
            // Cleared before the pass, not after: a Wake during Pass sets it again, and the next
            // wait returns at once.
            woken_ = false;
        }
        try {
            Pass();
        } catch (const std::exception&) {
            // The store failed: the results wait for the next pass.
        }
    }
}

// Read outside the store's thread: a large test takes a while to parse.
ProtocolWriter::TestFile& ProtocolWriter::FileOf(std::int64_t testId) {
    if (const auto found = files_.find(testId); found != files_.end())
        return found->second;
    const std::optional<StoredTest> stored =
        store_.Run([testId](ClassStore& store) { return store.TestById(testId); });
    if (!stored)
        throw StoreError("a result of a test the store lacks");
    TestFile file{fs::path(stored->Path), stored->Name, {}};
    std::vector<std::uint8_t> bytes(stored->Bytes.begin(), stored->Bytes.end());
    if (ParseTest(std::move(bytes), file.Test) != ParseResult::Loaded)
        throw StoreError("the store holds a test that cannot be read: " + stored->Path);
    // A std::map keeps its nodes in place, so this reference stays good while later tests are
    // added.
    return files_.emplace(testId, std::move(file)).first->second;
}

std::size_t ProtocolWriter::Pass() {
    // The writer's own thread and a direct caller may both come here; the lock also guards files_,
    // which has no other.
    std::lock_guard pass(passMutex_);
    std::map<std::int64_t, std::vector<Waiting>> byTest = store_.Run([&](ClassStore& store) {
        std::map<std::int64_t, std::vector<Waiting>> found;
        for (const std::string& id : store.WaitingEntries()) {
            const std::optional<StoredAttempt> attempt = store.AttemptById(id);
            const std::optional<StoredResult> result = store.Result(id);
            if (!attempt || !result)
                continue;
            Waiting waiting{id, EntryOf(*attempt, store.Answers(id)), result->SameBefore};
            // The points are taken from the stored result, over whatever EntryOf put there.
            waiting.Entry.Points = result->Points;
            found[attempt->TestId].push_back(std::move(waiting));
        }
        return found;
    });
    std::size_t left = 0;
    for (auto& tested : byTest) {
        // Named, not bound, so that the lambdas below may take them.
        std::vector<Waiting>& waiting = tested.second;
        TestFile& file = FileOf(tested.first);
        if (!file.Test.Options.KeepProtocol) {
            store_.Run([&](ClassStore& store) {
                for (const Waiting& one : waiting)
                    store.SetFate(one.AttemptId, EntryFate::NoProtocol, {});
            });
            continue;
        }
        try {
            Enter(file, waiting);
        } catch (const FileError& error) {
            // One file's failure is noted on its own results, and the loop goes on to the other
            // tests.
            const QString note = QString::fromLocal8Bit(error.what());
            store_.Run([&](ClassStore& store) {
                for (const Waiting& one : waiting)
                    store.SetFate(one.AttemptId, EntryFate::Waiting, note);
            });
            left += waiting.size();
        }
    }
    return left;
}

void ProtocolWriter::Enter(TestFile& file, std::vector<Waiting>& waiting) {
    std::vector<std::string> written;
    std::vector<std::string> already;
    std::vector<Waiting> full;
    const ProtocolUpdate update = UpdateFileProtocol(
        file.Path, file.Test,
        [&](CTest& now) {
            // Emptied on each call, so the lists describe only the latest copy of the test handed
            // in.
            written.clear();
            already.clear();
            full.clear();
            const EntryKeyMaker keys(now);
            const EntryKeys held = keys.KeysOfProtocol();
            std::vector<std::size_t> same(waiting.size());
            std::vector<std::pair<std::string, std::uint16_t>> firstTries;
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                const auto found = held.find(keys.Key(waiting[i].Entry));
                same[i] = found == held.end() ? 0 : found->second;
                // Only a first try sets the count; a later one keeps the stored number, since the
                // file may by then hold the entry itself.
                if (!waiting[i].SameBefore) {
                    waiting[i].SameBefore = std::uint16_t(same[i]);
                    firstTries.emplace_back(waiting[i].AttemptId, std::uint16_t(same[i]));
                }
            }
            // What the file held before is safe in the store before the file changes.
            if (!firstTries.empty())
                store_.Run([&](ClassStore& store) {
                    for (const auto& [id, count] : firstTries)
                        store.SetSameBefore(id, count);
                });
            for (std::size_t i = 0; i < waiting.size(); ++i) {
                // With SameBefore 1, a file that now holds 2 equal entries got this one in a
                // rewrite whose outcome was never stored, so it is not added again. If it still
                // holds 1, the entry goes in now. On a first try the two numbers are equal.
                if (same[i] > *waiting[i].SameBefore)
                    already.push_back(waiting[i].AttemptId);
                else if (now.ProtocolCount() >= MaxProtocolEntries)
                    full.push_back(waiting[i]);
                else {
                    now.AddProtocolEntry(waiting[i].Entry);
                    written.push_back(waiting[i].AttemptId);
                }
            }
            // One added entry is enough to ask for the rewrite, even if others were full or
            // already there.
            if (!written.empty())
                return ProtocolUpdate::Written;
            return already.empty() ? ProtocolUpdate::ProtocolFull : ProtocolUpdate::AlreadyRecorded;
        },
        waiting_);
    switch (update) {
    case ProtocolUpdate::Written:
    case ProtocolUpdate::AlreadyRecorded:
    case ProtocolUpdate::ProtocolFull:
        // Fates are stored only after the update has returned. The three outcomes share this code
        // because one batch can hold written, already present and refused entries together.
        store_.Run([&](ClassStore& store) {
            for (const std::string& id : written)
                store.SetFate(id, EntryFate::Written, {});
            for (const std::string& id : already)
                store.SetFate(id, EntryFate::AlreadyThere, {});
        });
        if (!full.empty())
            KeepAside(file, full, QStringLiteral("Протокол теста заполнен"));
        return;
    case ProtocolUpdate::TestChanged:
        KeepAside(file, waiting, QStringLiteral("Тест изменён после начала класса"));
        return;
    case ProtocolUpdate::LockStuck:
        store_.Run([&](ClassStore& store) {
            for (const Waiting& one : waiting)
                store.SetFate(one.AttemptId, EntryFate::Waiting,
                              QStringLiteral("Файл теста слишком долго занят другой программой"));
        });
        return;
    }
}

// In the form of the clients' outbox, so that "test-tool protocol --merge" takes them.
void ProtocolWriter::KeepAside(const TestFile& file, const std::vector<Waiting>& waiting,
                               const QString& why) {
    for (const Waiting& one : waiting) {
        AttemptRecord record;
        record.Kind = AttemptKind::Outbox;
        record.Id = one.AttemptId;
        record.TestPath = file.Path;
        record.TestFingerprint = TestFingerprint(file.Test);
        record.Entry = one.Entry;
        record.Reason = why.toStdString();
        // The attempt's id makes the name its own: test "algebra" and attempt "a1" give
        // "algebra-a1.attempt", and a repeat for that attempt gives the same path.
        const fs::path path =
            outbox_ / (file.Path.stem().string() + "-" + one.AttemptId + ".attempt");
        std::error_code error;
        // The error is not looked at here: without the folder the write below cannot succeed.
        fs::create_directories(outbox_, error);
        WriteFileAtomically(path, AttemptToJson(record));
        // Stored after the write, so the path in the note names a file that was written.
        store_.Run([&](ClassStore& store) {
            store.SetFate(one.AttemptId, EntryFate::KeptAside,
                          why + QStringLiteral(": ") + QString::fromStdString(path.string()));
        });
    }
}
